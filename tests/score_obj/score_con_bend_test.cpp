// Bends: the segments read from the "Bend" lists (defaults, mismatched and
// out-of-range lists), the amount texts, the start chord found through the
// rhythm index, the system flags, and the drag of a segment's end in time
// and amount.
#include "score_obj/score_con_bend.h"

#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/bend_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace bend_test;

// Follows a bend's data from a packet into its segments and, while dragging, back into the packet.
// bench.create() turns a packet and two positions into a bend; these tests check its members and
// the captured log, so the capture has to exist before create() runs. The drag tests go through
// Drag_case, which starts a bend and two packets from the same lists, and check packet and bend
// after the move. This helper matches part of a message, so a test can leave off numbers that
// vary.
bool logged(const Score_log_capture& log, const std::u16string& text)
{
    const auto texts = log.texts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::u16string& t) { return t.find(text) != std::u16string::npos; });
}

const std::u16string kMismatch = u"Bend lists (wtimes, segments, quarter tones, etc) don't match in size";

// Covers the whole path from raw lists to segments: absent or unequal lists end in one default
// bend, and usable ones are taken entry by entry with their times clamped.
TEST(BendCreate, SegmentListsGiveTheFigure)
{
    struct Case {
        const char* what;
        Core_packet packet;
        std::vector<double> wtimes;
        std::vector<std::int32_t> kinds;
        std::vector<std::int8_t> amounts;
        std::vector<std::u16string> texts;
        bool mismatch_logged;
    };
    // In the packets the kinds are plain numbers: 0 is a bend, 1 a release, 2 a hold, 3 a vibrato
    // and 5 a whammy segment. Times count whole notes from the bend's start, amounts count quarter
    // tones.
    const Case cases[] = {
        {"no lists: one full bend ending a whole note on",
         bendPacket(std::nullopt, std::nullopt, std::nullopt),
         {1.0},
         {kBendSegmentBend},
         {4},
         {u"Full"},
         false},
        {"sizes 2, 2, 1: all discarded",
         bendPacket(std::vector<double>{0.25, 0.5}, std::vector<std::uint8_t>{0, 1}, std::vector<std::int8_t>{2}),
         {1.0},
         {kBendSegmentBend},
         {4},
         {u"Full"},
         true},
        {"times clamped to 0 .. 1,000,000",
         bendPacket(std::vector<double>{-5.0, 2000000.0}, std::vector<std::uint8_t>{0, 2},
                    std::vector<std::int8_t>{2, 2}),
         {0.0, 1000000.0},
         {kBendSegmentBend, kBendSegmentHold},
         {2, 2},
         {u"1/2", u""},
         false},
        {"release, vibrato and whammy",
         bendPacket(std::vector<double>{0.25, 0.5, 0.75}, std::vector<std::uint8_t>{1, 3, 5},
                    std::vector<std::int8_t>{0, 0, -4}),
         {0.25, 0.5, 0.75},
         {kBendSegmentRelease, kBendSegmentVibrato, kBendSegmentWhammy},
         {0, 0, -4},
         {u"", u"", u"-1"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bend_bench bench;
        Score_log_capture log;
        const auto bend = bench.create(c.packet, Score_pos(1, 0, 4), Score_pos(2, 0, 4));
        ASSERT_NE(bend, nullptr);
        // Checked in both directions: unequal lists have to log the message, and absent or merely
        // out-of-range ones must not.
        EXPECT_EQ(logged(log, kMismatch), c.mismatch_logged);
        // The loop below indexes the segments by the expected length, so a shorter list has to
        // stop the test here.
        ASSERT_EQ(bend->m_bend_segments.size(), c.wtimes.size());
        for (std::size_t i = 0; i < c.wtimes.size(); ++i) {
            const Bend_segment& s = bend->m_bend_segments[i];
            EXPECT_DOUBLE_EQ(s.m_wtime, c.wtimes[i]);
            EXPECT_EQ(s.m_bend_release_segment, c.kinds[i]);
            EXPECT_EQ(s.m_quarter_tones, c.amounts[i]);
            EXPECT_EQ(s.m_bend_text, c.texts[i]);
            EXPECT_EQ(s.m_draw_text, !c.texts[i].empty());
        }
        EXPECT_EQ(bend->m_score_objnum, 90);
        // This amount stays 4 in cases whose segments hold 2, 0 or -4, so it is not taken from the
        // segment list.
        EXPECT_EQ(bend->m_quarter_tones, 4);
        EXPECT_STREQ(bend->typeName(), "bend");
    }
}

TEST(BendCreate, SegmentEndsBecomePositionsOrFallBackLogged)
{
    Bend_bench bench;
    Score_log_capture log;
    const auto bend = bench.create(
        bendPacket(std::vector<double>{0.5, 20.0}, std::vector<std::uint8_t>{0, 1}, std::vector<std::int8_t>{4, 0}),
        Score_pos(1, 2, 4), Score_pos(2, 0, 4));
    ASSERT_EQ(bend->m_bend_segments.size(), 2u);
    // Count 2 of 4 in the first measure is 2/4 = 0.5 whole notes. Segment times are added to this
    // value before they are turned into positions.
    EXPECT_DOUBLE_EQ(bend->m_start_rtime, 0.5);
    // 0.5 + 0.5 lies on the barline: the next measure's start.
    EXPECT_EQ(bend->m_bend_segments[0].m_bend_pos_tween.m_pos1.m_marker, 2u);
    // A fraction of 0 means the end lies on the first position itself, not between two.
    EXPECT_FLOAT_EQ(bend->m_bend_segments[0].m_bend_pos_tween.m_tween, 0.0f);
    // 20.5 lies past the score's four measures: the start plus one instead.
    EXPECT_TRUE(logged(log, u"Bend segment could not find position tween for its rtime (part 1, marker 1)"));
    // The fallback time is 0.5 + 1 = 1.5, the middle of measure 2, so this marker is 2 as well;
    // the log line above tells the fallback from the ordinary path.
    EXPECT_EQ(bend->m_bend_segments[1].m_bend_pos_tween.m_pos1.m_marker, 2u);
}

// The attached pitches choose which heads are bent, while the string and degree ranges span the
// whole chord: with B3 alone attached, the strings still run from 2 to 3. Head ids are 1000 plus
// the note's index, so B3 as the second note gives 1001.
TEST(BendCreate, FindsTheStartChordAndItsBentHeads)
{
    struct Case {
        const char* what;
        std::vector<Bend_note> notes;
        std::vector<std::uint16_t> attached;
        std::vector<std::uint16_t> pitches;
        std::vector<std::int16_t> objsubs;
        std::uint8_t min_string;
        std::uint8_t max_string;
        std::int8_t min_degree;
        std::int8_t max_degree;
    };
    const std::uint16_t g3 = pitchCode(u"G3");
    const std::uint16_t b3 = pitchCode(u"B3");
    // A note is its string, its pitch and its staff degree; string 0 marks a note without a string
    // and does not enter the range.
    const Case cases[] = {
        {"every head of the chord when none is attached",
         {{3, u"G3", -2}, {2, u"B3", 0}},
         {},
         {g3, b3},
         {1000, 1001},
         2,
         3,
         -2,
         0},
        {"the attached pitch only", {{3, u"G3", -2}, {2, u"B3", 0}}, {b3}, {b3}, {1001}, 2, 3, -2, 0},
        {"an attached pitch the chord lacks gives head 0", {{4, u"D3", -4}}, {b3}, {b3}, {0}, 4, 4, -4, -4},
        {"notes without strings keep the range 1..6", {{0, u"G3", 1}}, {}, {g3}, {1000}, 1, 6, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bend_bench bench;
        // The chord has to be in the bench before create() looks for it, at the same measure and
        // count as the bend's start.
        bench.addItem(1, 1, 21, c.notes);
        Core_packet packet = bendPacket(std::nullopt, std::nullopt, std::nullopt);
        // The property is set for a non-empty list alone, so the cases without attached pitches
        // leave it untouched instead of storing an empty list.
        if (!c.attached.empty()) {
            ASSERT_EQ(packet.setUInt16Vector(PROP_ATTACHED_PITCHES, c.attached), kPacketOk);
        }
        const auto bend = bench.create(packet, Score_pos(1, 1, 4), Score_pos(2, 1, 4));
        EXPECT_TRUE(bend->m_starts_in_system);
        EXPECT_EQ(bend->m_objnum_start, 21u);
        EXPECT_EQ(bend->m_attached_pitches, c.pitches);
        EXPECT_EQ(bend->m_objsub_starts, c.objsubs);
        EXPECT_EQ(bend->m_minimum_string_in_chord, c.min_string);
        EXPECT_EQ(bend->m_maximum_string_in_chord, c.max_string);
        EXPECT_EQ(bend->m_min_staff_degree, c.min_degree);
        EXPECT_EQ(bend->m_max_staff_degree, c.max_degree);
    }
}

// The bench holds no chord in any case, so a lookup has to fail and log. A bend begun before the
// system does no lookup and therefore logs nothing.
TEST(BendCreate, SystemFlagsAndAMissingChord)
{
    struct Case {
        const char* what;
        std::int32_t first_marker;
        Score_pos start;
        Score_pos end;
        bool starts_in;
        bool before;
        bool after;
        bool chord_missing_logged;
    };
    const Case cases[] = {
        {"inside the system, no chord there", 1, Score_pos(2, 1, 4), Score_pos(3, 0, 4), true, false, false, true},
        {"begun in an earlier system: no chord looked up", 2, Score_pos(1, 1, 4), Score_pos(2, 2, 4), false, true,
         false, false},
        {"running on into the next system", 1, Score_pos(3, 2, 4), Score_pos(4, 1, 4), true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bend_bench bench;
        // Set before create(), which compares the start with the system's first measure: a start
        // in measure 1 lies before a system that begins at 2.
        bench.system.m_first_marker = c.first_marker;
        Score_log_capture log;
        const auto bend = bench.create(bendPacket(std::nullopt, std::nullopt, std::nullopt), c.start, c.end);
        EXPECT_EQ(bend->m_starts_in_system, c.starts_in);
        EXPECT_EQ(bend->m_extends_before_system, c.before);
        EXPECT_EQ(bend->m_extends_after_system, c.after);
        // The expected text stops before the marker's number because that differs between the
        // cases.
        EXPECT_EQ(logged(log, u"Bend could not find start note to connect to (part 1, marker"), c.chord_missing_logged);
        // A failed lookup and a skipped one leave the same state: object number 0, the full string
        // range 1 to 6 and no heads.
        EXPECT_EQ(bend->m_objnum_start, 0u);
        EXPECT_EQ(bend->m_minimum_string_in_chord, 1);
        EXPECT_EQ(bend->m_maximum_string_in_chord, 6);
        EXPECT_TRUE(bend->m_objsub_starts.empty());
        EXPECT_EQ(bend->m_system_begin.m_marker, static_cast<std::uint32_t>(c.first_marker));
        EXPECT_EQ(bend->m_system_end.m_count, kMeasureEndCount);
    }
}

// Four quarter tones make one step, so 6 reads 1 1/2 and 11 reads 2 3/4. Exactly 4 is "Full" for a
// bend but "1" for a whammy segment, which also keeps a minus sign. Zero, 12 quarter tones either
// way, a negative bend, holds, vibrato and an unknown kind give an empty text.
TEST(BendText, AmountTextsPerKind)
{
    struct Case {
        std::int32_t kind;
        std::int8_t quarter_tones;
        const char16_t* text;
    };
    const Case cases[] = {
        {kBendSegmentWhammy, -4, u"-1"},    {kBendSegmentBend, 4, u"Full"},
        {kBendSegmentHold, 4, u""},         {kBendSegmentRelease, 6, u"1 1/2"},
        {kBendSegmentBend, 1, u"1/4"},      {kBendSegmentBend, -2, u""},
        {kBendSegmentBend, 12, u""},        {kBendSegmentWhammy, 4, u"1"},
        {kBendSegmentWhammy, 0, u""},       {kBendSegmentWhammy, -11, u"-2 3/4"},
        {kBendSegmentWhammy, 11, u"2 3/4"}, {kBendSegmentVibrato, 2, u""},
        {kBendSegmentWhammy, -12, u""},     {7, 4, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.quarter_tones));
        EXPECT_EQ(bendAmountText(c.kind, c.quarter_tones), ustring(c.text));
    }
}

// A bend of the bench's measure 1 from count 0, with its segments set from
// the lists, and the drag whose packets hold the same lists.
struct Drag_case {
    Bend_bench bench;
    Score_con_bend bend;
    Score_drag_info drag;

    // Sets just the members that a drag needs, without bench.create(). The lists may differ in
    // length: the longest one fixes the number of segments and absent entries become 0, while the
    // packets receive the lists as given. Three empty lists leave the bend without segments.
    Drag_case(const std::vector<double>& w, const std::vector<std::uint8_t>& k, const std::vector<std::int8_t>& q)
    {
        bend.m_part_id = kPart;
        bend.m_staff_num = 1;
        bend.m_start_pos = Score_pos(1, 0, 4);
        for (std::size_t i = 0; i < std::max({w.size(), k.size(), q.size()}); ++i) {
            Bend_segment s;
            s.m_wtime = i < w.size() ? w[i] : 0.0;
            s.m_bend_release_segment = i < k.size() ? k[i] : 0;
            s.m_quarter_tones = i < q.size() ? q[i] : 0;
            bend.m_bend_segments.push_back(s);
        }
        drag.m_initial_packet = bendPacket(w, k, q);
        // Both packets start out equal, so a later difference in the edited one comes from the
        // drag or from the test itself.
        drag.m_edited_packet = drag.m_initial_packet;
    }
    // Moves the pointer from x0 to x1 (page units) and dy up.
    void move(std::int32_t id, float x0, float x1, float dy)
    {
        drag.m_drag_point = id;
        drag.m_start_x = x0;
        drag.m_x = x1;
        // The drag carries the pointer's position and its movement separately; both have to agree,
        // so the movement is derived here.
        drag.m_dx = x1 - x0;
        drag.m_dy = dy;
        bend.dragpointDrag(bench.ctx, drag);
    }
    // Reads the edited packet, not the bend, so a test can check the two apart. The result is
    // empty when the packet has no such list.
    std::vector<double> wtimes() const
    {
        std::vector<double> out;
        drag.m_edited_packet.getDoubleVector(PROP_BEND_WTIMES, out);
        return out;
    }
    std::vector<std::int8_t> amounts() const
    {
        std::vector<std::int8_t> out;
        drag.m_edited_packet.getInt8Vector(PROP_BEND_QUARTER_TONES_LIST, out);
        return out;
    }
};

// The new time follows the pointer's own place: x 80 gives (80 - 10) / 100 = 0.7. It is then held
// between the neighbours' ends. A hold keeps 0.02 from the end before it, while a bend may share
// that end, so x 20, or 0.1, becomes 0.52 for a hold and 0.5 for a bend.
TEST(BendDrag, SegmentEndStaysBetweenItsNeighbours)
{
    struct Case {
        const char* what;
        std::vector<double> w;
        std::vector<std::uint8_t> k;
        std::int32_t id;
        float x0;
        float x1;
        double expected;
    };
    // x 10 + 100 t for t whole notes from the bend's start.
    const Case cases[] = {
        {"a hold dragged left past the previous end stops 0.02 after it",
         {0.5, 1.0},
         {0, 2},
         3001,
         100.0f,
         20.0f,
         0.52},
        {"a bend may reach the previous end", {0.5, 1.0}, {2, 0}, 3001, 100.0f, 20.0f, 0.5},
        {"the first segment does not go below 0", {0.5, 1.0}, {0, 2}, 3000, 60.0f, 10.0f, 0.0},
        {"stops 0.02 before a following hold", {0.5, 1.0}, {0, 2}, 3000, 60.0f, 200.0f, 0.98},
        {"moves freely inside the limits", {0.5, 1.0}, {0, 2}, 3000, 60.0f, 80.0f, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drag_case d(c.w, c.k, {4, 4});
        // With dy at 0 the amounts stay as they are, so the time is the one thing that moves.
        d.move(c.id, c.x0, c.x1, 0.0f);
        EXPECT_TRUE(d.drag.m_changed);
        // Segment handles are numbered from the base in list order, so 3001 is the entry at index
        // 1.
        const auto i = static_cast<std::size_t>(c.id - kBendSegmentIdBase);
        std::vector<double> expected = c.w;
        expected[i] = c.expected;
        const std::vector<double> w = d.wtimes();
        ASSERT_EQ(w.size(), expected.size());
        // Compared with a tolerance because limits such as 0.5 + 0.02 have no exact binary form.
        EXPECT_NEAR(w[i], expected[i], 1e-9);
        // The drag has to write the same time to the bend as to the packet, or the drawn figure
        // and the edited data would part.
        EXPECT_NEAR(d.bend.m_bend_segments[i].m_wtime, c.expected, 1e-9);
    }
}

// The kinds list comes from the file and may be shorter than the times.
TEST(BendDrag, KindsListShorterThanTheTimesBoundsTheUpperLimit)
{
    // Here i is the index of the moved segment and t the time asked for. The gap of 0.02 before
    // the next end depends on the next segment's kind; with no kind at i + 1 the limit is the
    // plain end, so t = 9.0 becomes 1.5 instead of 1.48.
    struct Case {
        const char* what;
        std::vector<double> w;
        std::vector<std::uint8_t> k;
        std::size_t i;
        double t;
        double expected;
    };
    const Case cases[] = {
        {"no kind for the next segment: its end is the limit", {0.5, 1.0, 1.5}, {0, 2}, 1, 9.0, 1.5},
        {"a kind for the next segment: 0.02 before it", {0.5, 1.0, 1.5}, {0, 2, 2}, 1, 9.0, 1.48},
        {"no kind for the segment itself: a bend's lower limit", {0.5, 1.0}, {0}, 1, 0.1, 0.5},
        {"empty kinds", {0.5, 1.0}, {}, 0, 3.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(clampBendSegmentTime(c.t, c.i, c.w, c.k), c.expected, 1e-9);
    }

    // A kind left in the list's storage beyond its end is not read.
    std::vector<std::uint8_t> shortened{0, 2, 2};
    // Shrinking a vector keeps its storage, so the old third kind may still lie behind the end.
    // Using it would give 1.48.
    shortened.resize(2);
    EXPECT_NEAR(clampBendSegmentTime(9.0, 1, {0.5, 1.0, 1.5}, shortened), 1.5, 1e-9);

    Drag_case d({0.25, 0.5, 0.75}, {0, 2, 2}, {4, 4, 4});
    // Shortens the kinds in the edited packet alone, leaving three times beside two kinds.
    d.drag.m_edited_packet.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, std::vector<std::uint8_t>{0, 2});
    // x 300 asks for 2.9 whole notes, which is cut to the next segment's end at 0.75. A third kind
    // of hold would have made it 0.73.
    d.move(3001, 60.0f, 300.0f, 0.0f);
    EXPECT_NEAR(d.wtimes()[1], 0.75, 1e-9);
}

// Four page units make one quarter tone and a remainder is dropped, so 8 gives 2 more, 4.5 gives 1
// and 3.9 gives none. A drag of -40 asks for 4 - 10 = -6, which a first bend turns into 1. In the
// later bend, 4 - 2 = 2 equals the level before it and is raised to 3.
TEST(BendDrag, AmountChangesByQuarterTonesWithinLimits)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> k;
        std::vector<std::int8_t> q;
        std::int32_t id;
        float dy;
        std::vector<std::int8_t> expected;
        const char16_t* text;
    };
    const Case cases[] = {
        {"up 8 units: two quarter tones more", {0}, {4}, 3000, 8.0f, {6}, u"1 1/2"},
        {"under 4 units: no change", {0}, {4}, 3000, 3.9f, {4}, u"Full"},
        {"the first bend dragged to 0 or below leaves 1", {0}, {4}, 3000, -40.0f, {1}, u"1/4"},
        {"a later bend at the previous level is raised by 1", {0, 0}, {2, 4}, 3001, -8.0f, {2, 3}, u"3/4"},
        {"never above 11", {0}, {4}, 3000, 100.0f, {11}, u"2 3/4"},
        {"a whammy dip may go below 0", {5}, {0}, 3000, -16.0f, {-4}, u"-1"},
        {"never below -11", {5}, {0}, 3000, -100.0f, {-11}, u"-2 3/4"},
        {"other entries clamped too", {0, 5}, {4, 30}, 3000, 4.5f, {5, 11}, u"1 1/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds ascending times, one per kind, so the lists agree in size and the drag does not
        // fall back to the default bend.
        std::vector<double> w;
        for (std::size_t i = 0; i < c.k.size(); ++i)
            w.push_back(0.25 * static_cast<double>(i + 1));
        Drag_case d(w, c.k, c.q);
        // The pointer keeps its x, so the change comes from dy alone.
        d.move(c.id, 60.0f, 60.0f, c.dy);
        // The whole list is compared, as a drag also clamps entries it was not aimed at: 30 in the
        // second place becomes 11 while the first is dragged from 4 to 5.
        EXPECT_EQ(d.amounts(), c.expected);
        const Bend_segment& s = d.bend.m_bend_segments[static_cast<std::size_t>(c.id - kBendSegmentIdBase)];
        EXPECT_EQ(s.m_bend_text, ustring(c.text));
        EXPECT_FLOAT_EQ(s.m_bend_text_bounds.right, 0.0f);
    }
}

TEST(BendDrag, HoldAmountIsNotDragged)
{
    Drag_case d({0.25, 0.5}, {0, 2}, {4, 4});
    // A box with a width of its own shows that a hold's stored text box is left alone.
    d.bend.m_bend_segments[1].m_bend_text_bounds = TBounds{0.0f, 5.0f, 4.0f, 0.0f};
    // 40 units would be ten quarter tones on a bend, so an unchanged list shows that the kind
    // blocks the change.
    d.move(3001, 60.0f, 60.0f, 40.0f);
    EXPECT_EQ(d.amounts(), (std::vector<std::int8_t>{4, 4}));
    EXPECT_FLOAT_EQ(d.bend.m_bend_segments[1].m_bend_text_bounds.right, 5.0f);
}

// The default bend supplies kind 0 and amount 4, and the drag then replaces its time with the
// pointer's: (70 - 10) / 100 = 0.6.
TEST(BendDrag, PacketWithoutCompleteListsGetsTheDefaultBend)
{
    Drag_case d({}, {}, {});
    // Drag_case has stored three empty lists; these packets have no lists at all, which is the
    // state under test.
    d.drag.m_initial_packet = bendPacket(std::nullopt, std::nullopt, std::nullopt);
    d.drag.m_edited_packet = d.drag.m_initial_packet;
    d.move(3000, 60.0f, 70.0f, 0.0f);
    EXPECT_EQ(d.wtimes(), std::vector<double>{0.6});
    std::vector<std::uint8_t> kinds;
    d.drag.m_edited_packet.getUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, kinds);
    EXPECT_EQ(kinds, std::vector<std::uint8_t>{0});
    EXPECT_EQ(d.amounts(), std::vector<std::int8_t>{4});
}

// Segment handles and start curves have separate id ranges, so 2999 and 3500 both fall outside the
// draggable segments. A point beyond the measures differs from the other cases: the drag is marked
// as changed although packet and bend keep their values.
TEST(BendDrag, IgnoredDragsLeaveThePacketsAlone)
{
    struct Case {
        const char* what;
        std::int32_t id;
        float x0;
        float x1;
        float dy;
        bool no_staff;
        bool changed;
    };
    const Case cases[] = {
        {"below the segment ids", 2999, 60.0f, 80.0f, 8.0f, false, false},
        {"a start curve's id", 3500, 60.0f, 80.0f, 8.0f, false, false},
        {"no movement", 3000, 60.0f, 60.0f, 0.0f, false, false},
        {"the staff is not in the system", 3000, 60.0f, 80.0f, 8.0f, true, false},
        {"a point outside every measure", 3000, 60.0f, 400.0f, 8.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drag_case d({0.5}, {0}, {4});
        if (c.no_staff)
            d.bend.m_staff_num = 2;
        // A full copy, so the comparison after the move covers the entire packet and not just the
        // bend lists.
        const Core_packet before = d.drag.m_edited_packet;
        d.move(c.id, c.x0, c.x1, c.dy);
        EXPECT_EQ(d.drag.m_edited_packet, before);
        EXPECT_EQ(d.drag.m_changed, c.changed);
        EXPECT_DOUBLE_EQ(d.bend.m_bend_segments[0].m_wtime, 0.5);
    }
}

// The fields are filled by hand because move() would run dragpointDrag() first and hide what the
// drop does. The result is again (80 - 10) / 100 = 0.7.
TEST(BendDrag, DropDoesWhatTheDragDoes)
{
    Drag_case d({0.5}, {0}, {4});
    d.drag.m_drag_point = 3000;
    d.drag.m_start_x = 60.0f;
    d.drag.m_x = 80.0f;
    d.drag.m_dx = 20.0f;
    d.bend.dragpointDrop(d.bench.ctx, d.drag, 0);
    EXPECT_NEAR(d.wtimes()[0], 0.7, 1e-9);
}

}  // namespace
