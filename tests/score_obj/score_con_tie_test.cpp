// Ties: height and thickness by length, the arc between two placed notes,
// half ties at a system break, the side from the stem, the flattened
// outline, the missing-notes error and the painted path.
#include "score_obj/score_con_tie.h"

#include "score/layout/score_draw_opts.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/tie_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace tie_test;

// The part and staff are those the bench's notes stand on. The bench's system owns the tie, and
// the returned reference stays valid while more ties are added, because the vector moves only the
// pointers and not the ties.
Score_con_tie& addTie(Tie_bench& bench, std::int32_t start_objnum, std::int32_t end_objnum, bool above)
{
    auto tie = std::make_unique<Score_con_tie>();
    tie->m_part_id = 1;
    tie->m_staff_num = 1;
    tie->m_staff_idx = 0;
    tie->m_objnum_start = start_objnum;
    tie->m_objnum_end = end_objnum;
    tie->m_conn_above = above;
    Score_con_tie& result = *tie;
    bench.system.m_connectors.push_back(std::move(tie));
    return result;
}

// Heights and thicknesses are in staff spaces, while x and y are in page units. At 13 spaces of 5
// units the tie runs from 10 to 75, with control points at 23 and 62, a fifth of the length in
// from each end. Its outer edge lies at 3 + 1.417041 * 5 = 10.0852 and its inner edge at 3 +
// 1.205223 * 5 = 9.0261.
TEST(TieArc, HeightAndThicknessGrowWithTheLength)
{
    struct Case {
        const char* what;
        float spaces;
        float height;
        float thickness;
    };
    const Case cases[] = {
        {"2 spaces: the least height and thickness", 2.0f, 0.5f, 0.18f},
        {"shorter than 2 spaces: clamped to the least", 1.0f, 0.5f, 0.18f},
        {"3 spaces: thickness still the least", 3.0f, 0.571354f, 0.18f},
        {"13 spaces: on the logarithmic rise", 13.0f, 1.417041f, 0.211818f},
        {"25 spaces: the greatest", 25.0f, 2.0f, 0.25f},
        {"beyond 25 spaces: clamped to the greatest", 40.0f, 2.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Score_tie_arc arc = tieArc(10.0f, 10.0f + c.spaces * kSpace, 3.0f, true, kSpace, kSpace);
        EXPECT_NEAR(arc.height, c.height, 1e-5f);
        EXPECT_NEAR(arc.thickness, c.thickness, 1e-5f);
        EXPECT_FLOAT_EQ(arc.cx1, 10.0f + 0.2f * c.spaces * kSpace);
        EXPECT_FLOAT_EQ(arc.cx2, 10.0f + 0.8f * c.spaces * kSpace);
        // The tolerance is wider than for the height because the rounded table value is multiplied
        // by the staff space here.
        EXPECT_NEAR(arc.outer_y, 3.0f + c.height * kSpace, 1e-4f);
        EXPECT_NEAR(arc.inner_y, 3.0f + (c.height - c.thickness) * kSpace, 1e-4f);
        // Below the notes the same arc is mirrored about its baseline: only the sign of the
        // offsets changes.
        const Score_tie_arc below = tieArc(10.0f, 10.0f + c.spaces * kSpace, 3.0f, false, kSpace, kSpace);
        EXPECT_NEAR(below.outer_y, 3.0f - c.height * kSpace, 1e-4f);
        EXPECT_NEAR(below.inner_y, 3.0f - (c.height - c.thickness) * kSpace, 1e-4f);
    }
}

// The layout's space, the last argument, is what the length is measured in. With 0 there is no
// length in spaces, and the result falls back to the least values although 50 units would be 10
// spaces.
TEST(TieArc, ALayoutWithoutAStaffSpaceGivesTheShortestTie)
{
    const Score_tie_arc arc = tieArc(0.0f, 50.0f, 0.0f, true, kSpace, 0.0f);
    EXPECT_FLOAT_EQ(arc.height, 0.5f);
    EXPECT_FLOAT_EQ(arc.thickness, 0.18f);
}

// Page x is the note's x plus its frame's: 20 becomes 30 in the first frame, which begins at 10,
// and 45 becomes 155 in the second, which begins at 110. The last case therefore spans 125 units,
// or 25 spaces, and reaches the greatest height.
TEST(TieDraw, RunsBetweenTheNotesLevelWithTheStart)
{
    struct Case {
        const char* what;
        std::uint32_t end_marker;
        float end_x;
        float end_y;
        float x1;
        float height;
    };
    const Case cases[] = {
        {"two notes 2 spaces apart", 1, 30.0f, 6.0f, 40.0f, 0.5f},
        {"an end note lower (after a clef change) is drawn level", 1, 30.0f, -14.0f, 40.0f, 0.5f},
        {"25 spaces into the next frame", 2, 45.0f, 6.0f, 155.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        Attach_note& start = bench.addNote(1, 0, 11, 20.0f, 6.0f);
        Attach_note& end = bench.addNote(c.end_marker, 1, 12, c.end_x, c.end_y);
        Score_con_tie& tie = addTie(bench, 11, 12, true);
        tie.m_objsub_start = 1002;
        tie.m_objsub_end = 1001;
        Score_tie_arc arc;
        ASSERT_TRUE(tie.arc(bench.ctx, arc));
        EXPECT_FLOAT_EQ(arc.x0, 30.0f);
        EXPECT_FLOAT_EQ(arc.x1, c.x1);
        // The baseline comes from the start note alone; an end note at another height changes
        // neither y0 nor the arc's height.
        EXPECT_FLOAT_EQ(arc.y0, kCenter + 6.0f);
        EXPECT_NEAR(arc.height, c.height, 1e-5f);
        EXPECT_FLOAT_EQ(arc.outer_y, kCenter + 6.0f + c.height * kSpace);

        // The fixture notes record what they are asked. Each must be asked once, for its own end
        // of the tie and with the head number stored for that end, since in a chord the attachment
        // point depends on the head.
        ASSERT_EQ(start.m_requests.size(), 1u);
        EXPECT_EQ(start.m_requests[0].m_kind, Score_attach_kind::Tie);
        EXPECT_EQ(start.m_requests[0].m_end, Score_attach_end::Start);
        EXPECT_EQ(start.m_requests[0].m_side, Score_attach_side::Above);
        EXPECT_EQ(start.m_requests[0].m_objsub, 1002);
        ASSERT_EQ(end.m_requests.size(), 1u);
        EXPECT_EQ(end.m_requests[0].m_end, Score_attach_end::End);
        EXPECT_EQ(end.m_requests[0].m_objsub, 1001);
    }
}

// With a staff space of 5, a tie without an end note stops at 30 + 7.5 = 37.5, or at 110 - 3.75 =
// 106.25 when it runs to the frame's end. Without a start note it begins 12.5 before the end
// note's 140, at 127.5, and takes its height from that note.
TEST(TieDraw, HalfTiesAtASystemBreak)
{
    struct Case {
        const char* what;
        bool has_start;
        bool has_end;
        bool tie_to_end;
        float x0;
        float x1;
        float y0;
    };
    const Case cases[] = {
        {"no end note: 1.5 spaces long", true, false, false, 30.0f, 37.5f, kCenter + 6.0f},
        {"no end note, measure full: 0.75 space before the frame's end", true, false, true, 30.0f, 106.25f,
         kCenter + 6.0f},
        {"no start note: 2.5 spaces from the left at the end's height", false, true, false, 127.5f, 140.0f,
         kCenter - 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        bench.addNote(1, 0, 11, 20.0f, 6.0f);
        bench.addNote(2, 1, 12, 30.0f, -4.0f);
        // Both notes are in the bench each time; an object number of 0 is what marks one as
        // missing for the tie.
        Score_con_tie& tie = addTie(bench, c.has_start ? 11 : 0, c.has_end ? 12 : 0, false);
        tie.m_tie_to_end = c.tie_to_end;
        Score_tie_arc arc;
        ASSERT_TRUE(tie.arc(bench.ctx, arc));
        EXPECT_FLOAT_EQ(arc.x0, c.x0);
        EXPECT_FLOAT_EQ(arc.x1, c.x1);
        EXPECT_FLOAT_EQ(arc.y0, c.y0);
        EXPECT_LT(arc.outer_y, arc.y0);
    }
}

// The third case uses object numbers that do exist, so it shows that the lookup also fails when
// the tie's part has no staff in the system.
TEST(TieDraw, WithoutEitherNoteLogsAndDrawsNothing)
{
    struct Case {
        const char* what;
        std::int32_t start;
        std::int32_t end;
        std::int32_t part;
    };
    const Case cases[] = {
        {"both object numbers 0", 0, 0, 1},
        {"numbers the system does not hold", 91, 92, 1},
        {"a staff the system lacks", 11, 12, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        bench.addNote(1, 0, 11, 20.0f, 6.0f);
        bench.addNote(1, 1, 12, 30.0f, 6.0f);
        Score_con_tie& tie = addTie(bench, c.start, c.end, true);
        tie.m_part_id = c.part;
        // The capture has to be in place before the first draw, as the messages of both passes are
        // counted at the end.
        const Score_log_capture log;
        Score_draw_opts options;
        options.m_outline_only = true;
        tie.draw(bench.ctx, options);
        EXPECT_TRUE(options.m_outline.empty());
        const std::string dump = dumpDrawing([&](Canvas_output& surface) {
            bench.ctx.m_canvas = &surface;
            Score_draw_opts plain;
            tie.draw(bench.ctx, plain);
            // The surface belongs to dumpDrawing, so the context must not keep a pointer to it
            // once the callback returns.
            bench.ctx.m_canvas = nullptr;
        });
        EXPECT_EQ(dump.find("bezier"), std::string::npos);
        const auto texts = log.texts();
        // One message from the outline pass and one from the painted pass: a failed tie reports
        // itself on every draw.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Score_cont_tie::draw -- No end object"), 2);
    }
}

// In outline mode the points go into the options and no canvas is set. Only the outer edge is
// flattened, so the first and last points lie at the two ends on the baseline.
TEST(TieOutline, FlattensTheOuterEdgeFromStartToEnd)
{
    Tie_bench bench;
    bench.addNote(1, 0, 11, 20.0f, 6.0f);
    bench.addNote(2, 1, 12, 45.0f, 6.0f);
    Score_con_tie& tie = addTie(bench, 11, 12, true);
    Score_tie_arc arc;
    ASSERT_TRUE(tie.arc(bench.ctx, arc));
    Score_draw_opts options;
    options.m_outline_only = true;
    tie.draw(bench.ctx, options);
    const auto& points = options.m_outline;
    // AGG decides the count: at this coarse scale a handful of points.
    ASSERT_GE(points.size(), 3u);
    EXPECT_LE(points.size(), 200u);
    EXPECT_FLOAT_EQ(points.front().x, arc.x0);
    EXPECT_FLOAT_EQ(points.front().y, arc.y0);
    EXPECT_FLOAT_EQ(points.back().x, arc.x1);
    EXPECT_FLOAT_EQ(points.back().y, arc.y0);
    // Both control points lie between the ends in order, so x must rise steadily along the curve;
    // a step back would mean that the inner edge had been added too.
    EXPECT_TRUE(
        std::is_sorted(points.begin(), points.end(), [](const TPoint& a, const TPoint& b) { return a.x < b.x; }));
    // A cubic with both control points at the outer height peaks 3/4 of the
    // way up; the points lie on it, the highest near the peak.
    const float peak =
        std::max_element(points.begin(), points.end(), [](const TPoint& a, const TPoint& b) { return a.y < b.y; })->y;
    // The tie is 25 spaces long and so 2 spaces high, a rise of 10 units. The curve peaks at 7.5
    // of them, and the highest flattened point must lie between 6 and 7.5.
    const float rise = arc.outer_y - arc.y0;
    EXPECT_LE(peak, arc.y0 + 0.75f * rise + 1e-3f);
    EXPECT_GT(peak, arc.y0 + 0.6f * rise);
}

// A tie normally sits on the side away from the stem. Rank 4 is the exception: its stem is forced
// up whatever was computed, and the tie goes above, on the stem's side.
TEST(TieProcess, TakesItsSideFromTheStem)
{
    struct Case {
        const char* what;
        std::int32_t rank;
        bool stem_up;
        bool above;
    };
    const Case cases[] = {
        {"computed stem up: below", 0, true, false},
        {"computed stem down: above", 0, false, true},
        {"an upper layer forces the stem up: above", 4, false, true},
        {"a lower layer: below", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        Attach_note& note = bench.addNote(1, 0, 11, 20.0f, 6.0f);
        note.m_rank = c.rank;
        note.m_stem_up = c.stem_up;
        // The tie starts on the wrong side, so the test passes only if process really sets it.
        Score_con_tie& tie = addTie(bench, 11, 0, !c.above);
        // The start note is found through this anchor; without it process has no note to take a
        // side from.
        tie.m_start = Score_connector::Pos{0, 0, 0, Score_pos(1, 0, 1)};
        tie.process(bench.ctx, bench.document);
        EXPECT_EQ(tie.m_conn_above, c.above);
        EXPECT_TRUE(tie.isLevelInRange(46, 0));
    }
}

// The system holds neither note, so process must return with the side as it was set and the level
// still at its default.
TEST(TieProcess, LeavesATieWithoutAnchoredNotesAlone)
{
    Tie_bench bench;
    Score_con_tie& tie = addTie(bench, 11, 12, true);
    tie.process(bench.ctx, bench.document);
    EXPECT_TRUE(tie.m_conn_above);
    EXPECT_EQ(tie.m_object_level, Score_connector::kDefaultLevel);
}

// The same tie is recorded once as painted and once in pick mode, each against its own stored
// dump. The mode has to be set on the surface before the tie is drawn.
TEST(TieDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        bool pick;
    };
    const Case cases[] = {{"tie_two_spaces_above", false}, {"tie_pick_mode", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tie_bench bench;
        bench.addNote(1, 0, 11, 20.0f, 6.0f);
        bench.addNote(1, 1, 12, 30.0f, 6.0f);
        Score_con_tie& tie = addTie(bench, 11, 12, true);
        const std::string dump = dumpDrawing([&](Canvas_output& surface) {
            surface.setPickMode(c.pick);
            bench.ctx.m_canvas = &surface;
            Score_draw_opts options;
            tie.draw(bench.ctx, options);
            bench.ctx.m_canvas = nullptr;
        });
        EXPECT_TRUE(matchesGolden(c.name, dump));
    }
}

TEST(TieSlots, AnswerFromTheMembers)
{
    Score_con_tie tie;
    tie.m_attached_voice = 3;
    tie.m_is_cues = true;
    EXPECT_EQ(tie.voice(), 3);
    EXPECT_TRUE(tie.isCues());
    EXPECT_FALSE(tie.isTacet());
    EXPECT_TRUE(tie.isTie());
    EXPECT_STREQ(tie.typeName(), "tie");
    tie.m_objnum_end = 44;
    tie.m_objsub_end = 1003;
    tie.m_tie_to_end = true;
    // The clone comes back as a raw pointer that the caller owns. The cast shows that the copy is
    // a full tie and not just its base part.
    const std::unique_ptr<Score_connector> copy(tie.clone());
    const auto* c = dynamic_cast<const Score_con_tie*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_attached_voice, 3);
    EXPECT_EQ(c->m_objnum_end, 44);
    EXPECT_EQ(c->m_objsub_end, 1003);
    EXPECT_TRUE(c->m_tie_to_end);
    EXPECT_TRUE(c->m_is_cues);
}

}  // namespace
