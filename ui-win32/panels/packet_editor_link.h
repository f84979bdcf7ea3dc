#pragma once
// The floating panels' packet editor with what links it to the window: the
// document it shows and the keys the window's filter hands it. Window
// thread.

#include "ui-win32/dialogs/qelpkteditor.h"
#include "ui-win32/panels/window_panels.h"

#include <memory>

struct QelPacketEditorLink final : public QelPacketEditorKeys, public QelPktEditorDocument {
    explicit QelPacketEditorLink(QelScoreWindow& window);
    ~QelPacketEditorLink() override;

    // ---- QelPacketEditorKeys
    bool isFront() const override;
    bool editorCommand(std::int32_t command) override;
    bool preTranslateKey(const platform::window::KeyEvent& event) override;
    // ---- QelPktEditorDocument: the window's document; a change counts and
    // retitles, but does not reload the editor that made it.
    Score_model& model() override;
    void noteChange() override;

    QelScoreWindow& m_window;
    std::unique_ptr<QelPktEditor> m_editor;
};
