// The keyboard focus between the score view and a toolbar field. Window
// thread only.
#include "ui-win32/qelscorewindow.h"

#include "platform/window/window.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui-win32/view/qelscoreview.h"

void QelScoreWindow::focusToolbarField()
{
    if (m_key_focus_view != nullptr) {
        m_key_focus_view->endFocusEditing();
        m_key_focus_view = nullptr;
    }
    if (m_toolbar_view != nullptr && m_toolbar_view->hasFocusedItem()) {
        m_key_focus_view = m_toolbar_view;
        m_toolbar_view->beginFocusEditing();
    }
}

void QelScoreWindow::returnFocusToScore()
{
    if (m_toolbar_view != nullptr && m_toolbar_view->hasFocusedItem())
        m_toolbar_view->endFocusEditing();
    m_key_focus_view = nullptr;
    // The view's own window takes the keys; the score client only hosts it.
    if (QelScoreView* v = view(); v != nullptr && v->hostWindow() != nullptr)
        v->hostWindow()->focus();
    else if (platform::window::Window* client = scoreClient())
        client->focus();
}
