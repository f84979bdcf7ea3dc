// The score view's kept picture: the score of the client drawn once and
// kept, so that a paint for the cursor or the panels copies it, a scroll
// moves it and draws only the strip it uncovers, and a repaint draws afresh
// only what went stale.
#include "ui-win32/qelscoreview.h"

#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_layout.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow.h"
#include "ui/geometry/ui_area_screen.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cstdlib>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

// More stale parts than this are drawn as their bounds.
constexpr std::size_t kMostStaleRects = 8;

// Rectangles that do not overlap give crossed edges: 0 to 10 with 20 to 30 gives left 20, right
// 10. Test the result with empty() before drawing from it.
QelPixelRect intersected(const QelPixelRect& a, const QelPixelRect& b)
{
    return QelPixelRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                        std::min(a.bottom, b.bottom)};
}

// The bounding box, which may cover pixels that lie in neither rectangle.
QelPixelRect united(const QelPixelRect& a, const QelPixelRect& b)
{
    return QelPixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                        std::max(a.bottom, b.bottom)};
}

// Shared edges count as inside, so equal rectangles are inside each other.
bool inside(const QelPixelRect& inner, const QelPixelRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

// When this is false paintView draws the score directly. When it is true the document, layout and
// UI state are non-null, which the picture code relies on when it dereferences them.
bool QelScoreView::pictureUsable() const
{
    const Score_layout* layout = currentLayout();
    // The continuous view's margin follows the scroll offset.
    return document() != nullptr && layout != nullptr && m_ui_state != nullptr && !layout->isContinuous() &&
           m_renderer != kRendererAggFaster && m_renderer != kRendererAggBetter;
}

// Takes whole-score pixels and clips them to where the picture lies now, so the picture's position
// must be up to date before the call. Anything outside is dropped, because the picture holds
// nothing there.
void QelScoreView::stalePicture(const QelPixelRect& rect)
{
    if (m_picture_all_stale || rect.empty())
        return;
    const QelPixelRect whole{m_picture_x, m_picture_y, m_picture_x + clientWidth(), m_picture_y + clientHeight()};
    const QelPixelRect part = intersected(rect, whole);
    if (part.empty())
        return;
    // The part is already clipped, so this holds only when it equals the whole picture.
    if (inside(whole, part)) {
        stalePictureAll();
        return;
    }
    for (const QelPixelRect& stale : m_picture_stale)
        if (inside(part, stale))
            return;
    m_picture_stale.push_back(part);
    // The ninth part collapses the list into one bounding rectangle, trading some needless drawing
    // for fewer passes.
    if (m_picture_stale.size() > kMostStaleRects) {
        QelPixelRect bounds = m_picture_stale.front();
        for (const QelPixelRect& stale : m_picture_stale)
            bounds = united(bounds, stale);
        m_picture_stale.assign(1, bounds);
    }
}

// The flag stands for the whole picture, so the list is emptied and stalePicture adds nothing
// while the flag is set.
void QelScoreView::stalePictureAll()
{
    m_picture_all_stale = true;
    m_picture_stale.clear();
}

// Moves the picture's top left to (x, y) in whole-score pixels, keeping the pixels that remain in
// view. Returns false when everything must be drawn again; the new position is recorded even then.
bool QelScoreView::shiftPicture(std::int32_t x, std::int32_t y)
{
    const std::int32_t w = clientWidth(), h = clientHeight();
    const std::int32_t dx = x - m_picture_x, dy = y - m_picture_y;
    if (dx == 0 && dy == 0)
        return !m_picture_all_stale;
    // Old pixels can be reused only at the same scale and size and when the two positions overlap:
    // with a width of 800, a dx of 800 leaves nothing to keep.
    const bool kept = !m_picture_all_stale && m_picture && m_picture_spare && pictureUsable() &&
                      m_picture_k == pixelsPerUnit() && m_picture->width() == w && m_picture->height() == h &&
                      std::abs(dx) < w && std::abs(dy) < h;
    // The old origin is saved for the strips below, and the new one is set first because
    // stalePicture clips against it.
    const std::int32_t ox = m_picture_x, oy = m_picture_y;
    m_picture_x = x;
    m_picture_y = y;
    if (!kept) {
        stalePictureAll();
        return false;
    }
    // Copying into the spare and swapping avoids overlapping source and destination. With dy = 30,
    // row 100 of the old picture lands on row 70.
    m_picture->copyInto(m_picture_spare->canvas(), -dx, -dy);
    std::swap(m_picture, m_picture_spare);
    // The parts still stale stay where they are in the score; the strips
    // the move uncovers join them.
    std::vector<QelPixelRect> stale = std::move(m_picture_stale);
    // A moved-from vector has unspecified contents, so it is cleared before stalePicture appends
    // to it.
    m_picture_stale.clear();
    for (const QelPixelRect& rect : stale)
        stalePicture(rect);
    // With h = 600, oy = 100 and y = 130, the strip is rows 700 to 730, the bottom 30 of the new
    // picture.
    if (dy > 0)
        stalePicture(QelPixelRect{x, oy + h, x + w, y + h});
    else if (dy < 0)
        stalePicture(QelPixelRect{x, y, x + w, oy});
    // After a diagonal move the corner lies in both strips and is simply drawn twice.
    if (dx > 0)
        stalePicture(QelPixelRect{ox + w, y, x + w, y + h});
    else if (dx < 0)
        stalePicture(QelPixelRect{x, y, ox, y + h});
    return !m_picture_all_stale;
}

void QelScoreView::prepareSurface(Canvas_output& surface) const
{
    surface.setScreenMode(true);
    // One device pixel in score units: at 4 pixels per unit this is 0.25.
    if (!m_ui_state->m_debug.m_show_without_quantizing)
        surface.setDevicePixel(1.0f / pixelsPerUnit());
    const double blackness = lockedAppPreferences()->m_screen_blackness;
    surface.setScreenBlackness(static_cast<float>(blackness));
}

// Redraws every stale part, including those outside the current clip. Both the picture and its
// size must already be settled, since it is dereferenced without a test.
void QelScoreView::refreshPicture()
{
    const float k = pixelsPerUnit();
    const std::int32_t w = clientWidth(), h = clientHeight();
    const QelPixelRect whole{m_picture_x, m_picture_y, m_picture_x + w, m_picture_y + h};
    std::vector<QelPixelRect> stale;
    if (m_picture_all_stale)
        stale.push_back(whole);
    else
        stale.swap(m_picture_stale);
    // Cleared before drawing, so a part marked stale while the loop runs is kept for the next
    // paint.
    m_picture_all_stale = false;
    m_picture_stale.clear();
    for (const QelPixelRect& rect : stale) {
        const QelPixelRect part = intersected(rect, whole);
        if (part.empty())
            continue;
        Canvas_skia_win surface(m_screen_resources.get(), nullptr,
                                Canvas_device_rect{part.left, part.top, part.right, part.bottom}, k);
        drawScorePart(surface, part, false);
        // Score pixels become picture pixels by subtracting the origin: a part starting at 130 in
        // a picture at 100 goes to column 30.
        surface.raster().copyInto(m_picture->canvas(), part.left - m_picture_x, part.top - m_picture_y);
    }
}

// The clip is in whole-score pixels, and the target must already be translated by the scroll
// offset, as paintPending does.
void QelScoreView::paintView(gfx::Canvas& target, const QelPixelRect& clip)
{
    if (!pictureUsable()) {
        // Painting directly does not update the picture, so nothing in it may be reused once it
        // becomes usable again.
        stalePictureAll();
        paintScore(target, clip);
        return;
    }
    updateVisibleRect();
    if (clip.empty())
        return;
    if (m_window.m_flash_updates)
        fillFlash(target, clip);
    // The result can be ignored, as the stale state already records what needs drawing.
    shiftPicture(m_scroll.offsetX(), m_scroll.offsetY());
    const float k = pixelsPerUnit();
    if (!m_picture || m_picture->width() != clientWidth() || m_picture->height() != clientHeight() ||
        m_picture_k != k) {
        m_picture = gfx::RasterSurface::create(clientWidth(), clientHeight());
        m_picture_spare = gfx::RasterSurface::create(clientWidth(), clientHeight());
        m_picture_k = k;
        // New surfaces hold no score yet, and a change of scale alone also invalidates every
        // pixel.
        stalePictureAll();
    }
    const Canvas_device_rect device{clip.left, clip.top, clip.right, clip.bottom};
    const QelPixelRect whole{m_picture_x, m_picture_y, m_picture_x + clientWidth(), m_picture_y + clientHeight()};
    // What is stale lies in the clip and covers it: drawn straight into the
    // paint's surface and copied to the picture from there.
    const bool direct = m_picture && m_picture_spare &&
                        (m_picture_all_stale ? clip == whole
                                             : m_picture_stale.size() == 1 &&
                                                   intersected(m_picture_stale.front(), whole) == clip);
    if (direct) {
        m_picture_all_stale = false;
        m_picture_stale.clear();
        Canvas_skia_win surface(m_screen_resources.get(), &target, device, k);
        drawScorePart(surface, clip, false);
        // Copied before the cursor and panels are drawn, so that they never become part of the
        // kept picture.
        surface.raster().copyInto(m_picture->canvas(), clip.left - m_picture_x, clip.top - m_picture_y);
        drawAreaScreenCursor(*currentLayout(), surface, *m_ui_state);
        if (m_panels != nullptr)
            m_panels->drawPanels(surface, rectToScore(clip, k), false);
        surface.blitTo(target);
        return;
    }
    // Without both surfaces there is nothing to keep, so the score is painted directly.
    if (!m_picture || !m_picture_spare) {
        stalePictureAll();
        paintScore(target, clip);
        return;
    }
    refreshPicture();
    Canvas_skia_win surface(m_screen_resources.get(), &target, device, k);
    prepareSurface(surface);
    // A picture at 100 and a clip starting at 130 give an offset of -30.
    m_picture->copyInto(surface.raster().canvas(), m_picture_x - clip.left, m_picture_y - clip.top);
    drawAreaScreenCursor(*currentLayout(), surface, *m_ui_state);
    if (m_panels != nullptr)
        m_panels->drawPanels(surface, rectToScore(clip, k), false);
    surface.blitTo(target);
}

void QelScoreView::paintPending(gfx::Canvas& target)
{
    const win::Rect damage = win::intersect(m_pending_damage, win::Rect{0, 0, clientWidth(), clientHeight()});
    // Reset before painting, so damage added during the paint is not lost.
    m_pending_damage = {};
    if (damage.empty())
        return;
    const std::int32_t sx = m_scroll.offsetX(), sy = m_scroll.offsetY();
    target.save();
    // With a vertical scroll of 200, damage at client rows 10 to 60 is painted as score rows 210
    // to 260, and this translation brings it back to the client.
    target.translate(-sx, -sy);
    paintView(target, QelPixelRect{damage.x + sx, damage.y + sy, damage.right() + sx, damage.bottom() + sy});
    target.restore();
}
