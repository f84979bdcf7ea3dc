// Bend figures on the bench's tablature staff: pre-bends, releases, holds,
// the curves from every head of a chord, whammy dips, bends that come from
// or run into another system, the handles' ids, the outline's hull, and the
// hull itself.
#include "score_obj/score_con_bend.h"

#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_draw_opts.h"
#include "tests/score_obj/bend_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bend_test;

// A text-dump surface that also keeps each curve's and square's pick id.
class Bend_probe : public Canvas_output_tsk {
public:
    Bend_probe(Canvas_resources* resources, std::FILE* file) : Canvas_output_tsk(resources, file) {}
    void setStrokeColor(float r, float g, float b, float a) override
    {
        id = pickIdOfColor(r, g, b);
        Canvas_output_tsk::setStrokeColor(r, g, b, a);
    }
    void bezier(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) override
    {
        curves.push_back({id, x, y});
        Canvas_output_tsk::bezier(cp1x, cp1y, cp2x, cp2y, x, y);
    }
    void rectangle(float x, float y, float w, float h) override
    {
        squares.push_back({id, x + w / 2.0f, y + h / 2.0f});
        Canvas_output_tsk::rectangle(x, y, w, h);
    }
    struct Mark {
        std::uint16_t id;
        float x;
        float y;
    };
    std::uint16_t id = 0;
    std::vector<Mark> curves;
    std::vector<Mark> squares;
};

// A surface that keeps the element of every colour asked for.
class Element_probe : public Canvas_output_tsk {
public:
    Element_probe(Canvas_resources* resources, std::FILE* file) : Canvas_output_tsk(resources, file)
    {
        setScreenMode(true);
    }
    void setScreenColor(std::int32_t element) override { elements.push_back(element); }
    std::vector<std::int32_t> elements;
};

struct Bend_drawn {
    std::string dump;
    std::vector<Bend_probe::Mark> curves;
    std::vector<Bend_probe::Mark> squares;
};

Bend_drawn draw(Bend_bench& bench, Score_con_bend& bend, bool pick = false, bool handles = false)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    Bend_drawn out;
    {
        Canvas_resources resources;
        Bend_probe probe(&resources, file);
        probe.setScreenMode(false);
        probe.setPickMode(pick);
        bench.ctx.m_canvas = &probe;
        Score_draw_opts options;
        options.m_show_handles = handles;
        bend.draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
        out.curves = probe.curves;
        out.squares = probe.squares;
    }
    std::fclose(file);
    out.dump.assign(buffer, size);
    std::free(buffer);
    return out;
}

std::vector<TPoint> outline(Bend_bench& bench, Score_con_bend& bend)
{
    Score_draw_opts options;
    options.m_outline_only = true;
    bend.draw(bench.ctx, options);
    return options.m_outline;
}

bool hasDrawn(const std::string& dump, const char* format, double a, double b)
{
    char line[128];
    std::snprintf(line, sizeof line, format, a, b);
    return dump.find(line) != std::string::npos;
}

// A text box of 12 x 6 at scale 1 (1 under the baseline).
constexpr TBounds kTextBox{0.0f, 12.0f, 5.0f, -1.0f};

Bend_segment segment(std::int32_t kind, std::int8_t q, const Score_pos& end, double wtime = 0.25)
{
    Bend_segment s;
    s.m_bend_release_segment = kind;
    s.m_quarter_tones = q;
    s.m_wtime = wtime;
    s.m_bend_text = bendAmountText(kind, q);
    s.m_draw_text = !s.m_bend_text.empty();
    s.m_bend_text_bounds = kTextBox;
    s.m_bend_pos_tween = TPosition_tween{end, end, 0.0f};
    return s;
}

// A bend from the chord 21 at measure 1, count 0, whose heads stand at the
// heights given (the first at 3: string 3, y 43), on strings 3..3.
std::unique_ptr<Score_con_bend> chordBend(Bend_bench& bench, std::vector<float> heads = {3.0f})
{
    bench.placeChord(1, 0, 21, heads);
    auto owned = std::make_unique<Score_con_bend>();
    Score_con_bend& bend = *owned;
    bend.m_part_id = kPart;
    bend.m_staff_num = 1;
    bend.m_starts_in_system = true;
    bend.m_objnum_start = 21;
    bend.m_start_pos = Score_pos(1, 0, 4);
    bend.m_system_begin = Score_pos(1, 0, 1);
    bend.m_system_end = Score_pos(3, kMeasureEndCount, 1);
    for (std::size_t i = 0; i < heads.size(); ++i)
        bend.m_objsub_starts.push_back(static_cast<std::int16_t>(1000 + i));
    bend.m_minimum_string_in_chord = 3;
    bend.m_maximum_string_in_chord = 3;
    return owned;
}

// The chord's head 3 above the centre: base level 40 + 3 + 0.35 x 6; the
// bend height lineY(3) + 3 spaces = 61.
constexpr float kBase = 45.1f;
constexpr float kTop = 61.0f;

TEST(BendDraw, PreBendIsAVerticalCurveAtTheStart)
{
    Bend_bench bench;
    auto owned = chordBend(bench);
    Score_con_bend& bend = *owned;
    bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 0, 4), 0.0));
    const Bend_drawn d = draw(bench, bend);
    // The head's column lies right of a segment ending at once: the figure
    // starts at the start position (x 10), 0.25 spaces higher.
    EXPECT_TRUE(hasDrawn(d.dump, "moveTo (x=%g,y=%g)", 10.0, double{kBase + 1.5f})) << d.dump;
    EXPECT_NE(d.dump.find("bezier (cp1x=10,cp1y=46.6,cp2x=10,cp2y=58.6,x=10,y=58.6)"), std::string::npos) << d.dump;
    // Its arrow points up at x 10, the text centred there.
    EXPECT_TRUE(hasDrawn(d.dump, "moveTo (x=%g,y=%g)", 10.0, double{kTop})) << d.dump;
    EXPECT_TRUE(hasDrawn(d.dump, "lineTo (x=%g,y=%g)", 8.8, 58.6)) << d.dump;
    EXPECT_NE(d.dump.find("textPos (x=4,y=61.8,scale=1)"), std::string::npos) << d.dump;
}

TEST(BendDraw, ReleaseEndsAboveTheBaseWithADownwardArrow)
{
    Bend_bench bench;
    auto owned = chordBend(bench);
    Score_con_bend& bend = *owned;
    bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 1, 4)));
    bend.m_bend_segments.push_back(segment(kBendSegmentRelease, 0, Score_pos(1, 2, 4), 0.5));
    const Bend_drawn d = draw(bench, bend);
    ASSERT_EQ(d.curves.size(), 2u);
    // The bend rises from the head's column to 0.4 spaces under its height.
    EXPECT_TRUE(hasDrawn(d.dump, "moveTo (x=%g,y=%g)", 12.0, double{kBase})) << d.dump;
    EXPECT_FLOAT_EQ(d.curves[0].x, 35.0f);
    EXPECT_FLOAT_EQ(d.curves[0].y, kTop - 2.4f);
    // The release: from the tip down to 0.4 spaces above the base level,
    // its arrow's point on the base level, its base 0.4 spaces above.
    EXPECT_TRUE(hasDrawn(d.dump, "moveTo (x=%g,y=%g)", 35.0, double{kTop})) << d.dump;
    EXPECT_FLOAT_EQ(d.curves[1].x, 60.0f);
    EXPECT_FLOAT_EQ(d.curves[1].y, kBase + 2.4f);
    EXPECT_TRUE(hasDrawn(d.dump, "moveTo (x=%g,y=%g)", 60.0, double{kBase})) << d.dump;
    EXPECT_TRUE(hasDrawn(d.dump, "lineTo (x=%g,y=%g)", 61.2, double{kBase + 2.4f})) << d.dump;
    EXPECT_NE(d.dump.find("bezier"), std::string::npos);
}

TEST(BendDraw, ThreeHeadsGiveThreeCurvesMeetingAtOneArrow)
{
    Bend_bench bench;
    auto owned = chordBend(bench, {-3.0f, 3.0f, 9.0f});
    Score_con_bend& bend = *owned;
    bend.m_minimum_string_in_chord = 1;
    bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 2, 4)));
    bend.m_bend_segments.front().m_draw_text = false;
    const Bend_drawn d = draw(bench, bend, true);
    ASSERT_EQ(d.curves.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(d.curves[n].id, 3500 + n);
        // From the lowest head's level plus the staff's height to the top line.
        EXPECT_FLOAT_EQ(d.curves[n].x, 60.0f);
        EXPECT_FLOAT_EQ(d.curves[n].y, lineY(1.0f) + 3.0f * kLine - 2.4f);
    }
    for (const char* start : {"moveTo (x=12,y=39.1)", "moveTo (x=12,y=45.1)", "moveTo (x=12,y=51.1)"})
        EXPECT_NE(d.dump.find(start), std::string::npos) << start;
    std::size_t arrows = 0;
    for (std::size_t at = d.dump.find("closePath"); at != std::string::npos; at = d.dump.find("closePath", at + 1))
        ++arrows;
    EXPECT_EQ(arrows, 1u);
    // The handle stands at the arrow's point with the segment's id.
    ASSERT_EQ(d.squares.size(), 1u);
    EXPECT_EQ(d.squares[0].id, 3000);
    EXPECT_FLOAT_EQ(d.squares[0].y, lineY(1.0f) + 3.0f * kLine);
}

TEST(BendDraw, WhammyDipGoesDownBySqrtOfItsChangeAndReturns)
{
    Bend_bench bench;
    auto owned = chordBend(bench);
    Score_con_bend& bend = *owned;
    bend.m_maximum_string_in_chord = 4;
    bend.m_bend_segments.push_back(segment(kBendSegmentWhammy, -4, Score_pos(1, 2, 4)));
    bend.m_bend_segments.push_back(segment(kBendSegmentWhammy, 0, Score_pos(1, 3, 4), 0.75));
    const Bend_drawn d = draw(bench, bend);
    const float bottom = lineY(4.0f);
    // 4 quarter tones: 2 spaces below the bottom line used, "-1" under it.
    EXPECT_TRUE(hasDrawn(d.dump, "moveTo (x=%g,y=%g)", 12.0, double{bottom})) << d.dump;
    EXPECT_TRUE(hasDrawn(d.dump, "lineTo (x=%g,y=%g)", 60.0, double{bottom - 12.0f})) << d.dump;
    EXPECT_TRUE(hasDrawn(d.dump, "textPos (x=%g,y=%g,scale=1)", 54.0, double{bottom - 12.0f - 1.8f - 5.0f})) << d.dump;
    EXPECT_NE(d.dump.find("showText"), std::string::npos);
    // The return to 0 rises by as much.
    EXPECT_TRUE(hasDrawn(d.dump, "moveTo (x=%g,y=%g)", 60.0, double{bottom - 12.0f})) << d.dump;
    EXPECT_TRUE(hasDrawn(d.dump, "lineTo (x=%g,y=%g)", 85.0, double{bottom})) << d.dump;
    EXPECT_NE(d.dump.find("setOption (opt=1)"), std::string::npos);
}

TEST(BendDraw, HoldAfterABendKeepsItsHandle)
{
    struct Case {
        const char* what;
        Score_pos end;
        float handle_x;
    };
    const Case cases[] = {
        {"a hold on to count 2", Score_pos(1, 2, 4), 60.0f},
        // An end at the bend's own end is widened to 3 units.
        {"a hold of no length", Score_pos(1, 1, 4), 38.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bend_bench bench;
        auto owned = chordBend(bench);
        Score_con_bend& bend = *owned;
        bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 1, 4)));
        bend.m_bend_segments.push_back(segment(kBendSegmentHold, 4, c.end, 0.5));
        const Bend_drawn d = draw(bench, bend, true);
        ASSERT_EQ(d.squares.size(), 2u);
        EXPECT_EQ(d.squares[1].id, 3001);
        EXPECT_FLOAT_EQ(d.squares[1].x, c.handle_x);
        EXPECT_FLOAT_EQ(d.squares[1].y, kTop);
        // Painted: dashes at the bend's height, the last one closed by a tick.
        const Bend_drawn painted = draw(bench, bend);
        EXPECT_TRUE(hasDrawn(painted.dump, "lineTo (x=%g,y=%g)", double{c.handle_x}, double{kTop - 3.0f}))
            << painted.dump;
    }
}

TEST(BendDraw, BendsAcrossSystemBreaks)
{
    // Begun in an earlier system: from 2 spaces right of the system's left
    // edge, one space above the top line.
    {
        Bend_bench bench;
        Score_con_bend bend;
        bend.m_part_id = kPart;
        bend.m_staff_num = 1;
        bend.m_extends_before_system = true;
        bend.m_minimum_string_in_chord = 1;
        bend.m_system_begin = Score_pos(1, 0, 1);
        bend.m_system_end = Score_pos(3, kMeasureEndCount, 1);
        bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 2, 4)));
        const Bend_drawn d = draw(bench, bend);
        EXPECT_TRUE(hasDrawn(d.dump, "moveTo (x=%g,y=%g)", 22.0, double{lineY(1.0f) + kLine})) << d.dump;
    }
    // Running on: to the system's right edge, no arrow, text or handle, and
    // nothing after it.
    {
        Bend_bench bench;
        auto owned = chordBend(bench);
        Score_con_bend& bend = *owned;
        bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(4, 1, 4)));
        bend.m_bend_segments.push_back(segment(kBendSegmentRelease, 0, Score_pos(4, 2, 4)));
        const Bend_drawn d = draw(bench, bend, true);
        ASSERT_EQ(d.curves.size(), 1u);
        EXPECT_FLOAT_EQ(d.curves[0].x, 310.0f);
        EXPECT_TRUE(d.squares.empty());
        EXPECT_EQ(d.dump.find("closePath"), std::string::npos) << d.dump;
    }
    // A segment that ended in an earlier system is skipped; the handles
    // count from the first segment drawn.
    {
        Bend_bench bench;
        auto owned = chordBend(bench);
        Score_con_bend& bend = *owned;
        bend.m_system_begin = Score_pos(2, 0, 1);
        bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 2, 4)));
        bend.m_bend_segments.push_back(segment(kBendSegmentHold, 4, Score_pos(2, 2, 4)));
        const Bend_drawn d = draw(bench, bend, true);
        EXPECT_TRUE(d.curves.empty());
        ASSERT_EQ(d.squares.size(), 1u);
        EXPECT_EQ(d.squares[0].id, 3001);
    }
}

TEST(BendDraw, NotationChordCountsStaffDegrees)
{
    Bend_bench bench;
    auto owned = chordBend(bench);
    Score_con_bend& bend = *owned;
    Score_frame& frame = bench.system.m_frames[0];
    frame.m_boxes[0].m_objects.back() = std::make_unique<Bend_chord>(21, 0, kNotationKind);
    static_cast<Bend_chord&>(*frame.m_boxes[0].m_objects.back()).m_heads = {{1000, 3.0f}};
    bend.m_min_staff_degree = -6;
    bend.m_max_staff_degree = 2;
    bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 2, 4)));
    const Bend_drawn d = draw(bench, bend, true);
    // The lowest degree is raised to -4 and kept.
    EXPECT_EQ(bend.m_min_staff_degree, -4);
    // 1.7 spaces right of the head; curve levels 0.5 spaces higher; the
    // height from line 3 - 2 / 2 = 2.
    EXPECT_TRUE(hasDrawn(d.dump, "moveTo (x=%g,y=%g)", 22.2, double{kBase + 3.0f})) << d.dump;
    ASSERT_EQ(d.curves.size(), 1u);
    EXPECT_EQ(d.curves[0].id, 3000);
    EXPECT_FLOAT_EQ(d.curves[0].y, lineY(2.0f) + 3.0f * kLine - 2.4f + 3.0f);
    ASSERT_EQ(d.squares.size(), 1u);
    EXPECT_FLOAT_EQ(d.squares[0].y, lineY(2.0f) + 3.0f * kLine + 3.0f);
}

TEST(BendDraw, SegmentColourFollowsSelectionAndRevealing)
{
    struct Case {
        const char* what;
        std::vector<std::uint16_t> selected;
        bool revealed;
        std::int32_t element;
    };
    const Case cases[] = {
        {"plain", {}, false, kElementDefault},
        {"its segment selected", {3000}, false, kElementSelectItem},
        {"the whole bend selected", {1}, true, kElementSelectItem},
        {"another segment selected, hidden items revealed", {3001}, true, kElementRevealedHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bend_bench bench;
        auto owned = chordBend(bench);
        Score_con_bend& bend = *owned;
        bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 2, 4)));
        bench.ctx.m_selected_ids = c.selected;
        Canvas_resources resources;
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        Element_probe probe(&resources, file);
        bench.ctx.m_canvas = &probe;
        Score_draw_opts options;
        options.revealed_hidden = c.revealed;
        bend.draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
        std::fclose(file);
        ASSERT_FALSE(probe.elements.empty());
        EXPECT_EQ(probe.elements.front(), c.element);
    }
}

TEST(BendDraw, NoStaffDrawsNothing)
{
    Bend_bench bench;
    auto owned = chordBend(bench);
    Score_con_bend& bend = *owned;
    bend.m_staff_num = 2;
    bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 2, 4)));
    EXPECT_EQ(draw(bench, bend).dump.find("beginPath"), std::string::npos);
    EXPECT_TRUE(outline(bench, bend).empty());
}

TEST(BendDraw, OutlineIsTheHullOfTheFigure)
{
    Bend_bench bench;
    auto owned = chordBend(bench);
    Score_con_bend& bend = *owned;
    bend.m_bend_segments.push_back(segment(kBendSegmentBend, 4, Score_pos(1, 1, 4)));
    bend.m_bend_segments.push_back(segment(kBendSegmentHold, 4, Score_pos(1, 3, 4), 0.75));
    const std::vector<TPoint> hull = outline(bench, bend);
    ASSERT_GE(hull.size(), 4u);
    // Counter-clockwise: every corner turns left or runs straight on.
    for (std::size_t i = 0; i + 2 < hull.size(); ++i) {
        const TPoint& a = hull[i];
        const TPoint& b = hull[i + 1];
        const TPoint& c = hull[i + 2];
        EXPECT_GE((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y), -1e-3f) << i;
    }
    // It reaches the start, the text's top and the hold's band end.
    float left = hull[0].x;
    float right = hull[0].x;
    float top = hull[0].y;
    for (const TPoint& p : hull) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::max(top, p.y);
    }
    EXPECT_FLOAT_EQ(left, 12.0f);
    EXPECT_FLOAT_EQ(right, 85.0f);
    EXPECT_FLOAT_EQ(top, kTop + 1.8f - 1.0f + 6.0f);
}

TEST(BendHull, ApproximateHullOfPointSets)
{
    struct Case {
        const char* what;
        std::vector<TPoint> points;
        std::vector<TPoint> hull;
    };
    const Case cases[] = {
        {"fewer than 4 points come back as they were", {{5, 5}, {0, 0}, {3, 9}}, {{5, 5}, {0, 0}, {3, 9}}},
        {"a square with inner points: its corners, closed",
         {{5, 5}, {0, 0}, {10, 10}, {3, 2}, {10, 0}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"one column: its lowest and highest point", {{2, 1}, {2, 5}, {2, 3}, {2, 0}}, {{2, 0}, {2, 5}}},
        {"a diamond", {{5, 5}, {0, 5}, {5, 0}, {10, 5}, {5, 10}}, {{0, 5}, {5, 0}, {10, 5}, {5, 10}, {0, 5}}},
        {"a point that is not a number is left out",
         {{0, 0}, {10, 0}, {std::nanf(""), 3}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"a dent in the lower chain is left out",
         {{0, 0}, {2, -0.1f}, {5, -1}, {10, 0}, {5, 4}},
         {{0, 0}, {5, -1}, {10, 0}, {5, 4}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TPoint> hull = approximateHull(c.points, 10);
        ASSERT_EQ(hull.size(), c.hull.size());
        for (std::size_t i = 0; i < hull.size(); ++i) {
            EXPECT_FLOAT_EQ(hull[i].x, c.hull[i].x) << i;
            EXPECT_FLOAT_EQ(hull[i].y, c.hull[i].y) << i;
        }
    }
}

}  // namespace
