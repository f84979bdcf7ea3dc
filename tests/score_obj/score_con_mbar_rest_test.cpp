// Multi-bar rests and cut marks: the digits and their width, where the bar
// starts and ends, the number over every staff (hidden ones too), the X
// across the cut frame, and the cases that draw nothing.
#include "score_obj/score_con_mbar_rest.h"

#include "score/document/score_document.h"
#include "score/layout/score_draw_opts.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/staff_marks_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace marks_test;

// Prepares multi-bar rests and checks their digits, bar ends and drawing, along with the cut
// mark's X. A rest needs its frame index and measure count set and then process called, which
// fills the digit glyphs and text width; a cut mark is drawn from its frame index alone. Drawing
// goes through drawnRest, which records the canvas calls as text, to be compared with a golden
// file, searched for coordinates or expected to be empty. The bench owns the system, layout and
// context that these steps share.
void setRest(Marks_bench& bench, Score_con_mbar_rest& rest, std::int32_t measures)
{
    rest.m_frame_idx = kRestFrame;
    rest.m_measure_count = measures;
    // The paste-up's context for it holds only the canvas and the layout.
    Score_pasteup_ctx layout_only;
    layout_only.m_layout = &bench.layout;
    Score_document document;
    rest.process(layout_only, document);
}

// Takes any connector, so it serves both the rest and the cut mark. The options are passed by
// reference so that the caller can look at m_outline afterwards.
std::string drawnRest(Marks_bench& bench, Score_connector& mark, Score_draw_opts& options)
{
    return dumpDrawing([&](Canvas_output& surface) {
        // The recording surface is lent to the context just for the draw call and taken out again,
        // so that no pointer to it is left behind when the dump is done.
        bench.ctx.m_canvas = &surface;
        mark.draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
    });
}

// Draws with default options, for tests that have no interest in the outline.
std::string drawnRest(Marks_bench& bench, Score_connector& mark)
{
    Score_draw_opts options;
    return drawnRest(bench, mark, options);
}

TEST(MbarRestProcess, DigitsAndTheirAdvances)
{
    struct Case {
        std::int32_t measures;
        std::vector<std::int32_t> glyphs;
        float width;
    };
    // A digit's glyph is 81 plus the digit, most significant first: 105 gives 82, 81, 86. The zero
    // inside the number keeps its place, and the width is the plain sum of the advances.
    const Case cases[] = {
        {12, {82, 83}, digitAdvance(1) + digitAdvance(2)},
        {7, {88}, digitAdvance(7)},
        {105, {82, 81, 86}, digitAdvance(1) + digitAdvance(0) + digitAdvance(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measures);
        Marks_bench bench({0.0f});
        Score_con_mbar_rest rest;
        setRest(bench, rest, c.measures);
        EXPECT_EQ(rest.m_measure_count_glyphs, c.glyphs);
        EXPECT_FLOAT_EQ(rest.m_measure_count_text_width, c.width);
    }
}

TEST(MbarRestDraw, BarTwoSpacesInFromAnEdgeWhereTheFirstCountLies)
{
    struct Case {
        const char* shows;
        // The first count's natural x; negative: none placed.
        float first_count_x;
        float scale;
        float x1;
        float x2;
    };
    // The frame runs from x 50 over 100 x scale; 2 spaces are 10.
    const Case cases[] = {
        {"the bar starts at a first count inside the frame", 15.0f, 1.0f, 65.0f, 140.0f},
        {"a first count at the left edge moves the bar 2 spaces in", 0.0f, 1.0f, 60.0f, 140.0f},
        {"no placed count lies at the edge too", -1.0f, 1.0f, 60.0f, 140.0f},
        {"the right end follows the stretched width", 0.0f, 1.5f, 60.0f, 190.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Marks_bench bench({0.0f});
        Score_frame& frame = bench.system.m_frames[kRestFrame];
        // The map is emptied first so that no position placed by the bench can count as the first
        // one; a negative case value leaves it empty.
        frame.m_xmap.clear();
        if (c.first_count_x >= 0.0f)
            frame.m_xmap[0] = c.first_count_x;
        frame.m_scale = c.scale;
        Score_con_mbar_rest rest;
        setRest(bench, rest, 4);
        float x1 = 0.0f;
        float x2 = 0.0f;
        ASSERT_TRUE(rest.barEnds(bench.system, bench.layout, x1, x2));
        EXPECT_FLOAT_EQ(x1, c.x1);
        EXPECT_FLOAT_EQ(x2, c.x2);
    }
}

TEST(MbarRestDraw, GoldenDumps)
{
    // Twelve measures over a shown staff at 0 and a hidden one at -50: the
    // bar and the number on both.
    Marks_bench bench({0.0f, -50.0f});
    // The second staff is hidden to show that the rest is drawn there all the same, unlike the cut
    // mark, which measures from shown staves.
    bench.system.m_staves[1].m_is_hidden = true;
    Score_con_mbar_rest rest;
    setRest(bench, rest, 12);
    EXPECT_TRUE(matchesGolden("mbar_rest_12_every_staff", drawnRest(bench, rest)));

    Marks_bench one({0.0f});
    Score_con_cut_x cut;
    cut.m_cut_frame = kCutFrame;
    EXPECT_TRUE(matchesGolden("cut_x_one_staff", drawnRest(one, cut)));
}

TEST(MbarRestDraw, OptionsChangeNothing)
{
    Marks_bench bench({0.0f});
    Score_con_mbar_rest rest;
    setRest(bench, rest, 3);
    Score_con_cut_x cut;
    cut.m_cut_frame = kCutFrame;
    Score_draw_opts outline;
    outline.m_outline_only = true;
    // Both marks ignore the request for an outline: the canvas calls are the same as with default
    // options, and no outline points are added.
    for (Score_connector* mark : {static_cast<Score_connector*>(&rest), static_cast<Score_connector*>(&cut)}) {
        SCOPED_TRACE(mark->typeName());
        EXPECT_EQ(drawnRest(bench, *mark, outline), drawnRest(bench, *mark));
        EXPECT_TRUE(outline.m_outline.empty());
    }
}

TEST(CutXDraw, FromTheFirstShownStaffsTopToTheLastShownStaffsBottom)
{
    // Staves at 0, -50 and -100; the first is hidden.
    Marks_bench bench({0.0f, -50.0f, -100.0f});
    bench.system.m_staves[0].m_is_hidden = true;
    Score_con_cut_x cut;
    cut.m_cut_frame = kCutFrame;
    const std::string dump = drawnRest(bench, cut);
    // The staff lines reach 10 above and below a centre. The first shown staff at -50 therefore
    // gives the top -40, the last at -100 gives the bottom -110, and the hidden staff at 0 has no
    // part in it. The four strings are the ends of the two diagonals.
    EXPECT_NE(dump.find("moveTo (x=150,y=-40)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("lineTo (x=165,y=-110)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("moveTo (x=150,y=-110)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("lineTo (x=165,y=-40)"), std::string::npos) << dump;
}

TEST(MbarRestDraw, NothingWithoutStavesOrFrame)
{
    struct Case {
        const char* shows;
        bool clear_staves;
        std::uint32_t frame;
    };
    const Case cases[] = {
        {"a system without staves", true, 0},
        {"a frame index past the frames", false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Marks_bench bench({0.0f});
        Score_con_mbar_rest rest;
        setRest(bench, rest, 3);
        Score_con_cut_x cut;
        cut.m_cut_frame = kCutFrame;
        // The staves go only after setRest, so the rest has its digits and width and the empty
        // dump is due to the drawing step.
        if (c.clear_staves)
            bench.system.m_staves.clear();
        // A frame of 0 in the table means that the valid indices set above are kept; 9 is put into
        // both marks to point past the frames.
        if (c.frame != 0) {
            rest.m_frame_idx = c.frame;
            cut.m_cut_frame = c.frame;
        }
        EXPECT_EQ(drawnRest(bench, rest), "");
        EXPECT_EQ(drawnRest(bench, cut), "");
    }
}

}  // namespace
