// The clipboard set: copying measures, voices and single notes from built
// scores, and pasting them back through the paste engine with undo.
#include "platform/crash_log.h"
#include "score/layout/score_layout.h"
#include "score/queries/score_marker_queries.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/ui/entry/ui_entry_targets.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using entry_reads::numberOr;
using namespace edit_test;

namespace {

using entry_test::noteOf;
using entry_test::rangeOf;

// The log lines written since the last clear, one per line.
std::string loggedLines()
{
    std::string out;
    for (const auto& entry : platform::CrashLog::instance().entries()) {
        out.append(entry.text.begin(), entry.text.end());
        out += '\n';
    }
    return out;
}

// Matches a whole message, not a part of it, so an expected text has to agree with the logged one
// to the last full stop.
bool logged(const std::u16string& text)
{
    const auto entries = platform::CrashLog::instance().entries();
    return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.text == text; });
}

// Lists the voices in run order, repeats included. A run that only marks a measure start shows up
// as voice 0, so {1, 0, 1} reads as notes, measure start, notes.
std::vector<std::uint8_t> runVoices(const UI_clipboard_staff& staff)
{
    std::vector<std::uint8_t> voices;
    for (const UI_clipboard_run& run : staff.m_runs)
        voices.push_back(run.m_voice);
    return voices;
}

// Compares by value through cross products: 1/2 and 2/4 agree because 1 * 4 == 2 * 2. The products
// are 64 bits wide, so 32-bit factors cannot overflow them. Both divisors must be non-zero, since
// 0/0 would agree with everything.
bool sameDur(const Score_dur& a, const Score_dur& b)
{
    return std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis;
}

// Flattens the pitches of the measure's chords into one list in packet order, whatever their voice
// or staff. A measure with only rests gives an empty list.
std::vector<std::uint16_t> pitchesInMeasure(Score_part& part, std::uint32_t marker)
{
    std::vector<std::uint16_t> out;
    Score_part_cursor cursor = part.cursorAtMarker(marker);
    while (cursor.stepForward() && cursor.isInMarker(marker)) {
        if (cursor.packet()->type() == PACKET_NOTES)
            for (const std::uint16_t code : pitchesOf(*cursor.packet()))
                out.push_back(code);
    }
    return out;
}

// GoogleTest builds a new fixture for every test, so each starts with an empty set. Within one
// test a second copy of the same staff joins the first one's entry, which is why tests that loop
// over cases use a new set per case.
class UIClipboardCopy : public ::testing::Test {
protected:
    Score_layout layout;
    UI_clipboard_set set;
};

// Positions are {measure, count, divisor, grace index}, and the end is exclusive: the range runs
// from 1/2 of measure 1 up to 1/4 of measure 2. A note belongs to it when it starts inside, even
// if it sounds past the end. G is a half note starting at 0, so it is copied; A starts at 1/2 and
// stays out.
TEST_F(UIClipboardCopy, ARangeFromBeatThreeKeepsOffsetsPerMeasure)
{
    auto model = openScore({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})},
                            {chord(1, 2, {u"G4"}), chord(1, 2, {u"A4"})},
                            {chord(1, 1, {u"B4"})}});
    Score_part& part = firstPart(*model);
    // From beat 3 of measure 1 to beat 2 of measure 2: the end lies inside measure 2.
    set.copyRanges(*model, layout, {rangeOf(part, {1, 1, 2, 0}, {2, 1, 4, 0})}, false);
    ASSERT_EQ(set.m_staves.size(), 1u);
    const UI_clipboard_staff& staff = set.m_staves.front();
    EXPECT_EQ(runVoices(staff), (std::vector<std::uint8_t>{1, 0, 1}));
    auto run = staff.m_runs.begin();
    // Offsets count from where the copy begins within a measure: E sits at 1/2 of measure 1, but
    // the copy begins there, so its run has offset 0.
    EXPECT_TRUE(sameDur(run->m_offset, {0, 1}));
    EXPECT_EQ(run->m_packets.count(), 2u);  // E and F; C and D start before beat 3
    ++run;
    EXPECT_TRUE(run->m_measure_start);
    ++run;
    EXPECT_TRUE(sameDur(run->m_offset, {0, 1}));
    EXPECT_EQ(run->m_packets.count(), 1u);  // the G only
    EXPECT_EQ(staff.measureCount(), 1u);
    EXPECT_TRUE(sameDur(staff.m_max_first_content, {1, 2}));
    EXPECT_FALSE(staff.m_objects_only);

    // A range ending exactly at a measure start records no start for it.
    UI_clipboard_set other;
    other.copyRanges(*model, layout, {rangeOf(part, {1, 0, 1, 0}, {2, 0, 1, 0})}, false);
    EXPECT_EQ(other.m_staves.front().measureCount(), 0u);
}

// Two ranges of the same staff are joined into one entry that begins at the earlier start. Grace
// index 1 comes before index 0 at the same beat, so the D4 grace note is taken; had the first
// range's start won, the copy would begin with E4.
TEST_F(UIClipboardCopy, ASelectionFromAGraceNoteStartsAtItBeforeItsMainNote)
{
    Core_packet grace = chord(1, 8, {u"D4"});
    grace.setBool(PROP_IS_GRACE_NOTE, true);
    auto model = openScore({{chord(1, 4, {u"C4"}), grace, chord(1, 4, {u"E4"}), chord(1, 2, {u"F4"})}, {}});
    Score_part& part = firstPart(*model);
    // Beat 2 with grace index 1 against beat 2 itself: the grace position is earlier.
    set.copyRanges(*model, layout,
                   {rangeOf(part, {1, 1, 4, 0}, {2, 0, 1, 0}), rangeOf(part, {1, 1, 4, 1}, {2, 0, 1, 0})}, false);
    ASSERT_EQ(set.m_staves.size(), 1u);
    const UI_clipboard_staff& staff = set.m_staves.front();
    ASSERT_EQ(staff.m_runs.size(), 1u);
    const UI_clipboard_run& run = staff.m_runs.front();
    EXPECT_TRUE(sameDur(run.m_offset, {0, 1}));
    std::vector<std::uint16_t> copied;
    for (const Core_packet_node* node = run.m_packets.firstNode(); node != run.m_packets.endNode(); node = node->m_next)
        copied.push_back(pitchesOf(node->m_packet).front());
    EXPECT_EQ(copied, codesOf({u"D4", u"E4", u"F4"}));
    // The grace note adds nothing to the first measure's content.
    EXPECT_TRUE(sameDur(staff.m_max_first_content, {3, 4}));
}

// Packets stay in their stored order and a new run begins wherever the voice changes, so voices 1,
// 2, 1 give three runs and not two grouped by voice.
TEST_F(UIClipboardCopy, AlternatingVoicesGiveOneRunEachAndCopiesAreCounted)
{
    auto model = openScore({{chord(1, 2, {u"C5"}, 1), chord(1, 2, {u"C4"}, 2), chord(1, 2, {u"D5"}, 1)}});
    Score_part& part = firstPart(*model);
    set.copyTarget(*model, layout, rangeOf(part, {1, 0, 1, 0}, {1, 1, 1, 0}));
    const UI_clipboard_staff& staff = set.m_staves.front();
    EXPECT_EQ(runVoices(staff), (std::vector<std::uint8_t>{1, 2, 1}));
    EXPECT_EQ(staff.voicesUsed(), (std::set<std::uint8_t>{1, 2}));
    // A second copy into the same entry: the first-content extremes.
    set.copyTarget(*model, layout, rangeOf(part, {1, 1, 2, 0}, {1, 1, 1, 0}));
    EXPECT_EQ(staff.m_copy_count, 2u);
    EXPECT_TRUE(sameDur(staff.m_min_first_content, {1, 2}));
    // Content adds up over the voices: three half notes give 3/2, more than the 1/1 that the range
    // spans.
    EXPECT_TRUE(sameDur(staff.m_max_first_content, {3, 2}));
}

// The sub-object number picks what is copied from the packet: 1001 takes the chord's second note,
// E4 at index 1, and 1 takes the chord as a whole. Both leave m_objects_only set, unlike a range
// copy.
TEST_F(UIClipboardCopy, OneNoteOfAChordOrTheWholeChord)
{
    auto model = openScore({{chord(1, 1, {u"C4", u"E4", u"G4"})}});
    Score_part& part = firstPart(*model);
    const Core_packet& notes = packetOf(part, PACKET_NOTES);
    struct Case {
        std::uint16_t objsub;
        std::vector<std::uint16_t> pitches;
    };
    const Case cases[] = {
        {1001, codesOf({u"E4"})},
        {1, codesOf({u"C4", u"E4", u"G4"})},
    };
    for (const Case& c : cases) {
        UI_clipboard_set one;
        one.copyTarget(*model, layout, noteOf(part, notes, c.objsub));
        ASSERT_EQ(one.m_staves.size(), 1u) << c.objsub;
        const UI_clipboard_staff& staff = one.m_staves.front();
        ASSERT_EQ(staff.m_runs.size(), 1u) << c.objsub;
        EXPECT_EQ(pitchesOf(staff.m_runs.front().m_packets.packetAt(0)), c.pitches) << c.objsub;
        EXPECT_TRUE(staff.m_objects_only);
    }
}

// The two slur packets are the ends of one region, tied together by id 7. A copy of measure 1
// alone holds just the start, which is dropped unless m_keep_region_ids is set; a copy of both
// measures holds the pair and keeps it without the flag being touched.
TEST_F(UIClipboardCopy, AHalfCopiedSlurLosesItsEndUnlessIdsAreKept)
{
    Core_packet slur_start = regionEnd(PACKET_SLUR, true, 7, 0, 1);
    slur_start.setUInt8(PROP_STAFF, 1);
    Core_packet slur_end = regionEnd(PACKET_SLUR, false, 7, 0, 1);
    slur_end.setUInt8(PROP_STAFF, 1);
    auto model = openScore({{chord(1, 1, {u"C4"}), slur_start}, {chord(1, 1, {u"D4"}), slur_end}});
    Score_part& part = firstPart(*model);
    auto slursIn = [](const UI_clipboard_staff& staff) {
        return std::count_if(staff.m_items.begin(), staff.m_items.end(),
                             [](const UI_clipboard_item& item) { return item.m_packet.type() == PACKET_SLUR; });
    };
    for (const bool keep : {false, true}) {
        UI_clipboard_set one;
        // Has to be set before copyRanges(), since the lone end is dropped while copying, not when
        // pasting.
        one.m_keep_region_ids = keep;
        one.copyRanges(*model, layout, {rangeOf(part, {1, 0, 1, 0}, {1, 1, 1, 0})}, false);
        EXPECT_EQ(slursIn(one.m_staves.front()), keep ? 1 : 0) << keep;
    }
    UI_clipboard_set both;
    both.copyRanges(*model, layout, {rangeOf(part, {1, 0, 1, 0}, {2, 1, 1, 0})}, false);
    EXPECT_EQ(slursIn(both.m_staves.front()), 2);
}

// Both staves are copied from the same score: what one copy takes the other has to leave out, so a
// packet that is copied twice or lost shows up in one of the two cases.
TEST_F(UIClipboardCopy, ARangeOfOneStaffTakesOnlyItsNotesAndMarksAlsoTheOnesNamingNoVoiceOrStaff)
{
    // The right hand's notes and dynamic as entered, naming no voice nor
    // staff (voice 1, staff 1); the left hand's notes in voice 5, its pedal
    // mark on staff 2.
    Core_packet right = chord(1, 2, {u"C5"});
    right.removeProperty(PROP_VOICE);
    Core_packet rightRest = rest(1, 2);
    rightRest.removeProperty(PROP_VOICE);
    const Core_packet piano = placed(PACKET_DYNAMIC, 0, 1);
    Core_packet pedal = placed(PACKET_EXPRESSION, 0, 1);
    pedal.setUInt8(PROP_STAFF, 2);
    auto model = openScore({{piano, pedal, right, rightRest, chord(1, 1, {u"C3"}, 5)}}, 0, 2);
    Score_part& part = firstPart(*model);
    struct Case {
        std::uint8_t staff;
        std::vector<std::int32_t> types;
        std::vector<std::uint16_t> pitches;
        std::vector<std::int32_t> marks;
    };
    const Case cases[] = {
        {1, {PACKET_NOTES, PACKET_REST}, codesOf({u"C5"}), {PACKET_DYNAMIC}},
        {2, {PACKET_NOTES}, codesOf({u"C3"}), {PACKET_EXPRESSION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.staff));
        UI_clipboard_set one;
        one.copyRanges(*model, layout, {rangeOf(part, {1, 0, 1, 0}, {1, 1, 1, 0}, c.staff)}, false);
        ASSERT_EQ(one.m_staves.size(), 1u);
        std::vector<std::int32_t> types;
        std::vector<std::uint16_t> pitches;
        for (const UI_clipboard_run& run : one.m_staves.front().m_runs)
            for (const Core_packet_node* node = run.m_packets.firstNode(); node != run.m_packets.endNode();
                 node = node->m_next) {
                types.push_back(node->m_packet.type());
                if (node->m_packet.type() == PACKET_NOTES)
                    for (const std::uint16_t code : pitchesOf(node->m_packet))
                        pitches.push_back(code);
            }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(pitches, c.pitches);
        std::vector<std::int32_t> marks;
        for (const UI_clipboard_item& item : one.m_staves.front().m_items)
            if (!item.m_measure_start)
                marks.push_back(item.m_packet.type());
        EXPECT_EQ(marks, c.marks);
    }
}

// Measures count from 1, so a start in measure 0 names no place. The copy then leaves the set
// without any entry, not with an empty one.
TEST_F(UIClipboardCopy, NoStartMarkerCopiesNothing)
{
    auto model = openScore({{chord(1, 1, {u"C4"})}});
    set.copyRanges(*model, layout, {rangeOf(firstPart(*model), {0, 0, 1, 0}, {1, 1, 1, 0})}, false);
    EXPECT_TRUE(set.m_staves.empty());
}

class UIClipboardPaste : public UIClipboardCopy {};

// Walks the whole round trip: copy measure 1, aim it at its own staff, open an undo step, paste,
// undo. After an edit the part is fetched again with firstPart(), so no check depends on a
// reference taken before the paste.
TEST_F(UIClipboardPaste, AMeasurePastedBackIsOneUndoStepAndUndoesToTheOriginal)
{
    auto model = openScore({{chord(1, 2, {u"C4"}), chord(1, 2, {u"E4"})}, {rest(1, 1)}, {rest(1, 1)}});
    Score_part& part = firstPart(*model);
    set.copyRanges(*model, layout, {rangeOf(part, {1, 0, 1, 0}, {2, 0, 1, 0})}, false);
    set.setTargetsToSource();
    // Slices the model down to its Score_document base. This copy does not follow later edits, so
    // it can serve as the state the undos must lead back to.
    const Score_document before = *model;
    const std::size_t undo_before = model->undoCount();

    platform::CrashLog_test_access::clear();
    set.beginUndoStep();
    ASSERT_TRUE(set.paste(*model, {2, 0, 1, 0}, false, true, true, false)) << loggedLines();
    EXPECT_EQ(pitchesInMeasure(firstPart(*model), 2), codesOf({u"C4", u"E4"}));
    EXPECT_EQ(model->undoCount(), undo_before + 1);
    // Two half notes from {2, 0, 1, 0} end at 1/1 of measure 2; the end is given as the full
    // length of that measure, not as the start of measure 3.
    EXPECT_TRUE(positionsEqual(set.pasteEnd(), {2, 1, 1, 0}));
    EXPECT_EQ(set.pastedStaves(), (std::set<TStaff_ident>{TStaff_ident(set.m_staves.front().m_dest)}));
    // The written packets carry no objnums of their own; the model gives new ones.
    EXPECT_TRUE(packetOf(firstPart(*model), PACKET_NOTES, 2).hasProperty(PROP_SCORE_OBJNUM));

    // A second paste is a second step; undoing both gives the original back.
    set.beginUndoStep();
    ASSERT_TRUE(set.paste(*model, {3, 0, 1, 0}, false, true, true, false));
    EXPECT_EQ(model->undoCount(), undo_before + 2);
    ASSERT_TRUE(model->undo());
    EXPECT_EQ(pitchesInMeasure(firstPart(*model), 2), codesOf({u"C4", u"E4"}));
    EXPECT_TRUE(pitchesInMeasure(firstPart(*model), 3).empty());
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
}

// A voice is mapped in steps: swap or paste voice first, then the move to the target staff. The
// second staff adds 4, so voice 2 becomes 2 + 4 = 6 there. The copied note starts out in voice 3.
TEST_F(UIClipboardPaste, SwappedVoicesAndAPasteVoice)
{
    auto model = openScore({{chord(1, 1, {u"C4"}, 3)}, {rest(1, 1)}});
    Score_part& part = firstPart(*model);
    struct Case {
        bool swap;
        std::uint8_t paste_voice;
        std::uint8_t dest_staff;
        std::uint32_t voice;
    };
    const Case cases[] = {
        {true, 0, 0, 4},  // 3 <-> 4
        {false, 2, 0, 2},  // into voice 2
        {false, 2, 2, 6},  // into voice 2, then onto the second staff
    };
    for (const Case& c : cases) {
        auto copy = std::make_unique<Score_model>();
        static_cast<Score_document&>(*copy) = static_cast<const Score_document&>(*model);
        UI_clipboard_set one;
        // The part of the first model will do here, since rangeOf() reads nothing from it but the
        // id, which the copied document shares.
        one.copyRanges(*copy, layout, {rangeOf(part, {1, 0, 1, 0}, {2, 0, 1, 0})}, false);
        one.setTargetsToSource();
        one.m_swap_voices = c.swap;
        one.m_paste_voice = c.paste_voice;
        // Comes after setTargetsToSource(), which sets the targets itself. With staff 0 the voice
        // is not shifted, as the first two cases show.
        one.m_staves.front().m_dest.m_staff_num = c.dest_staff;
        ASSERT_TRUE(one.paste(*copy, {2, 0, 1, 0}, false, true, true, false));
        Score_part& pasted = firstPart(*copy);
        // No case expects voice 0, so a paste that wrote no note is caught too.
        std::uint32_t voice = 0;
        Score_part_cursor cursor = pasted.cursorAtMarker(2);
        while (cursor.stepForward())
            if (cursor.packet()->type() == PACKET_NOTES)
                voice = numberOr(*cursor.packet(), PROP_VOICE, 1);
        EXPECT_EQ(voice, c.voice) << c.swap << " " << int(c.paste_voice) << " " << int(c.dest_staff);
    }
}

// A pasted region must not share the id of the copied one, and each type here has a list of its
// own to draw from. The list is filled up on purpose: with one id left the result is known in
// advance, and with none left the paste has to refuse.
TEST_F(UIClipboardPaste, PastedRegionsGetOneFreshIdPerRegionAndNoneLeftFailsCleanly)
{
    struct Case {
        std::int32_t type;
        Score_region_list& (*list)(Score_part&);
    };
    const Case cases[] = {
        {PACKET_SLUR, [](Score_part& p) -> Score_region_list& { return p.maps().slurMap(1); }},
        {PACKET_TRILL, [](Score_part& p) -> Score_region_list& { return p.maps().trillMap(); }},
    };
    for (const Case& c : cases) {
        Core_packet region_start = regionEnd(c.type, true, 7, 0, 1);
        Core_packet region_end = regionEnd(c.type, false, 7, 1, 2);
        for (Core_packet* end : {&region_start, &region_end})
            if (end->canHaveProperty(PROP_STAFF))
                end->setUInt8(PROP_STAFF, 1);
        // A 4/4 meter keeps measure 2 a whole note long when the paste takes
        // out its rest: a changed bound rebuilds the region lists, and with
        // them the ids reserved below.
        Core_packet four_four(PACKET_TIME_SIGNATURE);
        four_four.setUInt32Vector(PROP_METER_COUNTS, {4});
        four_four.setUInt32Vector(PROP_METER_DIVISORS, {4});
        Score_packets_builder builder(nullptr);
        builder.measure({four_four});
        builder.measure();
        builder.addPart(u"Part", {{chord(1, 2, {u"C4"}), chord(1, 2, {u"D4"}), region_start, region_end}, {rest(1, 1)}},
                        1, {});
        auto model = std::make_unique<Score_model>();
        static_cast<Score_document&>(*model) = builder.finish();
        UI_clipboard_set one;
        one.copyRanges(*model, layout, {rangeOf(firstPart(*model), {1, 0, 1, 0}, {2, 0, 1, 0})}, false);
        one.setTargetsToSource();

        // Every id but one taken: that one is given to both ends.
        Score_region_list& taken = c.list(firstPart(*model));
        for (std::uint32_t id = 1; id <= kMaxRegionId; ++id)
            if (id != 321)
                taken.reserveRegionId(static_cast<std::uint16_t>(id));
        one.beginUndoStep();
        ASSERT_TRUE(one.paste(*model, {2, 0, 1, 0}, false, true, true, false)) << c.type;
        int ends = 0;
        // The fresh id is read from the clipboard's own items: the paste has written it there in
        // place of the copied 7, alike for both ends.
        for (const UI_clipboard_item& item : one.m_staves.front().m_items) {
            if (item.m_packet.type() == c.type) {
                EXPECT_EQ(numberOr(item.m_packet, PROP_REGION_ID, 0), 321u) << c.type;
                ++ends;
            }
        }
        EXPECT_EQ(ends, 2) << c.type;

        // None left: the paste fails and changes nothing.
        Score_region_list& full = c.list(firstPart(*model));
        for (std::uint32_t id = 1; id <= kMaxRegionId; ++id)
            full.reserveRegionId(static_cast<std::uint16_t>(id));
        const Score_document before = *model;
        const std::size_t undo_before = model->undoCount();
        one.beginUndoStep();
        EXPECT_FALSE(one.paste(*model, {2, 0, 1, 0}, false, true, true, false)) << c.type;
        EXPECT_EQ(model->undoCount(), undo_before);
        EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
        EXPECT_TRUE(one.pastedStaves().empty());
    }
}

// The copy is made while the part is still sound; the damage comes after it, so the failure arises
// in paste() and not in copyRanges(). A failed paste has to return false, log its reason, close
// the undo step and leave the document as it found it, damage included.
TEST_F(UIClipboardPaste, APasteLeavingTheMarkerSequenceInvalidIsTakenBack)
{
    auto model = openScore({{chord(1, 1, {u"C4"})}, {rest(1, 1)}, {rest(1, 1)}});
    Score_part& part = firstPart(*model);
    set.copyRanges(*model, layout, {rangeOf(part, {1, 0, 1, 0}, {2, 0, 1, 0})}, false);
    set.setTargetsToSource();
    // A damaged part: a measure 9 the metapart does not have, before its end.
    Core_packet_list damage;
    damage.pushBack(control(PROP_DELTA_EDIT_PART, part.partId()));
    // A delta names the part first, then moves to an index; the packet that follows is inserted
    // there. Looking up the end marker's index puts measure 9 in front of it.
    damage.pushBack(control(PROP_DELTA_MOVE, indexOf(part, PACKET_END_MARKER)));
    Core_packet nine(PACKET_MARKER_POINT);
    nine.setUInt32(PROP_MARKER, 9);
    damage.pushBack(nine);
    Core_packet_list unused;
    model->applyDelta(damage, unused, false);
    const Score_document before = *model;
    const std::size_t undo_before = model->undoCount();

    set.beginUndoStep();
    platform::CrashLog_test_access::clear();
    EXPECT_FALSE(set.paste(*model, {2, 0, 1, 0}, false, true, true, false));
    EXPECT_TRUE(logged(u"MARKERS - Pasting into part 1, marker sequence made invalid.")) << loggedLines();
    EXPECT_EQ(model->undoCount(), undo_before);
    EXPECT_FALSE(set.undoStepOpen());
    EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
}

TEST(UIClipboardSet, TheSetsPasteHelpers)
{
    UI_clipboard_set set;
    set.staffEntry(TStaff_ident(4, 1));
    set.staffEntry(TStaff_ident(0, 0));
    set.staffEntry(TStaff_ident(6, 1)).m_dest_layout_staff = 5;  // takes no part
    // staffEntry() finds or adds: asking for (4, 1) again gives the entry made above. The
    // references a and b are taken once all three entries exist, so no later insertion can move
    // them.
    UI_clipboard_staff& a = set.staffEntry(TStaff_ident(4, 1));
    a.appendItem({0, 1}, Core_packet(PACKET_TEXT));
    UI_clipboard_staff& b = set.staffEntry(TStaff_ident(0, 0));
    b.m_dest_layout_staff = 9;
    a.m_dest_layout_staff = 3;
    EXPECT_EQ(&set.staffEntry(TStaff_ident(4, 1)), &a);
    EXPECT_TRUE(set.plainItemsOnly());
    a.startRun({0, 1}, 1);
    a.m_runs.back().m_packets.pushBack(rest(1, 4));
    EXPECT_FALSE(set.plainItemsOnly());
    a.m_paste = b.m_paste = true;
    // The 7 is there to show that the list is replaced, not added to: of the layout staves 3, 5
    // and 9 just 3 remains.
    std::vector<std::uint32_t> indexes{7};
    set.destinationStaffIndexes(indexes);
    // Neither the metapart entry nor one that does not take part.
    EXPECT_EQ(indexes, (std::vector<std::uint32_t>{3}));
    b.m_paste = false;
    set.setTarget(TStaff_ident(4, 1), TStaff_ident(5, 2));
    EXPECT_TRUE(a.m_paste);
    EXPECT_EQ(a.m_dest, TStaff_ident(5, 2));
    EXPECT_FALSE(b.m_paste);
    // The staff follows from the voice here: 6 lies on staff 2, as 5 does in the two-staff copy.
    EXPECT_EQ(packetStaff(chord(1, 4, {u"C4"}, 6)), 2);
    set.continueUndoStep();
    set.reset();
    EXPECT_TRUE(set.m_staves.empty());
    EXPECT_FALSE(set.undoStepOpen());
}

}  // namespace

namespace {

Core_packet meter(std::uint32_t count, std::uint32_t divisor)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {count});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {divisor});
    return packet;
}

// The given packets go into measure 1 of the metapart, whose entry in a copy has the ident (0, 0),
// and not into the part.
std::unique_ptr<Score_model> scoreWithMeters(std::vector<Core_packet> first_measure)
{
    Score_packets_builder builder(nullptr);
    builder.measure(first_measure);
    builder.measure();
    builder.measure();
    builder.addPart(u"Part", {{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    return model;
}

std::size_t metersOf(const UI_clipboard_staff& staff)
{
    return static_cast<std::size_t>(std::count_if(staff.m_items.begin(), staff.m_items.end(), [](const auto& item) {
        return item.m_packet.type() == PACKET_TIME_SIGNATURE;
    }));
}

// Measure 1 carries the single 4/4. A copy from it finds the signature twice, as a packet and as
// the one in force at the start; a copy from measure 2 gets neither, although 4/4 still holds
// there.
TEST_F(UIClipboardCopy, OpeningSignaturesOnlyFromTheFirstMeasure)
{
    auto model = scoreWithMeters({meter(4, 4)});
    for (const std::uint32_t from : {1u, 2u}) {
        UI_clipboard_set one;
        one.copyAllStaves(*model, layout, {from, 0, 1, 0}, {3, 0, 1, 0});
        std::size_t meters = 0;
        for (const UI_clipboard_staff& staff : one.m_staves)
            if (staff.m_source == TStaff_ident(0, 0))
                meters += metersOf(staff);
        EXPECT_EQ(meters, from == 1 ? 2u : 0u) << from;  // the copied one and the one in force
    }
}

// Pastes into measure 2, where 4/4 already holds from measure 1. The leading 4/4 repeats it and is
// dropped; the measure start moves on to measure 3, where the 3/4 is written. Without the drop the
// counts would read {4, 4, 3}.
TEST_F(UIClipboardPaste, IntoTheMetapartTheFirstEqualSignatureIsDroppedALaterOneKept)
{
    auto model = scoreWithMeters({meter(4, 4)});
    UI_clipboard_staff staff;
    staff.m_paste = true;
    staff.appendItem({0, 1}, meter(4, 4));
    staff.appendMeasureStart();
    staff.appendItem({0, 1}, meter(3, 4));
    UI_clipboard_set one;
    one.addStaff(staff);
    ASSERT_TRUE(one.paste(*model, {2, 0, 1, 0}, false, true, true, false)) << loggedLines();
    std::vector<std::uint32_t> counts;
    for (const Core_packet_node* node = model->metapart().packetList().firstNode();
         node != model->metapart().packetList().endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_TIME_SIGNATURE)
            continue;
        std::vector<std::uint32_t> meter_counts;
        node->m_packet.getUInt32Vector(PROP_METER_COUNTS, meter_counts);
        counts.push_back(meter_counts.front());
    }
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{4, 3}));
}

// The clef sits at 1/1 of measure 1, a whole note in and so at its very end, yet it governs
// measure 2. A copy from measure 2 has to take it along and place it at 0/1, where the copy
// begins.
TEST_F(UIClipboardCopy, TheClefAtTheEndOfThePreviousMeasureOpensTheCopy)
{
    Core_packet bass(PACKET_CLEF);
    bass.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
    bass.setUInt32(PROP_SPECIFIC_COUNT, 1);
    bass.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    bass.setUInt8(PROP_STAFF, 1);
    auto model = openScore({{chord(1, 1, {u"C4"}), bass}, {chord(1, 1, {u"D3"})}});
    delta_test::refreshEverything(*model);
    set.copyRanges(*model, layout, {rangeOf(firstPart(*model), {2, 0, 1, 0}, {3, 0, 1, 0})}, false);
    const UI_clipboard_staff& staff = set.m_staves.front();
    ASSERT_FALSE(staff.m_items.empty());
    const Core_packet& first = staff.m_items.front().m_packet;
    EXPECT_EQ(first.type(), PACKET_CLEF);
    // The fallback 9 matches neither expected value, so a missing position fails instead of
    // passing as 0.
    EXPECT_EQ(numberOr(first, PROP_SPECIFIC_COUNT, 9), 0u);
    EXPECT_EQ(numberOr(first, PROP_SPECIFIC_DIVIS, 9), 1u);
}

}  // namespace

namespace {

// Timed items hold times, not note values, so they are quantized before they can go into a notated
// part. The entry for the metapart is added last, and paste() has to move it to the front.
TEST_F(UIClipboardPaste, MetapartEntriesGoFirstAndTimedItemsIntoNotationAreQuantized)
{
    auto model = openScore({{rest(1, 1)}, {rest(1, 1)}});
    const auto part_id = static_cast<std::int32_t>(firstPart(*model).partId());
    UI_clipboard_staff timed;
    timed.m_paste = true;
    timed.m_source = timed.m_dest = TStaff_ident(part_id, 1);
    timed.m_timeline = true;
    // A half note at the copy start, a quarter after it; times from the copy start.
    Score_seq_item half;
    // Times are in whole notes: 0.0 to 0.5 is a half note, 0.5 to 0.75 a quarter.
    half.m_pitch.fromCode(pitchCode(u"E4"));
    half.m_start_rtime = 0.0;
    half.m_stop_rtime = 0.5;
    Score_seq_item quarter = half;
    quarter.m_pitch.fromCode(pitchCode(u"G4"));
    quarter.m_start_rtime = 0.5;
    quarter.m_stop_rtime = 0.75;
    timed.m_seq_items = {half, quarter};
    UI_clipboard_staff meta;
    meta.m_paste = true;
    set.addStaff(timed);
    set.addStaff(meta);
    const Score_document before = *model;
    const std::size_t steps = model->undoCount();
    platform::CrashLog_test_access::clear();
    ASSERT_TRUE(set.paste(*model, {2, 0, 1, 0}, false, true, true, false));
    EXPECT_EQ(set.m_staves.front().m_source, TStaff_ident(0, 0));
    EXPECT_FALSE(logged(u"pasteStaff: part 1: timed items are not notated; the entry is left out"));
    // Notated from the paste position on: measure 2 holds the two notes.
    EXPECT_TRUE(pitchesInMeasure(firstPart(*model), 1).empty());
    EXPECT_EQ(pitchesInMeasure(firstPart(*model), 2), codesOf({u"E4", u"G4"}));
    // The quantizer's change and the paste's are one undo step.
    EXPECT_EQ(model->undoCount(), steps + 1);
    ASSERT_TRUE(model->undo());
    EXPECT_EQ(describeDifference(before, *model), "parts alike");
}

}  // namespace
