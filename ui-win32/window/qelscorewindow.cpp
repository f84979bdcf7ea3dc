/*
 * Opens a score into its window, sets the window up around it, saves it and closes it again.
 * openDocument builds the new document apart from the window; once it has opened, resetForReopen
 * removes the old one and finishWindowSetup fills state, view and panels from the new one.
 * closeDocument settles unsaved changes first and then goes through the same resetForReopen, so a
 * window can outlive its document. m_doc is a raw pointer that owns the document: openDocument
 * hands it over and resetForReopen deletes it. The playback object and the launch-screen flag are
 * shared by the windows of the process, which run on their own threads, and are therefore atomic.
 */
#include "ui-win32/window/qelscorewindow.h"
#include "text/placeholder.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/document_playback.h"
#include "ui-win32/playback/qeleffectwindow.h"
#include "ui-win32/playback/window_playback.h"

#include "core/core_property_ids.h"
#include "platform/window/window.h"
#include "playback/dispatcher/ply_control.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui-win32/application/document_recovery.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/dialogs/qelrtfmsgdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/actions/ui_score_transfer.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_debug_options.h"
#include "ui/state/ui_state.h"
#include "util/app_messages.h"
#include "util/app_services.h"
#include "util/date_seed.h"
#include "util/file_dialogs.h"
#include "util/log.h"
#include "util/path_text.h"
#include "util/ui_score_list.h"
#include "util/util_localization.h"

#include <atomic>
#include <vector>

namespace {

constexpr char kWindowSource[] = "qelscorewindow";
constexpr char16_t kDocumentTypeName[] = u"Scrivo Score";
constexpr char16_t kDocumentPattern[] = u"*.scrivo";
constexpr char16_t kDocumentExtension[] = u"scrivo";
constexpr char16_t kNewScoreFile[] = u"New/NewFile.scrivo";
constexpr std::uint32_t kSampleWaitMs = 100;
constexpr float kDocumentZoom = 0.9f;

// Not owned here, and null until setDocumentPlayback has been called, so users test what
// documentPlayback answers.
std::atomic<QelDocumentPlayback*> g_playback{nullptr};
// The first new score of the process opens the launch screen.
std::atomic<bool> g_launch_screen_shown{false};

// The first window's quiet look for a new version: once a day, when the
// preferences ask for it.
void checkForUpdatesOnce(QelAppPublic& app)
{
    // Both values are copied in an inner block, so the preferences are let go before
    // checkForUpdates runs.
    bool wanted = false;
    std::uint32_t last = 0;
    {
        Locked_preferences prefs = lockedAppPreferences();
        wanted = prefs->m_check_for_updates;
        last = prefs->m_last_update;
    }
    // The test is for a different day, not a later one: a clock set back also leads to a look.
    if (wanted && static_cast<std::uint32_t>(todayAsNumber()) != last)
        app.checkForUpdates(true);
}

}  // namespace

// Stores the pointer and nothing more: the caller keeps the object alive while windows may still
// fetch it, and takes it away again by passing null.
void setDocumentPlayback(QelDocumentPlayback* playback)
{
    g_playback.store(playback);
}

QelDocumentPlayback* documentPlayback()
{
    return g_playback.load();
}

// The application object's name wins; the service's title stands in while there is no such object.
ustring productTitle()
{
    if (QelAppPublic* app = QelAppCtl::instance())
        return app->productName();
    return appServices().applicationTitle();
}

// Sets the flag either way: false lets the next new score show the launch screen again, true sends
// it straight to parts control.
void resetLaunchScreenShown(bool shown)
{
    g_launch_screen_shown.store(shown);
}

// The window's present document stays in m_doc until the new one has opened, so a failed open
// leaves it in place and the half-built one goes with its unique_ptr.
bool QelScoreWindow::openDocument(const std::filesystem::path& path, bool takePending, bool asTemplate)
{
    m_ui_state->modes().setLayoutIndex(0);
    auto doc = std::make_unique<QelScoreDoc>();
    ustring errorText;
    bool opened = false;
    std::vector<ustring> importWarnings;
    // A pending document wins over a path, which is then not looked at; with neither, a new score
    // is made.
    if (takePending) {
        Score_model pending;
        if (QelAppPublic* app = QelAppCtl::instance())
            app->takePendingDocument(pending, importWarnings);
        opened = doc->adoptModel(pending);
        doc->countChange();
        unit_vector names = pending.documentName();
        // An import is titled after its file (the reader's name list).
        if (names.empty())
            doc->nameUntitled();
        else
            doc->m_name.assign(names.begin(), names.end());
        doc->model().setDocumentName(names);
    } else if (!path.empty()) {
        opened = doc->openScore(path, asTemplate, errorText, m_documents->announceOpenStep());
    } else {
        // A new score is a file of the support folder opened as a template: folder S gives
        // S/New/NewFile.scrivo. m_is_new later makes finishWindowSetup choose between the launch
        // screen and parts control.
        doc->m_is_new = true;
        ustring newPath = appServices().supportFolder();
        newPath += u'/';
        newPath += kNewScoreFile;
        opened = doc->openScore(pathFromWide(newPath), true, errorText, m_documents->announceOpenStep());
    }
    // Closed before a warning comes up. After a successful open the box is left to
    // finishWindowSetup, which closes it near its end.
    if (!opened)
        m_frame->closeProgressBox();
    // The text is looked at whatever opened says, so a document that opened with a complaint still
    // shows it. A screenshot run fails here instead of waiting at a box.
    if (!errorText.empty() && screenshotRequested())
        failScreenshotRun(errorText);
    else if (!errorText.empty())
        windowPrompts().showWarning(errorText, productTitle());
    if (!opened) {
        // No document before this open (a first window, or one whose
        // document went for it): not an empty window.
        if (m_doc == nullptr && !screenshotRequested())
            showLaunchScreen();
        return false;
    }
    // The import logged its warnings as it read.
    m_documents->setOpenWarnings(takePending ? std::move(importWarnings) : doc->openWarnings(), takePending);
    if (m_doc != nullptr) {
        // Recovery is closed while the document still exists; resetForReopen deletes it.
        m_doc->closeRecovery();
        resetForReopen();
    }
    m_doc = doc.release();
    return finishWindowSetup();
}

bool QelScoreWindow::showLaunchScreen()
{
    // Not again from the failure of its own new score.
    if (m_doc != nullptr || m_launch_requested)
        return false;
    // Set around the open for two readers: the guard above, which stops a failed new score from
    // calling itself again, and finishWindowSetup, which then picks launch mode even when the
    // process has shown the launch screen before.
    m_launch_requested = true;
    const bool opened = openDocument({}, false, false);
    m_launch_requested = false;
    return opened;
}

// Needs a document in m_doc. The order matters: the state is reset before values are put into it,
// the systems are made before the selected staff is checked, and the frame shows only after the
// panels have been served.
bool QelScoreWindow::finishWindowSetup()
{
    QelAppPublic* app = QelAppCtl::instance();
    m_in_setup = true;
    m_frame->openProgressBox();
    // Starts as opened, so a window that does not start the engine itself reports no failure
    // further down.
    QelEngineOpenResult engine;
    engine.opened = true;
    // m_setup_pending turns false when the first set-up ends, so a second document opened into the
    // first window takes the waiting branch and does not start the engine again.
    if (m_first_window && m_setup_pending && app != nullptr) {
        app->startAudioEngine(kNoWindow, engine);
        app->checkRequiredPlaybackLinks();
    } else if (app != nullptr) {
        // The first window may still be starting the engine this one plays
        // through.
        app->waitForAudioEngine();
    }
    // Number 0 skips recovery. Clearing comes before starting, since both work under the same
    // number and the reverse order could remove what the new run has begun to write.
    if (const std::uint32_t number = m_doc->recoveryNumber(); number != 0) {
        m_frame->showProgressText(translate(u"Clearing deltas...", kWindowSource));
        m_doc->clearRecoveryFiles(number);
        m_doc->startRecovery(number);
        m_frame->showProgressText(translate(u"Copying for recovery...", kWindowSource));
        writeRecoverySavedCopy(m_doc->model());
    }
    loadDocumentPlayback();
    m_ui_state->reset();
    m_dialogs->loadFontFamilies();
    m_dialogs->applyPreferencesToState();
    m_ui_state->modes().setScoreEmpty(m_doc->model().partCount() == 0);
    applyDebuggingFlags();
    if (Score_layout* layout = currentLayout())
        m_ui_state->initSelection(m_doc->model(), *layout);
    if (m_doc->m_is_new) {
        // exchange reads and sets the flag in one step, so two windows opening new scores at once
        // cannot both be first. The first new score gets false and launch mode; the next gets true
        // and parts control, unless showLaunchScreen asked for it.
        const bool shown = g_launch_screen_shown.exchange(true);
        m_ui_state->setUIMode(shown && !m_launch_requested ? kModePartsControl : kModeLaunch);
    }
    // The score shows at nine tenths, snapped to whole-pixel staff spaces.
    if (QelScoreView* v = view()) {
        m_frame->showProgressText(translate(u"Creating systems...", kWindowSource));
        // With a host window a first paint will follow, and the rest of the layout can be finished
        // after it; without one the systems are made at once.
        if (v->hostWindow() != nullptr)
            v->createSystemsForFirstPaint();
        else
            v->createSystems();
        v->zoomBy(kDocumentZoom, true);
    }
    // The current staff needs the systems, which the view has only now.
    if (Score_layout* layout = currentLayout())
        m_ui_state->validateSelectedStaff(*layout);
    m_documents->showOpenWarnings();
    m_documents->loadPresets();
    setUpLaunchScreen();
    // Comes after the mode is chosen, because in launch mode the caption is the product title
    // alone.
    updateWindowTitle();
    updateToolbarTitle();
    m_commands->enableDocumentCommands(true);
    m_commands->buildDynamicPartsMenu();
    m_doc->addToRecentFiles();
    {
        // The values match the fields of Seen_revisions by position, not by name: measuresRevision
        // goes into layout, videoRevision into view, rehearsalRevision into playlist. Keep both
        // orders in step. They are taken before updateFromState below, so what loading counted
        // does not pass for a later edit.
        const Score_model& model = m_doc->model();
        m_seen = Seen_revisions{model.measuresRevision(),    model.videoRevision(),     model.partsRevision(),
                                model.instrumentsRevision(), model.rehearsalRevision(), model.tabTuningsRevision()};
    }
    loadTheme();
    setUpToolbar();
    m_input->setUpHandwritingView();
    m_frame->showProgressText(translate(u"Finishing...", kWindowSource));
    serviceInterfaces();
    updateFromState();
    // The counterpart of stopTimers in resetForReopen: the timers run only once state and panels
    // belong to the new document.
    m_panels->startTimers();
    m_frame->closeProgressBox();
    // The test includes app, so the uses of app that depend on firstSetup need no null check of
    // their own.
    const bool firstSetup = m_first_window && m_setup_pending && app != nullptr;
    const bool rewire = lockedAppPreferences()->m_enable_rewire;
    if (firstSetup && rewire && !app->isReWireRegistered())
        app->registerWithReWire();
    m_frame->showFrame();
    m_visible = true;
    // After the frame shows: the notice never keeps the window from the user.
    if (!engine.opened && !engine.message.empty())
        m_playback->reportAudioDeviceFailure(engine);
    if (const std::uint32_t number = m_doc->recoveryNumber(); number != 0)
        setDocumentRefState(number, true, m_doc->model().hasRecoveredFrom());
    // The main thread recovers what the last run left open; while anything
    // waits for that, the first window does not look for updates.
    if (firstSetup) {
        // Asked before the post, since the main thread may start on the recoverable documents at
        // once and change the answer.
        const bool recoverable = app->hasRecoverableDocuments();
        app->postToMainThread(kMsgReopenRecoverable, 0, 0);
        if (!recoverable)
            checkForUpdatesOnce(*app);
    }
    m_setup_pending = false;
    m_in_setup = false;
    // A close asked for during set-up is carried out last, because it may delete the document the
    // steps above read. The answer stays true, as the document did open.
    if (m_close_deferred) {
        m_close_deferred = false;
        closeDocument(kCloseWindow);
    }
    return true;
}

// The first document packet of the header decides and ends the search; a header without one leaves
// the debug switches as they are.
void QelScoreWindow::applyDebuggingFlags()
{
    Core_packet_list& header = m_doc->model().headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_DOCUMENT)
            continue;
        std::uint32_t flags = 0;
        node->m_packet.getUInt32(PROP_DEBUGGING_FLAGS, flags);
        unpackDebugOptions(m_ui_state->modes().mutableDebug(), flags);
        return;
    }
}

void QelScoreWindow::loadDocumentPlayback()
{
    if (m_doc == nullptr)
        return;
    // The report fills as the dispatcher rebuilds the mixer and the instruments.
    m_ui_state->modes().mutableLoadReport().clear();
    m_frame->showProgressText(translate(u"Loading plug-ins...", kWindowSource));
    m_playback->refreshPlaybackInstruments();
    m_frame->showProgressText(translate(u"Loading instruments...", kWindowSource));
    m_playback->refreshPlaybackOutputs();
    if (QelDocumentPlayback* playback = documentPlayback()) {
        const ustring text = translate(u"Loading samples...", kWindowSource);
        m_frame->showProgressText(text);
        // A score without parts requests no samples, but the loop below still waits out a load
        // that is already running.
        if (m_doc->model().partCount() != 0)
            playback->loadDocumentSamples(m_doc->model().documentId());
        // The loader ends the wait; the window answers its messages meanwhile.
        while (playback->isLoadingSamples()) {
            m_frame->showProgressText(text);
            // Handlers run inside this loop, with set-up half done when finishWindowSetup is the
            // caller; m_in_setup is there to hold back a close until it ends.
            m_frame->serveMessages(kSampleWaitMs);
        }
    }
    // The load report emptied at the start has been filled by now.
    m_panels->showLoadWarnings();
}

// Answers false, without touching the document, when there is none, when another open is pending
// or when the score is a pristine untitled one. The view is refreshed in each case.
bool QelScoreWindow::mergeScore(const Score_model& other)
{
    bool merged = false;
    if (m_doc != nullptr && !m_documents->hasPendingOpen() && !m_doc->isPristineUntitled()) {
        // The received score is read as a document opened on its own would
        // be; its parts and music then come in as steps that undo.
        Score_model source = other;
        // The repair works on a copy, as other is const and stays the caller's.
        repairQuietly(source, false);
        Score_model& model = m_doc->model();
        UI_score_transfer transfer;
        merged = transfer.run(source, model);
        if (merged) {
            // Added parts join the views' part lists.
            if (transfer.m_parts_created)
                model.rebuildLayouts();
            documentChanged();
        }
    }
    refreshLayoutAndView();
    return merged;
}

// The answer follows the editing mode: parts control has a layout of its own outside the index. A
// pointer taken before setUIMode may thus not be the current layout after it. Null without a
// document or state.
Score_layout* QelScoreWindow::currentLayout() const
{
    if (m_doc == nullptr || m_ui_state == nullptr)
        return nullptr;
    if (m_ui_state->modes().isPartsControlMode())
        return &m_doc->model().partsControlLayout();
    return m_doc->model().layoutAt(m_ui_state->modes().layoutIndex());
}

bool QelScoreWindow::hasPristineDocument() const
{
    return m_doc != nullptr && m_doc->isPristineUntitled();
}

bool QelScoreWindow::showsDocument(std::int32_t documentId) const
{
    return m_doc != nullptr && m_doc->model().documentId() == documentId;
}

// The return value equals saved. False with cancelled set means the file dialog was dismissed;
// false with neither flag set means there was no document or the write failed.
bool QelScoreWindow::saveDocument(bool saveAs, bool& saved, bool& cancelled, ustring& errorText)
{
    saved = false;
    cancelled = false;
    if (m_doc == nullptr)
        return false;
    // Text still open in the packet editor is committed first, so that the file contains it.
    m_panels->commitPacketEditor();
    std::filesystem::path path = m_doc->file();
    if (path.empty() || saveAs) {
        // The pair of nulls ends the list.
        const TFilter_spec filters[] = {
            {kDocumentTypeName, kDocumentPattern}, {kAllFilesName, kAllFilesPatterns}, {nullptr, nullptr}};
        std::filesystem::path chosen;
        if (!windowPrompts().chooseSavePath(filters, m_doc->proposedFile(kDocumentExtension), chosen)) {
            cancelled = true;
            return false;
        }
        path = std::move(chosen);
    }
    saved = m_doc->saveScore(path, errorText);
    if (saved) {
        m_doc->markSaved();
        // The document takes the new path only after a successful write: if A.scrivo fails to save
        // as B.scrivo, it still belongs to A.scrivo.
        if (path != m_doc->file())
            m_doc->setFile(path);
    }
    return saved;
}

// Cuts playback loose from the document, but neither deletes it nor clears m_doc. A close runs
// this twice, once directly and once through resetForReopen, so it has to bear repeating.
void QelScoreWindow::releaseDocument()
{
    if (m_doc == nullptr)
        return;
    const std::int32_t id = m_doc->model().documentId();
    // The dispatcher holds the document it plays: it stops before the
    // document goes (a revert or a close while playing).
    if (Ply_control* dispatcher = getDispatcher();
        dispatcher != nullptr && dispatcher->isPlaying() && dispatcher->playingDocument() == id)
        dispatcher->stopNow();
    if (m_ui_state != nullptr && m_ui_state->modes().isPerformMode())
        m_ui_state->setUIMode(kModeSelect);
    QelDocumentPlayback* playback = documentPlayback();
    if (playback == nullptr)
        return;
    // The id is compared so that another window's document goes on playing.
    if (playback->isPlaying(id))
        playback->stopNow();
    playback->releaseDocument(id);
}

// True means the window itself will close. False covers a cancelled close, a refused exit and a
// window kept after its document went.
bool QelScoreWindow::closeDocument(int mode)
{
    const ustring caption = productTitle();
    QelAppPublic* app = QelAppCtl::instance();
    const bool hadDocument = m_doc != nullptr;
    if (hadDocument) {
        // Committing can change the document, so it comes before isModified is asked.
        m_panels->commitPacketEditor();
        QelDocumentPlayback* playback = documentPlayback();
        // Playback stops before the question, and stays stopped if the answer is Cancel.
        if (playback != nullptr && playback->isPlaying(m_doc->model().documentId()))
            playback->stopNow();
        if (m_doc->isModified()) {
            const ustring title = m_doc->displayName();
            const QelAnswer answer = windowPrompts().askYesNoCancel(
                fillPlaceholder(translate(u"Do you want to save the changes made to \"%1%\"?", kWindowSource), title),
                caption);
            if (answer == QelAnswer::Cancel)
                return false;
            // No falls through and drops the changes. After Yes, dismissing the file dialog calls
            // the close off, while a failed write asks once more whether to close regardless.
            if (answer == QelAnswer::Yes) {
                bool saved = false, cancelled = false;
                ustring errorText;
                saveDocument(false, saved, cancelled, errorText);
                if (cancelled)
                    return false;
                if (!saved) {
                    ustring text = fillPlaceholder(translate(u"\"%1%\" was not saved.", kWindowSource), title);
                    text += u"\r\n";
                    text += translate(u"Do you still want to close?", kWindowSource);
                    if (!windowPrompts().askYesNo(text, caption))
                        return false;
                }
            }
        }
        // The questions about the document are over and it goes from here on. Usage history,
        // recovery and playback are dealt with while it can still be read.
        if (lockedAppPreferences()->m_usage_history)
            m_doc->recordUsageHistory();
        m_doc->closeRecovery();
        m_panels->releasePacketEditor();
        m_input->forgetHandwritingDocument();
        closeEffectWindowsOfDocument(m_doc->model().documentId());
        m_playback->closeVideoWindow();
        releaseDocument();
    }
    const std::size_t windows = app != nullptr ? app->windowCount() : 1;
    // Under kCloseKeepLastWindow, a sole window with a document is kept, while one of two windows,
    // or a sole window that was already empty, closes.
    const bool keep = mode == kCloseKeepWindow || (mode == kCloseKeepLastWindow && hadDocument && windows == 1);
    if (hadDocument)
        resetForReopen();
    if (keep) {
        updateWindowTitle();
        // Close keeps the last window: it offers a new score or another file.
        if (mode == kCloseKeepLastWindow && hadDocument && !screenshotRequested())
            showLaunchScreen();
        return false;
    }
    if (windows <= 1 && app != nullptr) {
        ustring refusal;
        if (!app->canExit(refusal)) {
            windowPrompts().showWarning(refusal, caption);
            return false;
        }
        app->lastWindowClosing();
    }
    // Set before posting, so closePosted already answers true when the close message is handled.
    m_close_posted = true;
    postClose();
    return true;
}

// Works without a document too. Panels, dialogs and effect windows close before the document is
// deleted; commands and titles are updated afterwards, when m_doc is null.
void QelScoreWindow::resetForReopen()
{
    m_panels->releasePacketEditor();
    m_panels->stopTimers();
    m_ui_state->setUIMode(kModeSelect);
    m_panels->closeToolPanel();
    if (m_doc != nullptr)
        closeEffectWindowsOfDocument(m_doc->model().documentId());
    m_playback->closeVideoWindow();
    m_panels->closeOpenPanels();
    // It reads the document that goes now.
    m_panels->closeUseRulesDialog();
    if (m_doc != nullptr) {
        QelScoreDoc* doc = m_doc;
        // The dispatcher may still play the document: it lets go first.
        releaseDocument();
        // releaseDocument reads m_doc, so the pointer is cleared after it, yet before the delete:
        // code reached from the destructor then finds no document instead of a half-destroyed one.
        // The view is reset once the document is gone.
        m_doc = nullptr;
        delete doc;
        if (QelScoreView* v = view())
            v->resetView();
    }
    m_commands->enableDocumentCommands(false);
    m_commands->resetDynamicPartsMenu();
    updateWindowTitle();
    updateToolbarTitle();
}

void QelScoreWindow::updateWindowTitle()
{
    const ustring title = productTitle();
    if (m_doc == nullptr || m_ui_state->modes().isLaunchMode()) {
        m_caption = title;
        if (m_panels->hasPacketEditor())
            m_panels->setPacketEditorCaption(title);
    } else if (!m_doc->displayName().empty()) {
        // A modified score named Waltz gives "Waltz* - " and the product title for the frame, and
        // "Waltz* (packets)" for the packet editor.
        const ustring mark = m_doc->isModified() ? u"*" : u"";
        m_caption = m_doc->displayName() + mark + u" - " + title;
        if (m_panels->hasPacketEditor())
            m_panels->setPacketEditorCaption(m_doc->displayName() + mark + u" (packets)");
    } else {
        m_caption = title;
    }
    m_frame->applyCaption(m_caption);
    m_panels->applyPacketEditorCaption();
}

void QelScoreWindow::updateToolbarTitle()
{
    // The title is kept even without a toolbar, so toolbarTitle answers correctly; the cast passes
    // over a docked panel that is not a toolbar.
    m_toolbar_title = m_doc != nullptr ? m_doc->displayName() : ustring();
    if (m_toolbar_view != nullptr)
        if (auto* bar = dynamic_cast<UI_toolbar*>(m_toolbar_view->panel()))
            bar->setTitle(m_toolbar_title);
}
