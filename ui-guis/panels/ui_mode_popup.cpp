/*
 * Builds a small popup: one row holding a text, set in a frame of nine pictures. setContent merely
 * stores the text, its font and the command and asks the host for a new layout; buildContents
 * makes the row from those stored values, so the content has to be set before it runs.
 */
#include "ui-guis/panels/ui_mode_popup.h"

#include <iterator>

namespace {

// The frame's pieces, three rows of three.
constexpr const char16_t* kFrameImages[9] = {
    u"InstrumentPalette/instpal_exp_top_left.png",    u"InstrumentPalette/instpal_exp_top_middle.png",
    u"InstrumentPalette/instpal_exp_top_right.png",   u"InstrumentPalette/instpal_exp_middle_left.png",
    u"InstrumentPalette/instpal_exp_center.png",      u"InstrumentPalette/instpal_exp_middle_right.png",
    u"InstrumentPalette/instpal_exp_lower_left.png",  u"InstrumentPalette/instpal_exp_lower_middle.png",
    u"InstrumentPalette/instpal_exp_lower_right.png",
};

constexpr Canvas_color kTextColor{0, 0, 0, 0.9f};
constexpr Canvas_color kRowColor{1, 1, 1, 0.4f};
constexpr Canvas_color kBoxStroke{0, 0, 0, 0.9f};
// The channels run from 0 to 1; 222 and 180 of 255 come to about 0.87 and 0.71, a light orange.
constexpr Canvas_color kBoxFill{1, 222.0f / 255.0f, 180.0f / 255.0f, 0.95f};

// How far the frame's pictures reach past the row, in pixels.
constexpr float kFrameOutsetTop = 5.0f;
constexpr float kFrameOutsetBottom = 10.0f;
constexpr float kFrameOutsetLeft = 14.0f;
constexpr float kFrameOutsetRight = 4.0f;
// The row's place inside the frame.
constexpr float kRowShiftX = 12.0f;
constexpr float kRowShiftY = -1.0f;
// Room around the text inside its box, in pixels.
constexpr float kTextMarginSide = 8.0f;  // left and right
constexpr float kTextMarginTop = 5.0f;
constexpr float kTextMarginBottom = 8.0f;

}  // namespace

UI_mode_popup::UI_mode_popup() : UI_interface(false) {}

void UI_mode_popup::setContent(const ustring& text, const Canvas_fontspec& font, std::int32_t command)
{
    m_text = text;
    m_font = font;
    m_command = command;
    requestHostRelayout();
}

void UI_mode_popup::buildContents(const void*, Canvas_output* canvas)
{
    m_panes.clear();
    // The frame belongs to the panel's own layout, which is not cleared like the panes; each build
    // overwrites its pictures and outsets instead.
    UI_interface_layout& frame = m_layout;
    // The pictures go in by index, so the order of kFrameImages decides which piece lands in which
    // place of the frame.
    for (std::size_t i = 0; i < std::size(kFrameImages); ++i)
        frame.m_frame_images[i] = canvas ? canvas->imageNamed(kFrameImages[i]) : nullptr;
    frame.m_outset_top = kFrameOutsetTop;
    frame.m_outset_bottom = kFrameOutsetBottom;
    frame.m_outset_left = kFrameOutsetLeft;
    frame.m_outset_right = kFrameOutsetRight;

    UI_interface_layout strip;
    strip.m_layout_mode = kLayoutRows;
    strip.m_align = 2;
    strip.m_vertical_align = 2;
    strip.m_spread = 0;

    auto row = std::make_shared<UI_interface_area>(canvas);
    row->m_layout_align = 2;
    row->m_layout_vertalign = 3;
    row->m_draw_background = true;
    row->m_fill_color.fill(kRowColor);
    row->m_draw_border = true;
    // The command sits on the row, not on the text item, so it belongs to the whole area.
    row->m_uicmd = m_command;
    row->setShift(kRowShiftX, kRowShiftY);

    auto text = std::make_shared<UI_item_text>(canvas);
    // The three states share one colour; the selected and highlighted states are told apart from
    // the normal one by the box behind the text.
    text->setText(canvas, m_font, kTextColor, kTextColor, kTextColor, m_text);
    text->m_shadow = false;
    text->m_selected_box_stroke = text->m_selected_box_fill = true;
    text->m_highlighted_box_stroke = text->m_highlighted_box_fill = true;
    text->m_selected_box_stroke_color = text->m_highlighted_box_stroke_color = kBoxStroke;
    text->m_selected_box_fill_color = text->m_highlighted_box_fill_color = kBoxFill;
    text->m_margin_left = kTextMarginSide;
    text->m_margin_top = kTextMarginTop;
    text->m_margin_right = kTextMarginSide;
    text->m_margin_bottom = kTextMarginBottom;
    row->addItem(text);
    // The row is complete before it joins the strip, and the strip is numbered before it is moved
    // into m_panes.
    strip.addArea(row);
    strip.numberAreas(canvas);
    m_panes.push_back(std::move(strip));
    m_track_hover = true;
}
