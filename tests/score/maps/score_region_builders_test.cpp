// Region lists of a part: pairing of begin and end packets with its log
// lines, staff sides and voices, ends on the measure bound, hairpins ending
// inside notes and linked to each other, and bends.
#include "score/maps/score_region_builders.h"

#include "score_region_fixture.h"
#include "tests/score/score_log_capture.h"
#include "text/format.h"

#include <string>

namespace {

using score_test::regionPacket;
using Fixture = score_test::Region_fixture;
using score_test::kEighths;

struct Pairing_case {
    const char* name;
    std::int32_t type;
    Fixture::Items items;
    std::size_t regions;
    // Log lines, "%P" standing for the part id and "%I" for the index of
    // the first end packet.
    std::vector<std::u16string> logs;
};

Core_packet without(Core_packet packet, std::int32_t property)
{
    packet.removeProperty(property);
    return packet;
}

Core_packet withDivis(Core_packet packet, std::uint32_t divis)
{
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    return packet;
}

std::u16string expand(std::u16string text, std::uint32_t part_id, std::uint32_t index)
{
    for (auto [key, value] : {std::pair{u"%P", part_id}, std::pair{u"%I", index}}) {
        const std::size_t at = text.find(key);
        if (at != std::u16string::npos)
            text.replace(at, 2, formatWideString(u"%d", static_cast<int>(value)));
    }
    return text;
}

class RegionPairing : public Fixture, public ::testing::WithParamInterface<Pairing_case> {};

TEST_P(RegionPairing, PairsAndLogs)
{
    const Pairing_case& c = GetParam();
    build(c.items);
    Score_log_capture log;
    std::vector<TRegion_pair> pairs;
    buildRegionList(document, *part, c.type, pairs);
    EXPECT_EQ(pairs.size(), c.regions);
    std::vector<std::u16string> expected;
    for (const std::u16string& line : c.logs)
        expected.push_back(expand(line, part->partId(), indexOf(c.type, 1)));
    EXPECT_EQ(log.texts(), expected);
}

const Pairing_case kPairingCases[] = {
    {"EndClosesTheOlderBegin",
     PACKET_SLUR,
     {{1, regionPacket(PACKET_SLUR, true, 3, 0)},
      {2, regionPacket(PACKET_SLUR, true, 3, 0)},
      {3, regionPacket(PACKET_SLUR, false, 3, 0)}},
     1,
     {u"Slur 3 begin without matching end found, part %P marker 2"}},
    {"StaffsDoNotPair",
     PACKET_SLUR,
     {{1, regionPacket(PACKET_SLUR, true, 3, 0, 1)}, {2, regionPacket(PACKET_SLUR, false, 3, 0, 2)}},
     0,
     {u"Slur 3 end without matching begin found, part %P marker 2 idx %I",
      u"Slur 3 begin without matching end found, part %P marker 1"}},
    {"ZeroLengthSlurIsDropped",
     PACKET_SLUR,
     {{2, regionPacket(PACKET_SLUR, true, 1, 4)}, {2, regionPacket(PACKET_SLUR, false, 1, 4)}},
     0,
     {u"Slur with zero duration skipped, part %P marker 2"}},
    {"ZeroLengthHairpinStays",
     PACKET_HAIRPIN,
     {{2, regionPacket(PACKET_HAIRPIN, true, 1, 4)}, {2, regionPacket(PACKET_HAIRPIN, false, 1, 4)}},
     1,
     {}},
    {"MissingSpecificDivisLogsBothPackets",
     PACKET_PHRASE,
     {{1, without(regionPacket(PACKET_PHRASE, true, 5, 0), PROP_SPECIFIC_DIVIS)},
      {2, regionPacket(PACKET_PHRASE, false, 5, 0)}},
     0,
     {u"Phrase packet without PROP_SPECIFIC_DIVIS",
      u"Phrase 5 end without matching begin found, part %P marker 2 idx %I"}},
    {"ZeroSpecificDivisIsSkippedWithAWarning",
     PACKET_TRILL,
     {{1, regionPacket(PACKET_TRILL, true, 5, 0)}, {2, withDivis(regionPacket(PACKET_TRILL, false, 5, 0), 0)}},
     0,
     {u"Trill packet with a zero PROP_SPECIFIC_DIVIS skipped, part %P marker 2",
      u"Trill 5 begin without matching end found, part %P marker 1"}},
    {"MissingPropertiesAreLogged",
     PACKET_OCTAVE,
     {{1, without(regionPacket(PACKET_OCTAVE, true, 5, 0), PROP_START_OR_END)},
      {1, without(regionPacket(PACKET_OCTAVE, true, 5, 0), PROP_REGION_ID)},
      {1, without(regionPacket(PACKET_OCTAVE, true, 5, 0), PROP_SPECIFIC_COUNT)}},
     0,
     {u"Octave packet without PROP_START_OR_END", u"Octave packet without PROP_REGION_ID",
      u"Octave packet without PROP_SPECIFIC_COUNT"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RegionPairing, ::testing::ValuesIn(kPairingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fixture, EndPacketTakesTheBeginsObjnum)
{
    build({{1, regionPacket(PACKET_SLUR, true, 1, 0)}, {2, regionPacket(PACKET_SLUR, false, 1, 2)}});
    buildSlurMaps(document, *part);
    ASSERT_EQ(part->maps().slurMap(1).m_pairs.size(), 1u);
    const TRegion_pair& slur = part->maps().slurMap(1).m_pairs.front();
    EXPECT_NE(slur.m_objnum, 0u);
    Score_part_cursor cursor = part->cursorFiltered(Score_part_filter::ofType(PACKET_SLUR));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(cursor.stepForward());
        std::uint32_t objnum = 0;
        cursor.packet()->getUInt32(PROP_SCORE_OBJNUM, objnum);
        EXPECT_EQ(objnum, slur.m_objnum);
    }
    EXPECT_EQ(slur.m_staff_side, kStaffSideNone);
    // Rebuilt, the pair is the same under the region order.
    TRegion_set before;
    part->maps().collectSlurRegions(before);
    buildSlurMaps(document, *part);
    TRegion_set after;
    part->maps().collectSlurRegions(after);
    EXPECT_EQ(before.size(), 1u);
    EXPECT_EQ(after.size(), 1u);
}

TEST_F(Fixture, EndOnTheMeasureBoundMovesTheNextPositionToTheNextMeasure)
{
    build({{3, regionPacket(PACKET_HAIRPIN, true, 1, 0)},
           {4, regionPacket(PACKET_HAIRPIN, false, 1, 8)},
           {5, regionPacket(PACKET_HAIRPIN, true, 2, 0)},
           {6, regionPacket(PACKET_HAIRPIN, false, 2, 8)},
           {6, regionPacket(PACKET_HAIRPIN, true, 3, 0)},
           {6, regionPacket(PACKET_HAIRPIN, false, 3, 4)}});
    buildHairpinMaps(document, *part);
    const auto& pairs = part->maps().hairpinMap(1).m_pairs;
    ASSERT_EQ(pairs.size(), 3u);
    auto it = pairs.begin();
    EXPECT_TRUE(positionsEqual(it->m_next_pos, Score_pos(5, 0, 1, 0)));
    EXPECT_EQ(it->m_staff_side, kStaffSideBelow);
    ++it;
    EXPECT_EQ(it->m_next_pos.m_marker, kNoMarker);  // the last measure has no successor
    ++it;
    EXPECT_TRUE(positionsEqual(it->m_next_pos, Score_pos(6, 4, 8, 0)));
}

TEST_F(Fixture, SlurVoicesAndDefaultSides)
{
    Core_packet second_voice = regionPacket(PACKET_SLUR, true, 1, 0, 2);
    second_voice.setEnumCode(PROP_APPLY_TO_VOICE, 5);  // "Staff voice 2"
    Core_packet all = regionPacket(PACKET_SLUR, true, 2, 0, 1);
    all.setEnumCode(PROP_APPLY_TO_VOICE, 2);
    Core_packet below = regionPacket(PACKET_OCTAVE, true, 1, 0);
    below.setEnumCode(PROP_STAFF_SIDE, kStaffSideBelow);
    build({{1, second_voice},
           {1, all},
           {1, below},
           {1, regionPacket(PACKET_OCTAVE, true, 2, 0)},
           {2, regionPacket(PACKET_SLUR, false, 1, 0, 2)},
           {2, regionPacket(PACKET_SLUR, false, 2, 0, 1)},
           {2, regionPacket(PACKET_OCTAVE, false, 1, 0)},
           {2, regionPacket(PACKET_OCTAVE, false, 2, 0)}});
    buildSlurMaps(document, *part);
    buildOctaveMap(document, *part);
    const TRegion_pair& on_two = part->maps().slurMap(2).m_pairs.front();
    for (std::size_t bit = 0; bit < kRegionVoiceCount; ++bit)
        EXPECT_EQ(on_two.m_voices[bit], bit == 5) << bit;  // voice 6
    const TRegion_pair& on_one = part->maps().slurMap(1).m_pairs.front();
    for (bool voice : on_one.m_voices)
        EXPECT_FALSE(voice);
    ASSERT_EQ(part->maps().octave_map.m_pairs.size(), 2u);
    std::vector<std::int32_t> sides;
    for (const TRegion_pair& octave : part->maps().octave_map.m_pairs)
        sides.push_back(octave.m_staff_side);
    EXPECT_EQ(sides, (std::vector<std::int32_t>{kStaffSideBelow, kStaffSideAbove}));  // region id decides
}

TEST_F(Fixture, HairpinEndingInsideANoteIsMarked)
{
    Core_packet quarter = score_test::notes(2, 0, kEighths, 1, {});
    quarter.setUInt32(PROP_DURATION_COUNT, 1);
    quarter.setUInt32(PROP_DURATION_DIVIS, 4);
    Core_packet zero_divis = score_test::notes(0, 0, kEighths, 1, {});
    zero_divis.setUInt32(PROP_DURATION_COUNT, 1);
    zero_divis.setUInt32(PROP_DURATION_DIVIS, 0);
    build({{2, regionPacket(PACKET_HAIRPIN, true, 1, 0)},
           {2, regionPacket(PACKET_HAIRPIN, true, 2, 0)},
           {3, regionPacket(PACKET_HAIRPIN, true, 3, 0)},
           {3, zero_divis},
           {3, quarter},
           {3, regionPacket(PACKET_HAIRPIN, false, 1, 3)},
           {3, regionPacket(PACKET_HAIRPIN, false, 2, 4)},
           {3, regionPacket(PACKET_HAIRPIN, false, 3, 0)}});
    buildHairpinMaps(document, *part);
    std::vector<std::pair<std::uint16_t, bool>> marks;
    for (const TRegion_pair& hairpin : part->maps().hairpinMap(1).m_pairs)
        marks.emplace_back(hairpin.m_region_id, hairpin.m_ends_on_note);
    // Ending at 3/8 inside the quarter from 1/4: marked; at its end 1/2: not;
    // a note without a duration holds nothing.
    EXPECT_EQ(marks, (std::vector<std::pair<std::uint16_t, bool>>{{1, true}, {2, false}, {3, false}}));
}

TEST_F(Fixture, HairpinsMeetingOnOneSideAreLinked)
{
    Core_packet above = regionPacket(PACKET_HAIRPIN, true, 3, 4);
    above.setEnumCode(PROP_STAFF_SIDE, kStaffSideAbove);
    build({{1, regionPacket(PACKET_HAIRPIN, true, 1, 0)},
           {2, regionPacket(PACKET_HAIRPIN, false, 1, 4)},
           {2, regionPacket(PACKET_HAIRPIN, true, 2, 4)},
           {2, above},
           {3, regionPacket(PACKET_HAIRPIN, false, 2, 0)},
           {3, regionPacket(PACKET_HAIRPIN, false, 3, 0)}});
    buildHairpinMaps(document, *part);
    linkHairpins(*part);
    const auto& pairs = part->maps().hairpinMap(1).m_pairs;
    ASSERT_EQ(pairs.size(), 3u);
    const TRegion_pair& crescendo = pairs.front();
    const TRegion_pair& diminuendo = *std::next(pairs.begin());
    const TRegion_pair& other_side = pairs.back();
    ASSERT_EQ(diminuendo.m_region_id, 2u);
    EXPECT_EQ(crescendo.m_link_forw, diminuendo.m_objnum);
    EXPECT_EQ(diminuendo.m_link_back, crescendo.m_objnum);
    EXPECT_EQ(other_side.m_link_back, 0u);
    EXPECT_EQ(crescendo.m_link_back, 0u);
}

TEST_F(Fixture, BendsEndAtTheirLastTime)
{
    auto bend = [](std::uint32_t count, std::vector<double> wtimes) {
        Core_packet packet(PACKET_BEND);
        packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
        packet.setDoubleVector(PROP_BEND_WTIMES, wtimes);
        return packet;
    };
    build({{2, bend(0, {0.0, 0.3})}, {3, bend(0, {})}, {4, bend(4, {0.0, 1e12})}, {6, bend(4, {1e12})}});
    Score_log_capture log;
    updateBendMaps(document, *part);
    const auto& bends = part->maps().bend_map.m_pairs;
    ASSERT_EQ(bends.size(), 2u);
    // 0.3 whole notes after measure 2: the grid position at or after it, 3/8.
    EXPECT_TRUE(positionsEqual(bends.front().m_end_pos, Score_pos(2, 3, 8, 0)));
    EXPECT_EQ(bends.front().m_staff, 0u);
    EXPECT_NE(bends.front().m_objnum, 0u);
    EXPECT_EQ(bends.front().m_end_pkt, bends.front().m_start_pkt);
    // Past the end of the score: one whole note after its start.
    EXPECT_TRUE(positionsEqual(bends.back().m_end_pos, Score_pos(5, 4, 8, 0)));
    const std::u16string past =
        u"updateBendMaps - couldn't convert rtime to pos tween. Probably a very large 'garbage' rtime passed end "
        u"of score.";
    EXPECT_EQ(log.texts(), (std::vector<std::u16string>{
                               u"Bend packet missing bend wtimes", past, past,
                               u"updateBendMaps - couldn't convert rtime to pos tween. start rtime invalid."}));
}

}  // namespace
