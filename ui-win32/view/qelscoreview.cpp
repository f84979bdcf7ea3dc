// The score view's record, its window, the coordinate model, zoom, scrolling,
// the paste-up it runs and the painting of the area to repaint.
#include "ui-win32/view/qelscoreview.h"

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/values/score_dur.h"
#include "text/text_convert.h"
#include "ui-interface/ui_theme.h"
#include "ui-interface/ui_zoom_steps.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/qeltextedit.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview_drag.h"
#include "ui-win32/view/qelscoreview_edit_box.h"
#include "ui-win32/view/qelscoreview_picture.h"
#include "ui-win32/view/qelscoreview_signature.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/geometry/ui_area_screen.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

constexpr char16_t kViewTitle[] = u"score-client";
constexpr char16_t kImagesFolder[] = u"Images";
// Scroll area without a document, and the least one with.
constexpr std::int32_t kEmptyScrollSize = 100;
constexpr std::int32_t kMinScrollSize = 30;
constexpr std::int32_t kLineStep = 20;
// The first paint lays out what the client shows at 4 / kFirstPaintReach of
// the zoom: at four fifths.
constexpr std::int32_t kFirstPaintReach = 5;
constexpr float kMinZoom = 0.1f;
constexpr float kMaxZoom = 6.0f;
// Theme elements of the score's background: page view, continuous view,
// parts control.
constexpr std::int32_t kBackgroundPages = 56;
constexpr std::int32_t kBackgroundContinuous = 57;
constexpr std::int32_t kBackgroundPartsControl = 59;
constexpr std::uint8_t kFlashRed = 255, kFlashGreen = 255, kFlashBlue = 0;

// The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The scroll sums that
// mix it with roundToIntF depend on which of the two is used where.
std::int32_t truncated(float v)
{
    return static_cast<std::int32_t>(v);
}

// Maps 0..1 to 0..255 by truncation: 0.5 gives 127. The value is not clamped; the mask keeps the
// low eight bits, so a channel above 1 wraps round.
std::uint8_t colourByte(float channel)
{
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(channel * 255.0f) & 0xFF);
}

// Null stands for a file that cannot be opened or is empty, and paintUnloaded then shows the plain
// colour alone.
std::shared_ptr<gfx::Image> readImageFile(const ustring& path)
{
    std::ifstream in(toUtf8(path), std::ios::binary);
    if (!in)
        return nullptr;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return nullptr;
    return gfx::decodeImage(bytes.data(), bytes.size());
}

}  // namespace

// Both ends are excluded: kMinZoom and kMaxZoom themselves are refused. A NaN fails both
// comparisons and is refused too.
bool zoomInOpenRange(float zoom)
{
    return zoom > kMinZoom && zoom < kMaxZoom;
}

// No window exists yet: m_host stays null until create, which is why the methods below test it.
// The renderer is copied from the preferences here, and paintScore tests that copy.
QelScoreView::QelScoreView(QelScoreWindow& window)
    : m_window(window), m_screen_resources(std::make_unique<Canvas_resources>()),
      m_edit_box(std::make_unique<QelViewEditBox>(*this))
{
    m_renderer = lockedAppPreferences()->m_screen_renderer;
    // Both bars stay, disabled while the extent fits.
    m_scroll.setBars(true, true);
    m_scroll.setContentSize(kEmptyScrollSize, kEmptyScrollSize);
}

// The order matters. The stroke timer is killed while its window exists, and the canvas caches are
// released through a surface over m_screen_resources, so that must happen before the resources are
// released at the end.
QelScoreView::~QelScoreView()
{
    if (m_pointer.strokeTimerRunning() && m_host)
        m_host->killTimer(m_pointer.strokeTimer());
    releaseCanvasCaches();
    // The edit box is a child of the view's window: it goes first.
    m_edit_box->destroy();
    m_host.reset();
    m_screen_resources->release();
}

// On failure m_host stays null and nothing else is set up. On success onCreate comes first, as it
// needs the window's id to ask for the monitor's values; the first size follows and marks the
// whole client for painting.
bool QelScoreView::create(win::Display& display, win::Window& parent, const win::Rect& frame)
{
    win::WindowOptions options;
    options.kind = win::WindowKind::child;
    options.parent = &parent;
    options.title = toUtf8(kViewTitle);
    options.frame = frame;
    m_host = display.createWindow(options, this);
    if (!m_host)
        return false;
    // Each paint covers its damage with the picture.
    m_host->setPaintsInSharedMemory(true);
    onCreate();
    resizeClient(frame.width, frame.height);
    return true;
}

void QelScoreView::onCreate()
{
    const auto handle = static_cast<Window_handle>(m_host ? m_host->id() : 0);
    if (QelAppPublic* app = QelAppCtl::instance()) {
        m_screen_ppi = app->monitorDpiForWindow(handle);
        m_dpi_scale = app->dpiScaleForWindow(handle);
        m_integrated_pen = app->hasIntegratedPen();
    }
    // Written as "not greater than" so that zero, a negative value and NaN all end at the default;
    // the scale below is tested the same way.
    if (!(m_screen_ppi > 0))
        m_screen_ppi = 96.0f;
    if (!(m_dpi_scale > 0))
        m_dpi_scale = 1.0f;
    const ustring images = appDataSubfolder(kImagesFolder);
    // Panel images are named by their folder ("UI/", "Palette/") under the data folder.
    m_screen_resources->setImageFolder(utf8StringToWide(graphicsDataFolder().string()));
    m_unloaded_background = readImageFile(images + u"/" + kUnloadedBackgroundImage);
    // Null until this point. updateVisibleRect, pasteUp and paintScore test for that and do
    // without the state.
    m_ui_state = &m_window.uiState();
}

QelScoreDoc* QelScoreView::document() const
{
    return m_window.document();
}

Score_layout* QelScoreView::currentLayout() const
{
    return m_window.currentLayout();
}

// Without an integrated pen touch entry is allowed whatever the preference says; the preference
// counts only on a device that has one.
bool QelScoreView::touchEntryAllowed() const
{
    return !m_integrated_pen || lockedAppPreferences()->m_single_touch_entry;
}

// ---- coordinates

QelScorePoint QelScoreView::clientToScore(float px, float py) const
{
    const float k = pixelsPerUnit();
    // Score y grows upwards and pixel y downwards, hence the minus. With k 2 and the scroll at
    // (100, 50), client pixel (20, 10) is score point (60, -30).
    return {(px + static_cast<float>(m_scroll.offsetX())) / k, -(py + static_cast<float>(m_scroll.offsetY())) / k};
}

// Answers in whole-score pixels, before scrolling: with k 2, score point (60, -30) is pixel (120,
// 60).
win::Point QelScoreView::scoreToPixels(float x, float y) const
{
    const float k = pixelsPerUnit();
    return {roundToIntF(x * k), roundToIntF(-y * k)};
}

// The reverse of clientToScore, up to rounding: pixel (120, 60) with the scroll at (100, 50) is
// client point (20, 10).
win::Point QelScoreView::scoreToClient(float x, float y) const
{
    const win::Point p = scoreToPixels(x, y);
    return {p.x - m_scroll.offsetX(), p.y - m_scroll.offsetY()};
}

// The y of a TRect is its bottom edge and the height goes up from there. With k 2, the pixels left
// 10, top 20, right 50, bottom 60 become x 5, y -30, width 20, height 20. The rectangle must be in
// whole-score pixels; clientRectToScore adds the scroll first.
TRect QelScoreView::rectToScore(const QelPixelRect& r, float k)
{
    return TRect{static_cast<float>(r.left) / k, -static_cast<float>(r.bottom) / k,
                 static_cast<float>(r.right - r.left) / k, static_cast<float>(r.bottom - r.top) / k};
}

TRect QelScoreView::clientRectToScore(const QelPixelRect& r) const
{
    const QelPixelRect whole{r.left + m_scroll.offsetX(), r.top + m_scroll.offsetY(), r.right + m_scroll.offsetX(),
                             r.bottom + m_scroll.offsetY()};
    return rectToScore(whole, pixelsPerUnit());
}

// Position and size are rounded separately, so a rectangle keeps its pixel size wherever it lies.
// At k 1, x 0.4 and width 10.4 give 0 to 10, where rounding the far edge itself would give 11.
QelPixelRect QelScoreView::scoreRectToUnscrolledPixels(const TRect& rect) const
{
    const float k = pixelsPerUnit();
    QelPixelRect out;
    out.left = roundToIntF(rect.x * k);
    out.bottom = roundToIntF(-rect.y * k);
    out.top = out.bottom - roundToIntF(rect.height * k);
    out.right = out.left + roundToIntF(rect.width * k);
    return out;
}

// The margin widens the rectangle on all four sides in client pixels. With the scroll at 30 and a
// margin of 2, left 100 becomes 68 and right 200 becomes 172.
QelPixelRect QelScoreView::scoreRectToPixels(const TRect& rect, std::int32_t margin) const
{
    QelPixelRect out = scoreRectToUnscrolledPixels(rect);
    out.left -= m_scroll.offsetX() + margin;
    out.right += margin - m_scroll.offsetX();
    out.top -= m_scroll.offsetY() + margin;
    out.bottom += margin - m_scroll.offsetY();
    return out;
}

// The vertical fraction counts from the bottom: in a client of 200 by 100, pixel (50, 25) gives
// 0.25 and 0.75. Points outside the client are clamped to its edge, and the least size of 1 avoids
// a division by zero.
void QelScoreView::clientFractions(int px, int py, float& fx, float& fy) const
{
    const float w = static_cast<float>(std::max(clientWidth(), 1));
    const float h = static_cast<float>(std::max(clientHeight(), 1));
    fx = std::clamp(static_cast<float>(px) / w, 0.0f, 1.0f);
    fy = std::clamp(1.0f - static_cast<float>(py) / h, 0.0f, 1.0f);
}

// Takes the fractions as clientFractions gives them, so (0, 1) is the top left corner. With a
// height of 100 and fy 0.75 the point lies 100 - 75 = 25 pixels below the top of the client.
QelScorePoint QelScoreView::scoreAtFractions(float fx, float fy) const
{
    const float k = pixelsPerUnit();
    const float w = static_cast<float>(clientWidth());
    const float h = static_cast<float>(clientHeight());
    const float sx = static_cast<float>(m_scroll.offsetX());
    const float sy = static_cast<float>(m_scroll.offsetY());
    return {(static_cast<float>(truncated(w * fx)) + sx) / k, -(h + sy - static_cast<float>(truncated(h * fy))) / k};
}

// ---- zoom

void QelScoreView::setZoom(float zoom, bool redraw)
{
    // A zoom out of range is dropped, not clamped: the old zoom stays and nothing is repainted.
    if (!zoomInOpenRange(zoom))
        return;
    m_zoom = zoom;
    applyZoom(redraw);
}

// Moves the wanted zoom to one that suits the staff space on the screen's pixels. The result still
// goes through setZoom, which drops it when it is out of range.
void QelScoreView::zoomBy(float nominal, bool redraw)
{
    Score_layout* layout = currentLayout();
    const float space = layout != nullptr ? layout->spaceSize() : 0.0f;
    const double snapped = zoomSnapToPixels(space, m_screen_ppi, nominal);
    // A layout without a staff space has no pixel grid to land on.
    setZoom(snapped > 0 ? static_cast<float>(snapped) : nominal, redraw);
}

// Works out the scroll extent again from the layout and m_zoom, so it also serves when the
// layout's size changes and the zoom does not, as in pasteUp. Without a document the view goes
// back to the empty extent at the origin.
void QelScoreView::applyZoom(bool redraw)
{
    Score_layout* layout = currentLayout();
    if (document() != nullptr && layout != nullptr) {
        const float k = pixelsPerUnit();
        const std::int32_t width = std::max(roundToIntF(k * layout->m_total_width), kMinScrollSize);
        const std::int32_t height = std::max(roundToIntF(k * layout->m_total_height), kMinScrollSize);
        m_scroll.setContentSize(width, height);
        m_scroll.setLineSteps(std::min(kLineStep, width), std::min(kLineStep, height));
    } else {
        m_scroll.setContentSize(kEmptyScrollSize, kEmptyScrollSize);
        m_scroll.setLineSteps(std::min(kLineStep, kEmptyScrollSize), std::min(kLineStep, kEmptyScrollSize));
        m_scroll.scrollTo(0, 0);
    }
    // The window paints with the scroll offset as its origin, so it is told again after each
    // change to the scroll model here, in setScrollOffset and in resizeClient. Otherwise the
    // drawing and the offset could disagree.
    if (m_host)
        m_host->setPaintOffset(m_scroll.offsetX(), m_scroll.offsetY());
    if (redraw)
        invalidateAll();
}

// ---- scrolling

void QelScoreView::setScrollOffset(std::int32_t x, std::int32_t y, bool redraw)
{
    m_scroll.scrollTo(x, y);
    // Read back instead of using x and y, so that the window and the picture get the offset the
    // scroll model really settled on.
    const std::int32_t sx = m_scroll.offsetX(), sy = m_scroll.offsetY();
    if (m_host)
        m_host->setPaintOffset(sx, sy);
    if (!redraw)
        return;
    // A move keeps the picture: the cursor and the panels stay where they
    // are in the client, so the whole client is composed again.
    const bool moved = sx != m_picture.x() || sy != m_picture.y();
    // When the offset has not changed, or the picture cannot be shifted, the client's part of the
    // picture is made stale and drawn again. A call with redraw therefore repaints even where
    // nothing moved.
    if (moved && m_picture.shiftPicture(sx, sy))
        invalidateWindow(QelPixelRect{0, 0, std::max(m_scroll.clientWidth(), 1), std::max(m_scroll.clientHeight(), 1)});
    else
        invalidateAll();
}

void QelScoreView::scrollPointTo(float fx, float fy, float x, float y, bool onlyIfMoved)
{
    const float k = pixelsPerUnit();
    const std::int32_t w = clientWidth();
    const std::int32_t h = clientHeight();
    // The offset that puts the score point at the given fractions of the client. With a width of
    // 800, fx 0.5 and the point at pixel 1000, nx is 1000 - 400 = 600. With fy 1 the point lands
    // on the top edge.
    std::int32_t nx = roundToIntF(x * k) - truncated(static_cast<float>(w) * fx);
    std::int32_t ny = roundToIntF(-y * k) - (h - truncated(static_cast<float>(h) * fy));
    // The inner maximum keeps the upper limit at 0 when the content is smaller than the client;
    // std::clamp needs its limits in order.
    nx = std::clamp(nx, 0, std::max(0, m_scroll.contentWidth() - w));
    ny = std::clamp(ny, 0, std::max(0, m_scroll.contentHeight() - h));
    // Tested after the clamp, so a target beyond the edge of the score counts as not moved when
    // the view is already at that edge.
    if (onlyIfMoved && nx == m_scroll.offsetX() && ny == m_scroll.offsetY())
        return;
    setScrollOffset(nx, ny, true);
    // Comes after the new offset is set, since the visible area and the continuous header are both
    // worked out from it.
    updateVisibleRect();
    m_window.updateToolbarFromState();
    updateContinuousHeader();
}

// Keeps a square reaching size to each side of the point in sight, scrolling each axis no further
// than needed. With a width of 800, the point at 1000, m 50 and the scroll at 0, sx becomes 250.
// The left and top tests come last, so they win when the square is larger than the client.
void QelScoreView::ensureVisible(float x, float y, float size)
{
    const win::Point p = scoreToPixels(x, y);
    const std::int32_t m = truncated(size * pixelsPerUnit());
    const std::int32_t w = clientWidth();
    const std::int32_t h = clientHeight();
    std::int32_t sx = m_scroll.offsetX();
    std::int32_t sy = m_scroll.offsetY();
    if (p.x + m - sx > w)
        sx = p.x + m - w;
    if (p.x - m - sx < 0)
        sx = p.x - m;
    if (p.y + m - sy > h)
        sy = p.y + m - h;
    if (p.y - m - sy < 0)
        sy = p.y - m;
    if (sx != m_scroll.offsetX() || sy != m_scroll.offsetY())
        setScrollOffset(sx, sy, true);
}

void QelScoreView::resetView()
{
    if (m_host && m_host->visible())
        m_host->focus();
    m_scroll.setContentSize(kEmptyScrollSize, kEmptyScrollSize);
    // Must come before the scroll: from an offset other than 0, setScrollOffset would otherwise
    // only shift the old picture and go on showing it.
    m_picture.stalePictureAll();
    setScrollOffset(0, 0, true);
}

void QelScoreView::resizeClient(int width, int height)
{
    // Set first, as invalidateAll takes the area to repaint from the new client size.
    m_scroll.setClientSize(width, height);
    if (m_host)
        m_host->setPaintOffset(m_scroll.offsetX(), m_scroll.offsetY());
    invalidateAll();
}

// Hands the visible score area and the zoom to the UI state and the panels. drawScorePart reads
// the area back from the state, so a paint must call this first. The margin shadow gets an inset
// only in a continuous layout.
void QelScoreView::updateVisibleRect()
{
    if (m_ui_state == nullptr)
        return;
    const TRect visible = clientRectToScore(QelPixelRect{0, 0, clientWidth(), clientHeight()});
    m_ui_state->pointer().setVisibleRect(visible, m_zoom);
    if (m_panels != nullptr) {
        m_panels->setViewTransform(visible, m_zoom);
        const Score_layout* layout = currentLayout();
        m_panels->placeMarginShadow(layout != nullptr && layout->isContinuous() ? layout->continuousHeaderInset()
                                                                                : 0.0f);
    }
}

// ---- paste-up

void QelScoreView::createSystems()
{
    Score_layout* layout = currentLayout();
    if (m_host && layout != nullptr && layout->m_pasteup_unfinished && m_ui_state != nullptr &&
        !m_ui_state->modes().isPartsControlMode()) {
        // An edit while the pages out of sight are still to come lays out
        // what the client shows, and nothing when it marked no system laid
        // out; the posted steps go on with the rest.
        std::uint32_t firstDirty = 0, lastDirty = 0;
        // A layout with no systems yet goes on to the paste-up, since it has nothing that could be
        // marked dirty.
        if (!layout->m_systems.empty() && !layout->dirtySystemRange(firstDirty, lastDirty))
            return;
        const TRect shown = clientRectToScore(QelPixelRect{0, 0, clientWidth(), clientHeight()});
        pasteUp(&shown, false);
        return;
    }
    pasteUp(nullptr, false);
}

// Multiplies before dividing to stay in whole pixels: a client of 800 by 600 gives 1000 by 750,
// which at four fifths of the zoom fills the client exactly.
void QelScoreView::createSystemsForFirstPaint()
{
    // In sight at the zoom the window opens at (nine tenths) and a little below.
    const TRect shown = clientRectToScore(
        QelPixelRect{0, 0, clientWidth() * kFirstPaintReach / 4, clientHeight() * kFirstPaintReach / 4});
    pasteUp(&shown, false);
}

// With a window, each call does one step, posts kMsgFinishPasteup and returns. Without one, or
// when posting fails, the loop carries on here until the layout is finished.
void QelScoreView::finishPasteup()
{
    Score_layout* layout = currentLayout();
    while (layout != nullptr && layout->m_pasteup_unfinished) {
        // One client further than what is laid out, each step; a hosted
        // view takes its input between the steps.
        const float k = pixelsPerUnit();
        const float width = layout->m_total_width + static_cast<float>(clientWidth()) / k;
        const float height = layout->m_total_height + static_cast<float>(clientHeight()) / k;
        const TRect shown{0.0f, -height, width, height};
        const std::size_t pages = layout->m_pages.size();
        pasteUp(&shown, true);
        // A step that added no page would ask for the same area again and might never end, so the
        // rest is then laid out without an area limit.
        if (layout->m_pasteup_unfinished && layout->m_pages.size() <= pages)
            pasteUp(nullptr, false);
        if (layout->m_pasteup_unfinished && m_host &&
            m_host->display().messagePort()->post(m_host->id(), {kMsgFinishPasteup, 0, 0})) {
            // Keeps onPaint from posting a second message while this one is waiting.
            m_finish_posted = true;
            return;
        }
        layout = currentLayout();
    }
    // Reached only when no further step was posted, so the window is not updated after each
    // partial step.
    m_window.updateFromState();
}

void QelScoreView::pasteUp(const TRect* shown, bool onlyAdds)
{
    QelScoreDoc* doc = document();
    Score_layout* layout = currentLayout();
    if (doc == nullptr || layout == nullptr || m_ui_state == nullptr)
        return;
    // The old size and the score point at the top left are taken before the run, which may change
    // both. They decide below whether the extent is set again and where the view returns to.
    const float width = layout->m_total_width;
    const float height = layout->m_total_height;
    const QelScorePoint topLeft = scoreAtFractions(0.0f, 1.0f);
    // Pages added after the last one leave the picture as it is left of and
    // above that page's far edges.
    const bool adds = onlyAdds && !layout->m_pages.empty();
    const float k = pixelsPerUnit();
    // Edges of the last page in whole-score pixels, read before the run adds pages behind it.
    // Score y is negative downwards, hence the minus for the bottom.
    const std::int32_t lastRight = adds ? roundToIntF(layout->m_pages.back().m_right * k) : 0;
    const std::int32_t lastBottom = adds ? roundToIntF(-layout->m_pages.back().m_bottom * k) : 0;
    std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
    std::unique_ptr<Canvas_skia_win> fallback;
    if (!canvas) {
        // The paste-up measures text whatever the renderer.
        fallback = std::make_unique<Canvas_skia_win>(m_screen_resources.get(), nullptr, Canvas_device_rect{0, 0, 1, 1},
                                                     pixelsPerUnit());
    }
    Canvas_output& measuring = canvas ? *canvas : *fallback;
    // A run that rebuilds or moves some systems and changes no page
    // repaints only those systems.
    QelPictureLayout before;
    // With the whole picture stale there is nothing worth keeping, so the comparison is skipped
    // and "before" stays empty.
    if (!adds && !m_picture.allStale() && !layout->m_systems.empty() && !layout->isContinuous()) {
        keepPictureLayout(*layout, before);
        // While the old objects are there to draw.
        m_picture.signShownSystems(measuring);
    }
    // What changed is stale in the picture: only the rebuilt systems or the
    // added pages when that tells it, without the view drawn again whole.
    const auto staleChanged = [&]() {
        // Answers true when the changed parts alone were marked, false when the whole picture had
        // to be made stale.
        if (!adds && m_picture.staleRebuiltSystems(before, measuring))
            return true;
        if (adds) {
            // Far beyond the score, yet small enough that the width from -far to far, 2^29, still
            // fits in 32 bits.
            constexpr std::int32_t far = 1 << 28;
            // Two overlapping strips: everything right of the last page's edge and everything
            // below it. With lastRight 900 and lastBottom 1200, the picture left of 900 and above
            // 1200 is kept.
            m_picture.stalePicture(QelPixelRect{lastRight, -far, far, far});
            m_picture.stalePicture(QelPixelRect{-far, lastBottom, far, far});
            // The bars and what the new pages show.
            invalidateWindow(
                QelPixelRect{0, 0, std::max(m_scroll.clientWidth(), 1), std::max(m_scroll.clientHeight(), 1)});
            return true;
        }
        m_picture.stalePictureAll();
        return false;
    };
    if (pasteUpForView(doc->model(), *layout, measuring, *m_ui_state, shown, staleChanged))
        updateContinuousHeader();
    measuring.releaseStyleRefs();
    if (layout->m_total_width != width || layout->m_total_height != height) {
        // No redraw here: for added pages staleChanged looks after the repaint, and in the other
        // case scrollPointTo repaints as it brings the old top left point back. Added pages need
        // no such return, as the offset still shows the same music.
        applyZoom(false);
        if (!adds)
            scrollPointTo(0.0f, 1.0f, topLeft.x, topLeft.y, false);
    }
}

// Builds the header for the system and position at the left edge of the visible area, so it has to
// run again after a horizontal scroll. When no system lies there, the header stays as it was.
void QelScoreView::updateContinuousHeader()
{
    QelScoreDoc* doc = document();
    Score_layout* layout = currentLayout();
    if (doc == nullptr || layout == nullptr || !layout->isContinuous())
        return;
    const TRect visible = clientRectToScore(QelPixelRect{0, 0, clientWidth(), clientHeight()});
    const Score_system* system = nullptr;
    Score_pos position;
    if (!layout->positionAtContinuousX(visible.x, system, position) || system == nullptr)
        return;
    std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
    if (!canvas)
        return;
    runContinuousHeaderPasteup(doc->model(), *layout, *canvas, *system, layout->continuousHeaderSystem(), position,
                               visible.x);
    canvas->releaseStyleRefs();
}

void QelScoreView::applyTheme(Score_model* model, const ustring& themeName)
{
    loadInterfaceTheme(model != nullptr ? &model->headerPackets() : nullptr, *m_screen_resources, themeName);
    // The kept picture was drawn in the old theme's colours, so none of it can be used again.
    m_picture.stalePictureAll();
    // A small surface without a target: nothing is drawn on it, it only gives access to the shared
    // screen resources. releaseCanvasCaches does the same.
    Canvas_skia_win surface(m_screen_resources.get(), nullptr, Canvas_device_rect{0, 0, 40, 40}, pixelsPerUnit());
    surface.resetOutelemColors();
}

// ---- painting

void QelScoreView::paintUnloaded(gfx::Canvas& target)
{
    // The target's origin is that of the whole score, so the client begins at the scroll offset.
    // The clip keeps the clear inside the client.
    const double sx = m_scroll.offsetX(), sy = m_scroll.offsetY();
    const double w = clientWidth(), h = clientHeight();
    target.save();
    target.clipRect(sx, sy, w, h);
    target.clear(kUnloadedBackground);
    if (m_unloaded_background)
        target.drawImage(*m_unloaded_background, sx, sy, w, h, gfx::Filter::good);
    target.restore();
}

void QelScoreView::paintScore(gfx::Canvas& target, const QelPixelRect& clip)
{
    QelScoreDoc* doc = document();
    Score_layout* layout = currentLayout();
    if (doc == nullptr || layout == nullptr || m_ui_state == nullptr) {
        paintUnloaded(target);
        return;
    }
    // Done even for an empty clip, so the state and the panels follow the view when nothing is
    // drawn.
    updateVisibleRect();
    if (clip.empty())
        return;
    // "Flash Screen Updates": the area to repaint shows yellow first.
    if (m_window.flashUpdates())
        fillFlash(target, clip);
    const float k = pixelsPerUnit();
    const TRect area = rectToScore(clip, k);
    if (m_renderer == kRendererAggFaster || m_renderer == kRendererAggBetter)
        return;
    // Every other choice takes the raster path.
    Canvas_skia_win surface(m_screen_resources.get(), &target,
                            Canvas_device_rect{clip.left, clip.top, clip.right, clip.bottom}, k);
    // The panels go over the score on the same surface, and blitTo then brings both to the target,
    // covering the yellow flash.
    drawScorePart(surface, clip, true);
    if (m_panels != nullptr)
        m_panels->drawPanels(surface, area, false);
    surface.blitTo(target);
}

// Needs a document, a layout and the UI state; it does not test for them, paintScore does. The
// parts control background takes precedence over the continuous one.
void QelScoreView::drawScorePart(Canvas_output& surface, const QelPixelRect& clip, bool withCursor)
{
    Score_layout* layout = currentLayout();
    m_picture.prepareSurface(surface);
    const std::int32_t element = m_ui_state->modes().isPartsControlMode() ? kBackgroundPartsControl
                                 : layout->isContinuous()                 ? kBackgroundContinuous
                                                                          : kBackgroundPages;
    const Canvas_color fill = m_screen_resources->themeColors(element).m_fill;
    surface.clearToColor(colourByte(fill.red), colourByte(fill.green), colourByte(fill.blue));
    Area_view view;
    view.visible = m_ui_state->pointer().visibleRect();
    view.zoom = m_zoom;
    view.draw_cursor = withCursor;
    drawAreaScreen(&document()->model(), *layout, surface, *m_ui_state, rectToScore(clip, pixelsPerUnit()), view,
                   false);
}

void QelScoreView::fillFlash(gfx::Canvas& target, const QelPixelRect& rect)
{
    gfx::Path path;
    path.addRect(rect.left, rect.top, rect.width(), rect.height());
    gfx::Paint paint;
    paint.color = gfx::makeArgb(255, kFlashRed, kFlashGreen, kFlashBlue);
    paint.antialias = false;
    target.drawPath(path, paint, gfx::PaintStyle::fill);
}

// Works through m_screen_resources, so the destructor calls it before releasing them.
void QelScoreView::releaseCanvasCaches()
{
    Canvas_skia_win surface(m_screen_resources.get(), nullptr, Canvas_device_rect{0, 0, 40, 40}, pixelsPerUnit());
    surface.releaseStyleRefs();
}

void QelScoreView::onPaint(win::Window&, win::PaintContext& paint)
{
    const std::int32_t sx = m_scroll.offsetX(), sy = m_scroll.offsetY();
    // The paint canvas works in whole-score pixels: the offset is its origin.
    // What the edit changed over and under the systems joins the damage.
    const win::Rect settled = settleSignatures();
    // An empty rectangle is kept out of the union, so that it cannot stretch the damage.
    const win::Rect damage = settled.empty() ? paint.damage : win::unite(paint.damage, settled);
    const win::Rect view = win::intersect(damage, win::Rect{0, 0, clientWidth(), clientHeight()});
    // Cleared before the drawing, so damage raised while painting is kept for the next paint.
    m_pending_damage = {};
    m_finish_deferred = false;
    // The damage is in client pixels and paintView works in whole-score pixels, so the offset is
    // added to each edge.
    if (!view.empty())
        paintView(paint.canvas, QelPixelRect{view.x + sx, view.y + sy, view.right() + sx, view.bottom() + sy});
    // The scroll bars are drawn in client coordinates; the translation puts their origin back at
    // the client's corner.
    paint.canvas.save();
    paint.canvas.translate(sx, sy);
    m_scroll.drawBars(paint.canvas);
    paint.canvas.restore();
    if (Score_layout* layout = currentLayout();
        m_host && layout != nullptr && layout->m_pasteup_unfinished && !m_finish_posted) {
        // After this paint has reached the screen; at once when the message
        // cannot be posted.
        m_finish_posted = m_host->display().messagePort()->post(m_host->id(), {kMsgFinishPasteup, 0, 0});
        if (!m_finish_posted)
            finishPasteup();
    }
    // The result of the post is what gets stored, so a failed post is tried again at the next
    // paint.
    if (m_host && !m_picture.signPosted() && m_picture.hasSignatures() && document() != nullptr)
        m_picture.setSignPosted(m_host->display().messagePort()->post(m_host->id(), {kMsgSignShown, 0, 0}));
    if (!m_document_painted && document() != nullptr) {
        // Set before the callback runs, so a paint caused by the callback does not call it a
        // second time.
        m_document_painted = true;
        if (m_on_document_painted)
            m_on_document_painted();
    }
}

// For changed content: the area becomes stale in the kept picture, in whole-score pixels, and is
// then repainted. invalidateWindow alone leaves the picture valid and only has the client composed
// again from it.
void QelScoreView::invalidateClient(const QelPixelRect& rect)
{
    if (rect.empty())
        return;
    const std::int32_t sx = m_scroll.offsetX(), sy = m_scroll.offsetY();
    m_picture.stalePicture(QelPixelRect{rect.left + sx, rect.top + sy, rect.right + sx, rect.bottom + sy});
    invalidateWindow(rect);
}

void QelScoreView::invalidateWindow(const QelPixelRect& rect)
{
    const win::Rect r{rect.left, rect.top, rect.width(), rect.height()};
    if (r.empty())
        return;
    // The union is one bounding rectangle, so two small areas in opposite corners cover everything
    // between them as well.
    m_pending_damage = m_pending_damage.empty() ? r : win::unite(m_pending_damage, r);
    m_last_invalidated = r;
    ++m_invalidations;
    if (m_host)
        m_host->invalidate(r);
}

void QelScoreView::invalidateAll()
{
    // The least size of 1 keeps the rectangle from being empty in a client without a size; an
    // empty one would be dropped and no repaint asked for.
    invalidateClient(QelPixelRect{0, 0, std::max(m_scroll.clientWidth(), 1), std::max(m_scroll.clientHeight(), 1)});
}

// Unlike invalidateAll it leaves the kept picture valid, which suits changes to what lies over the
// score and not to the score itself.
void QelScoreView::repaintAll()
{
    invalidateWindow(QelPixelRect{0, 0, std::max(m_scroll.clientWidth(), 1), std::max(m_scroll.clientHeight(), 1)});
}
