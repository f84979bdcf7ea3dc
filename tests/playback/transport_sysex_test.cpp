// The transport message in system-exclusive form.

#include "playback/destination/ply_transport_sysex.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The four position words as an array, so that EXPECT_EQ compares them in one step and names them
// by index on failure: 0 marker, 1 count, 2 divis, 3 grace.
std::array<std::uint32_t, 4> words(const Score_pos& p)
{
    return {p.m_marker, p.m_count, p.m_divis, p.m_grace_num};
}

// Spreads 32 bits over eight bytes, four bits in each, lowest first: 0xCAFE becomes 0E 0F 0A 0C 00
// 00 00 00. The given high bits are set in each of the eight bytes.
void putGroup(std::vector<std::uint8_t>& bytes, std::uint32_t value, std::uint8_t high_bits = 0)
{
    for (int i = 0; i < 8; ++i)
        bytes.push_back(std::uint8_t(((value >> (4 * i)) & 0x0F) | high_bits));
}

// Five header bytes, then eight each for the play flag and the low and high halves of the value:
// 29 bytes. Each position word adds eight and the closing 0xF7 one, so no words give 30 bytes and
// four give 62.
std::vector<std::uint8_t> message(bool play, std::uint64_t value, const std::vector<std::uint32_t>& words,
                                  bool closed = true)
{
    std::vector<std::uint8_t> bytes = {0xF0, 0x00, 0x03, 0x03, 0x54};
    putGroup(bytes, play ? 1 : 0);
    putGroup(bytes, std::uint32_t(value));
    putGroup(bytes, std::uint32_t(value >> 32));
    for (std::uint32_t word : words)
        putGroup(bytes, word);
    if (closed)
        bytes.push_back(0xF7);
    return bytes;
}

// The four position values differ from each other and from those the messages carry, so a word the
// decoder leaves alone can be told from one it writes.
Ply_transport_sysex callerRecord()
{
    Ply_transport_sysex record;
    record.position = Score_pos(7, 8, 9, 10);
    return record;
}

TEST(TransportSysEx, DecodesTheWholeMessage)
{
    const auto bytes = message(true, 0x123456789ABCDEF0ull, {101, 3, 8, 2});
    ASSERT_EQ(bytes.size(), kTransportSysExBytes);
    Ply_transport_sysex record = callerRecord();
    ASSERT_TRUE(decodeTransportSysEx(bytes.data(), bytes.size(), record));
    EXPECT_TRUE(record.play);
    EXPECT_EQ(record.value, 0x123456789ABCDEF0ull);
    EXPECT_EQ(words(record.position), words(Score_pos(101, 3, 8, 2)));
}

TEST(TransportSysEx, ThirtyBytesKeepTheCallersPositionAndTwentyNineAreRefused)
{
    const auto bytes = message(false, 5, {});
    ASSERT_EQ(bytes.size(), 30u);
    Ply_transport_sysex record = callerRecord();
    ASSERT_TRUE(decodeTransportSysEx(bytes.data(), bytes.size(), record));
    EXPECT_FALSE(record.play);
    EXPECT_EQ(record.value, 5u);
    EXPECT_EQ(words(record.position), words(Score_pos(7, 8, 9, 10)));
    Ply_transport_sysex cut = callerRecord();
    // The first 29 bytes hold the three groups in full; what the cut takes away is the closing
    // byte.
    EXPECT_FALSE(decodeTransportSysEx(bytes.data(), 29, cut));
}

TEST(TransportSysEx, PartOfThePositionFillsItsWordsOnly)
{
    const auto bytes = message(true, 0, {200, 4});
    Ply_transport_sysex record = callerRecord();
    ASSERT_TRUE(decodeTransportSysEx(bytes.data(), bytes.size(), record));
    EXPECT_EQ(words(record.position), words(Score_pos(200, 4, 9, 10)));
}

TEST(TransportSysEx, HighBitsOfDataBytesAreIgnored)
{
    std::vector<std::uint8_t> bytes = {0xF0, 0x00, 0x03, 0x03, 0x54};
    // 0x70 sets bits 4 to 6 and leaves bit 7 clear, so these are still MIDI data bytes; the
    // decoder has to mask them down to the low four bits.
    putGroup(bytes, 1, 0x70);
    putGroup(bytes, 0xCAFE, 0x70);
    putGroup(bytes, 0, 0x70);
    bytes.push_back(0xF7);
    Ply_transport_sysex record = callerRecord();
    ASSERT_TRUE(decodeTransportSysEx(bytes.data(), bytes.size(), record));
    EXPECT_TRUE(record.play);
    EXPECT_EQ(record.value, 0xCAFEu);
}

TEST(TransportSysEx, RefusesOtherMessages)
{
    auto wrong_id = message(true, 0, {1, 2, 3, 4});
    wrong_id[4] = 0x55;
    auto no_start = message(true, 0, {});
    no_start[0] = 0x90;
    // Ends one byte before the identifier does, so the length must be checked before the fifth
    // byte is compared.
    const std::vector<std::uint8_t> header_only = {0xF0, 0x00, 0x03, 0x03};
    const std::vector<std::vector<std::uint8_t>> cases = {wrong_id, no_start, header_only, {}};
    for (const auto& bytes : cases) {
        Ply_transport_sysex record = callerRecord();
        EXPECT_FALSE(decodeTransportSysEx(bytes.data(), bytes.size(), record)) << bytes.size();
        EXPECT_EQ(words(record.position), words(Score_pos(7, 8, 9, 10)));
    }
}

}  // namespace
