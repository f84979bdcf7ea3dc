/*
 * Draws 64 random identifiers and checks the fixed bits in each, that no two are alike, and that
 * randomIdBytes puts the high byte of each number first: a data1 of 0x12345678 gives 0x12 in byte
 * 0 and 0x78 in byte 3.
 */
#include "platform/random_id.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

namespace {

TEST(RandomId, VersionFourBitsInGuidAndByteOrder)
{
    std::set<std::array<std::uint8_t, 16>> seen;
    for (int i = 0; i < 64; ++i) {
        platform::RandomId id;
        ASSERT_TRUE(platform::makeRandomId(id));
        EXPECT_EQ(id.data3 & 0xF000u, 0x4000u);
        // The top two bits are 1 and 0, so this byte lies between 0x80 and 0xBF.
        EXPECT_EQ(id.data4[0] & 0xC0u, 0x80u);
        const std::array<std::uint8_t, 16> bytes = platform::randomIdBytes(id);
        EXPECT_EQ(bytes[0], id.data1 >> 24);
        EXPECT_EQ(bytes[3], id.data1 & 0xFFu);
        EXPECT_EQ(bytes[4], id.data2 >> 8);
        EXPECT_EQ(bytes[6] & 0xF0u, 0x40u);
        EXPECT_EQ(bytes[7], id.data3 & 0xFFu);
        EXPECT_EQ(bytes[8] & 0xC0u, 0x80u);
        EXPECT_EQ(bytes[15], id.data4[7]);
        seen.insert(bytes);
    }
    EXPECT_EQ(seen.size(), 64u) << "each identifier is new";
}

}  // namespace
