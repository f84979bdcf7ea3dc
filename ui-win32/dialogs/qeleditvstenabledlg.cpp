/*
 * Lists the plug-ins the host has found, marks which of them are enabled, and passes enable,
 * disable and file choices on to the host. The host holds the state: each action changes it first
 * and then calls refreshList, which builds the rows anew. Rows are tied to plug-ins by sequence
 * number, and found plug-ins to enabled ones by name. Since changes take effect at once, closing
 * by OK or Cancel only rebuilds the instruments and ends the dialog.
 */
#include "ui-win32/dialogs/qeleditvstenabledlg.h"

#include "playback/plugs/ply_vst_host.h"
#include "ui-win32/dialogs/file_dialog.h"
#include "ui-win32/dialogs/qelrtfmsgdlg.h"
#include "ui/setup/ui_device_lists.h"
#include "util/app_services.h"
#include "util/path_text.h"
#include "util/util_localization.h"

#include <algorithm>
#include <filesystem>

namespace {

ustring trVstEnable(ustring_view text)
{
    return translate(text, "ui-win32/dialogs/qeleditvstenabledlg");
}

ustring pluginFileStem(const ustring& path)
{
    // Cuts the folder and the last extension: "/plugs/big.synth.so" gives "big.synth". A name
    // whose only dot comes first, such as ".so", is kept whole, as it would otherwise become
    // empty.
    const std::size_t slash = path.find_last_of(u'/');
    ustring name = slash == ustring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != ustring::npos && dot > 0)
        name.resize(dot);
    return name;
}

// The host's own amplifier simulator, offered elsewhere as a built-in effect.
bool isBuiltinAmplifier(const Ply_plugin_info& plugin)
{
    return plugin.m_name.find(u"(built-in)") != ustring::npos;
}

ustring stateText(const Ply_plugin_info& plugin)
{
    // The order matters: an id of 0 means not enabled, whatever the other flags say, and a missing
    // plug-in is reported as missing before its kind is considered.
    if (plugin.m_plugin_id == 0)
        return u"Not enabled";
    if (plugin.m_missing)
        return trVstEnable(u"Missing");
    return plugin.m_effect ? trVstEnable(u"Enabled effect") : trVstEnable(u"Enabled instrument");
}

}  // namespace

QelEditVstEnableDlg::QelEditVstEnableDlg(Ply_vst_host* host)
    : QelDialogImpl(kVstEnableTemplate), m_host(host != nullptr ? host : getVstHost())
{
    m_rebuild_instruments = rescanVstInstruments;
}

bool QelEditVstEnableDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    // Zero tells refreshList that no first row has been chosen yet, so a newly opened dialog
    // starts with its first row selected.
    m_initial_selection = 0;
    if (auto* list = controlAs<List_control>(kVstEnableList)) {
        const int scroll = 16;
        const int w = list->frame().width;
        // Twenty pixels are kept free for the scroll bar and the border. A list 320 wide gets
        // columns of 100, 75 and 125, which add up to 300.
        const int c0 = (w - scroll - 4) / 3, c1 = (w - scroll - 4) / 4;
        list->setColumns({{u"", c0}, {u"", c1}, {u"", w - c0 - c1 - scroll - 4}});
        list->setHeaderVisible(false);
    }
    refreshList();
    centerOver(parentWindow());
    enableSizeGrip({{kVstEnableEnable, kFollowMoveY},
                    {kVstEnableDisable, kFollowMoveY},
                    {kVstEnableBrowse, kFollowMoveY},
                    {kVstEnableList, kFollowGrowX | kFollowGrowY},
                    {kIdOk, kFollowMoveX | kFollowMoveY}});
    // refreshList has already put the focus on the list; by Win32 custom, false tells the dialog
    // code to leave the focus alone.
    return false;
}

void QelEditVstEnableDlg::refreshList()
{
    auto* list = controlAs<List_control>(kVstEnableList);
    if (list == nullptr || m_host == nullptr)
        return;
    // The selection must be saved before the list is cleared. It is kept as path texts, because
    // row numbers can shift when the host scans again.
    std::vector<ustring> remembered;
    for (std::int32_t row : list->selectedRows())
        if (const List_item* item = list->item(row); item != nullptr && item->sub_texts.size() > 1)
            remembered.push_back(item->sub_texts[1]);
    m_host->rebuildFoundList();
    std::vector<Ply_plugin_info> found, enabled;
    m_host->getFoundPlugins(found);
    list->clear();
    m_host->getAvailablePlugins(enabled);
    for (Ply_plugin_info plugin : found) {
        if (isBuiltinAmplifier(plugin))
            continue;
        List_item row;
        row.text = pluginFileStem(plugin.m_path) + u" ";
        row.data = plugin.m_sequence;
        // The trailing space is part of the stored column text, so the remembered texts match only
        // when it is added here too.
        const ustring pathText = plugin.m_path + u" ";
        bool selected = false;
        if (m_initial_selection == 0) {
            // The first row built takes the initial selection. A sequence number of 0 is stored as
            // -1, because 0 would make the next row count as the first as well. If no row is
            // built, the field stays 0 and a later refresh selects the first one.
            m_initial_selection = plugin.m_sequence == 0 ? -1 : plugin.m_sequence;
            selected = true;
        } else {
            selected = std::find(remembered.begin(), remembered.end(), pathText) != remembered.end();
        }
        // The id and the kind come from the enabled entry of the same name. They are written to
        // the loop's own copy, which stateText then reads.
        for (const Ply_plugin_info& on : enabled) {
            if (on.m_name == plugin.m_name) {
                plugin.m_plugin_id = on.m_plugin_id;
                plugin.m_effect = on.m_effect;
                break;
            }
        }
        row.sub_texts = {stateText(plugin), pathText};
        row.selected = selected;
        list->insertItem(-1, row);
    }
    setFocus(list);
}

void QelEditVstEnableDlg::report(const ustring& message)
{
    if (message.empty())
        return;
    // A handler that has been set replaces the message box completely.
    if (m_show_message)
        m_show_message(message);
    else
        showRichMessage(appServices().applicationTitle().c_str(), message.c_str(), nullptr);
}

void QelEditVstEnableDlg::enableSelected()
{
    auto* list = controlAs<List_control>(kVstEnableList);
    if (list == nullptr || m_host == nullptr)
        return;
    std::vector<Ply_plugin_info> found;
    m_host->getFoundPlugins(found);
    ustring message;
    for (std::int32_t row : list->selectedRows()) {
        // The row's data holds the sequence number. The row index would not do, because built-in
        // amplifiers are left out of the list.
        const std::intptr_t index = list->item(row)->data;
        for (const Ply_plugin_info& plugin : found) {
            if (plugin.m_sequence != index)
                continue;
            const std::int32_t status = m_host->addPlugin(plugin);
            // Failures are gathered, so one bad plug-in neither stops the rest nor opens a message
            // of its own.
            if (status != ply_vst_load::kOk)
                message += Ply_vst_host::loadErrorText(status, plugin);
            break;
        }
    }
    // Refreshing first means the list already shows the new states while the message is up.
    refreshList();
    report(message);
}

void QelEditVstEnableDlg::disableSelected()
{
    auto* list = controlAs<List_control>(kVstEnableList);
    if (list == nullptr || m_host == nullptr)
        return;
    std::vector<Ply_plugin_info> found, enabled;
    m_host->getFoundPlugins(found);
    m_host->getAvailablePlugins(enabled);
    for (std::int32_t row : list->selectedRows()) {
        const std::intptr_t index = list->item(row)->data;
        for (const Ply_plugin_info& plugin : found) {
            if (plugin.m_sequence != index)
                continue;
            // The enabled list's id takes precedence over the found entry's own. If both are 0,
            // the plug-in is not enabled and there is nothing to remove.
            std::uint32_t id = plugin.m_plugin_id;
            for (const Ply_plugin_info& on : enabled)
                if (on.m_name == plugin.m_name)
                    id = on.m_plugin_id;
            if (id != 0)
                m_host->removePlugin(id);
            break;
        }
    }
    refreshList();
}

void QelEditVstEnableDlg::browse()
{
    std::vector<std::filesystem::path> paths;
    bool chosen = false;
    // A chooser that has been set is used instead of the file dialog. With neither a chooser nor a
    // display, chosen stays false and the call ends like a cancel.
    if (m_choose_files) {
        chosen = m_choose_files(paths);
    } else if (display() != nullptr) {
        QelFileDialog files(File_dialog_mode::open_multiple);
        files.m_filters = {{u"VST Plugins", u"*.so"}, {u"All Files", u"*.*"}};
        files.m_defaultExtension = u"so";
        files.m_folder = fileDialogFolder();
        chosen = files.runModal(*display(), window()) == kIdOk;
        paths = files.m_chosen;
    }
    if (!chosen) {
        // A cancelled choice returns without a rescan and only gives the list its focus back.
        focusControl(kVstEnableList);
        return;
    }
    ustring message;
    if (m_host != nullptr) {
        for (const std::filesystem::path& file : paths) {
            // The plug-in list keeps its paths as text.
            const ustring path = pathDisplayText(file);
            Ply_plugin_info plugin;
            plugin.setName(pluginFileStem(path));
            plugin.m_path = path;
            // Picked anywhere: it may load from where it lies.
            const std::int32_t status = m_host->addPickedPlugin(plugin);
            if (status != ply_vst_load::kOk)
                message += Ply_vst_host::loadErrorText(status, plugin);
        }
    }
    refreshList();
    report(message);
}

void QelEditVstEnableDlg::onCommand(std::int32_t id, std::int32_t)
{
    switch (id) {
    case kVstEnableEnable:
        enableSelected();
        break;
    case kVstEnableDisable:
        disableSelected();
        break;
    case kVstEnableBrowse:
        browse();
        break;
    case kIdOk:
    case kIdCancel:
        // This runs on Cancel too, because the host was changed as soon as each button was
        // pressed. It comes before the dialog ends.
        if (m_rebuild_instruments)
            m_rebuild_instruments();
        endDialog(id);
        break;
    default:
        break;
    }
}
