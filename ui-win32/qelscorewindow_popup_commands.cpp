// The window's pop-up menus at the pointer and their choices: outputs for
// a mixer channel, go to, metronome, presets, pull-downs, insert effects
// and track outputs. Their lists come from the pop-up sources.
#include "ui-win32/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow_menus.h"
#include "ui-win32/qelscorewindow_message_ids.h"
#include "ui/state/ui_state.h"
#include "util/app_messages.h"
#include "util/util_localization.h"

#include <utility>

namespace win = platform::window;

Popup_slot& QelScoreWindow::popupSlot()
{
    return m_menus->popup;
}

// Runs whatever menu the slot holds, at the pointer, and passes the choice on. The show methods
// below fill the slot first and then call this.
void QelScoreWindow::showPopup()
{
    win::Window* frame = frameWindow();
    // Holding a shared pointer keeps the menu alive through tracking and the command, even if the
    // slot gets another menu meanwhile.
    const std::shared_ptr<Flat_menu> menu = m_menus->popup.menu;
    if (frame == nullptr || !menu)
        return;
    const win::Point at = frame->display().pointerOnRoot();
    setOpeningButtonWidth(0);
    Menu_tracker tracker(frame->display(), frame);
    tracker.run(*menu, at.x, at.y);
    // No chosen menu means the pop-up was dismissed, so no command runs.
    if (tracker.chosenMenu() == nullptr)
        return;
    runMenuCommand(tracker.chosenPosition(), *tracker.chosenMenu());
}

// Without pop-up sources the menu is still built, from an empty list. The last argument tells
// whether a mixer channel, m_custom_data_from_ui, is involved; onMenuCommand reads the same field
// when the choice arrives.
void QelScoreWindow::showOutputsMenu(std::int32_t kind)
{
    if (m_doc == nullptr)
        return;
    std::vector<Output_channel_entry> outputs;
    if (m_popup_sources != nullptr)
        outputs = m_popup_sources->outputChannels(m_doc->model().documentId());
    buildOutputsMenu(m_menus->popup, kind, outputs, m_ui_state->m_custom_data_from_ui != 0);
    showPopup();
}

void QelScoreWindow::showGoToMenu()
{
    if (m_doc == nullptr)
        return;
    std::vector<Rehearsal_entry> marks;
    if (m_popup_sources != nullptr)
        marks = m_popup_sources->rehearsalMarks(m_doc->model().documentId());
    buildGoToMenu(m_menus->popup, marks);
    showPopup();
}

void QelScoreWindow::showMetronomeMenu()
{
    if (m_doc == nullptr)
        return;
    buildMetronomeMenu(m_menus->popup, m_ui_state->m_metronome_in_playback, m_ui_state->m_metronome_in_record);
    showPopup();
}

void QelScoreWindow::showPresetMenu()
{
    if (m_doc == nullptr || m_popup_sources == nullptr)
        return;
    std::vector<Preset_entry> presets;
    // False means the pointer is not on an instrument with presets; the user is told so instead of
    // seeing an empty menu.
    if (!m_popup_sources->presetsAtPointer(presets)) {
        showMessage(translate(u"This is not a plugin preset instrument.", "qelscorewindow"));
        return;
    }
    buildPresetMenu(m_menus->popup, presets);
    showPopup();
}

namespace {

// The pull-down that took the interface's last press, or null.
UI_control_pulldown* activePulldown(UI_interface* owner)
{
    // The cast gives null when the focus is on another kind of control, so callers need just one
    // test.
    return owner != nullptr ? dynamic_cast<UI_control_pulldown*>(owner->m_focus_area) : nullptr;
}

}  // namespace

// Remembers the owning interface, because the choice arrives later in onMenuCommand, which has to
// find the same pull-down again.
void QelScoreWindow::showPulldownMenu(UI_interface* owner)
{
    UI_control_pulldown* pulldown = activePulldown(owner);
    if (pulldown == nullptr)
        return;
    m_pulldown_owner = owner;
    std::vector<Pulldown_entry> entries;
    entries.reserve(pulldown->m_entries.size());
    for (const UI_pulldown_entry& entry : pulldown->m_entries)
        entries.push_back({entry.m_list_text, entry.m_value});
    buildPulldownMenu(m_menus->popup, entries, pulldown->m_selected_index);
    showPopup();
}

// Returns true once the menu has been shown, whether or not something was chosen, and false when
// there is no document or no plug-in list.
bool QelScoreWindow::showInsertEffectMenu(std::uint32_t trackRef, std::int32_t slot)
{
    if (m_doc == nullptr)
        return false;
    // The chosen item carries only the effect, so the track and slot are kept here for
    // onMenuCommand to pass to setInsertEffect.
    m_effects_menu_channel = trackRef;
    m_effects_menu_slot = slot;
    std::vector<Available_plugin> plugins;
    if (m_popup_sources == nullptr || !m_popup_sources->availablePlugins(plugins))
        return false;
    const Insert_slot_contents contents = m_popup_sources->slotContents(m_doc->model().documentId(), trackRef, slot);
    buildInsertEffectMenu(m_menus->popup, trackRef, contents, plugins);
    showPopup();
    return true;
}

// The effect is stored first, then the playback instruments and outputs are refreshed from it, and
// the editor opens last, on the new content of the slot.
void QelScoreWindow::setInsertEffect(std::uint32_t trackRef, std::int32_t slot, bool builtin, std::int32_t value)
{
    if (m_doc == nullptr || m_popup_sources == nullptr)
        return;
    m_popup_sources->storeInsertEffect(m_doc->model().documentId(), trackRef, slot, builtin, value);
    m_playback->refreshPlaybackInstruments();
    m_playback->refreshPlaybackOutputs();
    m_popup_sources->refreshMixerConsole();
    if (builtin)
        m_popup_sources->refreshMixerConsole();
    openEffectEditor(trackRef, slot);
}

// The result tells only that a document is open, not that an editor appeared.
bool QelScoreWindow::openEffectEditor(std::uint32_t trackRef, std::int32_t slot)
{
    if (m_doc == nullptr)
        return false;
    if (m_popup_sources != nullptr)
        m_popup_sources->showEffectEditor(m_doc->model().documentId(), trackRef, slot);
    return true;
}

void QelScoreWindow::showTrackOutputsMenu(std::uint32_t trackRef)
{
    if (m_doc == nullptr || m_popup_sources == nullptr)
        return;
    Track_routing routing;
    bool instrument = false;
    if (!m_popup_sources->trackRouting(m_doc->model().documentId(), trackRef, routing, instrument))
        return;
    // Set only after the routing was found, so a failed call doesn't redirect a later choice to
    // this track.
    m_outputs_menu_channel = trackRef;
    buildTrackOutputsMenu(m_menus->popup, trackRef, instrument, routing, m_popup_sources->outputChannelCount(),
                          m_popup_sources->outputsAreReWirePairs());
    showPopup();
}

// Opens the editor for the instrument track at the cursor; without such a track nothing happens.
void QelScoreWindow::openPluginInterface(std::int32_t slot)
{
    std::uint32_t track = 0;
    if (m_doc != nullptr && m_popup_sources != nullptr && m_popup_sources->instrumentTrackAtCursor(track))
        openEffectEditor(track, slot);
}

// Carries out a choice from any of the window's pop-ups. The menu's menu_data says which pop-up it
// was, and the item's data says what was picked. A null menu or a position past its end is
// ignored.
void QelScoreWindow::onMenuCommand(std::size_t position, const Flat_menu* menu)
{
    if (menu == nullptr || position >= menu->items().size())
        return;
    const Flat_menu::Item& item = menu->items()[position];
    const std::int32_t data = std::int32_t(item.data);
    // Without a document the id is -1; the cases that use it test m_doc first.
    const std::int32_t documentId = m_doc != nullptr ? m_doc->model().documentId() : -1;
    switch (menu->menu_data) {
    case kPopupInsertEffect:
        // One data value is reserved for opening the plug-in manager. For the others the item's
        // command tells a built-in effect (nonzero) from a plug-in.
        if (data == kEffectPluginManager) {
            if (m_popup_sources != nullptr)
                m_popup_sources->runPluginManager();
        } else {
            setInsertEffect(m_effects_menu_channel, m_effects_menu_slot, item.command != 0, data);
        }
        break;
    case kPopupTrackOutputs: {
        // The routing is read again instead of being kept from when the menu opened, so the choice
        // is applied to the current state. It is stored only if it differs, which spares a
        // needless write when the same output is picked.
        Track_routing routing;
        bool instrument = false;
        if (m_doc == nullptr || m_popup_sources == nullptr ||
            !m_popup_sources->trackRouting(documentId, m_outputs_menu_channel, routing, instrument))
            break;
        const Track_routing changed = chooseTrackOutput(routing, data);
        if (!(changed == routing))
            m_popup_sources->storeTrackRouting(documentId, m_outputs_menu_channel, changed);
        m_popup_sources->refreshMixerConsole();
        break;
    }
    case kPopupGoTo:
        // Zero is not a marker, so such an item does nothing.
        if (m_doc != nullptr && data != 0 && m_popup_sources != nullptr)
            m_popup_sources->goToMarker(std::uint32_t(data));
        break;
    case kPopupOutputs: {
        if (m_doc == nullptr || m_popup_sources == nullptr)
            break;
        const std::uint32_t channel = m_ui_state->m_custom_data_from_ui;
        // The delete item is tested before the range check, since its data is a command and not an
        // index. Channel 0 means no channel and can't be deleted.
        if (data == kOutputDeleteChannel) {
            if (channel != 0)
                m_popup_sources->deleteChannel(documentId, channel);
        } else if (data >= 0 && std::size_t(data) < m_popup_sources->outputChannels(documentId).size()) {
            m_popup_sources->chooseOutput(documentId, channel, std::size_t(data));
        }
        break;
    }
    case kPopupMetronome:
        // Item 0 switches the playback metronome and item 1 the recording one; other values are
        // ignored.
        if (data == 0 || data == 1)
            performAction(data == 0 ? ENUM_UI_COMMAND_TGMP : ENUM_UI_COMMAND_TGMR, true);
        break;
    case kPopupPresets:
        m_ui_state->m_chosen_preset = data;
        // The context position is copied over the pointer's before the insert, so the preset goes
        // where the menu was asked for and not where the pointer ended up while choosing.
        m_ui_state->m_pointer_info = m_ui_state->m_context_info;
        m_ui_state->m_info_found = m_ui_state->m_context_found;
        performAction(ENUM_UI_COMMAND_INSERT, true);
        break;
    case kPopupPulldown: {
        // Taking the owner and clearing the member in one step means a choice is used once and no
        // pointer to the interface is left behind.
        UI_interface* owner = std::exchange(m_pulldown_owner, nullptr);
        if (UI_control_pulldown* pulldown = activePulldown(owner)) {
            pulldown->selectValue(std::int32_t(data));
            // Redraw the overlays, lay out and repaint, run the control's
            // action: serving the panel's requests does the three at once.
            owner->requestAreaUpdate();
            owner->requestLayout();
            owner->requestApplyToState();
            serviceInterfaces();
        }
        break;
    }
    default:
        break;
    }
}
