// Repainting parts of the score view: score rectangles, the insertion
// cursor and the pointer's preview; the measuring canvas.
#include "ui-win32/view/qelscoreview.h"

#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/geometry/ui_cursor_object.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/state/ui_state.h"

#include <algorithm>

namespace {

constexpr std::int32_t kInvalidateMargin = 2;
constexpr std::int32_t kMeasuringSide = 400;

// One positive side is enough: a bar 0 wide and 40 high still counts, and only a rectangle with
// neither side positive is passed over.
bool hasArea(const TRect& r)
{
    return r.width > 0 || r.height > 0;
}

// y is the lower edge here and y + height the upper one. {0, 0, 10, 5} and {8, -2, 4, 3} reach
// from 0 to 12 and from -2 to 5, which gives {0, -2, 12, 7}.
TRect unionOf(const TRect& a, const TRect& b)
{
    const float left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width), top = std::max(a.y + a.height, b.y + b.height);
    return TRect{left, bottom, right - left, top - bottom};
}

}  // namespace

void QelScoreView::invalidateScoreRect(const TRect& rect)
{
    const QelPixelRect r = scoreRectToPixels(rect, kInvalidateMargin);
    if (r.width() > 0 && r.height() > 0)
        invalidateClient(r);
}

void QelScoreView::invalidateCursor()
{
    Score_layout* layout = currentLayout();
    if (document() == nullptr || layout == nullptr || m_ui_state == nullptr)
        return;
    // May be null, depending on the renderer; getCursorBounds is handed the null as it is, and
    // only the release below is guarded.
    std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
    const TRect bar = getBarBounds(*layout, *m_ui_state);
    const TRect preview = getCursorBounds(canvas.get(), *layout, *m_ui_state);
    if (canvas)
        canvas->releaseStyleRefs();
    // The two are joined only when both have something to show. Joining an empty one in would
    // stretch the area towards wherever its corner happens to lie.
    TRect area;
    if (hasArea(bar) && hasArea(preview))
        area = unionOf(bar, preview);
    else if (hasArea(bar))
        area = bar;
    else if (hasArea(preview))
        area = preview;
    else
        return;
    QelPixelRect r = scoreRectToPixels(area, kInvalidateMargin);
    // Clipped to the client by hand, because the rectangle goes straight to the window and not
    // through invalidateClient.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, clientWidth());
    r.bottom = std::min(r.bottom, clientHeight());
    // The cursor is drawn over the kept picture at each paint, never into
    // it: the picture stays as it is.
    invalidateWindow(r);
}

void QelScoreView::refreshCursorObject()
{
    Score_layout* layout = currentLayout();
    if (document() == nullptr || layout == nullptr || m_ui_state == nullptr || !cursorObjectStale(*m_ui_state))
        return;
    std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
    makeCursorObject(canvas.get(), *layout, *m_ui_state, &document()->model());
    if (canvas)
        canvas->releaseStyleRefs();
}

// Returns a canvas scaled as the current renderer measures, owned by the caller, or null for a
// renderer that is neither raster nor GDI+. Callers test for null and call releaseStyleRefs before
// letting it go.
std::unique_ptr<Canvas_output> QelScoreView::makeMeasuringCanvas()
{
    float scale = 0;
    if (m_renderer == kRendererRaster)
        scale = pixelsPerUnit();
    else if (m_renderer == kRendererGdiplusFaster || m_renderer == kRendererGdiplusBetter)
        scale = m_zoom;  // the GDI+ renderers measure at the zoom alone
    else
        return nullptr;
    auto canvas = std::make_unique<Canvas_skia_win>(m_screen_resources.get(), nullptr,
                                                    Canvas_device_rect{0, 0, kMeasuringSide, kMeasuringSide}, scale);
    // Only measured with, never read back: its pixels are not cleared.
    canvas->setScreenMode(true);
    return canvas;
}
