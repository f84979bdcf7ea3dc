/*
 * Exercises the size arithmetic of a boundary without drawing anything. Plain boundaries check how
 * width, paddings, margins and the two scales combine, and boundaries built on a canvas check
 * rounding to the pixel step taken from it. Spacing fields are public and may hold a negative
 * until a setter runs.
 */
#include "ui-interface/ui_boundary.h"

#include "ui_test_canvas.h"

#include <gtest/gtest.h>

TEST(UiBoundary, OuterSizesFromPaddingsMarginsAndManualScale)
{
    UI_boundary b;
    b.m_width = 10;
    b.setPaddings(1, 0, 2, 0);
    b.m_margin_left = 3;
    b.m_margin_right = 4;
    // Width 10, paddings 1 and 2, margins 3 and 4 add up to 20; the manual scale of 1.5 then makes
    // 30.
    EXPECT_FLOAT_EQ(b.outerWidth(), 20);
    b.setManualScale(1.5f);
    EXPECT_FLOAT_EQ(b.manualOuterWidth(), 30) << "no grid: outer width x manual scale";
    EXPECT_FLOAT_EQ(b.scaledOuterWidth(), 30);
}

TEST(UiBoundary, SnapsToTheCanvasGrid)
{
    struct Case {
        float step, v;
        bool centre;
        float expected;
    };
    // With step 0.5, 1.3 snaps down to 1.0, or to 1.25, the middle of that cell. Step 0 returns
    // the value unchanged. The -0.5 case shows rounding towards minus infinity, not towards zero.
    const Case cases[] = {
        {0.5f, 1.3f, false, 1.0f}, {0.5f, 1.3f, true, 1.25f},   {0.0f, 1.3f, false, 1.3f},
        {0.0f, 1.3f, true, 1.3f},  {1.0f, -0.5f, false, -1.0f},
    };
    for (const Case& c : cases) {
        Ui_test_canvas canvas(c.step);
        UI_boundary b(&canvas);
        EXPECT_FLOAT_EQ(b.m_pixel_step, c.step);
        EXPECT_FLOAT_EQ(b.snapToGrid(c.v, c.centre), c.expected) << c.step << " " << c.v << " " << c.centre;
    }
    Ui_test_canvas offScreen(0.5f);
    offScreen.setScreenMode(false);
    EXPECT_EQ(UI_boundary(&offScreen).m_pixel_step, 0.0f) << "off screen nothing snaps";
}

TEST(UiBoundary, SettersKeepSpacingsNonNegative)
{
    UI_boundary b;
    b.m_margin_top = -3;
    b.setPaddings(-1, 2, -0.5f, 4);
    EXPECT_EQ(b.m_padding_left, 0);
    EXPECT_EQ(b.m_padding_top, 2);
    EXPECT_EQ(b.m_padding_right, 0);
    EXPECT_EQ(b.m_padding_bottom, 4);
    EXPECT_EQ(b.m_margin_top, 0) << "every setter clamps all eight";
    b.addPaddings(-5, 0, 1, 0);
    EXPECT_EQ(b.m_padding_left, 0);
    EXPECT_EQ(b.m_padding_right, 1);
}

TEST(UiBoundary, NoAutoScaleKeepsTheScaledSize)
{
    UI_boundary b;
    b.m_width = 10;
    b.m_height = 4;
    b.m_no_auto_scale = true;
    // The factor is stored but has no effect while the flag is set, so clearing the flag later
    // applies it without another call.
    b.setAutoScale(2);
    EXPECT_EQ(b.m_auto_scale, 2);
    EXPECT_EQ(b.effectiveScale(), 1);
    EXPECT_EQ(b.scaledOuterWidth(), 10);
    b.m_no_auto_scale = false;
    EXPECT_EQ(b.scaledOuterWidth(), 20);
    EXPECT_EQ(b.scaledOuterHeight(), 8);
}
