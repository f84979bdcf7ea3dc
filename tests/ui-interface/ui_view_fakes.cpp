/*
 * Fills the sample panel with two labelled buttons that report double clicks back to it. Each
 * button is added both to the layout, which places it, and to the panel's own list, through which
 * a test reaches it. The areas are numbered last, once both are in the layout.
 */
#include "ui_view_fakes.h"

namespace {

class Sample_button : public UI_interface_area {
public:
    Sample_button(Canvas_output* canvas, Sample_panel& panel) : UI_interface_area(canvas), m_panel(panel) {}
    void onDoubleClick(float, float) override { ++m_panel.double_clicks; }

private:
    Sample_panel& m_panel;
};

}  // namespace

void Sample_panel::buildContents(const void*, Canvas_output* canvas)
{
    // Building again makes new buttons, so the old ones must leave the list or index 0 and 1 would
    // be stale.
    buttons.clear();
    m_track_hover = true;
    m_layout.m_fill = true;
    m_layout.m_fill_color = {0.92f, 0.92f, 0.9f, 1};
    m_layout.m_spread = 1;
    m_layout.m_vertical_align = 2;
    const Canvas_color fills[2] = {{0.75f, 0.75f, 0.75f, 1}, {0.35f, 0.55f, 0.9f, 1}};
    const char16_t* labels[2] = {u"Play", u"Stop"};
    for (int i = 0; i < 2; ++i) {
        auto button = std::make_shared<Sample_button>(canvas, *this);
        button->m_uicmd = 501 + i;
        // Only Play carries a value; Stop has 0.
        button->m_uicmd_value = i == 0 ? 7 : 0;
        button->m_selectable = true;
        button->m_rounded_corners = true;
        button->m_roundness = 0.5f;
        button->m_corner_size = 6;
        // Entry 0 is the button's own colour; yellow shows under the pointer and green when
        // selected.
        button->m_fill_color = {fills[i], {1, 0.85f, 0.4f, 1}, {0.2f, 0.7f, 0.3f, 1}, {0.9f, 0.3f, 0.3f, 1}};
        button->m_border_width = 1;
        auto label = std::make_shared<UI_item_text>(canvas);
        label->m_shadow = false;
        label->m_selected_box_stroke = label->m_selected_box_fill = false;
        Canvas_fontspec font;
        font.m_font_family = u"DejaVu Sans";
        font.m_font_size = 12;
        label->setText(canvas, font, {0, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, labels[i]);
        button->addItem(label);
        button->setBounds(canvas, {0, 0, 60, 30});
        m_layout.addArea(button);
        buttons.push_back(button);
    }
    m_layout.numberAreas(canvas);
}
