/*
 * Drives the plain, image and text items against a recording canvas and compares the drawing calls
 * and measured sizes with worked-out numbers. A test sets an item's public state, calls draw, then
 * reads the strings, images or alpha that the canvas kept. The expected text widths rest on the
 * canvas measuring a character as wide as the font size, so "abcd" at size 10 is 40 wide. Several
 * checks depend on the order of calls, because setters and measuring use the state the item holds
 * at that moment.
 */
#include "ui-interface/ui_item.h"

#include "ui_test_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Leaves the other font fields at their defaults, so a lookup with the bold flag set differs from
// the item's own font in that flag alone.
Canvas_fontspec itemFont(float size)
{
    Canvas_fontspec font;
    font.m_font_family = u"DejaVu Sans";
    font.m_font_size = size;
    return font;
}

}  // namespace

TEST(UiItem, HighlightBoxOnlyForTheStateWithItsFlags)
{
    struct Case {
        bool selected, highlighted, hlStroke, hlFill, selStroke, selFill;
        const char* paint;  // nullptr: nothing drawn
    };
    // The second and fourth rows cross the flags over: a selected item with just the highlight
    // flags draws nothing, and a highlighted item ignores the selected fill and is only stroked.
    const Case cases[] = {
        {false, false, true, true, true, true, nullptr},       {true, false, true, true, false, false, nullptr},
        {true, false, false, false, true, true, "fillstroke"}, {false, true, true, false, true, true, "stroke"},
        {false, true, false, true, false, false, "fill"},
    };
    for (const Case& c : cases) {
        // A new canvas for each row, since m_calls grows with each drawing call and the checks
        // below index it from the start.
        Ui_test_canvas canvas;
        UI_item item(&canvas);
        item.m_width = 10;
        item.m_height = 5;
        item.m_selected = c.selected;
        item.m_highlighted = c.highlighted;
        item.m_highlighted_box_stroke = c.hlStroke;
        item.m_highlighted_box_fill = c.hlFill;
        item.m_selected_box_stroke = c.selStroke;
        item.m_selected_box_fill = c.selFill;
        item.draw(&canvas);
        if (!c.paint) {
            EXPECT_TRUE(canvas.m_calls.empty());
            continue;
        }
        // Fatal on a mismatch, because the lines below index into the list. The box path comes
        // first and the paint call last; with a 10 by 5 item the far corner is 10 - 1 = 9 and 5 -
        // 1 = 4.
        ASSERT_EQ(canvas.m_calls.size(), 6u);
        EXPECT_EQ(canvas.m_calls[0], "M 0 0");
        EXPECT_EQ(canvas.m_calls[2], "L 9 4") << "width and height less one grid step (1 without a grid)";
        EXPECT_EQ(canvas.m_calls.back(), c.paint);
    }
}

TEST(UiItem, ImageChoiceFollowsTheState)
{
    Ui_test_canvas canvas;
    const Canvas_image_record* normal = canvas.addImage(u"n.png", 8, 4);
    const Canvas_image_record* highlighted = canvas.addImage(u"h.png", 8, 4);
    const Canvas_image_record* selected = canvas.addImage(u"s.png", 8, 4);
    UI_item_image item(&canvas);
    item.setImage(normal);
    item.setHighlightedImage(highlighted);
    EXPECT_EQ(item.m_width, 8);
    // Both flags are set while the selected images are still missing, which exercises the
    // fallback; clearing the highlight next leaves selection alone.
    item.m_selected = item.m_highlighted = true;
    EXPECT_EQ(item.currentImage(), highlighted) << "no selected-highlighted image: the highlighted one";
    item.m_highlighted = false;
    EXPECT_EQ(item.currentImage(), normal) << "no selected image: the normal one";
    item.setSelectedImage(selected);
    EXPECT_EQ(item.currentImage(), selected);

    // With both flags now off the normal image is drawn, although the other two images are still
    // set.
    item.m_selected = false;
    item.m_alpha = 0.5f;
    item.setManualScale(2);
    item.setPaddings(1, 0, 0, 1);
    item.setOffset(10, -20);
    item.draw(&canvas);
    ASSERT_EQ(canvas.m_images.size(), 1u);
    EXPECT_EQ(canvas.m_images[0].image, normal);
    // The paddings grow with the scale but the offset does not: x is 10 + 1 x 2 = 12, y is -20 + 1
    // x 2 = -18, and the width is 8 x 2 = 16.
    EXPECT_FLOAT_EQ(canvas.m_images[0].x, 12);
    EXPECT_FLOAT_EQ(canvas.m_images[0].y, -18);
    EXPECT_FLOAT_EQ(canvas.m_images[0].w, 16);
    EXPECT_FLOAT_EQ(canvas.imageAlpha(), 0.5f);
}

TEST(UiItem, WhiteSmallTextIsMeasuredBoldButKeepsItsFont)
{
    for (const float size : {11.0f, 12.0f}) {
        Ui_test_canvas canvas;
        UI_item_text item(&canvas);
        // Must be set before setText, which measures with the colour already stored and afterwards
        // replaces it with the black passed in.
        item.m_text_color = {1, 1, 1, 1};
        item.setText(&canvas, itemFont(size), {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, u"Ab");
        Canvas_fontspec bold = itemFont(size);
        bold.m_font_bold = true;
        // The style table serves as the witness: a bold entry exists only if the text was measured
        // in bold. Size 11 is below the limit of 12 and gets one, size 12 does not.
        EXPECT_EQ(canvas.resources()->findStyleRef(bold) != nullptr, size < 12) << size;
        EXPECT_FALSE(item.m_font.m_font_bold) << "drawn in the stored font";
        EXPECT_FLOAT_EQ(item.m_width, 2 * size);
        EXPECT_EQ(item.m_text_color, (Canvas_color{0, 0, 0, 1})) << "setText's colours come after measuring";
    }
    Ui_test_canvas canvas;
    UI_item_text dark(&canvas);
    dark.setText(&canvas, itemFont(11), {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, u"Ab");
    Canvas_fontspec bold = itemFont(11);
    bold.m_font_bold = true;
    EXPECT_EQ(canvas.resources()->findStyleRef(bold), nullptr) << "the colour of the same call does not count";
}

TEST(UiItem, SelectedTextAlphaIsRaisedForTranslucentItems)
{
    UI_item_text item;
    item.m_alpha = 0.5f;
    item.m_text_selected_color = {0, 0, 0, 0.6f};
    item.m_selected = true;
    // The plain product is 0.6 x 0.5 = 0.3; the raise multiplies it by 1 + 0.5^3.11, about 1.116,
    // giving about 0.335, so the cap of 1 is not reached here.
    EXPECT_FLOAT_EQ(item.drawnColor().alpha, std::min(1.0f, 0.3f * (1.0f + std::pow(0.5f, 3.11f))));
    item.m_selected = false;
    item.m_highlighted = true;
    item.m_text_highlighted_color = {0, 0, 0, 0.6f};
    EXPECT_FLOAT_EQ(item.drawnColor().alpha, 0.3f);
    // Both flags are on now, but both colours have alpha 0.6, so the result does not depend on
    // which one is picked. Using the raise at alpha 1 would double 0.6 and hit the cap, so this
    // proves it is skipped.
    item.m_alpha = 1.0f;
    item.m_selected = true;
    EXPECT_FLOAT_EQ(item.drawnColor().alpha, 0.6f) << "opaque items keep the colour's alpha";
}

TEST(UiItem, MeasuredCentredTextKeepsItsWidthAndMovesRight)
{
    Ui_test_canvas canvas;
    UI_item_text item(&canvas);
    item.m_shadow = false;
    item.measureText(&canvas, itemFont(10), u"abcd", 2);
    EXPECT_FLOAT_EQ(item.m_width, 40);
    item.setFontAndText(&canvas, itemFont(10), u"ab");
    EXPECT_FLOAT_EQ(item.m_width, 40) << "a measured item keeps its size";
    // The measured width stays 40 while "ab" takes 20, so the offset is (40 - 20) / 2 = 10.
    EXPECT_FLOAT_EQ(item.m_center_offset, 10);
    item.draw(&canvas);
    EXPECT_EQ(canvas.m_calls.back(), "T 10 0 1") << "moved right by half the difference";
}

TEST(UiItem, FixedBoxRightAlignedEndsAtTheScaledRightEdge)
{
    Ui_test_canvas canvas;
    UI_item_text item(&canvas);
    item.m_shadow = false;
    item.setBoxText(itemFont(5), {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, u"ab", 3);
    // The box is sized by hand after setBoxText, as the text does not set its size. The text width
    // checked below is unscaled: 2 characters x 5 = 10.
    item.m_width = 30;
    item.m_height = 8;
    item.setManualScale(2);
    item.draw(&canvas);
    EXPECT_FLOAT_EQ(item.m_box_text_width, 10);
    EXPECT_EQ(canvas.m_calls.back(), "T 40 0 2") << "x + (30 - 10) x 2; the text (10 wide, x2) ends at 60 = 30 x 2";
    EXPECT_FLOAT_EQ(item.m_width, 30) << "fixed boxes never change size";
}

TEST(UiItem, HeightFromFontPutsTheBaselineOnTheLowerEdge)
{
    Ui_test_canvas canvas;
    UI_item_text item(&canvas);
    // Has to be on before setFontAndText, which works out the height and descent. With a descent
    // of 0 the text is then drawn at the offset itself, -7, with no shift for the baseline.
    item.m_height_from_font = true;
    item.m_shadow = false;
    item.setFontAndText(&canvas, itemFont(9), u"x");
    EXPECT_FLOAT_EQ(item.m_height, 9);
    EXPECT_FLOAT_EQ(item.m_descent, 0);
    item.setOffset(3, -7);
    item.draw(&canvas);
    EXPECT_EQ(canvas.m_calls.back(), "T 3 -7 1");
}
