// The window's menu bar: its set-up from the resource and the run-time
// builders, the commands a document enables, the Dynamic Parts list of the
// document's layouts, and the states of a menu's items as it opens.
#include "ui-win32/commands/window_commands.h"

#include "ui-win32/frame/window_frame.h"
#include "ui-win32/window/qelscorewindow.h"

#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/ui_score_list.h"
#include "util/util_localization.h"
#include "util/window_localization.h"

namespace {

constexpr char kWindowSource[] = "qelscorewindow";
// The part type that Convert To Notation accepts, compared with Score_part::partType().
constexpr std::uint32_t kPartKindTimed = 3;

// Copies names and paths in the list's order, so the entries do not depend on the list, which is a
// local in each caller.
std::vector<Menu_list_entry> entriesOf(const UI_score_list& list)
{
    std::vector<Menu_list_entry> entries;
    for (const UI_score_list_entry& entry : list.entries())
        entries.push_back({entry.name, entry.path});
    return entries;
}

}  // namespace

// The order matters: the bar comes first because the list builders do nothing without one, and the
// separators and the translation come after the insertions so that they cover the added items too.
// The document commands are switched off last, as no document is open yet.
void QelWindowCommands::setUpMainMenu()
{
    m_menus->bar = loadMainMenu();
    Flat_menu& bar = *m_menus->bar;
    // The developers' tools stay out of a musician's menu bar.
    if (appPreferencesCopy().m_developer_tools)
        appendDebugMenu(bar);
    insertVideoLessonsItem(bar);
    UI_score_list scores;
    // When the listing fails the submenu is left out and no ids are entered in the map, so
    // openScoresMenuItem finds nothing to open.
    if (listUserScores(scores)) {
        QelAppPublic* app = QelAppCtl::instance();
        insertScoresMenu(bar, entriesOf(scores), app != nullptr ? app->shippedScoresTitle() : u"Bundled Scores",
                         m_menus->m_score_menu_map);
    }
    fillTemplateMenu();
    fillDemoMenu();
    // Needs both a File menu and the application, which holds the recent list; otherwise the menu
    // stays as loaded.
    if (QelMenu* file = fileMenuEditor(); file != nullptr && QelAppCtl::instance() != nullptr)
        fillRecentMenu(*file, QelAppCtl::instance()->recentDocuments().copy());
    tidyMenuSeparators(bar);
    localizeMainMenu();
    resetDynamicPartsMenu();
    enableDocumentCommands(false);
}

void QelWindowCommands::localizeMainMenu()
{
    if (m_menus->bar)
        localizeMenu(*m_menus->bar, "MainMenu");
}

// Item ids are kept between kTemplateMenuFirst and kTemplateMenuLast, and the map ties each to its
// file for menuItemPath. Without a bar, or when the listing fails, menu and map are left as they
// were.
void QelWindowCommands::fillTemplateMenu()
{
    UI_score_list templates;
    if (m_menus->bar && templates.listTemplates())
        fillListMenu(*m_menus->bar, kTemplateMenuFirst, 50, kTemplateMenuLast, entriesOf(templates),
                     m_menus->m_template_menu_map);
}

// Each successful call builds a new editor and destroys the one before, so a pointer from an
// earlier call must not be kept. m_menus owns the editor; callers only borrow it.
QelMenu* QelWindowCommands::fileMenuEditor()
{
    Flat_menu* file = m_menus->bar ? fileMenuOf(*m_menus->bar) : nullptr;
    if (file == nullptr)
        return nullptr;
    m_menus->file_editor = std::make_unique<Flat_menu_editor>(*file);
    return m_menus->file_editor.get();
}

void QelWindowCommands::fillDemoMenu()
{
    UI_score_list demos;
    if (m_menus->bar && demos.listDemos())
        fillListMenu(*m_menus->bar, kDemoMenuFirst, 10, kDemoMenuLast, entriesOf(demos), m_menus->m_demo_menu_map);
}

// The three lists are searched in turn, scores, templates, then demos, and the first hit wins, so
// their id ranges have to stay apart.
ustring QelWindowCommands::menuItemPath(std::int32_t id) const
{
    for (const Menu_path_map* map :
         {&m_menus->m_score_menu_map, &m_menus->m_template_menu_map, &m_menus->m_demo_menu_map}) {
        const auto it = map->find(id);
        if (it != map->end())
            return it->second;
    }
    return {};
}

void QelWindowCommands::enableDocumentCommands(bool enable)
{
    Command_states& states = m_menus->states;
    const auto ids = documentCommands();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Import is switched on whatever enable says, just before the fifth id is handled. It
        // therefore stays available after setUpMainMenu has disabled the document's commands, and
        // it depends on the table having at least five entries.
        if (i == 4)
            states.setEnabled(kCommandImport, true);
        states.setEnabled(ids[i], enable);
    }
}

// Turns the model's views into plain entries, one per view and in view order, and hands them to
// the free function of the same name. The leading :: is needed there, since the member would
// otherwise hide it.
void QelWindowCommands::buildDynamicPartsMenu()
{
    if (!m_menus->bar || m_window.document() == nullptr)
        return;
    Score_model& model = m_window.document()->model();
    std::vector<Dynamic_part_layout> layouts;
    for (std::uint32_t i = 0; i < model.viewCount(); ++i) {
        const Score_layout& layout = *model.layoutAt(i);
        Dynamic_part_layout entry;
        entry.name = layout.m_layout_name;
        // Zero stands for no part: a layout that is not a part layout gets it, and so does a part
        // layout with an empty list, on which front() would be undefined.
        entry.part_id = layout.isPartLayout() && !layout.m_part_list.empty() ? layout.m_part_list.front() : 0;
        entry.group = std::int32_t(layout.m_layout_index);
        entry.for_device = layout.isDeviceLayout();
        layouts.push_back(entry);
    }
    std::vector<std::int32_t> shown;
    // The parts of the first view's layout. With no views the list stays empty and layoutAt(0) is
    // not touched.
    if (!layouts.empty())
        shown = model.layoutAt(0)->m_part_list;
    ::buildDynamicPartsMenu(*m_menus->bar, layouts, shown, translate(u"Full Score", kWindowSource));
    // The items have just been rebuilt, so the mark for the current layout has to be set again.
    checkDynamicPartsMenu();
}

void QelWindowCommands::checkDynamicPartsMenu()
{
    if (!m_menus->bar || m_window.document() == nullptr)
        return;
    ::checkDynamicPartsMenu(*m_menus->bar, m_window.document()->model().viewCount(),
                            std::int64_t(m_window.uiState().modes().layoutIndex()));
}

// Unlike building and checking the list, this needs no document, which lets setUpMainMenu call it
// before one is open.
void QelWindowCommands::resetDynamicPartsMenu()
{
    if (m_menus->bar)
        ::resetDynamicPartsMenu(*m_menus->bar);
}

void QelWindowCommands::onInitMenuPopup(Flat_menu& menu)
{
    // The fade and translucency of the platform's menus have no counterpart
    // in the drawn menus.
    if (m_window.document() != nullptr) {
        // Comes before the loop because updateCommandState reads the selection from this same UI
        // state. Skipped when the window has no current layout.
        if (Score_layout* layout = m_window.currentLayout())
            runSelectionEditCommand(m_window.document()->model(), *layout, m_window.uiState());
    }
    for (const Flat_menu::Item& item : menu.items())
        if (!item.submenu && !item.separator)
            updateCommandState(item.command);
}

// Without a document or in launch mode nothing is recomputed, and the states stay as
// enableDocumentCommands or an earlier call left them. The result is true on every path, so it
// does not tell whether the id was known.
bool QelWindowCommands::updateCommandState(std::int32_t id)
{
    if (m_window.document() == nullptr || m_window.uiState().modes().isLaunchMode())
        return true;
    Command_states& states = m_menus->states;
    Score_model& model = m_window.document()->model();
    const UI_state& state = m_window.uiState();
    const UI_selection_info& info = state.selection().info();
    const Score_layout* layout = m_window.currentLayout();
    const bool partsControl = state.modes().isPartsControlMode();
    const bool range = state.selection().hasRangeSelection();
    const auto enable = [&](bool on) { states.setEnabled(id, on); };
    const auto check = [&](bool on) { states.setChecked(id, on, true); };
    switch (id) {
    case kCommandUndo:
        // Undo and Redo follow their stacks directly, so each goes grey as soon as its own stack
        // is empty.
        enable(!model.undoStack().empty());
        break;
    case kCommandRedo:
        enable(!model.redoStack().empty());
        break;
    case kCommandSave:
    case kCommandSaveAs:
    case kCommandPrint:
    case kCommandExportAudio:
    case kCommandExportMidi:
    case kCommandExportMusicXml:
    case kCommandPrintParts:
    case kCommandSendToArrangio:
    case kCommandPrintToPdf:
    case kCommandPrintPartsToPdf:
    case kCommandExportForPublishing:
        // Saving, printing and exporting are all off while the window is in parts control mode.
        enable(!partsControl);
        break;
    case kCommandRevert:
        enable(m_window.document()->hasRevertableChanges());
        break;
    case kCommandTranspose:
    case kCommandChangeArticulation:
        // Counts notes only, while the tuplet and voice commands below count rests as well: a
        // selection of rests alone enables those but not these.
        enable(info.m_note_count != 0);
        break;
    case kCommandCustomTuplet:
    case kCommandSwapVoices:
        enable(info.m_noterest_count != 0);
        break;
    case kCommandTweakDynamics:
        enable(info.m_object_count != 0);
        break;
    case kCommandHide:
        // Enabled while something selected can still be hidden. With 5 items that can be hidden
        // and 2 already hidden, both Hide and Unhide are on; with 5 of 5 hidden only Unhide is;
        // with none of either, neither.
        enable(info.m_potential_hidden_count != info.m_hidden_count);
        break;
    case kCommandUnhide:
        enable(info.m_hidden_count != 0);
        break;
    case kCommandStaffSettings:
        enable(!partsControl && !partIsSilent(model, std::uint32_t(state.selection().partId())));
        break;
    case kCommandConvertToNotation: {
        const Score_part* part = model.findPart(state.selection().partId());
        // findPart can return null, so the pointer is tested before its type is read.
        enable(!partsControl && part != nullptr && part->partType() == kPartKindTimed);
        break;
    }
    case kCommandQuantizeToNotation:
    case kCommandClearVelocities:
        enable(!partsControl && info.m_noterest_count != 0);
        break;
    case kCommandRandomizeEvents:
    case kCommandClearRecordedTempo:
    case kCommandFitInTime:
        // These need a selected range, and parts control mode rules them out; the resting staves
        // commands below ask for the range alone.
        enable(!partsControl && range);
        break;
    case kCommandHideRestingStaves:
    case kCommandShowRestingStaves:
        enable(range);
        break;
    case kCommandTransposed:
    case kCommandConcertTuning:
    case kCommandConcertPitch: {
        // The values do not follow the order of the commands: tuning is 4 and pitch is 3. A layout
        // whose transposition is 3 thus checks Concert Pitch and clears the other two; without a
        // layout all three are clear.
        const std::uint32_t wanted = id == kCommandTransposed ? 2 : id == kCommandConcertTuning ? 4 : 3;
        check(layout != nullptr && layout->scoreTransposition() == wanted);
        break;
    }
    case kCommandPagesAcross:
    case kCommandPagesDown:
    case kCommandContinuous: {
        const std::uint32_t wanted = id == kCommandPagesAcross ? kPageModeAcross
                                     : id == kCommandPagesDown ? kPageModeDown
                                                               : kPageModeContinuous;
        // Compares the layout's own page mode, so the mark follows whichever layout is current
        // when the menu opens.
        check(layout != nullptr && layout->m_page_mode == wanted);
        break;
    }
    case kCommandShowHiddenItems:
        check(layout != nullptr && layout->m_reveal_hidden);
        break;
    case kCommandHideCuts:
        check(layout != nullptr && layout->m_hide_cuts);
        break;
    case kCommandShowLayoutHandles: {
        // A missing layout counts as continuous, so the item is then both unchecked and disabled.
        // In a continuous layout the mark is cleared even if the handles are switched on in the
        // state.
        const bool continuous = layout == nullptr || layout->isContinuous();
        check(state.modes().showDragHandles() && !continuous);
        enable(!continuous);
        break;
    }
    case kCommandShowVoiceColors:
        // This and the panel switches below come from the window's modes and not from the layout,
        // so they are right without a layout too.
        states.setChecked(id, state.modes().showVoiceColors());
        break;
    case kCommandShowOutOfRangeColor:
        states.setChecked(id, state.modes().showOutOfRangeColors());
        break;
    case kCommandShowPalette:
        states.setChecked(id, state.modes().showDockedPalette());
        break;
    case kCommandShowFretboard:
        states.setChecked(id, state.modes().showDockedFretboard());
        break;
    case kCommandShowDrumLibrary:
        states.setChecked(id, state.modes().showDockedDrumpad());
        break;
    case kCommandShowKeyboard:
        states.setChecked(id, state.modes().showDockedPiano());
        break;
    case kCommandShowChordLibrary:
        states.setChecked(id, state.modes().showDockedChordLibrary());
        break;
    case kCommandFlashScreenUpdates:
        states.setChecked(id, m_window.flashUpdates());
        break;
    default:
        // The Debug menu's items are matched through their table, where each command has the bit
        // of its switch. An id that is not in the table keeps the state it had.
        for (const UI_debug_menu_item& toggle : debugMenuToggles())
            if (std::int32_t(toggle.m_command) == id)
                states.setChecked(id, *debugOptionAt(state.modes().debug(), toggle.m_bit));
        break;
    }
    return true;
}

// The slot belongs to m_menus, so the reference must not outlive this object.
Popup_slot& QelWindowCommands::popupSlot()
{
    return m_menus->popup;
}
