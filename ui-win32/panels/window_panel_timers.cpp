// The score window's timers, which serve its panels: the slow interface tick
// (236) and the fast refresh (238), started with the window; and the keyboard
// focus between the score view and a toolbar field. Window thread only.
#include "ui-win32/panels/window_panels.h"

#include "platform/window/window.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/state/ui_state.h"

void QelWindowPanels::startTimers()
{
    if (m_timers_running)
        return;
    m_timers_running = true;
    if (platform::window::Window* frame = m_window.frameWindow()) {
        // Nothing they serve changes while the display rests: no input, no
        // message from another thread.
        frame->setRestingTimer(kWindowSlowTimer, kWindowSlowTimerMs);
        frame->setRestingTimer(kWindowFastTimer, kWindowFastTimerMs);
    }
}

void QelWindowPanels::stopTimers()
{
    if (!m_timers_running)
        return;
    m_timers_running = false;
    if (platform::window::Window* frame = m_window.frameWindow()) {
        frame->killTimer(kWindowSlowTimer);
        frame->killTimer(kWindowFastTimer);
    }
}

void QelWindowPanels::onTimer(std::uint32_t timerId)
{
    QelDockedInterfaceView* toolbar = m_window.toolbarView();
    QelWindowInterfaces* interfaces = m_window.interfaces();
    if (timerId == kWindowSlowTimer) {
        if (toolbar != nullptr)
            toolbar->tick();
        if (interfaces != nullptr) {
            interfaces->onTimer();
            m_window.serviceInterfaces();
        }
        return;
    }
    if (timerId == kWindowFastTimer) {
        // The meters and the position move while the score plays.
        if (m_window.uiState().modes().isPlaying())
            if (platform::window::Window* frame = m_window.frameWindow())
                frame->keepTimersAwake();
        if (interfaces != nullptr) {
            interfaces->refreshVisible(m_window.uiState());
            m_window.serviceInterfaces();
        }
        if (toolbar != nullptr)
            toolbar->refreshPanel();
        refreshPanelWindows();
        refreshMixerMeters();
    }
}

void QelWindowPanels::focusToolbarField()
{
    if (m_key_focus_view != nullptr) {
        m_key_focus_view->endFocusEditing();
        m_key_focus_view = nullptr;
    }
    QelDockedInterfaceView* toolbar = m_window.toolbarView();
    if (toolbar != nullptr && toolbar->hasFocusedItem()) {
        m_key_focus_view = toolbar;
        toolbar->beginFocusEditing();
    }
}

void QelWindowPanels::returnFocusToScore()
{
    QelDockedInterfaceView* toolbar = m_window.toolbarView();
    if (toolbar != nullptr && toolbar->hasFocusedItem())
        toolbar->endFocusEditing();
    m_key_focus_view = nullptr;
    // The view's own window takes the keys; the score client only hosts it.
    if (QelScoreView* v = m_window.view(); v != nullptr && v->hostWindow() != nullptr)
        v->hostWindow()->focus();
    else if (platform::window::Window* client = m_window.scoreClient())
        client->focus();
}
