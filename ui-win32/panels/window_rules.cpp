// The floating panels' rule sets: the "Rules" dialog, the rules-editor
// windows (one per rule set), a new and a deleted rule set, and the
// editors rebuilt and retitled after every change, and the rule sets
// exported to and imported from ".prules" files.
#include "text/placeholder.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_editor.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/qeluserulesdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/actions/ui_action_rules.h"
#include "ui/state/ui_state.h"
#include "util/path_text.h"
#include "util/util_localization.h"

#include <filesystem>
#include <map>
#include <vector>

namespace {

// Carries out the commands on a document's rule sets, linked by the edit-rules id in the window's
// UI selection: creating a set writes that id, while opening an editor, deleting and saving read
// it. The id finds both the rules packet in the document's header and the editor window already
// open on it, which keeps a set to one editor. Changes go into the model first, and the dialog and
// the open editors are then brought into line with it. The dialog is bound to one document's
// model, so it has to be dropped when that document goes.
constexpr char16_t kRulesEditorPlacement[] = u"RulesEditor";
constexpr char kRulesSource[] = "qelscorewindow_rules";

// The first "Rules" header packet with the id, or null.
const Core_packet* rulesPacketOf(const Score_model& document, std::uint32_t rulesId)
{
    // The result points into the document's own list, so it is good only while that node stays
    // there. With duplicate ids the first in header order wins.
    const Core_packet_list& header = document.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        std::uint32_t id = 0;
        // A rules packet without an id fails the getUInt32 test, so the default 0 in id can't make
        // it match a search for 0.
        if (node->m_packet.type() == PACKET_RULES && node->m_packet.getUInt32(PROP_RULES_ID, id) == kPacketOk &&
            id == rulesId)
            return &node->m_packet;
    }
    return nullptr;
}

// The name as a file name: a separator in it would name a folder.
ustring rulesFileName(ustring name)
{
    // Works on its own copy of the name, so the caller's text stays as it was. "Jazz/Swing"
    // becomes "Jazz_Swing.prules".
    for (char16_t& unit : name)
        if (unit == u'/' || unit == u'\\')
            unit = u'_';
    return name + u".prules";
}

UI_rules_editor* rulesEditorOf(const QelPanelView* view)
{
    // A view that hosts no panel gives null here too, since dynamic_cast of a null pointer yields
    // null; callers need just the one test.
    return view != nullptr ? dynamic_cast<UI_rules_editor*>(view->panel()) : nullptr;
}

}  // namespace

void QelWindowPanels::useRulesCommand()
{
    if (m_window.document() == nullptr)
        return;
    if (!m_use_rules_dlg) {
        platform::window::Window* frame = m_window.frameWindow();
        if (frame == nullptr)
            return;
        // The callback captures this, which holds because the panels own the dialog and so outlive
        // it.
        auto dialog =
            std::make_unique<QelUseRulesDlg>(m_window.document()->model(), m_window.uiState(),
                                             [this](std::int32_t action) { m_window.performAction(action, true); });
        if (!dialog->create(frame->display(), frame))
            return;
        // Kept only after create has succeeded. A failed attempt is destroyed with the local
        // pointer, and the next command tries again from the start.
        m_use_rules_dlg = std::move(dialog);
    }
    m_use_rules_dlg->showAndRefresh();
}

QelPanelView* QelWindowPanels::rulesEditorFor(std::uint32_t rulesId) const
{
    // Compares the id each editor holds, not the document, so an editor is still found after its
    // rule set has left the model.
    for (QelPanelView* view : rulesEditors())
        if (const UI_rules_editor* editor = rulesEditorOf(view); editor != nullptr && editor->m_rules_id == rulesId)
            return view;
    return nullptr;
}

void QelWindowPanels::openRulesEditor()
{
    if (m_window.document() == nullptr)
        return;
    const std::uint32_t rulesId = m_window.uiState().selection().editRulesId();
    // An editor already open on this id is brought forward and nothing new is built, so what it
    // shows is left alone.
    if (QelPanelView* open = rulesEditorFor(rulesId)) {
        if (platform::window::Window* window = open->window()) {
            window->show();
            window->raise();
        }
        return;
    }
    auto editor = std::make_unique<UI_rules_editor>();
    // Id 0 stands for no rule set: the editor then opens without being bound to one.
    if (rulesId != 0)
        editor->setRuleSet(rulesId, &m_window.document()->model());
    editor->reloadPresets();
    // Opened centred, not exclusive and not owned, so it joins the open panels instead of
    // replacing the tool panel. The editor is moved away here; only the view may be used from now
    // on.
    QelPanelView* view = openPanel(std::move(editor), true, false, false);
    if (view == nullptr)
        return;
    QelAppPublic* app = QelAppCtl::instance();
    QelWindowPlacement placement;
    if (platform::window::Window* window = view->window();
        window != nullptr && app != nullptr && app->initialWindowPlacement(kRulesEditorPlacement, placement)) {
        const int width = placement.right - placement.left;
        const int height = placement.bottom - placement.top;
        // A stored rectangle with left 100 and right 740 gives a width of 640. An empty or
        // inverted one is ignored, and the window keeps the centred place and size it was opened
        // with.
        if (width > 0 && height > 0) {
            window->moveTo(placement.left, placement.top);
            window->resize(width, height);
        }
    }
    // Registration is what lets rulesEditorFor and the title refresh find this window later.
    addRulesEditor(view);
}

void QelWindowPanels::newRuleSetCommand()
{
    if (m_window.document() == nullptr)
        return;
    // The new set's id goes into the selection first, because openRulesEditor takes the set to
    // edit from there.
    m_window.uiState().selection().setEditRulesId(newRuleSet(m_window.document()->model()));
    m_window.documentChanged();
    // A hidden dialog can be skipped: useRulesCommand refills it when it is next shown.
    if (m_use_rules_dlg && m_use_rules_dlg->isVisible())
        m_use_rules_dlg->fillRuleSets();
    openRulesEditor();
}

void QelWindowPanels::deleteRuleSetCommand()
{
    if (m_window.document() == nullptr)
        return;
    const std::uint32_t rulesId = m_window.uiState().selection().editRulesId();
    // A false result means nothing was removed, so the dialog, the editor and the document's
    // changed state are left untouched.
    if (!deleteRuleSet(m_window.document()->model(), rulesId))
        return;
    if (m_use_rules_dlg)
        m_use_rules_dlg->fillRuleSets();
    // The id was read before the removal, so it still names the deleted set's editor here.
    if (QelPanelView* view = rulesEditorFor(rulesId))
        closePanel(view);
    m_window.documentChanged();
}

void QelWindowPanels::rulesEditedCommand()
{
    m_window.documentChanged();
    refreshRulesEditorTitles();
}

void QelWindowPanels::refreshRulesEditorTitles()
{
    if (m_window.document() == nullptr)
        return;
    // The names are read once for the whole pass, so every title in it comes from the same state
    // of the document.
    std::map<std::uint32_t, ustring> names;
    readRulesNames(m_window.document()->model(), names);
    // A rebuild may close nothing, but the set is copied all the same.
    const std::vector<QelPanelView*> views(rulesEditors().begin(), rulesEditors().end());
    for (QelPanelView* view : views) {
        UI_rules_editor* editor = rulesEditorOf(view);
        if (editor == nullptr)
            continue;
        // The relayout is only requested here; serviceRequests on the next line makes the view
        // carry it out at once instead of at a later refresh.
        editor->requestHostRelayout();
        view->serviceRequests();
        const auto found = names.find(editor->m_rules_id);
        // An editor whose id is not among the names gets the general title "Ruleset".
        const ustring title = found != names.end() ? found->second : translate(u"Ruleset", kRulesSource);
        if (platform::window::Window* window = view->window())
            window->setTitle(toUtf8(title));
    }
    if (m_use_rules_dlg && m_use_rules_dlg->isVisible())
        m_use_rules_dlg->fillRuleSets();
}

void QelWindowPanels::saveRulesCommand()
{
    if (m_window.document() == nullptr)
        return;
    const Core_packet* packet =
        rulesPacketOf(m_window.document()->model(), m_window.uiState().selection().editRulesId());
    if (packet == nullptr)
        return;
    ustring name;
    packet->getString(PROP_RULES_NAME, name);
    // The null pair ends the filter list.
    const TFilter_spec filters[] = {{u"Rules", u"*.prules"}, {nullptr, nullptr}};
    std::filesystem::path path;
    if (!windowPrompts().chooseSavePath(filters, m_window.document()->fileInFolder(rulesFileName(name)), path))
        return;
    // The dialog ran the window's loop: the packet is looked up again.
    packet = rulesPacketOf(m_window.document()->model(), m_window.uiState().selection().editRulesId());
    // The null test must come first, as exportRuleSet gets the packet by reference. A set that
    // vanished while the dialog was open is reported with the same warning as a failed write.
    if (packet == nullptr || !exportRuleSet(*packet, path))
        windowPrompts().showWarning(
            fillPlaceholder(translate(u"The rules could not be written to \"%1%\".", kRulesSource),
                            pathDisplayText(path)),
            productTitle());
}

void QelWindowPanels::loadRulesCommand()
{
    if (m_window.document() == nullptr)
        return;
    std::vector<std::filesystem::path> paths;
    if (!windowPrompts().chooseOpenPaths(translate(u"Rules", kRulesSource), u"*.prules", u"prules", paths) ||
        paths.empty())
        return;
    ustring error;
    // The import takes all the chosen files in one call, so one failure leaves the editors and the
    // changed state alone. A failure without a text ends silently.
    if (!importRulesFiles(m_window.document()->model(), paths, error)) {
        if (!error.empty())
            windowPrompts().showWarning(error, productTitle());
        return;
    }
    m_window.documentChanged();
    refreshRulesEditorTitles();
}

void QelWindowPanels::closeUseRulesDialog()
{
    // The next useRulesCommand finds no dialog and builds one over the model of the document open
    // by then.
    m_use_rules_dlg.reset();
}
