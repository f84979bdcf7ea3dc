/*
 * Lays out a band of up to three images as floating panes appended to m_panes. The constructor
 * just stores the images and the direction; buildContents creates the panes. Both caps come before
 * the middle because their image sizes become the middle's insets. A missing cap leaves its size
 * at 0, so the middle is not inset on that side.
 */
#include "ui-interface/ui_background.h"

namespace {

// The common start of the three panes; the caller adds the alignment and either a fixed size or
// insets.
UI_interface_layout floatingBandPane(UI_image_ref image)
{
    UI_interface_layout pane;
    pane.m_floating = true;
    pane.m_float_x = 0;
    pane.m_float_width = 1.0f;
    pane.m_float_height = 1.0f;
    pane.m_background_image = image;
    return pane;
}

void setColumnsMode(UI_interface_layout& pane)
{
    pane.m_stretch_across = false;
    pane.m_stretch_down = true;
}

// Used for the middle of a vertical band; the caps of a vertical band keep the layout's own
// stretch settings.
void setRowsMode(UI_interface_layout& pane)
{
    pane.m_stretch_across = true;
    pane.m_stretch_down = false;
}

}  // namespace

UI_background::UI_background(UI_image_ref startImage, UI_image_ref middleImage, UI_image_ref endImage,
                             std::int32_t horizontal)
    : UI_interface(false), m_start_image(startImage), m_middle_image(middleImage), m_end_image(endImage),
      m_horizontal(horizontal)
{}

UI_background::~UI_background() = default;

void UI_background::buildContents(const void*, Canvas_output*)
{
    const bool horizontal = m_horizontal != 0;
    float startSize = 0, endSize = 0;
    if (m_start_image) {
        UI_interface_layout pane = floatingBandPane(m_start_image);
        if (horizontal) {
            pane.m_float_align_x = 1;
            pane.m_float_align_y = 1;
            setColumnsMode(pane);
            pane.m_has_width_limits = true;
            // Equal limits pin the pane to the image's width, and the same number is kept for the
            // middle: a start image 12 wide later gives a left inset of 12.
            pane.m_min_width = pane.m_max_width = startSize = m_start_image->m_width;
        } else {
            pane.m_float_align_x = 3;
            pane.m_float_align_y = 1;
            pane.m_has_height_limits = true;
            pane.m_min_height = pane.m_max_height = startSize = m_start_image->m_height;
        }
        m_panes.push_back(std::move(pane));
    }
    if (m_end_image) {
        UI_interface_layout pane = floatingBandPane(m_end_image);
        pane.m_float_align_x = 3;
        if (horizontal) {
            pane.m_float_align_y = 1;
            setColumnsMode(pane);
            pane.m_has_width_limits = true;
            pane.m_min_width = pane.m_max_width = endSize = m_end_image->m_width;
        } else {
            pane.m_float_align_y = 3;
            pane.m_has_height_limits = true;
            pane.m_min_height = pane.m_max_height = endSize = m_end_image->m_height;
        }
        m_panes.push_back(std::move(pane));
    }
    // The middle gets no size limits, just insets along the band. Caps 12 and 8 wide in a
    // horizontal band leave it everything between 12 from the left and 8 from the right.
    if (m_middle_image) {
        UI_interface_layout pane = floatingBandPane(m_middle_image);
        pane.m_float_align_x = 2;
        pane.m_float_align_y = 2;
        if (horizontal) {
            setColumnsMode(pane);
            pane.m_inset_left = startSize;
            pane.m_inset_right = endSize;
        } else {
            setRowsMode(pane);
            pane.m_inset_top = startSize;
            pane.m_inset_bottom = endSize;
        }
        m_panes.push_back(std::move(pane));
    }
}
