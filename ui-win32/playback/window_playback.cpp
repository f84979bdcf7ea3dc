// The window's side of playback: play, stop and toggle, following the play
// position on WM_USER+8, the playback-state message (WM_USER+9), the sample
// load, the refreshes that tell the dispatcher about the document, and the
// message of a failed audio device. Window thread only; the dispatcher is
// reached only through its control interface.
#include "ui-win32/playback/window_playback.h"

#include "core/core_enum_codes.h"
#include "platform/window/window.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_options.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/document_playback.h"
#include "ui-win32/playback/silent_play_notice.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
#include "ui/actions/ui_action_transport.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/log.h"
#include "util/util_localization.h"

namespace {

// The context that the translated texts of this file are looked up under.
constexpr char kPlaybackSource[] = "qelscorewindow";

}  // namespace

QelWindowPlayback::QelWindowPlayback(QelScoreWindow& window) : m_window(window) {}

QelWindowPlayback::~QelWindowPlayback() = default;

// Starts playback from the top of a fixed order: other windows stop first, this one enters perform
// mode, and only then does startPlayback run with the updated state. Does nothing without a
// document or when this window is already in perform mode.
void QelWindowPlayback::playCommand()
{
    if (m_window.document() == nullptr || m_window.uiState().modes().isPerformMode())
        return;
    // Every window in performance mode stops, this one included.
    if (QelAppPublic* app = QelAppCtl::instance())
        app->stopPlayingInAllWindows();
    Score_layout* layout = m_window.currentLayout();
    m_window.uiState().setUIMode(kModePerform);
    // Untriggered: a triggered start waits for a trigger key, and the
    // shipped key maps bind none.
    m_window.uiState().modes().setTriggerActive(false);
    startPlayback(m_window.document()->model(), layout, m_window.uiState());
    // Asked after the start, so playback runs even when nothing can be heard. takeNotice uses up
    // the process's single notice, so it is called only where the notice is really given.
    if (silentPlayNotice().takeNotice())
        tellPlaybackIsSilent();
}

void QelWindowPlayback::tellPlaybackIsSilent()
{
    const ustring text = translate(u"No sound device could be opened; playback is silent.", kPlaybackSource);
    // Logged before the screenshot test, so the failure leaves a trace even when no box may cover
    // the picture.
    logMessage(kLogErrors, u"%s", text.c_str());
    if (screenshotRequested())
        return;
    // The member keeps the box alive after this returns; assigning it destroys an earlier notice,
    // such as the one from reportAudioDeviceFailure.
    m_notice_box = windowPrompts().showNotice(text, productTitle(), m_window.frameWindow());
}

void QelWindowPlayback::stopCommand()
{
    if (m_window.document() == nullptr || !m_window.uiState().modes().isPerformMode())
        return;
    // The mode changes at once, while the dispatcher is only asked to stop; followPlayback deals
    // with the rest when later messages arrive.
    m_window.uiState().setUIMode(kModeSelect);
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->requestStop();
}

void QelWindowPlayback::togglePlayCommand()
{
    if (m_window.document() != nullptr && m_window.uiState().modes().isPerformMode())
        stopCommand();
    else
        playCommand();
}

// Brings the window in line with the dispatcher's current record. It also runs when the dispatcher
// no longer plays this document but the window's state still says playing, as that state has to be
// wound down.
void QelWindowPlayback::followPlayback(bool force)
{
    if (m_window.document() == nullptr)
        return;
    UI_state& state = m_window.uiState();
    Ply_control* dispatcher = getDispatcher();
    // Taken before anything below changes the state; servePlayingFollow compares it with the new
    // value to spot a start or a stop.
    const bool wasPlaying = state.modes().isPlaying();
    const bool dispatcherPlaying = dispatcher != nullptr && dispatcher->isPlaying();
    const bool ours =
        dispatcher != nullptr && dispatcher->playingDocument() == m_window.document()->model().documentId();
    if (!ours && !wasPlaying)
        return;
    Ply_display record;
    // A record being written is read on the next message.
    if (ours && !dispatcher->copyDisplay(record))
        return;
    if (wasPlaying) {
        // A marker of 0 counts as no play position. The record also keeps its initial values when
        // the dispatcher is not playing this document, since nothing is copied into it then.
        if (state.modes().isPerformMode() && record.display_position.m_marker == 0) {
            state.setUIMode(kModeSelect);
            m_window.updateFromState();
        }
        if (!dispatcherPlaying) {
            if (Ply_midi_in* input = getMidiInput()) {
                // Read into a local first, so that the temporary from lockedAppPreferences is gone
                // before the MIDI input is called.
                const bool echo = lockedAppPreferences()->m_echo_midi_input;
                input->setEcho(echo);
            }
        }
    }
    // A recording that ran to its end is finished through the ordinary window action, as if the
    // command had been given.
    if (dispatcher != nullptr && dispatcher->stoppedAtEnd() && state.modes().isRecordingMode() &&
        record.display_position.m_marker == 0) {
        m_window.performAction(ENUM_UI_COMMAND_STPC, true);
        flushLogEcho();
    }
    if (Score_layout* layout = m_window.currentLayout())
        servePlayingFollow(*layout, record, force, wasPlaying);
    // Asked again instead of using wasPlaying, because the follow step above may just have changed
    // the state.
    if (state.modes().isPlaying()) {
        if (m_window.toolbarView() != nullptr) {
            m_window.toolbarView()->showTransport(record, false);
            m_window.toolbarView()->serviceRequests();
        }
        if (m_window.interfaces() != nullptr && m_window.interfaces()->showViewInfo(record, false))
            m_window.serviceInterfaces();
    }
}

void QelWindowPlayback::servePlayingFollow(Score_layout& layout, const Ply_display& record, bool force,
                                           bool wasPlayingState)
{
    UI_state& state = m_window.uiState();
    // The bar's bounds are taken on both sides of applyPlaybackStatus and both areas are redrawn
    // below: when the position moves from bar 4 to bar 5, bar 4 loses its mark and bar 5 gains it.
    const TRect before = getBarBounds(layout, state);
    state.applyPlaybackStatus(record);
    const TRect after = getBarBounds(layout, state);
    QelScoreView* v = m_window.view();
    if (v != nullptr) {
        // Comes first, since the system look-up below reads the visible rectangle from the state.
        v->updateVisibleRect();
        const UI_staff_id staff = staffOfVisibleArea(layout, state);
        std::int32_t systemIndex = -1;
        UI_staff_id found;
        systemAtRect(layout, state.pointer().visibleRect(), currentPosition(state).m_marker, systemIndex, found);
        // Filled by getPlaybackReposition, which is therefore called before force is looked at;
        // testing force first would skip the call and scroll to an unset point.
        TPoint origin;
        // The view stays where the user holds it.
        const bool reposition = getPlaybackReposition(layout, state, systemIndex, staff, false, origin) || force;
        if (reposition && !v->scrollBarHeld()) {
            float x = origin.x;
            if (layout.isContinuous()) {
                if (layout.findSystemWithMeasure(static_cast<std::int32_t>(currentPosition(state).m_marker)) !=
                    nullptr) {
                    // The header is updated before its width is read. With an origin of 500 and a
                    // header 80 wide, the view scrolls to 420, which leaves room for the header to
                    // the left of the bar.
                    v->updateContinuousHeader();
                    x -= layout.continuousHeaderWidth();
                }
            }
            v->scrollPointTo(0.0f, 1.0f, x, origin.y, true);
        }
    }
    m_window.invalidateViewRect(before.x, before.y, before.width, before.height);
    m_window.invalidateViewRect(after.x, after.y, after.width, after.height);
    if (v != nullptr)
        v->refreshCursorObject();
    // The full refresh happens only when playing starts or stops; ordinary position messages
    // redraw just the two bars.
    if (state.modes().isPlaying() != wasPlayingState) {
        m_window.updateFromState();
        m_window.invalidateView();
    }
}

bool QelWindowPlayback::locatingBoxShown() const
{
    // The box object stays in the member after its window has closed, so the pointer alone does
    // not tell.
    return m_locating_box != nullptr && m_locating_box->window() != nullptr;
}

void QelWindowPlayback::onPlaybackStateChanged()
{
    QelAppPublic* app = QelAppCtl::instance();
    const bool mainWindow = m_window.isMainWindow();
    Ply_control* dispatcher = getDispatcher();
    const bool resetPending = dispatcher != nullptr && dispatcher->isResetPending();
    // Remembers a pending reset and acts once when it is over: for messages that find it pending,
    // pending, ended, the third refreshes the set-up, and a fourth does nothing.
    if (resetPending) {
        m_engine_reset_seen = true;
    } else if (m_engine_reset_seen) {
        refreshPlaybackSetup();
        m_engine_reset_seen = false;
    }
    const bool installing = app != nullptr && app->isInstallingSoundPack();
    // The message can arrive repeatedly during one reset and in several windows, so only the main
    // window opens a box, and only while none is up. A sound pack being installed suppresses it.
    if (resetPending && mainWindow && !locatingBoxShown() && !installing) {
        // The box closes itself once the reset is over.
        m_locating_box = m_window.openModelessBox(translate(u"Locating samples...", kPlaybackSource), [] {
            // The dispatcher is looked up at each call instead of being captured, so the box holds
            // no pointer that could go stale; without a dispatcher the answer is false.
            Ply_control* control = getDispatcher();
            return control != nullptr && control->isResetPending();
        });
    }
    // An outside request to play starts in one window only: the main one.
    if (dispatcher != nullptr && mainWindow && !dispatcher->isPlaying() && dispatcher->isControlPending())
        m_window.performAction(ENUM_UI_COMMAND_STRP, true);
    if (m_window.toolbarView() != nullptr && dispatcher != nullptr)
        m_window.toolbarView()->serviceRequests();
}

void QelWindowPlayback::loadDocumentSamples(bool showBox)
{
    if (m_window.document() == nullptr || m_window.document()->model().partCount() == 0)
        return;
    QelDocumentPlayback* playback = documentPlayback();
    if (showBox)
        m_samples_box = m_window.openModelessBox(translate(u"Loading samples...", kPlaybackSource), [] {
            QelDocumentPlayback* loader = documentPlayback();
            return loader != nullptr && loader->isLoadingSamples();
        });
    // With a document playback object the samples are loaded by document id; otherwise the
    // dispatcher locates them from the model directly.
    if (playback != nullptr)
        playback->loadDocumentSamples(m_window.document()->model().documentId());
    else if (Ply_control* dispatcher = getDispatcher())
        dispatcher->locateSamples(m_window.document()->model());
    // The box closes itself once the loader is done.
}

// The order matters: plug-ins and built-in effects are loaded before the instruments are assigned,
// and the stored plug-in states go last, when the plug-ins they belong to are there.
void QelWindowPlayback::refreshPlaybackInstruments()
{
    Ply_control* dispatcher = getDispatcher();
    if (m_window.document() == nullptr || dispatcher == nullptr)
        return;
    Score_model& model = m_window.document()->model();
    std::vector<Score_channel> channels;
    copyChannels(model, channels);
    dispatcher->updateMixerChannels(channels);
    // The insert slots' plug-ins and built-in effects, so that playback and
    // the effect windows reach what the document names.
    std::vector<ustring> messages;
    dispatcher->loadPlugins(model, messages);
    dispatcher->loadBuiltinEffects(model);
    // Load problems are collected in messages and passed to the panels; they do not stop the steps
    // that follow.
    m_window.panels().notePluginWarnings(messages);
    Ply_play_options options;
    dispatcher->assignInstruments(model, options);
    m_window.panels().noteMissingInstruments(options);
    dispatcher->applyPluginStates(model);
}

void QelWindowPlayback::refreshPlaybackOutputs()
{
    Ply_control* dispatcher = getDispatcher();
    if (m_window.document() == nullptr || dispatcher == nullptr)
        return;
    Score_model& model = m_window.document()->model();
    Ply_play_options options;
    dispatcher->assignInstruments(model, options);
    m_window.panels().noteMissingInstruments(options);
    // While anything plays, only the instruments are assigned again; the mixer channels and the
    // document links are left alone until a refresh finds the dispatcher stopped.
    if (!dispatcher->isPlaying()) {
        std::vector<Score_channel> channels;
        copyChannels(model, channels);
        dispatcher->updateMixerChannels(channels);
        dispatcher->bindLinksToDocument(std::uint32_t(model.documentId()));
    }
}

// Both refreshes return early without a document or dispatcher, but the interfaces are serviced in
// every case.
void QelWindowPlayback::refreshPlaybackSetup()
{
    refreshPlaybackInstruments();
    refreshPlaybackOutputs();
    m_window.serviceInterfaces();
}

void QelWindowPlayback::refreshPlayingParts()
{
    // Leaves the dispatcher alone unless it is playing this very document; otherwise the clear
    // below would undo the muting of another window's parts.
    Ply_control* dispatcher = getDispatcher();
    if (m_window.document() == nullptr || dispatcher == nullptr || !dispatcher->isPlaying() ||
        dispatcher->playingDocument() != m_window.document()->model().documentId())
        return;
    // The parts sound again as the shown view has them.
    dispatcher->clearSilenced();
    // Must follow clearSilenced: the other way round, the hidden parts muted here would sound
    // again.
    if (const Score_layout* layout = m_window.currentLayout())
        muteHiddenParts(m_window.document()->model(), *layout);
}

Silent_play_notice& silentPlayNotice()
{
    // Built on the first call; the language guarantees a single construction even when threads
    // arrive together.
    static Silent_play_notice notice;
    return notice;
}

void QelWindowPlayback::reportAudioDeviceFailure(const QelEngineOpenResult& result)
{
    // Recorded before the early return for screenshots, so a later Play knows that the output is
    // closed whether or not a box was shown.
    silentPlayNotice().outputOpened(false);
    ustring text = translate(u"The audio device could not be opened.", kPlaybackSource);
    text += u"\n\n";
    text += result.message;
    logMessage(kLogErrors, u"%s", text.c_str());
    if (screenshotRequested())
        return;
    m_notice_box = windowPrompts().showNotice(text, productTitle(), m_window.frameWindow());
}
