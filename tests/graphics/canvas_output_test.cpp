// The base helpers of Canvas_output, observed through the text-dump surface.

#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "tests/graphics/golden_dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

TEST(ElementColor, SequenceNoteOffScreenSetsOnlyTheStroke)
{
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) { out.setElementColor(kElementSequenceNote); }),
              " setStrokeGrey (k=0.85,a=1)\n");
    // The page background sets both greys to 1, unlike the sequence note above, whose fill must
    // stay untouched.
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) { out.setElementColor(kElementPageBackground); }),
              " setStrokeGrey (k=1,a=1)\n setFillGrey (k=1,a=1)\n");
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) { out.setElementColor(2); }),
              " setStrokeGrey (k=0,a=1)\n setFillGrey (k=0,a=1)\n");
    // In screen mode the same element 2 gives one screen color line in place of the two greys.
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) {
                  out.setScreenMode(true);
                  out.setElementColor(2);
              }),
              " Set Screen Color\n");
}

class Snapping : public ::testing::Test {
protected:
    Canvas_resources resources;
    Canvas_output_tsk surface{&resources, stdout};
};

TEST_F(Snapping, ReturnsInputWithoutDevicePixelOrOffScreen)
{
    // Starts at 5 so that the check for 0 proves the call writes the delta even when it moves
    // nothing.
    float delta = 5;
    EXPECT_EQ(surface.snapToPixel(3.3f, &delta), 3.3f);
    EXPECT_EQ(delta, 0.0f);
    EXPECT_EQ(surface.snapToPixelCenter(3.3f), 3.3f);
    EXPECT_EQ(surface.snapToPixelEnd(3.3f), 3.3f);
    // A pixel size alone makes this surface snap, as the next case shows, so here it is the screen
    // mode being off that lets 3.3 through unchanged.
    surface.setDevicePixel(0.5f);
    surface.setScreenMode(false);
    EXPECT_EQ(surface.snapToPixel(3.3f, &delta), 3.3f);
    EXPECT_EQ(delta, 0.0f);
}

TEST_F(Snapping, PutsCoordinatesOnTheDeviceGrid)
{
    surface.setDevicePixel(0.5f);
    float delta = 0;
    // 3.3 / 0.5 is 6.6, which floors to cell 6, and 6 * 0.5 is 3.0. The delta is the snapped value
    // less the input, here -0.3. The center adds half a pixel (3.25) and the end a whole one
    // (3.5).
    EXPECT_FLOAT_EQ(surface.snapToPixel(3.3f, &delta), 3.0f);
    EXPECT_FLOAT_EQ(delta, -0.3f);
    EXPECT_FLOAT_EQ(surface.snapToPixelCenter(3.3f), 3.25f);
    EXPECT_FLOAT_EQ(surface.snapToPixelEnd(3.3f, &delta), 3.5f);
    EXPECT_FLOAT_EQ(delta, 0.2f);
    // -0.2 / 0.5 is -0.4, which floors to -1 and gives -0.5. Rounding toward zero would give 0 and
    // make the cells on both sides of zero one wide cell.
    EXPECT_FLOAT_EQ(surface.snapToPixel(-0.2f), -0.5f);
}

// The grid is std::floor's, to the bit: whole and half pixels, negative
// coordinates, a negative zero, floats too large to have a fraction, and
// infinities and NaNs.
TEST_F(Snapping, PutsCoordinatesWhereStdFloorPutsThem)
{
    // Compares the bits because == holds 0.0 and -0.0 to be equal, and a lost sign of zero would
    // go unseen.
    const auto bitsOf = [](float v) {
        std::uint32_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // Two NaNs count as the same whatever their bits, as their payload and sign are no part of the
    // rule.
    const auto same = [&](float a, float b) { return (std::isnan(a) && std::isnan(b)) || bitsOf(a) == bitsOf(b); };
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    std::vector<float> xs = {0.0f, -0.0f, 0.25f, -0.25f, 1.0f, -1.0f, 3.3f, -3.3f, 0.5f, -0.5f, kTiny, -kTiny};
    // From 8388608 (2 to the 23rd) on, a float has no fraction bits left; 8388607.5 is the last
    // one with a half.
    for (const float large : {8388607.5f, 8388608.0f, 8388609.0f, 1e20f, kInfinity}) {
        xs.push_back(large);
        xs.push_back(-large);
    }
    xs.push_back(std::numeric_limits<float>::quiet_NaN());
    for (int i = -4000; i <= 4000; ++i)
        xs.push_back(static_cast<float>(i) * 0.137f);
    // A third and 0.9 have no exact float, so the order of rounding matters for them. The negative
    // pixel reverses the direction: 3.3 / -0.5 is -6.6, which floors to -7 and gives 3.5.
    for (const float pixel : {0.5f, 1.0f / 3.0f, 0.9f, 2.5f, -0.5f}) {
        surface.setDevicePixel(pixel);
        for (const float x : xs) {
            // Divide, floor, multiply, in that order and in float: the results are compared to the
            // bit, so a snap that rounds at another step, for instance by multiplying with the
            // reciprocal, can fail here.
            const float cell = std::floor(x / pixel) * pixel;
            EXPECT_TRUE(same(surface.snapToPixel(x), cell)) << x << " by " << pixel;
            EXPECT_TRUE(same(surface.snapToPixelCenter(x), cell + pixel / 2)) << x << " by " << pixel;
            EXPECT_TRUE(same(surface.snapToPixelEnd(x), cell + pixel)) << x << " by " << pixel;
        }
    }
}

TEST(PageTransform, ScalesLineWidthAndDevicePixel)
{
    std::string dump = dumpDrawing([](Canvas_output& out) {
        // The scale 2 multiplies both values, 1 to 2 and 0.5 to 1, while the dump shows its
        // reciprocal, 0.5, as the drawing scale.
        out.setDefaultLineWidth(1.0f);
        out.setDevicePixel(0.5f);
        out.applyPageTransform(Canvas_rect{10, 20, 100, 200}, 2.0f);
        EXPECT_EQ(out.defaultLineWidth(), 2.0f);
        EXPECT_EQ(out.devicePixel(), 1.0f);
        // Even at scale 1 the width comes back with five decimals, so a third is not returned bit
        // for bit.
        out.setDefaultLineWidth(1.0f / 3.0f);
        out.applyPageTransform(Canvas_rect{}, 1.0f);
        EXPECT_EQ(out.defaultLineWidth(), 0.33333f);
    });
    // The two lines are 30 and 26 characters long, so 56 cuts off what the second transform
    // writes. The origin's y is the rectangle's y plus its height, 20 + 200.
    EXPECT_EQ(dump.substr(0, 56), " translateOrigin (x=10,y=220)\n applyScale (x=0.5,y=0.5)\n");
}

TEST(SavedStates, RestoreWithNothingSavedChangesNothing)
{
    Canvas_resources resources;
    Canvas_output_tsk surface(&resources, stdout);
    surface.setDefaultLineWidth(3);
    surface.setDevicePixel(0.25f);
    // The qualified name calls the base class's own version, so the state kept there is tested
    // apart from any override in the dump surface.
    surface.Canvas_output::restoreState();
    EXPECT_EQ(surface.defaultLineWidth(), 3.0f);
    EXPECT_EQ(surface.devicePixel(), 0.25f);

    // The first save holds width 3 and pixel 0.25, the second width 1 and pixel 0.25. Restoring
    // takes the last one first, so width 1 comes back before width 3.
    surface.Canvas_output::saveState();
    surface.setDefaultLineWidth(1);
    surface.Canvas_output::saveState();
    surface.setDevicePixel(1);
    EXPECT_EQ(surface.savedStateCount(), 2u);
    surface.Canvas_output::restoreState();
    EXPECT_EQ(surface.defaultLineWidth(), 1.0f);
    EXPECT_EQ(surface.devicePixel(), 0.25f);
    surface.Canvas_output::restoreState();
    EXPECT_EQ(surface.defaultLineWidth(), 3.0f);
}

TEST(PickColors, ReadBackOnlyWithRed94)
{
    // Red 94 marks a pick color, and green and blue are the high and low byte of the id: 1 * 256 +
    // 2 is 258. With another red the answer is 0, no id.
    EXPECT_EQ(Canvas_output::pickIdOfColor(std::uint8_t{94}, 1, 2), 258);
    EXPECT_EQ(Canvas_output::pickIdOfColor(std::uint8_t{95}, 1, 2), 0);
    EXPECT_EQ(Canvas_output::pickIdOfColor(94 / 255.0f, 1 / 255.0f, 2 / 255.0f), 258);
    // The float form takes parts from 0 to 1, so two full parts give 255 * 256 + 255 = 65535, the
    // largest id.
    EXPECT_EQ(Canvas_output::pickIdOfColor(94 / 255.0f, 1.0f, 1.0f), 65535);
}

TEST(PickColors, Rgb24PaintsAPickIdInPickMode)
{
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) { out.setColorRGB24(0x102030); }),
              " setFillColor (r=0.0627451,g=0.12549,b=0.188235,a=1)\n"
              " setStrokeColor (r=0.0627451,g=0.12549,b=0.188235,a=1)\n");
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) {
                  out.setPickMode(true);
                  out.setColorRGB24(0x0102);
              }),
              dumpDrawing([](Canvas_output& out) { out.setPickColor(0x0102); }));
    // The high byte is not an id: only 16 bits are painted.
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) {
                  out.setPickMode(true);
                  out.setColorRGB24(0x5E0102);
              }),
              dumpDrawing([](Canvas_output& out) { out.setPickColor(0x0102); }));
}

TEST(ColorInit, PicksTheFirstFlaggedElement)
{
    // Without flags, pick mode paints id 1: red 94 / 255 is 0.368627, green is 0 and blue 1 / 255
    // is 0.00392157.
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) {
                  out.setPickMode(true);
                  out.colorInit(Canvas_draw_flags{});
              }),
              "*** color init ***\n setFillColor (r=0.368627,g=0,b=0.00392157,a=1)\n"
              " setStrokeColor (r=0.368627,g=0,b=0.00392157,a=1)\n");
    Canvas_draw_flags flags;
    flags.selected = true;
    EXPECT_EQ(dumpDrawing([&](Canvas_output& out) { out.colorInit(flags); }),
              "*** color init ***\n setStrokeGrey (k=0,a=1)\n setFillGrey (k=0,a=1)\n");
}

// The flags add up: silent leaves a draw plain and revealed_hidden ends that. The last check takes
// fresh flags, so only pick mode can make it false.
TEST(PlainDraw, IsFalseInPickModeOrForMarkedObjects)
{
    Canvas_resources resources;
    Canvas_output_tsk surface(&resources, stdout);
    Canvas_draw_flags flags;
    EXPECT_TRUE(surface.isPlainDraw(flags));
    flags.silent = true;
    EXPECT_TRUE(surface.isPlainDraw(flags));
    flags.revealed_hidden = true;
    EXPECT_FALSE(surface.isPlainDraw(flags));
    surface.setPickMode(true);
    EXPECT_FALSE(surface.isPlainDraw(Canvas_draw_flags{}));
}

TEST(ShowText, EmptyTextOrNoReferenceDrawsNothing)
{
    // The second getStyleRef line comes from showTextWithFont, which asks for its reference
    // although the text is empty. Neither that call nor the two before it may write a showText
    // line.
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) {
                  Canvas_style_ref* ref = out.getStyleRef(Canvas_fontspec{u"Serif", u"", 10, false, false});
                  out.showTextString(ref, u"");
                  out.showTextString(nullptr, u"x");
                  out.showTextWithFont(Canvas_fontspec{u"Serif", u"", 10, false, false}, u"");
              }),
              " getStyleRef\n getStyleRef\n");
}

TEST(FontSubstitutes, NameTheStandIns)
{
    EXPECT_EQ(Canvas_output::substituteFontFamily(u"Baskerville"), u"Palatino Linotype");
    EXPECT_EQ(Canvas_output::substituteFontFamily(u"Lucida Grande"), u"Lucida Sans Unicode");
    EXPECT_EQ(Canvas_output::substituteFontFamily(u"baskerville"), u"");
}

}  // namespace
