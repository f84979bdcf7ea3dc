// The score view's kept picture: the score of the client drawn once and
// kept, so that a paint for the cursor or the panels copies it, a scroll
// moves it and draws only the strip it uncovers, and a repaint draws afresh
// only what went stale.
#include "ui-win32/view/qelscoreview_picture.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/view/qelscoreview_signature.h"

#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_box.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow.h"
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
// The client's area over this is what drawing one more part costs.
constexpr std::int64_t kStalePartShare = 4;

// Rectangles that lie apart give an inverted result: 0 to 10 and 20 to 30 give left 20 and right
// 10. Test empty() before measuring or drawing it.
QelPixelRect intersected(const QelPixelRect& a, const QelPixelRect& b)
{
    return QelPixelRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                        std::min(a.bottom, b.bottom)};
}

QelPixelRect united(const QelPixelRect& a, const QelPixelRect& b)
{
    return QelPixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                        std::max(a.bottom, b.bottom)};
}

bool inside(const QelPixelRect& inner, const QelPixelRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Widened to 64 bits before multiplying, so a large client cannot overflow. A rectangle inverted
// both ways would come out positive, -10 times -10 being 100, so callers rule out empty ones
// first.
std::int64_t area(const QelPixelRect& r)
{
    return std::int64_t{r.width()} * r.height();
}

// How far past its bounds a system's drawing may reach (score units, as the
// drawing's own culling margin), and pixels to spare for antialiasing.
constexpr float kSystemReach = 10.0f;
constexpr std::int32_t kSystemReachPixels = 2;

bool sameText(const Score_page_text& a, const Score_page_text& b)
{
    return a.m_text == b.m_text && a.m_font == b.m_font && a.m_x == b.m_x && a.m_y == b.m_y &&
           a.m_hidden == b.m_hidden && a.m_objnum == b.m_objnum;
}

bool sameInfo(const Score_page_system_info& a, const Score_page_system_info& b)
{
    return a.m_system_idx == b.m_system_idx && a.m_top == b.m_top && a.m_bottom == b.m_bottom &&
           a.m_width == b.m_width && a.m_left == b.m_left;
}

// The pages draw the same but for the rebuilt systems' entries.
bool samePage(const Score_page& a, const Score_page& b, const std::vector<bool>& rebuilt)
{
    // The sizes are compared before the loops below, which index both pages with the counter of
    // the first.
    if (a.m_top != b.m_top || a.m_bottom != b.m_bottom || a.m_left != b.m_left || a.m_right != b.m_right ||
        a.m_page_number != b.m_page_number || a.m_page_index != b.m_page_index ||
        a.m_systems.size() != b.m_systems.size() || a.m_texts.size() != b.m_texts.size() ||
        a.m_objects != b.m_objects || a.m_points.size() != b.m_points.size())
        return false;
    for (std::size_t i = 0; i < a.m_points.size(); ++i)
        if (a.m_points[i].x != b.m_points[i].x || a.m_points[i].y != b.m_points[i].y)
            return false;
    for (std::size_t i = 0; i < a.m_systems.size(); ++i) {
        // Both pages must name the same system at the same entry, rebuilt or not, and the index
        // must be in range. staleRebuiltSystems relies on this later when it uses these indices
        // without checking them again.
        const std::int32_t index = a.m_systems[i].m_system_idx;
        if (index != b.m_systems[i].m_system_idx || index < 0 || static_cast<std::size_t>(index) >= rebuilt.size())
            return false;
        if (!rebuilt[static_cast<std::size_t>(index)] && !sameInfo(a.m_systems[i], b.m_systems[i]))
            return false;
    }
    for (std::size_t i = 0; i < a.m_texts.size(); ++i)
        if (!sameText(a.m_texts[i], b.m_texts[i]))
            return false;
    return true;
}

bool meetsAny(const std::vector<QelPixelRect>& rects, const QelPixelRect& rect)
{
    return std::any_of(rects.begin(), rects.end(),
                       [&](const QelPixelRect& r) { return !intersected(r, rect).empty(); });
}

// Items gathered from several signatures, each sorted: one alone is
// already in order.
void sortItems(std::vector<Canvas_signature_item>& items)
{
    if (!std::is_sorted(items.begin(), items.end()))
        std::sort(items.begin(), items.end());
}

// A signature made again: its items before join was, its items now is.
void resign(QelDrawingSignature& signature, std::vector<Canvas_signature_item> now,
            std::vector<Canvas_signature_item>& was, std::vector<Canvas_signature_item>& is)
{
    // The old items are copied out before the new ones replace them. The lists was and is gather
    // over many calls, so an item that leaves one system and turns up unchanged in another cancels
    // out in the comparison.
    was.insert(was.end(), signature.items.begin(), signature.items.end());
    signature.items = std::move(now);
    is.insert(is.end(), signature.items.begin(), signature.items.end());
}

// A rebuilt system's reach: its full bounds and the gaps to the systems
// above and below it on its page, where marks between systems stand.
TRect systemReach(const Score_page& page, std::size_t entry, const Score_rect_bounds& full)
{
    // y grows upwards, so the reach is widened by adding at the top. With a full top of 500 and
    // the system above ending at 540, the top becomes max(510, 540) = 540; with it ending at 505,
    // it stays 510.
    float top = full.top + kSystemReach;
    float bottom = full.bottom - kSystemReach;
    if (entry > 0)
        top = std::max(top, page.m_systems[entry - 1].m_bottom);
    if (entry + 1 < page.m_systems.size())
        bottom = std::min(bottom, page.m_systems[entry + 1].m_top);
    const float left = full.left - kSystemReach;
    const float right = full.right + kSystemReach;
    return TRect{left, bottom, right - left, top - bottom};
}

}  // namespace

// Flattens the staff centres, then each frame's x and width, into one list: 2 staves and 3 frames
// give 8 numbers. Lists are compared exactly, and any difference means the system is drawn again
// whole instead of item by item.
std::vector<float> systemGeometry(const Score_system& system)
{
    std::vector<float> geometry;
    geometry.reserve(system.m_staves.size() + 2 * system.m_frames.size());
    for (const Score_sys_staff& staff : system.m_staves)
        geometry.push_back(staff.m_center);
    for (const Score_frame& frame : system.m_frames) {
        geometry.push_back(frame.m_x);
        geometry.push_back(frame.m_width);
    }
    return geometry;
}

// Takes the copy that staleRebuiltSystems later compares with the layout, so it has to run before
// the layout changes. The three lists are indexed by system; the pages are copied whole, so later
// changes to the layout do not reach them.
void keepPictureLayout(const Score_layout& layout, QelPictureLayout& out)
{
    out.kept = true;
    out.bounds.clear();
    out.full_bounds.clear();
    out.geometry.clear();
    for (const Score_system& system : layout.m_systems) {
        out.bounds.push_back(system.m_bounds);
        out.full_bounds.push_back(system.m_full_bounds);
        out.geometry.push_back(systemGeometry(system));
    }
    out.pages = layout.m_pages;
    out.total_width = layout.m_total_width;
    out.total_height = layout.m_total_height;
}

QelViewPicture::QelViewPicture(QelScoreView& view) : m_view(view) {}

QelViewPicture::~QelViewPicture() = default;

// Stales only what an edit changed, given the layout as it was before. False means the two layouts
// could not be paired; each such return comes before anything has been invalidated, so the caller
// still has to see to the repaint.
bool QelViewPicture::staleRebuiltSystems(const QelPictureLayout& before, Canvas_output& measuring)
{
    const Score_layout* layout = m_view.currentLayout();
    if (!before.kept || layout == nullptr || layout->isContinuous() || m_kept.all_stale ||
        layout->m_rebuilt_systems.empty())
        return false;
    const std::size_t n = layout->m_systems.size();
    // Systems and pages are paired by index below, which holds only while their counts agree. A
    // changed total size is refused as well.
    if (before.bounds.size() != n || before.pages.size() != layout->m_pages.size() ||
        before.total_width != layout->m_total_width || before.total_height != layout->m_total_height)
        return false;
    std::vector<bool> rebuilt(n, false);
    for (const std::uint32_t index : layout->m_rebuilt_systems) {
        if (index >= n)
            return false;
        rebuilt[index] = true;
    }
    // Systems moved by the rebuilt ones are drawn again where they were and
    // are.
    for (std::size_t i = 0; i < n; ++i) {
        const Score_system& system = layout->m_systems[i];
        if (system.m_bounds != before.bounds[i] || system.m_full_bounds != before.full_bounds[i])
            rebuilt[i] = true;
    }
    for (std::size_t p = 0; p < before.pages.size(); ++p)
        if (!samePage(before.pages[p], layout->m_pages[p], rebuilt))
            return false;
    // Systems in sight with a signature of what the picture shows are
    // compared item by item; the others are drawn again whole.
    QelSignatureCache* cache = usableSignatures();
    // Without a signature of the overlay there is nothing to compare its later drawing with, so
    // every system concerned is then drawn again whole.
    if (cache != nullptr && !cache->has_overlay)
        cache = nullptr;
    std::vector<bool> drawnWhole(n, false);
    // Used for keepEditStart alone: the systems whose staves or frames moved, for which an item
    // comparison would not pay.
    for (std::size_t i = 0; i < n; ++i)
        drawnWhole[i] = rebuilt[i] && before.geometry[i] != systemGeometry(layout->m_systems[i]);
    // Has to come before the loop that signs systems again: it copies the items of the picture as
    // it stands, and resign replaces them.
    keepEditStart(before, drawnWhole);
    std::vector<bool> compared(n, false);
    if (cache != nullptr) {
        // Systems left pending by staleSelectionShown may look different even if the edit did not
        // rebuild them, so they are compared in this pass too.
        for (const std::size_t index : cache->pending)
            if (index < n)
                compared[index] = true;
        // What the edit changes over and under the systems is compared at
        // the paint, when the window has brought its state up to date.
        cache->overlay_pending = true;
    }
    const QelPixelRect shown = clientInScorePixels();
    std::vector<Canvas_signature_item> was, is;
    for (std::size_t p = 0; p < before.pages.size(); ++p) {
        const Score_page& page = layout->m_pages[p];
        for (std::size_t entry = 0; entry < page.m_systems.size(); ++entry) {
            const auto index = static_cast<std::size_t>(page.m_systems[entry].m_system_idx);
            if (!rebuilt[index] && !compared[index])
                continue;
            // Where the system was and where it is now: both are needed, the first to wipe the old
            // drawing and the second to show the new one.
            const TRect reaches[] = {systemReach(before.pages[p], entry, before.full_bounds[index]),
                                     systemReach(page, entry, layout->m_systems[index].m_full_bounds)};
            // Staves or measures that moved move most of the drawing: not
            // worth comparing.
            QelDrawingSignature* kept = nullptr;
            if (cache != nullptr && before.geometry[index] == systemGeometry(layout->m_systems[index]))
                if (const auto it = cache->systems.find(index); it != cache->systems.end())
                    kept = &it->second;
            // The items are only collected here. The comparison waits until all systems are
            // gathered, so that what moved between two systems unchanged is not drawn again.
            if (kept != nullptr && !intersected(m_view.scoreRectToUnscrolledPixels(reaches[1]), shown).empty()) {
                resign(*kept, signSystem(measuring, index), was, is);
                continue;
            }
            // Drawn again whole; the signatures of the systems around it
            // still hold. Its own goes, also when it cannot be compared now:
            // out of the picture, no stale drops it.
            if (m_kept.signatures)
                m_kept.signatures->systems.erase(index);
            // While this is set, stalePicture leaves the signatures alone and does not mark the
            // pictures put aside. Without a cache it stays false and the rectangles take
            // signatures with them as usual.
            m_kept.staling_from_diff = cache != nullptr;
            for (const TRect& reach : reaches)
                m_view.invalidateClient(m_view.scoreRectToPixels(reach, kSystemReachPixels));
            m_kept.staling_from_diff = false;
        }
    }
    if (cache != nullptr) {
        // The loop has dealt with the pending systems on its way, so settleSignatures need not
        // sign them a second time. The overlay stays pending for it.
        cache->pending.clear();
        sortItems(was);
        sortItems(is);
        // Both lists must be sorted by now, since the difference walks them in step.
        invalidateItems(changedItems(was, is));
    }
    return true;
}

// Marks the systems that show the selected objects, so that a change of selection repaints just
// those. It signs from the state as it is now, so it must run while the picture still shows that
// state. False means nothing was staled and the selection needs a wider repaint.
bool QelViewPicture::staleSelectionShown()
{
    Score_layout* layout = m_view.currentLayout();
    if (m_view.m_ui_state == nullptr || layout == nullptr || layout->isContinuous() || m_kept.all_stale)
        return false;
    const UI_state& state = *m_view.m_ui_state;
    // A range or whole staves are shaded across systems: drawn again whole.
    const bool range =
        state.selection().start().m_marker != kNoMarker && state.selection().end().m_marker != kNoMarker &&
        (state.selection().start() < state.selection().end() || state.selection().end() < state.selection().start());
    if (range || !state.selection().staffs().empty())
        return false;
    constexpr std::int32_t kPartObject = 1;
    const std::size_t n = layout->m_systems.size();
    std::vector<bool> shown(n, false);
    // Every object is checked before anything is staled, so a single one that cannot be placed
    // makes the whole call return false without effect.
    for (const Score_selection& record : state.selection().objects()) {
        // An object placed in a measure's box; what it draws past its system
        // (a tie, a slur) reaches no further than the next or last one.
        Score_selection located = record;
        if (!layout->ensureLocation(located))
            return false;
        const TBox_locator& locator = located.m_lox;
        const Score_box* box = layout->boxAtRef(locator);
        if (record.m_sel_type != kPartObject || record.m_screen_objnum == 0 || box == nullptr ||
            box->findObject(static_cast<std::int32_t>(record.m_screen_objnum)) == nullptr)
            return false;
        if (locator.m_system_idx < 0 || static_cast<std::size_t>(locator.m_system_idx) >= n)
            return false;
        const auto index = static_cast<std::size_t>(locator.m_system_idx);
        // Starts at index itself for the first system, since subtracting 1 from an unsigned 0
        // would wrap round. With 10 systems, index 3 marks 2, 3 and 4, and index 9 marks 8 and 9.
        for (std::size_t i = index > 0 ? index - 1 : 0; i <= index + 1 && i < n; ++i)
            shown[i] = true;
    }
    // A system in sight signed as the picture shows it is compared with its
    // drawing after the change; any other is drawn again whole.
    QelSignatureCache* cache = usableSignatures();
    if (cache != nullptr && !cache->has_overlay)
        cache = nullptr;
    // Made only when there is a cache, so a canvas that is not null also means that cache may be
    // used in the loops below.
    std::unique_ptr<Canvas_output> canvas = cache != nullptr ? m_view.makeMeasuringCanvas() : nullptr;
    const QelPixelRect client = clientInScorePixels();
    for (const Score_page& page : layout->m_pages)
        for (std::size_t entry = 0; entry < page.m_systems.size(); ++entry) {
            const std::int32_t index = page.m_systems[entry].m_system_idx;
            if (index < 0 || static_cast<std::size_t>(index) >= n || !shown[static_cast<std::size_t>(index)])
                continue;
            const auto i = static_cast<std::size_t>(index);
            const TRect reach = systemReach(page, entry, layout->m_systems[i].m_full_bounds);
            const QelPixelRect pixels = m_view.scoreRectToUnscrolledPixels(reach);
            const bool stale = meetsAny(m_kept.stale, pixels);
            // A system under a stale part cannot be signed now, because the picture does not show
            // its current drawing. A signature it already has is kept and used.
            if (canvas != nullptr && !intersected(pixels, client).empty() && (cache->systems.count(i) != 0 || !stale)) {
                if (cache->systems.count(i) == 0)
                    cache->systems[i].items = signSystem(*canvas, i);
                // The signature stays that of the old drawing until the paint, when
                // settleSignatures signs the system again and compares the two.
                if (std::find(cache->pending.begin(), cache->pending.end(), i) == cache->pending.end())
                    cache->pending.push_back(i);
                cache->overlay_pending = true;
                continue;
            }
            // Drawn again whole, so its signature would describe pixels that are about to be
            // replaced.
            if (m_kept.signatures)
                m_kept.signatures->systems.erase(i);
            m_view.invalidateClient(m_view.scoreRectToPixels(reach, kSystemReachPixels));
        }
    if (canvas != nullptr)
        canvas->releaseStyleRefs();
    return true;
}

// ---- signatures

std::vector<Canvas_signature_item> changedItems(const std::vector<Canvas_signature_item>& before,
                                                const std::vector<Canvas_signature_item>& after)
{
    // Both lists must be sorted. The result holds what vanished as well as what appeared: {A, B}
    // against {A, C} gives B and C, and the bounds of both have to be drawn again. Repeated items
    // are matched one for one.
    std::vector<Canvas_signature_item> changed;
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(changed));
    return changed;
}

// Returns the cache when its signatures can describe the picture, or null after emptying it. A
// result that is not null also vouches for the document, the layout and the state, which
// signSystem and signOverlay use without testing.
QelSignatureCache* QelViewPicture::usableSignatures()
{
    const Score_layout* layout = m_view.currentLayout();
    const float k = m_view.pixelsPerUnit();
    if (!pictureUsable() || m_kept.all_stale || !m_kept.surface || m_kept.k != k) {
        if (m_kept.signatures)
            m_kept.signatures->clear();
        return nullptr;
    }
    if (!m_kept.signatures)
        m_kept.signatures = std::make_unique<QelSignatureCache>();
    // The layout is told apart by address alone. A change made inside the same layout goes
    // unnoticed here and has to be reported by staling. Text bounds measured for another layout or
    // scale are dropped along with the items.
    if (m_kept.signatures->layout != layout || m_kept.signatures->k != k) {
        m_kept.signatures->clear();
        m_kept.signatures->text_bounds.clear();
        m_kept.signatures->layout = layout;
        m_kept.signatures->k = k;
    }
    return m_kept.signatures.get();
}

// Runs the ordinary drawing of one system into a canvas that records items in place of pixels.
// Call it only after usableSignatures has returned a cache, as the text bounds are taken from it
// unchecked.
std::vector<Canvas_signature_item> QelViewPicture::signSystem(Canvas_output& measuring, std::size_t index)
{
    Canvas_signature signing(measuring, m_view.pixelsPerUnit(), &m_kept.signatures->text_bounds);
    prepareSurface(signing);
    drawSystemScreen(&m_view.document()->model(), *m_view.currentLayout(), signing, *m_view.m_ui_state, index);
    return signing.takeItems();
}

std::vector<Canvas_signature_item> QelViewPicture::signOverlay(Canvas_output& measuring)
{
    // Brings the pointer's visible rectangle up to date first, since the drawing below is limited
    // to it.
    m_view.updateVisibleRect();
    Canvas_signature signing(measuring, m_view.pixelsPerUnit(), &m_kept.signatures->text_bounds);
    prepareSurface(signing);
    Area_view view;
    view.visible = m_view.m_ui_state->pointer().visibleRect();
    view.zoom = m_view.m_zoom;
    // The cursor is left out because it is not part of the picture, and the systems because each
    // has a signature of its own.
    view.draw_cursor = false;
    view.draw_systems = false;
    drawAreaScreen(&m_view.document()->model(), *m_view.currentLayout(), signing, *m_view.m_ui_state, view.visible,
                   view, false);
    return signing.takeItems();
}

// Work for idle time: it signs the systems in sight so that the next edit can be compared at once.
// It waits until nothing is stale or damaged, as a signature has to match pixels already drawn.
void QelViewPicture::signShownSystems()
{
    QelSignatureCache* cache = usableSignatures();
    if (cache == nullptr || !m_kept.stale.empty() || !m_view.m_pending_damage.empty())
        return;
    // The earlier picture's memory, made while idle rather than at the
    // first edit that puts a picture aside.
    const std::int32_t w = m_view.clientWidth(), h = m_view.clientHeight();
    if (!m_kept.earlier)
        m_kept.earlier = std::make_unique<QelShownPicture>();
    if (!m_kept.earlier->pixels || m_kept.earlier->pixels->width() != w || m_kept.earlier->pixels->height() != h) {
        // Pixels of another size cannot be swapped with the present picture, so the description
        // that went with them is given up before they are replaced.
        m_kept.earlier->kept = false;
        m_kept.earlier->pixels = gfx::RasterSurface::create(w, h);
    }
    std::unique_ptr<Canvas_output> canvas = m_view.makeMeasuringCanvas();
    if (!canvas)
        return;
    signShownSystems(*canvas);
    canvas->releaseStyleRefs();
}

// Signs each system in sight that has no signature yet and lies clear of the stale parts. Calling
// it again costs little, since systems already signed are skipped. The measuring canvas and its
// style references remain the caller's to release.
void QelViewPicture::signShownSystems(Canvas_output& measuring)
{
    QelSignatureCache* cache = usableSignatures();
    const Score_layout* layout = m_view.currentLayout();
    // A selection changed and not yet drawn again: the picture shows another.
    if (cache == nullptr || m_kept.signing_held)
        return;
    const QelPixelRect client = clientInScorePixels();
    for (const Score_page& page : layout->m_pages)
        for (std::size_t entry = 0; entry < page.m_systems.size(); ++entry) {
            const std::int32_t index = page.m_systems[entry].m_system_idx;
            if (index < 0 || static_cast<std::size_t>(index) >= layout->m_systems.size() ||
                cache->systems.count(static_cast<std::size_t>(index)) != 0)
                continue;
            const auto i = static_cast<std::size_t>(index);
            const QelPixelRect pixels =
                m_view.scoreRectToUnscrolledPixels(systemReach(page, entry, layout->m_systems[i].m_full_bounds));
            if (intersected(pixels, client).empty() || meetsAny(m_kept.stale, pixels))
                continue;
            cache->systems[i].items = signSystem(measuring, i);
        }
}

// Item bounds are in whole-score pixels, independent of scrolling; invalidateChanged turns them
// into client positions.
win::Rect QelViewPicture::invalidateItems(const std::vector<Canvas_signature_item>& items)
{
    std::vector<QelPixelRect> rects;
    rects.reserve(items.size());
    for (const Canvas_signature_item& item : items)
        rects.push_back(QelPixelRect{item.bounds.left, item.bounds.top, item.bounds.right, item.bounds.bottom});
    return invalidateChanged(rects);
}

// Takes rectangles in whole-score pixels and returns the bounds, in client pixels, of what it
// invalidated, empty if none of them is in sight.
win::Rect QelViewPicture::invalidateChanged(const std::vector<QelPixelRect>& rects)
{
    win::Rect done;
    const std::int32_t sx = m_view.m_scroll.offsetX(), sy = m_view.m_scroll.offsetY();
    // The signatures already hold the new drawing when this runs. Without the flag, staling these
    // rectangles would throw away the very signatures that were just made.
    m_kept.staling_from_diff = true;
    for (const QelPixelRect& rect : rects) {
        // Scrolled down by 300, an item from 320 to 340 lies from 20 to 40 in the client.
        const QelPixelRect client{rect.left - sx, rect.top - sy, rect.right - sx, rect.bottom - sy};
        const win::Rect r = win::intersect(win::Rect{client.left, client.top, client.width(), client.height()},
                                           win::Rect{0, 0, m_view.clientWidth(), m_view.clientHeight()});
        if (r.empty())
            continue;
        // Invalidated unclipped; the clipped rectangle only decides whether it is in sight and
        // feeds the returned bounds.
        m_view.invalidateClient(client);
        done = done.empty() ? r : win::unite(done, r);
    }
    m_kept.staling_from_diff = false;
    return done;
}

// Compares what was left pending with its drawing now and stales the differences. It has to run
// before the paint, once the state is up to date, and returns the client area that this added to
// what must be painted.
win::Rect QelViewPicture::settleSignatures()
{
    // Tried first, because taking an earlier picture signs the systems in sight and the overlay
    // itself and leaves nothing pending.
    if (win::Rect taken; takeEarlierPicture(taken))
        return taken;
    if (!m_kept.signatures || (m_kept.signatures->pending.empty() && !m_kept.signatures->overlay_pending))
        return {};
    QelSignatureCache* cache = usableSignatures();
    if (cache == nullptr)
        return {};
    std::unique_ptr<Canvas_output> canvas = m_view.makeMeasuringCanvas();
    if (!canvas || !cache->has_overlay) {
        // Nothing to vouch for what changed: all of it is drawn again.
        cache->clear();
        stalePictureAll();
        return win::Rect{0, 0, m_view.clientWidth(), m_view.clientHeight()};
    }
    std::vector<Canvas_signature_item> was, is;
    for (const std::size_t index : cache->pending) {
        auto it = cache->systems.find(index);
        // A system whose signature is gone has nothing to be compared with here.
        if (it == cache->systems.end())
            continue;
        resign(it->second, signSystem(*canvas, index), was, is);
    }
    cache->pending.clear();
    // The overlay is always signed again here, even when only systems were pending, because a
    // changed selection or edit can alter it too.
    resign(cache->overlay, signOverlay(*canvas), was, is);
    cache->overlay_pending = false;
    canvas->releaseStyleRefs();
    sortItems(was);
    sortItems(is);
    return invalidateItems(changedItems(was, is));
}

// Called for each rectangle that goes stale, to forget the signatures of drawings it touches.
// Differences found by comparing signatures are exempt.
void QelViewPicture::dropSignatures(const QelPixelRect& rect)
{
    if (!m_kept.signatures || m_kept.staling_from_diff)
        return;
    // The overlay is signed again after the paint; a pending system keeps
    // its signature of the picture, the rectangle being drawn anyway.
    if (!m_kept.signatures->overlay_pending)
        m_kept.signatures->has_overlay = false;
    // Scrolling does not change how a system is drawn in whole-score pixels, but the overlay is
    // signed for the visible rectangle, so only that signature is given up.
    if (m_kept.shifting)
        return;
    for (auto it = m_kept.signatures->systems.begin(); it != m_kept.signatures->systems.end();) {
        const bool pending = std::find(m_kept.signatures->pending.begin(), m_kept.signatures->pending.end(),
                                       it->first) != m_kept.signatures->pending.end();
        const bool meets = std::any_of(it->second.items.begin(), it->second.items.end(), [&](const auto& item) {
            return !intersected(QelPixelRect{item.bounds.left, item.bounds.top, item.bounds.right, item.bounds.bottom},
                                rect)
                        .empty();
        });
        // Only a system with an item in the rectangle loses its signature; one whose bounds merely
        // surround it keeps it. erase returns the next position, so the iterator advances in one
        // branch only.
        if (meets && !pending)
            it = m_kept.signatures->systems.erase(it);
        else
            ++it;
    }
}

// Signs the overlay after a paint if its signature was dropped. With parts still stale it does
// nothing, as the picture would not yet show what is signed.
void QelViewPicture::keepOverlaySignature()
{
    QelSignatureCache* cache = usableSignatures();
    if (cache == nullptr || cache->has_overlay || !m_kept.stale.empty())
        return;
    std::unique_ptr<Canvas_output> canvas = m_view.makeMeasuringCanvas();
    if (!canvas)
        return;
    cache->overlay.items = signOverlay(*canvas);
    cache->has_overlay = true;
    canvas->releaseStyleRefs();
}

// ---- earlier pictures

std::vector<std::size_t> QelViewPicture::systemsInSight(const std::vector<Score_page>& pages,
                                                        const std::vector<Score_rect_bounds>& fullBounds) const
{
    // Measured at the picture's own position, not the scroll offset: the two differ between a
    // scroll and the paint that follows it, and the callers ask what the picture shows.
    const QelPixelRect whole{m_kept.x, m_kept.y, m_kept.x + m_view.clientWidth(), m_kept.y + m_view.clientHeight()};
    std::vector<std::size_t> shown;
    for (const Score_page& page : pages)
        for (std::size_t entry = 0; entry < page.m_systems.size(); ++entry) {
            const std::int32_t index = page.m_systems[entry].m_system_idx;
            if (index < 0 || static_cast<std::size_t>(index) >= fullBounds.size())
                continue;
            const auto i = static_cast<std::size_t>(index);
            const QelPixelRect pixels = m_view.scoreRectToUnscrolledPixels(systemReach(page, entry, fullBounds[i]));
            if (!intersected(pixels, whole).empty())
                shown.push_back(i);
        }
    return shown;
}

// Notes what the picture shows as an edit begins, so that takeEarlierPicture can put it aside with
// a matching description. Only items, geometry and position are recorded here; the pixels are
// copied later, before the paint draws over them.
void QelViewPicture::keepEditStart(const QelPictureLayout& before, const std::vector<bool>& drawnWhole)
{
    if (!m_kept.edit_start)
        m_kept.edit_start = std::make_unique<QelShownPicture>();
    QelShownPicture& start = *m_kept.edit_start;
    // Cleared first, so that every early return below leaves no half-filled record in use.
    start.kept = false;
    start.items.clear();
    start.geometry.clear();
    start.stale.clear();
    QelSignatureCache* cache = usableSignatures();
    if (cache == nullptr || !cache->has_overlay)
        return;
    const std::vector<std::size_t> shown = systemsInSight(before.pages, before.full_bounds);
    bool anyWhole = false;
    for (const std::size_t index : shown) {
        // One unsigned system in sight spoils the record: its drawing could not be compared later,
        // and a difference there would go unseen.
        if (cache->systems.count(index) == 0 || index >= before.geometry.size())
            return;
        anyWhole = anyWhole || drawnWhole[index];
    }
    // If every system in sight can be compared item by item, little is drawn again and an earlier
    // picture would gain nothing.
    if (!anyWhole)
        return;
    for (const std::size_t index : shown) {
        const std::vector<Canvas_signature_item>& items = cache->systems[index].items;
        start.items.insert(start.items.end(), items.begin(), items.end());
        start.geometry[index] = before.geometry[index];
    }
    start.items.insert(start.items.end(), cache->overlay.items.begin(), cache->overlay.items.end());
    sortItems(start.items);
    // What is stale already may show what no signature tells.
    start.stale = m_kept.stale;
    start.x = m_kept.x;
    start.y = m_kept.y;
    start.k = m_kept.k;
    start.kept = true;
}

// When an edit brings the systems back to the geometry an earlier picture shows, as an undo may,
// that picture is swapped in and only the differences are staled. Otherwise the present picture is
// put aside for a later edit, and false lets settleSignatures go on as usual.
bool QelViewPicture::takeEarlierPicture(win::Rect& invalidated)
{
    if (!m_kept.edit_start || !m_kept.edit_start->kept)
        return false;
    QelShownPicture& start = *m_kept.edit_start;
    // The record serves one attempt only, whatever comes of it.
    start.kept = false;
    const Score_layout* layout = m_view.currentLayout();
    QelSignatureCache* cache = usableSignatures();
    const std::int32_t w = m_view.clientWidth(), h = m_view.clientHeight();
    // After a scroll, a resize or a change of scale since the edit began, the record no longer
    // describes the pixels in the surface.
    if (cache == nullptr || layout == nullptr || !m_kept.surface || m_kept.surface->width() != w ||
        m_kept.surface->height() != h || start.x != m_kept.x || start.y != m_kept.y || start.k != m_kept.k)
        return false;
    const QelPixelRect whole{m_kept.x, m_kept.y, m_kept.x + w, m_kept.y + h};
    const auto shownArea = [&](const QelPixelRect& r) {
        const QelPixelRect part = intersected(r, whole);
        return part.empty() ? std::int64_t{0} : area(part);
    };
    // Overlapping parts are counted twice; the sum only serves to estimate the cost.
    std::int64_t staleArea = 0;
    for (const QelPixelRect& r : m_kept.stale)
        staleArea += shownArea(r);
    // The earlier picture is taken when what differs from it is drawn in
    // less than half the time of what is stale now.
    QelShownPicture* earlier = m_kept.earlier.get();
    std::map<std::size_t, std::vector<Canvas_signature_item>> signedNow;
    std::vector<Canvas_signature_item> overlayNow, changed;
    bool take = false;
    if (earlier != nullptr && earlier->kept && earlier->pixels && earlier->x == m_kept.x && earlier->y == m_kept.y &&
        earlier->k == m_kept.k && staleArea > 0) {
        std::vector<Score_rect_bounds> fullBounds;
        fullBounds.reserve(layout->m_systems.size());
        for (const Score_system& system : layout->m_systems)
            fullBounds.push_back(system.m_full_bounds);
        const std::vector<std::size_t> shown = systemsInSight(layout->m_pages, fullBounds);
        // Equal counts, and each system found with the same geometry, mean that both pictures show
        // the same set of systems in the same shape. Only then is it worth signing them all.
        bool same = shown.size() == earlier->geometry.size();
        for (std::size_t i = 0; same && i < shown.size(); ++i) {
            const auto it = earlier->geometry.find(shown[i]);
            same = it != earlier->geometry.end() && it->second == systemGeometry(layout->m_systems[shown[i]]);
        }
        std::unique_ptr<Canvas_output> canvas = same ? m_view.makeMeasuringCanvas() : nullptr;
        if (canvas) {
            std::vector<Canvas_signature_item> now;
            for (const std::size_t index : shown) {
                // Kept by system, so that if the earlier picture is taken these become the cache's
                // signatures without signing again.
                std::vector<Canvas_signature_item>& items = signedNow[index];
                items = signSystem(*canvas, index);
                now.insert(now.end(), items.begin(), items.end());
            }
            overlayNow = signOverlay(*canvas);
            now.insert(now.end(), overlayNow.begin(), overlayNow.end());
            canvas->releaseStyleRefs();
            sortItems(now);
            changed = changedItems(earlier->items, now);
            std::int64_t redrawn = 0;
            for (const Canvas_signature_item& item : changed)
                redrawn +=
                    shownArea(QelPixelRect{item.bounds.left, item.bounds.top, item.bounds.right, item.bounds.bottom});
            // The earlier picture's own stale parts must be drawn as well, so they count against
            // it.
            for (const QelPixelRect& r : earlier->stale)
                redrawn += shownArea(r);
            // With 250 pixels stale now, 100 to redraw passes, as 200 is less than 250; 130 does
            // not, as 260 is more.
            take = 2 * redrawn < staleArea;
        }
    }
    if (!take) {
        // The picture as it is now, put aside before it is drawn over.
        if (!m_kept.earlier)
            m_kept.earlier = std::make_unique<QelShownPicture>();
        QelShownPicture& aside = *m_kept.earlier;
        // Marked unusable while it is refilled, so that a failed allocation cannot leave old
        // pixels beside a new description.
        aside.kept = false;
        if (!aside.pixels || aside.pixels->width() != w || aside.pixels->height() != h)
            aside.pixels = gfx::RasterSurface::create(w, h);
        if (!aside.pixels)
            return false;
        // The last moment for this copy: the paint that follows draws the edit over these pixels.
        m_kept.surface->copyInto(aside.pixels->canvas(), 0, 0);
        aside.items = std::move(start.items);
        aside.geometry = std::move(start.geometry);
        aside.stale = std::move(start.stale);
        aside.x = start.x;
        aside.y = start.y;
        aside.k = start.k;
        aside.kept = true;
        return false;
    }
    // The picture from before this edit becomes the earlier one in exchange, so that the edit
    // after this can swap back again.
    std::swap(m_kept.surface, earlier->pixels);
    ++m_kept.earlier_taken;
    // Taken out before the lines below overwrite it: these parts belong to the pixels just swapped
    // in, whereas start's belong to those swapped out.
    const std::vector<QelPixelRect> redraw = std::move(earlier->stale);
    earlier->items = std::move(start.items);
    earlier->geometry = std::move(start.geometry);
    earlier->stale = std::move(start.stale);
    // These parts were stale in the surface just given away. What is stale in the new one is added
    // by the two calls below.
    m_kept.stale.clear();
    for (auto& [index, items] : signedNow)
        cache->systems[index].items = std::move(items);
    // The signatures have to describe the new drawing before the differences are staled, since
    // invalidateItems leaves them standing as they are.
    cache->overlay.items = std::move(overlayNow);
    cache->has_overlay = true;
    cache->pending.clear();
    cache->overlay_pending = false;
    invalidated = invalidateItems(changed);
    const win::Rect again = invalidateChanged(redraw);
    if (!again.empty())
        invalidated = invalidated.empty() ? again : win::unite(invalidated, again);
    return true;
}

// Pictures put aside are not repainted, so whatever goes stale in the meantime is remembered with
// them and drawn if one is taken. A ninth rectangle folds the list into its bounds, so it cannot
// grow without end.
void QelViewPicture::noteStaleElsewhere(const QelPixelRect& rect)
{
    for (QelShownPicture* shown : {m_kept.edit_start.get(), m_kept.earlier.get()}) {
        if (shown == nullptr || !shown->kept)
            continue;
        shown->stale.push_back(rect);
        if (shown->stale.size() > kMostStaleRects) {
            QelPixelRect bounds = shown->stale.front();
            for (const QelPixelRect& stale : shown->stale)
                bounds = united(bounds, stale);
            shown->stale.assign(1, bounds);
        }
    }
}

// Drops the descriptions but not the pixels, whose memory can serve again for a picture of the
// same size.
void QelViewPicture::forgetShownPictures()
{
    for (QelShownPicture* shown : {m_kept.edit_start.get(), m_kept.earlier.get()})
        if (shown != nullptr) {
            shown->kept = false;
            shown->items.clear();
            shown->geometry.clear();
            shown->stale.clear();
        }
}

// The client's place in the whole score at the present scroll offset. The picture's own position
// catches up with it only in shiftPicture.
QelPixelRect QelViewPicture::clientInScorePixels() const
{
    const std::int32_t sx = m_view.m_scroll.offsetX(), sy = m_view.m_scroll.offsetY();
    return QelPixelRect{sx, sy, sx + m_view.clientWidth(), sy + m_view.clientHeight()};
}

bool QelViewPicture::pictureUsable() const
{
    const Score_layout* layout = m_view.currentLayout();
    // The continuous view's margin follows the scroll offset.
    return m_view.document() != nullptr && layout != nullptr && m_view.m_ui_state != nullptr &&
           !layout->isContinuous() && m_view.m_renderer != kRendererAggFaster &&
           m_view.m_renderer != kRendererAggBetter;
}

// Adds a rectangle, in whole-score pixels, to what refreshPicture must draw. Rectangles are merged
// where that is cheaper, and once they cover the client everything counts as stale.
void QelViewPicture::stalePicture(const QelPixelRect& rect)
{
    if (m_kept.all_stale || rect.empty())
        return;
    // Differences between signatures and strips uncovered by a scroll are no change that the
    // pictures put aside would have to learn of.
    if (!m_kept.staling_from_diff && !m_kept.shifting)
        noteStaleElsewhere(rect);
    // Also where the picture does not reach: a system out of it keeps no
    // signature of a drawing that has changed since.
    dropSignatures(rect);
    const QelPixelRect whole{m_kept.x, m_kept.y, m_kept.x + m_view.clientWidth(), m_kept.y + m_view.clientHeight()};
    QelPixelRect part = intersected(rect, whole);
    if (part.empty())
        return;
    // A part whose bounds with another cost no more to draw than the two
    // apart becomes those bounds, so that no pixel is drawn twice. Each
    // part drawn goes through the drawing of every system it meets: that
    // costs as much as filling a share of the client.
    const std::int64_t partCost = area(whole) / kStalePartShare;
    for (auto it = m_kept.stale.begin(); it != m_kept.stale.end();) {
        if (inside(part, *it))
            return;
        const QelPixelRect bounds = united(part, *it);
        // For a client of 800 by 600 the share is 120000. Two parts of 100 by 100 with a gap of
        // 300 between them have bounds of 500 by 100: 50000 is below 10000 + 10000 + 120000, so
        // they become one.
        if (area(bounds) <= area(part) + area(*it) + partCost) {
            part = bounds;
            m_kept.stale.erase(it);
            // Starts over, because the larger part may now be worth joining with one already
            // passed. Each join removes an entry, so this comes to an end.
            it = m_kept.stale.begin();
        } else {
            ++it;
        }
    }
    if (inside(whole, part)) {
        stalePictureAll();
        return;
    }
    m_kept.stale.push_back(part);
    if (m_kept.stale.size() > kMostStaleRects) {
        QelPixelRect bounds = m_kept.stale.front();
        for (const QelPixelRect& stale : m_kept.stale)
            bounds = united(bounds, stale);
        m_kept.stale.assign(1, bounds);
    }
}

// Gives up the signatures and the pictures put aside too, as none of them can be relied on once
// the whole picture is. The list is emptied because the flag stands for everything.
void QelViewPicture::stalePictureAll()
{
    if (m_kept.signatures)
        m_kept.signatures->clear();
    forgetShownPictures();
    m_kept.all_stale = true;
    m_kept.stale.clear();
}

// Moves the picture to a new scroll position and stales the strips that come into view. Returns
// whether any of the picture still holds; false means that it will be drawn whole.
bool QelViewPicture::shiftPicture(std::int32_t x, std::int32_t y)
{
    const std::int32_t w = m_view.clientWidth(), h = m_view.clientHeight();
    const std::int32_t dx = x - m_kept.x, dy = y - m_kept.y;
    if (dx == 0 && dy == 0)
        return !m_kept.all_stale;
    // A move by a full client or more leaves no pixels in common, and a change of size or scale
    // leaves none that fit.
    const bool kept = !m_kept.all_stale && m_kept.surface && m_kept.spare && pictureUsable() &&
                      m_kept.k == m_view.pixelsPerUnit() && m_kept.surface->width() == w &&
                      m_kept.surface->height() == h && std::abs(dx) < w && std::abs(dy) < h;
    const std::int32_t ox = m_kept.x, oy = m_kept.y;
    // Set before any staling, because stalePicture clips to the picture's position and has to use
    // the new one.
    m_kept.x = x;
    m_kept.y = y;
    if (!kept) {
        stalePictureAll();
        return false;
    }
    // Copied into the second surface and swapped, so that source and target never overlap.
    // Scrolling down by 40 puts the old pixels 40 higher.
    m_kept.surface->copyInto(m_kept.spare->canvas(), -dx, -dy);
    std::swap(m_kept.surface, m_kept.spare);
    // The parts still stale stay where they are in the score; the strips
    // the move uncovers join them.
    std::vector<QelPixelRect> stale = std::move(m_kept.stale);
    m_kept.stale.clear();
    // The signatures are in whole-score pixels: they stay.
    m_kept.shifting = true;
    for (const QelPixelRect& rect : stale)
        stalePicture(rect);
    // With a height of 600 and a move from 0 to 40, the strip from 600 to 640 is new; moving back
    // from 40 to 0 uncovers 0 to 40.
    if (dy > 0)
        stalePicture(QelPixelRect{x, oy + h, x + w, y + h});
    else if (dy < 0)
        stalePicture(QelPixelRect{x, y, x + w, oy});
    if (dx > 0)
        stalePicture(QelPixelRect{ox + w, y, x + w, y + h});
    else if (dx < 0)
        stalePicture(QelPixelRect{x, y, ox, y + h});
    m_kept.shifting = false;
    // Merging the strips with older stale parts may have ended in staling everything, so the flag
    // is read again.
    return !m_kept.all_stale;
}

// Shared by the signing canvases and the surface painted on, so that signatures are taken under
// the same settings as a paint.
void QelViewPicture::prepareSurface(Canvas_output& surface) const
{
    surface.setScreenMode(true);
    // The size of one pixel in score units: at 2 pixels per unit it is 0.5. The debug mode leaves
    // it unset.
    if (!m_view.m_ui_state->modes().debug().m_show_without_quantizing)
        surface.setDevicePixel(1.0f / m_view.pixelsPerUnit());
    const double blackness = lockedAppPreferences()->m_screen_blackness;
    surface.setScreenBlackness(static_cast<float>(blackness));
}

// Draws the stale parts into the picture, each on a surface of just its own size. The picture's
// surface must exist and match the client, which paintView sees to beforehand.
void QelViewPicture::refreshPicture()
{
    const float k = m_view.pixelsPerUnit();
    const std::int32_t w = m_view.clientWidth(), h = m_view.clientHeight();
    const QelPixelRect whole{m_kept.x, m_kept.y, m_kept.x + w, m_kept.y + h};
    std::vector<QelPixelRect> stale;
    if (m_kept.all_stale)
        stale.push_back(whole);
    else
        stale.swap(m_kept.stale);
    // The parts were moved to a local list, so the picture counts as up to date from here on.
    m_kept.all_stale = false;
    m_kept.stale.clear();
    for (const QelPixelRect& rect : stale) {
        const QelPixelRect part = intersected(rect, whole);
        if (part.empty())
            continue;
        Canvas_skia_win surface(m_view.m_screen_resources.get(), nullptr,
                                Canvas_device_rect{part.left, part.top, part.right, part.bottom}, k);
        m_view.drawScorePart(surface, part, false);
        // The part is in whole-score pixels and the surface starts at the picture's corner: with
        // the picture at 300, a part starting at 320 is copied to 20.
        surface.raster().copyInto(m_kept.surface->canvas(), part.left - m_kept.x, part.top - m_kept.y);
    }
}

void QelScoreView::paintView(gfx::Canvas& target, const QelPixelRect& clip)
{
    m_picture.paintView(target, clip);
}

// Paints a clip, given in whole-score pixels, from the picture: it moves the picture, redraws what
// is stale, copies the clip and lays the cursor and then the panels over it. Where no picture can
// be kept, the score is drawn directly.
void QelViewPicture::paintView(gfx::Canvas& target, const QelPixelRect& clip)
{
    if (!pictureUsable()) {
        // Painting past the picture leaves it behind the score, so it must not be trusted if it
        // becomes usable again.
        stalePictureAll();
        m_view.paintScore(target, clip);
        return;
    }
    m_view.updateVisibleRect();
    if (clip.empty())
        return;
    if (m_view.m_window.flashUpdates())
        m_view.fillFlash(target, clip);
    // Comes before the surfaces are checked, so that the picture has the present scroll position
    // even when they have to be made anew.
    shiftPicture(m_view.m_scroll.offsetX(), m_view.m_scroll.offsetY());
    const float k = m_view.pixelsPerUnit();
    if (!m_kept.surface || m_kept.surface->width() != m_view.clientWidth() ||
        m_kept.surface->height() != m_view.clientHeight() || m_kept.k != k) {
        // Either may come back null; both paths below test for that before drawing into the
        // picture.
        m_kept.surface = gfx::RasterSurface::create(m_view.clientWidth(), m_view.clientHeight());
        m_kept.spare = gfx::RasterSurface::create(m_view.clientWidth(), m_view.clientHeight());
        m_kept.k = k;
        stalePictureAll();
    }
    const Canvas_device_rect device{clip.left, clip.top, clip.right, clip.bottom};
    const QelPixelRect whole{m_kept.x, m_kept.y, m_kept.x + m_view.clientWidth(), m_kept.y + m_view.clientHeight()};
    // What is stale lies in the clip and covers it: drawn straight into the
    // paint's surface and copied to the picture from there.
    const bool direct =
        m_kept.surface && m_kept.spare &&
        (m_kept.all_stale ? clip == whole
                          : m_kept.stale.size() == 1 && intersected(m_kept.stale.front(), whole) == clip);
    if (direct) {
        m_kept.all_stale = false;
        m_kept.stale.clear();
        Canvas_skia_win surface(m_view.m_screen_resources.get(), &target, device, k);
        m_view.drawScorePart(surface, clip, false);
        // Copied to the picture before the cursor and the panels are drawn, which would otherwise
        // be kept in it and left behind when they move.
        surface.raster().copyInto(m_kept.surface->canvas(), clip.left - m_kept.x, clip.top - m_kept.y);
        drawAreaScreenCursor(*m_view.currentLayout(), surface, *m_view.m_ui_state);
        if (m_view.m_panels != nullptr)
            m_view.m_panels->drawPanels(surface, QelScoreView::rectToScore(clip, k), false);
        surface.blitTo(target);
        keepOverlaySignature();
        return;
    }
    // Without both surfaces there is nothing to keep a picture in; this paint draws the score
    // directly, and the next one finds everything stale.
    if (!m_kept.surface || !m_kept.spare) {
        stalePictureAll();
        m_view.paintScore(target, clip);
        return;
    }
    refreshPicture();
    // Follows the refresh, because the overlay is signed only when no part is stale any more.
    keepOverlaySignature();
    Canvas_skia_win surface(m_view.m_screen_resources.get(), &target, device, k);
    prepareSurface(surface);
    // The offset is negative when the clip starts inside the picture: with the picture at 300 and
    // the clip at 320 it is -20, which brings the clip's first column to the surface's left edge.
    m_kept.surface->copyInto(surface.raster().canvas(), m_kept.x - clip.left, m_kept.y - clip.top);
    drawAreaScreenCursor(*m_view.currentLayout(), surface, *m_view.m_ui_state);
    if (m_view.m_panels != nullptr)
        m_view.m_panels->drawPanels(surface, QelScoreView::rectToScore(clip, k), false);
    surface.blitTo(target);
}
