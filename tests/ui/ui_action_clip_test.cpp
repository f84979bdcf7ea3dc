// Clear, delete, cut and copy through the dispatcher, and the measure join;
// every change undoes once to the original.
#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_system.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "tests/ui/ui_action_support.h"
#include "text/text_convert.h"
#include "ui/ui_action_clip.h"
#include "ui/ui_clipboard_set.h"
#include "ui/ui_entry_reads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace action_test;

namespace {

// Each test builds a Window over a small score, sets the selection in its state, and sends a
// numeric action through perform() or calls the clip function itself. Results are read back by
// turning the part's packets or the metapart's markers into short strings and number lists.
// performAndUndo takes a snapshot first, runs the test's own check on the edited document, and
// then compares the undone document with the snapshot. Copy and paste meet in one global clipboard
// set, which the tests read under its lock after perform() has returned.
constexpr std::uint32_t kClearSelection = 58;
constexpr std::uint32_t kClearArticulations = 59;
constexpr std::uint32_t kClearDynamics = 60;
constexpr std::uint32_t kClearSpecial = 61;
constexpr std::uint32_t kDelete = 64;
constexpr std::uint32_t kCut = 65;
constexpr std::uint32_t kCopy = 66;

// Walks the linked list up to endNode(), which marks the end and is not read as a packet. An empty
// list gives 0.
std::size_t countOf(const Score_part& part, std::int32_t type)
{
    std::size_t n = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        n += node->m_packet.type() == type ? 1 : 0;
    return n;
}

// Follows the marker chain until kNoMarker. A metapart without measures starts at kNoMarker, so
// the result is then empty.
std::vector<std::uint32_t> markersOf(const Score_part& metapart)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t m = metapart.firstMarker(); m != kNoMarker; m = findNextMarker(metapart, m))
        out.push_back(m);
    return out;
}

// The articulation is a property of the notes packet, not a packet of its own, so clearing it can
// leave the note in place.
Core_packet accented(const char16_t* pitch)
{
    Core_packet notes = chord(1, 4, {pitch});
    notes.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_DASH);
    return notes;
}

// Four quarters with articulations and a dynamic in each of two measures.
std::vector<std::vector<Core_packet>> markedMeasures()
{
    std::vector<std::vector<Core_packet>> measures;
    for (int m = 0; m < 2; ++m)
        measures.push_back(
            {placed(PACKET_DYNAMIC, 0, 1), accented(u"C4"), accented(u"D4"), accented(u"E4"), accented(u"F4")});
    return measures;
}

// Compares with a freshly constructed record, so the expectation follows the type's own defaults
// and needs no edit when a flag is added.
bool allTargetsOn(const UI_target_types& types)
{
    const UI_target_types on;
    return std::memcmp(&types, &on, sizeof types) == 0;
}

// Performs the action, checks, then undoes it back to the original.
template <typename Check>
void performAndUndo(Window& window, std::uint32_t action, bool expected, Check check)
{
    // Copied before the action, because perform() changes the model in place.
    const Score_document before = *window.model;
    EXPECT_EQ(window.perform(action), expected) << action;
    // Runs before the undo, so the callback sees the edited score. A check placed after this
    // helper returns would see the original again.
    check();
    // A refused action records no step, so there is nothing to undo and the callback alone has
    // judged the outcome.
    if (window.model->undoCount() == 0)
        return;
    // An action may apply several deltas, but they have to end up as one step. On failure ASSERT
    // leaves this helper, while the calling test carries on.
    ASSERT_EQ(window.model->undoCount(), 1u) << action;
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
}

}  // namespace

TEST(UIActionClip, ClearOneKindLeavesTheOthers)
{
    struct Case {
        std::uint32_t action;
        std::size_t articulated_left;
        std::size_t dynamics_left;
    };
    // markedMeasures() gives eight articulated quarters and two dynamics. Clearing articulations
    // therefore leaves 0 and 2, clearing dynamics 8 and 0, and the plain clear removes both kinds.
    const Case cases[] = {
        {kClearArticulations, 0, 2},
        {kClearDynamics, 8, 0},
        {kClearSelection, 0, 0},
    };
    for (const Case& c : cases) {
        Window window(markedMeasures());
        window.selectRange(1, 2);
        performAndUndo(window, c.action, true, [&] {
            std::size_t articulated = 0;
            for (const Core_packet_node* node = window.part().packetList().firstNode();
                 node != window.part().packetList().endNode(); node = node->m_next)
                articulated += node->m_packet.hasProperty(PROP_ARTICULATION) ? 1 : 0;
            EXPECT_EQ(articulated, c.articulated_left) << c.action;
            EXPECT_EQ(countOf(window.part(), PACKET_DYNAMIC), c.dynamics_left) << c.action;
            // The plain clear takes the notes themselves as well, so the count of eight holds just
            // for the two narrow actions.
            if (c.action != kClearSelection) {
                EXPECT_EQ(countOf(window.part(), PACKET_NOTES), 8u) << c.action;
            }
            // Clear Special works from these flags, so flags left off by one action would restrict
            // a later one.
            EXPECT_TRUE(allTargetsOn(window.state.m_targets)) << c.action;
            // After a clear the range collapses onto its start, leaving a caret where the
            // selection began.
            EXPECT_EQ(text(window.state.m_sel_end), text(window.state.m_sel_start)) << c.action;
        });
    }
}

TEST(UIActionClip, ClearSpecialWithEveryFlagOffOnlyCollapses)
{
    Window window(markedMeasures());
    window.selectRange(1, 2);
    UI_target_types none;
    // The references make the loop write into none itself; a list of plain bools would hold
    // copies. A flag added to the type has to be added here too, otherwise it keeps its default
    // and the test no longer has everything switched off.
    for (bool& flag : {std::ref(none.m_accidentals),     std::ref(none.m_articulations),
                       std::ref(none.m_notes),           std::ref(none.m_rests),
                       std::ref(none.m_double_bars),     std::ref(none.m_dynamics),
                       std::ref(none.m_endings_repeats), std::ref(none.m_intensities),
                       std::ref(none.m_pauses),          std::ref(none.m_rehearsals),
                       std::ref(none.m_slurs),           std::ref(none.m_tempo_marks),
                       std::ref(none.m_tempo_changes),   std::ref(none.m_tempo_overdubs),
                       std::ref(none.m_text_boxes),      std::ref(none.m_instrument_changes),
                       std::ref(none.m_bar_rests),       std::ref(none.m_lyrics),
                       std::ref(none.m_chord_symbols),   std::ref(none.m_pedal_markings),
                       std::ref(none.m_expressions),     std::ref(none.m_clefs),
                       std::ref(none.m_timesigs),        std::ref(none.m_keysigs),
                       std::ref(none.m_basic),           std::ref(none.m_lower_voice),
                       std::ref(none.m_upper_voice)})
        flag = false;
    window.state.m_targets = none;
    const Score_document before = *window.model;
    // False reports that the document did not change. The selection still collapses and the flags
    // still return to their defaults, as checked below.
    EXPECT_FALSE(window.perform(kClearSpecial));
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
    EXPECT_EQ(window.model->undoCount(), 0u);
    EXPECT_EQ(text(window.state.m_sel_end), text(window.state.m_sel_start));
    EXPECT_TRUE(allTargetsOn(window.state.m_targets));
}

TEST(UIActionClip, DeletingInAnEmptyScoreAddsMeasure101)
{
    Window window({}, 0);
    // With no measure to stand in, the play position and both range ends are put at marker 0.
    window.state.m_play_pos = Score_pos(0, 0, 1, 0);
    window.state.m_sel_start = window.state.m_play_pos;
    window.state.m_sel_end = window.state.m_play_pos;
    ASSERT_TRUE(markersOf(window.model->metapart()).empty());
    // Here Delete creates something: one measure with marker 101 appears, the action reports a
    // change, and one undo takes the measure away again.
    performAndUndo(window, kDelete, true,
                   [&] { EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{101})); });
}

TEST(UIActionClip, DeletingWithoutAnEndMarkerAddsNothing)
{
    Window window({}, 0);
    Score_part& metapart = window.model->metapart();
    std::uint32_t index = 0;
    // Leaves index as the zero-based place of the end marker in the metapart's list, which is the
    // number that the move control below expects.
    for (const Core_packet_node* node = metapart.packetList().firstNode(); node != metapart.packetList().endNode();
         node = node->m_next, ++index)
        if (node->m_packet.type() == PACKET_END_MARKER)
            break;
    Core_packet_list removal;
    // A delta is a list of controls carried out in order: choose the metapart, move to the index,
    // delete one packet. The move has to precede the deletion, since the deletion acts at the
    // current place.
    removal.pushBack(delta_test::control(PROP_DELTA_EDIT_METAPART, 1));
    removal.pushBack(delta_test::control(PROP_DELTA_MOVE, index));
    removal.pushBack(delta_test::control(PROP_DELTA_DELETE, 1));
    Core_packet_list unused;
    // With false as the last argument no undo step is recorded; the undoCount() of 0 at the end of
    // the test depends on that.
    window.model->applyDelta(removal, unused, false);
    // Confirms the setup. If the end marker were still there, Delete would add a measure as in the
    // test before.
    ASSERT_EQ(countOf(metapart, PACKET_END_MARKER), 0u);
    const Score_document before = *window.model;
    EXPECT_FALSE(window.perform(kDelete));
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
    EXPECT_EQ(window.model->undoCount(), 0u);
}

TEST(UIActionClip, DeleteRemovesWholeMeasuresOnlyWhenEveryStaffIsSelected)
{
    struct Case {
        const char* what;
        bool both_staves;
        std::vector<std::uint32_t> markers;
    };
    // Five whole notes C to G stand in measures 1 to 5. Clearing 1 to 3 and joining each with its
    // successor pulls measure 4 into measure 1, which keeps its marker, so {1, 5} is left with the
    // notes F and G. With one staff selected the music goes but the five markers stay.
    const Case cases[] = {
        {"every staff: measures 1-3 go", true, {1, 5}},
        {"one staff of two: only cleared", false, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Core_packet>> measures;
        for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4", u"G4"})
            measures.push_back({chord(1, 1, {pitch})});
        Window window(measures, 0);
        // Replaces the window's model with one whose part has two staves, so that a selection of
        // staff 1 alone is incomplete.
        window.model = openScore(measures, 0, 2);
        window.selectRange(1, 3);
        // kMeasureEndCount names the end of the measure whatever its length, so the range takes in
        // the whole of measure 3.
        window.state.m_sel_end = Score_pos(3, kMeasureEndCount, 1, 0);
        // selectRange() has already selected staff 1 of the part; adding staff 2 completes the
        // selection and lets the measures themselves go.
        if (c.both_staves)
            window.state.addSelectedStaff(1, 2);
        performAndUndo(window, kDelete, true, [&] {
            EXPECT_EQ(markersOf(window.model->metapart()), c.markers) << c.what;
            if (c.both_staves) {
                EXPECT_EQ(countOf(window.part(), PACKET_NOTES), 2u) << c.what;
            }
        });
    }
}

// Nothing to clear in the measures: the joins make a step of their own
// rather than merging into the edit before.
TEST(UIActionClip, DeletingEmptyMeasuresIsAnUndoStepOfItsOwn)
{
    // Measures 1 to 4 are empty and measure 5 holds the one note, which gives the earlier edit
    // something to clear.
    std::vector<std::vector<Core_packet>> measures(4);
    measures.push_back({chord(1, 1, {u"G4"})});
    Window window(measures, 0);
    window.model = openScore(measures, 0, 2);
    window.selectRange(5, 5);
    window.state.m_sel_end = Score_pos(5, kMeasureEndCount, 1, 0);
    ASSERT_TRUE(window.perform(kClearSelection));
    ASSERT_EQ(window.model->undoCount(), 1u);
    // Taken after the clear: undoing Delete has to lead back to here and not to the score as
    // opened, where G4 still stands.
    const Score_document cleared = *window.model;

    window.selectRange(1, 3);
    window.state.m_sel_end = Score_pos(3, kMeasureEndCount, 1, 0);
    window.state.addSelectedStaff(1, 2);
    EXPECT_TRUE(window.perform(kDelete));
    // Three joins fold measures 2, 3 and 4 into measure 1, and measure 5 keeps its marker.
    EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 5}));
    // A merge into the earlier clear would leave the count at 1, and the single undo below would
    // bring G4 back as well.
    EXPECT_EQ(window.model->undoCount(), 2u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(cleared, *window.model)) << describeDifference(cleared, *window.model);
}

// Delete joins the measures on both sides of the selected barline and keeps their notes, whereas
// Cut finds nothing to take and leaves the document alone. The two actions run in separate
// windows, so neither sees the other's selection.
TEST(UIActionClip, ASelectedBarlineIsJoinedByDeleteAndIgnoredByCut)
{
    std::vector<std::vector<Core_packet>> measures;
    for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4"})
        measures.push_back({chord(1, 2, {pitch}), chord(1, 2, {pitch})});
    Score_selection barline;
    barline.m_sel_type = 4;
    // The record runs from the end of measure 2 to the start of measure 3, two positions with just
    // the barline between them.
    barline.m_from_pos = Score_pos(2, kMeasureEndCount, 1, 0);
    barline.m_to_pos = Score_pos(3, 0, 1, 0);
    {
        Window window(measures);
        window.state.addSelectedObject(barline);
        const Score_document before = *window.model;
        EXPECT_FALSE(window.perform(kCut));
        EXPECT_TRUE(delta_test::documentsEqual(before, *window.model));
    }
    Window window(measures);
    window.state.addSelectedObject(barline);
    // The play position is put in the measure that is about to vanish, to see that the join
    // carries it along.
    window.state.setPlayPos(Score_pos(3, 1, 2, 0));
    window.state.m_sel_start = window.state.m_play_pos;
    performAndUndo(window, kDelete, true, [&] {
        EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 2, 4}));
        // Measure 2 is two halves long, so 1/2 in measure 3 becomes 2/2 + 1/2 = 3/2 in measure 2.
        EXPECT_EQ(text(window.state.m_play_pos), "2:3/2g0");
        // Four measures of two halves: a join moves notes and drops none.
        EXPECT_EQ(countOf(window.part(), PACKET_NOTES), 8u);
    });
}

TEST(UIActionClip, CopyFillsTheSharedSetAndLeavesTheScore)
{
    Window window(markedMeasures());
    window.selectRange(1, 1);
    const Score_document before = *window.model;
    // The result tells whether the document changed, not whether the copy succeeded, so a working
    // copy returns false.
    EXPECT_FALSE(window.perform(kCopy));
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model));
    EXPECT_EQ(window.model->undoCount(), 0u);
    // The set is shared by the whole process and is read under its lock, which is held to the end
    // of the test.
    const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
    EXPECT_FALSE(UI_clipboard_set::global().m_staves.empty());
}

TEST(UIActionClip, JoinAppendsTheNextMeasureAndStopsAtTheLast)
{
    std::vector<std::vector<Core_packet>> measures;
    for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4"})
        measures.push_back({chord(1, 1, {pitch})});
    Window window(measures);
    const Score_document before = *window.model;
    UI_clipboard_set last;
    // Measure 4 is the last and has no successor, so the join returns false and leaves the
    // document as it was.
    EXPECT_FALSE(joinMeasureWithNext(*window.model, window.layout, window.state, 4, last));
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model));

    UI_clipboard_set set;
    ASSERT_TRUE(joinMeasureWithNext(*window.model, window.layout, window.state, 3, set));
    // The joined measure keeps marker 3, and the marker of the appended measure disappears.
    EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(countOf(window.part(), PACKET_NOTES), 4u);
    // Measure 3 holds E4 and then F4, in voice 1.
    std::u16string layout;
    for (const Core_packet_node* node = window.part().packetList().firstNode();
         node != window.part().packetList().endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_MARKER_POINT)
            layout += u"|";
        else if (node->m_packet.type() == PACKET_NOTES)
            layout += pitchesOf(node->m_packet) == codesOf({u"E4"})   ? u"E"
                      : pitchesOf(node->m_packet) == codesOf({u"F4"}) ? u"F"
                                                                      : u"n";
    }
    // Three bars in place of four, with E and F in the third. A note appended in the wrong order
    // would read FE.
    EXPECT_TRUE(layout == u"|n|n|EF") << toUtf8(layout);
    ASSERT_EQ(window.model->undoCount(), 1u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
}

namespace {

constexpr std::uint32_t kPaste = 67;
// Takes the target voice from the state's m_paste_special_voice, which has to be set before
// perform().
constexpr std::uint32_t kPasteIntoVoice = 71;

// One system over every measure, showing the part's one staff.
void showPart(Window& window, std::uint32_t last)
{
    Score_system system;
    system.m_first_marker = 1;
    // May lie beyond the score's end: the duplicate cases pass 6 for scores of two or three
    // measures.
    system.m_last_marker = last;
    Score_sys_staff staff;
    staff.m_part_id = 1;
    // Staff 1 is the one staff listed, also in tests that open a two-staff part and select its
    // second staff.
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    system.appendStaff(staff);
    window.layout.m_systems.push_back(system);
}

// Six measures of one whole note each, shown in one system.
std::vector<std::vector<Core_packet>> wholeNotes(const std::vector<Core_packet>& first = {})
{
    std::vector<std::vector<Core_packet>> measures;
    for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4", u"G4", u"A4"})
        measures.push_back({chord(1, 1, {pitch})});
    measures[0].insert(measures[0].begin(), first.begin(), first.end());
    return measures;
}

// The part's list as "|" per measure, "K" per clef and the pitch letter of
// each note.
std::string listOf(const Score_part& part)
{
    // A notes packet adds a letter when its pitches are exactly one of the six listed, so a chord
    // of several pitches or another pitch leaves no trace. Rests and dynamics are not shown
    // either: a measure holding just those reads as a bare bar.
    std::string out;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT)
            out += "|";
        else if (packet.type() == PACKET_CLEF)
            out += "K";
        else if (packet.type() == PACKET_NOTES)
            for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4", u"G4", u"A4"})
                if (pitchesOf(packet) == codesOf({pitch}))
                    out += static_cast<char>(pitch[0]);
    }
    return out;
}

// Every "Notes" and "Rest" of the part in list order, as "R" or "N", its
// measure, its offset reduced, its duration, voice and staff:
// "R 1:1/2 2/4 v5 s2".
std::vector<std::string> voiceItemsOf(Score_part& part)
{
    // The cursor starts ahead of the first packet, so stepForward() has to come before packet().
    // It also tracks the position, which is why the offsets come from it.
    std::vector<std::string> out;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_REST && packet.type() != PACKET_NOTES)
            continue;
        const Score_pos at = cursor.position();
        // Reduces the offset so that expectations do not depend on the grid: 2/4 has divisor 2 and
        // prints as 1/2, and 0/4 prints as 0/1. The lower bound of 1 prevents a division by zero
        // should both numbers be 0.
        const std::uint32_t g = std::max(1u, std::gcd(at.m_count, at.m_divis));
        // The duration is printed as stored, so a half rest can read 2/4 beside an offset of 1/2.
        // A packet without a voice or staff counts as voice 1 or staff 1.
        out.push_back(std::string(packet.type() == PACKET_REST ? "R " : "N ") + std::to_string(at.m_marker) + ":" +
                      std::to_string(at.m_count / g) + "/" + std::to_string(at.m_divis / g) + " " +
                      std::to_string(entry_reads::numberOr(packet, PROP_DURATION_COUNT, 0)) + "/" +
                      std::to_string(entry_reads::numberOr(packet, PROP_DURATION_DIVIS, 0)) + " v" +
                      std::to_string(entry_reads::numberOr(packet, PROP_VOICE, 1)) + " s" +
                      std::to_string(entry_reads::numberOr(packet, PROP_STAFF, 1)));
    }
    return out;
}

// The measure the part's one clef stands in and its "Specific count"; the
// count is absent before the first measure.
std::pair<std::uint32_t, std::optional<std::uint32_t>> clefPlace(Score_part& part)
{
    // Stops at the first clef in list order, so the result is meaningful for a part with one clef.
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward())
        if (cursor.packet()->type() == PACKET_CLEF)
            return {cursor.currentMarker(), readPacketUInt32(*cursor.packet(), PROP_SPECIFIC_COUNT)};
    // A clef ahead of the first barline gives this same pair; the K in listOf() tells the two
    // situations apart.
    return {kNoMarker, std::nullopt};
}

// Leaves the music on the global clipboard and the window without a selection, so the caller has
// to set its paste destination afterwards.
void copyMeasure(Window& window, std::uint32_t marker)
{
    window.selectRange(marker, marker);
    // Widens the range to the full measure, whatever its length.
    window.state.m_sel_end = Score_pos(marker, kMeasureEndCount, 1, 0);
    ASSERT_FALSE(window.perform(kCopy));
    window.state.clearSelection();
}

}  // namespace

TEST(UIActionClip, PastePlacesTheCopyAndMovesAnOpeningClefBeforeTheBarline)
{
    struct Case {
        const char* what;
        std::uint32_t action;
        std::uint32_t clef_at;
        std::uint32_t copied;
        Score_pos at;
        Score_pos sel_end;
        std::string list;
        // Where the clef stands after the paste.
        std::pair<std::uint32_t, std::optional<std::uint32_t>> clef;
    };
    // The clef is moved when the copy lands on the measure it opens: at measure 5 it goes to the
    // end of measure 4, at measure 1 ahead of the first bar. In the third case the ends 4:0 and
    // 6:0 have equal offsets, so just measure 4 receives the D while G and A stay. In the fourth,
    // 3:0 to 3:1/2 counts as a range, so E is cleared and D takes its place.
    const Case cases[] = {
        {"into voice 2 at measure 1: the clef goes before the first measure",
         kPasteIntoVoice,
         1,
         2,
         {1, 0, 1, 1},
         {1, 0, 1, 1},
         "K|CD|D|E|F|G|A",
         {kNoMarker, std::nullopt}},
        {"into voice 2 at measure 5: the clef ends measure 4",
         kPasteIntoVoice,
         5,
         2,
         {5, 0, 1, 1},
         {5, 0, 1, 1},
         "|C|D|E|FK|GD|A",
         {4, kMeasureEndCount}},
        {"equal offsets two measures apart are not cleared",
         kPaste,
         1,
         2,
         {4, 0, 1, 1},
         {6, 0, 1, 1},
         "|KC|D|E|D|G|A",
         {1, 0}},
        {"a range is cleared and pasted in one step",
         kPaste,
         1,
         2,
         {3, 0, 1, 1},
         {3, 1, 2, 0},
         "|KC|D|D|F|G|A",
         {1, 0}},
    };
    for (const Case& c : cases) {
        Window window(wholeNotes());
        showPart(window, 6);
        Core_packet clef = placed(PACKET_CLEF, 0, 1);
        clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TREBLE_8VB);
        std::size_t index = 0;
        // index is the place of the measure's marker point, so inserting at index + 1 puts the
        // clef directly behind it, as the opening item of that measure.
        ASSERT_TRUE(indexOfMarker(window.part(), c.clef_at, index));
        Core_packet_list insertion;
        insertion.pushBack(delta_test::control(PROP_DELTA_EDIT_PART, 1));
        insertion.pushBack(delta_test::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index + 1)));
        insertion.pushBack(clef);
        Core_packet_list unused;
        window.model->applyDelta(insertion, unused, false);
        // Measure 2 is the source in these cases and the clef stands in 1 or 5, so the copied
        // music holds no clef of its own.
        copyMeasure(window, c.copied);
        window.state.m_sel_start = c.at;
        window.state.m_sel_end = c.sel_end;
        window.state.addSelectedStaff(1, 1);
        // Set for plain Paste as well, which ignores it: there the D replaces the note in the
        // destination instead of standing beside it.
        window.state.m_paste_special_voice = 2;
        performAndUndo(window, c.action, true, [&] {
            EXPECT_EQ(listOf(window.part()), c.list) << c.what;
            EXPECT_EQ(clefPlace(window.part()), c.clef) << c.what;
        });
        // Read after the undo too. A voice left in the shared set would redirect the next plain
        // paste.
        const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
        EXPECT_EQ(UI_clipboard_set::global().m_paste_voice, 0u) << c.what;
    }
}

// The copied voice goes into voice 3 when the paste runs; the set's paste
// voice is 0 again afterwards, also when the paste is refused.
TEST(UIActionClip, PasteIntoVoiceThreeWritesVoiceThreeAndResetsThePasteVoice)
{
    struct Case {
        const char* what;
        bool object_selected;
        bool result;
        std::string measure_4;
    };
    // Measure 4 already holds F in voice 1. An accepted paste adds the copied whole note beside it
    // in voice 3; a refused one leaves voice 1 alone.
    const Case cases[] = {
        {"at the start of measure 4", false, true, "N 4:0/1 1/1 v1 s1|N 4:0/1 1/1 v3 s1|"},
        {"refused while an object is selected", true, false, "N 4:0/1 1/1 v1 s1|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window(wholeNotes());
        showPart(window, 6);
        copyMeasure(window, 2);
        // Start and end are equal, so this is a caret and nothing is cleared before the paste.
        window.state.m_sel_start = Score_pos(4, 0, 1, 1);
        window.state.m_sel_end = window.state.m_sel_start;
        window.state.addSelectedStaff(1, 1);
        // The staff and caret are valid for a paste in both cases, so the selected object is the
        // one thing that causes the refusal.
        if (c.object_selected)
            window.selectObject(PACKET_NOTES, 0);
        window.state.m_paste_special_voice = 3;
        performAndUndo(window, kPasteIntoVoice, c.result, [&] {
            std::string measure_4;
            // rfind() with position 0 tests for a prefix, so just the notes of measure 4 are
            // gathered.
            for (const std::string& item : voiceItemsOf(window.part()))
                if (item.rfind("N 4:", 0) == 0)
                    measure_4 += item + "|";
            EXPECT_EQ(measure_4, c.measure_4);
        });
        // Taken after performAndUndo() has finished, with the action and its undo behind it.
        const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
        EXPECT_EQ(UI_clipboard_set::global().m_paste_voice, 0u);
    }
}

// A set of dynamics alone merges into the destination measures: Paste does
// not replace them, and neither it nor Paste Insert adds measures.
TEST(UIActionClip, PastingOnlyDynamicsKeepsTheMusicUnderThem)
{
    constexpr std::uint32_t kPasteInsert = 68;
    // Both actions get a new window and copy afresh, so the second run does not lean on the first
    // one's clipboard.
    for (const std::uint32_t action : {kPaste, kPasteInsert}) {
        SCOPED_TRACE(action);
        Core_packet dynamic = placed(PACKET_DYNAMIC, 1, 2);
        dynamic.setEnumCode(PROP_DYNAMIC, ENUM_DYNAMIC_F);
        std::vector<std::vector<Core_packet>> measures = wholeNotes();
        // The dynamic replaces the whole note, so measures 2 and 3 hold nothing but a dynamic in
        // their middle.
        measures[1] = {dynamic};
        measures[2] = {dynamic};
        Window window(measures);
        showPart(window, 6);
        window.selectRange(2, 3);
        window.state.m_sel_end = Score_pos(3, kMeasureEndCount, 1, 0);
        ASSERT_FALSE(window.perform(kCopy));
        window.state.clearSelection();
        {
            // The inner block releases the lock before the paste is performed below.
            const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
            ASSERT_TRUE(UI_clipboard_set::global().plainItemsOnly());
        }
        window.state.m_sel_start = Score_pos(4, 0, 1, 1);
        window.state.m_sel_end = window.state.m_sel_start;
        window.state.addSelectedStaff(1, 1);
        performAndUndo(window, action, true, [&] {
            // listOf() does not show dynamics, so the copied measures 2 and 3 read as bare bars. F
            // and G prove that the destination kept its notes.
            EXPECT_EQ(listOf(window.part()), "|C|||F|G|A");
            // Still six measures: Paste Insert opens no room when the set holds such items alone.
            EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
            std::vector<std::string> dynamics;
            Score_part_cursor cursor = window.part().cursor();
            while (cursor.stepForward())
                if (cursor.packet()->type() == PACKET_DYNAMIC)
                    dynamics.push_back(text(cursor.position()));
            // The offset inside the measure is kept while the measure shifts by two: 2:1/2 lands
            // on 4:1/2 and 3:1/2 on 5:1/2.
            EXPECT_EQ(dynamics, (std::vector<std::string>{"2:1/2g0", "3:1/2g0", "4:1/2g0", "5:1/2g0"}));
        });
    }
}

// A range with nothing in it to clear: the paste is a step of its own.
TEST(UIActionClip, PasteOverAnEmptyRangeIsAnUndoStepOfItsOwn)
{
    std::vector<std::vector<Core_packet>> measures = wholeNotes();
    // Empties the destination, so the paste has no clearing step that could open an undo step for
    // it.
    measures[2].clear();
    Window window(measures);
    showPart(window, 6);
    window.selectRange(5, 5);
    window.state.m_sel_end = Score_pos(5, kMeasureEndCount, 1, 0);
    ASSERT_TRUE(window.perform(kClearSelection));
    ASSERT_EQ(window.model->undoCount(), 1u);
    // Measure 5 is already cleared in this snapshot, and undoing the paste must leave it so.
    const Score_document cleared = *window.model;

    copyMeasure(window, 2);
    window.state.m_sel_start = Score_pos(3, 0, 1, 1);
    // The offsets 0 and 1/2 differ, so this is treated as a range to clear, although measure 3 has
    // nothing in it.
    window.state.m_sel_end = Score_pos(3, 1, 2, 0);
    window.state.addSelectedStaff(1, 1);
    EXPECT_TRUE(window.perform(kPaste));
    // Measure 3 has received the D, and the empty fifth bar is the earlier clear.
    EXPECT_EQ(listOf(window.part()), "|C|D|D|F||A");
    // Had the paste joined the earlier clear, the count would be 1 and one undo would also restore
    // the G.
    EXPECT_EQ(window.model->undoCount(), 2u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(cleared, *window.model)) << describeDifference(cleared, *window.model);
}

TEST(UIActionClip, MusicCopiedInOneWindowPastesInAnother)
{
    Window first(wholeNotes());
    showPart(first, 6);
    // Six equal notes, so the pasted D stands out and its measure can be read from the list.
    std::vector<std::vector<Core_packet>> measures(6, std::vector<Core_packet>{chord(1, 1, {u"A4"})});
    Window second(measures);
    showPart(second, 6);
    // The two windows have separate models and states; the global set is what carries the D
    // across.
    copyMeasure(first, 2);
    second.state.m_sel_start = Score_pos(3, 0, 1, 1);
    second.state.m_sel_end = second.state.m_sel_start;
    second.state.addSelectedStaff(1, 1);
    const std::string source = listOf(first.part());
    performAndUndo(second, kPaste, true, [&] { EXPECT_EQ(listOf(second.part()), "|A|A|D|A|A|A"); });
    // Neither the paste in the second window nor its undo may touch the window that the music came
    // from.
    EXPECT_EQ(listOf(first.part()), source);
}

// Staff 0 is expanded to the staves the part has, here 1 and 2. The pair (0, 0) for the metapart
// and (7, 1) for a part that the score lacks add no staff.
TEST(UIActionClip, PastedPairsSelectTheirStavesAndStaffZeroTheWholePart)
{
    Window window(wholeNotes());
    window.model = openScore(wholeNotes(), 0, 2);
    selectPastedStaves(*window.model, window.state, {TStaff_ident(0, 0), TStaff_ident(1, 0)});
    EXPECT_EQ(window.state.m_sel_staffs, (std::set<TStaff_ident>{TStaff_ident(1, 1), TStaff_ident(1, 2)}));
    // Emptied by hand so that the second result shows just what its own pairs selected.
    window.state.m_sel_staffs.clear();
    selectPastedStaves(*window.model, window.state, {TStaff_ident(1, 2), TStaff_ident(7, 1)});
    EXPECT_EQ(window.state.m_sel_staffs, (std::set<TStaff_ident>{TStaff_ident(1, 2)}));
}

TEST(UIActionClip, DuplicatePastesBehindTheRange)
{
    constexpr std::uint32_t kDuplicate = 75;
    struct Case {
        const char* what;
        std::vector<std::vector<Core_packet>> measures;
        Score_pos from;
        Score_pos to;
        std::vector<std::uint32_t> markers;
        std::string list;
    };
    // Duplicate puts the copy at the range's end and overwrites what is there. Behind the last
    // measure there is no room, so marker 4 is added. Copying measure 1 replaces the D of measure
    // 2. In the pickup of two quarters the range 0 to 1/4 holds C, and its copy at 1/4 replaces
    // the D, giving CC without a new measure.
    const Case cases[] = {
        {"the last measure: a measure is added and filled",
         {{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}},
         {3, 0, 1, 1},
         {3, kMeasureEndCount, 1, 0},
         {1, 2, 3, 4},
         "|C|D|E|E"},
        {"a middle measure replaces the next",
         {{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}},
         {1, 0, 1, 1},
         {1, kMeasureEndCount, 1, 0},
         {1, 2, 3},
         "|C|C|E"},
        {"half an under-full pickup: the copy follows inside the measure",
         {{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"})}, {chord(1, 1, {u"E4"})}},
         {1, 0, 1, 1},
         {1, 1, 4, 0},
         {1, 2},
         "|CC|E"},
    };
    for (const Case& c : cases) {
        Window window(c.measures);
        showPart(window, 6);
        // No copy is sent first: the action takes its music straight from this range.
        window.state.m_sel_start = c.from;
        window.state.m_sel_end = c.to;
        window.state.addSelectedStaff(1, 1);
        performAndUndo(window, kDuplicate, true, [&] {
            EXPECT_EQ(markersOf(window.model->metapart()), c.markers) << c.what;
            EXPECT_EQ(listOf(window.part()), c.list) << c.what;
            EXPECT_EQ(window.state.m_sel_part_id, 1) << c.what;
        });
    }
}

namespace {

// Keeps the order in which the state stores the records, so comparing with a vector checks that
// order too.
std::vector<std::uint32_t> selectedObjnums(const UI_state& state)
{
    std::vector<std::uint32_t> out;
    for (const Score_selection& record : state.m_sel_objects)
        out.push_back(record.m_packet_objnum);
    return out;
}

// Takes the packet by value and returns it, so it can wrap a chord() inside an initialiser list.
Core_packet onStaff(Core_packet packet, std::uint8_t staff)
{
    packet.setUInt8(PROP_STAFF, staff);
    return packet;
}

// n counts from 0 among the packets of the given type. The result stays 0 if the packet has no
// object number.
std::uint32_t objnumOf(const Score_part& part, std::int32_t type, std::uint32_t n)
{
    std::uint32_t objnum = 0;
    packetOf(part, type, n).getUInt32(PROP_SCORE_OBJNUM, objnum);
    return objnum;
}

}  // namespace

// The chosen voice counts within each staff: staff 1 uses voices 1 to 4 and staff 2 voices 5 to 8.
// Voice 2 therefore means 2 on the upper staff and 6 on the lower, which are the notes E4 and G2,
// numbers 1 and 3 in list order.
TEST(UIActionClip, SelectVoiceTakesTheVoiceOnEachStaffOfAPiano)
{
    constexpr std::uint32_t kSelectVoice = 70;
    Core_packet low = chord(1, 1, {u"C3"}, 5);
    low.setUInt8(PROP_STAFF, 2);
    Core_packet lower_second = chord(1, 1, {u"G2"}, 6);
    lower_second.setUInt8(PROP_STAFF, 2);
    Window window({});
    window.model = openScore({{chord(1, 1, {u"C5"}, 1), chord(1, 1, {u"E4"}, 2), low, lower_second}}, 0, 2);
    showPart(window, 1);
    window.selectRange(1, 1);
    window.state.addSelectedStaff(1, 2);
    window.state.m_select_special_voice = 2;
    // False again, because a new selection leaves the document and its undo history alone.
    EXPECT_FALSE(window.perform(kSelectVoice));
    EXPECT_EQ(selectedObjnums(window.state), (std::vector<std::uint32_t>{objnumOf(window.part(), PACKET_NOTES, 1),
                                                                         objnumOf(window.part(), PACKET_NOTES, 3)}));
    EXPECT_EQ(window.model->undoCount(), 0u);
}

// A slur goes with the voice it attaches to: its "Apply to voice", else the
// side the layout last drew it on (above: the staff's first voice, below:
// its second).
TEST(UIActionClip, SelectVoiceTakesASlurByItsAttachmentVoice)
{
    constexpr std::uint32_t kSelectVoice = 70;
    struct Case {
        const char* what;
        std::uint16_t apply_to;  // 0: absent
        std::int32_t drawn_side;
        std::uint8_t staff;
        std::uint8_t select_voice;
        bool slur_selected;
    };
    // An explicit voice wins over the drawn side, as the second case shows. Without one, the side
    // picks the voice: above means 1 on staff 1 and 5 on staff 2, below means 2 and 6. Selecting
    // voice 1 on staff 2 asks for voice 5, so the slur drawn above is taken and the one below is
    // not.
    const Case cases[] = {
        {"applied to voice 1, Select Voice 1", ENUM_APPLY_TO_VOICE_STAFF_VOICE_1, kStaffSideNone, 1, 1, true},
        {"applied to voice 1, drawn below, Select Voice 2", ENUM_APPLY_TO_VOICE_STAFF_VOICE_1, kStaffSideBelow, 1, 2, false},
        {"drawn above, Select Voice 1", 0, kStaffSideAbove, 1, 1, true},
        {"drawn above, Select Voice 2", 0, kStaffSideAbove, 1, 2, false},
        {"drawn below, Select Voice 2", 0, kStaffSideBelow, 1, 2, true},
        {"drawn below, Select Voice 1", 0, kStaffSideBelow, 1, 1, false},
        {"never drawn: no voice", 0, kStaffSideNone, 1, 1, false},
        {"lower staff drawn above: voice 5", 0, kStaffSideAbove, 2, 1, true},
        {"lower staff drawn below: voice 6", 0, kStaffSideBelow, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ends carry 7, which pairs them into one slur from the measure's start to its
        // middle.
        std::vector<Core_packet> slur = {regionEnd(PACKET_SLUR, true, 7, 0, 1), regionEnd(PACKET_SLUR, false, 7, 1, 2)};
        for (Core_packet& end : slur) {
            end.setUInt8(PROP_STAFF, c.staff);
            // 0 means the property is left out altogether, so the drawn side has to decide.
            if (c.apply_to != 0)
                end.setEnumCode(PROP_APPLY_TO_VOICE, c.apply_to);
        }
        Window window({});
        window.model = openScore({{chord(1, 2, {u"C5"}, 1), slur[0], chord(1, 2, {u"D5"}, 1), slur[1],
                                   chord(1, 1, {u"A4"}, 2), onStaff(chord(1, 1, {u"C3"}, 5), 2),
                                   onStaff(chord(1, 1, {u"E3"}, 6), 2)}},
                                 0, 2);
        showPart(window, 1);
        // Has to be a reference into the part's own map: the side is written through it below, and
        // a change to a copy would never reach the action. The map is filled once the score has
        // been opened.
        auto& pairs = window.part().maps().slurMap(c.staff).m_pairs;
        ASSERT_EQ(pairs.size(), 1u);
        // Sets the side by hand, since no layout has drawn this slur.
        pairs.front().m_rendered_staff_side = c.drawn_side;
        window.state.m_sel_start = Score_pos(1, 0, 1, 1);
        // Measure 2 does not exist in this score. The end lies just past measure 1, which is
        // thereby covered in full.
        window.state.m_sel_end = Score_pos(2, 0, 1, 1);
        window.state.addSelectedStaff(1, c.staff);
        window.state.m_select_special_voice = c.select_voice;
        EXPECT_FALSE(window.perform(kSelectVoice));
        const std::set<std::uint32_t> slur_ends = {objnumOf(window.part(), PACKET_SLUR, 0),
                                                   objnumOf(window.part(), PACKET_SLUR, 1)};
        std::size_t ends = 0;
        std::size_t notes = 0;
        for (const std::uint32_t objnum : selectedObjnums(window.state)) {
            // Counts the two ends separately, so a slur with just one end selected gives 1 and
            // fails in both kinds of case.
            ends += slur_ends.count(objnum);
            // The part has five notes: two in voice 1 and one each in voices 2, 5 and 6.
            for (std::uint32_t n = 0; n < 5; ++n)
                notes += objnumOf(window.part(), PACKET_NOTES, n) == objnum ? 1 : 0;
        }
        EXPECT_EQ(ends, c.slur_selected ? 2u : 0u);
        // Voice 1 holds two notes on staff 1; every other voice asked for one.
        EXPECT_EQ(notes, c.staff == 1 && c.select_voice == 1 ? 2u : 1u);
    }
}

Core_packet lyricAt(std::uint32_t count, std::uint32_t divis, const char16_t* text)
{
    Core_packet packet = placed(PACKET_LYRIC, count, divis);
    packet.setString(PROP_LYRIC_TEXT, ustring(text));
    packet.setUInt32(PROP_LYRIC_VERSE_NUM, 1);
    return packet;
}

// A range selection is replaced by the lyrics in it, while an object selection is narrowed to the
// lyrics among its objects. Three selected notes contain none, so that selection ends up empty.
TEST(UIActionClip, SelectLyricsKeepsTheLyricsInsideTheRangeOnly)
{
    constexpr std::uint32_t kSelectLyrics = 73;
    Window window({{chord(1, 2, {u"C4"}), lyricAt(0, 1, u"la"), chord(1, 2, {u"D4"}), lyricAt(1, 2, u"lo")},
                   {chord(1, 1, {u"E4"})}});
    window.state.m_sel_start = Score_pos(1, 0, 1, 1);
    // The end is exclusive: "la" at 0 is inside the range, and "lo" at exactly 1/2 is not.
    window.state.m_sel_end = Score_pos(1, 1, 2, 0);
    window.state.addSelectedStaff(1, 1);
    EXPECT_FALSE(window.perform(kSelectLyrics));
    EXPECT_EQ(selectedObjnums(window.state), (std::vector<std::uint32_t>{objnumOf(window.part(), PACKET_LYRIC, 0)}));

    window.state.clearSelection();
    window.selectObject(PACKET_NOTES, 0);
    window.selectObject(PACKET_NOTES, 1);
    window.selectObject(PACKET_NOTES, 2);
    EXPECT_FALSE(window.perform(kSelectLyrics));
    EXPECT_TRUE(window.state.m_sel_objects.empty());
}

namespace {

// The rests of the part as "count/divis vVoice sStaff", in list order.
std::vector<std::string> restsOf(const Score_part& part)
{
    std::vector<std::string> out;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_REST)
            continue;
        // Both start at 0, so a rest without a stored duration prints as 0/0 rather than as
        // leftover values.
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        packet.getUInt32(PROP_DURATION_COUNT, count);
        packet.getUInt32(PROP_DURATION_DIVIS, divis);
        out.push_back(std::to_string(count) + "/" + std::to_string(divis) + " v" +
                      std::to_string(entry_reads::numberOr(packet, PROP_VOICE, 1)) + " s" +
                      std::to_string(entry_reads::numberOr(packet, PROP_STAFF, 1)));
    }
    return out;
}

// Measures in 4/4 for one part of the given staves; the first measure of
// the given "Marker type" (0: a plain measure).
std::unique_ptr<Score_model> inFourFour(const std::vector<std::vector<Core_packet>>& measures, std::uint8_t staves = 1,
                                        std::uint32_t first_type = 0)
{
    // The signature goes to the metapart with the first measure; later measures receive none and
    // stay in 4/4.
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    Score_packets_builder builder(nullptr);
    for (std::size_t m = 0; m < measures.size(); ++m)
        builder.measure(m == 0 ? std::vector<Core_packet>{meter} : std::vector<Core_packet>{}, m == 0 ? first_type : 0);
    builder.addPart(u"Part", measures, staves, {});
    auto model = std::make_unique<Score_model>();
    // finish() yields a plain document while the window needs a model, so the assignment goes
    // through the base class and fills just the document part.
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

constexpr std::uint32_t kFillWithRests = 950;

// Three in the time of two makes each eighth 1/8 * 2/3 = 1/12 long, and three of them fill the
// group's 1/4.
Core_packet triplet(const char16_t* pitch)
{
    Core_packet notes = chord(1, 12, {pitch});
    notes.setUInt32(PROP_TUPLET_FITS, 3);
    notes.setUInt32(PROP_TUPLET_INTO, 2);
    notes.setUInt32(PROP_TUPLETGRP_COUNT, 1);
    notes.setUInt32(PROP_TUPLETGRP_DIVIS, 4);
    return notes;
}

}  // namespace

TEST(UIActionClip, FillWithRestsCompletesTheVoices)
{
    Core_packet dotted = chord(3, 8, {u"C4"});
    struct Case {
        const char* what;
        std::vector<Core_packet> measure;
        std::vector<std::string> rests;
    };
    // Rests first complete the current beat or half and then take larger values. After 3/8 an
    // eighth reaches the middle and 4/8 fills the rest. Three triplets end at 1/4, so a quarter
    // and a half follow. Voice 2 lies below the used voice 3 and gets a full rest, while voice 4
    // above it gets none.
    const Case cases[] = {
        {"a half note: a half rest (in the measure's 1/LCM)", {chord(1, 2, {u"C4"})}, {"2/4 v1 s1"}},
        {"a dotted quarter: an eighth, then a half", {dotted}, {"1/8 v1 s1", "4/8 v1 s1"}},
        {"three triplet eighths: a quarter, then a half",
         {triplet(u"C4"), triplet(u"D4"), triplet(u"E4")},
         {"1/4 v1 s1", "2/4 v1 s1"}},
        {"voices 1 and 3: voice 4 skipped, voice 2 a measure rest",
         {chord(1, 1, {u"C5"}, 1), chord(1, 1, {u"C4"}, 3)},
         {"4/4 v2 s1"}},
    };
    for (const Case& c : cases) {
        Window window({});
        window.model = inFourFour({c.measure});
        showPart(window, 1);
        window.selectRange(1, 1);
        performAndUndo(window, kFillWithRests, true, [&] { EXPECT_EQ(restsOf(window.part()), c.rests) << c.what; });
    }
}

TEST(UIActionClip, FillWithRestsIsAnUndoStepOfItsOwn)
{
    Window window({});
    window.model = inFourFour({{chord(1, 2, {u"C4"})}, {chord(1, 2, {u"D4"})}});
    showPart(window, 2);
    // An earlier edit, one undo step of its own.
    window.selectRange(2, 2);
    ASSERT_TRUE(window.perform(kClearSelection));
    // Measure 2 is already cleared here, so undoing the fill must not bring D4 back.
    const Score_document after_edit = *window.model;
    window.selectRange(1, 2);
    // Counted after the clear, so that rests standing at this point are not credited to the fill.
    const std::size_t rests_before = restsOf(window.part()).size();
    ASSERT_TRUE(window.perform(950));
    EXPECT_GT(restsOf(window.part()).size(), rests_before);
    // One step for the clear and one for the fill over both measures. A merge would give 1.
    ASSERT_EQ(window.model->undoCount(), 2u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(after_edit, *window.model)) << describeDifference(after_edit, *window.model);
}

// Each case fills the measures first..last of one staff and lists the part's
// notes and rests after the fill.
TEST(UIActionClip, FillWithRestsPlacesEachRestInItsVoiceAndMeasure)
{
    // A one-measure repeat occupies its own measure, and a two-measure repeat also the one after
    // it. With repeats in measures 2 and 4 of six, the fill has to skip 2, 4 and 5 and put rests
    // into 3 and 6.
    Core_packet one(PACKET_MEASURE_REPEAT);
    one.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_ONE_MEASURE);
    Core_packet two(PACKET_MEASURE_REPEAT);
    two.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_TWO_MEASURES);
    struct Case {
        const char* what;
        std::vector<std::vector<Core_packet>> measures;
        std::uint8_t staves;
        // In a pickup the rests go in front, so that the music stays against the barline. The
        // longest voice sets the bound, here 1/4: the eighth in voice 2 moves to 1/8 behind a 1/8
        // rest, and the empty voice 3 gets the full 2/8.
        std::uint32_t first_type;
        // A measure whose "Marker point" the part loses first (0: none).
        std::uint32_t missing;
        std::uint8_t staff;
        std::uint32_t first;
        std::uint32_t last;
        // In list order, so placement is checked as well as content: a rest for an empty voice
        // stands at the measure's start ahead of the notes, and one that completes a voice follows
        // that voice's last note.
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"staff 2: voice 8 skipped, 7 full, 6 a measure rest, 5 completed, all on staff 2",
         {{chord(1, 1, {u"C5"}, 1), onStaff(chord(1, 2, {u"C3"}, 5), 2), onStaff(chord(1, 1, {u"E3"}, 7), 2)}},
         2,
         0,
         0,
         2,
         1,
         1,
         {"R 1:0/1 4/4 v6 s2", "N 1:0/1 1/1 v1 s1", "N 1:0/1 1/2 v5 s2", "R 1:1/2 2/4 v5 s2", "N 1:0/1 1/1 v7 s2"}},
        {"the rest of a short voice follows its note after an empty voice was filled",
         {{chord(1, 2, {u"C5"}, 1), chord(1, 1, {u"C4"}, 3)}},
         1,
         0,
         0,
         1,
         1,
         1,
         {"R 1:0/1 4/4 v2 s1", "N 1:0/1 1/2 v1 s1", "R 1:1/2 2/4 v1 s1", "N 1:0/1 1/1 v3 s1"}},
        {"a pickup: the rests go in front and fill to its bound, an empty voice gets the bound",
         {{chord(1, 4, {u"C5"}, 1), chord(1, 8, {u"C4"}, 2), chord(1, 8, {u"E4"}, 4)}, {chord(1, 1, {u"D5"})}},
         1,
         ENUM_MARKER_TYPE_PICKUP,
         0,
         1,
         1,
         1,
         {"R 1:0/1 1/8 v2 s1", "R 1:0/1 2/8 v3 s1", "R 1:0/1 1/8 v4 s1", "N 1:0/1 1/4 v1 s1", "N 1:1/8 1/8 v2 s1",
          "N 1:1/8 1/8 v4 s1", "N 2:0/1 1/1 v1 s1"}},
        {"measure repeats: their measures and the one a two-measure repeat covers stay empty",
         {{chord(1, 1, {u"C5"})}, {one}, {}, {two}, {}, {}},
         1,
         0,
         0,
         1,
         1,
         6,
         {"N 1:0/1 1/1 v1 s1", "R 3:0/1 4/4 v1 s1", "R 6:0/1 4/4 v1 s1"}},
        {"a measure the part lacks: its point and a measure rest",
         {{chord(1, 1, {u"C5"})}, {}, {chord(1, 1, {u"D5"})}},
         2,
         0,
         2,
         1,
         2,
         2,
         {"N 1:0/1 1/1 v1 s1", "R 2:0/1 4/4 v1 s1", "N 3:0/1 1/1 v1 s1"}},
        {"a measure the part lacks, on staff 2: the rest in voice 5",
         {{chord(1, 1, {u"C5"})}, {}, {chord(1, 1, {u"D5"})}},
         2,
         0,
         2,
         2,
         2,
         2,
         {"N 1:0/1 1/1 v1 s1", "R 2:0/1 4/4 v5 s2", "N 3:0/1 1/1 v1 s1"}},
        {"the last measure lacking: it goes before the part's end",
         {{chord(1, 1, {u"C5"})}, {chord(1, 1, {u"D5"})}, {}},
         1,
         0,
         3,
         1,
         3,
         3,
         {"N 1:0/1 1/1 v1 s1", "N 2:0/1 1/1 v1 s1", "R 3:0/1 4/4 v1 s1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window({});
        window.model = inFourFour(c.measures, c.staves, c.first_type);
        showPart(window, static_cast<std::uint32_t>(c.measures.size()));
        // Deletes the part's marker point while the metapart keeps the measure, so the score has a
        // measure that this part does not mention.
        if (c.missing != 0) {
            std::size_t index = 0;
            ASSERT_TRUE(indexOfMarker(window.part(), c.missing, index));
            Core_packet_list removal;
            removal.pushBack(delta_test::control(PROP_DELTA_EDIT_PART, 1));
            removal.pushBack(delta_test::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
            removal.pushBack(delta_test::control(PROP_DELTA_DELETE, 1));
            Core_packet_list unused;
            window.model->applyDelta(removal, unused, false);
            // Confirms that the point is gone, since the fill is expected to put it back.
            ASSERT_FALSE(indexOfMarker(window.part(), c.missing, index));
        }
        window.state.m_sel_start = Score_pos(c.first, 0, 1, 1);
        // The end is the start of the following measure, which for a fill up to the last measure
        // lies beyond the score.
        window.state.m_sel_end = Score_pos(c.last + 1, 0, 1, 1);
        // One staff is selected, so the other staff of a two-staff part has to come through
        // without new rests.
        window.state.addSelectedStaff(1, c.staff);
        performAndUndo(window, kFillWithRests, true, [&] {
            EXPECT_EQ(voiceItemsOf(window.part()), c.items);
            std::size_t index = 0;
            // The fill has to restore the missing point along with the rest. Cases without a
            // missing measure pass at the first condition.
            EXPECT_TRUE(c.missing == 0 || indexOfMarker(window.part(), c.missing, index));
        });
    }
}

TEST(UIActionClip, JoinKeepsTheClefBeforeTheRemovedBarlineAtTheJunction)
{
    std::vector<std::vector<Core_packet>> measures;
    for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4"})
        measures.push_back({chord(1, 1, {pitch})});
    // A clef change at the nominal end of measure 3, drawn before its barline.
    Core_packet clef = placed(PACKET_CLEF, 1, 1);
    clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
    // Appended behind the note, so the clef follows E4 in the list and precedes the marker point
    // of measure 4.
    measures[2].push_back(clef);
    Window window({});
    window.model = inFourFour(measures);
    ASSERT_EQ(listOf(window.part()), "|C|D|EK|F");
    const Score_document before = *window.model;
    UI_clipboard_set set;
    ASSERT_TRUE(joinMeasureWithNext(*window.model, window.layout, window.state, 3, set));
    EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 2, 3}));
    // The bar between K and F is gone and the order is otherwise unchanged, so the clef still
    // takes effect between the two notes.
    EXPECT_EQ(listOf(window.part()), "|C|D|EKF");
    const Core_packet& moved = packetOf(window.part(), PACKET_CLEF);
    // Measure 3 is one whole note long, so the clef at its end now stands at 1/1 inside the joined
    // measure, the offset at which F begins.
    EXPECT_EQ(entry_reads::numberOr(moved, PROP_SPECIFIC_COUNT, 0), 1u);
    EXPECT_EQ(entry_reads::numberOr(moved, PROP_SPECIFIC_DIVIS, 0), 1u);
    ASSERT_EQ(window.model->undoCount(), 1u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
}

namespace {

// The marker has to stand in the part, because its node is dereferenced without a test. The vector
// has one total per voice, with voice 1 at index 0.
std::vector<std::uint32_t> storedVoiceTotals(const Score_part& part, std::uint32_t marker)
{
    std::vector<std::uint32_t> totals;
    part.cachedMarkerNode(marker)->m_packet.getUInt32Vector(PROP_RHYTHMIC_VOICE_TOTALS, totals);
    return totals;
}

}  // namespace

// The measure values that the refresh derives follow Clear, Fill With Rests
// and the join: totals of an emptied measure are 0, a filled rest has its
// duration in the grid, and notes moved by the join their new offsets.
TEST(UIActionClip, ClearFillAndJoinRecountTheMeasuresTheyTouch)
{
    Window window({});
    window.model = inFourFour({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 2, {u"E4"})},
                               {chord(1, 2, {u"F4"}), chord(1, 2, {u"G4"})}});
    showPart(window, 2);
    window.selectRange(1, 1);
    ASSERT_TRUE(window.perform(kClearSelection));
    // Eight zeros: the totals stay in place for the eight voices, and just their values drop.
    EXPECT_EQ(storedVoiceTotals(window.part(), 1), std::vector<std::uint32_t>(8, 0));
    window.selectRange(1, 1);
    ASSERT_TRUE(window.perform(950));
    ASSERT_EQ(restsOf(window.part()), (std::vector<std::string>{"4/4 v1 s1"}));
    const Core_packet& rest = packetOf(window.part(), PACKET_REST);
    // The grid has this many units to a whole note, so a rest that fills a 4/4 measure lasts
    // exactly this long.
    const std::uint32_t lcm = entry_reads::numberOr(window.part().cachedMarkerNode(1)->m_packet, PROP_RHYTHMIC_LCM, 0);
    EXPECT_EQ(entry_reads::numberOr(rest, PROP_RHYTHMIC_DURATION, 0), lcm);
    EXPECT_EQ(storedVoiceTotals(window.part(), 1)[0], lcm);

    UI_clipboard_set set;
    ASSERT_TRUE(joinMeasureWithNext(*window.model, window.layout, window.state, 1, set));
    ASSERT_EQ(countOf(window.part(), PACKET_NOTES), 2u);
    // Read again after the join, as the combined measure may need another grid.
    const std::uint32_t joined_lcm =
        entry_reads::numberOr(window.part().cachedMarkerNode(1)->m_packet, PROP_RHYTHMIC_LCM, 0);
    // Measure 1 holds a whole rest, so the first moved note starts one whole later. On a grid of 4
    // the halves stand at 4 and 4 + 2 = 6, and voice 1 totals 8.
    EXPECT_EQ(entry_reads::numberOr(packetOf(window.part(), PACKET_NOTES, 0), PROP_RHYTHMIC_COUNT, 0), joined_lcm);
    EXPECT_EQ(entry_reads::numberOr(packetOf(window.part(), PACKET_NOTES, 1), PROP_RHYTHMIC_COUNT, 0),
              joined_lcm + joined_lcm / 2);
    EXPECT_EQ(storedVoiceTotals(window.part(), 1)[0], 2 * joined_lcm);
}

// Shift+Right twice from the score's start ("Select range right" by measure)
// ranges over measures 1 and 2 of the current staff, staff 1 of a two-staff
// part. Delete then clears that staff only: the metapart's opening time
// signature stays. Only a range on the metapart's own row takes it.
TEST(UIActionClip, DeletingAKeyRangeFromTheStartKeepsTheOpeningSignature)
{
    struct Case {
        const char* what;
        std::int32_t current_part;
        std::size_t signatures;
        std::size_t notes;
    };
    // On the part's staff the range clears C and D, leaving E and the signature. On the metapart's
    // row it takes the signature and leaves the three notes.
    const Case cases[] = {
        {"the part's staff", 1, 1, 1},
        {"the metapart's row", 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window({});
        window.model = inFourFour({{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}}, 2);
        UI_state& state = window.state;
        state.m_sel_part_id = c.current_part;
        state.m_keymod_shift = true;
        // The first call selects measure 1 and the second extends the range to the end of measure
        // 2. Shift has to be on for both, since it makes the move extend a selection.
        window.perform(18);
        window.perform(18);
        // Released before Delete, so that the deletion runs as a plain key would.
        state.m_keymod_shift = false;
        EXPECT_EQ(text(state.m_sel_start), "1:0/1g1");
        EXPECT_EQ(text(state.m_sel_end), "2:" + std::to_string(kMeasureEndCount) + "/1g0");
        // One staff out of two is selected, and for that reason Delete clears its music without
        // joining measures.
        ASSERT_EQ(state.m_sel_staffs.size(), 1u);
        EXPECT_EQ(state.m_sel_staffs.begin()->m_part_id, c.current_part);
        window.perform(kDelete);
        EXPECT_EQ(countOf(window.model->metapart(), PACKET_TIME_SIGNATURE), c.signatures);
        EXPECT_EQ(countOf(window.part(), PACKET_NOTES), c.notes);
        EXPECT_EQ(markersOf(window.model->metapart()).size(), 3u) << "measures are kept";
    }
}
