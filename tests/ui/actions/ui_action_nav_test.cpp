// Keyboard navigation on a layout of two systems x two staves
// (ui_action_nav_fixture.h): the entry cursor's steps, the next position of
// the cursor and range keys, the cursor keys, the range keys with their
// anchors, the play position and the Go To texts.
#include "ui/actions/ui_action_nav.h"

#include "tests/ui/actions/ui_action_nav_fixture.h"

#include "core/core_property_ids.h"
#include "score/queries/score_marker_queries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nav_test;

// m1 four quarters, m2 two halves, m3 empty, m4 a quarter rest, a quarter
// and a half, m5 and m6 four quarters; m6 also holds a half in voice 2 and
// an eighth in voice 3 at its start.
std::vector<std::vector<Core_packet>> navMeasures()
{
    // Each call builds a new vector, so the extra voices added to the sixth measure do not show up
    // in measures 1 and 5.
    const auto quarters = [] {
        return std::vector<Core_packet>{chord(1, 4, {u"C5"}), chord(1, 4, {u"D5"}), chord(1, 4, {u"E5"}),
                                        chord(1, 4, {u"F5"})};
    };
    // Three voices start together here with lengths 1/4, 1/2 and 1/8. The eighth is added last,
    // and the play position test relies on that.
    std::vector<Core_packet> sixth = quarters();
    sixth.push_back(chord(1, 2, {u"G4"}, 2));
    sixth.push_back(chord(1, 8, {u"A4"}, 3));
    return {
        quarters(), {chord(1, 2, {u"C5"}), chord(1, 2, {u"D5"})},
        {},         {rest(1, 4), chord(1, 4, {u"E5"}), chord(1, 2, {u"F5"})},
        quarters(), sixth,
    };
}

// Equal positions, shown as text when they differ.
void expectAt(const Score_pos& actual, const Score_pos& expected, const std::string& what)
{
    // When no position is expected, the marker alone is compared and the count fields are ignored.
    const bool same = expected.m_marker == kNoMarker ? actual.m_marker == kNoMarker : positionsEqual(actual, expected);
    EXPECT_TRUE(same) << what << ": " << text(actual) << " expected " << text(expected);
}

void hideMeasure(Score_layout& layout, std::uint32_t marker)
{
    // The flag and the cut pair go together: the pair says what is cut and the flag says that cuts
    // are hidden. The cut runs from the start of the measure to the start of the next, so hiding
    // measure 6 ends it at marker 7.
    layout.m_hide_cuts = true;
    TRegion_pair cut;
    cut.m_start_pos = Score_pos(marker, 0, 1, 0);
    cut.m_end_pos = Score_pos(marker + 1, 0, 1, 0);
    layout.m_cuts_map.m_pairs.push_back(cut);
}

TEST(UiActionNav, EntryCursorStepsAcrossMeasuresAndSystems)
{
    // Two spaces above the top staff's centre: staff degree 2.
    struct Case {
        const char* name;
        std::uint32_t action;
        float x, y;
        // The cursor keeps its distance from the top staff's centre when it changes system: -15 is
        // 5 above -20, and -145 is 5 above -150. From measure 3, count 3 (x 186) it goes to
        // measure 4, count 0 (x 30). Going back it lands at 20 + 180 - 7.5 = 192.5, near the right
        // edge of the first system.
        float new_x, new_y;
    } cases[] = {
        {"next in the measure", 30, xOf(1, 1), -15.0f, xOf(1, 2), -15.0f},
        {"next from the system's last note onto the next system", 30, xOf(3, 3), -15.0f, xOf(4, 0), -145.0f},
        {"next at the last position stays", 30, xOf(6, 3), -145.0f, xOf(6, 3), -145.0f},
        {"prev in the measure", 31, xOf(5, 2), -145.0f, xOf(5, 1), -145.0f},
        {"prev from a system's first note, 1.5 spaces left of the previous end", 31, xOf(4, 0), -145.0f,
         kHeaderWidth + 3 * kFrameWidth - 1.5f * kSpace, -15.0f},
    };
    for (const Case& c : cases) {
        Nav_window window(navMeasures());
        window.state.pointer().setPointerX(c.x);
        window.state.pointer().setPointerY(c.y);
        window.perform(c.action);
        EXPECT_FLOAT_EQ(window.state.pointer().pointerX(), c.new_x) << c.name;
        EXPECT_FLOAT_EQ(window.state.pointer().pointerY(), c.new_y) << c.name;
        // Comparing x is enough, because the rows that change y change x as well.
        const bool moved = c.x != c.new_x;
        EXPECT_EQ(window.changes.has(UI_change::pointer_moved), moved) << c.name;
    }
}

TEST(UiActionNav, NextPositionAfterWalksNotesThenMeasureEnds)
{
    struct Case {
        const char* name;
        Score_pos from;
        // Markers count from 1, so 0 means that no measure is hidden.
        std::uint32_t hidden;
        Score_pos expected;
    } cases[] = {
        {"from beat 4, the measure's end", {1, 3, 4}, 0, {1, kEnd, 1}},
        {"from the end, the next measure's first note", {1, kEnd, 1}, 0, {2, 0, 1}},
        {"a hidden measure is skipped; an empty one gives its end", {1, kEnd, 1}, 2, {3, kEnd, 1}},
        {"past the last measure, no position", {6, kEnd, 1}, 0, {}},
    };
    for (const Case& c : cases) {
        // Every row gets a new window, since hideMeasure adds its cut to the layout and would
        // otherwise affect the rows after it.
        Nav_window window(navMeasures());
        if (c.hidden != 0)
            hideMeasure(window.layout, c.hidden);
        expectAt(nextPositionAfter(*window.model, window.layout, window.state, c.from), c.expected, c.name);
    }
}

TEST(UiActionNav, CursorKeysMoveByNoteAndStaff)
{
    // Actions 9 and 10 step left and right by notes, 11 and 12 up and down by staves. Going down
    // from staff 2 of the first system moves on three measures, from {1, 1, 4} to {4, 1, 4},
    // because measures 1 and 4 are both first in their systems and so share the same x.
    struct Case {
        const char* name;
        std::uint32_t action;
        Score_pos from;
        std::uint8_t staff;
        Score_pos to;
        std::uint8_t new_staff;
    } cases[] = {
        {"right at a measure's last note", 10, {1, 3, 4}, 1, {2, 0, 1}, 1},
        {"right at the score's last note stays", 10, {6, 3, 4}, 1, {6, 3, 4}, 1},
        {"left at count 0: the previous measure's last note", 9, {2, 0, 1}, 1, {1, 3, 4}, 1},
        {"left at count 0 after an empty measure: its start", 9, {4, 0, 1}, 1, {3, 0, 1, 1}, 1},
        {"down into the part's second staff", 12, {2, 1, 2}, 1, {2, 1, 2}, 2},
        {"down from the system's last staff onto the next system", 12, {1, 1, 4}, 2, {4, 1, 4}, 1},
        {"up onto the previous system's last staff, at the same place", 11, {4, 1, 4}, 1, {1, 1, 4}, 2},
        {"up on the first system's first staff stays", 11, {1, 1, 4}, 1, {1, 1, 4}, 1},
    };
    for (const Case& c : cases) {
        Nav_window window(navMeasures());
        // The cursor is made of two values, the play position and the selection's staff number,
        // and both have to be set before the key.
        window.state.modes().setPlayPos(c.from);
        window.state.selection().setStaffNum(c.staff);
        window.perform(c.action);
        expectAt(window.state.modes().playPos(), c.to, c.name);
        EXPECT_EQ(window.state.selection().staffNum(), c.new_staff) << c.name;
        // A change of staff alone does not count as a move, so {2, 1, 2} going from staff 1 to
        // staff 2 is checked by position and staff number and not by selection.
        const bool moved = !positionsEqual(c.from, c.to);
        if (moved) {
            // After a move the selection collapses onto the cursor, with start and end at the same
            // position.
            expectAt(window.state.selection().start(), c.to, c.name);
            expectAt(window.state.selection().end(), c.to, c.name);
        }
    }
}

TEST(UiActionNav, CursorMovesAreToldToStepEntry)
{
    Nav_window window(navMeasures());
    auto step = std::make_unique<Step_entry_double>();
    // The reference is taken before ownership passes to the modes, because step is null after the
    // move. The object itself stays where it is and can be read for as long as the window's state
    // holds it.
    Step_entry_double& entry = *step;
    window.state.modes().setMidiInput(std::move(step));
    window.state.setUIMode(kModeStep);
    window.state.modes().setPlayPos(Score_pos(1, 3, 4));
    // Moving right from beat 4 of measure 1 reaches the first note of measure 2, and step entry
    // must hear of it exactly once, with the new position and the part.
    window.perform(10);
    EXPECT_EQ(entry.m_moves, 1);
    expectAt(entry.m_position, {2, 0, 1}, "step position");
    EXPECT_EQ(entry.m_part_id, 1);
}

TEST(UiActionNav, RangeKeysGrowAndShrinkByTheirAnchors)
{
    Nav_window window(navMeasures());
    UI_state& state = window.state;
    // The range covers the second half of measure 2 on the top staff, which leaves room to grow
    // downwards and to the left.
    state.selection().setStart(Score_pos(2, 1, 2));
    state.selection().setEnd(Score_pos(2, kEnd, 1));
    state.selection().addSelectedStaff(1, 1);
    const auto staves = [&] { return state.selection().staffs().size(); };

    // The result of a vertical key depends on the edge remembered in objectDrawOption2. This first
    // press of 20 adds staff 2 and makes the bottom the moving edge, so 19 takes that staff away
    // again. The later press of 20 follows a failed move upwards, which left 0, and so it adds
    // nothing.
    window.perform(20);
    EXPECT_EQ(staves(), 2u);
    EXPECT_TRUE(state.selection().isStaffSelected(1, 2));
    EXPECT_EQ(state.pointer().objectDrawOption2(), 1) << "the bottom moves";
    window.perform(19);
    EXPECT_EQ(staves(), 1u);
    EXPECT_FALSE(state.selection().isStaffSelected(1, 2));
    EXPECT_EQ(state.pointer().objectDrawOption2(), 2) << "one staff left";
    window.perform(19);
    EXPECT_EQ(staves(), 1u) << "nothing above the top staff";
    EXPECT_EQ(state.pointer().objectDrawOption2(), 0);
    window.perform(20);
    EXPECT_EQ(staves(), 1u) << "the last staff stays";

    // The first horizontal key decides the side; the other direction then
    // shrinks from that side.
    window.perform(17);
    // The start moves back one note, from the half at 1/2 to the half at count 0, and the end
    // stays where it was.
    expectAt(state.selection().start(), {2, 0, 1}, "start left by a note");
    window.perform(18);
    expectAt(state.selection().start(), {2, 1, 2}, "start back right");
    expectAt(state.selection().end(), {2, kEnd, 1}, "end kept");
    // The value 0 means that the start is the moving side, which is why the right key above moved
    // the start back instead of extending the end.
    EXPECT_EQ(state.pointer().objectDrawOption1(), 0);

    // Clearing resets the side to 2, undecided, so the next horizontal key chooses again. The
    // start and end have to be set anew afterwards.
    state.clearSelection();
    EXPECT_EQ(state.pointer().objectDrawOption1(), 2);
    state.selection().setStart(Score_pos(2, 1, 2));
    state.selection().setEnd(Score_pos(2, kEnd, 1));
    // Shift turns the step from a note into a measure. The start is in the middle of measure 2, so
    // the first press goes to that measure's own start and the second to measure 1.
    state.keys().setShift(true);
    window.perform(17);
    expectAt(state.selection().start(), {2, 0, 1, 1}, "Shift: the start of the same measure");
    window.perform(17);
    expectAt(state.selection().start(), {1, 0, 1, 1}, "Shift again: the previous measure");
    state.keys().setShift(false);
    // Without this reset the side chosen by the left keys would still hold, and the right key
    // would move the start instead of the end.
    state.pointer().setObjectDrawOption1(2);
    window.perform(18);
    expectAt(state.selection().end(), {3, kEnd, 1}, "from a measure end into the empty measure 3");
}

TEST(UiActionNav, PlayPositionStepsByItems)
{
    struct Case {
        const char* name;
        std::uint32_t action;
        Score_pos from;
        // From {6, 0, 1} the step goes past the last packet starting there, the eighth, and so
        // lands at 1/8. From measure 5 back, a quarter rest and a quarter come before the half in
        // measure 4, which puts that last item at 2/4.
        Score_pos to;
    } cases[] = {
        {"no play position: the first measure's start", 32, {}, {1, 0, 1, 1}},
        {"next past the last notes packet of a chord of three durations", 32, {6, 0, 1}, {6, 1, 8}},
        {"next past a half", 32, {2, 0, 1}, {2, 1, 2}},
        {"prev at the start of measure 1 stays at its start", 33, {1, 0, 1}, {1, 0, 1, 1}},
        {"prev at the start of measure 5: measure 4's last item", 33, {5, 0, 1}, {4, 2, 4}},
        {"prev inside a measure", 33, {5, 2, 4}, {5, 1, 4}},
    };
    for (const Case& c : cases) {
        Nav_window window(navMeasures());
        // All three voices are chosen so that the eighth in voice 3 of measure 6 takes part in the
        // stepping.
        window.state.entry().setVoices({1, 2, 3});
        window.state.modes().setPlayPos(c.from);
        // The action returns false even when the position moves, so a move has to be read from the
        // state and not from the result.
        EXPECT_FALSE(window.perform(c.action)) << c.name;
        expectAt(window.state.modes().playPos(), c.to, c.name);
        expectAt(window.state.selection().start(), c.to, c.name);
        expectAt(window.state.selection().movePos(), c.to, c.name);
    }
}

// Measures numbered as their markers, but measure 4 is "12" and measure 5
// "12a"; measure 3 holds the rehearsal mark "B".
std::unique_ptr<Score_model> numberedScore()
{
    auto model = openScore(navMeasures(), 6, 2);
    Score_part& metapart = model->metapart();
    for (std::uint32_t marker = 1; marker <= 6; ++marker) {
        // This must be a reference into the score's own node; numbering a copy would leave the
        // model unchanged.
        Core_packet& point = metapart.cachedMarkerNode(marker)->m_packet;
        // The condition covers both comparisons, so measures 4 and 5 both get 12 and the suffix
        // alone tells them apart.
        point.setUInt32(PROP_MEASURE_NUMBER, marker == 4 || marker == 5 ? 12 : marker);
        if (marker == 5)
            point.setString(PROP_MEASNUM_SUFFIX, u"a");
    }
    Core_packet mark = placed(PACKET_REHEARSAL, 0, 1);
    mark.setString(PROP_SCORE_TEXT, u"B");
    // Inserting before the marker of measure 4 puts the mark at the end of measure 3's packets,
    // and that makes it belong to measure 3.
    metapart.packetList().insertBefore(metapart.cachedMarkerNode(4), mark);
    return model;
}

TEST(UiActionNav, GoToFindsMeasureNumbersAndRehearsalTexts)
{
    struct Case {
        const char* name;
        const char16_t* measure;
        const char16_t* rehearsal;
        std::uint32_t hidden;
        // Marker 0 means nothing is found and the position stays put. The row with "12 a" also
        // passes "b", which would find measure 3 by itself, so a measure text that fails does not
        // fall back on the rehearsal text. A hidden target gives the next visible measure (2 gives
        // 3), or the one before if none follows (6 gives 5).
        std::uint32_t marker;
    } cases[] = {
        {"number and suffix", u"12a", u"", 0, 5},
        {"suffix in capitals", u" 12A ", u"", 0, 5},
        {"the plain number", u"12", u"", 0, 4},
        {"a space between number and letter: nothing", u"12 a", u"b", 0, 0},
        {"a suffix no measure has: nothing", u"12z", u"", 0, 0},
        {"a rehearsal text in lower case", u"", u"b", 0, 3},
        {"an overlong text: nothing", u"0000000000000000000000000000000000000000000000000000000000000000002", u"", 0,
         0},
        {"a measure in a hidden cut: the next visible one", u"2", u"", 2, 3},
        {"the last measure hidden: the visible one before it", u"6", u"", 6, 5},
    };
    for (const Case& c : cases) {
        Nav_window window(navMeasures());
        // The numbered score replaces the window's own model. It holds the same six measures, so
        // the layout made by the fixture still fits.
        window.model = numberedScore();
        if (c.hidden != 0)
            hideMeasure(window.layout, c.hidden);
        window.state.modes().setPlayPos(Score_pos(1, 0, 1, 1));
        // False is expected for texts that are found as well, so the result does not tell whether
        // the jump took place.
        EXPECT_FALSE(goToMeasureText(*window.model, &window.layout, window.state, c.measure, c.rehearsal)) << c.name;
        const Score_pos expected = c.marker == 0 ? Score_pos(1, 0, 1, 1) : Score_pos(c.marker, 0, 1, 0);
        expectAt(window.state.modes().playPos(), expected, c.name);
        expectAt(window.state.selection().end(), expected, c.name);
    }
}

TEST(UiActionNav, TimelineClickMovesThePlayPositionUnlessPlaying)
{
    for (const bool playing : {false, true}) {
        // A new recorder for each round starts with an empty list. It is declared before the
        // window, so it is still registered while the window is destroyed.
        Reposition_control control;
        Nav_window window(navMeasures());
        window.state.entry().setTimelineClickedMarker(4);
        window.state.modes().setPlaying(playing);
        // Measure 2 is neither the clicked measure nor the starting one, so a selection that was
        // wrongly moved would show.
        window.state.selection().setEnd(Score_pos(2, 0, 1));
        window.perform(301);
        // While playing, the click leaves the play position at {1, 0, 1, 1}, where a new window
        // starts, and sends a request for measure 4 instead. When stopped it moves the position
        // itself and sends no request.
        const Score_pos expected = playing ? Score_pos(1, 0, 1, 1) : Score_pos(4, 0, 1, 0);
        expectAt(window.state.modes().playPos(), expected, playing ? "playing" : "stopped");
        expectAt(window.state.selection().end(), playing ? Score_pos(2, 0, 1) : expected, "selection");
        // The size must be settled before front is called below, since that is undefined on an
        // empty vector.
        ASSERT_EQ(control.m_positions.size(), playing ? 1u : 0u);
        if (playing)
            expectAt(control.m_positions.front(), {4, 0, 1}, "repositioned");
    }
}

}  // namespace
