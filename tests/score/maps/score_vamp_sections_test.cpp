// Vamp marks flag the repeat sections of the play order that hold them.
#include "score/maps/score_vamp_sections.h"

#include "score_region_fixture.h"

namespace {

using Fixture = score_test::Region_fixture;

Core_packet expression(const char16_t* ident, std::uint32_t count)
{
    Core_packet packet(PACKET_EXPRESSION);
    packet.setString(PROP_EXPRESSION_IDENT, ident);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    return packet;
}

// The section runs from the start of from_marker up to, but not including, the start of to_marker.
Ply_flow_record repeatRecord(std::uint32_t from_marker, std::uint32_t to_marker)
{
    Ply_flow_record record;
    record.m_repeat = 1;
    record.m_section_start = Score_pos(from_marker, 0, 1, 0);
    record.m_section_end = Score_pos(to_marker, 0, 1, 0);
    return record;
}

std::vector<std::uint8_t> vampFlags(const std::vector<Ply_flow_record>& records)
{
    std::vector<std::uint8_t> flags;
    for (const Ply_flow_record& record : records)
        flags.push_back(record.m_vamp);
    return flags;
}

TEST_F(Fixture, VampMarksFlagTheirRepeatSections)
{
    // The first mark sits inside measure 1 and the second right at the start of measure 3. The
    // "tonr" expression in measure 5 must not count as a vamp mark.
    build({{1, expression(u"mvua", 4)}, {3, expression(u"mvua", 0)}, {5, expression(u"tonr", 0)}});
    Ply_flow_record cut;  // not a repeat: left as it is
    cut.m_section_start = Score_pos(1, 0, 1, 0);
    cut.m_section_end = Score_pos(6, 0, 1, 0);
    cut.m_vamp = 1;
    // A repeat that holds no vamp mark must have an old flag cleared, so the function has to write
    // 0 as well as 1.
    Ply_flow_record stale = repeatRecord(5, 6);
    stale.m_vamp = 1;
    // [1, 2) holds the first mark; [3, 4) the second; [2, 3) ends where one starts.
    std::vector<Ply_flow_record> records{repeatRecord(1, 2), repeatRecord(2, 3), repeatRecord(3, 4), stale, cut};
    markVampSections(document, part->partId(), records);
    // The last 1 belongs to the cut, whose flag is neither cleared nor worked out anew.
    EXPECT_EQ(vampFlags(records), (std::vector<std::uint8_t>{1, 0, 1, 0, 1}));
}

TEST_F(Fixture, VampMarksOfTheOnlyPartWhenNoPartIsNamed)
{
    build({{2, expression(u"mvua", 0)}});
    std::vector<Ply_flow_record> records{repeatRecord(2, 3)};
    markVampSections(document, 0, records);
    EXPECT_EQ(records.front().m_vamp, 1u);
    document.addPart(0);
    // Cleared by hand, so that a flag found afterwards could come from the second call alone.
    records.front().m_vamp = 0;
    markVampSections(document, 0, records);  // two parts, none named: nothing
    EXPECT_EQ(records.front().m_vamp, 0u);
}

}  // namespace
