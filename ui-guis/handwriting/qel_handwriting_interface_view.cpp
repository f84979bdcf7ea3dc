/*
 * Decides when handwritten ink is ready to be read and what happens to it afterwards. Pen and
 * button events pass through to the base class, with the idle timer stopped before a stroke begins
 * and started after it ends. When the timer fires, recognizeStrokes offers the panel's ink with
 * the strip layout to the owner, then clears the ink or sets a notice.
 */
#include "ui-guis/handwriting/qel_handwriting_interface_view.h"

#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/values/score_pos.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/state/ui_state.h"

#include <cmath>

namespace {

// The cursor's measure starts this far from the left edge (pixels at scale 1).
constexpr float kCursorLead = 40.0f;

}  // namespace

std::int32_t handwritingPanelHeight(float scale)
{
    // lround takes halves away from zero: a scale of 1.25 gives 292.5 and so 293 pixels.
    return std::int32_t(std::lround(scale * QelHandwritingInterfaceView::kPanelHeight));
}

QelHandwritingInterfaceView::QelHandwritingInterfaceView(std::unique_ptr<UI_handwriting_view> panel)
    : QelBaseInterfaceView(std::move(panel))
{
    setPenOnly(true);
}

QelHandwritingInterfaceView::~QelHandwritingInterfaceView()
{
    stopTimer();
}

void QelHandwritingInterfaceView::stopTimer()
{
    // Without a window there is nothing to kill and only the flag is cleared, so repeated calls do
    // no harm.
    if (m_timer_running && window() != nullptr)
        window()->killTimer(kPenIdleTimer);
    m_timer_running = false;
}

void QelHandwritingInterfaceView::startTimer()
{
    if (window() != nullptr)
        window()->setTimer(kPenIdleTimer, kPenIdleMs);
    m_timer_running = true;
}

void QelHandwritingInterfaceView::onButtonDown(std::int32_t px, std::int32_t py, std::int32_t button,
                                               std::int32_t clicks, const UI_modifier_keys& keys)
{
    // Stopped before the base class sees the press, so a stroke longer than the idle time is not
    // recognized halfway.
    stopTimer();
    QelBaseInterfaceView::onButtonDown(px, py, button, clicks, keys);
}

void QelHandwritingInterfaceView::onButtonUp(std::int32_t px, std::int32_t py, std::int32_t button)
{
    // The stroke is ended first, then the countdown begins. It also starts after a press that left
    // no ink; recognizeStrokes then finds no strokes and returns.
    QelBaseInterfaceView::onButtonUp(px, py, button);
    startTimer();
}

void QelHandwritingInterfaceView::onContactDown(const TPointer_event& event)
{
    stopTimer();
    QelBaseInterfaceView::onContactDown(event);
}

void QelHandwritingInterfaceView::onContactUp(const TPointer_event& event)
{
    QelBaseInterfaceView::onContactUp(event);
    startTimer();
}

void QelHandwritingInterfaceView::onViewTimer(std::uint32_t)
{
    recognizeStrokes();
}

void QelHandwritingInterfaceView::recognizeStrokes()
{
    // Comes before the early returns, so each firing leaves the timer stopped until another stroke
    // ends.
    stopTimer();
    UI_handwriting_view* hand = handwritingPanel();
    if (hand == nullptr)
        return;
    Score_layout* strip = hand->stripLayout();
    if (!hand->strokes().hasStrokes())
        return;
    // With no owner or no strip this value stands, and the ink is cleared as if it had been
    // handled.
    Ink_outcome outcome = Ink_outcome::handled;
    if (m_recognition_owner != nullptr && strip != nullptr)
        outcome = m_recognition_owner->recognizeInk(hand->strokes(), *strip);
    if (outcome == Ink_outcome::no_engine) {
        // The strokes stay in the list, so ink added under the notice is offered together with the
        // old ink next time.
        hand->setNotice(kNoRecognitionEngineNotice);
    } else {
        // Whatever the recogniser answered, the ink goes.
        hand->clearInk();
    }
    if (window() != nullptr)
        window()->invalidateAll();
}

void QelHandwritingInterfaceView::scrollToCursor()
{
    UI_handwriting_view* hand = handwritingPanel();
    Score_layout* strip = hand != nullptr ? hand->stripLayout() : nullptr;
    if (strip == nullptr || strip->systemCount() == 0 || hand->editingState() == nullptr)
        return;
    Score_pos position = currentPosition(*hand->editingState());
    // Count 0 asks for the start of the measure, wherever in it the cursor stands.
    position.m_count = 0;
    float target = 0.0f;
    if (position.m_marker != std::uint32_t(strip->m_systems.front().m_first_marker)) {
        const TRect bar = getBarBounds(*strip, position, false, UI_staff_id{0, 0}, false);
        // A bar at x 500 with scale 1.5 gives (500 - 40) * 1.5 = 690. The lead is scaled along
        // with the bar.
        target = (bar.x - kCursorLead) * scale();
    }
    scrollWindow().scrollTo(std::int32_t(target), scrollWindow().offsetY());
    if (window() != nullptr)
        window()->invalidateAll();
}
