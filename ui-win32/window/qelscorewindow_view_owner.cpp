/*
 * Answers a hosted view's requests out of the score window it holds by reference. State, document
 * and actions are handed straight to the window, while keys and characters go to the window's
 * score view and do nothing when there is none. A key press and the character after it are tied by
 * one flag, so the press must arrive before its character.
 */
#include "ui-win32/window/qelscorewindow_view_owner.h"

#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "ui-interface/ui_theme.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"

#include <utility>

namespace win = platform::window;

UI_state* Score_window_view_owner::editingState()
{
    return &m_window.uiState();
}

// Null while the window has no document.
Score_document* Score_window_view_owner::document()
{
    return m_window.document() != nullptr ? &m_window.document()->model() : nullptr;
}

void Score_window_view_owner::setCommandArgument(std::int32_t value)
{
    m_window.uiState().entry().setCustomDataFromUi(static_cast<std::uint32_t>(value));
}

void Score_window_view_owner::performAction(std::int32_t command, std::int32_t refresh)
{
    m_window.performAction(command, refresh != 0);
}

// Each press overwrites the flag, so one left by a press that typed nothing cannot swallow the
// character of a later key. The repeat count is not used.
void Score_window_view_owner::forwardKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t flags)
{
    m_character_taken = forwardKey(key, true, flags);
}

void Score_window_view_owner::forwardKeyUp(std::uint32_t key)
{
    forwardKey(key, false, 0);
}

void Score_window_view_owner::forwardChar(char32_t character, std::uint32_t, std::uint32_t flags)
{
    // Reads and clears in one step, so a taken press swallows one character and the next one
    // types.
    if (std::exchange(m_character_taken, false))
        return;
    if (QelScoreView* view = m_window.view())
        view->takeCharacter(character, flags & ~kViewKeyRepeat);
}

void Score_window_view_owner::loadInterfaceTheme(Canvas_resources& resources)
{
    // The name is copied into a local, so the temporary from lockedAppPreferences() is gone before
    // the theme loads.
    const ustring theme = lockedAppPreferences()->m_theme;
    ::loadInterfaceTheme(nullptr, resources, theme);
}

void Score_window_view_owner::updateFromState()
{
    m_window.updateFromState();
}

// Flags arrive as modifier bits with the repeat bit among them; the event wants the two apart.
bool Score_window_view_owner::forwardKey(std::uint32_t key, bool down, std::uint32_t flags)
{
    QelScoreView* view = m_window.view();
    if (view == nullptr)
        return false;
    win::KeyEvent event;
    event.down = down;
    event.keysym = key;
    event.repeat = (flags & kViewKeyRepeat) != 0;
    event.modifiers = flags & ~kViewKeyRepeat;
    return view->takeKey(event);
}

void Score_window_view_owner::showPanelMessage(const ustring& caption, const ustring& text)
{
    // The prompt takes the text first and the caption second, the reverse of this method's order.
    windowPrompts().showPanelWarning(text, caption, m_window.frameWindow());
}
