/*
 * Checks hashBytes against fixed text, seed and hash triples, then checks that the hash depends on
 * the bytes and not on their address or tail length.
 */
#include "cloud/base/byte_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace byte_hash_test {

using Zyn::hashBytes;

TEST(ByteHash, MatchesPublishedValues)
{
    struct Case {
        const char* text;
        std::uint32_t seed;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0, 0xDEADBEEFu},
        {"", 0xDEADBEEFu, 0xBD5B7DDEu},
        {"Four score and seven years ago", 0, 0x17770551u},
        {"Four score and seven years ago", 1, 0xCD628161u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hashBytes(c.text, std::strlen(c.text), c.seed), c.hash);
    }
}

TEST(ByteHash, AlignmentAndEveryTailLengthAgree)
{
    const char text[] = "Four score and seven years ago, our fathers";
    std::vector<char> shifted(sizeof text + 3);
    // Runs the lengths 0 to 42 of the 43 characters. Offsets 1 to 3 cover the misaligned starts of
    // a four-byte word, and the three spare bytes of the vector make room for that shift.
    for (std::size_t length = 0; length + 1 < sizeof text; ++length) {
        for (std::size_t offset = 1; offset < 4; ++offset) {
            std::memcpy(shifted.data() + offset, text, length);
            EXPECT_EQ(hashBytes(shifted.data() + offset, length), hashBytes(text, length)) << length;
        }
    }
    // A change in the last byte of a tail changes the hash.
    EXPECT_NE(hashBytes("abcdefghijklm", 13), hashBytes("abcdefghijkln", 13));
}

}  // namespace byte_hash_test
