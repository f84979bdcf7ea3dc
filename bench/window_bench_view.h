#pragma once
// A score window without a display: a score open, its view sized, pasted up
// at a zoom and painted onto a canvas, as the window benchmarks drive it.

#include "bench/window_bench_score.h"
#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/ui-win32/frame/window_frame_test_access.h"
#include "tests/ui-win32/view/qelscoreview_test_access.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/qelscorewindow_panel_set.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/prefs/app_preferences.h"

#include <algorithm>
#include <memory>
#include <vector>

// Panels' dirty rectangles as one damaged region of the client, as the
// window's paint merges and clips them; empty rectangles are passed over.
inline QelPixelRect panelDamage(QelScoreView& view, QelPanelSet& panels, const std::vector<UI_rect>& dirty)
{
    QelPixelRect damage{};
    for (const UI_rect& rect : dirty) {
        if (rect.width <= 0 || rect.height <= 0)
            continue;
        float x = rect.x, y = rect.y, width = rect.width, height = rect.height;
        panels.panelToView(x, y);
        panels.panelLengthToView(width, height);
        const QelPixelRect pixels = view.scoreRectToPixels(TRect{x, y, width, height}, 1);
        if (pixels.empty())
            continue;
        if (damage.empty()) {
            damage = pixels;
        } else {
            damage.left = std::min(damage.left, pixels.left);
            damage.top = std::min(damage.top, pixels.top);
            damage.right = std::max(damage.right, pixels.right);
            damage.bottom = std::max(damage.bottom, pixels.bottom);
        }
    }
    const std::int32_t sx = view.scroll().offsetX(), sy = view.scroll().offsetY();
    damage.left = std::max(damage.left, sx);
    damage.top = std::max(damage.top, sy);
    damage.right = std::min(damage.right, sx + view.clientWidth());
    damage.bottom = std::min(damage.bottom, sy + view.clientHeight());
    return damage;
}

// True when the surface shows both ink and paper: opaque dark pixels (the
// notes and staff lines) and opaque light ones (the page). A view drawing
// without its theme's colours clears to black and draws nothing on it.
inline bool showsInkOnPaper(platform::gfx::RasterSurface& surface)
{
    namespace gfx = platform::gfx;
    const std::uint32_t* pixels = surface.pixels();
    const std::size_t count = static_cast<std::size_t>(surface.width()) * static_cast<std::size_t>(surface.height());
    constexpr std::uint8_t kDark = 64, kLight = 192;
    bool ink = false, paper = false;
    for (std::size_t i = 0; i < count && !(ink && paper); ++i) {
        const std::uint32_t p = pixels[i];
        if (gfx::alphaOf(p) != 0xFF)
            continue;
        const std::uint8_t lightest = std::max({gfx::redOf(p), gfx::greenOf(p), gfx::blueOf(p)});
        const std::uint8_t darkest = std::min({gfx::redOf(p), gfx::greenOf(p), gfx::blueOf(p)});
        ink = ink || lightest < kDark;
        paper = paper || darkest > kLight;
    }
    return ink && paper;
}

struct Bench_view {
    QelScoreWindow window;
    std::unique_ptr<QelScoreView> view;

    // firstPaintOnly lays out only what the first paint shows, as a hosted
    // window's open does; finishPasteup lays out the rest.
    bool open(const ustring& path, int width, int height, float zoom, bool firstPaintOnly = false)
    {
        if (!window.openDocument(path, false, false))
            return false;
        view = std::make_unique<QelScoreView>(window);
        view->onCreate();
        // The window loaded its theme before the view existed; without it
        // every element's colour is transparent and draws nothing.
        const ustring theme = lockedAppPreferences()->m_theme;
        view->applyTheme(&window.document()->model(), theme);
        view->resizeClient(width, height);
        if (firstPaintOnly)
            view->createSystemsForFirstPaint();
        else
            view->createSystems();
        view->setZoom(zoom, false);
        return true;
    }

    // The whole client at the current scroll offset.
    void paintClient(platform::gfx::Canvas& canvas)
    {
        const std::int32_t sx = view->scroll().offsetX(), sy = view->scroll().offsetY();
        canvas.save();
        canvas.translate(-sx, -sy);
        view->paintScore(canvas, QelPixelRect{sx, sy, sx + view->clientWidth(), sy + view->clientHeight()});
        canvas.restore();
    }

    // What the view asked its window to repaint, painted as the window's
    // paint does: from the kept picture, its stale parts drawn first.
    void paintPending(platform::gfx::Canvas& canvas) { QelScoreView_test_access::paintPending(*view, canvas); }

    // The step a hosted window runs once a paint is on screen and it is
    // idle: the systems in sight signed for the next edit's comparison.
    void idle() { view->signShownSystems(); }
};

// The window benchmarks' score view with the window's panel set over it,
// painted onto a surface of the bench window's size.
struct Bench_panel_view : Bench_view {
    std::unique_ptr<platform::gfx::RasterSurface> surface =
        platform::gfx::RasterSurface::create(kWindowBenchWidth, kWindowBenchHeight);
    std::unique_ptr<QelPanelSet> panels;

    // The generated score at zoom 0.9 with the panels made and given to the view.
    bool openWithPanels()
    {
        if (!Bench_view::open(windowBenchScore().path, kWindowBenchWidth, kWindowBenchHeight, 0.9f))
            return false;
        std::unique_ptr<Canvas_output> canvas = view->makeMeasuringCanvas();
        panels = std::make_unique<QelPanelSet>(canvas.get(), [this] { return view->makeMeasuringCanvas(); });
        view->setPanels(panels.get());
        return true;
    }
};
