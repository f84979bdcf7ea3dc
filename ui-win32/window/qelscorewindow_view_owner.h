#pragma once
// What a view the score window hosts (toolbar, floating panel, handwriting
// strip) asks of it: the editing state and document, the window's actions,
// keys sent on to the score, the theme. Each host answers the rest. Window
// thread only.

#include "ui-interface/ui_interface_view.h"
#include "ui-win32/window/qelscorewindow_view_app.h"

#include <cstdint>

class QelScoreWindow;

class Score_window_view_owner : public UI_view_owner {
public:
    explicit Score_window_view_owner(QelScoreWindow& window) : m_window(window) {}

    UI_state* editingState() override;
    Score_document* document() override;
    Score_part* currentPartStream() override { return nullptr; }
    UI_preferences* interfacePreferences() override { return nullptr; }
    void publishInterfacePreferences() override {}
    void setCommandArgument(std::int32_t value) override;
    void performAction(std::int32_t command, std::int32_t refresh) override;
    // Keys go to the score, shortcuts among them; a press an accelerator
    // took types nothing.
    void forwardKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
    void forwardKeyUp(std::uint32_t key) override;
    void forwardChar(char32_t character, std::uint32_t repeat, std::uint32_t flags) override;
    void closeView(QelBaseInterfaceView*) override {}
    void viewClosed(QelBaseInterfaceView*) override {}
    // The warning box over the score window (the prompts' panel warning).
    void showPanelMessage(const ustring& caption, const ustring& text) override;
    ustring chooseFileTarget(const UI_interface&) override { return {}; }
    const void* interfaceSettings() override { return nullptr; }
    // The application's theme.
    void loadInterfaceTheme(Canvas_resources& resources) override;
    bool flashScreenUpdates() const override { return false; }
    void updateFromState() override;
    UI_view_application* application() override { return &m_application; }

protected:
    // True when the score's view took the key.
    bool forwardKey(std::uint32_t key, bool down, std::uint32_t flags);

    QelScoreWindow& m_window;

private:
    Window_view_application m_application;
    bool m_character_taken = false;
};
