// The score window's message map and message filter: private messages,
// window messages and WM_COMMAND through the command table; the accelerator
// tables; full screen.
#include "ui-win32/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/window/window.h"
#include "platform/window/window_selection.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "ui-win32/qelappctl.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow_commands.h"
#include "ui-win32/qelscorewindow_menus.h"
#include "ui/actions/ui_actions.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/actions/ui_lyric_text.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <exception>

namespace win = platform::window;

namespace {

// Travels in the high word of the command parameter built for a key press; ProcessWindowMessage
// splits it off again and dispatchCommand ignores it.
constexpr std::int32_t kAccelSource = 1;

// Keeps the handled flag of an outer message across a nested one.
class Handled_scope {
public:
    // Holds a reference, so the flag must outlive the scope. Nested scopes unwind innermost first,
    // which gives each outer message back the value it had when the nested one began.
    explicit Handled_scope(std::uint32_t& flag) : m_flag(flag), m_saved(flag) {}
    ~Handled_scope() { m_flag = m_saved; }
    // A copy would write the saved value back a second time, at a moment of its own, so copying is
    // ruled out.
    Handled_scope(const Handled_scope&) = delete;
    Handled_scope& operator=(const Handled_scope&) = delete;

private:
    std::uint32_t& m_flag;
    std::uint32_t m_saved;
};

}  // namespace

// Returns true when the message is consumed and false when it is left to the caller. result is set
// to 0 on entry, and of the cases here kMsgMoving alone changes it.
bool QelScoreWindow::ProcessWindowMessage(std::uint32_t window, std::uint32_t message, std::intptr_t wParam,
                                          std::intptr_t lParam, std::intptr_t& result, std::uint32_t mapId)
{
    (void)window;
    // Map 0 is the one served. For another map the call returns before result or the handled flag
    // is touched.
    if (mapId != 0)
        return false;
    // Restores the flag on each way out, including the early returns and the exception path, so a
    // command that sends further messages does not disturb the message around it.
    Handled_scope scope(m_msg_handled);
    // Handled is the starting assumption; code run by a command can clear the flag to have the
    // command reported as not handled.
    m_msg_handled = 1;
    result = 0;
    // Messages about a document carry its id in wParam and are compared with this one. Without a
    // document, -1 stands in. A message about another document is still consumed, but does nothing
    // here.
    const std::int32_t documentId = m_doc != nullptr ? m_doc->model().documentId() : -1;
    try {
        switch (message) {
        case kMsgFrameClose:
        case kMsgOpenHandedOver:
        case kMsgCloseDocument:
            return onWindowMessage(message, std::uint64_t(wParam), lParam);
        case kMsgDocumentChangedElsewhere:
            if (wParam == documentId)
                refreshLayoutAndView();
            return true;
        case kMsgPlayPosition:
            followPlayback(false);
            return true;
        case kMsgPlaybackState:
            onPlaybackStateChanged();
            return true;
        case kMsgMidiInputWaits:
            processMidiInput();
            return true;
        case kMsgTimer:
            onWindowTimer(std::uint32_t(wParam));
            return true;
        case kMsgVideoForward:
        case kMsgPreferencesChanged:
        case kMsgThemeChanged:
        case kMsgSoundsInstalled:
        case kMsgVideoWindowClosed:
        case kMsgPluginIdle:
            // Their handlers come with video and the preferences; the map
            // consumes them meanwhile.
            return true;
        case kMsgStopPlaying:
            stopCommand();
            return true;
        case kMsgBringDocumentToFront:
            if (wParam == documentId) {
                if (frameWindow() != nullptr) {
                    frameWindow()->raise();
                    frameWindow()->focus();
                }
                if (m_on_bring_to_front)
                    m_on_bring_to_front();
            }
            return true;
        case kMsgUpdateDocumentTitle:
            if (wParam == documentId)
                updateWindowTitle();
            return true;
        case kMsgPanelClosing: {
            // lParam: the panel's number, 0 for the tool panel. A panel
            // closed since the message was posted holds no number any more.
            QelPanelView* panel = panelWithId(lParam);
            // The null test matters: when there is no tool panel, a stale number would otherwise
            // give null equal to null and take the tool panel path. A stale number now matches
            // neither branch and the message is simply consumed.
            if (lParam == 0 || (panel != nullptr && panel == m_tool_panel))
                closeToolPanel();
            else if (panel != nullptr)
                closePanel(panel);
            return true;
        }
        case kMsgActivate:
            // WA_ACTIVE 1, WA_CLICKACTIVE 2.
            if ((wParam & 0xFFFF) == 1 || (wParam & 0xFFFF) == 2) {
                if (QelAppPublic* app = QelAppCtl::instance(); app != nullptr && frameWindow() != nullptr)
                    app->setMainWindow(Window_handle(frameWindow()->id()));
            }
            return true;
        case kMsgMoving:
            result = 1;
            return true;
        case kMsgCommand:
            // The low word is the command id, the high word its source: 0x000181EC gives id 33260
            // and source 1. An id missing from the table breaks out and ends as not handled.
            if (dispatchCommand(std::int32_t(wParam & 0xFFFF), std::int32_t((wParam >> 16) & 0xFFFF)))
                return m_msg_handled != 0;
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        // A packet error of a command or message ends that command; the
        // window goes on.
        logMessage(1, u"Command map: message %u failed: %S", unsigned(message), error.what());
        // The failed message counts as consumed, so the caller does not go on to process it after
        // it may have been half carried out.
        return true;
    }
    // Size has no case above, so it arrives here through the default branch. The layout is
    // updated, yet false is returned to leave the message open to further handling. This call is
    // outside the try block.
    if (message == kMsgSize)
        UpdateLayout();
    return false;
}

// Works in two steps: onInitMenuPopup brings the item states up to date, then they are copied into
// the menu about to open. If the first step throws, the menu keeps the states it already had.
void QelScoreWindow::runInitMenuPopup(Flat_menu& menu)
{
    Handled_scope scope(m_msg_handled);
    m_msg_handled = 1;
    try {
        onInitMenuPopup(menu);
    } catch (const std::exception& error) {
        logMessage(1, u"Command map: opening a menu failed: %S", error.what());
        return;
    }
    m_menus->states.applyTo(menu);
}

// Passes on the item's position in the menu, not a command id. Exceptions are logged and stop
// here, as they do in ProcessWindowMessage.
void QelScoreWindow::runMenuCommand(std::size_t position, const Flat_menu& menu)
{
    Handled_scope scope(m_msg_handled);
    m_msg_handled = 1;
    try {
        onMenuCommand(position, &menu);
    } catch (const std::exception& error) {
        logMessage(1, u"Command map: a menu choice failed: %S", error.what());
    }
}

// Tries the tables in a fixed order and stops at the first taker. With the packet editor in front,
// the editor gets editing commands and then the raw key; otherwise the score gets editing
// commands, unless in-place editing is active. The window table comes last in each case. Key
// releases are not translated.
bool QelScoreWindow::translateWindowAccelerators(const win::KeyEvent& event)
{
    if (frameWindow() == nullptr || !event.down)
        return false;
    std::intptr_t result = 0;
    // Goes through the message map rather than straight to dispatchCommand, so a key press gets
    // the same exception guard and handled flag as a menu command.
    const auto run = [&](std::int32_t command) {
        ProcessWindowMessage(frameWindow()->id(), kMsgCommand, commandParam(command, kAccelSource), 0, result);
    };
    if (m_packet_editor_keys != nullptr && m_packet_editor_keys->isFront()) {
        const std::int32_t command = matchAccelerator(acceleratorTable(kAcceleratorsEditing), event);
        if (command != 0 && m_packet_editor_keys->editorCommand(command))
            return true;
        if (m_packet_editor_keys->preTranslateKey(event))
            return true;
    } else if (!m_ui_state->m_inplace_active) {
        // A result of 0 means no entry matched. Once one matches, the key is used up even if the
        // command then does nothing.
        if (const std::int32_t command = matchAccelerator(acceleratorTable(kAcceleratorsEditing), event)) {
            run(command);
            return true;
        }
    }
    if (const std::int32_t command = matchAccelerator(acceleratorTable(kAcceleratorsWindow), event)) {
        run(command);
        return true;
    }
    return false;
}

bool QelScoreWindow::OnIdle()
{
    // States are written to the whole menu bar only after a change, which keeps idle passes cheap.
    if (m_menus->bar && m_menus->states.dirty())
        m_menus->states.applyToAll(*m_menus->bar);
    reportEndedPdfJobs();
    return false;
}

// Returns false only for an id that is not in the command table. True means the id is known, not
// that it had an effect: what runCommandHandler returns is dropped.
bool QelScoreWindow::dispatchCommand(std::int32_t id, std::int32_t source)
{
    (void)source;
    const Window_command* entry = findWindowCommand(id);
    if (entry == nullptr)
        return false;
    // The command is swallowed during setup, or when it needs a document and none is open, so
    // handlers marked needs_document may rely on m_doc.
    if (m_in_setup || (entry->needs_document && m_doc == nullptr))
        return true;
    switch (entry->effect) {
    case Command_effect::action:
        performAction(entry->valueFor(id), true);
        break;
    case Command_effect::edit_kind: {
        UI_edit_command command(entry->valueFor(id));
        applyEditCommand(command);
        break;
    }
    case Command_effect::handler:
        runCommandHandler(*entry, id);
        break;
    }
    return true;
}

// Brings the point information in the UI state up to date for the stored context point. The
// at_point commands call it first so that their action works on that spot; false means there is no
// layout to look in.
bool QelScoreWindow::runAtPoint()
{
    Score_layout* layout = currentLayout();
    if (layout == nullptr)
        return false;
    updatePointInfo(*m_ui_state, *layout, m_context_point_x, m_context_point_y);
    return true;
}

// The value comes from the table entry and the id together, so one entry can serve a range of ids.
// Handlers that need the id itself, such as open_recent and export_score, are passed it instead.
bool QelScoreWindow::runCommandHandler(const Window_command& entry, std::int32_t id)
{
    QelAppPublic* app = QelAppCtl::instance();
    const std::int32_t value = entry.valueFor(id);
    switch (entry.handler) {
    case Command_handler::new_score:
        if (app != nullptr)
            app->openFile(ustring(), nullptr, false);
        return true;
    case Command_handler::close_document:
    case Command_handler::quit:
        // Posted, as the window's own close is: the close path runs once the
        // menu or key that asked has returned.
        if (win::Window* frame = frameWindow())
            frame->display().messagePort()->post(
                frame->id(), win::Message{kMsgCloseDocument,
                                          entry.handler == Command_handler::quit ? kCloseWindow : kCloseKeepLastWindow,
                                          0});
        return true;
    case Command_handler::undo:
        undoCommand();
        return true;
    case Command_handler::redo:
        redoCommand();
        return true;
    case Command_handler::midi_input_action:
        if (checkMidiInput())
            performAction(value, true);
        return true;
    case Command_handler::full_screen:
        toggleFullScreen();
        return true;
    case Command_handler::voice_colors:
    case Command_handler::out_of_range_color: {
        // The reference binds to one of the two flags, so the lines below flip the chosen one in
        // place.
        bool& flag = entry.handler == Command_handler::voice_colors ? m_ui_state->m_show_voice_colors
                                                                    : m_ui_state->m_show_out_of_range_colors;
        flag = !flag;
        m_ui_state->m_needs_redraw = true;
        refreshLayoutAndView();
        return true;
    }
    case Command_handler::flash_updates:
        m_flash_updates = !m_flash_updates;
        return true;
    case Command_handler::check_for_updates:
        if (app != nullptr)
            app->checkForUpdates(false);
        return true;
    case Command_handler::check_for_sound_updates:
        if (app != nullptr)
            app->checkForSoundUpdates();
        return true;
    case Command_handler::select_voice:
        // The voice is stored before the action runs, because performAction is passed only the
        // command number. paste_voice and paste_lyrics follow the same order.
        m_ui_state->m_select_special_voice = std::uint8_t(value);
        performAction(ENUM_UI_COMMAND_SEFV, true);
        return true;
    case Command_handler::paste_voice:
        m_ui_state->m_paste_special_voice = std::uint8_t(value);
        performAction(ENUM_UI_COMMAND_PSIV, true);
        return true;
    case Command_handler::paste_lyrics: {
        // Text from any X client: decoded with bad sequences replaced and
        // bounded before the score sees it.
        platform::window::Window* frame = frameWindow();
        if (frame == nullptr)
            return true;
        platform::window::SelectionText text;
        std::string error;
        if (!platform::window::readSelectionText(frame->display(), platform::window::SelectionName::clipboard, text,
                                                 error)) {
            // A failed read ends here, before the stored verse and text are changed.
            logMessage(kLogErrors, u"Paste lyrics: %S", error.c_str());
            return true;
        }
        m_ui_state->m_paste_lyrics_verse = static_cast<std::uint32_t>(value);
        m_ui_state->m_paste_lyrics_text = lyricTextFromUtf8(text.utf8);
        performAction(ENUM_UI_COMMAND_PSLY, true);
        return true;
    }
    case Command_handler::cues:
    case Command_handler::tacet: {
        const UI_selection_info& info = m_ui_state->m_sel_info;
        // True when the selection's count equals its count of notes and rests. With 5 of 5 cues
        // the command is 35, with 3 of 5 it is 34; for tacet the pair is 47 and 46. A selection
        // with no notes or rests compares 0 with 0 and so takes the higher number.
        const bool all = entry.handler == Command_handler::cues ? info.m_is_cues_count == info.m_noterest_count
                                                                : info.m_is_tacet_count == info.m_noterest_count;
        const std::int32_t set = entry.handler == Command_handler::cues ? 34 : 46;
        UI_edit_command command(all ? set + 1 : set);
        applyEditCommand(command);
        return true;
    }
    case Command_handler::edit_placement: {
        UI_edit_command command(54);
        // The value packs both anchors as decimal digits: 21 gives vertical 2 and horizontal 1.
        command.m_vert_anchor = value / 10;
        command.m_horz_anchor = value % 10;
        applyEditCommand(command);
        return true;
    }
    case Command_handler::at_point:
        if (runAtPoint())
            performAction(value, true);
        return true;
    case Command_handler::at_point_found:
        // The found flag is read after runAtPoint, so the test follows the update for the current
        // point.
        if (runAtPoint() && m_ui_state->m_context_found)
            performAction(value, true);
        return true;
    case Command_handler::at_point_invalidate:
        if (runAtPoint()) {
            performAction(value, true);
            if (scoreClient() != nullptr)
                scoreClient()->invalidateAll();
        }
        return true;
    case Command_handler::playing_or_editing:
        // One entry covers two actions ten apart: a value of 40 runs 40 while playing and 50
        // otherwise.
        performAction(m_ui_state->isPlaying() ? value : value + 10, true);
        return true;
    case Command_handler::transport: {
        const bool step = m_ui_state->isStepMode();
        static constexpr std::int32_t kActions[] = {23, 24, 23, 24, 25, 26};
        // Indexed by the distance from the entry's first id, so the entry must not span more than
        // the table's six places. The first two actions repeat, which lets two pairs of ids share
        // them.
        std::int32_t action = kActions[id - entry.first];
        // In step mode, ids from 33260 up move to actions 220 higher, so 23 becomes 243. Lower ids
        // keep their action in either mode.
        if (step && id >= 33260)
            action += 220;
        performAction(action, true);
        return true;
    }
    case Command_handler::plugin_interface:
        openPluginInterface(value);
        return true;
    case Command_handler::page_text:
        addPageTextCommand();
        return true;
    case Command_handler::new_from_template:
        newFromTemplateCommand(id);
        return true;
    case Command_handler::open:
        openCommand();
        return true;
    case Command_handler::open_recent:
        openRecentCommand(id);
        return true;
    case Command_handler::save:
        saveCommand();
        return true;
    case Command_handler::save_as:
        saveAsCommand();
        return true;
    case Command_handler::revert:
        revertCommand();
        return true;
    case Command_handler::import:
        importCommand();
        return true;
    case Command_handler::export_score:
        exportScoreCommand(id);
        return true;
    case Command_handler::page_setup:
        pageSetupCommand();
        return true;
    case Command_handler::print:
        printCommand();
        return true;
    case Command_handler::print_parts:
        printPartsCommand();
        return true;
    case Command_handler::print_to_pdf:
        printToPdfCommand();
        return true;
    case Command_handler::print_parts_to_pdf:
        printPartsToPdfCommand();
        return true;
    case Command_handler::export_for_publishing:
        exportForPublishingCommand();
        return true;
    case Command_handler::none:
    // Commands with no handler are consumed without effect.
    case Command_handler::later:
        return true;
    }
    return true;
}

void QelScoreWindow::toggleFullScreen()
{
    // The frame is asked for the opposite of the current state before the flag flips; the other
    // way round it would be asked for the state it already has.
    if (win::Window* frame = frameWindow())
        frame->setFullScreen(!m_full_screen);
    m_full_screen = !m_full_screen;
}
