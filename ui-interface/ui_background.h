#pragma once
// UI_background: a panel that draws one band of three images, a start cap, a
// middle image repeated along the band and an end cap, as the background
// images of three floating panes. No areas, no clicks, no tooltips.

#include "ui-interface/ui_interface.h"

class UI_background : public UI_interface {
public:
    // Any image may be none; horizontal nonzero runs the band left to right.
    UI_background(UI_image_ref startImage, UI_image_ref middleImage, UI_image_ref endImage, std::int32_t horizontal);
    ~UI_background() override;

    void buildContents(const void* context, Canvas_output* canvas) override;

    UI_image_ref m_start_image;
    UI_image_ref m_middle_image;
    UI_image_ref m_end_image;
    std::int32_t m_horizontal;
};
