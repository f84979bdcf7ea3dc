// Clear, delete, cut and copy through the dispatcher, and the measure join;
// every change undoes once to the original.
#include "tests/ui/actions/ui_action_clip_support.h"

using namespace clip_test;

namespace {

// Builds one quarter note carrying a single articulation property, so a measure's articulation
// count equals its count of such notes until something is cleared.
Core_packet accented(const char16_t* pitch)
{
    Core_packet notes = chord(1, 4, {pitch});
    notes.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_DASH);
    return notes;
}

// Four quarters with articulations and a dynamic in each of two measures.
std::vector<std::vector<Core_packet>> markedMeasures()
{
    // Totals the tests rely on: 2 measures with one dynamic and 4 articulated quarters each give 2
    // dynamics, 8 notes and 8 articulations. Changing the contents here means changing the
    // expected counts in ClearOneKindLeavesTheOthers.
    std::vector<std::vector<Core_packet>> measures;
    for (int m = 0; m < 2; ++m)
        measures.push_back(
            {placed(PACKET_DYNAMIC, 0, 1), accented(u"C4"), accented(u"D4"), accented(u"E4"), accented(u"F4")});
    return measures;
}

// Takes a default-constructed UI_target_types as the meaning of "all on" and compares whole
// objects by their bytes, so a flag added to the type is covered without an edit here. This needs
// a type made of plain flags: padding or pointers would make equal values compare as different.
bool allTargetsOn(const UI_target_types& types)
{
    const UI_target_types on;
    return std::memcmp(&types, &on, sizeof types) == 0;
}

}  // namespace

// Clears one kind of marking at a time over both measures and counts what is left. It also pins
// what a clear does to the selection: the target flags return to their defaults and the range
// collapses to its start.
TEST(UIActionClip, ClearOneKindLeavesTheOthers)
{
    // One action with the counts expected after it, out of the 8 articulated notes and 2 dynamics
    // that markedMeasures() supplies.
    struct Case {
        std::uint32_t action;
        std::size_t articulated_left;
        std::size_t dynamics_left;
    };
    // Clearing articulations takes the 8 marks and keeps both dynamics, clearing dynamics does the
    // reverse, and clearing the selection leaves neither.
    const Case cases[] = {
        {kClearArticulations, 0, 2},
        {kClearDynamics, 8, 0},
        {kClearSelection, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case needs a window of its own, because performAndUndo asserts an undo count of
        // exactly 1 and compares with the document as it stood before the action.
        Window window(markedMeasures());
        window.selectRange(1, 2);
        // The lambda runs after the action and before the undo, so it sees the changed score; it
        // captures by reference to read the window as it is at that moment.
        performAndUndo(window, c.action, true, [&] {
            // Counts packets of any type that have the property, not just notes, so an
            // articulation left on a packet that replaced a note would show up too.
            std::size_t articulated = 0;
            for (const Core_packet_node* node = window.part().packetList().firstNode();
                 node != window.part().packetList().endNode(); node = node->m_next)
                articulated += node->m_packet.hasProperty(PROP_ARTICULATION) ? 1 : 0;
            EXPECT_EQ(articulated, c.articulated_left) << c.action;
            EXPECT_EQ(countOf(window.part(), PACKET_DYNAMIC), c.dynamics_left) << c.action;
            // The two single-kind clears must strip markings and keep all 8 notes. Clearing the
            // selection takes the notes themselves, so the count does not apply to it.
            if (c.action != kClearSelection) {
                EXPECT_EQ(countOf(window.part(), PACKET_NOTES), 8u) << c.action;
            }
            EXPECT_TRUE(allTargetsOn(window.state.selection().targets())) << c.action;
            // Equal start and end text means the range is now empty, standing at its former start.
            EXPECT_EQ(text(window.state.selection().end()), text(window.state.selection().start())) << c.action;
        });
    }
}

// With no kind of target enabled there is nothing to remove, so the action must report false and
// record no undo step. The selection is still collapsed and the flags are still switched back on,
// which shows that this tidying does not depend on an edit having happened.
TEST(UIActionClip, ClearSpecialWithEveryFlagOffOnlyCollapses)
{
    Window window(markedMeasures());
    window.selectRange(1, 2);
    UI_target_types none;
    // std::ref is what lets the loop write into the members of none: each wrapper converts to
    // bool&, whereas a list of plain bools would hold const copies. A flag missing from this list
    // would stay on, and the action might then find something to clear.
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
    window.state.selection().setTargets(none);
    // A full copy of the document, taken after the selection is set up, so the comparison below
    // covers just the action.
    const Score_document before = *window.model;
    EXPECT_FALSE(window.perform(kClearSpecial));
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
    EXPECT_EQ(window.model->undoCount(), 0u);
    EXPECT_EQ(text(window.state.selection().end()), text(window.state.selection().start()));
    EXPECT_TRUE(allTargetsOn(window.state.selection().targets()));
}

// Delete in a score without measures creates one, numbered 101, and performAndUndo then checks
// that a single undo takes it away again.
TEST(UIActionClip, DeletingInAnEmptyScoreAddsMeasure101)
{
    Window window({}, 0);
    // There is no measure to stand in, so the play position and both ends of the selection are put
    // at marker 0, offset 0/1.
    window.state.modes().setPlayPos(Score_pos(0, 0, 1, 0));
    window.state.selection().setStart(window.state.modes().playPos());
    window.state.selection().setEnd(window.state.modes().playPos());
    // Guards the premise: if the window came with a measure, the expected list holding just 101
    // would test something else.
    ASSERT_TRUE(markersOf(window.model->metapart()).empty());
    performAndUndo(window, kDelete, true,
                   [&] { EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{101})); });
}

// The counterpart of the previous test: the score again has no measures, but its end marker is
// taken out first. Delete must then return false, leave the document as it is and record no step.
TEST(UIActionClip, DeletingWithoutAnEndMarkerAddsNothing)
{
    Window window({}, 0);
    Score_part& metapart = window.model->metapart();
    // Becomes the zero-based place of the end marker in the metapart's list. The break skips the
    // increment, so with two packets ahead of the marker index is 2.
    std::uint32_t index = 0;
    for (const Core_packet_node* node = metapart.packetList().firstNode(); node != metapart.packetList().endNode();
         node = node->m_next, ++index)
        if (node->m_packet.type() == PACKET_END_MARKER)
            break;
    // The removal is written as a delta of three controls whose order matters: choose the
    // metapart, move past index packets, then delete one packet. Deleting before the move would
    // hit the front of the list.
    Core_packet_list removal;
    removal.pushBack(delta_test::control(PROP_DELTA_EDIT_METAPART, 1));
    removal.pushBack(delta_test::control(PROP_DELTA_MOVE, index));
    removal.pushBack(delta_test::control(PROP_DELTA_DELETE, 1));
    Core_packet_list unused;
    window.model->applyDelta(removal, unused, false);
    // Confirms that the delta removed the end marker, since without this the test could go on with
    // an ordinary empty score.
    ASSERT_EQ(countOf(metapart, PACKET_END_MARKER), 0u);
    // Taken after the setup edit, so the comparison is with the score that already lacks its end
    // marker. The undo count of 0 expected below likewise relies on that setup edit leaving no
    // undo step.
    const Score_document before = *window.model;
    EXPECT_FALSE(window.perform(kDelete));
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
    EXPECT_EQ(window.model->undoCount(), 0u);
}

// Delete clears the range and takes measures away just when both staves are selected; with one
// staff of the two, all five markers stay.
TEST(UIActionClip, DeleteRemovesWholeMeasuresOnlyWhenEveryStaffIsSelected)
{
    // A range of measures, both ends included, and the markers expected to remain in the metapart.
    struct Case {
        const char* what;
        bool both_staves;
        std::uint32_t from, to;
        std::vector<std::uint32_t> markers;
    };
    // The surviving numbers show how measures are joined: the earlier marker stays and the
    // following one goes. Deleting 1-3 therefore leaves {1, 5}, where marker 1 now heads the music
    // of former measure 4. Measure 5 has no successor, so there its own marker goes and {1, 2, 3,
    // 4} remain.
    const Case cases[] = {
        {"every staff: measures 1-3 go", true, 1, 3, {1, 5}},
        {"one staff of two: only cleared", false, 1, 3, {1, 2, 3, 4, 5}},
        {"every staff: the last measure goes", true, 5, 5, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Core_packet>> measures;
        for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4", u"G4"})
            measures.push_back({chord(1, 1, {pitch})});
        Window window(measures, 0);
        // Replaces the window's model with the same music on a part of two staves; the staff
        // selection below is what separates the cases.
        window.model = openScore(measures, 0, 2);
        window.selectRange(c.from, c.to);
        // kMeasureEndCount over 1 marks the end of a measure whatever its length, so the last
        // measure of the range counts as wholly selected.
        window.state.selection().setEnd(Score_pos(c.to, kMeasureEndCount, 1, 0));
        if (c.both_staves)
            window.state.selection().addSelectedStaff(1, 2);
        performAndUndo(window, kDelete, true, [&] {
            EXPECT_EQ(markersOf(window.model->metapart()), c.markers) << c.what;
            // Each measure holds one whole note, so the notes left are 5 less the measures
            // removed: 5 - (3 - 1 + 1) = 2 for measures 1-3, and 5 - 1 = 4 for the last measure
            // alone.
            if (c.both_staves) {
                EXPECT_EQ(countOf(window.part(), PACKET_NOTES), 5u - (c.to - c.from + 1)) << c.what;
            }
        });
    }
}

// Cut over the end of a measure on every staff: the measures selected from
// their start go, a measure the range starts inside stays, short by what was
// cut, and the measure after it keeps its music.
TEST(UIActionClip, CutTakesOnlyTheMeasuresSelectedFromTheirStart)
{
    // The exact range to cut, the markers left, and the part in the notation of listOf.
    struct Case {
        const char* what;
        Score_pos from;
        Score_pos to;
        std::vector<std::uint32_t> markers;
        const char* list;
    };
    // In Score_pos(1, 3, 4, 0) the offset is 3/4, which is beat 4 of measure 1. In the second case
    // measure 1 loses F4 but stays, while measure 2 is covered from its start and goes; marker 2
    // then heads the A4 notes, giving "|CDE|AAAA". The last case starts at 1:0/1 with a final
    // value of 1, not 0, and still counts as the measure's start.
    const Case cases[] = {
        {"the last beat of measure 1",
         Score_pos(1, 3, 4, 0),
         Score_pos(1, kMeasureEndCount, 1, 0),
         {1, 2, 3},
         "|CDE|GGGG|AAAA"},
        {"beat 4 of measure 1 through measure 2",
         Score_pos(1, 3, 4, 0),
         Score_pos(2, kMeasureEndCount, 1, 0),
         {1, 2},
         "|CDE|AAAA"},
        {"the last beat of the last measure",
         Score_pos(3, 3, 4, 0),
         Score_pos(3, kMeasureEndCount, 1, 0),
         {1, 2, 3},
         "|CDEF|GGGG|AAA"},
        {"the whole of measure 1", Score_pos(1, 0, 1, 1), Score_pos(1, kMeasureEndCount, 1, 0), {1, 3}, "|GGGG|AAAA"},
    };
    for (const Case& c : cases) {
        Window window({});
        // The four pitches differ in measure 1 and repeat within measures 2 and 3, so the
        // resulting string shows both which beat was lost and which measure's music survived.
        const auto quarters = [](const char16_t* a, const char16_t* b, const char16_t* c3, const char16_t* d) {
            return std::vector<Core_packet>{chord(1, 4, {a}), chord(1, 4, {b}), chord(1, 4, {c3}), chord(1, 4, {d})};
        };
        window.model = inFourFour({quarters(u"C4", u"D4", u"E4", u"F4"), quarters(u"G4", u"G4", u"G4", u"G4"),
                                   quarters(u"A4", u"A4", u"A4", u"A4")});
        showPart(window, 3);
        // selectRange sets up the selection as a whole; the two setters then narrow it to the
        // case's exact positions, so they have to come after it.
        window.selectRange(1, 1);
        window.state.selection().setStart(c.from);
        window.state.selection().setEnd(c.to);
        performAndUndo(window, kCut, true, [&] {
            EXPECT_EQ(markersOf(window.model->metapart()), c.markers) << c.what;
            EXPECT_EQ(listOf(window.part()), c.list) << c.what;
        });
    }
}

// A note selected as a whole (a double click) or by its only head (a click)
// goes with Clear, Delete and Cut alike; a rest of its length takes its
// place, so E4 and F4 keep their beats and the measure its length.
TEST(UIActionClip, AWholeSelectedNoteIsTakenOutByEachCommand)
{
    // The two values select the same note in two ways, 1 as a whole and 1000 by its head. The
    // results must not differ, because a one-note chord has nothing left once its head is gone.
    for (const std::uint16_t objsub : {std::uint16_t{1}, std::uint16_t{1000}}) {
        for (const std::uint32_t action : {kClearSelection, kDelete, kCut}) {
            Window window({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})},
                           {chord(1, 1, {u"G4"})}});
            showPart(window, 2);
            // The index counts notes from 0 through the part, so 1 is the D4.
            window.selectObject(PACKET_NOTES, 1, objsub);
            performAndUndo(window, action, true, [&] {
                EXPECT_EQ(listOf(window.part()), "|CEF|G") << action << " objsub " << objsub;
                // listOf does not print rests, so this second reading proves that one took D4's
                // place: it stands at 1/4 with length 1/4, and E4 stays at 1/2 and F4 at 3/4.
                EXPECT_EQ(voiceItemsOf(window.part()),
                          (std::vector<std::string>{"N 1:0/1 1/4 v1 s1", "R 1:1/4 1/4 v1 s1", "N 1:1/2 1/4 v1 s1",
                                                    "N 1:3/4 1/4 v1 s1", "N 2:0/1 1/1 v1 s1"}))
                    << action << " objsub " << objsub;
                // The removed note must not stay behind as a selected object.
                EXPECT_TRUE(window.state.selection().objects().empty()) << action;
            });
        }
    }
}

// Triplet notes taken out by Clear, Delete or Cut leave rests of their own
// triplet value where only part of the group goes, so the group and the
// measure keep their length; the whole group gives way to one plain rest.
TEST(UIActionClip, ClearedTripletNotesLeaveTripletRests)
{
    const auto triplet = [](const char16_t* pitch) {
        // The duration as it sounds, a third of a quarter.
        Core_packet notes = chord(1, 12, {pitch});
        // Three notes in the time of two: a written eighth sounds 1/8 * 2/3 = 1/12, and three of
        // them fill the group length of 1/4 set below.
        notes.setUInt32(PROP_TUPLET_FITS, 3);
        notes.setUInt32(PROP_TUPLET_INTO, 2);
        notes.setUInt32(PROP_TUPLETGRP_COUNT, 1);
        notes.setUInt32(PROP_TUPLETGRP_DIVIS, 4);
        return notes;
    };
    // A case selects either an object or a range: with objsub at 0 the positions count, otherwise
    // they stay at their defaults and are not read.
    struct Case {
        const char* what;
        std::uint16_t objsub;  // 0: the range from..to
        Score_pos from, to;
        std::vector<std::string> items;
        std::size_t triplet_rests;
    };
    // Shared by the first two cases, since taking D4 as a whole or by its head must give the same
    // list. The rest at 1/12 lasts 1/12, so E4 keeps its offset of 2/12, printed reduced as 1/6.
    const std::vector<std::string> middle_rest = {"N 1:0/1 1/12 v1 s1", "R 1:1/12 1/12 v1 s1", "N 1:1/6 1/12 v1 s1",
                                                  "N 1:1/4 1/4 v1 s1", "N 1:1/2 1/2 v1 s1"};
    // The end of a range is exclusive: a range up to 1/4 leaves the F4 that begins there. From
    // 1/12 to 1/4 it covers D4 and E4 and gives two triplet rests, while from 0 it covers the full
    // group and gives a single 1/4 rest without tuplet values.
    const Case cases[] = {
        {"the D4 as a whole", 1, {}, {}, middle_rest, 1},
        {"the D4 by its head", 1000, {}, {}, middle_rest, 1},
        {"D4 and E4 as a range",
         0,
         Score_pos(1, 1, 12, 0),
         Score_pos(1, 1, 4, 0),
         {"N 1:0/1 1/12 v1 s1", "R 1:1/12 1/12 v1 s1", "R 1:1/6 1/12 v1 s1", "N 1:1/4 1/4 v1 s1", "N 1:1/2 1/2 v1 s1"},
         2},
        {"the whole triplet as a range",
         0,
         Score_pos(1, 0, 1, 0),
         Score_pos(1, 1, 4, 0),
         {"R 1:0/1 1/4 v1 s1", "N 1:1/4 1/4 v1 s1", "N 1:1/2 1/2 v1 s1"},
         0},
    };
    for (const Case& c : cases) {
        for (const std::uint32_t action : {kClearSelection, kDelete, kCut}) {
            Window window({});
            // The durations add up to one full 4/4 measure: 3/12 + 1/4 + 1/2 = 1.
            window.model = inFourFour(
                {{triplet(u"C4"), triplet(u"D4"), triplet(u"E4"), chord(1, 4, {u"F4"}), chord(1, 2, {u"G4"})}}, 2);
            showPart(window, 1);
            if (c.objsub != 0) {
                window.selectObject(PACKET_NOTES, 1, c.objsub);
            } else {
                window.selectRange(1, 1);
                window.state.selection().setStart(c.from);
                window.state.selection().setEnd(c.to);
            }
            performAndUndo(window, action, true, [&] {
                EXPECT_EQ(voiceItemsOf(window.part()), c.items) << c.what << ", action " << action;
                // voiceItemsOf prints just durations, so a 1/12 rest that had lost its tuplet
                // values would look right there. This count looks at the 3 and 2 on the rests
                // themselves.
                std::size_t triplet_rests = 0;
                for (const Core_packet_node* node = window.part().packetList().firstNode();
                     node != window.part().packetList().endNode(); node = node->m_next)
                    if (node->m_packet.type() == PACKET_REST &&
                        entry_reads::numberOr(node->m_packet, PROP_TUPLET_FITS, 0) == 3 &&
                        entry_reads::numberOr(node->m_packet, PROP_TUPLET_INTO, 0) == 2)
                        ++triplet_rests;
                EXPECT_EQ(triplet_rests, c.triplet_rests) << c.what << ", action " << action;
            });
        }
    }
}

// Delete and Cut of a selected note leave the cursor where the note stood,
// not where it stood before the note was clicked.
TEST(UIActionClip, DeletedNoteLeavesTheCursorInItsMeasure)
{
    for (const std::uint32_t action : {kDelete, kCut}) {
        Window window({{chord(1, 1, {u"C4"})}, {chord(1, 2, {u"D4"}), chord(1, 2, {u"E4"})}});
        showPart(window, 2);
        // Index 2 is the third note of the part, the E4 in the second half of measure 2.
        window.selectObject(PACKET_NOTES, 2);
        std::vector<Score_selection> objects = window.state.selection().objects();
        // Protects the call to front() below, which is undefined on an empty vector.
        ASSERT_EQ(objects.size(), 1u);
        // Gives the selected object the E4's position, measure 2 at offset 1/2. The list is a
        // copy, so it has to be handed back with setObjects to take effect.
        objects.front().m_from_pos = Score_pos(2, 1, 2, 0);
        window.state.selection().setObjects(objects);
        ASSERT_TRUE(window.perform(action)) << action;
        // The selection start and the play position are separate pieces of state, and both have to
        // land in measure 2.
        EXPECT_EQ(window.state.selection().start().m_marker, 2u) << action;
        EXPECT_EQ(window.state.modes().playPos().m_marker, 2u) << action;
        EXPECT_EQ(window.state.selection().partId(), 1) << action;
    }
}

// Ranges cleared inside measures that stay: each voice's cleared time comes
// back as rests where it began, longest first; an emptied measure gets one
// measure rest; a second voice emptied by the clear goes without rests.
TEST(UIActionClip, ClearedRangesLeaveRestsOfTheirTime)
{
    // An action over an exact range, with the notes and rests expected afterwards.
    struct Case {
        const char* what;
        std::uint32_t action;
        Score_pos from, to;
        std::vector<std::string> items;
    };
    // Beats 2-4 free 3/4 of a whole note, which returns as 1/2 and then 1/4, starting at offset
    // 1/4. Beats 2-3 free exactly 1/2 and need one rest. The emptied measure reads "4/4" rather
    // than "1/1" because voiceItemsOf reduces offsets but prints durations as stored.
    const Case cases[] = {
        {"Clear of beats 2-4 of measure 1",
         kClearSelection,
         Score_pos(1, 1, 4, 0),
         Score_pos(1, kMeasureEndCount, 1, 0),
         {"N 1:0/1 1/4 v1 s1", "R 1:1/4 1/2 v1 s1", "R 1:3/4 1/4 v1 s1", "N 2:0/1 1/2 v1 s1", "N 2:1/2 1/2 v1 s1"}},
        {"Delete of beats 2-3 of measure 1",
         kDelete,
         Score_pos(1, 1, 4, 0),
         Score_pos(1, 3, 4, 0),
         {"N 1:0/1 1/4 v1 s1", "R 1:1/4 1/2 v1 s1", "N 1:3/4 1/4 v1 s1", "N 2:0/1 1/2 v1 s1", "N 2:1/2 1/2 v1 s1"}},
        {"Cut of the whole of measure 2 on one staff of two",
         kCut,
         Score_pos(2, 0, 1, 0),
         Score_pos(2, kMeasureEndCount, 1, 0),
         {"N 1:0/1 1/4 v1 s1", "N 1:1/4 1/4 v1 s1", "N 1:1/2 1/4 v1 s1", "N 1:3/4 1/4 v1 s1", "R 2:0/1 4/4 v1 s1"}},
    };
    for (const Case& c : cases) {
        Window window({});
        // The part has two staves and the selection covers one of them, so even the Cut of all of
        // measure 2 empties it without removing it.
        window.model =
            inFourFour({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})},
                        {chord(1, 2, {u"G4"}), chord(1, 2, {u"A4"})}},
                       2);
        showPart(window, 2);
        window.selectRange(1, 2);
        window.state.selection().setStart(c.from);
        window.state.selection().setEnd(c.to);
        performAndUndo(window, c.action, true, [&] { EXPECT_EQ(voiceItemsOf(window.part()), c.items) << c.what; });
    }
}

// Nothing to clear in the measures: the joins make a step of their own
// rather than merging into the edit before.
TEST(UIActionClip, DeletingEmptyMeasuresIsAnUndoStepOfItsOwn)
{
    // Four empty measures and a fifth with one note. The fifth gives the first action something to
    // change; the later Delete covers empty measures.
    std::vector<std::vector<Core_packet>> measures(4);
    measures.push_back({chord(1, 1, {u"G4"})});
    Window window(measures, 0);
    window.model = openScore(measures, 0, 2);
    window.selectRange(5, 5);
    window.state.selection().setEnd(Score_pos(5, kMeasureEndCount, 1, 0));
    ASSERT_TRUE(window.perform(kClearSelection));
    ASSERT_EQ(window.model->undoCount(), 1u);
    // Snapshot between the two edits: undoing the Delete must come back to this state, not to the
    // score as it was opened.
    const Score_document cleared = *window.model;

    window.selectRange(1, 3);
    window.state.selection().setEnd(Score_pos(3, kMeasureEndCount, 1, 0));
    window.state.selection().addSelectedStaff(1, 2);
    EXPECT_TRUE(window.perform(kDelete));
    EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 5}));
    // Had the joins merged into the earlier clear, the count would still be 1 and the undo below
    // would also bring back the G4.
    EXPECT_EQ(window.model->undoCount(), 2u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(cleared, *window.model)) << describeDifference(cleared, *window.model);
}

// Uses two windows with the same barline selected: Cut must return false and change nothing, while
// Delete joins the measures on either side.
TEST(UIActionClip, ASelectedBarlineIsJoinedByDeleteAndIgnoredByCut)
{
    std::vector<std::vector<Core_packet>> measures;
    for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4"})
        measures.push_back({chord(1, 2, {pitch}), chord(1, 2, {pitch})});
    // The object runs from the end of measure 2 to the start of measure 3, which places it on the
    // barline between them.
    Score_selection barline;
    barline.m_sel_type = 4;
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
    // Puts the cursor in the measure about to be absorbed, to test that it is carried along with
    // its music.
    window.state.setPlayPos(Score_pos(3, 1, 2, 0));
    window.state.selection().setStart(window.state.modes().playPos());
    performAndUndo(window, kDelete, true, [&] {
        EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 2, 4}));
        // Measure 2 holds two halves, a length of 1, so offset 1/2 in measure 3 becomes 1 + 1/2 =
        // 3/2 in measure 2.
        EXPECT_EQ(text(window.state.modes().playPos()), "2:3/2g0");
        EXPECT_EQ(countOf(window.part(), PACKET_NOTES), 8u);
    });
}

// Copy returns false because the score does not change, so its result says nothing about whether
// the clipboard was filled; that is read from the shared set.
TEST(UIActionClip, CopyFillsTheSharedSetAndLeavesTheScore)
{
    Window window(markedMeasures());
    window.selectRange(1, 1);
    const Score_document before = *window.model;
    EXPECT_FALSE(window.perform(kCopy));
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model));
    EXPECT_EQ(window.model->undoCount(), 0u);
    // The shared set is global and guarded by a mutex. The lock is taken after the action has
    // returned, because std::mutex must not be locked again by a thread that already holds it.
    const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
    EXPECT_FALSE(UI_clipboard_set::global().m_staves.empty());
}

// Calls the join directly instead of through an action. Measure 4 has no successor, so joining it
// fails without touching the document; joining 3 appends measure 4 and drops its marker.
TEST(UIActionClip, JoinAppendsTheNextMeasureAndStopsAtTheLast)
{
    std::vector<std::vector<Core_packet>> measures;
    for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4"})
        measures.push_back({chord(1, 1, {pitch})});
    Window window(measures);
    const Score_document before = *window.model;
    UI_clipboard_set last;
    EXPECT_FALSE(joinMeasureWithNext(*window.model, window.layout, window.state, 4, last));
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model));

    UI_clipboard_set set;
    ASSERT_TRUE(joinMeasureWithNext(*window.model, window.layout, window.state, 3, set));
    EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 2, 3}));
    // All four notes survive, so measure 3 now holds two whole notes and is longer than it was.
    EXPECT_EQ(countOf(window.part(), PACKET_NOTES), 4u);
    // Measure 3 holds E4 and then F4, in voice 1.
    std::u16string layout;
    // Spells out the order of the list, which the note count cannot show: E and F are told apart
    // and other notes become "n", so the two joined notes must follow one barline as "EF".
    for (const Core_packet_node* node = window.part().packetList().firstNode();
         node != window.part().packetList().endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_MARKER_POINT)
            layout += u"|";
        else if (node->m_packet.type() == PACKET_NOTES)
            layout += pitchesOf(node->m_packet) == codesOf({u"E4"})   ? u"E"
                      : pitchesOf(node->m_packet) == codesOf({u"F4"}) ? u"F"
                                                                      : u"n";
    }
    EXPECT_TRUE(layout == u"|n|n|EF") << toUtf8(layout);
    ASSERT_EQ(window.model->undoCount(), 1u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
}

// A clef at the very end of a measure shares its time with the start of the next one. After the
// join it must stay between the two measures' music and keep its offset.
TEST(UIActionClip, JoinKeepsTheClefBeforeTheRemovedBarlineAtTheJunction)
{
    std::vector<std::vector<Core_packet>> measures;
    for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4"})
        measures.push_back({chord(1, 1, {pitch})});
    // A clef change at the nominal end of measure 3, drawn before its barline.
    Core_packet clef = placed(PACKET_CLEF, 1, 1);
    clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
    measures[2].push_back(clef);
    Window window({});
    window.model = inFourFour(measures);
    // Checks the starting order first, K after E and before the last barline, since the junction
    // is tested only if the clef really begins there.
    ASSERT_EQ(listOf(window.part()), "|C|D|EK|F");
    const Score_document before = *window.model;
    UI_clipboard_set set;
    ASSERT_TRUE(joinMeasureWithNext(*window.model, window.layout, window.state, 3, set));
    EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(listOf(window.part()), "|C|D|EKF");
    const Core_packet& moved = packetOf(window.part(), PACKET_CLEF);
    // The offset stays 1/1: measure 3 was one whole note long, so its former end is also where F4
    // now starts in the joined measure.
    EXPECT_EQ(entry_reads::numberOr(moved, PROP_SPECIFIC_COUNT, 0), 1u);
    EXPECT_EQ(entry_reads::numberOr(moved, PROP_SPECIFIC_DIVIS, 0), 1u);
    ASSERT_EQ(window.model->undoCount(), 1u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
}

namespace {

// Reads the voice totals stored on a measure's marker packet instead of adding up durations, so a
// test can tell whether the stored values were refreshed. The marker must exist in the part, as
// its cached node is dereferenced directly.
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
    // Two windows are used: this one goes through Clear and later the join, while a second one,
    // with an empty first measure, goes through the fill.
    Window window({});
    window.model = inFourFour({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 2, {u"E4"})},
                               {chord(1, 2, {u"F4"}), chord(1, 2, {u"G4"})}});
    showPart(window, 2);
    // Clear leaves a measure rest; Fill With Rests gives an empty measure one.
    window.selectRange(1, 1);
    ASSERT_TRUE(window.perform(kClearSelection));
    ASSERT_EQ(restsOf(window.part()), (std::vector<std::string>{"4/4 v1 s1"}));
    // The grid is read from the measure instead of being assumed. A whole note spans lcm units, so
    // the 4/4 rest must have a duration of lcm, and the first voice total must equal it.
    const std::uint32_t lcm = entry_reads::numberOr(window.part().cachedMarkerNode(1)->m_packet, PROP_RHYTHMIC_LCM, 0);
    EXPECT_EQ(entry_reads::numberOr(packetOf(window.part(), PACKET_REST), PROP_RHYTHMIC_DURATION, 0), lcm);
    EXPECT_EQ(storedVoiceTotals(window.part(), 1)[0], lcm);
    Window empty({});
    empty.model = inFourFour({{}, {chord(1, 2, {u"F4"}), chord(1, 2, {u"G4"})}});
    showPart(empty, 2);
    // Before the fill, the empty measure stores eight totals, all of them 0, which shows that the
    // later value comes from the added rest.
    EXPECT_EQ(storedVoiceTotals(empty.part(), 1), std::vector<std::uint32_t>(8, 0));
    empty.selectRange(1, 1);
    ASSERT_TRUE(empty.perform(950));
    ASSERT_EQ(restsOf(empty.part()), (std::vector<std::string>{"4/4 v1 s1"}));
    const Core_packet& rest = packetOf(empty.part(), PACKET_REST);
    const std::uint32_t empty_lcm =
        entry_reads::numberOr(empty.part().cachedMarkerNode(1)->m_packet, PROP_RHYTHMIC_LCM, 0);
    EXPECT_EQ(entry_reads::numberOr(rest, PROP_RHYTHMIC_DURATION, 0), empty_lcm);
    EXPECT_EQ(storedVoiceTotals(empty.part(), 1)[0], empty_lcm);

    UI_clipboard_set set;
    // Measure 1 of the first window now holds just its 4/4 rest, so the join puts the two halves
    // of measure 2 behind that rest.
    ASSERT_TRUE(joinMeasureWithNext(*window.model, window.layout, window.state, 1, set));
    ASSERT_EQ(countOf(window.part(), PACKET_NOTES), 2u);
    // Read again after the join, because the joined measure may use another grid than the one read
    // earlier.
    const std::uint32_t joined_lcm =
        entry_reads::numberOr(window.part().cachedMarkerNode(1)->m_packet, PROP_RHYTHMIC_LCM, 0);
    // F4 follows the whole rest and starts at one lcm; G4 comes a half note later, at lcm + lcm /
    // 2. The total is 1 + 1/2 + 1/2 = 2 whole notes, or 2 * lcm.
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
    // The row the range is made on, with the time signatures and notes left after Delete.
    struct Case {
        const char* what;
        std::int32_t current_part;
        std::size_t signatures;
        std::size_t notes;
    };
    // On the part's staff the notes of measures 1 and 2 go, leaving 1 of 3, and the signature
    // stays. On the metapart's row it is the reverse: the signature goes and all 3 notes stay.
    const Case cases[] = {
        {"the part's staff", 1, 1, 1},
        {"the metapart's row", 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window({});
        window.model = inFourFour({{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}}, 2);
        UI_state& state = window.state;
        state.selection().setPartId(c.current_part);
        // Shift has to be down in the key state during both steps; it is released before Delete
        // runs.
        state.keys().setShift(true);
        window.perform(18);
        window.perform(18);
        state.keys().setShift(false);
        EXPECT_EQ(text(state.selection().start()), "1:0/1g1");
        EXPECT_EQ(text(state.selection().end()), "2:" + std::to_string(kMeasureEndCount) + "/1g0");
        // Asserted before begin() is dereferenced below. A single selected staff is also what
        // keeps the part's case from counting as a deletion across both staves.
        ASSERT_EQ(state.selection().staffs().size(), 1u);
        EXPECT_EQ(state.selection().staffs().begin()->m_part_id, c.current_part);
        window.perform(kDelete);
        EXPECT_EQ(countOf(window.model->metapart(), PACKET_TIME_SIGNATURE), c.signatures);
        EXPECT_EQ(countOf(window.part(), PACKET_NOTES), c.notes);
        EXPECT_EQ(markersOf(window.model->metapart()).size(), 3u) << "measures are kept";
    }
}
