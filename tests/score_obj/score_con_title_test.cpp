// Staff titles: where alignment and placement put the text, the glyph after
// it, the outline, the measuring step, and the cases that draw nothing.
#include "score_obj/score_con_title.h"

#include "score/layout/score_draw_opts.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/staff_marks_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace marks_test;

// The title frame runs from x 0 to 40; staves at 0 and -50 (a piano).
void setPianoTitle(Score_con_title& title, std::int32_t align, std::int32_t place)
{
    title.m_title_text = u"Piano";
    title.m_text_align = align;
    title.m_text_vert_align = place;
    // Staves 0 and 1 have their middle at y -25. Less half the x-height of 4, that puts the
    // baseline at -27, the y the Middle cases expect.
    title.m_first_staff_idx = 0;
    title.m_final_staff_idx = 1;
    // Left, right, above and below, measured from the text's origin. Set by hand so that the
    // expected places do not depend on a font; tests of the measuring step overwrite them.
    title.m_text_bounds = TBounds{0.5f, 20.0f, 6.0f, -1.5f};
    title.m_text_xheight = 4.0f;
    // The two paddings differ so that a mix-up of left and right changes the result.
    title.m_padding_left = 2.0f;
    title.m_padding_right = 3.0f;
}

// Returns the dump of what draw put on the surface, so an empty string means nothing was drawn.
// The options come in by reference because outline mode hands its points back through them.
std::string drawn(Marks_bench& bench, Score_con_title& title, Score_draw_opts& options)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        title.draw(bench.ctx, options);
        // The surface is lent for this callback, so the bench must not go on pointing at it.
        bench.ctx.m_canvas = nullptr;
    });
}

std::string drawn(Marks_bench& bench, Score_con_title& title)
{
    Score_draw_opts options;
    return drawn(bench, title, options);
}

TEST(TitlePlace, AlignmentAndPlacementGiveTheOrigin)
{
    // With the box's right bound at 20 and paddings 2 and 3, Right gives 40 - 20 - 3 = 17 and
    // Center 37 / 2 - 10 = 8.5. Center uses half the right bound, not half the box's width of
    // 19.5. Top and Bottom are placed from the first staff alone, at y 0.
    struct Case {
        const char* shows;
        std::int32_t align;
        std::int32_t place;
        float x;
        float y;
    };
    const Case cases[] = {
        {"Right ends the padding before the frame's right edge", kTitleAlignRight, kTitlePlaceMiddle,
         40.0f - 20.0f - 3.0f, -27.0f},
        {"Center halves the frame less the right padding", kTitleAlignCenter, kTitlePlaceMiddle, 37.0f / 2.0f - 10.0f,
         -27.0f},
        {"Left starts after the left padding", kTitleAlignLeft, kTitlePlaceMiddle, 2.0f, -27.0f},
        {"Tucked is placed as Left", kTitleAlignTucked, kTitlePlaceMiddle, 2.0f, -27.0f},
        {"Top stands a space above the first staff's centre", kTitleAlignLeft, kTitlePlaceTop, 2.0f, 5.0f},
        {"Bottom hangs its x-height and a space below it", kTitleAlignLeft, kTitlePlaceBottom, 2.0f, -4.0f - 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Marks_bench bench({0.0f, -50.0f});
        Score_con_title title;
        setPianoTitle(title, c.align, c.place);
        float x = 0.0f;
        float y = 0.0f;
        // x and y count only when origin succeeds, so a failure ends the test here.
        ASSERT_TRUE(title.origin(bench.system, bench.layout, x, y));
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
}

TEST(TitlePlace, RightTitleEndsPaddingBeforeAStretchedFrame)
{
    Marks_bench bench({0.0f, -50.0f});
    // The scale stretches the frame's 40 to 60, while the text and its padding keep their size:
    // the origin moves to 37, and 37 + 20 + 3 = 60.
    bench.system.m_frames[kTitleFrame].m_scale = 1.5f;
    Score_con_title title;
    setPianoTitle(title, kTitleAlignRight, kTitlePlaceMiddle);
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(title.origin(bench.system, bench.layout, x, y));
    EXPECT_FLOAT_EQ(x + title.m_text_bounds.right + title.m_padding_right, 60.0f);
}

TEST(TitleDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        const char16_t* text;
        std::int32_t glyph;
    };
    const Case cases[] = {
        {"title_piano_between_staves", u"Piano", kTitleNoGlyph},
        {"title_with_flat_glyph", u"Clarinet in B", kFlatGlyph},
        {"title_empty_text_glyph_only", u"", kFlatGlyph},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marks_bench bench({0.0f, -50.0f});
        Score_con_title title;
        setPianoTitle(title, kTitleAlignLeft, kTitlePlaceMiddle);
        // The text is swapped without a call to measure, so m_text_bounds still holds the hand-set
        // box, even for the empty text.
        title.m_title_text = c.text;
        title.m_title_glyph = c.glyph;
        EXPECT_TRUE(matchesGolden(c.name, drawn(bench, title)));
    }
}

TEST(TitleDraw, OutlineIsTheTextBoxWidenedByTheGlyph)
{
    Marks_bench bench({0.0f, -50.0f});
    Score_con_title title;
    setPianoTitle(title, kTitleAlignLeft, kTitlePlaceMiddle);
    title.m_title_glyph = kFlatGlyph;
    Score_draw_opts options;
    // Outline mode fills m_outline and leaves the surface untouched, hence the empty dump expected
    // below.
    options.m_outline_only = true;
    EXPECT_EQ(drawn(bench, title, options), "");
    // Origin (2, -27); text box 0.5..20 by -1.5..6; the flat advances 3.
    const TPoint expected[] = {{2.5f, -28.5f}, {2.5f, -21.0f}, {25.0f, -21.0f}, {25.0f, -28.5f}, {2.5f, -28.5f}};
    // Four corners and the first one again to close the shape. The glyph widens the right edge
    // alone: 2 + 20 + 3 = 25. The size is asserted first so that the loop cannot index past a
    // short outline.
    ASSERT_EQ(options.m_outline.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(options.m_outline[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(options.m_outline[i].y, expected[i].y) << i;
    }
}

TEST(TitleDraw, NothingWithoutATitleFrameOrAStaffOfTheRange)
{
    struct Case {
        const char* shows;
        bool no_title_frame;
        bool no_staves;
        std::int32_t final_staff;
    };
    const Case cases[] = {
        {"staff names None: every frame is a measure frame", true, false, 1},
        {"a system without staves", false, true, 1},
        {"a last staff the system lacks", false, false, 2},
        {"a negative staff index", false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Marks_bench bench({0.0f, -50.0f});
        if (c.no_title_frame)
            bench.system.m_frames[kTitleFrame].m_frame_kind = 1;
        // The title still asks for staves 0 to 1, which no longer exist.
        if (c.no_staves)
            bench.system.m_staves.clear();
        Score_con_title title;
        setPianoTitle(title, kTitleAlignLeft, kTitlePlaceMiddle);
        // The bench has staves 0 and 1, so 2 is one past the end and -1 lies before the start.
        title.m_final_staff_idx = c.final_staff;
        EXPECT_EQ(drawn(bench, title), "");
        // Outline mode gives an empty dump even for a good title, so this second pass has to look
        // at the points instead of the dump.
        Score_draw_opts outline;
        outline.m_outline_only = true;
        drawn(bench, title, outline);
        EXPECT_TRUE(outline.m_outline.empty());
    }
}

TEST(TitleMeasure, StoresTheTextBoxAndTheXHeight)
{
    Marks_bench bench({0.0f});
    Score_con_title title;
    title.m_title_text = u"Flute";
    float returned = 0.0f;
    float size = 0.0f;
    // The dump surface measures n characters as n x the font size wide and
    // one font size high.
    dumpDrawing([&](Canvas_output& surface) {
        returned = title.measure(surface, bench.layout);
        // Reads the size from the same style font on the same surface, so the expected values
        // follow the style and need no fixed number.
        size = bench.layout.selectStyleFont(surface, ENUM_STYLE_ID_STAFF_TITLES)->m_font_size;
    });
    // With a size of 0 every expected value below would be 0 too and the comparisons would prove
    // little.
    ASSERT_GT(size, 0.0f);
    EXPECT_FLOAT_EQ(title.m_text_bounds.right, 5.0f * size);
    EXPECT_FLOAT_EQ(title.m_text_bounds.above, size);
    EXPECT_FLOAT_EQ(title.m_text_xheight, size);
    EXPECT_FLOAT_EQ(returned, size);
}

}  // namespace

namespace {

TEST(TitleLines, ANewlineBreaksTheTitleIntoRightAlignedLines)
{
    Marks_bench bench({0.0f, -50.0f});
    Score_con_title title;
    setPianoTitle(title, kTitleAlignRight, kTitlePlaceMiddle);
    // The pair \r\n counts as one break: neither character stays in a line and no empty line
    // appears between the two.
    title.m_title_text = u"Violin\r\nsolo";
    float size = 0.0f;
    std::string dump;
    dumpDrawing([&](Canvas_output& surface) {
        // Replaces the hand-set box with the measured one; this must happen before the title is
        // drawn and placed below.
        title.measure(surface, bench.layout);
        size = bench.layout.selectStyleFont(surface, ENUM_STYLE_ID_STAFF_TITLES)->m_font_size;
    });
    ASSERT_GT(size, 0.0f);
    // The dump surface: n characters are n font sizes wide. The box is the
    // widest line's, reaching down to the second line.
    const float step = titleLineStep(size);
    // "Violin" has 6 characters against 4 for "solo", so the first line sets the width.
    EXPECT_FLOAT_EQ(title.m_text_bounds.right, 6.0f * size);
    EXPECT_FLOAT_EQ(title.m_text_bounds.below, -step);
    EXPECT_EQ(titleLines(title.m_title_text), (std::vector<ustring>{u"Violin", u"solo"}));

    // Each line drawn by itself, never the newline; the shorter line moved
    // right to end where the longer one ends, one step lower.
    dump = drawn(bench, title);
    // Searches for a backslash followed by n, not for a real line break, since the dump itself
    // consists of lines.
    EXPECT_EQ(dump.find("\\n"), std::string::npos);
    EXPECT_NE(dump.find("showText ('Violin')"), std::string::npos) << dump;
    EXPECT_NE(dump.find("showText ('solo')"), std::string::npos) << dump;
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(title.origin(bench.system, bench.layout, x, y));
    // Centred between the staves: the two lines' x-heights straddle the middle.
    EXPECT_FLOAT_EQ(y, -25.0f - title.m_text_xheight / 2.0f + step / 2.0f);
}

}  // namespace
