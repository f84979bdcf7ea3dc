// Kind 1: the selection summary counted over the targets, never a change of
// the score.
#include "ui/edit/ui_edit_command.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

using namespace edit_test;

// Runs the selection summary over small one-part scores and compares the counts, ranges and totals
// it leaves in the UI state. Most tests build a score with partOf, name their targets with
// wholePart or object, and read the result of summarise, which also checks that the score stayed
// as it was. The refresh tests go through UI_state instead, where a runner registered for the
// whole class fills the summary when it is not valid. They set that runner back to null before
// they end, because it would otherwise stay in place for later tests.
constexpr UI_edit_kind kSummaryKind = UI_edit_kind::selection_info;

// Part 1 holding measure 1 (LCM 24) with the packets given.
std::unique_ptr<Score_model> partOf(const std::vector<Core_packet>& packets)
{
    auto model = std::make_unique<Score_model>();
    Core_packet_list& list = model->addPart(1)->packetList();
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, 1);
    // With 24 as the common multiple, a rhythmic count is a number of 24ths: count 6 is the offset
    // 1/4.
    point.setUInt32(PROP_RHYTHMIC_LCM, 24);
    list.pushBack(point);
    // Automatic numbers start at 10 and leave the low ones to tests that pick their own, such as
    // 3, 4 and 5.
    std::uint32_t objnum = 10;
    for (Core_packet packet : packets) {
        // A number set by the test is kept, so that object() can find the packet by it. The loop
        // works on copies and leaves the caller's packets alone.
        if (packet.canHaveProperty(PROP_SCORE_OBJNUM) && !packet.hasProperty(PROP_SCORE_OBJNUM))
            packet.setUInt32(PROP_SCORE_OBJNUM, objnum++);
        list.pushBack(packet);
    }
    // The packets went straight into the list, so the marker cache is rebuilt once the last one is
    // in.
    model->findPart(1)->rebuildMarkerCache();
    return model;
}

// Only the part is named. Used this way the target takes in every packet of the part, the marker
// point included, which is why the object counts below are one higher than the packets given.
Score_selection wholePart()
{
    Score_selection target;
    target.m_part_id = 1;
    return target;
}

// The sub number picks what is meant inside a chord: 1 is the whole chord, while 1001 and 1502
// mean single notes, counted from 0 after the 1000 or 1500.
Score_selection object(std::uint32_t objnum, std::uint16_t sub = 1)
{
    Score_selection target;
    target.m_sel_type = kSelectionPartPacket;
    target.m_part_id = 1;
    target.m_packet_objnum = objnum;
    target.m_packet_objsub = sub;
    return target;
}

// Holds the info by value, because the UI state it is read from ends with summarise.
struct Summary {
    UI_selection_info info;
    std::size_t undo_count = 0;
};

Summary summarise(Score_model& model, const std::vector<Score_selection>& targets, bool range = false)
{
    Score_layout layout;
    UI_state state;
    // A start and an end turn the selection into a range, here all of measure 1 up to the start of
    // measure 2. Without them the targets count as single objects, which changes how signatures
    // are counted.
    if (range) {
        state.selection().setStart(Score_pos(1, 0, 1));
        state.selection().setEnd(Score_pos(2, 0, 1));
    }
    UI_edit_command command(kSummaryKind);
    // A copy of the document from before the run, needed because execute gets the model itself and
    // could change it.
    const Score_document before = model;
    // False means that the score was not changed; the summary is filled all the same.
    EXPECT_FALSE(command.execute(model, layout, state, targets));
    EXPECT_TRUE(delta_test::documentsEqual(before, model));
    return {state.selection().info(), model.undoCount()};
}

Core_packet tremolo(std::int32_t slashes)
{
    Core_packet packet = chord(1, 4, {u"C4"});
    // Zero leaves both tremolo properties off, which makes a plain note and not a tremolo with no
    // slashes.
    if (slashes != 0) {
        packet.setEnumCode(PROP_TREMOLO_TYPE, ENUM_TREMOLO_TYPE_SLASHES);
        packet.setUInt8(PROP_TREMOLO_NUMBER, static_cast<std::uint8_t>(slashes));
    }
    return packet;
}

TEST(SelectionSummary, TremoloSlashesFromTheFirstNoteOn)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> slashes;
        std::int32_t min;
        std::int32_t max;
    };
    // A plain note counts as 0 only when it comes first. In {2, 0, 3} the middle note does not
    // pull the minimum down, so the range is 2 to 3, while {0, 2} gives 0 to 2.
    const Case cases[] = {
        {"2 and 3", {2, 3}, 2, 3},
        {"2, none, 3", {2, 0, 3}, 2, 3},
        {"a first note without slashes", {0, 2}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Core_packet> packets;
        for (const std::int32_t n : c.slashes)
            packets.push_back(tremolo(n));
        auto model = partOf(packets);
        const Summary summary = summarise(*model, {wholePart()});
        EXPECT_EQ(summary.info.m_note_slashes_min, c.min);
        EXPECT_EQ(summary.info.m_note_slashes_max, c.max);
        // Notes without slashes are still counted as notes, so this is 3 for {2, 0, 3}.
        EXPECT_EQ(summary.info.m_note_count, static_cast<std::int32_t>(c.slashes.size()));
    }
}

TEST(SelectionSummary, SignaturesCountAsObjectsOnlyOutsideARange)
{
    Core_packet key(PACKET_KEY_SIGNATURE);
    key.setUInt32(PROP_SCORE_OBJNUM, 3);
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32(PROP_SCORE_OBJNUM, 4);
    auto model = partOf({key, meter});
    // The range holds the measure's point too.
    const Summary in_range = summarise(*model, {wholePart()}, true);
    EXPECT_EQ(in_range.info.m_object_count, 3);
    // In a range the two signatures are part of the object count of 3 but do not raise their own
    // counters.
    EXPECT_EQ(in_range.info.m_keysig_count, 0);
    EXPECT_EQ(in_range.info.m_timesig_count, 0);
    const Summary as_objects = summarise(*model, {object(3), object(4)});
    // Two targets, two objects: the marker point is not among them this time.
    EXPECT_EQ(as_objects.info.m_object_count, 2);
    EXPECT_EQ(as_objects.info.m_keysig_count, 1);
    EXPECT_EQ(as_objects.info.m_timesig_count, 1);
    EXPECT_EQ(as_objects.info.m_markers, (std::set<std::uint32_t>{1}));
}

TEST(SelectionSummary, DurationsPlayedAndNotated)
{
    // A triplet eighth: it plays for 1/12, and three in the time of two make its written value
    // 1/12 * 3/2 = 1/8.
    Core_packet triplet = chord(1, 12, {u"C4"});
    triplet.setUInt32(PROP_TUPLET_FITS, 3);
    triplet.setUInt32(PROP_TUPLET_INTO, 2);
    triplet.setUInt32(PROP_RHYTHMIC_COUNT, 6);
    auto model = partOf({triplet});
    const UI_selection_info info = summarise(*model, {wholePart()}).info;
    // Multiplied out instead of comparing the fields, so an unreduced total such as 2/24 passes as
    // 1/12.
    EXPECT_EQ(info.m_duration_total.m_count * 12, info.m_duration_total.m_divis);
    EXPECT_EQ(info.m_notated_total.m_count * 8, info.m_notated_total.m_divis);
    EXPECT_EQ(info.m_noterest_duration_range.m_test_count, 1);
    EXPECT_EQ(info.m_noterest_notated_range.minimum().m_count * 8, info.m_noterest_notated_range.minimum().m_divis);
    // Its start and its end: 6/24 and 6/24 + 1/12.
    EXPECT_EQ(info.m_noterest_position_range.m_test_count, 2);
    const Score_pos earliest = info.m_noterest_position_range.minimum();
    const Score_pos latest = info.m_noterest_position_range.maximum();
    EXPECT_EQ(std::uint64_t{earliest.m_count} * 4, std::uint64_t{earliest.m_divis});
    // The end is 1/4 + 1/12 = 1/3. The products here are taken in 64 bits so that they cannot
    // overflow.
    EXPECT_EQ(std::uint64_t{latest.m_count} * 3, std::uint64_t{latest.m_divis});
    EXPECT_EQ(info.m_voices, (std::set<std::uint8_t>{1}));

    Core_packet without_divis = chord(1, 4, {u"D4"});
    // Without its divisor the duration cannot be used: the note is still counted, but it adds
    // nothing to the totals or the duration range.
    without_divis.removeProperty(PROP_DURATION_DIVIS);
    auto other = partOf({without_divis});
    const UI_selection_info none = summarise(*other, {wholePart()}).info;
    EXPECT_EQ(none.m_duration_total.m_count, 0u);
    EXPECT_EQ(none.m_notated_total.m_count, 0u);
    EXPECT_EQ(none.m_noterest_duration_range.m_test_count, 0);
    EXPECT_EQ(none.m_note_count, 1);
}

TEST(SelectionSummary, OneNoteOfAChordOrTheWholeChord)
{
    Core_packet three = chord(1, 4, {u"C4", u"E4", u"G4"});
    three.setUInt32(PROP_SCORE_OBJNUM, 5);
    // Symbol 1 is counted as an x head and 5 as a diamond. Each of the three notes has a different
    // symbol, so the counts tell which note was taken.
    three.setUInt8Vector(PROP_NOTE_SYMBOLS, {0, 1, 5});
    auto model = partOf({three});
    struct Case {
        const char* name;
        Score_selection target;
        std::int32_t all;
        std::int32_t x;
        std::int32_t diamond;
    };
    // Note 1 is E4, the second entry, because the note index starts at 0. The whole chord and the
    // range give 3, 1 and 1: the total includes the plain head of C4, which has no counter in this
    // table.
    const Case cases[] = {
        {"note 1", object(5, 1001), 1, 1, 0},
        {"note 2 by its 1500 code", object(5, 1502), 1, 0, 1},
        {"the whole chord", object(5, 1), 3, 1, 1},
        {"a range", wholePart(), 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Summary summary = summarise(*model, {c.target});
        EXPECT_EQ(summary.info.m_note_symbol_all, c.all);
        EXPECT_EQ(summary.info.m_note_symbol_x, c.x);
        EXPECT_EQ(summary.info.m_note_symbol_diamond, c.diamond);
    }
}

TEST(SelectionSummary, FlagsSidesAlignmentsAndHiding)
{
    Core_packet start = regionEnd(PACKET_HAIRPIN, true, 2, 0, 1);
    start.setBool(PROP_HIDDEN, true);
    Core_packet end = regionEnd(PACKET_HAIRPIN, false, 2, 1, 2);
    // Hidden like the start, to show that the pair adds one to the hidden count and not two.
    end.setBool(PROP_HIDDEN, true);
    Core_packet text = placed(PACKET_TEXT, 0, 1);
    // Code 4 is the alignment that the tucked counter picks up.
    text.setEnumCode(PROP_ALIGNMENT, 4);
    text.setEnumCode(PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_BELOW);
    text.setFloat(PROP_STAFF_DISTANCE, 3.0f);
    Core_packet cue = rest(1, 4);
    cue.setBool(PROP_IS_CUES, true);
    cue.setBool(PROP_HIDDEN_REST, true);
    auto model = partOf({start, end, text, cue});
    const Summary summary = summarise(*model, {wholePart()});
    const UI_selection_info& info = summary.info;
    // The two hairpin ends, the text, the rest and the measure's marker point.
    EXPECT_EQ(info.m_object_count, 5);
    // Only the hairpin's start is hideable.
    EXPECT_EQ(info.m_hidden_count, 1);
    EXPECT_EQ(info.m_alignment_tucked, 1);
    EXPECT_EQ(info.m_staffside_below, 1);
    EXPECT_EQ(info.m_staff_distance_set, 1);
    EXPECT_EQ(info.m_is_cues_count, 1);
    EXPECT_EQ(info.m_rests_hidden, 1);
    EXPECT_EQ(info.m_rest_count, 1);
    EXPECT_EQ(info.m_noterest_count, 1);
    EXPECT_EQ(info.m_is_grand_staff_count, 0);
    // A second run on the same state starts again from nothing.
    Score_layout layout;
    // One state for both runs, since summarise would make a new one each time. If the counts piled
    // up, they would end at 10 and 2.
    UI_state state;
    UI_edit_command command(kSummaryKind);
    command.execute(*model, layout, state, {wholePart()});
    command.execute(*model, layout, state, {wholePart()});
    EXPECT_EQ(state.selection().info().m_object_count, 5);
    EXPECT_EQ(state.selection().info().m_hidden_count, 1);
}

// The refresh's runner in the tests: the whole of part 1 summarised.
int g_summary_runs = 0;

// A plain function with the signature the runner needs. It has no object to keep a count in, so
// the runs are counted in a global that the test sets to zero first.
void summariseWholePart(Score_model& document, Score_layout& view, UI_state& state)
{
    ++g_summary_runs;
    runSelectionEditCommand(document, view, state, {wholePart()});
}

TEST(SelectionSummary, RefreshRunsOnceUntilTheSelectionChanges)
{
    auto model = partOf({chord(1, 4, {u"C4"}), rest(1, 4)});
    Score_layout layout;
    UI_state state;
    // A value no run would give. If it is still there after the refresh, nothing counted or reset
    // the summary.
    state.selection().infoForUpdate().m_note_count = 9;

    // Nothing registered: nothing runs and the summary stays invalid.
    UI_state::setSummaryRunner(nullptr);
    state.refreshSelectionInfo(*model, layout);
    EXPECT_FALSE(state.selection().isInfoValid());
    EXPECT_EQ(state.selection().info().m_note_count, 9);

    UI_state::setSummaryRunner(summariseWholePart);
    g_summary_runs = 0;
    state.refreshSelectionInfo(*model, layout);
    // The summary is valid after the first call, so this one must return without running it again.
    state.refreshSelectionInfo(*model, layout);
    EXPECT_EQ(g_summary_runs, 1);
    EXPECT_TRUE(state.selection().isInfoValid());
    EXPECT_EQ(state.selection().info().m_note_count, 1);
    EXPECT_EQ(state.selection().info().m_rest_count, 1);

    // A changed selection counts again from nothing, not on top.
    state.selection().setInfoValid(false);
    state.refreshSelectionInfo(*model, layout);
    EXPECT_EQ(g_summary_runs, 2);
    EXPECT_EQ(state.selection().info().m_note_count, 1);
    EXPECT_EQ(state.selection().info().m_noterest_count, 2);
    UI_state::setSummaryRunner(nullptr);
}

TEST(SelectionSummary, ResetEmptiesCountsTotalsRangesAndLists)
{
    // The rest is in voice 2, which gives the reset two voices to clear.
    auto model = partOf({chord(1, 4, {u"C4"}), rest(1, 8, 2)});
    Score_layout layout;
    UI_state state;
    runSelectionEditCommand(*model, layout, state, {wholePart()});
    UI_selection_info& info = state.selection().infoForUpdate();
    // These checks make sure there is something to empty. On a blank summary the reset would pass
    // without doing anything.
    ASSERT_EQ(info.m_noterest_count, 2);
    ASSERT_EQ(info.m_voices.size(), 2u);
    ASSERT_GT(info.m_noterest_position_range.m_test_count, 0);
    // info is a reference to the summary in the state, so the values after the reset are read
    // through it directly.
    state.selection().resetSelectionInfo();
    EXPECT_EQ(info.m_object_count, 0);
    EXPECT_EQ(info.m_noterest_count, 0);
    EXPECT_EQ(info.m_duration_total.m_count, 0u);
    // An empty total is 0/1 and not 0/0, which keeps it a valid fraction to add to.
    EXPECT_EQ(info.m_duration_total.m_divis, 1u);
    EXPECT_EQ(info.m_notated_total.m_count, 0u);
    EXPECT_EQ(info.m_notated_total.m_divis, 1u);
    EXPECT_EQ(info.m_noterest_duration_range.m_test_count, 0);
    EXPECT_EQ(info.m_noterest_notated_range.m_test_count, 0);
    EXPECT_EQ(info.m_noterest_position_range.m_test_count, 0);
    EXPECT_EQ(info.m_noterest_position_range.minimum().m_marker, 0u);
    EXPECT_TRUE(info.m_markers.empty());
    EXPECT_TRUE(info.m_voices.empty());
}

TEST(SelectionSummary, TheRegisteredSummaryCountsTheSelectedRange)
{
    auto model = partOf({chord(1, 4, {u"C4"}), chord(1, 4, {u"E4"}), rest(1, 2)});
    Score_layout layout;
    UI_state state;
    state.selection().setStart(Score_pos(1, 0, 1));
    state.selection().setEnd(Score_pos(2, 0, 1));
    // Here the targets are not handed over: they have to be found from the range and the staff set
    // in the state.
    state.selection().setStaffs({TStaff_ident(1, 1)});
    registerSelectionSummary();
    state.refreshSelectionInfo(*model, layout);
    // Taken out right after the refresh. The checks below read what the state already holds and
    // need no runner.
    UI_state::setSummaryRunner(nullptr);
    EXPECT_TRUE(state.selection().isInfoValid());
    EXPECT_EQ(state.selection().info().m_note_count, 2);
    EXPECT_EQ(state.selection().info().m_rest_count, 1);
    // The refresh leaves no undo entry, so looking at a selection never shows up as an edit.
    EXPECT_EQ(model->undoCount(), 0u);
}

}  // namespace
