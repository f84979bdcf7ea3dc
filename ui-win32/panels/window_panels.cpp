// The score window's floating panels: drawn interfaces on windows of their
// own, hosted by the toolkit's view; the panels the window tracks and what
// their close leaves behind.
#include "ui-win32/panels/window_panels.h"

#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_interface_view.h"
#include "ui-interface/ui_theme.h"
#include "ui-interface/ui_view_host.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/interface_view_commands.h"
#include "ui-win32/dialogs/qeluserulesdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/panels/floating_placement.h"
#include "ui-win32/panels/packet_editor_link.h"
#include "ui-win32/playback/qeleffectwindow.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui-win32/window/qelscorewindow_view_owner.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace win = platform::window;

namespace {

class Floating_panel;

// What a panel's view asks of the score window.
class Panel_owner final : public Score_window_view_owner {
public:
    Panel_owner(QelScoreWindow& window, Floating_panel& panel) : Score_window_view_owner(window), m_panel(panel) {}
    // The part of the selection, null without a document or such a part.
    Score_part* currentPartStream() override
    {
        if (m_window.document() == nullptr)
            return nullptr;
        return m_window.document()->model().findPart(m_window.uiState().selection().partId());
    }
    UI_preferences* interfacePreferences() override { return &m_window.uiState().modes().mutableUiPreferences(); }
    void publishInterfacePreferences() override { m_window.uiState().modes().publishInterfacePreferences(); }
    void closeView(QelBaseInterfaceView*) override;
    void viewClosed(QelBaseInterfaceView*) override;
    // The warning box over the panel's window (the prompts' panel warning).
    void showPanelMessage(const ustring& caption, const ustring& text) override;
    ustring chooseFileTarget(const UI_interface& panel) override { return chooseFileTargetPath(panel); }
    // The editing state's interface preferences: what the panels build from.
    const void* interfaceSettings() override { return interfacePreferences(); }
    bool flashScreenUpdates() const override { return m_window.flashUpdates(); }

private:
    Floating_panel& m_panel;
};

class Floating_panel final : public QelPanelView {
public:
    Floating_panel(QelScoreWindow& owner, std::unique_ptr<UI_interface> panel)
        : m_owner(owner), m_view(std::move(panel)), m_host(m_view), m_view_owner(owner, *this)
    {
        m_view.setOwner(&m_view_owner);
        m_view.setWindow(&m_host);
    }

    bool open(win::Display& display, win::WindowOptions options, float scale)
    {
        m_view.setDisplayScale(scale);
        QelScoreView* scoreView = m_owner.view();
        m_window = m_host.open(display, options, scoreView != nullptr ? &scoreView->screenResources() : nullptr);
        return m_window != nullptr;
    }

    // The score window forgets the panel, the window goes, the panel is deleted.
    void destroy() override
    {
        // The score window hears of it while the window still stands.
        m_owner.panels().onPanelClosed(this);
        if (m_window)
            m_view.onDestroy();
        m_window.reset();
        delete this;
    }
    win::Window* window() const override { return m_window.get(); }
    UI_interface* panel() const override { return m_view.panel(); }
    void serviceRequests() override { m_view.processRequests(); }
    void syncFromState() override
    {
        if (UI_interface* hosted = m_view.panel()) {
            hosted->syncFromState(&m_owner.uiState());
            m_view.processRequests();
        }
    }

private:
    QelScoreWindow& m_owner;
    // The dialog layer's view: pull-downs open their choice menu, text boxes
    // their edit box.
    QelInterfaceView m_view;
    QelInterfaceViewHost m_host;
    Panel_owner m_view_owner;
    std::unique_ptr<win::Window> m_window;
};

void Panel_owner::showPanelMessage(const ustring& caption, const ustring& text)
{
    windowPrompts().showPanelWarning(text, caption, m_panel.window());
}

void Panel_owner::closeView(QelBaseInterfaceView*)
{
    // The panel's view and window are still inside the event that asked:
    // the frame closes the panel once that event is done. The message names
    // it by number, so a panel closed meanwhile is not looked for.
    QelPanelView* panel = &m_panel;
    const std::uint32_t id = m_window.panels().panelIdOf(panel);
    if (win::Window* frame = m_window.frameWindow(); frame != nullptr && id != 0) {
        const win::Message message{kMsgPanelClosing, 0, std::intptr_t(id)};
        if (frame->display().messagePort()->post(frame->id(), message))
            return;
    }
    QelWindowPanels& panels = m_window.panels();
    if (panels.toolPanel() == panel)
        panels.closeToolPanel();
    else
        panels.closePanel(panel);
}

void Panel_owner::viewClosed(QelBaseInterfaceView* view)
{
    closeView(view);
}

}  // namespace

QelWindowPanels::QelWindowPanels(QelScoreWindow& window) : m_window(window) {}

QelWindowPanels::~QelWindowPanels() = default;

QelPanelView* QelWindowPanels::openPanel(std::unique_ptr<UI_interface> panel, bool centre, bool exclusive, bool owned)
{
    win::Window* frame = m_window.frameWindow();
    if (frame == nullptr || !panel)
        return nullptr;
    if (exclusive)
        closeToolPanel();
    QelAppPublic* app = QelAppCtl::instance();
    const float scale = app != nullptr ? app->dpiScaleForWindow(frame->id()) : 1.0f;
    win::WindowOptions options;
    options.kind = owned ? win::WindowKind::transient : win::WindowKind::normal;
    options.parent = owned ? frame : nullptr;
    options.title = toUtf8(panel->title());
    options.visible = false;
    const int width = static_cast<int>(std::lround(panel->preferredWidth() * scale));
    const int height = static_cast<int>(std::lround(panel->preferredHeight() * scale));
    if (centre) {
        const win::Point at = frame->positionOnRoot();
        const win::Size size = frame->size();
        options.frame.x = at.x + (size.width - width) / 2;
        options.frame.y = at.y + (size.height - height) / 2;
    } else {
        const win::Point at = floating_placement::openingPoint(floating_placement::scoreViewOnRoot(m_window),
                                                               {width, height}, frame->display().rootSize());
        options.frame.x = at.x;
        options.frame.y = at.y;
    }
    auto* floating = new Floating_panel(m_window, std::move(panel));
    if (!floating->open(frame->display(), options, scale)) {
        delete floating;
        return nullptr;
    }
    floating->window()->moveTo(options.frame.x, options.frame.y);
    floating->window()->show();
    addPanel(floating, exclusive);
    return floating;
}

void QelWindowPanels::addPanel(QelPanelView* panel, bool exclusive)
{
    if (exclusive) {
        closeToolPanel();
        m_tool_panel = panel;
    } else {
        m_panels.insert(panel);
    }
    // A number nobody holds and no message may still name.
    do
        ++m_last_panel_id;
    while (m_last_panel_id == 0 || m_panel_ids.count(m_last_panel_id) != 0);
    m_panel_ids[m_last_panel_id] = panel;
}

std::uint32_t QelWindowPanels::panelIdOf(const QelPanelView* panel) const
{
    for (const auto& [id, open] : m_panel_ids)
        if (open == panel)
            return id;
    return 0;
}

QelPanelView* QelWindowPanels::panelWithId(std::intptr_t id) const
{
    if (id <= 0 || id > std::intptr_t(UINT32_MAX))
        return nullptr;
    const auto it = m_panel_ids.find(std::uint32_t(id));
    return it != m_panel_ids.end() ? it->second : nullptr;
}

void QelWindowPanels::closeToolPanel()
{
    if (m_tool_panel == nullptr)
        return;
    QelPanelView* panel = m_tool_panel;
    m_tool_panel = nullptr;
    panel->destroy();
}

void QelWindowPanels::closeToolPanelAfterEvent()
{
    // The panel's own Close asks from inside the panel's event: the panel
    // goes once that event is done, as its close box makes it go.
    win::Window* frame = m_window.frameWindow();
    if (m_tool_panel != nullptr && frame != nullptr &&
        frame->display().messagePort()->post(frame->id(), win::Message{kMsgPanelClosing, 0, 0})) {
        // The performance panel elsewhere than the tool panel: its state ends now.
        if (m_performance_panel != m_tool_panel)
            closePerformancePanel();
        return;
    }
    closeToolPanel();
    closePerformancePanel();
}

void QelWindowPanels::closePanel(QelPanelView* panel)
{
    if (m_panels.erase(panel) != 0)
        panel->destroy();
    m_rules_editors.erase(panel);
}

void QelWindowPanels::refreshPanelWindows()
{
    // The mixer console's window is one of them: it refreshes here too.
    std::vector<QelPanelView*> open(m_panels.begin(), m_panels.end());
    if (m_tool_panel != nullptr)
        open.push_back(m_tool_panel);
    for (QelPanelView* view : open) {
        // A panel closed by an earlier one's requests is not touched.
        if (view != m_tool_panel && m_panels.count(view) == 0)
            continue;
        if (UI_interface* panel = view->panel())
            panel->refresh();
        view->serviceRequests();
    }
}

void QelWindowPanels::onPanelClosed(QelPanelView* panel)
{
    if (panel == m_tool_panel)
        m_tool_panel = nullptr;
    if (panel == m_performance_panel) {
        m_performance_panel = nullptr;
        m_window.uiState().entry().setControllerLearn(false);
        m_window.uiState().entry().clearLearnNotes();
    }
    m_panels.erase(panel);
    unlistEffectWindow(panel);
    if (const std::uint32_t id = panelIdOf(panel); id != 0)
        m_panel_ids.erase(id);
    if (panel == m_mixer_view) {
        logMessage(0, u"Mixer Console Closed");
        bool showBuses = false, showMaster = false;
        {
            const Locked_preferences prefs = lockedAppPreferences();
            showBuses = prefs->m_mixer_show_buses;
            showMaster = prefs->m_mixer_show_master;
        }
        // The panel is asked without the lock held.
        if (panel->mixerSwitches(showBuses, showMaster)) {
            const Locked_preferences prefs = lockedAppPreferences();
            prefs->m_mixer_show_buses = showBuses;
            prefs->m_mixer_show_master = showMaster;
        }
        if (platform::window::Window* window = panel->window())
            m_window.frame().savePlacement(*window, u"MixerWindow");
        m_mixer_view = nullptr;
    } else if (m_rules_editors.erase(panel) != 0) {
        if (platform::window::Window* window = panel->window())
            m_window.frame().savePlacement(*window, u"RulesEditor");
    }
}

void QelWindowPanels::closeOpenPanels()
{
    // Destroying a panel ends in onPanelClosed, which erases it from the set
    // (the mixer's switches and placement are stored there).
    const std::vector<QelPanelView*> panels(m_panels.begin(), m_panels.end());
    for (QelPanelView* panel : panels)
        panel->destroy();
    m_panels.clear();
    m_rules_editors.clear();
    m_panel_ids.clear();
}

void QelWindowPanels::closePerformancePanel()
{
    if (m_performance_panel != nullptr && m_performance_panel == m_tool_panel)
        closeToolPanel();
    m_performance_panel = nullptr;
    m_window.uiState().entry().setControllerLearn(false);
    m_window.uiState().entry().clearLearnNotes();
}

void QelWindowPanels::refreshFretboard(UI_change_set changes)
{
    QelWindowInterfaces* interfaces = m_window.interfaces();
    if (interfaces == nullptr || m_window.document() == nullptr)
        return;
    // The set may have been made before the window had its document. Taken
    // again, the same document lays out every panel and repaints the whole
    // view: not for each note the panels follow.
    if (interfaces->document() != &m_window.document()->model())
        interfaces->setDocument(&m_window.document()->model());
    interfaces->refreshInstrumentPanels(m_window.uiState(), changes);
}
