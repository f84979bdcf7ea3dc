// Score_part::positionBefore: walking back over measures of different
// lengths, to the first measure's start at most.
#include "score/document/score_part.h"

#include "core/core_property_ids.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The measure lasts bound/lcm, so measure(2, 3, 8) is 3/8 long.
Core_packet measure(std::uint32_t marker, std::uint32_t bound, std::uint32_t lcm)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    packet.setUInt32(PROP_RHYTHMIC_BOUND, bound);
    packet.setUInt32(PROP_RHYTHMIC_LCM, lcm);
    return packet;
}

// Compares every field as written, so a result must also have the expected fraction form: 2/8
// would not pass for 1/4.
std::string text(const Score_pos& p)
{
    return std::to_string(p.m_marker) + "/" + std::to_string(p.m_count) + "/" + std::to_string(p.m_divis) + "/" +
           std::to_string(p.m_grace_num);
}

TEST(ScorePartPositionBefore, WalksBackOverTheMeasures)
{
    Score_part part;
    // 4/4, 3/8, a measure whose LCM is 0 (counts as empty), 2/4.
    for (const Core_packet& packet : {measure(1, 4, 4), measure(2, 3, 8), measure(3, 5, 0), measure(4, 2, 4)})
        part.packetList().pushBack(packet);
    part.packetList().pushBack(Core_packet(PACKET_END_MARKER));
    part.rebuildMarkerCache();
    // From the start of measure 4, going back 1/16 skips empty measure 3 and leaves 6/16 - 1/16 =
    // 5/16 in measure 2. From the end of measure 4, 5/8 uses up its 4/8, and the remaining 1/8
    // leads to 2/8 in measure 2, written 1/4. The grace number is dropped on the way, and marker
    // 7, which the part lacks, comes back unchanged.
    const struct {
        Score_pos from;
        Score_dur back;
        const char* expected;
    } cases[] = {
        {Score_pos(2, 2, 8, 1), Score_dur(1, 8), "2/1/8/0"},
        {Score_pos(2, 2, 8), Score_dur(2, 8), "2/0/1/0"},
        {Score_pos(2, 1, 8), Score_dur(1, 4), "1/7/8/0"},
        {Score_pos(4, 0, 1), Score_dur(1, 16), "2/5/16/0"},
        {Score_pos(4, kMeasureEndCount, 1), Score_dur(5, 8), "2/1/4/0"},
        {Score_pos(1, 1, 16), Score_dur(1, 8), "1/0/1/0"},
        {Score_pos(2, 0, 1), Score_dur(0, 0), "2/0/1/0"},
        {Score_pos(7, 0, 1), Score_dur(1, 4), "7/0/1/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text(part.positionBefore(c.from, c.back)), c.expected);
    }
}

TEST(ScorePartPositionBefore, APartWithoutMeasuresAnswersThePositionItself)
{
    Score_part part;
    // The cache is empty here, so there is no measure length to walk over; even the grace number 2
    // is kept.
    part.rebuildMarkerCache();
    EXPECT_EQ(text(part.positionBefore(Score_pos(3, 1, 4, 2), Score_dur(1, 8))), "3/1/4/2");
}

}  // namespace
