/*
 * Checks the conversions between the array of debug switches and the 32-bit mask that a "Document"
 * packet stores. Packing and unpacking are tested first on their own, then with a packet in
 * between that is read back through portable bytes or through the text form. Several expectations
 * are worked out with plain shifts, so that pack and unpack are not merely compared with each
 * other. The last test turns to the view flags, which use the same bit order but also keep the
 * bits above 15 that the switches drop.
 */
#include "score_tools/score_debug_flags.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "tests/score_tools/packet_text_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(DebuggingFlags, PacksSwitchIAsBitI)
{
    Debug_switches switches{};
    EXPECT_EQ(packDebuggingFlags(switches), 0u);
    switches[0] = true;
    switches[15] = true;
    // Switches 0 and 15 give 1 + 32768 = 32769. A reversed bit order would give the same sum; the
    // single-bit patterns further down tell the two apart.
    EXPECT_EQ(packDebuggingFlags(switches), 32769u);
    switches.fill(true);
    EXPECT_EQ(packDebuggingFlags(switches), 65535u);
}

TEST(DebuggingFlags, UnpacksBitIAsSwitchIAndIgnoresTheHighBits)
{
    const struct {
        std::uint32_t mask;
        std::uint32_t low;  // what the switches pack back to
    } cases[] = {
        {0u, 0u}, {32769u, 32769u}, {0x10000u, 0u}, {0xFFFF0005u, 5u}, {0xFFFFFFFFu, 0xFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << c.mask);
        // Bits 16 and up must vanish without disturbing the rest: 0xFFFF0005 sets switches 0 and 2
        // and packs back to 5.
        const Debug_switches switches = unpackDebuggingFlags(c.mask);
        for (std::size_t i = 0; i < kDebugSwitchCount; ++i)
            EXPECT_EQ(switches[i], ((c.mask >> i) & 1u) != 0) << "switch " << i;
        EXPECT_EQ(packDebuggingFlags(switches), c.low);
    }
}

// The mask as a score file gives it back: the "Document" packet through its
// portable bytes (binary files) or its text form (XML files).
std::uint32_t maskReadBack(std::uint32_t mask, bool text_form)
{
    Core_packet packet(PACKET_DOCUMENT);
    EXPECT_EQ(packet.setUInt32(PROP_DEBUGGING_FLAGS, mask), kPacketOk);
    Core_packet read(PACKET_DOCUMENT);
    if (text_form) {
        read = throughTextForm(packet);
    } else {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(packet.getPortableBytes(PROP_DEBUGGING_FLAGS, bytes), kPacketOk);
        std::size_t consumed = 0;
        // The decoder is told the data type by its caller, so the type is looked up in the
        // property's table entry instead of being repeated here.
        EXPECT_EQ(read.setFromPortableBytes(propertyInfo(PROP_DEBUGGING_FLAGS)->m_data_type, PROP_DEBUGGING_FLAGS,
                                            bytes.data(), bytes.size(), 0, consumed),
                  kPacketOk);
    }
    // None of the patterns tested has this value, so a read that left it alone could not pass for
    // a match.
    std::uint32_t out = 0xDEADBEEF;
    EXPECT_EQ(read.getUInt32(PROP_DEBUGGING_FLAGS, out), kPacketOk);
    return out;
}

TEST(DebuggingFlags, UnpackingTheMaskGivesTheSameSwitches)
{
    // The loop below adds each of the 16 bits alone, which makes 21 patterns together with these
    // five.
    std::vector<std::uint32_t> patterns = {0x0000u, 0xFFFFu, 0xA5A5u, 0x5A5Au, 0x1234u};
    for (std::size_t i = 0; i < kDebugSwitchCount; ++i)
        patterns.push_back(1u << i);
    for (const std::uint32_t pattern : patterns) {
        SCOPED_TRACE(testing::Message() << "pattern 0x" << std::hex << pattern);
        Debug_switches switches{};
        for (std::size_t i = 0; i < kDebugSwitchCount; ++i)
            switches[i] = ((pattern >> i) & 1u) != 0;
        const std::uint32_t packed = packDebuggingFlags(switches);
        EXPECT_EQ(packed, pattern);
        for (const bool text_form : {false, true}) {
            const std::uint32_t mask = maskReadBack(packed, text_form);
            Debug_switches unpacked{};
            // Unpacked by hand instead of with unpackDebuggingFlags, so an error shared by both
            // library functions would still show.
            for (std::size_t i = 0; i < kDebugSwitchCount; ++i)
                unpacked[i] = ((mask >> i) & 1u) != 0;
            EXPECT_EQ(unpacked, switches) << (text_form ? "text form" : "portable bytes");
            EXPECT_EQ(packDebuggingFlags(unpacked), mask);
            EXPECT_EQ(mask, pattern);
        }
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

// The view reads the score's word as 32 flags: all of them, not only the 16
// that the window's switches store.
TEST(DebuggingFlags, ViewFlagsTakeBitIAsFlagI)
{
    struct Case {
        std::uint32_t mask;
        // Indexes of the flags expected to be set. The all-ones case leaves this empty, and the
        // loop recognises it by its mask instead.
        std::vector<std::size_t> set;
    };
    const Case cases[] = {
        {0u, {}},
        {(1u << 2) | (1u << 10), {2, 10}},
        {0x80000001u, {0, 31}},
        {0xFFFFFFFFu, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << c.mask);
        const View_flags flags = viewFlagsFromMask(c.mask);
        for (std::size_t i = 0; i < kViewFlagCount; ++i) {
            const bool expected = c.mask == 0xFFFFFFFFu || std::find(c.set.begin(), c.set.end(), i) != c.set.end();
            EXPECT_EQ(flags.test(i), expected) << "flag " << i;
        }
    }
    // The stored switches come back as the first 16 flags.
    Debug_switches switches{};
    switches[5] = switches[8] = true;
    const View_flags flags = viewFlagsFromMask(packDebuggingFlags(switches));
    for (std::size_t i = 0; i < kDebugSwitchCount; ++i)
        EXPECT_EQ(flags.test(i), switches[i]) << "switch " << i;
    // The loop stops at the last switch; a total of two proves that the flags from 16 up are clear
    // as well.
    EXPECT_EQ(flags.count(), 2u);
}

}  // namespace
