// Slurs and trills: two-click slurs from note to note with the side and
// voice of the first click, the selection's slur and trill cycling above,
// below and none over a laid-out measure, and the palette trills placed at
// the pointer.
#include "tests/ui/actions/ui_action_support.h"
#include "tests/ui/actions/ui_line_fixture.h"
#include "tests/ui/actions/ui_mark_reads.h"
#include "tests/ui/actions/ui_quarters_layout.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "ui/actions/ui_action_stretch.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// The extra packets go after the four quarters, so a second voice passed in stands behind the
// whole of the first one in the list and not beside it in time order.
std::vector<Core_packet> fourQuartersOf(std::vector<Core_packet> extra = {})
{
    std::vector<Core_packet> measure = {chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"}),
                                        chord(1, 4, {u"F4"})};
    measure.insert(measure.end(), extra.begin(), extra.end());
    return measure;
}

// Voice 1 high (C5 ...), voice 2 low (C4 ...) in measure 1; a whole rest in
// measure 2.
std::vector<std::vector<Core_packet>> twoVoices()
{
    // Both voices share one measure vector: the four high chords come first, then the four low
    // ones, which name voice 2 in the last argument of chord. Each onset of measure 1 thus has a
    // high and a low note for the clicks to choose between.
    std::vector<Core_packet> first;
    for (const char16_t* name : {u"C5", u"D5", u"E5", u"F5"})
        first.push_back(chord(1, 4, {name}));
    for (const char16_t* name : {u"C4", u"D4", u"E4", u"F4"})
        first.push_back(chord(1, 4, {name}, 2));
    return {first, {rest(1, 1)}};
}

// Puts the staff last with a default of 1, while linePoint takes it before the staff degree. The
// degree decides the nearest voice in these tests: 10 picks the high notes of voice 1, -10 the low
// ones of voice 2.
TPoint_info slurPoint(const Score_pos& over, std::int8_t staff_deg, std::uint8_t staff = 1)
{
    return linePoint(over, staff, staff_deg);
}

// Two clicks: the routine of the mode for the first point, then the routine
// of whatever mode that left for the second.
bool clickLineTwice(Score_model& model, Score_layout& layout, UI_state& state, std::uint32_t mode,
                    const TPoint_info& first, const TPoint_info& second)
{
    // Comes before the two lookups by mode below, which need the routines to be there.
    registerStretchPlacements();
    state.setUIMode(mode);
    state.pointer().setInfoFound(true);
    state.pointer().setPointerInfo(first);
    // The first click places nothing, whatever it hits, so false is expected in each case. As an
    // EXPECT it lets the second click run even after a mismatch.
    EXPECT_FALSE(placementRoutine(state.modes().mode())(model, layout, state));
    state.pointer().setPointerInfo(second);
    // The mode is read afresh, because the first click may have changed it. After a click on a
    // note this is the routine for the second point; after a click off a note the mode is still
    // the first one, and this click starts over.
    return placementRoutine(state.modes().mode())(model, layout, state);
}

TEST(UiActionSlurs, TwoClickSlurRunsFromNoteToNoteOnTheFirstClicksVoice)
{
    // Expected result of two clicks. The fields begin, end, side and voice_code are compared only
    // when placed is true, so the refused cases leave them empty or 0.
    struct Case {
        const char* name;
        TPoint_info first;
        TPoint_info second;
        bool placed;
        std::uint32_t mode_after;
        const char* begin;
        const char* end;
        std::int32_t side;
        std::uint32_t voice_code;
    };
    // The ends are sorted by time and not by click: clicking at 3/4 and then at 1/4 gives a slur
    // from 1/4 to 3/4. In the last case the first click at degree -10 settles voice 2 and the side
    // below, although the second click at degree 10 lies near voice 1.
    const Case cases[] = {
        // The second click off a note is another first click.
        {"first click off a note", slurPoint(Score_pos(2, 0, 4, 0), 0), slurPoint(Score_pos(2, 0, 4, 0), 0), false,
         kModeSlurFirst, "", "", 0, 0},
        {"no note at the end", slurPoint(Score_pos(1, 0, 4, 0), 10), slurPoint(Score_pos(2, 0, 4, 0), 10), false,
         kModeSlurSecond, "", "", 0, 0},
        {"one note", slurPoint(Score_pos(1, 1, 4, 0), 10), slurPoint(Score_pos(1, 1, 4, 0), 10), false, kModeSlurSecond,
         "", "", 0, 0},
        {"left to right in voice 1", slurPoint(Score_pos(1, 0, 4, 0), 10), slurPoint(Score_pos(1, 3, 4, 0), 10), true,
         kModeSlurFirst, "0/4", "3/4", kStaffSideAbove, ENUM_APPLY_TO_VOICE_STAFF_VOICE_1},
        {"right to left", slurPoint(Score_pos(1, 3, 4, 0), 10), slurPoint(Score_pos(1, 1, 4, 0), 10), true,
         kModeSlurFirst, "1/4", "3/4", kStaffSideAbove, ENUM_APPLY_TO_VOICE_STAFF_VOICE_1},
        {"nearest to voice 2: below", slurPoint(Score_pos(1, 0, 4, 0), -10), slurPoint(Score_pos(1, 2, 4, 0), 10), true,
         kModeSlurFirst, "0/4", "2/4", kStaffSideBelow, ENUM_APPLY_TO_VOICE_STAFF_VOICE_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = openScore(twoVoices());
        // A full copy taken before the clicks, to compare with the model after undo.
        const Score_model original = *model;
        // The layout stays empty here: the two clicks bring their own score positions and need no
        // laid-out systems.
        Score_layout layout;
        UI_state state;
        EXPECT_EQ(clickLineTwice(*model, layout, state, kModeSlurFirst, c.first, c.second), c.placed);
        // A placed slur returns to the first-click mode, ready for the next one. A refused second
        // click stays in the second mode, so the first point still waits for its end.
        EXPECT_EQ(state.modes().mode(), c.mode_after);
        const auto slurs = mark_reads::packetsOfType(firstPart(*model), PACKET_SLUR);
        // A refusal must leave no trace: neither a packet nor an empty undo step.
        if (!c.placed) {
            EXPECT_TRUE(slurs.empty());
            EXPECT_EQ(model->undoCount(), 0u);
            continue;
        }
        // An ASSERT, since the lines below index both packets. One slur is two packets in list
        // order, the start and then the end.
        ASSERT_EQ(slurs.size(), 2u);
        EXPECT_EQ(mark_reads::placeOf(*slurs[0]), c.begin);
        EXPECT_EQ(mark_reads::placeOf(*slurs[1]), c.end);
        // Side and voice are written on both ends, not just on the start.
        for (const Core_packet* slur : slurs) {
            EXPECT_EQ(mark_reads::enumOf(*slur, PROP_STAFF_SIDE), static_cast<std::uint32_t>(c.side));
            EXPECT_EQ(mark_reads::enumOf(*slur, PROP_APPLY_TO_VOICE), c.voice_code);
        }
        // The two ends belong together through an equal region id and an equal object number.
        EXPECT_EQ(mark_reads::intOf(*slurs[0], PROP_REGION_ID), mark_reads::intOf(*slurs[1], PROP_REGION_ID));
        EXPECT_EQ(mark_reads::uintOf(*slurs[0], PROP_SCORE_OBJNUM), mark_reads::uintOf(*slurs[1], PROP_SCORE_OBJNUM));
        // A single undo has to take away both ends, so they must have been laid in one step.
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(original, *model)) << describeDifference(original, *model);
    }
}

TEST(UiActionSlurs, TrillTakesTheVoiceNearestTheFirstClickAndMayStandOnOneNote)
{
    // No field for a refusal is needed, as each case here places a trill. A voice of 0 means that
    // the trill is attached to none.
    struct Case {
        const char* name;
        TPoint_info first;
        TPoint_info second;
        std::int32_t voice;
        const char* end;
    };
    // The last two cases click twice on the same spot. A slur is refused there, but a trill is
    // laid with both ends at one place, such as 1/4, and may even start on the whole rest of
    // measure 2.
    const Case cases[] = {
        {"over two notes near voice 1", slurPoint(Score_pos(1, 0, 4, 0), 10), slurPoint(Score_pos(1, 2, 4, 0), 10), 1,
         "2/4"},
        {"on one note near voice 2", slurPoint(Score_pos(1, 1, 4, 0), -10), slurPoint(Score_pos(1, 1, 4, 0), -10), 2,
         "1/4"},
        // No note under the first click: no voice is named.
        {"from the rest", slurPoint(Score_pos(2, 0, 4, 0), 0), slurPoint(Score_pos(2, 0, 4, 0), 0), 0, "0/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = openScore(twoVoices());
        const Score_model original = *model;
        Score_layout layout;
        UI_state state;
        // The accidental comes from the entry state and not from the clicks, so it is set before
        // them. It is read back from the start packet below.
        state.entry().setTrillAccidental(ENUM_ORNAMENT_ACCIDENTAL_SHARP);
        ASSERT_TRUE(clickLineTwice(*model, layout, state, kModeTrillFirst, c.first, c.second));
        EXPECT_EQ(state.modes().mode(), kModeTrillFirst);
        const auto trills = mark_reads::packetsOfType(firstPart(*model), PACKET_TRILL);
        ASSERT_EQ(trills.size(), 2u);
        EXPECT_EQ(mark_reads::enumOf(*trills[0], PROP_ORNAMENT_ACCIDENTAL), ENUM_ORNAMENT_ACCIDENTAL_SHARP);
        EXPECT_EQ(mark_reads::intOf(*trills[0], PROP_ATTACHED_VOICE), c.voice);
        EXPECT_EQ(mark_reads::placeOf(*trills[1]), c.end);
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(original, *model)) << describeDifference(original, *model);
    }
}

// The side of the line of the type that the action laid in the part, other
// than the one with region id 7; 0 for none.
std::int32_t newLineSide(const Score_part& part, std::int32_t type)
{
    // Only start packets count, so a line with two ends gives one side. Should several new lines
    // be there, the last one in list order wins.
    std::int32_t side = 0;
    for (const Core_packet* line : mark_reads::packetsOfType(part, type))
        if (mark_reads::intOf(*line, PROP_REGION_ID) != 7 &&
            mark_reads::enumOf(*line, PROP_START_OR_END) == ENUM_START_OR_END_START)
            side = static_cast<std::int32_t>(mark_reads::enumOf(*line, PROP_STAFF_SIDE));
    return side;
}

TEST(UiActionSlurs, SelectionSlurAndTrillCycleAboveBelowNone)
{
    // Measure 2 selected; an old line from 1:1/4 ends at old_end.
    struct Case {
        // The array sides holds the expected side after the first, second and third press, with 0
        // for no line. The flag old_kept matters only when old_line is set.
        const char* name;
        std::uint32_t action;
        std::int32_t type;
        bool old_line;
        Score_pos old_end;
        std::int32_t sides[3];
        bool old_kept;
    };
    constexpr std::int32_t kAbove = kStaffSideAbove;
    constexpr std::int32_t kBelow = kStaffSideBelow;
    // The cycle runs above, below, none and round again. In the last case the old slur above
    // reaches 2:1/4, inside the selection, and counts as the first stage: the presses then give
    // below, none, above. An old slur that ends at 2:0 only touches the selection, so the cycle
    // begins afresh with above.
    const Case cases[] = {
        {"slur", 42, PACKET_SLUR, false, Score_pos(), {kAbove, kBelow, 0}, true},
        {"trill", 43, PACKET_TRILL, false, Score_pos(), {kAbove, kBelow, 0}, true},
        // clang-format off
        {"slur ending at the selection start stays", 42, PACKET_SLUR, true, Score_pos(2, 0, 1, 0),
         {kAbove, kBelow, 0}, true},
        // Removed by the first use, which then lays the new slur below. (A
        // sixteenth would change the measure's grid, which the refresh after
        // a delta does not recount; the range test takes that case.)
        {"slur ending a beat later goes", 42, PACKET_SLUR, true, Score_pos(2, 1, 4, 0), {kBelow, 0, kAbove},
         false},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Core_packet>> measures = {fourQuartersOf(), fourQuartersOf(), fourQuartersOf()};
        // The vector decides the measure and lineEnd only the place in it: the start goes into
        // measure 1 at 1/4, the end into measure 2. The measure number inside old_end is not read
        // here, so another value there would not move the end.
        if (c.old_line) {
            measures[0].push_back(lineEnd(c.type, true, 7, 1, 4, 1, kStaffSideAbove));
            measures[1].push_back(lineEnd(c.type, false, 7, c.old_end.m_count, c.old_end.m_divis, 1, kStaffSideAbove));
        }
        Window window(measures);
        // The selection's actions work on a laid-out measure, so the layout is filled before the
        // first press.
        quarters_layout::layOutQuarters(window.layout, 3);
        const Score_model original = *window.model;
        window.selectRange(2, 2);
        // One window serves the three presses and the range is selected once, so each press starts
        // from what the last one left in the score.
        for (int press = 0; press < 3; ++press) {
            SCOPED_TRACE(press);
            window.perform(c.action);
            EXPECT_EQ(newLineSide(window.part(), c.type), c.sides[press]);
            // Region 7 is left out because a kept old slur would add its own two places. The
            // places carry no measure number: 0/4 and 3/4 are the first and last quarter of
            // measure 2.
            if (press == 0 && c.sides[0] != 0) {
                // Over the selection's notes: 2:0 to 2:3/4.
                std::vector<std::string> places;
                for (const Core_packet* line : mark_reads::packetsOfType(window.part(), c.type))
                    if (mark_reads::intOf(*line, PROP_REGION_ID) != 7)
                        places.push_back(mark_reads::placeOf(*line));
                EXPECT_EQ(places, (std::vector<std::string>{"0/4", "3/4"}));
            }
            // The mode is compared for the slur alone; the trill's presses are not held to it.
            if (c.action == 42) {
                EXPECT_EQ(window.state.modes().mode(), kModeSelect);
            }
        }
        // Counts packets, not lines: a kept old slur gives 2 for its start and end, a removed one
        // 0. A single leftover end would show up as 1.
        std::uint32_t old_left = 0;
        for (const Core_packet* line : mark_reads::packetsOfType(window.part(), c.type))
            old_left += mark_reads::intOf(*line, PROP_REGION_ID) == 7 ? 1 : 0;
        EXPECT_EQ(old_left, c.old_line && c.old_kept ? 2u : 0u);
        // The condition does the work: it undoes until no step is left, so the test does not fix
        // how many steps the three presses took.
        while (window.model->undo()) {
        }
        EXPECT_TRUE(delta_test::documentsEqual(original, *window.model)) << describeDifference(original, *window.model);
    }
}

TEST(UiActionSlurs, SelectionSlurInVoiceTwoGoesBelowOnItsNotes)
{
    // Only measure 2 has a second voice, A3 B3 A3 G3, placed after the quarters of voice 1.
    Window window({fourQuartersOf(),
                   fourQuartersOf({chord(1, 4, {u"A3"}, 2), chord(1, 4, {u"B3"}, 2), chord(1, 4, {u"A3"}, 2),
                                   chord(1, 4, {u"G3"}, 2)}),
                   fourQuartersOf()});
    quarters_layout::layOutQuarters(window.layout, 3);
    window.selectRange(2, 2);
    // The range covers both voices, so the entry voices tell the action whose notes to slur. With
    // voice 2 the first press already goes below, where voice 1 starts above.
    window.state.entry().setVoices({2});
    window.perform(42);
    const auto slurs = mark_reads::packetsOfType(window.part(), PACKET_SLUR);
    ASSERT_EQ(slurs.size(), 2u);
    EXPECT_EQ(mark_reads::enumOf(*slurs[0], PROP_STAFF_SIDE), static_cast<std::uint32_t>(kStaffSideBelow));
    EXPECT_EQ(mark_reads::enumOf(*slurs[0], PROP_APPLY_TO_VOICE), ENUM_APPLY_TO_VOICE_STAFF_VOICE_2);
    EXPECT_EQ(mark_reads::placeOf(*slurs[0]), "0/4");
    EXPECT_EQ(mark_reads::placeOf(*slurs[1]), "3/4");
    // Voice 3 has no notes there: nothing.
    Window empty({fourQuartersOf(), fourQuartersOf(), fourQuartersOf()});
    quarters_layout::layOutQuarters(empty.layout, 3);
    empty.selectRange(2, 2);
    empty.state.entry().setVoices({3});
    empty.perform(42);
    EXPECT_TRUE(mark_reads::packetsOfType(empty.part(), PACKET_SLUR).empty());
    // An empty voice records no step either, so undo has nothing to take back.
    EXPECT_EQ(empty.model->undoCount(), 0u);
}

TEST(UiActionSlurs, PaletteTrillsStandAtThePointerWithTheirAccidental)
{
    // Each palette action is paired with the accidental that its trill must carry.
    const std::pair<std::uint32_t, std::uint16_t> cases[] = {
        {1138, ENUM_ORNAMENT_ACCIDENTAL_NONE},
        {1139, ENUM_ORNAMENT_ACCIDENTAL_NATURAL},
        {1140, ENUM_ORNAMENT_ACCIDENTAL_SHARP},
        {1141, ENUM_ORNAMENT_ACCIDENTAL_FLAT},
    };
    for (const auto& [action, accidental] : cases) {
        SCOPED_TRACE(action);
        Window window({fourQuartersOf()});
        // The flag and the point belong together: the flag says that there is a position under the
        // pointer, the point says which. The window at the end of this test sets neither.
        window.state.pointer().setInfoFound(true);
        window.state.pointer().setPointerInfo(slurPoint(Score_pos(1, 2, 4, 0), 10));
        window.perform(action);
        EXPECT_EQ(window.state.modes().mode(), kModeTrillFirst);
        const auto trills = mark_reads::packetsOfType(window.part(), PACKET_TRILL);
        ASSERT_EQ(trills.size(), 2u);
        EXPECT_EQ(mark_reads::enumOf(*trills[0], PROP_ORNAMENT_ACCIDENTAL), accidental);
        // One action does the work of two clicks on one spot: both ends stand at 2/4, where the
        // pointer is, within one undo step.
        EXPECT_EQ(mark_reads::placeOf(*trills[0]), "2/4");
        EXPECT_EQ(mark_reads::placeOf(*trills[1]), "2/4");
        EXPECT_EQ(window.model->undoCount(), 1u);
    }
    // Without point information the tool is chosen and nothing placed.
    Window window({fourQuartersOf()});
    // The pointer state of this fresh window is untouched, so choosing the tool must not depend on
    // placing a trill.
    window.perform(1138);
    EXPECT_EQ(window.state.modes().mode(), kModeTrillFirst);
    EXPECT_EQ(window.model->undoCount(), 0u);
}

}  // namespace
