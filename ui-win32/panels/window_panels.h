#pragma once
// The score window's floating panels: the windows it opens for drawn
// interfaces, the exclusive tool panel, the mixer console's and the rules
// editors' views among them, and the numbers by which messages name them.
// Window thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace platform::window {
class Window;
}
class QelScoreWindow;
class UI_interface;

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
};
