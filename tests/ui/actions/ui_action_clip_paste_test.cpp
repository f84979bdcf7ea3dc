// Paste, paste into a voice and duplicate through the dispatcher; every
// change undoes once to the original.
#include "tests/ui/actions/ui_action_clip_support.h"
#include "ui/actions/ui_action_measures.h"

using namespace clip_test;

namespace {

constexpr std::uint32_t kPasteIntoVoice = 71;

// Six measures of one whole note each, shown in one system.
std::vector<std::vector<Core_packet>> wholeNotes(const std::vector<Core_packet>& first = {})
{
    // Six different pitches, so that the text from listOf shows which measure went where:
    // "|C|D|E|F|G|A" is the untouched part. Packets passed in go ahead of the C4 in measure 1.
    std::vector<std::vector<Core_packet>> measures;
    for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4", u"G4", u"A4"})
        measures.push_back({chord(1, 1, {pitch})});
    measures[0].insert(measures[0].begin(), first.begin(), first.end());
    return measures;
}

// The measure the part's one clef stands in and its "Specific count"; the
// count is absent before the first measure.
std::pair<std::uint32_t, std::optional<std::uint32_t>> clefPlace(Score_part& part)
{
    // The search stops at the first clef. A part without one gives the same pair as a clef ahead
    // of measure 1, so the callers compare listOf too, where the "K" shows that the clef is there.
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward())
        if (cursor.packet()->type() == PACKET_CLEF)
            return {cursor.currentMarker(), readPacketUInt32(*cursor.packet(), PROP_SPECIFIC_COUNT)};
    return {kNoMarker, std::nullopt};
}

void copyMeasure(Window& window, std::uint32_t marker)
{
    window.selectRange(marker, marker);
    // The end is moved to the measure's end count so that the whole measure lies in the range.
    window.state.selection().setEnd(Score_pos(marker, kMeasureEndCount, 1, 0));
    // Copy returns false since it leaves the score as it is, so it adds no undo step to the counts
    // the tests check later. An assertion that fails here ends only this helper, not the test that
    // called it.
    ASSERT_FALSE(window.perform(kCopy));
    // The caller sets its own destination; a range left over from the copy would otherwise be what
    // the paste goes over.
    window.state.clearSelection();
}

}  // namespace

TEST(UIActionClip, PastePlacesTheCopyAndMovesAnOpeningClefBeforeTheBarline)
{
    // A row names the measure that opens with the clef, the copied measure, the selection to paste
    // at, and the expected part and clef place.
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
    // Measure 2, a whole-note D, is copied in each row. Into voice 2 it joins the note already
    // there, as in "GD", and a clef opening that measure moves out to the end of the measure
    // before, or ahead of the first measure if there is none. With plain paste the D replaces the
    // note, and the clef in measure 1 stays at offset 0. A range from 4:0 to 6:0 has equal
    // offsets, but measures 5 and 6 must keep their G and A.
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
        // The index is that of the measure's marker point. The clef is inserted one behind it, so
        // it belongs to the measure and stands ahead of its note.
        ASSERT_TRUE(indexOfMarker(window.part(), c.clef_at, index));
        Core_packet_list insertion;
        // The delta is read in order: choose the part, move to the index, then insert the packet.
        insertion.pushBack(delta_test::control(PROP_DELTA_EDIT_PART, 1));
        insertion.pushBack(delta_test::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index + 1)));
        insertion.pushBack(clef);
        Core_packet_list unused;
        window.model->applyDelta(insertion, unused, false);
        copyMeasure(window, c.copied);
        window.state.selection().setStart(c.at);
        window.state.selection().setEnd(c.sel_end);
        window.state.selection().addSelectedStaff(1, 1);
        // The voice is set for the plain paste rows too. Their expected lists show that kPaste
        // does not use it: the D takes the place of the F in measure 4 and does not join it.
        window.state.selection().setPasteSpecialVoice(2);
        performAndUndo(window, c.action, true, [&] {
            EXPECT_EQ(listOf(window.part()), c.list) << c.what;
            EXPECT_EQ(clefPlace(window.part()), c.clef) << c.what;
        });
        // The clipboard set is shared by the whole process, so it is read under its lock. The lock
        // is taken after the action has returned and is released at the end of each round, before
        // the next row copies and pastes.
        const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
        EXPECT_EQ(UI_clipboard_set::global().m_paste_voice, 0u) << c.what;
    }
}

// A caret at the end of a measure stands where the next one begins: the
// copied measure fills measures of its own, after the last one a new one.
TEST(UIActionClip, PasteAtTheEndOfAMeasureFillsTheNext)
{
    // A row gives the action, the caret, the measure numbers expected in the metapart and the
    // part's music. The copied measure is the D of measure 2 throughout.
    struct Case {
        const char* what;
        std::uint32_t action;
        Score_pos at;
        std::vector<std::uint32_t> markers;
        std::string list;
    };
    const std::vector<std::uint32_t> six{1, 2, 3, 4, 5, 6};
    const std::vector<std::uint32_t> seven{1, 2, 3, 4, 5, 6, 7};
    // The end of a measure can be written as 1/1, as 4/4 or as the end count, and each must be
    // taken as the start of the next measure. After measure 6 there is no next one, so a seventh
    // is added. At the end of measure 3, paste replaces the F of measure 4, while the insertion
    // keeps it and moves it one measure on.
    const Case cases[] = {
        {"after the last measure's music", kPaste, {6, 1, 1, 0}, seven, "|C|D|E|F|G|A|D"},
        {"at the last measure's end count", kPaste, {6, kMeasureEndCount, 1, 0}, seven, "|C|D|E|F|G|A|D"},
        {"inserted after the last measure", 68, {6, 4, 4, 0}, seven, "|C|D|E|F|G|A|D"},
        {"at the end of measure 3", kPaste, {3, 1, 1, 0}, six, "|C|D|E|D|G|A"},
        // The insertion renumbers the measures after it.
        {"inserted at the end of measure 3", 68, {3, 1, 1, 0}, {1, 2, 3, 4, 5, 6, 26}, "|C|D|E|D|F|G|A"},
    };
    for (const Case& c : cases) {
        Window window(wholeNotes());
        showPart(window, 6);
        copyMeasure(window, 2);
        window.state.selection().setStart(c.at);
        window.state.selection().setEnd(c.at);
        window.state.selection().addSelectedStaff(1, 1);
        performAndUndo(window, c.action, true, [&] {
            EXPECT_EQ(markersOf(window.model->metapart()), c.markers) << c.what;
            EXPECT_EQ(listOf(window.part()), c.list) << c.what;
            // This counts measures, it does not add up durations: a measure scores 1 when its
            // music lasts exactly 1/1. The count equals the number of measures only if none was
            // left short, overfull or empty.
            std::uint32_t total = 0;
            for (const std::uint32_t marker : markersOf(window.model->metapart()))
                total += entry_reads::sameDur(measureRhythmicTotal(window.part(), marker), Score_dur(1, 1)) ? 1 : 0;
            EXPECT_EQ(total, c.markers.size()) << c.what << ": every measure holds a whole note";
        });
    }
}

// A paste the engine refuses (its destination part is gone) leaves no
// measure appended for it and no undo step.
TEST(UIActionClip, ARefusedPasteAfterTheLastMeasureAppendsNothing)
{
    Window window(wholeNotes());
    showPart(window, 6);
    copyMeasure(window, 2);
    // The view still shows a part the document no longer holds.
    window.layout.m_systems.front().m_staves.front().m_part_id = 7;
    window.state.selection().setPartId(7);
    // The caret is the one that makes a successful paste add a seventh measure, so a measure added
    // ahead of the refusal would show in the comparison below.
    window.state.selection().setStart(Score_pos(6, 1, 1, 0));
    window.state.selection().setEnd(window.state.selection().start());
    const Score_document before = *window.model;
    EXPECT_FALSE(window.perform(kPaste));
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
    EXPECT_EQ(window.model->undoCount(), 0u);
    // An empty redo list rules out that a measure was added as a step and then taken back by an
    // undo, which would leave that step to redo.
    EXPECT_EQ(window.model->redoCount(), 0u);
}

// The copied voice goes into voice 3 when the paste runs; the set's paste
// voice is 0 again afterwards, also when the paste is refused.
TEST(UIActionClip, PasteIntoVoiceThreeWritesVoiceThreeAndResetsThePasteVoice)
{
    // The last field holds the notes expected in measure 4, each as position, duration, voice and
    // staff. "N 4:0/1 1/1 v3 s1" is a whole note at the start of the measure in voice 3 on staff
    // 1.
    struct Case {
        const char* what;
        bool object_selected;
        bool result;
        std::string measure_4;
    };
    const Case cases[] = {
        {"at the start of measure 4", false, true, "N 4:0/1 1/1 v1 s1|N 4:0/1 1/1 v3 s1|"},
        {"refused while an object is selected", true, false, "N 4:0/1 1/1 v1 s1|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window(wholeNotes());
        showPart(window, 6);
        copyMeasure(window, 2);
        window.state.selection().setStart(Score_pos(4, 0, 1, 1));
        window.state.selection().setEnd(window.state.selection().start());
        window.state.selection().addSelectedStaff(1, 1);
        // The caret is the same in both rows; the selected object alone makes the action refuse.
        if (c.object_selected)
            window.selectObject(PACKET_NOTES, 0);
        window.state.selection().setPasteSpecialVoice(3);
        performAndUndo(window, kPasteIntoVoice, c.result, [&] {
            std::string measure_4;
            for (const std::string& item : voiceItemsOf(window.part()))
                if (item.rfind("N 4:", 0) == 0)
                    measure_4 += item + "|";
            EXPECT_EQ(measure_4, c.measure_4);
        });
        // Checked in both rows, because a paste voice left in the shared set would still be there
        // for the next paste in any window.
        const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
        EXPECT_EQ(UI_clipboard_set::global().m_paste_voice, 0u);
    }
}

// A set of dynamics alone merges into the destination measures: Paste does
// not replace them, and neither it nor Paste Insert adds measures.
TEST(UIActionClip, PastingOnlyDynamicsKeepsTheMusicUnderThem)
{
    for (const std::uint32_t action : {kPaste, kPasteInsert}) {
        SCOPED_TRACE(action);
        Core_packet dynamic = placed(PACKET_DYNAMIC, 1, 2);
        dynamic.setEnumCode(PROP_DYNAMIC, ENUM_DYNAMIC_F);
        std::vector<std::vector<Core_packet>> measures = wholeNotes();
        // The dynamics replace the notes of measures 2 and 3, so the copied range holds nothing
        // but dynamics.
        measures[1] = {dynamic};
        measures[2] = {dynamic};
        Window window(measures);
        showPart(window, 6);
        window.selectRange(2, 3);
        window.state.selection().setEnd(Score_pos(3, kMeasureEndCount, 1, 0));
        ASSERT_FALSE(window.perform(kCopy));
        window.state.clearSelection();
        {
            // The block releases the lock before the paste below runs. The check makes sure that
            // the set really is of the kind this test is about; with a note in it, the paste would
            // follow the rules for music.
            const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
            ASSERT_TRUE(UI_clipboard_set::global().plainItemsOnly());
        }
        window.state.selection().setStart(Score_pos(4, 0, 1, 1));
        window.state.selection().setEnd(window.state.selection().start());
        window.state.selection().addSelectedStaff(1, 1);
        performAndUndo(window, action, true, [&] {
            // Measures 4 and 5 keep their F and G although the paste covers both, and measures 2
            // and 3 are empty because their notes were never there.
            EXPECT_EQ(listOf(window.part()), "|C|||F|G|A");
            EXPECT_EQ(markersOf(window.model->metapart()), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
            std::vector<std::string> dynamics;
            Score_part_cursor cursor = window.part().cursor();
            while (cursor.stepForward())
                if (cursor.packet()->type() == PACKET_DYNAMIC)
                    dynamics.push_back(text(cursor.position()));
            // The copies keep their offset of 1/2: the one from measure 2 lands in measure 4 and
            // the one from measure 3 in measure 5. Both actions must give this same result.
            EXPECT_EQ(dynamics, (std::vector<std::string>{"2:1/2g0", "3:1/2g0", "4:1/2g0", "5:1/2g0"}));
        });
    }
}

// A range with nothing in it to clear: the paste is a step of its own.
TEST(UIActionClip, PasteOverAnEmptyRangeIsAnUndoStepOfItsOwn)
{
    std::vector<std::vector<Core_packet>> measures = wholeNotes();
    // Measure 3 is emptied before the window is made, so the range pasted over later has nothing
    // to clear.
    measures[2].clear();
    Window window(measures);
    showPart(window, 6);
    window.selectRange(5, 5);
    window.state.selection().setEnd(Score_pos(5, kMeasureEndCount, 1, 0));
    // An earlier clear is put on the undo list on purpose: it is the step that a paste with
    // nothing of its own to clear could wrongly be joined to.
    ASSERT_TRUE(window.perform(kClearSelection));
    ASSERT_EQ(window.model->undoCount(), 1u);
    // This is the score after the clear and not the one at the start, so the undo of the paste has
    // to stop here.
    const Score_document cleared = *window.model;

    copyMeasure(window, 2);
    window.state.selection().setStart(Score_pos(3, 0, 1, 1));
    // The range covers only the first half of measure 3, yet the whole-note D is pasted in full.
    window.state.selection().setEnd(Score_pos(3, 1, 2, 0));
    window.state.selection().addSelectedStaff(1, 1);
    EXPECT_TRUE(window.perform(kPaste));
    EXPECT_EQ(listOf(window.part()), "|C|D|D|F||A");
    // Two steps: the clear and the paste. If they were one, a single undo would also bring back
    // the G of measure 5 and the comparison below would fail.
    EXPECT_EQ(window.model->undoCount(), 2u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(cleared, *window.model)) << describeDifference(cleared, *window.model);
}

TEST(UIActionClip, MusicCopiedInOneWindowPastesInAnother)
{
    Window first(wholeNotes());
    showPart(first, 6);
    // All six measures hold an A, so the one D in the result can only have come from the first
    // window.
    std::vector<std::vector<Core_packet>> measures(6, std::vector<Core_packet>{chord(1, 1, {u"A4"})});
    Window second(measures);
    showPart(second, 6);
    // The copy runs in the first window and the paste in the second; the clipboard set they share
    // is the link between them.
    copyMeasure(first, 2);
    second.state.selection().setStart(Score_pos(3, 0, 1, 1));
    second.state.selection().setEnd(second.state.selection().start());
    second.state.selection().addSelectedStaff(1, 1);
    // Taken after the copy, to show that neither the paste in the other window nor its undo
    // touches the source.
    const std::string source = listOf(first.part());
    performAndUndo(second, kPaste, true, [&] { EXPECT_EQ(listOf(second.part()), "|A|A|D|A|A|A"); });
    EXPECT_EQ(listOf(first.part()), source);
}

TEST(UIActionClip, PastedPairsSelectTheirStavesAndStaffZeroTheWholePart)
{
    Window window(wholeNotes());
    // The window's model is replaced by one whose part has two staves, so that choosing one staff
    // and choosing the whole part give different results.
    window.model = openScore(wholeNotes(), 0, 2);
    // Staff 0 stands for the part as a whole: the pair (1, 0) selects both (1, 1) and (1, 2).
    selectPastedStaves(*window.model, window.state, {TStaff_ident(0, 0), TStaff_ident(1, 0)});
    EXPECT_EQ(window.state.selection().staffs(), (std::set<TStaff_ident>{TStaff_ident(1, 1), TStaff_ident(1, 2)}));
    // Cleared so that the next result shows the second call alone; staff 1 from the first call
    // would otherwise still be selected.
    window.state.selection().clearStaffs();
    // Part 7 is not in the score, so its pair adds nothing and is not an error.
    selectPastedStaves(*window.model, window.state, {TStaff_ident(1, 2), TStaff_ident(7, 1)});
    EXPECT_EQ(window.state.selection().staffs(), (std::set<TStaff_ident>{TStaff_ident(1, 2)}));
}

TEST(UIActionClip, DuplicatePastesBehindTheRange)
{
    struct Case {
        const char* what;
        std::vector<std::vector<Core_packet>> measures;
        Score_pos from;
        Score_pos to;
        std::vector<std::uint32_t> markers;
        std::string list;
    };
    // The copy starts where the range ends. Measures already there are replaced, and measures are
    // added only as far as the score is too short: duplicating 2 and 3 of three measures adds two.
    // In the pickup, the range from 0 to 1/4 holds the C, and its copy goes in at 1/4 in place of
    // the D, giving "CC" within the same measure.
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
        {"the last two measures: two measures are added and filled",
         {{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}},
         {2, 0, 1, 1},
         {3, kMeasureEndCount, 1, 0},
         {1, 2, 3, 4, 5},
         "|C|D|E|D|E"},
        {"two middle measures: the copy replaces the two after them",
         {{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}, {chord(1, 1, {u"F4"})}},
         {1, 0, 1, 1},
         {2, kMeasureEndCount, 1, 0},
         {1, 2, 3, 4},
         "|C|D|C|D"},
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
        window.state.selection().setStart(c.from);
        window.state.selection().setEnd(c.to);
        window.state.selection().addSelectedStaff(1, 1);
        performAndUndo(window, kDuplicate, true, [&] {
            EXPECT_EQ(markersOf(window.model->metapart()), c.markers) << c.what;
            EXPECT_EQ(listOf(window.part()), c.list) << c.what;
            // Checked before the undo: the selection must still be in part 1 once the copy is in.
            EXPECT_EQ(window.state.selection().partId(), 1) << c.what;
        });
    }
}

TEST(UIActionClip, InsertAndAddMeasureMakeEmptyMeasuresThatUndo)
{
    const struct {
        const char* what;
        bool insert;
        std::uint32_t selected;
        // The place of the new measure in the metapart's order, counted from 1. It is not a marker
        // number, because markers need not follow one another.
        std::uint32_t new_measure;
    } cases[] = {
        {"inserted before the second: its music moves one on", true, 2, 2},
        {"inserted before the first", true, 1, 1},
        {"added after the last", false, 2, 4},
    };
    for (const auto& c : cases) {
        Window window({{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}});
        showPart(window, 3);
        window.selectRange(c.selected, c.selected);
        const Score_document before = *window.model;
        // The step count is noted, as the test does not lay down how many steps the change makes;
        // the loop at the end undoes down to this number.
        const std::size_t steps = window.model->undoCount();
        ASSERT_TRUE(c.insert ? insertMeasureBefore(*window.model, window.layout, window.state)
                             : addMeasureAtEnd(*window.model, window.state))
            << c.what;
        const std::vector<std::uint32_t> markers = markersOf(window.model->metapart());
        EXPECT_EQ(markers.size(), 4u) << c.what;
        // Guards the index below, since reading past the end of the vector would be undefined.
        ASSERT_GE(markers.size(), c.new_measure) << c.what;
        const std::uint32_t added = markers[c.new_measure - 1];
        // The selection must move to the new measure, whichever marker number it was given.
        EXPECT_EQ(window.state.selection().start().m_marker, added) << c.what;
        // The part's notes in order, in every measure but the new, empty one.
        std::vector<std::uint32_t> filled;
        for (const Core_packet_node* node = window.part().packetList().firstNode();
             node != window.part().packetList().endNode(); node = node->m_next)
            if (std::uint32_t marker = 0;
                node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0)
                filled.push_back(marker);
        std::vector<std::uint32_t> others = markers;
        others.erase(others.begin() + (c.new_measure - 1));
        // The new measure exists in the metapart but has no marker point in the part yet. With
        // four measures in the score, the part must name the other three, in the same order.
        EXPECT_EQ(filled, others) << c.what;
        // Three bars for a score of four measures, since a measure without a marker point in the
        // part does not show up here.
        EXPECT_EQ(listOf(window.part()), "|C|D|E") << c.what;
        // Undone step by step, the score is what it was.
        while (window.model->undoCount() > steps)
            ASSERT_TRUE(window.model->undo()) << c.what;
        EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << c.what;
    }
}

// A score whose meter and key open its first measure, as a new score's do: a
// measure inserted before it leaves them at the score's start, in the new
// first measure, and the music moves on without them.
TEST(UIActionClip, InsertBeforeTheFirstMeasureKeepsTheOpeningSignaturesInFront)
{
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {3});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    Core_packet key(PACKET_KEY_SIGNATURE);
    key.setEnumCode(PROP_TONIC, 5);
    key.setEnumCode(PROP_TONIC_MODE, 1);
    // The signatures open the first measure in the metapart, while the part holds just one 3/4
    // note in each of its two measures.
    Score_packets_builder builder(nullptr);
    builder.measure({meter, key});
    builder.measure();
    builder.addPart(u"Part", {{chord(3, 4, {u"C4"})}, {chord(3, 4, {u"D4"})}}, 1, {});
    Window window({});
    window.model = std::make_unique<Score_model>();
    // Only the document part of the model is assigned, so what the new model holds besides it,
    // such as its undo list, is left as it was made.
    static_cast<Score_document&>(*window.model) = builder.finish();
    showPart(window, 2);
    window.selectRange(1, 1);
    const Score_document before = *window.model;
    const std::size_t steps = window.model->undoCount();
    ASSERT_TRUE(insertMeasureBefore(*window.model, window.layout, window.state));

    const std::vector<std::uint32_t> markers = markersOf(window.model->metapart());
    ASSERT_EQ(markers.size(), 3u);
    // Each signature must be found exactly once, at offset 0 of the new first measure. One that
    // moved on with the music, or a second copy left with it, would add an entry for markers[1]
    // and fail.
    for (const std::int32_t type : {PACKET_TIME_SIGNATURE, PACKET_KEY_SIGNATURE}) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
        Score_part_cursor cursor = window.model->metapart().cursorFiltered(Score_part_filter::ofType(type));
        while (cursor.stepForward())
            places.push_back({cursor.position().m_marker, cursor.position().m_count});
        EXPECT_EQ(places, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{markers[0], 0}}))
            << "measure and offset of packet type " << type;
    }
    // Two bars for three measures: the new first measure has no marker point in the part, so C and
    // D now belong to the second and third.
    EXPECT_EQ(listOf(window.part()), "|C|D") << "the music moved one on";
    EXPECT_EQ(window.state.selection().start().m_marker, markers[0]);

    // Undoing back to the noted count must also return the signatures to the measure they opened,
    // which the comparison of the whole document covers.
    while (window.model->undoCount() > steps)
        ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model));
}
