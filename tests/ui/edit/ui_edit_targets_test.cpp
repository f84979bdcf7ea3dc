// Whether the packet under a part cursor belongs to an edit target: ranges
// and carets, grace notes at a range's start, the staff test, timeline
// targets and the kinds that name one packet or one measure.
#include "score/document/score_part_cursor.h"
#include "score/document/score_selection.h"

#include "tests/ui/ui_edit_support.h"

#include <gtest/gtest.h>

namespace {

using namespace edit_test;

// Builds a kind 0 target and leaves its staff fields at their defaults. Equal positions make it a
// caret, and default-constructed positions leave it without bounds; the cases below use all three
// forms.
Score_selection rangeTarget(Score_pos from, Score_pos to)
{
    Score_selection target;
    target.m_sel_type = 0;
    target.m_from_pos = from;
    target.m_to_pos = to;
    return target;
}

// An ordinary eighth chord turned into a grace note by the flag and the separate grace duration of
// 1/8. In the walk test it stands directly before D4 and shares that note's beat.
Core_packet graceNote(const char16_t* name)
{
    Core_packet packet = chord(1, 8, {name});
    packet.setBool(PROP_IS_GRACE_NOTE, true);
    packet.setUInt32(PROP_GRACE_DUR_COUNT, 1);
    packet.setUInt32(PROP_GRACE_DUR_DIVIS, 8);
    return packet;
}

// The first pitch of each note in the target, in walk order, and whether
// the walk met the end flag.
struct Walk {
    std::vector<std::uint16_t> pitches;
    // Passed by reference to every isInSelection call of a walk, so after the walk it shows what
    // those calls left in it.
    bool past_end = false;
};

// Visits only the notes packets of the part and asks the cursor about each one. A pitch is
// recorded only for accepted packets, so the result shows both which notes were taken and their
// order.
Walk walkTarget(Score_part& part, const Score_selection& target)
{
    Walk walk;
    Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_NOTES));
    // The loop does not stop once past_end is set. A note behind the range that was accepted by
    // mistake therefore still turns up in the pitches and fails the comparison.
    while (cursor.stepForward()) {
        if (!cursor.isInSelection(target, walk.past_end))
            continue;
        std::vector<std::uint16_t> pitches;
        cursor.packet()->getUInt16Vector(PROP_PITCHES, pitches);
        // at(0) throws on an empty vector, so the scores walked here must hold notes with at least
        // one pitch and no rests.
        walk.pitches.push_back(pitches.at(0));
    }
    return walk;
}

// The quarters of measure 1 lie at 0, 1/4, 2/4 and 3/4. The range from 1/4 to 3/4 takes D4 and E4
// but not F4, because the end is exclusive, and it leaves out the grace G4 at its start. A caret
// at 1/4 runs on to the end of the measure and adds F4.
TEST(TargetTest, RangesEndBeforeTheirEndAndCaretsAtTheirMeasureEnd)
{
    // Measure 1: C, then a grace G before D at beat 2, E, F; measure 2: G.
    auto model = openScore(
        {{chord(1, 4, {u"C4"}), graceNote(u"G4"), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})},
         {chord(1, 1, {u"G4"})}});
    Score_part& part = firstPart(*model);
    struct Case {
        const char* name;
        Score_selection target;
        std::vector<const char16_t*> pitches;
        // The flag is not simply "a later note exists": the range ending at the start of measure 2
        // leaves out that measure's G4 and still expects false, while the caret inside measure 1
        // expects true.
        bool past_end;
    };
    const Case cases[] = {
        {"range of beats 2 and 3", rangeTarget({1, 1, 4}, {1, 3, 4}), {u"D4", u"E4"}, true},
        {"caret at beat 2", rangeTarget({1, 1, 4}, {1, 1, 4}), {u"D4", u"E4", u"F4"}, true},
        {"whole first measure", rangeTarget({1, 0, 1}, {2, 0, 1}), {u"C4", u"G4", u"D4", u"E4", u"F4"}, false},
        {"second measure to its end", rangeTarget({2, 0, 1}, {2, kMeasureEndCount, 1}), {u"G4"}, false},
        {"no bounds", rangeTarget({}, {}), {u"C4", u"G4", u"D4", u"E4", u"F4", u"G4"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Walk walk = walkTarget(part, c.target);
        std::vector<std::uint16_t> wanted;
        for (const char16_t* name : c.pitches)
            wanted.push_back(pitchCode(name));
        EXPECT_EQ(walk.pitches, wanted);
        EXPECT_EQ(walk.past_end, c.past_end);
    }
}

// A cursor standing on packet, the second of a measure 1 (LCM 4).
struct One_packet {
    // The marker point has to come first in the list, because it tells the cursor which measure it
    // is in; the targets that name a measure are tested against that number.
    explicit One_packet(const Core_packet& packet)
    {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, 1);
        point.setUInt32(PROP_RHYTHMIC_LCM, 4);
        list.pushBack(point);
        list.pushBack(packet);
        cursor = Score_part_cursor::forwardWalk(Score_part_filter(), list.firstNode(), list.endNode());
        // The walk has no filter, so the first step lands on the marker point and the second on
        // the packet under test.
        cursor.stepForward();
        cursor.stepForward();
    }
    // Each question starts with its own flag and drops it afterwards, so an answer does not depend
    // on an earlier call.
    bool in(const Score_selection& target)
    {
        bool past_end = false;
        return cursor.isInSelection(target, past_end);
    }
    // Declared before the cursor, so it is constructed first and destroyed last; the cursor walks
    // the nodes of this list.
    Core_packet_list list;
    Score_part_cursor cursor;
};

// Takes the packet by value, so the caller's packet stays as it was and variants can be built on
// one another, as staff2 is built on voice3.
Core_packet withUInt8(Core_packet packet, std::int32_t property, std::uint8_t value)
{
    packet.setUInt8(property, value);
    return packet;
}

// An explicit staff wins: voice 3 alone belongs to data staff 1, but with staff 2 set it is taken
// on data staff 2. Without a staff the voice decides, voice 3 going to staff 1 and voice 6 to
// staff 2, and a tie goes by its attached voice. A packet with none of these passes.
TEST(TargetTest, StaffTestReadsStaffThenVoiceThenAttachedVoice)
{
    const Core_packet voice3 = withUInt8(chord(1, 4, {u"C4"}), PROP_VOICE, 3);
    const Core_packet voice6 = withUInt8(chord(1, 4, {u"C4"}), PROP_VOICE, 6);
    const Core_packet staff2 = withUInt8(voice3, PROP_STAFF, 2);
    const Core_packet staff1 = withUInt8(voice6, PROP_STAFF, 1);
    const Core_packet tie5 = onPitch(PACKET_TIE, 0, 1, u"C4", 5);
    const Core_packet text = placed(PACKET_TEXT, 0, 1);
    struct Case {
        const char* name;
        const Core_packet* packet;
        // Zero switches the staff test off: voice 6 passes with data staff 1 here, though the same
        // pair is refused when this number is 2.
        std::uint8_t staff_num;
        std::uint8_t data_staff_num;
        bool in;
    };
    const Case cases[] = {
        {"voice 3, data staff 0", &voice3, 2, 0, true},        {"voice 3, data staff 1", &voice3, 2, 1, true},
        {"voice 3, data staff 2", &voice3, 2, 2, false},       {"voice 6, data staff 2", &voice6, 2, 2, true},
        {"voice 6, data staff 1", &voice6, 2, 1, false},       {"Staff 2 decides over voice 3", &staff2, 2, 2, true},
        {"Staff 1 on staff 2", &staff1, 2, 2, false},          {"attached voice 5, data staff 1", &tie5, 2, 1, false},
        {"attached voice 5, data staff 2", &tie5, 2, 2, true}, {"no staff test with staff 0", &voice6, 0, 1, true},
        {"neither staff nor voice", &text, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        One_packet one(*c.packet);
        // Without bounds only the staff numbers can refuse the packet.
        Score_selection target = rangeTarget({}, {});
        target.m_staff_num = c.staff_num;
        target.m_data_staff_num = c.data_staff_num;
        EXPECT_EQ(one.in(target), c.in);
    }
}

// The note lasts 0.5 from its start when it has a stop time. Its objnum 40 is the one the kind 1
// target asks for.
Core_packet timed(double start, bool with_stop)
{
    Core_packet packet(PACKET_SEQUENCE_NOTE);
    packet.setDouble(PROP_START_RTIME, start);
    if (with_stop)
        packet.setDouble(PROP_STOP_RTIME, start + 0.5);
    packet.setUInt32(PROP_SCORE_OBJNUM, 40);
    return packet;
}

// The time range takes its start and leaves out its end, so 1.0 is in and 2.0 is out. A note at
// 1.5 is still refused if it has no stop time.
TEST(TargetTest, TimelineTargetsGoByRealTime)
{
    Score_selection range = rangeTarget({1, 0, 1}, {2, 0, 1});
    range.m_part_tm = true;
    range.m_from_rtime = 1.0;
    range.m_to_rtime = 2.0;
    // Each further target is a copy of the range with one aspect changed, so it keeps the timeline
    // flag and the times 1.0 to 2.0. Clearing the end position alone is enough to refuse a note at
    // 1.5.
    Score_selection unbounded = range;
    unbounded.m_to_pos = Score_pos();
    // Kind 1 goes by objnum and not by time: the note at 5.0 lies outside the range and has no
    // stop time, yet it is accepted.
    Score_selection object = range;
    object.m_sel_type = 1;
    object.m_packet_objnum = 40;
    Score_selection other_kind = range;
    other_kind.m_sel_type = 3;
    struct Case {
        const char* name;
        Core_packet packet;
        const Score_selection* target;
        bool in;
    };
    const Case cases[] = {
        {"start at the range start", timed(1.0, true), &range, true},
        {"start at the range end", timed(2.0, true), &range, false},
        {"no stop time", timed(1.5, false), &range, false},
        {"range without an end marker", timed(1.5, true), &unbounded, false},
        {"kind 1 by objnum", timed(5.0, false), &object, true},
        {"kind 3 in the timeline", timed(1.5, true), &other_kind, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        One_packet one(c.packet);
        EXPECT_EQ(one.in(*c.target), c.in);
    }
}

// Kinds 1 and 2 compare the objnum, and kinds 4 and 5 compare the measure. Kind 4 also takes
// section breaks and repeats of its measure, which kind 5 refuses for a break. Kind 3 lets the
// packet pass without any objnum or position being set.
TEST(TargetTest, KindsThatNameAPacketOrAMeasure)
{
    Core_packet objnum7 = placed(PACKET_TEXT, 0, 1);
    objnum7.setUInt32(PROP_SCORE_OBJNUM, 7);
    Score_selection by_objnum;
    by_objnum.m_sel_type = 1;
    by_objnum.m_packet_objnum = 7;
    Score_selection header_objnum = by_objnum;
    header_objnum.m_sel_type = 2;
    Score_selection other_objnum = by_objnum;
    other_objnum.m_packet_objnum = 8;
    Score_selection measure1;
    measure1.m_sel_type = 5;
    measure1.m_from_pos = Score_pos(1, 0, 1);
    Score_selection sections1 = measure1;
    sections1.m_sel_type = 4;
    Score_selection measure2 = measure1;
    measure2.m_from_pos = Score_pos(2, 0, 1);
    Score_selection kind3;
    kind3.m_sel_type = 3;

    struct Case {
        const char* name;
        Core_packet packet;
        const Score_selection* target;
        bool in;
    };
    const Case cases[] = {
        {"kind 1, its objnum", objnum7, &by_objnum, true},
        {"kind 2, its objnum", objnum7, &header_objnum, true},
        {"kind 1, another objnum", objnum7, &other_objnum, false},
        {"kind 5, a section break", Core_packet(PACKET_SECTION_BREAK), &measure1, false},
        {"kind 4, a section break", Core_packet(PACKET_SECTION_BREAK), &sections1, true},
        {"kind 4, a section repeat", Core_packet(PACKET_SECTION_REPEAT), &sections1, true},
        {"kind 4, another measure", Core_packet(PACKET_SECTION_BREAK), &measure2, false},
        {"kind 3 passes", objnum7, &kind3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        One_packet one(c.packet);
        EXPECT_EQ(one.in(*c.target), c.in);
    }
    // The measure's own point, for kinds 4 and 5.
    Core_packet_list list;
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, 1);
    list.pushBack(point);
    Score_part_cursor cursor = Score_part_cursor::forwardWalk(Score_part_filter(), list.firstNode(), list.endNode());
    // A single step keeps the cursor on the marker point. One_packet would not do here, since it
    // always moves on to the second packet.
    ASSERT_TRUE(cursor.stepForward());
    bool past_end = false;
    EXPECT_TRUE(cursor.isInSelection(measure1, past_end));
    EXPECT_TRUE(cursor.isInSelection(sections1, past_end));
    EXPECT_FALSE(cursor.isInSelection(measure2, past_end));
    // One flag served all three calls, so even the refusal for measure 2 must not have set it.
    EXPECT_FALSE(past_end);
}

}  // namespace
