/*
 * Checks how an area arranges its items in rows, sizes its bounds, draws its outline, answers hit
 * tests and maps its value to a user value and an item rotation. The y axis points up, so bounds
 * such as {0, -20, 60, 20} have their top at 0 and rows run down into negative y. The row tests
 * fill an area first and then run layout or computeRows, which produce the row vectors and item
 * positions they read. The outline and hit tests start from a framed area instead, and the
 * expected numbers follow by hand from the inputs.
 */
#include "ui-interface/ui_interface_area.h"

#include "ui_test_canvas.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<UI_item> sizedItem(float w, float h)
{
    auto item = std::make_shared<UI_item>();
    item->m_width = w;
    item->m_height = h;
    return item;
}

// An area framed at (x, y, w, h).
UI_interface_area framedArea(float x, float y, float w, float h, bool rounded = false, float roundness = 0,
                             float corner = 0)
{
    // The corner fields are set before setFrame because the outline test reads m_segments right
    // after this helper returns, with no further call that could rebuild the outline from them.
    UI_interface_area area;
    area.m_rounded_corners = rounded;
    area.m_roundness = roundness;
    area.m_corner_size = corner;
    area.setFrame({x, y, w, h});
    return area;
}

}  // namespace

TEST(UiArea, RowsOfItemsWithABreak)
{
    UI_interface_area area;
    area.addItem(sizedItem(10, 5));
    area.addItem(sizedItem(20, 8));
    // The break takes a slot of its own in m_ui_items, so the third sized item, C, is found at
    // index 3 and not 2.
    area.addItemBreak();
    area.addItem(sizedItem(15, 4));
    area.m_layout_align = 1;
    area.setBounds(nullptr, {0, -20, 60, 20});
    area.layout(nullptr);
    ASSERT_EQ(area.m_ui_items_count_per_row, (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(area.m_ui_items_row_widths, (std::vector<float>{30, 15}));
    EXPECT_EQ(area.m_ui_items_row_heights, (std::vector<float>{8, 4}));
    // The block of rows (12 high) is centred in 20: the first row's top at -4.
    EXPECT_FLOAT_EQ(area.m_ui_items[0]->m_pos_y, -4 - 5);
    // B begins where A's width of 10 ends.
    EXPECT_FLOAT_EQ(area.m_ui_items[1]->m_pos_x, 10);
    EXPECT_FLOAT_EQ(area.m_ui_items[3]->m_pos_x, 0) << "C starts again at the content origin";
    // An item hangs from the top of its row by its own height: A sits at -4 - 5 = -9, while C
    // starts below the first row's 8 and ends at -16.
    EXPECT_FLOAT_EQ(area.m_ui_items[3]->m_pos_y, -4 - 8 - 4) << "one row height (8) lower";

    area.m_layout_mode = kAreaStacked;
    area.layout(nullptr);
    EXPECT_EQ(area.m_ui_items_row_widths, (std::vector<float>{20, 15})) << "stacked: the wider of A and B";
    EXPECT_FLOAT_EQ(area.m_ui_items[1]->m_pos_x, 0) << "stacked items share one origin";
}

TEST(UiArea, TrailingAndDoubleBreaksMakeRows)
{
    UI_interface_area area;
    area.addItem(sizedItem(10, 5));
    area.addItemBreak();
    // The first break closes the row holding the item and the second closes an empty row of height
    // 0. Nothing follows it, so no third row appears: two breaks give the counts {1, 0}.
    area.addItemBreak();
    area.computeRows();
    EXPECT_EQ(area.m_ui_items_count_per_row, (std::vector<std::uint32_t>{1, 0}));
    EXPECT_EQ(area.m_ui_items_row_heights, (std::vector<float>{5, 0}));
}

TEST(UiArea, RightAndTuckedRowsStartLikeLeft)
{
    // The item is 10 wide in an area of 60. All three alignments leave it at x 0, so none of them
    // shifts it by the 50 units left over.
    for (const std::int32_t align : {1, 3, 4}) {
        UI_interface_area area;
        area.addItem(sizedItem(10, 5));
        area.m_layout_align = align;
        area.setBounds(nullptr, {0, -20, 60, 20});
        area.layout(nullptr);
        EXPECT_FLOAT_EQ(area.m_ui_items[0]->m_pos_x, 0) << align;
    }
}

TEST(UiArea, ContentGrowsTheBoundsUnlessKept)
{
    // computeRows raises each bound to the content size: 10 by 10 becomes 50 by 30. With
    // m_keep_bounds the bounds stay as set, even though the content is larger.
    for (const bool keep : {false, true}) {
        UI_interface_area area;
        area.m_keep_bounds = keep;
        area.addItem(sizedItem(50, 30));
        area.setBounds(nullptr, {0, 0, 10, 10});
        area.computeRows();
        EXPECT_EQ(area.m_bounds.width, keep ? 10 : 50);
        EXPECT_EQ(area.m_bounds.height, keep ? 10 : 30);
    }
    // Growth works one way. A 5 by 5 item does not shrink bounds of 40.
    UI_interface_area small;
    small.addItem(sizedItem(5, 5));
    small.setBounds(nullptr, {0, 0, 40, 40});
    small.computeRows();
    EXPECT_EQ(small.m_bounds.width, 40);
}

// The path starts halfway up the left edge, at (0, 5), and runs up to the top-left corner, which
// begins at y 10 - 4 = 6 and ends at x 4. With roundness 0 both control points lie on the corner
// (0, 10), giving a full curve. With roundness 1 they coincide with the curve's end points, which
// makes it a straight bevel.
TEST(UiArea, RoundedOutlineFullCurveOrBevel)
{
    struct Case {
        float roundness;
        const char* firstCorner;
    };
    // Corner size 4 on a 20 by 10 frame; the top-left corner is segment 2.
    const Case cases[] = {{0.0f, "C 0 10 0 10 4 10"}, {1.0f, "C 0 6 4 10 4 10"}};
    for (const Case& c : cases) {
        UI_interface_area area = framedArea(0, 0, 20, 10, true, c.roundness, 4);
        // Four sides and four corners make eight segments.
        ASSERT_EQ(area.m_segments.size(), 8u);
        Ui_test_canvas canvas;
        area.m_draw_background = false;
        area.draw(&canvas);
        // Call 0 is the move and call 1 the first segment, so the corner, segment 2, is call 2.
        // The size check guards that index.
        ASSERT_GE(canvas.m_calls.size(), 3u);
        EXPECT_EQ(canvas.m_calls[0], "M 0 5");
        EXPECT_EQ(canvas.m_calls[2], c.firstCorner) << c.roundness;
        EXPECT_EQ(canvas.m_calls.back(), "stroke");
    }
}

TEST(UiArea, HitTestPaddingsTradeTheOutlineForARectangle)
{
    struct Case {
        float hpad, vpad, x, y;
        bool hit;
    };
    // A bevelled outline (corner 6) over (0, 0, 20, 10).
    const Case cases[] = {
        {3, 2, -2, 5, true},  // 2 left of the content, inside the padded rectangle
        {3, 2, -3.5f, 5, false},  // beyond the padding
        {3, 2, 0.5f, 0.5f, true},  // the rectangle test ignores the cut corner
        {0, 0, 0.5f, 0.5f, false},  // in the cut corner
        {0, 0, 10, 5, true},       {0, 0, -2, 5, false}, {0, 0, 19.5f, 9.5f, false},  // the opposite cut corner
    };
    for (const Case& c : cases) {
        // Roundness 1 gives straight cut corners. With paddings 3 and 2 the tested rectangle runs
        // from -3 to 23 across and from -2 to 12 upwards, so x -2 hits and x -3.5 misses.
        UI_interface_area area = framedArea(0, 0, 20, 10, true, 1, 6);
        area.m_clickable_horz_padding = c.hpad;
        area.m_clickable_vert_padding = c.vpad;
        // A miss must leave this pointer null, which the second expectation checks.
        UI_interface_area* hit = nullptr;
        EXPECT_EQ(area.hitTest(c.x, c.y, &hit), c.hit) << c.hpad << " " << c.x << "," << c.y;
        EXPECT_EQ(hit, c.hit ? &area : nullptr);
    }
    // This area never gets a frame, so there is no outline to test the point against. The null
    // result pointer is accepted on such a miss.
    UI_interface_area empty;
    EXPECT_FALSE(empty.hitTest(0, 0, nullptr)) << "no outline, no hit";
}

TEST(UiArea, ValueMappingsAndRounding)
{
    UI_interface_area power;
    power.m_min_value = 0;
    power.m_max_value = 1;
    power.m_value_to_user.m_input_lo = 0;
    power.m_value_to_user.m_input_hi = 1;
    power.setUserRange(20, 20000, 3);
    power.setValue(0.5f);
    // The exponent 3 bends the range: 20 + 19980 x 0.5^3 = 20 + 2497.5 = 2517.5. The inverse takes
    // the cube root of 0.125 and returns to 0.5.
    EXPECT_FLOAT_EQ(power.userValue(), 2517.5f);
    power.setUserValue(2517.5f);
    EXPECT_NEAR(power.value(), 0.5f, 1e-6);

    UI_interface_area table;
    table.m_min_value = 0;
    table.m_max_value = 1;
    table.setUserPoints({{0, 0}, {0.5f, 10}, {1, 100}});
    table.m_value = 0.75f;
    // The table is linear between its points: 0.75 is halfway from 0.5 to 1, so the result is
    // halfway from 10 to 100, which is 55. setUserValue walks the same segment backwards.
    EXPECT_FLOAT_EQ(table.userValue(), 55);
    table.m_value = 0;
    table.setUserValue(55);
    EXPECT_FLOAT_EQ(table.value(), 0.75f);
    // The first point starts at 0.1 while the area's minimum is 0. The refused call leaves the
    // earlier three points in place.
    table.setUserPoints({{0.1f, 0}, {1, 100}});
    EXPECT_EQ(table.m_value_to_user.m_points.size(), 3u) << "a table not spanning the range is refused";

    struct Case {
        double u;
        float expected;
    };
    // Rounding keeps six significant digits, 1.234567 becoming 1.23457, and the two values close
    // to zero collapse to 0 whatever their sign.
    for (const Case& c : {Case{0.0000004, 0.0f}, Case{1.234567, 1.23457f}, Case{-0.0009, 0.0f}})
        EXPECT_FLOAT_EQ(tidyUserValue(c.u), c.expected) << c.u;
}

TEST(UiArea, SetValueClampsEitherWayAndTurnsTheItems)
{
    UI_interface_area area;
    auto item = sizedItem(1, 1);
    area.addItem(item);
    area.m_min_value = 10;
    area.m_max_value = 0;
    area.m_min_rotation_angle = 0;
    area.m_max_rotation_angle = 1;
    // The minimum is above the maximum here, so 12 is clamped to 10. The rotation follows the
    // fraction of the way from minimum to maximum: 0 at value 10 and 1 at value 0.
    area.setValue(12);
    EXPECT_EQ(area.value(), 10) << "reversed range";
    EXPECT_FLOAT_EQ(item->m_rotation, 0);
    area.setValue(0);
    EXPECT_FLOAT_EQ(item->m_rotation, 1);

    UI_interface_area stepped;
    // The same item is shared with the second area, so its rotation now reflects whichever area
    // set it last.
    stepped.addItem(item);
    stepped.m_min_value = 0;
    stepped.m_max_value = 4;
    stepped.m_max_rotation_angle = 4;
    stepped.m_is_continuous = false;
    stepped.setValue(2.4f);
    EXPECT_FLOAT_EQ(stepped.value(), 2.4f);
    EXPECT_FLOAT_EQ(item->m_rotation, 2) << "items follow the rounded value";
    // A drag without movement is enough for endDrag to store the rounded value. Until then value()
    // still reports 2.4.
    stepped.dragBy(0, 0, 0, 0);
    stepped.endDrag();
    EXPECT_FLOAT_EQ(stepped.value(), 2);
    EXPECT_FALSE(stepped.m_dragging);
}

TEST(UiArea, DragOnEitherAxisTakesTheLargerMove)
{
    UI_interface_area area;
    area.m_min_value = -100;
    area.m_max_value = 100;
    area.m_value_adjustment = 2;
    // The move is 3 across and -4 up. The vertical part is larger, so the value changes by -4 x 2
    // = -8 from 0.
    area.dragBy(0, 0, 3, -4);
    EXPECT_FLOAT_EQ(area.value(), -8);
    area.m_value_axis = 2;
    // With axis 2 the horizontal part counts although it is smaller: -8 + 3 x 2 = -2.
    area.dragBy(0, 0, 3, -4);
    EXPECT_FLOAT_EQ(area.value(), -2);
}

TEST(UiArea, NoAutoScaleKeepsTheDrawnSize)
{
    UI_interface_area area = framedArea(0, 0, 20, 10);
    area.m_no_auto_scale = true;
    // The scale is still stored, but the outer width ignores it and stays at 20 instead of 40.
    area.setAutoScale(2);
    EXPECT_EQ(area.m_auto_scale, 2);
    EXPECT_EQ(area.scaledOuterWidth(), 20);
}

TEST(UiArea, GroupTriesChildrenLastFirst)
{
    auto group = std::make_shared<UI_interface_area_grp>();
    auto a = std::make_shared<UI_interface_area>();
    auto b = std::make_shared<UI_interface_area>();
    a->setFrame({0, 0, 10, 10});
    // The areas overlap from x 5 to 10, so the point (7, 5) lies in both and the order of the
    // search decides which is reported.
    b->setFrame({5, 0, 10, 10});
    group->m_areas = {a, b};
    UI_interface_area* hit = nullptr;
    EXPECT_TRUE(group->hitTest(7, 5, &hit));
    EXPECT_EQ(hit, b.get());
    // The group's flag is read from its children, and clearing it on the group clears it on them
    // too.
    b->setInvalidated(true);
    EXPECT_TRUE(group->isInvalidated());
    group->setInvalidated(false);
    EXPECT_FALSE(b->isInvalidated());
}
