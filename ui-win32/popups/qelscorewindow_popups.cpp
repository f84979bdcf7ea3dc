// The window's pop-up menus, built into its one pop-up slot: outputs of VST
// instruments and ReWire devices, rehearsal marks, metronome switches,
// presets, a drawn pull-down's entries, insert effects and track outputs.
// Each carries its kind in the menu's data word; each item its data word.
#include "text/placeholder.h"
#include "ui-win32/commands/qelscorewindow_menus.h"

#include "score_tools/score_channel.h"
#include "score_tools/score_effect.h"
#include "text/format.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "util/util_localization.h"

#include <algorithm>

namespace {

constexpr char kPopupSource[] = "qelscorewindow";

// Returns the new item so that callers can set its check mark in the same statement.
Flat_menu::Item& appendData(Flat_menu& menu, const ustring& text, std::int32_t id, std::intptr_t data)
{
    Flat_menu::Item& item = menu.append(text, id);
    item.data = data;
    return item;
}

// Channels are stored from 0 and shown from 1: {2, 3} gives "Ch 3-4" and {4} gives "Ch 5". An
// empty list reads "Ch 1", and entries past the second aren't shown.
ustring channelText(const std::vector<std::int32_t>& channels)
{
    if (channels.size() >= 2)
        return formatWideString(u"Ch %d-%d", channels[0] + 1, channels[1] + 1);
    return formatWideString(u"Ch %d", channels.empty() ? 1 : channels[0] + 1);
}

}  // namespace

// Starts a new menu in the slot and drops the submenus of the previous one. The kind has to be set
// here, before entries are added, because newSubmenu copies it.
Flat_menu& Popup_slot::start(std::uint32_t kind)
{
    submenus.clear();
    menu = std::make_shared<Flat_menu>();
    menu->menu_data = kind;
    return *menu;
}

// The submenu carries the main menu's kind, so a pick inside it can be handled like one in the
// main menu. The slot keeps a share in it for as long as the menu is current.
std::shared_ptr<Flat_menu> Popup_slot::newSubmenu()
{
    auto submenu = std::make_shared<Flat_menu>();
    submenu->menu_data = menu ? menu->menu_data : 0;
    submenus.push_back(submenu);
    return submenu;
}

void buildOutputsMenu(Popup_slot& slot, std::int32_t kind, std::span<const Output_channel_entry> outputs,
                      bool forChannel)
{
    Flat_menu& menu = slot.start(kPopupOutputs);
    // Source kind 3 is a VST instrument; the other kind shown with this menu is a ReWire device.
    const bool vsti = kind == 3;
    // One submenu per instrument (VST) or device (ReWire), in list order.
    std::vector<std::pair<ustring, std::shared_ptr<Flat_menu>>> groups;
    // Runs parallel to groups: both grow together, so one index serves for both.
    std::vector<std::uint32_t> groupRefs;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Output_channel_entry& entry = outputs[i];
        if (entry.source_kind != kind)
            continue;
        std::shared_ptr<Flat_menu> group;
        // Instruments are matched by track reference, so two with the same name still get a
        // submenu each; devices are matched by name.
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (vsti ? groupRefs[g] == entry.track_ref : groups[g].first == entry.device)
                group = groups[g].second;
        if (!group) {
            group = slot.newSubmenu();
            // An instrument's group gets no key text, since it is never compared by name.
            groups.emplace_back(vsti ? ustring() : entry.device, group);
            groupRefs.push_back(entry.track_ref);
            ustring title = vsti ? entry.name : entry.device;
            if (title.empty())
                title = vsti ? u"Unknown VSTi" : u"Unknown Rewire Device";
            menu.appendSubmenu(title, group);
        }
        // The item carries the position in the unfiltered list, as chooseOutput expects. If
        // entries 0 and 2 are instruments and 1 is a device, the VST menu's items carry 0 and 2.
        appendData(*group, channelText(entry.channels), std::int32_t(i), std::intptr_t(i));
    }
    if (groups.empty())
        appendData(menu, vsti ? u"No VSTi outputs available" : u"No ReWire outputs available", kOutputNone,
                   kOutputNone);
    // Deleting makes sense only for a menu opened on an existing channel.
    if (forChannel) {
        menu.appendSeparator();
        appendData(menu, u"Delete Channel", kOutputDeleteChannel, kOutputDeleteChannel);
    }
}

void buildGoToMenu(Popup_slot& slot, std::span<const Rehearsal_entry> marks)
{
    Flat_menu& menu = slot.start(kPopupGoTo);
    for (const Rehearsal_entry& mark : marks) {
        // An empty text marks the beginning of the score, whose name is supplied here so that it
        // can be translated.
        const ustring text = mark.text.empty() ? translate(u"<Beginning>", kPopupSource) : mark.text;
        appendData(menu, text, std::int32_t(mark.marker), std::intptr_t(mark.marker));
    }
}

void buildMetronomeMenu(Popup_slot& slot, bool duringPlayback, bool duringRecord)
{
    Flat_menu& menu = slot.start(kPopupMetronome);
    appendData(menu, translate(u"Metronome During Playback", kPopupSource), 0, 0).checked = duringPlayback;
    appendData(menu, translate(u"Metronome During Record", kPopupSource), 1, 1).checked = duringRecord;
}

void buildPresetMenu(Popup_slot& slot, std::span<const Preset_entry> presets)
{
    Flat_menu& menu = slot.start(kPopupPresets);
    for (const Preset_entry& preset : presets)
        appendData(menu, preset.name, preset.id, preset.id);
}

void buildPulldownMenu(Popup_slot& slot, std::span<const Pulldown_entry> entries, std::size_t current)
{
    Flat_menu& menu = slot.start(kPopupPulldown);
    // The check mark goes by position, not by value; a current at or past the end checks nothing.
    for (std::size_t i = 0; i < entries.size(); ++i)
        appendData(menu, entries[i].text, entries[i].value, entries[i].value).checked = i == current;
}

void buildInsertEffectMenu(Popup_slot& slot, std::uint32_t trackRef, const Insert_slot_contents& contents,
                           std::span<const Available_plugin> plugins)
{
    Flat_menu& menu = slot.start(kPopupInsertEffect);
    // While a built-in effect is set, neither "None" nor a plug-in row is checked, whatever the
    // plug-in id says.
    const bool builtin = contents.builtin_kind != 0;
    auto add = [](Flat_menu& into, const ustring& text, std::int32_t id, std::intptr_t data, bool checked) {
        Flat_menu::Item& item = appendData(into, text, id, data);
        item.checked = checked;
        item.is_default = checked;
    };
    add(menu, translate(u"None", kPopupSource), 0, 0, !builtin && contents.plugin_id == 0);
    menu.appendSeparator();
    auto addBuiltin = [&](std::int32_t kind) {
        // The id 1 tells built-in rows from plug-in rows, which have id 0. It's needed because the
        // data may be equal: 5 can be an effect kind or a plug-in id.
        add(menu, effectDisplayName(kind), 1, kind, contents.builtin_kind == kind);
    };
    for (const std::int32_t kind : {5, 6, 7})
        addBuiltin(kind);
    menu.appendSeparator();
    addBuiltin(3);
    // Kinds 2 and 4 are offered only for references above the source channels' range.
    if (trackRef > kLastSourceChannelRef) {
        addBuiltin(2);
        addBuiltin(4);
    }
    menu.appendSeparator();
    add(menu, u"Ampvolta Mk II (built-in)", 0, kBuiltinPluginId, !builtin && contents.plugin_id == kBuiltinPluginId);
    menu.appendSeparator();
    Flat_menu* into = &menu;
    const ustring* previous = nullptr;
    for (const Available_plugin& plugin : plugins) {
        // The built-in plug-in has its own row above, so listing it again would show it twice.
        // Instruments, disabled plug-ins and those whose file is gone are left out.
        if (plugin.id == kBuiltinPluginId || !plugin.is_effect || plugin.disabled || !plugin.file_exists)
            continue;
        // Each subfolder is compared with that of the last plug-in shown, so the list must keep a
        // folder's plug-ins together: folders A, A, B give two submenus, but A, B, A give three.
        if (previous != nullptr ? *previous != plugin.subfolder : !plugin.subfolder.empty()) {
            std::shared_ptr<Flat_menu> group = slot.newSubmenu();
            menu.appendSubmenu(plugin.subfolder, group);
            // A plain pointer is enough, because the slot holds the submenu.
            into = group.get();
        }
        previous = &plugin.subfolder;
        // Going through unsigned avoids sign extension where the data word has 64 bits: id -1 is
        // carried as 4294967295.
        add(*into, plugin.name, 0, std::uint32_t(plugin.id), !builtin && contents.plugin_id == plugin.id);
    }
    add(menu, translate(u"Plug-in Manager...", kPopupSource), kEffectPluginManager, kEffectPluginManager, false);
    menu.appendSeparator();
}

void buildTrackOutputsMenu(Popup_slot& slot, std::uint32_t trackRef, bool instrumentTrack, const Track_routing& routing,
                           std::int32_t outputChannels, bool rewirePairs)
{
    Flat_menu& menu = slot.start(kPopupTrackOutputs);
    const ustring first = trackRef == kMasterTrackRef ? u"Default" : u"Master";
    // The first row reflects the master mute alone, so it can be checked together with a channel
    // pair.
    appendData(menu, translate(first, kPopupSource), kOutputDefault, kOutputDefault).checked = !routing.master_mute;
    if (instrumentTrack)
        appendData(menu, translate(u"Sends Only", kPopupSource), kOutputSendsOnly, kOutputSendsOnly).checked =
            routing.outputs.empty() && routing.master_mute;
    menu.appendSeparator();
    const auto has = [&](std::int32_t channel) {
        return std::find(routing.outputs.begin(), routing.outputs.end(), channel) != routing.outputs.end();
    };
    // Whole pairs only: 5 channels give 2 rows, and the last channel isn't offered.
    for (std::int32_t n = 0; n < outputChannels / 2; ++n) {
        ustring text;
        if (rewirePairs) {
            // For n = 1 this reads "2L+2R", while the other form names channels 3 and 4.
            text = formatWideString(u"%dL+%dR", n + 1, n + 1);
        } else {
            text = fillPlaceholders(translate(u"Channels %1%-%2%", kPopupSource), formatWideString(u"%d", 2 * n + 1),
                                    formatWideString(u"%d", 2 * n + 2));
        }
        // Both channels of a pair must be routed for a check mark: outputs {2, 3} check row 1, and
        // {2} alone checks none.
        appendData(menu, text, n, n).checked = has(2 * n) && has(2 * n + 1);
    }
}

// Turns a picked row into the routing that buildTrackOutputsMenu would show as checked. The two
// named choices are tested first, so a pair's number must not equal either constant.
Track_routing chooseTrackOutput(const Track_routing& routing, std::int32_t data)
{
    Track_routing changed = routing;
    if (data == kOutputDefault) {
        changed.outputs.clear();
        changed.master_mute = false;
    } else if (data == kOutputSendsOnly) {
        changed.outputs.clear();
        changed.master_mute = true;
    } else if (data >= 0) {
        // A pair replaces the earlier outputs and mutes the master path: data 1 gives {2, 3}.
        changed.master_mute = true;
        changed.outputs = {2 * data, 2 * data + 1};
    }
    // Any other negative data returns the routing unchanged, which storeTrackRouting then doesn't
    // write if the track still has it.
    return changed;
}
