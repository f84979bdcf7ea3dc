#pragma once
// A score window without a display: a score open, its view sized, pasted up
// at a zoom and painted onto a canvas, as the window benchmarks drive it.

#include "platform/graphics/gfx_canvas.h"
#include "ui-win32/qelscoreview.h"
#include "ui-win32/qelscorewindow.h"

#include <memory>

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
    void paintPending(platform::gfx::Canvas& canvas) { view->paintPending(canvas); }
};
