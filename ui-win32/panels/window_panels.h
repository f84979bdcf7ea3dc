#pragma once
// The score window's floating panels: the windows it opens for drawn
// interfaces, the exclusive tool panel, the mixer console, the packet editor,
// the rule sets' dialog and editors, and the numbers by which messages name
// them. Window thread only.
#include "text/ustring.h"
#include "ui/state/ui_state_changes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace platform::window {
class Window;
struct KeyEvent;
}  // namespace platform::window
class QelDockedInterfaceView;
class QelScoreWindow;
class QelPktEditor;
class QelUseRulesDlg;
class UI_interface;
class UI_mixer_console;
struct Ply_play_options;
struct QelPacketEditorLink;

// The packet editor as the window's message filter sees it.
class QelPacketEditorKeys {
public:
    virtual ~QelPacketEditorKeys() = default;
    // Open, visible, and the foreground or the active window.
    virtual bool isFront() const = 0;
    // A command of the editing keys, delivered to the editor; true when the
    // editor acted on its own lists (and the key is consumed).
    virtual bool editorCommand(std::int32_t command) = 0;
    // The editor's own filter (Escape in its edit field).
    virtual bool preTranslateKey(const platform::window::KeyEvent& event) = 0;
};

// A floating panel as the window tracks it: the panel's own window goes
// through destroy, which ends in the panels' onPanelClosed.
class QelPanelView {
public:
    virtual ~QelPanelView() = default;
    virtual void destroy() = 0;
    // The panel's window while it has one.
    virtual platform::window::Window* window() const { return nullptr; }
    // After MIDI input: the panel takes over the editing state and its host
    // serves what the panel asks.
    virtual void syncFromState() {}
    // The mixer console's show-buses and show-master switches; false for
    // any other panel.
    virtual bool mixerSwitches(bool& showBuses, bool& showMaster) const;
    // The hosted panel; null for a view without one.
    virtual UI_interface* panel() const { return nullptr; }
    // Serves what the panel asked for (a rebuild, a relayout) now.
    virtual void serviceRequests() {}
};

class QelWindowPanels {
public:
    explicit QelWindowPanels(QelScoreWindow& window);
    ~QelWindowPanels();
    QelWindowPanels(const QelWindowPanels&) = delete;
    QelWindowPanels& operator=(const QelWindowPanels&) = delete;

    // A floating window hosting the panel: sized from the panel's preferred,
    // minimum and maximum sizes times the window's scale (no sizing when
    // minimum equals maximum), titled with the panel's title, centred over
    // the frame when asked, over the frame when owned. Null without a frame.
    QelPanelView* openPanel(std::unique_ptr<UI_interface> panel, bool centre, bool exclusive, bool owned);

    // Exclusive panels replace the tool panel, others join the open ones.
    // Each gets a number of its own, never given again, by which messages
    // name it (kMsgPanelClosing); 0 names no panel.
    void addPanel(QelPanelView* panel, bool exclusive);
    std::uint32_t panelIdOf(const QelPanelView* panel) const;
    // Null for a number no open panel holds (one closed meanwhile).
    QelPanelView* panelWithId(std::intptr_t id) const;
    void closeToolPanel();
    // Closes the tool panel once the event being handled is done (at once
    // when no message can be posted), and ends the performance panel's state.
    void closeToolPanelAfterEvent();
    void closePanel(QelPanelView* panel);
    // What a panel's destroy leaves behind: the sets forget it, the mixer
    // console's switches and the mixer's and rules editors' places are stored.
    void onPanelClosed(QelPanelView* panel);
    // Timer 238: every panel window refreshes, then serves what it asks.
    void refreshPanelWindows();
    // Every open panel destroyed (not the tool panel), the sets and numbers cleared.
    void closeOpenPanels();

    // ---- the window's timers (window_panel_timers.cpp): the slow interface
    // tick and the fast refresh of the docked panels, the toolbar and the
    // panel windows; started with the window, stopped when it is reset.
    void startTimers();
    void stopTimers();
    // WM_TIMER.
    void onTimer(std::uint32_t timerId);
    // The keys between the score view and a toolbar field.
    void focusToolbarField();
    void returnFocusToScore();
    // The toolbar view whose field has the keys, or null.
    QelDockedInterfaceView* keyFocusView() const { return m_key_focus_view; }

    // The performance-commands panel while it is the tool panel; closing it
    // (if open) clears the learn flag.
    void setPerformancePanel(QelPanelView* panel) { m_performance_panel = panel; }
    void closePerformancePanel();

    QelPanelView* toolPanel() const { return m_tool_panel; }
    QelPanelView* performancePanel() const { return m_performance_panel; }
    QelPanelView* mixerView() const { return m_mixer_view; }
    void setMixerView(QelPanelView* view) { m_mixer_view = view; }
    const std::set<QelPanelView*>& openPanels() const { return m_panels; }
    const std::set<QelPanelView*>& rulesEditors() const { return m_rules_editors; }
    void addRulesEditor(QelPanelView* view) { m_rules_editors.insert(view); }
    bool hasPanelNumbers() const { return !m_panel_ids.empty(); }

    // ---- the mixer console (window_mixer_console.cpp)
    // The console rebuilt over the document and the load report's error set.
    void refreshMixerConsole();
    // Shows the open console (at its stored placement) or opens a new one.
    void showMixerCommand();
    // Hides a shown console (keeping it), else showMixerCommand.
    void toggleMixerCommand();
    // Action 269: the missing items and the "AlertMixerErrors" box.
    void showMixerErrorsCommand();
    // Actions 859 and 862 from the console's last pointer-down on a strip.
    void mixerInsertSlotCommand();
    void mixerTrackOutputsCommand();
    // The console's meters and changed areas (the fast timer).
    void refreshMixerMeters();
    // The console of the mixer window; null while none is open.
    UI_mixer_console* mixerConsole() const;
    // The load report from what the dispatcher's link assignment found.
    void noteMissingInstruments(const Ply_play_options& options);
    // The texts about missing or newer plug-ins, each once.
    void notePluginWarnings(const std::vector<ustring>& messages);
    // Step 6 of loading the playback: the report's warnings, each with the
    // box of its preference.
    void showLoadWarnings();
    // The palette update of the on-screen instruments, for instrument_panels,
    // held_notes or both.
    void refreshFretboard(UI_change_set changes);

    // ---- the packet editor (window_packet_editor.cpp)
    // Creates the editor on first use (its placement restored once), binds
    // the document, shows it, and rebuilds its chooser or reloads its list.
    void showPacketEditor();
    // Exists, is shown, and holds the keyboard.
    bool isPacketEditorActive() const;
    // After a counted change made outside the editor.
    void refreshPacketEditor();
    // Ends a half-typed value before the window acts, saves or closes.
    void commitPacketEditor();
    // The document goes: the editor lets it go, hides and is destroyed.
    void releasePacketEditor();
    QelPktEditor* packetEditor() const;
    // kCommandPacketEditor: the editor at the single selected object's packet.
    void packetEditorOnSelectionCommand();
    // Where the window's key filter sends the editing keys: the open editor's
    // link, or what a caller set; null for none.
    void setPacketEditorKeys(QelPacketEditorKeys* keys) { m_packet_editor_keys = keys; }
    QelPacketEditorKeys* packetEditorKeys() const { return m_packet_editor_keys; }
    // The window's title names the editor's document while it has one.
    bool hasPacketEditor() const { return m_has_packet_editor; }
    void setHasPacketEditor(bool has) { m_has_packet_editor = has; }
    // The packet editor's caption as last set; apply retitles an open editor.
    const ustring& packetEditorCaption() const { return m_packet_editor_caption; }
    void setPacketEditorCaption(const ustring& caption) { m_packet_editor_caption = caption; }
    void applyPacketEditorCaption();

    // ---- the rule sets (window_rules.cpp)
    // The "Rules" dialog, made once, shown, raised and refilled.
    void useRulesCommand();
    // The editor of the state's edit-rules id: the open one raised, else a
    // new window at the stored "RulesEditor" placement.
    void openRulesEditor();
    // Action 956: a new rule set, made current, then its editor.
    void newRuleSetCommand();
    // Action 958: the current rule set removed as one undo step, its editor closed.
    void deleteRuleSetCommand();
    // Action 940: the document changed, then every editor rebuilt and retitled.
    void rulesEditedCommand();
    void refreshRulesEditorTitles();
    // The edit-rules id's rules text to a ".prules" file the user chooses;
    // a failed write is shown.
    void saveRulesCommand();
    // The ".prules" files the user chooses, all as one undo step or, with
    // one unreadable, none and its message shown.
    void loadRulesCommand();
    // The editor window of a rules id, or null.
    QelPanelView* rulesEditorFor(std::uint32_t rulesId) const;
    QelUseRulesDlg* useRulesDialog() const { return m_use_rules_dlg.get(); }
    // The document goes: the dialog that reads it goes too.
    void closeUseRulesDialog();

private:
    QelScoreWindow& m_window;
    QelPanelView* m_tool_panel = nullptr;
    QelPanelView* m_performance_panel = nullptr;
    QelPanelView* m_mixer_view = nullptr;
    std::set<QelPanelView*> m_panels;
    std::set<QelPanelView*> m_rules_editors;
    // The open panels by number.
    std::map<std::uint32_t, QelPanelView*> m_panel_ids;
    std::uint32_t m_last_panel_id = 0;
    std::unique_ptr<QelUseRulesDlg> m_use_rules_dlg;
    std::unique_ptr<QelPacketEditorLink> m_packet_editor;
    QelPacketEditorKeys* m_packet_editor_keys = nullptr;
    bool m_has_packet_editor = false;
    ustring m_packet_editor_caption;
    bool m_timers_running = false;
    // Not owned: the toolbar view while its field has the keys.
    QelDockedInterfaceView* m_key_focus_view = nullptr;
};
