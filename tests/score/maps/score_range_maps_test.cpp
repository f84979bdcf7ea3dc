// Measure-range maps: tempo changes, repeat endings, cuts by flow marks and
// by rehearsal marks, resting runs and the multi-measure rests cut from
// them at metapart items and pickup or partial measures.
#include "score/maps/score_range_maps.h"

#include "score/queries/score_measure_queries.h"
#include "score_region_fixture.h"
#include "tests/score/score_log_capture.h"

namespace {

using Fixture = score_test::Region_fixture;

std::vector<std::pair<Score_pos, Score_pos>> spans(const Score_region_list& list)
{
    std::vector<std::pair<Score_pos, Score_pos>> out;
    for (const TRegion_pair& pair : list.m_pairs)
        out.emplace_back(pair.m_start_pos, pair.m_end_pos);
    return out;
}

void expectSpans(const Score_region_list& list, const std::vector<std::pair<Score_pos, Score_pos>>& expected)
{
    const auto actual = spans(list);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        for (auto [got, want] :
             {std::pair{actual[i].first, expected[i].first}, std::pair{actual[i].second, expected[i].second}}) {
            EXPECT_EQ(got.m_marker, want.m_marker) << i;
            EXPECT_EQ(std::uint64_t{got.m_count} * want.m_divis, std::uint64_t{want.m_count} * got.m_divis) << i;
            EXPECT_EQ(got.m_grace_num, want.m_grace_num) << i;
        }
    }
}

Core_packet sectionRepeat(std::uint16_t type)
{
    Core_packet packet(PACKET_SECTION_REPEAT);
    packet.setEnumCode(PROP_REPEAT_TYPE, type);
    return packet;
}

Core_packet flow(std::uint16_t direction, std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet(PACKET_FLOW);
    packet.setEnumCode(PROP_FLOW_DIRECTION, direction);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_RHYTHMIC_DIVIS, divis);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    return packet;
}

Core_packet rehearsal(bool cut, std::uint32_t count = 0)
{
    Core_packet packet(PACKET_REHEARSAL);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setString(PROP_SCORE_TEXT, u"A");
    packet.setBool(PROP_REHEARSAL_IS_CUT, cut);
    return packet;
}

constexpr Score_pos kMeasureEnd(std::uint32_t marker)
{
    return Score_pos(marker, kMeasureEndCount, 1, 0);
}

TEST_F(Fixture, TempoChangesKeepScoreOrder)
{
    Core_packet change(PACKET_TEMPO_CHANGE);
    change.setUInt32(PROP_RHYTHMIC_COUNT, 4);
    build({}, {{2, change}, {5, change}});
    buildTempochgMap(document, document.metapart());
    const auto& records = document.metapart().maps().tempochg_map.m_pairs;
    expectSpans(document.metapart().maps().tempochg_map, {{{2, 4, 8}, {2, 4, 8}}, {{5, 4, 8}, {5, 4, 8}}});
    for (const TRegion_pair& record : records) {
        EXPECT_EQ(record.m_staff_side, kStaffSideAbove);
        EXPECT_EQ(record.m_start_pkt.type(), PACKET_TEMPO_CHANGE);
        EXPECT_NE(record.m_objnum, 0u);
    }
}

TEST_F(Fixture, RepeatEndingsCloseBeforeTheNextRepeat)
{
    measures = 12;
    build({}, {{2, sectionRepeat(2)}, {9, sectionRepeat(4)}, {11, sectionRepeat(3)}, {12, sectionRepeat(4)}});
    EXPECT_FALSE(buildRepeatEndingMap(document, document.metapart()));
    // The repeat start at 2 lies before the ending and does not close it.
    expectSpans(document.metapart().maps().repeat_ending_map,
                {{{9, 0, 8}, kMeasureEnd(10)}, {{11, 0, 1}, {11, 0, 1}}, {{12, 0, 8}, kMeasureEnd(12)}});
    const auto& records = document.metapart().maps().repeat_ending_map.m_pairs;
    EXPECT_EQ(records.front().m_objnum, std::next(records.begin())->m_objnum);
}

struct Cut_case {
    const char* name;
    Fixture::Items meta;
    std::vector<std::pair<Score_pos, Score_pos>> cuts;
    std::vector<std::u16string> logs;
};

class Cuts : public Fixture, public ::testing::WithParamInterface<Cut_case> {};

TEST_P(Cuts, FromMarks)
{
    build({}, GetParam().meta);
    Score_log_capture log;
    buildCutsMap(document, document.metapart());
    expectSpans(document.metapart().maps().cuts_map, GetParam().cuts);
    EXPECT_EQ(log.texts(), GetParam().logs);
}

Core_packet withoutProperty(Core_packet packet, std::int32_t property)
{
    packet.removeProperty(property);
    return packet;
}

const Cut_case kCutCases[] = {
    {"CutStartToCutEnd", {{4, flow(11, 1, 2)}, {6, flow(12, 0, 1)}}, {{{4, 1, 2}, {6, 0, 1}}}, {}},
    {"CutEndWithoutStartAddsNothing", {{2, flow(12, 0, 1)}}, {}, {}},
    {"UnmatchedCutStartIsDropped", {{2, flow(11, 0, 1)}}, {}, {}},
    {"SecondCutStartMovesTheStart",
     {{2, flow(11, 0, 1)}, {3, flow(11, 1, 4)}, {4, flow(12, 0, 1)}},
     {{{3, 1, 4}, {4, 0, 1}}},
     {}},
    {"CutRehearsalMarkToThePlainOne", {{2, rehearsal(true)}, {4, rehearsal(false, 4)}}, {{{2, 0, 8}, {4, 4, 8}}}, {}},
    {"LastCutRehearsalMarkCutsToTheEnd", {{5, rehearsal(true)}}, {{{5, 0, 8}, {6, 8, 8}}}, {}},
    {"RehearsalMarkDoesNotCloseAFlowCut",
     {{2, flow(11, 0, 1)}, {3, rehearsal(false)}, {4, flow(12, 0, 1)}},
     {{{2, 0, 1}, {4, 0, 1}}},
     {}},
    {"IncompleteMarksAreLogged",
     {{2, withoutProperty(flow(11, 0, 1), PROP_FLOW_DIRECTION)},
      {2, withoutProperty(flow(11, 0, 1), PROP_SPECIFIC_COUNT)},
      {2, withoutProperty(flow(11, 0, 1), PROP_SPECIFIC_DIVIS)},
      {2, flow(11, 0, 0)},
      {3, flow(12, 0, 1)}},
     {},
     {u"Flow packet without PROP_FLOW_DIRECTION", u"Flow packet without PROP_SPECIFIC_COUNT",
      u"Flow packet without PROP_SPECIFIC_DIVIS", u"Flow packet with a zero divisor skipped, marker 2"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Cuts, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A measure of the part (or metapart) with items counted in its marker point.
void setItems(Score_part& part, std::uint32_t marker, std::uint32_t count)
{
    part.cachedMarkerNode(marker)->m_packet.setUInt32(PROP_NON_RESTING_ITEM_COUNT, count);
}

void setMarkerType(Score_part& part, std::uint32_t marker, std::int32_t type)
{
    part.cachedMarkerNode(marker)->m_packet.setEnumCode(PROP_MARKER_TYPE, static_cast<std::uint16_t>(type));
}

struct Rests : Fixture {
    // The part plays in measures 1, 2 and 8 and rests in 3..7.
    void SetUp() override
    {
        measures = 8;
        build({});
        for (std::uint32_t m : {1u, 2u, 8u})
            setItems(*part, m, 1);
    }

    void buildRests()
    {
        buildRestingMap(document, *part);
        buildMbarRestMap(document, *part);
    }
};

TEST_F(Rests, RestingRunEndsBeforeTheNextPlayedMeasure)
{
    buildRests();
    expectSpans(part->maps().resting_map, {{{3, 0, 8}, kMeasureEnd(7)}});
    expectSpans(part->maps().mbar_rest_map, {{{3, 0, 8}, kMeasureEnd(7)}});
    buildMbarRestMap(document, document.metapart());
    EXPECT_TRUE(document.metapart().maps().mbar_rest_map.empty());
}

TEST_F(Rests, RestingToTheEndEndsAtTheScoresEnd)
{
    setItems(*part, 8, 0);
    buildRestingMap(document, *part);
    expectSpans(part->maps().resting_map, {{{3, 0, 8}, {8, 8, 8}}});
}

TEST_F(Rests, MultiMeasureRestsSplitAtMetapartItems)
{
    setItems(document.metapart(), 5, 1);  // a tempo mark in measure 5
    setItems(document.metapart(), 3, 1);  // the run's first measure is not split
    buildRests();
    expectSpans(part->maps().mbar_rest_map, {{{3, 0, 8}, kMeasureEnd(4)}, {{5, 0, 8}, kMeasureEnd(7)}});
}

struct Measure_type_case {
    const char* name;
    std::uint32_t marker;
    std::int32_t type;
    bool with_items;
    std::vector<std::pair<Score_pos, Score_pos>> rests;
};

class MeasureTypes : public Rests, public ::testing::WithParamInterface<Measure_type_case> {};

TEST_P(MeasureTypes, LeaveMeasuresOut)
{
    const Measure_type_case& c = GetParam();
    setMarkerType(document.metapart(), c.marker, c.type);
    if (c.with_items)
        setItems(document.metapart(), c.marker, 1);
    buildRests();
    expectSpans(part->maps().mbar_rest_map, c.rests);
}

const Measure_type_case kMeasureTypeCases[] = {
    {"PickupInside", 5, kMarkerTypePickup, false, {{{3, 0, 8}, kMeasureEnd(4)}, {{6, 0, 8}, kMeasureEnd(7)}}},
    // Items in the pickup measure add no second copy of the piece before it.
    {"PickupWithItems", 5, kMarkerTypePickup, true, {{{3, 0, 8}, kMeasureEnd(4)}, {{6, 0, 8}, kMeasureEnd(7)}}},
    {"PickupFirst", 3, kMarkerTypePickup, false, {{{4, 0, 8}, kMeasureEnd(7)}}},
    // A pickup at the run's end is left out of the run.
    {"PickupLast", 7, kMarkerTypePickup, false, {{{3, 0, 8}, kMeasureEnd(6)}}},
    {"PartialInside", 4, kMarkerTypePartial, false, {{{3, 0, 8}, kMeasureEnd(3)}, {{6, 0, 8}, kMeasureEnd(7)}}},
    // The measure after a partial one lies past the run: nothing follows.
    {"PartialBeforeTheLast", 6, kMarkerTypePartial, false, {{{3, 0, 8}, kMeasureEnd(5)}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MeasureTypes, ::testing::ValuesIn(kMeasureTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
