/*
 * Checks how a layout arranges areas in rows, scales them to its frame, aligns and draws them, and
 * finds the area under a point. Most tests build a layout, set its frame and then call
 * scaleAndPlace, which fills in the row data, the scale and the bounds of the areas. Those results
 * stay readable through the layout and the shared area pointers. Frames usually have their top at
 * y 0 and extend into negative y. A recording canvas stands in for a real one wherever the drawing
 * calls themselves are compared.
 */
#include "ui-interface/ui_interface_layout.h"

#include "graphics/canvas_skia_win.h"

#include "ui_test_canvas.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<UI_interface_area> boxArea(float w, float h)
{
    // The area gets a size but no command, which matters to the searches that look for one.
    auto area = std::make_shared<UI_interface_area>();
    area->setBounds(nullptr, {0, 0, w, h});
    return area;
}

// A, B, break, C: outer sizes 40 x 20, 60 x 30 and 50 x 10.
UI_interface_layout rowsLayout()
{
    UI_interface_layout layout;
    layout.addArea(boxArea(40, 20));
    layout.addArea(boxArea(60, 30));
    // The break fills index 2 of m_areas, so C is m_areas[3] in the tests below.
    layout.addBreak();
    layout.addArea(boxArea(50, 10));
    return layout;
}

}  // namespace

TEST(UiLayout, RowsAndTheirNaturalSize)
{
    UI_interface_layout layout = rowsLayout();
    layout.setFrame(0, -100, 200, 100);
    layout.scaleAndPlace(nullptr);
    EXPECT_EQ(layout.m_row_widths, (std::vector<float>{100, 50}));
    EXPECT_EQ(layout.m_row_heights, (std::vector<float>{30, 10}));
    EXPECT_EQ(layout.m_row_counts, (std::vector<std::uint32_t>{2, 1}));
    // The natural size is the widest row by the sum of the row heights: 100 by 30 + 10. Without
    // fitting the scale stays 1, although the frame has room for more.
    EXPECT_EQ(layout.m_natural_width, 100);
    EXPECT_EQ(layout.m_natural_height, 40);
    EXPECT_EQ(layout.m_scale, 1);
}

TEST(UiLayout, FitToHeightThenToWidth)
{
    struct Case {
        float frameWidth, scale;
    };
    // The height asks for 80 x 0.9 / 40 = 1.8. In a frame 200 wide the content then takes 180 and
    // fits. In one 150 wide it does not, so the scale drops to 150 / 100 = 1.5. The 0.9 ratio is
    // not applied to the width.
    for (const Case& c : {Case{200, 1.8f}, Case{150, 1.5f}}) {
        UI_interface_layout layout = rowsLayout();
        layout.m_fit_to_height = true;
        layout.m_fit_height_ratio = 0.9f;
        layout.setFrame(0, -80, c.frameWidth, 80);
        layout.scaleAndPlace(nullptr);
        EXPECT_FLOAT_EQ(layout.m_scale, c.scale) << c.frameWidth;
        EXPECT_FLOAT_EQ(layout.m_areas[0]->m_auto_scale, c.scale);
        EXPECT_FLOAT_EQ(layout.scaledNaturalHeight(), 40 * c.scale);
    }
}

TEST(UiLayout, BottomAlignedRowsUseTheScaledHeight)
{
    UI_interface_layout layout = rowsLayout();
    layout.m_fit_to_height = true;
    layout.m_fit_height_ratio = 0.9f;
    layout.m_vertical_align = 3;
    layout.setFrame(0, -80, 200, 80);
    layout.scaleAndPlace(nullptr);
    ASSERT_FLOAT_EQ(layout.m_scale, 1.8f);
    // First row top at -80 + 40 x 1.8; the last row then ends on the frame's lower edge.
    EXPECT_FLOAT_EQ(layout.m_areas[0]->m_bounds.y, -80 + 72 - 36);
    // The first row's top is at -80 + 72 = -8 and that row is 30 x 1.8 = 54 high, so C's row
    // starts at -62. C is 18 high and ends exactly at -80. Using the unscaled height of 40 would
    // push the rows below the frame.
    EXPECT_FLOAT_EQ(layout.m_areas[3]->m_bounds.y, -80);
}

TEST(UiLayout, CentreSpreadSharesTheFreeWidth)
{
    struct Case {
        float spread, ax, bx;
    };
    // Row of 40 + 60 in 200: free width 100.
    for (const Case& c : {Case{1, 25, 115}, Case{0, 50, 90}}) {
        UI_interface_layout layout = rowsLayout();
        layout.m_spread = c.spread;
        layout.setFrame(0, -100, 200, 100);
        layout.scaleAndPlace(nullptr);
        EXPECT_FLOAT_EQ(layout.m_areas[0]->m_bounds.x, c.ax) << c.spread;
        EXPECT_FLOAT_EQ(layout.m_areas[1]->m_bounds.x, c.bx) << c.spread;
    }
    // Both alignments start every row at the frame's left edge of 10, including the shorter second
    // row.
    for (const std::int32_t align : {1, 4}) {
        UI_interface_layout layout = rowsLayout();
        layout.m_align = align;
        layout.setFrame(10, -100, 200, 100);
        layout.scaleAndPlace(nullptr);
        EXPECT_FLOAT_EQ(layout.m_areas[0]->m_bounds.x, 10) << align;
        EXPECT_FLOAT_EQ(layout.m_areas[3]->m_bounds.x, 10) << align;
    }
}

TEST(UiLayout, StaffLinesAreCentredFiveUnitsApart)
{
    Ui_test_canvas canvas;
    UI_interface_layout layout;
    layout.m_staff_lines = true;
    layout.setFrame(0, 0, 100, 40);
    layout.draw(&canvas, {0, 0, 100, 40}, false);
    std::vector<std::string> starts;
    // A move starts each line, so keeping the calls that begin with M gives one entry per line.
    // The middle line lies at half the height, 20, with two lines on either side.
    for (const std::string& call : canvas.m_calls)
        if (call[0] == 'M')
            starts.push_back(call);
    EXPECT_EQ(starts, (std::vector<std::string>{"M 3 10", "M 3 15", "M 3 20", "M 3 25", "M 3 30"}));
}

TEST(UiLayout, HiddenLayoutsAndMissedRectangles)
{
    UI_interface_layout layout = rowsLayout();
    layout.setFrame(0, -100, 200, 100);
    layout.scaleAndPlace(nullptr);
    EXPECT_TRUE(layout.contains(10, -10));
    layout.m_hidden = true;
    EXPECT_FALSE(layout.contains(10, -10));
    layout.m_hidden = false;

    Ui_test_canvas canvas;
    // This 1 by 1 rectangle is at the frame's lower left corner, away from the placed areas. The
    // second draw uses the whole frame and shows that the empty result came from the rectangle.
    layout.draw(&canvas, {0, -100, 1, 1}, false);
    EXPECT_TRUE(canvas.m_calls.empty()) << "a rectangle that misses every area draws none";
    layout.draw(&canvas, {0, -100, 200, 100}, false);
    EXPECT_FALSE(canvas.m_calls.empty());
}

TEST(UiLayout, AreaAtReportsTheLastHitAndStopsAtACommand)
{
    UI_interface_layout layout;
    auto under = boxArea(20, 20);
    // Both areas cover the same square, and the one added last is tried first. It has no command,
    // so the search continues to this one.
    under->m_uicmd = 7;
    auto over = boxArea(20, 20);
    under->setFixedPosition(0, -20);
    over->setFixedPosition(0, -20);
    layout.addArea(under);
    layout.addArea(over);
    layout.m_layout_mode = kLayoutFixed;
    layout.setFrame(0, -20, 20, 20);
    layout.scaleAndPlace(nullptr);
    EXPECT_EQ(layout.areaAt(10, -10), under.get()) << "the uncommanded top area lets the search go on";
    EXPECT_TRUE(layout.hitAnyArea(10, -10));
    // With no command anywhere the search runs to the end, and the last area it hit is the first
    // one added. hitAnyArea then returns false: a hit without a command does not count for it.
    under->m_uicmd = kCommandNone;
    EXPECT_EQ(layout.areaAt(10, -10), under.get()) << "no command: the last hit is reported";
    EXPECT_FALSE(layout.hitAnyArea(10, -10));
}

TEST(UiLayout, TextAreaHelper)
{
    // The resources are declared before the canvas that receives their address, so they are
    // destroyed after it. A real canvas is used here because the text's width has to be measured.
    Canvas_resources resources;
    resources.setImageFolder(u"" SCRIVO_RESOURCES_FOLDER_U);
    Canvas_skia_win canvas(&resources, nullptr, Canvas_device_rect{0, 0, 40, 40}, 1.0f);
    UI_interface_layout layout;
    Canvas_fontspec font;
    font.m_font_family = u"DejaVu Sans";
    font.m_font_size = 10;
    auto area = layout.addTextArea(&canvas, u"", u"Fallback", {0.1f, 0.2f, 0.3f, 1}, font, false, 0);
    // The helper also appends the new area to the layout and returns the same pointer, so a caller
    // must not add it again.
    ASSERT_EQ(layout.m_areas.back(), area);
    const UI_item_text* text = area->firstTextItem();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_text, u"Fallback");
    EXPECT_EQ(text->m_padding_right, 6);
    EXPECT_FALSE(text->m_shadow);
    EXPECT_GT(text->m_width, 0);
    // The last two arguments select a fixed box and its alignment, which end up on the text item.
    auto boxed = layout.addTextArea(&canvas, u"Shown", u"", {0, 0, 0, 1}, font, true, 3);
    EXPECT_TRUE(boxed->firstTextItem()->m_fixed_box);
    EXPECT_EQ(boxed->firstTextItem()->m_box_align, 3);
}

TEST(UiLayout, RowTitleImageTopsTheFrameAndInfoImageFillsBelow)
{
    Ui_test_canvas canvas;
    UI_interface_layout layout;
    // The title keeps its own height of 24 and is stretched from 10 to the frame's 200 in width.
    // The info image is stretched both ways to fill the remaining 100 - 24 = 76, so its own height
    // of 10 plays no part.
    layout.m_title_image = canvas.addImage(u"title.png", 10, 24);
    layout.m_info_image = canvas.addImage(u"info.png", 10, 10);
    layout.setFrame(5, -100, 200, 100);
    layout.draw(&canvas, {5, -100, 200, 100}, false);
    ASSERT_EQ(canvas.m_images.size(), 2u);
    const Drawn_image& title = canvas.m_images[0];
    EXPECT_EQ(title.image, layout.m_title_image);
    EXPECT_EQ((std::vector<float>{title.x, title.y, title.w, title.h}), (std::vector<float>{5, -24, 200, 24}));
    const Drawn_image& info = canvas.m_images[1];
    EXPECT_EQ((std::vector<float>{info.x, info.y, info.w, info.h}), (std::vector<float>{5, -100, 200, 76}));
}
