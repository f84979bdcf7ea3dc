// The window's pop-up menus at the pointer and their choices: outputs for
// a mixer channel, go to, metronome, presets, pull-downs, insert effects
// and track outputs. Their lists come from the pop-up sources.
#include "ui-win32/popups/window_popups.h"

#include "core/core_enum_codes.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/state/ui_state.h"
#include "util/app_messages.h"
#include "util/util_localization.h"

#include <utility>

namespace win = platform::window;

// Builds the pop-up menus and acts on what is chosen from them. A show method gathers its entries,
// has a builder fill the window's pop-up slot, then calls showPopup, which tracks that menu at the
// pointer and hands a choice to the window's runMenuCommand. onMenuCommand turns a position and
// menu back into an action by the menu's menu_data. What the menu items don't carry, such as the
// track, slot or pull-down owner, is kept in members set before the menu opens.
QelWindowPopups::QelWindowPopups(QelScoreWindow& window) : m_window(window) {}

// Defined here because the header only forward-declares QelPopupSources, and destroying the
// unique_ptr needs the complete type.
QelWindowPopups::~QelWindowPopups() = default;

void QelWindowPopups::makeOwnSourcesIfNone()
{
    // Sources given through setSources are borrowed and stay in use. Only when there are none does
    // m_own_sources get filled, with m_sources pointing into it, so repeated calls change nothing.
    if (m_sources == nullptr) {
        m_own_sources = makeWindowPopupSources(m_window);
        m_sources = m_own_sources.get();
    }
}

void QelWindowPopups::showPopup()
{
    win::Window* frame = m_window.frameWindow();
    // Holds a share of the menu, so it outlives the tracking and the command even if the slot is
    // refilled meanwhile.
    const std::shared_ptr<Flat_menu> menu = m_window.commands().popupSlot().menu;
    if (frame == nullptr || !menu)
        return;
    const win::Point at = frame->display().pointerOnRoot();
    setOpeningButtonWidth(0);
    Menu_tracker tracker(frame->display(), frame);
    tracker.run(*menu, at.x, at.y);
    // No chosen menu means no choice was made, so no command runs.
    if (tracker.chosenMenu() == nullptr)
        return;
    // The position goes together with the tracker's chosen menu, because onMenuCommand uses it as
    // an index into that menu's items.
    m_window.runMenuCommand(tracker.chosenPosition(), *tracker.chosenMenu());
}

void QelWindowPopups::showOutputsMenu(std::int32_t kind)
{
    if (m_window.document() == nullptr)
        return;
    std::vector<Output_channel_entry> outputs;
    // Without sources the list stays empty and the menu is still built and shown.
    if (m_sources != nullptr)
        outputs = m_sources->outputChannels(m_window.document()->model().documentId());
    // The last argument tells whether a channel is set. onMenuCommand reads the same value as the
    // channel and ignores a delete when it is 0.
    buildOutputsMenu(m_window.commands().popupSlot(), kind, outputs,
                     m_window.uiState().entry().customDataFromUi() != 0);
    showPopup();
}

void QelWindowPopups::showGoToMenu()
{
    if (m_window.document() == nullptr)
        return;
    std::vector<Rehearsal_entry> marks;
    if (m_sources != nullptr)
        marks = m_sources->rehearsalMarks(m_window.document()->model().documentId());
    buildGoToMenu(m_window.commands().popupSlot(), marks);
    showPopup();
}

void QelWindowPopups::showMetronomeMenu()
{
    if (m_window.document() == nullptr)
        return;
    buildMetronomeMenu(m_window.commands().popupSlot(), m_window.uiState().modes().metronomeInPlayback(),
                       m_window.uiState().modes().metronomeInRecord());
    showPopup();
}

void QelWindowPopups::showPresetMenu()
{
    if (m_window.document() == nullptr || m_sources == nullptr)
        return;
    std::vector<Preset_entry> presets;
    // A false result gives the user a message in place of the menu.
    if (!m_sources->presetsAtPointer(presets)) {
        showMessage(translate(u"This is not a plugin preset instrument.", "qelscorewindow"));
        return;
    }
    buildPresetMenu(m_window.commands().popupSlot(), presets);
    showPopup();
}

namespace {

// The pull-down that took the interface's last press, or null.
UI_control_pulldown* activePulldown(UI_interface* owner)
{
    // The cast also gives null when the focus area is null or another kind of control.
    return owner != nullptr ? dynamic_cast<UI_control_pulldown*>(owner->m_focus_area) : nullptr;
}

}  // namespace

void QelWindowPopups::showPulldownMenu(UI_interface* owner)
{
    UI_control_pulldown* pulldown = activePulldown(owner);
    if (pulldown == nullptr)
        return;
    // Set before the menu opens, since onMenuCommand takes the owner from here when the choice
    // arrives.
    m_pulldown_owner = owner;
    std::vector<Pulldown_entry> entries;
    entries.reserve(pulldown->m_entries.size());
    for (const UI_pulldown_entry& entry : pulldown->m_entries)
        entries.push_back({entry.m_list_text, entry.m_value});
    buildPulldownMenu(m_window.commands().popupSlot(), entries, pulldown->m_selected_index);
    showPopup();
}

// False without a document, without sources or when the plugin list can't be had. True says
// nothing about whether an effect was chosen.
bool QelWindowPopups::showInsertEffectMenu(std::uint32_t trackRef, std::int32_t slot)
{
    if (m_window.document() == nullptr)
        return false;
    m_effects_menu_channel = trackRef;
    m_effects_menu_slot = slot;
    std::vector<Available_plugin> plugins;
    if (m_sources == nullptr || !m_sources->availablePlugins(plugins))
        return false;
    const Insert_slot_contents contents =
        m_sources->slotContents(m_window.document()->model().documentId(), trackRef, slot);
    buildInsertEffectMenu(m_window.commands().popupSlot(), trackRef, contents, plugins);
    showPopup();
    return true;
}

void QelWindowPopups::setInsertEffect(std::uint32_t trackRef, std::int32_t slot, bool builtin, std::int32_t value)
{
    if (m_window.document() == nullptr || m_sources == nullptr)
        return;
    // Stored before the refreshes and the editor, so that they come after the new effect is in
    // place.
    m_sources->storeInsertEffect(m_window.document()->model().documentId(), trackRef, slot, builtin, value);
    m_window.playback().refreshPlaybackInstruments();
    m_window.playback().refreshPlaybackOutputs();
    m_sources->refreshMixerConsole();
    if (builtin)
        m_sources->refreshMixerConsole();
    openEffectEditor(trackRef, slot);
}

// The result only tells whether there is a document; it is true even when there are no sources to
// show an editor.
bool QelWindowPopups::openEffectEditor(std::uint32_t trackRef, std::int32_t slot)
{
    if (m_window.document() == nullptr)
        return false;
    if (m_sources != nullptr)
        m_sources->showEffectEditor(m_window.document()->model().documentId(), trackRef, slot);
    return true;
}

void QelWindowPopups::showTrackOutputsMenu(std::uint32_t trackRef)
{
    if (m_window.document() == nullptr || m_sources == nullptr)
        return;
    Track_routing routing;
    bool instrument = false;
    if (!m_sources->trackRouting(m_window.document()->model().documentId(), trackRef, routing, instrument))
        return;
    // Remembered only once the routing was read, for onMenuCommand to read and store the same
    // track's routing.
    m_outputs_menu_channel = trackRef;
    buildTrackOutputsMenu(m_window.commands().popupSlot(), trackRef, instrument, routing,
                          m_sources->outputChannelCount(), m_sources->outputsAreReWirePairs());
    showPopup();
}

void QelWindowPopups::openPluginInterface(std::int32_t slot)
{
    // The 0 is never used as a track: the editor opens only after instrumentTrackAtCursor has
    // succeeded.
    std::uint32_t track = 0;
    if (m_window.document() != nullptr && m_sources != nullptr && m_sources->instrumentTrackAtCursor(track))
        openEffectEditor(track, slot);
}

void QelWindowPopups::onMenuCommand(std::size_t position, const Flat_menu* menu)
{
    // With five items, positions 0 to 4 pass and 5 is dropped, which keeps the indexing below in
    // range.
    if (menu == nullptr || position >= menu->items().size())
        return;
    const Flat_menu::Item& item = menu->items()[position];
    const std::int32_t data = std::int32_t(item.data);
    // The -1 for no document reaches no source, as the cases that pass this id check the document
    // first.
    const std::int32_t documentId = m_window.document() != nullptr ? m_window.document()->model().documentId() : -1;
    switch (menu->menu_data) {
    case kPopupInsertEffect:
        if (data == kEffectPluginManager) {
            if (m_sources != nullptr)
                m_sources->runPluginManager();
        } else {
            // A non-zero command marks a built-in effect; data is the value to store.
            setInsertEffect(m_effects_menu_channel, m_effects_menu_slot, item.command != 0, data);
        }
        break;
    case kPopupTrackOutputs: {
        Track_routing routing;
        bool instrument = false;
        // The routing is read afresh, so the choice applies to its present state and not to the
        // one the menu was built from.
        if (m_window.document() == nullptr || m_sources == nullptr ||
            !m_sources->trackRouting(documentId, m_outputs_menu_channel, routing, instrument))
            break;
        const Track_routing changed = chooseTrackOutput(routing, data);
        // An unchanged routing isn't stored, but the mixer is refreshed either way.
        if (!(changed == routing))
            m_sources->storeTrackRouting(documentId, m_outputs_menu_channel, changed);
        m_sources->refreshMixerConsole();
        break;
    }
    case kPopupGoTo:
        // An item whose data is 0 goes nowhere.
        if (m_window.document() != nullptr && data != 0 && m_sources != nullptr)
            m_sources->goToMarker(std::uint32_t(data));
        break;
    case kPopupOutputs: {
        if (m_window.document() == nullptr || m_sources == nullptr)
            break;
        const std::uint32_t channel = m_window.uiState().entry().customDataFromUi();
        // Tested before the range check, so the delete code is never taken for an output index.
        if (data == kOutputDeleteChannel) {
            if (channel != 0)
                m_sources->deleteChannel(documentId, channel);
        } else if (data >= 0 && std::size_t(data) < m_sources->outputChannels(documentId).size()) {
            // The list is fetched again for the check: with three outputs, 0 to 2 are accepted,
            // while 3 or a negative value does nothing.
            m_sources->chooseOutput(documentId, channel, std::size_t(data));
        }
        break;
    }
    case kPopupMetronome:
        if (data == 0 || data == 1)
            m_window.performAction(data == 0 ? ENUM_UI_COMMAND_TGMP : ENUM_UI_COMMAND_TGMR, true);
        break;
    case kPopupPresets:
        // The preset and the pointer info must be set before the insert command runs. The info
        // comes from the kept context, not from where the pointer is after the menu.
        m_window.uiState().modes().setChosenPreset(data);
        m_window.uiState().pointer().setPointerInfo(m_window.uiState().pointer().contextInfo());
        m_window.uiState().pointer().setInfoFound(m_window.uiState().pointer().contextFound());
        m_window.performAction(ENUM_UI_COMMAND_INSERT, true);
        break;
    case kPopupPulldown: {
        // Taking the owner also clears it, so another choice without a newly opened pull-down
        // finds null and does nothing.
        UI_interface* owner = std::exchange(m_pulldown_owner, nullptr);
        // The control is looked up again, and the choice is dropped if the owner's focus area is
        // no longer a pull-down.
        if (UI_control_pulldown* pulldown = activePulldown(owner)) {
            pulldown->selectValue(std::int32_t(data));
            // Redraw the overlays, lay out and repaint, run the control's
            // action: serving the panel's requests does the three at once.
            owner->requestAreaUpdate();
            owner->requestLayout();
            owner->requestApplyToState();
            m_window.serviceInterfaces();
        }
        break;
    }
    default:
        break;
    }
}
