#pragma once
// The program's toolbar laid out as the program lays it out at a window
// width, its areas as boxes of window pixels, and the pixels two pictures
// differ in within a box.
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/pixel_at.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui-win32/dialogs/command_bar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace program_tests {

// A box of window (or page) pixels.
struct Window_box {
    int left = 0, top = 0, right = 0, bottom = 0;
    platform::window::Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

// The area's box in the window: the toolbar's y axis turned down and placed
// under the menu bar.
inline Window_box toolbarBoxOf(const UI_interface_area& area)
{
    const int top = CCommandBarXPCtrl::kBarHeight + int(-(area.m_internal_loc.y + area.m_height));
    const int left = int(area.m_internal_loc.x);
    return {left, top, left + int(area.m_width), top + int(area.m_height)};
}

// The same panel as the program's, with the same images, laid out at the
// window width; laid out again after a change to its areas.
struct Laid_out_toolbar {
    explicit Laid_out_toolbar(int width)
        : canvas(&withImages(), nullptr, {0, -std::int32_t(kToolbarHeight), width, 0}, 1.0f)
    {
        bar.buildContents(nullptr, &canvas);
        bar.setFrame(0, -kToolbarHeight, float(width), kToolbarHeight);
        bar.layout(&canvas);
    }
    void layout() { bar.layout(&canvas); }

    Canvas_resources resources;
    Canvas_skia_win canvas;
    UI_toolbar bar;

private:
    Canvas_resources& withImages()
    {
        resources.setImageFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        return resources;
    }
};

// Pixels of the box that differ between two pictures by more than 24.
inline std::size_t changedIn(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b, const Window_box& box)
{
    std::size_t n = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, a.height()); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, a.width()); ++x) {
            const std::uint32_t p = test_support::pixelAt(a, x, y), q = test_support::pixelAt(b, x, y);
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 24) {
                    ++n;
                    break;
                }
        }
    return n;
}

}  // namespace program_tests
