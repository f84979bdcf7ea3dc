// Time and key signatures and clefs at the pointer, and the opening tempo,
// time and key of the score.
#include "tests/ui/actions/ui_action_place_support.h"

using namespace place_test;

namespace {

// The mode is the same for all keys built here, so the tests tell keys apart by tonic and place.
Core_packet key(std::int32_t tonic)
{
    Core_packet packet(PACKET_KEY_SIGNATURE);
    packet.setEnumCode(PROP_TONIC, static_cast<std::uint16_t>(tonic));
    packet.setEnumCode(PROP_TONIC_MODE, 1);
    return packet;
}

Core_packet tempo(double bpm)
{
    // No count is set in the mark; a test that wants it inside the measure adds the count and
    // divisor itself.
    Core_packet packet(PACKET_TEMPO);
    packet.setDouble(PROP_BEATS_PER_MIN, bpm);
    return packet;
}

// Packets of the type in the part, with their positions as text.
std::vector<std::string> positionsOf(Score_part& part, std::int32_t type)
{
    std::vector<std::string> out;
    Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(type));
    // The cursor starts before the first match, so it must step once before a position can be
    // read.
    while (cursor.stepForward())
        out.push_back(text(cursor.position()));
    return out;
}

}  // namespace

TEST(PlaceSignatures, TimeSignatureInTheFirstMeasureGoesToTheOpening)
{
    Score_plan plan = twoMeasures();
    // A 3/4 already stands in the opening, so placing 6/8 has something to replace. The pointer is
    // at count 1 of measure 1, which shows that the whole first measure leads to the opening.
    plan.opening = {meter(3, 4)};
    Place_window window(plan);
    window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    window.state.modes().setMode(kModeTimeSignature);
    window.state.entry().setMeterCounts({6});
    window.state.entry().setMeterDivisors({8});
    window.state.entry().setMeterAllStaffs(true);
    // The checks sit inside the lambda because they have to run while the signature stands; the
    // helper also covers the undo.
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(placeTimeSignatureAtPointer(*window.model, window.layout, window.state));
        EXPECT_EQ(window.count(PACKET_TIME_SIGNATURE), 1u) << "the opening signature is replaced";
        std::vector<std::uint32_t> counts;
        packetOf(window.model->metapart(), PACKET_TIME_SIGNATURE).getUInt32Vector(PROP_METER_COUNTS, counts);
        EXPECT_EQ(counts, std::vector<std::uint32_t>{6});
        // The opening is whatever comes before the first marker point. A signature behind it would
        // belong to the measure, although the count and meter above would look the same.
        EXPECT_LT(indexOf(window.model->metapart(), PACKET_TIME_SIGNATURE),
                  indexOf(window.model->metapart(), PACKET_MARKER_POINT));
        return true;
    });
}

// A score whose meter stands at the first measure's start (as a new score's
// does): the signature placed there replaces it, so the measure takes the new meter.
TEST(PlaceSignatures, TimeSignatureInTheFirstMeasureReplacesTheOneAtItsStart)
{
    // The opening is left empty here; the 4/4 stands inside the measure instead.
    Place_window window(twoMeasures({}, 4));
    window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    window.state.modes().setMode(kModeTimeSignature);
    window.state.entry().setMeterCounts({3});
    window.state.entry().setMeterDivisors({4});
    window.state.entry().setMeterAllStaffs(true);
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(placeTimeSignatureAtPointer(*window.model, window.layout, window.state));
        // Two signatures would mean that the new 3/4 went in beside the old 4/4, which could then
        // still rule the measure.
        EXPECT_EQ(window.count(PACKET_TIME_SIGNATURE), 1u) << "the 4/4 is replaced, not outruled";
        std::vector<std::uint32_t> counts;
        packetOf(window.model->metapart(), PACKET_TIME_SIGNATURE).getUInt32Vector(PROP_METER_COUNTS, counts);
        EXPECT_EQ(counts, std::vector<std::uint32_t>{3});
        return true;
    });
}

TEST(PlaceSignatures, KeyForAllStavesInMeasureFiveMovesIntoTheMetapart)
{
    Score_plan plan;
    plan.metapart = {{}, {}, {}, {}, {}};
    // The key in measure 5 belongs to the part, and the metapart holds none. Placing for all
    // staves must add one there and take this one away.
    plan.part = {{}, {}, {}, {}, {key(5)}};
    Place_window window(plan);
    window.pointAt(5, Score_pos(5, 1, 4, 0), Score_pos(5, 0, 4, 0));
    window.state.modes().setMode(kModeKeySignature);
    window.state.entry().setKeyTonic(9);
    window.state.entry().setKeyMode(1);
    window.state.entry().setKeyAllStaffs(true);
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(placeKeySignatureAtPointer(*window.model, window.layout, window.state));
        EXPECT_TRUE(positionsOf(window.part(), PACKET_KEY_SIGNATURE).empty());
        // The pointer is at count 1, but the key goes to the start of the measure: 5:0.
        EXPECT_EQ(positionsOf(window.model->metapart(), PACKET_KEY_SIGNATURE), std::vector<std::string>{"5:0/1g0"});
        return true;
    });
}

// The hit test's bound holds the measure's end (count 4 of 4 here); the
// clef still goes to the start when the pointer is left of or over the
// column that opens the measure, and after a column left of the pointer.
TEST(PlaceSignatures, ClefOverAndLeftOfTheFirstColumn)
{
    // Stands in for the next column when no further note follows in the measure.
    const Score_pos end_of_measure(3, kMeasureEndCount, 1, 0);
    const struct {
        const char* name;
        Score_pos prev;
        Score_pos over;
        Score_pos next;
        Score_pos upcoming;
        const char* expected;
    } cases[] = {
        {"right of the whole note: after it", Score_pos(3, 0, 4, 0), Score_pos(), end_of_measure, Score_pos(3, 4, 4, 0),
         "3:4/4g0"},
        {"left of the whole note: the measure start", Score_pos(), Score_pos(), Score_pos(3, 0, 4, 0),
         Score_pos(3, 0, 4, 0), "3:0/4g0"},
        {"over the whole note opening the measure: its start, not its end", Score_pos(), Score_pos(3, 0, 4, 0),
         end_of_measure, Score_pos(3, 4, 4, 0), "3:0/4g0"},
        {"over a grace note before the whole note: the measure start", Score_pos(), Score_pos(3, 0, 4, 801),
         Score_pos(3, 0, 4, 0), Score_pos(3, 0, 4, 802), "3:0/4g0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Score_plan plan;
        plan.metapart = {{}, {}, {}};
        plan.part = {{}, {}, {chord(1, 1, {u"C4"})}};
        Place_window window(plan);
        // Called with empty positions to set up the measure and staff; the fields that matter are
        // then filled in by hand, which has to happen afterwards.
        window.pointAt(3, Score_pos(), Score_pos());
        TPoint_info& info = window.state.pointer().pointerInfoForUpdate();
        // The same measure-end bound in all four cases, so it cannot explain the different
        // results. With a column to the left (3:0/4) the clef goes to 3:4/4; with none it goes to
        // 3:0/4, even over the grace note at 801.
        info.m_bound_pos = Score_pos(3, 4, 4, 0);
        info.m_prev_pos = c.prev;
        info.m_over_pos = c.over;
        info.m_next_pos = c.next;
        info.m_upcoming_pos = c.upcoming;
        window.state.modes().setMode(kModeClef);
        window.state.entry().setClefType(3);
        window.expectPlacedAndUndone(true,
                                     [&] { return placeClefAtPointer(*window.model, window.layout, window.state); });
        // The entry's range keeps the place of the clef after the helper has undone the placement,
        // so it can be read here.
        EXPECT_EQ(text(window.state.entry().range().m_from_pos), c.expected);
    }
    Place_window tab(twoMeasures());
    tab.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    // Staff type 3 takes no clef: the same kind of call must answer false and leave the score as
    // it was.
    tab.state.pointer().pointerInfoForUpdate().m_staff_type = 3;
    tab.state.modes().setMode(kModeClef);
    tab.expectPlacedAndUndone(false, [&] { return placeClefAtPointer(*tab.model, tab.layout, tab.state); });
}

TEST(OpeningSignatures, TonicZeroRemovesTheOpeningKey)
{
    Score_plan plan = twoMeasures();
    plan.opening = {key(5)};
    Place_window window(plan);
    window.state.entry().setKeyTonic(0);
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(setOpeningKeySignature(*window.model, window.layout, window.state));
        EXPECT_EQ(window.count(PACKET_KEY_SIGNATURE), 0u);
        return true;
    });
    // The undo has brought the opening key back, so there is again something to remove. The mode
    // is what differs from the call above, and it turns the answer to false.
    window.state.modes().setMode(kModeKeySignature);
    EXPECT_FALSE(setOpeningKeySignature(*window.model, window.layout, window.state));
}

TEST(OpeningSignatures, OpeningTempoReplacesTheMarkOfTheFirstMeasureOnly)
{
    Score_plan plan = twoMeasures();
    Core_packet beat_two = tempo(60);
    // Count 1 of 4 is the second quarter, so this mark is not at the measure's start. It is still
    // the one replaced, since the routine looks through the whole first measure.
    beat_two.setUInt32(PROP_SPECIFIC_COUNT, 1);
    beat_two.setUInt32(PROP_SPECIFIC_DIVIS, 4);
    plan.metapart[0].push_back(beat_two);
    plan.metapart[1].push_back(tempo(80));
    Place_window window(plan);
    // Noted beforehand to show that the new mark takes the old one's place in the list instead of
    // being added elsewhere.
    const std::uint32_t index = indexOf(window.model->metapart(), PACKET_TEMPO);
    window.state.entry().setTempoBpm(120);
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(setOpeningTempo(*window.model, window.layout, window.state));
        // Two before and two after: 60 has become 120, and 80 is untouched.
        EXPECT_EQ(window.count(PACKET_TEMPO), 2u);
        double bpm = 0;
        packetOf(window.model->metapart(), PACKET_TEMPO).getDouble(PROP_BEATS_PER_MIN, bpm);
        EXPECT_EQ(bpm, 120.0);
        EXPECT_EQ(indexOf(window.model->metapart(), PACKET_TEMPO), index);
        packetOf(window.model->metapart(), PACKET_TEMPO, 1).getDouble(PROP_BEATS_PER_MIN, bpm);
        EXPECT_EQ(bpm, 80.0) << "the second measure's mark stays";
        return true;
    });
}

TEST(OpeningSignatures, DispatcherActionsReachTheOpeningRoutines)
{
    Place_window window(twoMeasures());
    Window dispatcher({{chord(1, 4, {u"C4"})}, {}});
    registerPlacementActions();
    // A false answer here does not mean that nothing happened, so the next two lines look for the
    // effect itself: one undo step and one time signature in the metapart.
    EXPECT_FALSE(dispatcher.perform(348)) << "the opening actions answer false";
    EXPECT_EQ(dispatcher.model->undoCount(), 1u);
    EXPECT_EQ(positionsOf(dispatcher.model->metapart(), PACKET_TIME_SIGNATURE).size(), 1u);
}
