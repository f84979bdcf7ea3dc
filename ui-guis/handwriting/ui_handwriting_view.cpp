/*
 * Draws the music strip with the ink on top and turns pointer events into strokes. A press starts
 * a stroke, moves extend it and its dirty box, and the release commits it to the list that the
 * host view reads. rebuildStrip lays the strip out again with the ready flag down, and draw tests
 * that flag under the spin lock, so a paint either finishes before the rebuild or draws nothing.
 */
#include "ui-guis/handwriting/ui_handwriting_view.h"

#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "ui-interface/ui_fonts.h"
#include "ui/geometry/ui_area_screen.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <thread>

namespace {

// Room around the ink's points that a redraw covers, so the stroke's width
// stays inside, in pixels.
constexpr float kInkMargin = 2.0f;
// The notice's start right of the staff names and its baseline below the
// strip's top, in pixels.
constexpr float kNoticeInset = 12.0f;
constexpr float kNoticeBaseline = 20.0f;

}  // namespace

UI_handwriting_view::UI_handwriting_view() : UI_interface(false)
{
    // Ready from the start; draw still waits for a document, an editing state and a canvas.
    setReady(true);
}

UI_handwriting_view::~UI_handwriting_view() = default;

void UI_handwriting_view::lock()
{
    // A failed exchange writes the value it found into expected, so it must be reset to 0 before
    // the next try; otherwise a held lock could be taken again. The lock is not recursive: code
    // holding it must not call setReady.
    std::int32_t expected = 0;
    while (!m_spin.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        std::this_thread::yield();
    }
}

void UI_handwriting_view::unlock()
{
    // The release store pairs with the acquire in lock, so the next holder sees what was written
    // under the lock.
    m_spin.store(0, std::memory_order_release);
}

void UI_handwriting_view::setReady(bool ready)
{
    // Waits for a drawing in progress, so once setReady(false) returns no paint is still using the
    // strip.
    lock();
    m_ready = ready;
    unlock();
}

Score_layout* UI_handwriting_view::stripLayout() const
{
    return m_document != nullptr ? &m_document->handwritingLayout() : nullptr;
}

void UI_handwriting_view::layout(Canvas_output* canvas)
{
    // The base class goes first, so the strip's size replaces whatever size it worked out.
    UI_interface::layout(canvas);
    if (Score_layout* strip = stripLayout()) {
        m_min_width = strip->m_total_width;
        m_min_height = strip->m_total_height;
    }
}

void UI_handwriting_view::draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass)
{
    // Held for the whole drawing and not just for the flag test, since rebuildStrip relies on
    // that.
    lock();
    if (m_ready && m_document != nullptr && m_state != nullptr && canvas != nullptr) {
        UI_interface::draw(canvas, rect, overlayPass);
        Score_layout& strip = m_document->handwritingLayout();
        strip.cacheTextMetrics(*canvas);
        const TRect area{rect.x, rect.y, rect.width, rect.height};
        fillAndDrawAreaScreen(m_document, strip, *canvas, *m_state, area);
        // Drawn after the music, so the staff names cover what lies under them; the ink and the
        // notice then go over both. The panel spans y from -m_height up to 0.
        const TRect margin{0, -m_height, strip.continuousHeaderWidth(), m_height};
        drawContinuousMargin(m_document, strip, *canvas, *m_state, margin, m_height, false);
        drawStrokeList(*canvas, m_strokes);
        if (!m_notice.empty())
            drawNotice(*canvas, strip.continuousHeaderWidth());
        ++m_drawn_strips;
    }
    unlock();
}

void UI_handwriting_view::drawNotice(Canvas_output& canvas, float left)
{
    if (Canvas_style_ref* style = canvas.getStyleRef(uiFont(0))) {
        canvas.setFillColorRGBA({0.6f, 0.0f, 0.0f, 1.0f});
        canvas.textPos(left + kNoticeInset, -kNoticeBaseline, 1.0f);
        canvas.showTextString(style, m_notice);
    }
}

void UI_handwriting_view::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t)
{
    if (clicks >= 2 && !m_notice.empty()) {
        // With the flag down, the move and release of this double-click are ignored and leave no
        // new stroke.
        m_pointer_down = false;
        clearInk();
        invalidate();
        return;
    }
    m_pointer_down = true;
    // The box collapses to the first point and grows in onPointerMove.
    m_min_x = m_max_x = x;
    m_min_y = m_max_y = y;
    // Drops points left by a press that never got its release.
    m_strokes.clearCurrentStroke();
    m_strokes.addPoint(x, y, kHandwritingStrokeWidth);
    invalidate();
}

void UI_handwriting_view::onPointerMove(float x, float y, float)
{
    if (!m_pointer_down)
        return;
    m_strokes.addPoint(x, y, kHandwritingStrokeWidth);
    m_min_x = std::min(m_min_x, x);
    m_min_y = std::min(m_min_y, y);
    m_max_x = std::max(m_max_x, x);
    m_max_y = std::max(m_max_y, y);
    // The whole stroke's box, not only the last segment.
    invalidateRect({m_min_x - kInkMargin, m_min_y - kInkMargin, m_max_x - m_min_x + 2 * kInkMargin,
                    m_max_y - m_min_y + 2 * kInkMargin});
}

void UI_handwriting_view::onPointerUp(float, float, float)
{
    if (!m_pointer_down)
        return;
    m_pointer_down = false;
    m_strokes.commitCurrentStroke();
    // Committed: the next stroke starts empty.
    m_strokes.clearCurrentStroke();
}

void UI_handwriting_view::mouseLeave()
{
    m_pointer_down = false;
    clearInk();
    invalidate();
}

void UI_handwriting_view::clearInk()
{
    // Asks for no redraw; the callers that need one do it themselves.
    m_strokes.clearCurrentStroke();
    m_strokes.clearStrokes();
    m_notice.clear();
}

void UI_handwriting_view::rebuildStrip(Canvas_output& canvas)
{
    if (m_document == nullptr || m_state == nullptr)
        return;
    // Lowers the flag instead of holding the lock through the layout work, so paints meanwhile
    // return at once and do not spin.
    setReady(false);
    Score_layout& strip = m_document->handwritingLayout();
    strip.m_part_list.clear();
    // The strip follows the selected part only when the document's first layout lists parts
    // itself; otherwise its list stays empty.
    if (const Score_layout* first = m_document->layoutAt(0); first != nullptr && !first->m_part_list.empty())
        strip.m_part_list.push_back(m_state->selection().partId());
    strip.cacheTextMetrics(canvas);
    runPasteup(*m_document, strip, canvas, false, false);
    // The header is pasted from the first system's opening marker, so there must be a system to
    // take it from.
    if (strip.systemCount() > 0) {
        const Score_system& first = strip.m_systems.front();
        const Score_pos start(std::uint32_t(first.m_first_marker), 0, 1, 0);
        runContinuousHeaderPasteup(*m_document, strip, canvas, first, strip.continuousHeaderSystem(), start, 0.0f);
    }
    // The new pasteup may have changed the size, so it is copied here without waiting for layout.
    m_min_width = strip.m_total_width;
    m_min_height = strip.m_total_height;
    setReady(true);
}

void UI_handwriting_view::resetStrip()
{
    if (m_document == nullptr || m_state == nullptr)
        return;
    clearInk();
    m_document->handwritingLayout().m_systems.clear();
}
