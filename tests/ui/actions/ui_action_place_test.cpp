// The common placement at the pointer and its template builders: where an
// item lands per mode, what it replaces, its side, and the undo step that
// takes it back to the original score.
#include "tests/ui/actions/ui_action_place_support.h"

#include "score/layout/score_frame.h"
#include "score/layout/score_system.h"

using namespace place_test;

namespace {

// One row of the position table. The first fields set up the pointer and the tool, the last two
// say what must come of it; expected is read only when placed is true, so a row that places
// nothing leaves it empty.
struct Position_case {
    const char* name;
    std::uint32_t mode;
    std::int32_t repeat_type;
    std::int32_t type;
    // The column under the pointer. Empty means that the pointer stands between columns, and then
    // only prev can give a position.
    Score_pos over;
    Score_pos prev;
    // The measure handed to pointAt. The score has two measures, so 2 stands for the last one and
    // 1 for a measure with another after it.
    std::uint32_t bound_marker;
    bool placed;
    Score_pos expected;
};

}  // namespace

TEST(PlaceItemAtPointer, PositionRulesPerMode)
{
    // A double bar and a repeat end belong to the barline that closes the pointed measure, which
    // is stored as the start of the next one: measure 1 gives 2:0/1. Measure 2 has no next
    // measure, so the position becomes kEndMarker. A repeat start opens a passage instead and
    // keeps the column before the pointer.
    const Position_case cases[] = {
        {"double bar in the last measure goes to the score end",
         kModeDoubleBar,
         0,
         PACKET_SECTION_BREAK,
         {},
         {},
         2,
         true,
         Score_pos(kEndMarker, 0, 1, 0)},
        {"double bar in measure 1 goes to the start of measure 2",
         kModeDoubleBar,
         0,
         PACKET_SECTION_BREAK,
         {},
         {},
         1,
         true,
         Score_pos(2, 0, 1, 0)},
        {"repeat ending in the last measure places nothing",
         kModeRepeat,
         4,
         PACKET_SECTION_REPEAT,
         {},
         {},
         2,
         false,
         {}},
        {"repeat end in the last measure goes to the score end",
         kModeRepeat,
         3,
         PACKET_SECTION_REPEAT,
         {},
         {},
         2,
         true,
         Score_pos(kEndMarker, 0, 1, 0)},
        {"repeat start stays in its measure, before the pointer",
         kModeRepeat,
         2,
         PACKET_SECTION_REPEAT,
         {},
         Score_pos(1, 3, 4, 0),
         2,
         true,
         Score_pos(1, 3, 4, 0)},
        {"text at offset 0 goes to the column before", kModeTextBox, 0, PACKET_TEXT, Score_pos(2, 0, 4, 0),
         Score_pos(1, 3, 4, 0), 2, true, Score_pos(1, 3, 4, 0)},
        {"dynamic at offset 0 stays", kModeDynamic, 0, PACKET_DYNAMIC, Score_pos(2, 0, 4, 0), Score_pos(1, 3, 4, 0), 2,
         true, Score_pos(2, 0, 4, 0)},
        {"between columns the column before",
         kModeDynamic,
         0,
         PACKET_DYNAMIC,
         {},
         Score_pos(2, 1, 4, 0),
         2,
         true,
         Score_pos(2, 1, 4, 0)},
        {"measure repeat at the measure start", kModeMeasureRepeat, 0, PACKET_MEASURE_REPEAT, Score_pos(2, 2, 4, 0),
         Score_pos(2, 1, 4, 0), 2, true, Score_pos(2, 0, 4, 0)},
    };
    for (const Position_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new score for each row, so that no row finds an item left by the one before it.
        Place_window window(twoMeasures());
        window.pointAt(c.bound_marker, c.over, c.prev);
        window.state.modes().setMode(c.mode);
        window.state.entry().setRepeatType(c.repeat_type);
        Core_packet item(c.type);
        // The repeat type is set in the entry state above and on the packet here, so both sources
        // agree whichever one the placement reads.
        if (c.type == PACKET_SECTION_REPEAT)
            item.setEnumCode(PROP_REPEAT_TYPE, static_cast<std::uint16_t>(c.repeat_type));
        if (c.type == PACKET_DYNAMIC)
            item.setEnumCode(PROP_DYNAMIC, 7);
        window.expectPlacedAndUndone(c.placed, [&] {
            return placeItemAtPointer(*window.model, window.layout, window.state, item, kPlacedItemKind);
        });
        // A refused placement has no landing position to compare.
        if (!c.placed)
            continue;
        EXPECT_EQ(text(window.state.entry().range().m_from_pos), text(c.expected));
    }
}

// A new dynamic takes the place of the one standing in its column, while a new text is added
// beside the old one. The same steps run for both types, so the differing count can only come from
// the packet type.
TEST(PlaceItemAtPointer, ReplacesADynamicNeverAText)
{
    for (const std::int32_t type : {PACKET_DYNAMIC, PACKET_TEXT}) {
        SCOPED_TRACE(type);
        // The standing mark is put at 1/4 of measure 1, the column that the pointer is over, and
        // on side 2. The staff degree of 4 set below lies above the staff middle, where a new mark
        // also takes side 2, so the two really compete for one place.
        Core_packet standing = placed(type, 1, 4);
        standing.setEnumCode(PROP_STAFF_SIDE, 2);
        // The old dynamic is 3 and the new one 7, so the replacement is not tried with two equal
        // marks.
        if (type == PACKET_DYNAMIC)
            standing.setEnumCode(PROP_DYNAMIC, 3);
        Place_window window(twoMeasures({standing}));
        window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
        window.state.modes().setMode(type == PACKET_DYNAMIC ? kModeDynamic : kModeTextBox);
        window.state.pointer().pointerInfoForUpdate().m_staff_deg = 4;
        Core_packet item(type);
        if (type == PACKET_DYNAMIC)
            item.setEnumCode(PROP_DYNAMIC, 7);
        window.expectPlacedAndUndone(true, [&] {
            EXPECT_TRUE(placeItemAtPointer(*window.model, window.layout, window.state, item, kPlacedItemKind));
            // Counted inside the callback, straight after the placement, because the helper goes
            // on to undo it. One dynamic means replaced, two texts mean added.
            EXPECT_EQ(window.count(type), type == PACKET_DYNAMIC ? 1u : 2u);
            return true;
        });
    }
}

TEST(PlaceItemAtPointer, SideFollowsThePointerHeight)
{
    // The limit lies between degrees 3 and 2: from 3 upwards the mark gets side 2, from 2
    // downwards side 3. The two neighbouring values pin the limit, and -4 shows that negative
    // degrees stay on side 3.
    for (const auto& [degree, side] : {std::pair{3, 2}, std::pair{2, 3}, std::pair{-4, 3}}) {
        SCOPED_TRACE(degree);
        Place_window window(twoMeasures());
        window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
        window.state.modes().setMode(kModeDynamic);
        window.state.pointer().pointerInfoForUpdate().m_staff_deg = static_cast<std::int8_t>(degree);
        ASSERT_TRUE(placeDynamicAtPointer(*window.model, window.layout, window.state));
        // Zero is neither of the expected sides, so a packet without the property fails the
        // comparison.
        std::uint16_t stored = 0;
        window.placedPacket().getEnumCode(PROP_STAFF_SIDE, stored);
        EXPECT_EQ(stored, side);
    }
}

TEST(PlaceItemAtPointer, ChordSymbolSnapsToABeatBetweenColumns)
{
    // A 3/4 measure: n 3, u 4; 30 % lies in beat 1, 80 % in no beat.
    for (const auto& [fraction, count] : {std::pair{0.3, 1u}, std::pair{0.8, 0u}}) {
        SCOPED_TRACE(fraction);
        Place_window window(twoMeasures({}, 3));
        window.addFrame(0.0, 3.0);
        // With no column under the pointer and none before it, the beat can only be found from the
        // pointer's time.
        window.pointAt(1, Score_pos(), Score_pos());
        // Over the frame from 0.0 to 3.0 the two fractions give the times 0.9 and 2.4. The first
        // snaps to count 1, the second falls back to count 0, the measure start.
        window.state.pointer().pointerInfoForUpdate().m_rtime = fraction * 3.0;
        window.state.modes().setMode(kModeChordSymbol);
        window.expectPlacedAndUndone(
            true, [&] { return placeChordSymbolAtPointer(*window.model, window.layout, window.state); });
        EXPECT_EQ(window.state.entry().range().m_from_pos.m_count, count);
        EXPECT_EQ(window.state.entry().range().m_score_obj_type, kPlacedChordKind);
    }
}

TEST(PlaceItemAtPointer, UseInstrumentTakesThePendingPacketsInOneStep)
{
    Place_window window(twoMeasures());
    window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    window.state.modes().setMode(kModeUseInstrument);
    window.state.entry().setUseinstTrackRefs({3});
    window.state.entry().setUseinstApply(6);
    // The pending list is a small edit of its own, and its order matters: the first control packet
    // picks part 1, the second moves to the index of the end marker, and the text after them goes
    // in there. The index is taken from the part as it stands before the placement.
    Core_packet_list& pending = window.state.entry().mutableScratchPackets();
    pending.pushBack(control(PROP_DELTA_EDIT_PART, 1));
    pending.pushBack(control(PROP_DELTA_MOVE, indexOf(window.part(), PACKET_END_MARKER)));
    Core_packet text_packet(PACKET_TEXT);
    text_packet.setString(PROP_SCORE_TEXT, u"pending");
    pending.pushBack(text_packet);
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(placeUseInstrumentAtPointer(*window.model, window.layout, window.state));
        EXPECT_EQ(window.count(PACKET_TEXT), 1u);
        // The instrument item and the pending text share one step, so a single undo takes back
        // both.
        EXPECT_EQ(window.model->undoCount(), 1u);
        return true;
    });
    // The placement uses up the pending packets; if they stayed, the next placement would insert
    // the text again.
    EXPECT_TRUE(window.state.entry().scratchPackets().empty());

    // Without track references or pending packets the same click at the same place has nothing to
    // put down and must report false.
    Place_window empty(twoMeasures());
    empty.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    empty.state.modes().setMode(kModeUseInstrument);
    empty.expectPlacedAndUndone(false,
                                [&] { return placeUseInstrumentAtPointer(*empty.model, empty.layout, empty.state); });
}

TEST(PlaceItemAtPointer, InvalidPointInfoPlacesNothing)
{
    Place_window window(twoMeasures());
    window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    // The pointer is otherwise set as in the tests that do place a dynamic, so this flag alone
    // accounts for the refusal.
    window.state.pointer().setPointerInfoInvalid(true);
    window.state.modes().setMode(kModeDynamic);
    window.expectPlacedAndUndone(false,
                                 [&] { return placeDynamicAtPointer(*window.model, window.layout, window.state); });
}

// The table above places a double bar in measure 1 through the common routine without setting the
// edge flag. The restriction therefore belongs to placeDoubleBarAtPointer, which wants the pointer
// at the right edge of measure 1.
TEST(OneItemPlacements, DoubleBarInTheFirstMeasureOnlyAtItsRightEdge)
{
    for (const bool right_edge : {false, true}) {
        SCOPED_TRACE(right_edge);
        Place_window window(twoMeasures());
        window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
        window.state.pointer().pointerInfoForUpdate().m_over_frame_right = right_edge;
        window.state.modes().setMode(kModeDoubleBar);
        window.expectPlacedAndUndone(
            right_edge, [&] { return placeDoubleBarAtPointer(*window.model, window.layout, window.state); });
        if (right_edge) {
            // The right edge of measure 1 is the start of measure 2: marker 2, offset 0/1, grace
            // 0.
            EXPECT_EQ(text(window.state.entry().range().m_from_pos), "2:0/1g0");
        }
    }
}

TEST(OneItemPlacements, UseInstrumentSideFromItsVoice)
{
    // The pointer is the same in both runs, so the side can only follow the apply value: 6 gives
    // side 3 and 2 gives side 2.
    for (const auto& [apply, side] : {std::pair{6, 3}, std::pair{2, 2}}) {
        SCOPED_TRACE(apply);
        Place_window window(twoMeasures());
        window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
        window.state.modes().setMode(kModeUseInstrument);
        window.state.entry().setUseinstTrackRefs({4});
        window.state.entry().setUseinstApply(apply);
        ASSERT_TRUE(placeUseInstrumentAtPointer(*window.model, window.layout, window.state));
        std::uint16_t stored = 0;
        window.placedPacket().getEnumCode(PROP_STAFF_SIDE, stored);
        EXPECT_EQ(stored, side);
    }
}

TEST(OneItemPlacements, RitardandoLeavesTheTempoToolWithTheTempoInForce)
{
    Core_packet allegro(PACKET_TEMPO);
    allegro.setDouble(PROP_BEATS_PER_MIN, 120.0);
    allegro.setUInt32(PROP_BEAT_COUNT, 1);
    allegro.setUInt32(PROP_BEAT_DIVIS, 4);
    Score_plan plan = twoMeasures();
    // The tempo stands in measure 1 while the pointer is in measure 2, so the placement has to
    // look back to find the tempo in force.
    plan.metapart[0].push_back(allegro);
    Place_window window(plan);
    window.pointAt(2, Score_pos(2, 1, 4, 0), Score_pos(2, 0, 4, 0));
    window.state.modes().setMode(kModeTempoChange);
    window.state.entry().setTempochgType(3);
    window.expectPlacedAndUndone(true,
                                 [&] { return placeTempoChangeAtPointer(*window.model, window.layout, window.state); });
    // Placing the change switches the tool from kModeTempoChange to kModeTempo and loads the entry
    // with the tempo found, 120 to the quarter, ready for the next click.
    EXPECT_EQ(window.state.modes().mode(), kModeTempo);
    EXPECT_EQ(window.state.entry().tempoBpm(), 120.0);
    EXPECT_EQ(window.state.entry().tempoBeatDivis(), 4u);
    double factor = 0;
    window.placedPacket().getDouble(PROP_ADJUST_BPM, factor);
    // The packet holds a factor and not a tempo of its own.
    EXPECT_DOUBLE_EQ(factor, 0.8);
}

TEST(OneItemPlacements, OpenStringChordOnAStandardGuitar)
{
    Place_window window(twoMeasures());
    window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    window.state.modes().setMode(kModeChordDiagramTypeIn);
    window.expectPlacedAndUndone(
        true, [&] { return placeOpenStringChordAtPointer(*window.model, window.layout, window.state); });
    const Core_packet& packet = window.placedPacket();
    // The three lists run in parallel from the lowest note up: index 0 is E2 on string 6 with
    // finger 0, index 5 is E4 on string 1 with finger 0.
    EXPECT_EQ(pitchesOf(packet), codesOf({u"E2", u"A2", u"D3", u"G3", u"B3", u"E4"}));
    std::vector<std::uint8_t> strings;
    packet.getUInt8Vector(PROP_TAB_STRINGS, strings);
    EXPECT_EQ(strings, (std::vector<std::uint8_t>{6, 5, 4, 3, 2, 1}));
    std::vector<std::int8_t> fingers;
    packet.getInt8Vector(PROP_CHORD_FINGERINGS, fingers);
    EXPECT_EQ(fingers, std::vector<std::int8_t>(6, 0));
}

TEST(OneItemPlacements, AdjustResetCarriesTheFlagAndOpensNoTextEntry)
{
    Place_window window(twoMeasures());
    window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    window.state.modes().setMode(kModeAdjustVolume);
    window.state.setVolumeAdjustEntry(u"a tempo", 0.0f, true);
    window.state.modes().setMode(kModeAdjustVolume);
    ASSERT_TRUE(placeAdjustVolumeAtPointer(*window.model, window.layout, window.state));
    // Starts as false, so a packet that lacks the flag fails the check.
    bool reset = false;
    window.placedPacket().getBool(PROP_ADJUST_RESET, reset);
    EXPECT_TRUE(reset);
    // The entry carries the text already, so the placement must not leave an in-place text entry
    // open.
    EXPECT_FALSE(window.state.entry().inplace());
}
