#include "score_tools/score_debug_flags.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "tests/score_tools/packet_text_form.h"

#include <gtest/gtest.h>

namespace {

TEST(DebuggingFlags, PacksSwitchIAsBitI)
{
    Debug_switches switches{};
    EXPECT_EQ(packDebuggingFlags(switches), 0u);
    switches[0] = true;
    switches[15] = true;
    EXPECT_EQ(packDebuggingFlags(switches), 32769u);
    switches.fill(true);
    EXPECT_EQ(packDebuggingFlags(switches), 65535u);
}

TEST(DebuggingFlags, UnpackingTheMaskGivesTheSameSwitches)
{
    for (std::uint32_t pattern : {0x0001u, 0x8000u, 0xA5A5u, 0x1234u, 0xFFFEu}) {
        Debug_switches switches{};
        for (std::size_t i = 0; i < kDebugSwitchCount; ++i)
            switches[i] = (pattern >> i) & 1u;
        const std::uint32_t mask = packDebuggingFlags(switches);
        EXPECT_EQ(mask, pattern);
        for (std::size_t i = 0; i < kDebugSwitchCount; ++i)
            EXPECT_EQ(((mask >> i) & 1u) != 0, switches[i]) << i;
    }
}

TEST(DebuggingFlags, MaskTravelsInTheDocumentPacket)
{
    Debug_switches switches{};
    switches[0] = switches[15] = true;
    Core_packet packet(PACKET_DOCUMENT);
    ASSERT_EQ(packet.setUInt32(PROP_DEBUGGING_FLAGS, packDebuggingFlags(switches)), kPacketOk);
    std::uint32_t mask = 0;
    ASSERT_EQ(throughTextForm(packet).getUInt32(PROP_DEBUGGING_FLAGS, mask), kPacketOk);
    EXPECT_EQ(mask, 32769u);
}

}  // namespace
