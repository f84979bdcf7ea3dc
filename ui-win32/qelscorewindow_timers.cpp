// The score window's timers: the slow interface tick (236) and the fast
// refresh (238) started with the window, and what each serves in the docked
// panels and the toolbar. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "platform/window/window.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui-win32/qelscorewindow_message_ids.h"
#include "ui/state/ui_state.h"

// The two id members double as started flags: a non-zero id means that timer was dealt with, so a
// second call does not set it again.
void QelScoreWindow::startWindowTimers()
{
    platform::window::Window* frame = frameWindow();
    if (m_timer_236 == 0) {
        m_timer_236 = kWindowSlowTimer;
        if (frame != nullptr)
            frame->setTimer(kWindowSlowTimer, kWindowSlowTimerMs);
    }
    if (m_timer_238 == 0) {
        m_timer_238 = kWindowFastTimer;
        if (frame != nullptr)
            frame->setTimer(kWindowFastTimer, kWindowFastTimerMs);
    }
}

void QelScoreWindow::onWindowTimer(std::uint32_t timerId)
{
    // In each branch the panels run first and their requests are served after, so what a panel
    // asks for during a tick is carried out in that same tick.
    if (timerId == kWindowSlowTimer) {
        if (m_toolbar_view != nullptr) {
            if (UI_interface* panel = m_toolbar_view->panel())
                panel->onTimer();
            m_toolbar_view->serviceRequests();
        }
        if (m_interfaces) {
            m_interfaces->onTimer();
            serviceInterfaces();
        }
        return;
    }
    // Here the panels are refreshed from the current UI state, which must exist whenever there are
    // docked panels.
    if (timerId == kWindowFastTimer) {
        if (m_interfaces) {
            m_interfaces->refreshVisible(*m_ui_state);
            serviceInterfaces();
        }
        if (m_toolbar_view != nullptr) {
            if (UI_interface* panel = m_toolbar_view->panel())
                panel->refresh();
            m_toolbar_view->serviceRequests();
        }
        // Panel windows and mixer meters are refreshed on the fast tick alone, whether or not the
        // window has docked panels or a toolbar.
        m_panels->refreshPanelWindows();
        m_panels->refreshMixerMeters();
    }
}
