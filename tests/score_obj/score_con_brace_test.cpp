// Braces and brackets: the brace's four curves and its glyph's font, the
// bracket's hooks and bar, the cases that draw nothing, and the id pick mode
// paints them in.
#include "score_obj/score_con_brace.h"

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/layout/score_draw_opts.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/staff_marks_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace marks_test;

// The bench's staves 10 spaces apart: barlines from y 10 to -60.
constexpr float kUpperCentre = 0.0f;
// Ten spaces of 5 units below the upper centre. A staff reaches 10 units either side of its
// centre, so the lower one puts the bottom of the barlines at -50 - 10 = -60.
constexpr float kLowerCentre = -50.0f;
constexpr std::int32_t kWholeNotehead = 24;

// Joins staves 0 and 1, the whole bench, with an indent of 2 that the shape test adds to x 40.
// Tests that need another staff, frame or indent overwrite the fields after this call.
void setPianoBrace(Score_con_brace& brace)
{
    brace.m_brace_frame = kBracketFrame;
    brace.m_first_staff_idx = 0;
    brace.m_final_staff_idx = 1;
    brace.m_indent = 2.0f;
}

void setBracket(Score_con_bracket& bracket, std::uint32_t first, std::uint32_t final, float indent)
{
    bracket.setStaves(first, final);
    bracket.m_bracket_frame = kBracketFrame;
    bracket.m_indent = indent;
}

// Returns the recorded calls as text, empty when the mark drew nothing. The context holds the
// canvas only during draw(), so the bench keeps no pointer to a surface owned by dumpDrawing. The
// options go by reference, which lets a caller inspect the outline points that draw() may have
// added.
std::string drawn(Marks_bench& bench, Score_connector& mark, Score_draw_opts& options)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        mark.draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
    });
}

TEST(BraceShape, TwoStavesTenSpacesApartGiveTipsSevenSpacesOut)
{
    Marks_bench bench({kUpperCentre, kLowerCentre});
    Score_con_brace brace;
    setPianoBrace(brace);
    Score_brace_shape s;
    // An assertion rather than an expectation, because every later check reads s.
    ASSERT_TRUE(brace.shape(bench.system, bench.layout, s));
    // Barline top 10 to bottom -60: 14 spaces, so k is 7/8 space.
    EXPECT_FLOAT_EQ(s.k, 7.0f / 8.0f * kSpace);
    const float x = 40.0f + 2.0f;
    // The middle of the barlines, (10 + -60) / 2. Tips 7 spaces of 5 units away therefore land on
    // y 10 and y -60, the barline ends.
    const float yc = -25.0f;
    EXPECT_FLOAT_EQ(s.start.x, x);
    EXPECT_FLOAT_EQ(s.start.y, yc);
    // Out to each tip, one space right of the point, and back to the point.
    const TPoint ends[] = {{x + kSpace, yc + 7.0f * kSpace}, {x, yc}, {x + kSpace, yc - 7.0f * kSpace}, {x, yc}};
    // A segment stores its control points and end but no start: the first begins at s.start and
    // each later one where the previous ended, so the order of the four matters.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(s.segments[i].end.x, ends[i].x);
        EXPECT_FLOAT_EQ(s.segments[i].end.y, ends[i].y);
    }
    // The lower half mirrors the upper one about the middle.
    for (std::size_t i = 0; i < 2; ++i) {
        // Segment 0 pairs with 2, from the point out to a tip, and 1 with 3, back to the point.
        // Heights are compared as offsets from yc with opposite signs, while x must agree as it
        // is.
        EXPECT_FLOAT_EQ(s.segments[i].c1.y - yc, yc - s.segments[i + 2].c1.y);
        EXPECT_FLOAT_EQ(s.segments[i].c2.x, s.segments[i + 2].c2.x);
    }
}

TEST(BraceDraw, GoldenDumps)
{
    // The name is both the trace label and the key given to matchesGolden, so a renamed case needs
    // its golden renamed too.
    struct Case {
        const char* name;
        bool bracket;
        std::uint32_t first;
        std::uint32_t final;
        bool cursor;
    };
    const Case cases[] = {
        {"brace_piano_two_staves", false, 0, 1, false},
        {"bracket_one_staff_both_hooks", true, 0, 0, false},
        {"bracket_cursor_at_x_0", true, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marks_bench bench({kUpperCentre, kLowerCentre});
        Score_con_brace brace;
        setPianoBrace(brace);
        Score_con_bracket bracket;
        setBracket(bracket, c.first, c.final, 1.875f);
        Score_draw_opts options;
        options.m_cursor_preview = c.cursor;
        // The cast gives both branches a common type, Score_connector, so the conditional yields a
        // reference to one of the two existing marks and draw() still dispatches to the derived
        // class.
        Score_connector& mark = c.bracket ? static_cast<Score_connector&>(bracket) : brace;
        EXPECT_TRUE(matchesGolden(c.name, drawn(bench, mark, options)));
    }
}

TEST(BraceDraw, GlyphInTheNoteheadsFontElseTheMusicFont)
{
    struct Case {
        const char* shows;
        const char16_t* notehead_family;  // null: the set has no whole notehead
        const char16_t* drawn_family;
    };
    const Case cases[] = {
        {"a set with only its fallback glyph, a text font's", nullptr, kMusicFontFamily},
        {"the whole notehead's font", u"Other Music", u"Other Music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Marks_bench bench({kUpperCentre, kLowerCentre});
        initGlyphset(bench.layout.m_glyphset);
        // A null family leaves the set as initGlyphset filled it, which is the case that must fall
        // back to the music font.
        if (c.notehead_family != nullptr) {
            Canvas_glyph_define& notehead = bench.layout.m_glyphset.m_glyphs[kWholeNotehead];
            notehead.m_glyph_id = kWholeNotehead;
            // A private-use code point, which SMuFL assigns to the whole notehead.
            notehead.m_glyph_text = u"\uE0A2";
            notehead.m_font.m_font_family = c.notehead_family;
            notehead.m_font.m_font_size = 20.0f;
        }
        Score_con_brace brace;
        setPianoBrace(brace);
        std::vector<ustring> families;
        // The dump text is ignored here. The callback instead collects the font family of each
        // style the brace requested, while the surface and its resources still exist.
        dumpDrawing([&](Canvas_output& surface) {
            bench.ctx.m_canvas = &surface;
            Score_draw_opts options;
            brace.draw(bench.ctx, options);
            bench.ctx.m_canvas = nullptr;
            // takeStyleRefs hands the refs over, so the loop must delete each one, after copying
            // the family out of it. The static_cast is unchecked and relies on this surface
            // creating Canvas_tsk_style_ref objects.
            for (Canvas_style_ref* ref : surface.resources()->takeStyleRefs()) {
                families.push_back(static_cast<Canvas_tsk_style_ref*>(ref)->m_spec.m_font_family);
                delete ref;
            }
        });
        // Comparing whole vectors also fixes the count: a brace that requested no style, or a
        // second one, fails even if the right family is among them.
        EXPECT_EQ(families, std::vector<ustring>{c.drawn_family});
    }
}

TEST(BraceDraw, NothingForOutlinesMissingStavesOrFrame)
{
    struct Case {
        const char* shows;
        std::function<void(Marks_bench&, Score_con_brace&, Score_con_bracket&, Score_draw_opts&)> set_up;
    };
    const Case cases[] = {
        {"outline-only options add no points",
         [](Marks_bench&, Score_con_brace&, Score_con_bracket&, Score_draw_opts& o) { o.m_outline_only = true; }},
        {"a system without staves",
         [](Marks_bench& b, Score_con_brace&, Score_con_bracket&, Score_draw_opts&) { b.system.m_staves.clear(); }},
        {"a last staff the system lacks",
         [](Marks_bench&, Score_con_brace& brace, Score_con_bracket& bracket, Score_draw_opts&) {
             // The bench has staves 0 and 1, so 2 is the first index past the end.
             brace.m_final_staff_idx = 2;
             bracket.m_final_staff_idx = 2;
         }},
        {"a frame the system lacks",
         [](Marks_bench&, Score_con_brace& brace, Score_con_bracket& bracket, Score_draw_opts&) {
             brace.m_brace_frame = 4;
             bracket.m_bracket_frame = 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Marks_bench bench({kUpperCentre, kLowerCentre});
        Score_con_brace brace;
        setPianoBrace(brace);
        Score_con_bracket bracket;
        setBracket(bracket, 0, 1, 0.0f);
        Score_draw_opts options;
        // Runs after the valid defaults are in place, so each case breaks just one condition and
        // an empty drawing can be put down to it.
        c.set_up(bench, brace, bracket, options);
        EXPECT_EQ(drawn(bench, brace, options), "");
        EXPECT_EQ(drawn(bench, bracket, options), "");
        // Both draws shared these options, so this covers the brace and the bracket together. It
        // matters most for the outline-only case, where a mark could leave the dump empty and
        // still add points.
        EXPECT_TRUE(options.m_outline.empty());
    }
}

TEST(BraceDraw, PickModePaintsBothMarksAsElementOne)
{
    // x 0..80, y -70..20, 4 pixels per unit; device y grows downward.
    constexpr float kPixels = 4.0f;
    // Device y is minus the score's y times 4, so y 20 becomes the top at -80 and y -70 the bottom
    // at 280; x 80 becomes the right edge at 320.
    const Canvas_device_rect rect{0, static_cast<std::int32_t>(-20 * kPixels), static_cast<std::int32_t>(80 * kPixels),
                                  static_cast<std::int32_t>(70 * kPixels)};
    Marks_bench bench({kUpperCentre, kLowerCentre});
    // The brace at x 40, the bracket's bar from x 46 to 48.1875.
    Score_con_brace brace;
    setPianoBrace(brace);
    // Replaces the indent of 2 from setPianoBrace, which puts the brace's point at x 40 and its
    // tips at 45, clear of the bar that starts at 40 + 6 = 46.
    brace.m_indent = 0.0f;
    Score_con_bracket bracket;
    setBracket(bracket, 0, 1, 6.0f);
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, rect, kPixels);
    surface.setScreenMode(false);
    surface.setPickMode(true);
    surface.clearToColor(255, 255, 255);
    bench.ctx.m_canvas = &surface;
    Score_draw_opts options;
    brace.draw(bench.ctx, options);
    bracket.draw(bench.ctx, options);
    bench.ctx.m_canvas = nullptr;
    // Probes are given in score units, not pixels. This one lies above the middle at y -25 and
    // between the point at x 40 and the tip at x 45.
    EXPECT_EQ(surface.pickIdAt(42.6f, -14.0f), 1) << "the brace's upper half";
    EXPECT_EQ(surface.pickIdAt(47.0f, -25.0f), 1) << "the bracket's bar";
    // Above the barline top at y 10 and right of the bar's edge at 48.1875, so only the hook can
    // have painted it.
    EXPECT_EQ(surface.pickIdAt(51.3f, 13.45f), 1) << "the bracket's upper hook";
    EXPECT_EQ(surface.pickIdAt(60.0f, -25.0f), 0) << "right of both";
}

}  // namespace
