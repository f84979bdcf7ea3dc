// The score window's message map: every message its frame receives, by
// number: the private messages from the application object and other
// threads, the frame's own close, WM_COMMAND through the command table, the
// menus' messages and the timers. Window thread only.
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "platform/window/window.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "score/model/score_model.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/qelvstwindow.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/video/qelvideowindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "util/log.h"

#include <exception>

namespace win = platform::window;

namespace {

// Keeps the handled flag of an outer message across a nested one.
class Handled_scope {
public:
    explicit Handled_scope(std::uint32_t& flag) : m_flag(flag), m_saved(flag) {}
    ~Handled_scope() { m_flag = m_saved; }
    Handled_scope(const Handled_scope&) = delete;
    Handled_scope& operator=(const Handled_scope&) = delete;

private:
    std::uint32_t& m_flag;
    std::uint32_t m_saved;
};

// The source of a command an accelerator key sends.
constexpr std::int32_t kAcceleratorSource = 1;

// A sound pack was installed: what the panels list (instruments, sounds) may
// have changed, so every panel of the set is built again on a measuring
// surface in its own frame and the set placed again, through the pump.
void rebuildForInstalledSounds(QelScoreWindow& window)
{
    if (QelWindowInterfaces* set = window.interfaces()) {
        set->rebuildInstrumentPalettes();
        for (UI_interface* panel : set->panels()) {
            if (panel != nullptr)
                panel->requestHostRelayout();
        }
    }
    window.serviceInterfaces();
}

}  // namespace

bool QelScoreWindow::ProcessWindowMessage(std::uint32_t window, std::uint32_t message, std::intptr_t wParam,
                                          std::intptr_t lParam, std::intptr_t& result, std::uint32_t mapId)
{
    (void)window;
    if (mapId != 0)
        return false;
    Handled_scope scope(m_msg_handled);
    m_msg_handled = 1;
    result = 0;
    try {
        switch (message) {
        case kMsgFrameClose:
        case kMsgOpenHandedOver:
        case kMsgCloseDocument:
            return onWindowMessage(message, std::uint64_t(wParam), lParam);
        case kMsgDocumentChangedElsewhere:
            if (showsDocument(std::int32_t(wParam)))
                refreshLayoutAndView();
            return true;
        case kMsgPlayPosition:
            m_playback->followPlayback(false);
            m_playback->onVideoWindowMessage(message, wParam, lParam);
            return true;
        case kMsgPlaybackState:
            m_playback->onPlaybackStateChanged();
            // The film stops with the score.
            m_playback->onVideoWindowMessage(message, wParam, lParam);
            return true;
        case kMsgMidiInputWaits:
            m_input->processMidiInput();
            return true;
        case kMsgTimer:
            m_panels->onTimer(std::uint32_t(wParam));
            return true;
        case kMsgPreferencesChanged:
            m_dialogs->onPreferencesChanged();
            return true;
        case kMsgThemeChanged:
            m_dialogs->onThemeChanged();
            return true;
        case kMsgVideoForward:
        case kMsgVideoWindowClosed:
        case kMsgVideoKey:
        case kMsgVideoVolume:
            return m_playback->onVideoWindowMessage(message, wParam, lParam);
        case kMsgPluginIdle:
            vstEditorsResizeRequest();
            return true;
        case kMsgSoundsInstalled:
            rebuildForInstalledSounds(*this);
            return true;
        case kMsgStopPlaying:
            m_playback->stopCommand();
            return true;
        case kMsgBringDocumentToFront:
            if (showsDocument(std::int32_t(wParam)))
                m_frame->bringToFront();
            return true;
        case kMsgUpdateDocumentTitle:
            if (showsDocument(std::int32_t(wParam)))
                updateWindowTitle();
            return true;
        case kMsgPanelClosing: {
            // lParam: the panel's number, 0 for the tool panel. A panel
            // closed since the message was posted holds no number any more.
            QelPanelView* panel = m_panels->panelWithId(lParam);
            if (lParam == 0 || (panel != nullptr && panel == m_panels->toolPanel()))
                m_panels->closeToolPanel();
            else if (panel != nullptr)
                m_panels->closePanel(panel);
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
            if (m_commands->dispatchCommand(std::int32_t(wParam & 0xFFFF), std::int32_t((wParam >> 16) & 0xFFFF)))
                return m_msg_handled != 0;
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        // A packet error of a command or message ends that command; the
        // window goes on.
        logMessage(1, u"Command map: message %u failed: %S", unsigned(message), error.what());
        return true;
    }
    if (message == kMsgSize)
        m_frame->UpdateLayout();
    return false;
}

void QelScoreWindow::runInitMenuPopup(Flat_menu& menu)
{
    Handled_scope scope(m_msg_handled);
    m_msg_handled = 1;
    try {
        m_commands->onInitMenuPopup(menu);
        m_msg_handled = 0;
    } catch (const std::exception& error) {
        logMessage(1, u"Command map: opening a menu failed: %S", error.what());
        return;
    }
    m_commands->menus().states.applyTo(menu);
}

void QelScoreWindow::runMenuCommand(std::size_t position, const Flat_menu& menu)
{
    Handled_scope scope(m_msg_handled);
    m_msg_handled = 1;
    try {
        m_popups->onMenuCommand(position, &menu);
    } catch (const std::exception& error) {
        logMessage(1, u"Command map: a menu choice failed: %S", error.what());
    }
}

void QelScoreWindow::runKeyCommand(std::int32_t command)
{
    Handled_scope scope(m_msg_handled);
    m_msg_handled = 1;
    try {
        m_commands->dispatchCommand(command, kAcceleratorSource);
    } catch (const std::exception& error) {
        logMessage(1, u"Command map: key command %d failed: %S", int(command), error.what());
    }
}

bool QelScoreWindow::onWindowMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t /*lParam*/)
{
    QelAppPublic* app = QelAppCtl::instance();
    switch (message) {
    case kMsgFrameClose: {
        if (m_in_setup) {
            m_close_deferred = true;
            return true;
        }
        if (hasDocument()) {
            // The close path decides whether the window goes.
            if (win::Window* frame = frameWindow())
                frame->display().messagePort()->post(frame->id(), win::Message{kMsgCloseDocument, kCloseWindow, 0});
            return true;
        }
        if (win::Window* frame = frameWindow())
            m_frame->savePlacement(*frame, kScoreWindowPlacement);
        m_frame->copySettingsToPreferences();
        if (app != nullptr && m_app_window != nullptr)
            app->unregisterWindow(m_app_window);
        m_frame->destroyFrame();
        return true;
    }
    case kMsgOpenHandedOver:
        m_documents->openHandedOver(wParam != 0);
        return true;
    case kMsgCloseDocument:
        closeDocument(static_cast<int>(wParam));
        return true;
    default:
        // The play position, playback state and MIDI input messages are
        // served once the window acts on them.
        return false;
    }
}
