#include "ui-win32/panels/floating_placement.h"

#include "platform/window/window.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"

#include <algorithm>

namespace win = platform::window;

win::Point floating_placement::openingPoint(win::Rect view, win::Size size, win::Size screen)
{
    // Along one axis: the wanted start, pulled back so the far edge stays on
    // the screen, but not before `least`.
    const auto along = [](int wanted, int extent, int screenExtent, int least) {
        const int fits = screenExtent - extent;
        return std::max(std::min(wanted, fits), std::max(least, 0));
    };
    const int x = along(view.x + kStepIn, size.width, screen.width, 0);
    const int y = along(view.y + kStepIn, size.height, screen.height, view.y);
    return {x, y};
}

win::Rect floating_placement::scoreViewOnRoot(QelScoreWindow& window)
{
    win::Window* area = window.view() != nullptr ? window.view()->hostWindow() : nullptr;
    if (area == nullptr)
        area = window.frameWindow();
    if (area == nullptr)
        return {};
    const win::Point at = area->positionOnRoot();
    const win::Size size = area->size();
    return {at.x, at.y, size.width, size.height};
}
