// Where a document goes: the window that shows it, an empty window, a
// window with an untouched new score, or a new window thread. Documents that
// exist only in memory travel through the pending list; sound packs install.
#include "convert/conv_import.h"
#include "platform/crash_log.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/app_control/app_pending_documents.h"
#include "ui-win32/app_control/app_window_set.h"
#include "ui-win32/app_control/instance_handoff.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
#include "ui/services/ui_rezu.h"
#include "util/app_messages.h"
#include "util/log.h"
#include "util/path_text.h"
#include "util/regular_file.h"
#include "util/util_localization.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

// Goes to translate() along with each text this code has translated.
constexpr char kOpenSource[] = "ui-win32/qelappctl";
// Only a debug build honours the crash reporter's test document.
constexpr char16_t kCrashTestDocument[] = u"Qel-test-crash-reporter.scrivo";
// Deleted from the user data directory after an install when there is no dispatcher to reset. Each
// row holds 20 units with the closing zero, so a name may have 19 at most; these two have 18.
constexpr char16_t kSamplerCaches[][20] = {u"SamplerDef32.cache", u"SamplerDef64.cache"};
// The pause between two looks at a pending reset. Each pause adds one dot to the progress text, so
// a reset of two seconds shows about four.
constexpr std::uint32_t kResetPollMs = 500;

// An OK/Cancel question on the calling thread's display (OK labelled ok); a
// thread without one cannot ask and answers Cancel.
bool askOkCancel(const ustring& text, const ustring& caption, const ustring& ok = u"&OK")
{
    platform::window::Display* display = dialogThreadDisplay();
    if (display == nullptr)
        return false;
    QelMessageBox box;
    box.m_message = text;
    box.setCaption(caption);
    // Button 1 is left out, so OK sits on button 2 and Cancel on button 3. Only button 2 counts as
    // consent; any other result is a no.
    box.m_button1.clear();
    box.m_button2 = ok;
    box.m_button3 = u"&Cancel";
    return box.runModal(*display, dialogActiveWindow()) == kMessageBoxButton2;
}

}  // namespace

// Decides in openFile and openRequestedPath whether a path goes through the importers or is opened
// as it is.
bool isImportPath(const ustring& path)
{
    return canConvert(path);
}

// An empty result means there is nothing against opening the path; callers test for that and show
// the text otherwise.
ustring notAFileReason(const ustring& path)
{
    return notRegularFileReason(path);
}

// The path goes in after the translation, so the text is looked up with its %1% still in place.
// The reason follows after a blank line; without one the message is the single sentence.
ustring cannotOpenText(const ustring& path, const ustring& reason)
{
    ustring text = fillPlaceholder(translate(u"The file %1% could not be opened.", kOpenSource), path);
    if (!reason.empty()) {
        text += u"\r\n\r\n";
        text += reason;
    }
    return text;
}

bool namesSameFile(const ustring& first, const ustring& second)
{
    // Equal texts match without a look at the disk, so a file that is gone still equals itself,
    // and two empty texts match too.
    if (first == second)
        return true;
    std::string one, two;
    // A text that does not convert to UTF-8 gives no path to compare, so the answer is no.
    if (!wideToUtf8Checked(first, one) || !wideToUtf8Checked(second, two))
        return false;
    return pathsNameSameFile(std::filesystem::path(one), std::filesystem::path(two));
}

bool pathsNameSameFile(const std::filesystem::path& first, const std::filesystem::path& second)
{
    namespace fs = std::filesystem;
    if (first == second)
        return true;
    const std::string& one = first.native();
    const std::string& two = second.native();
    // Two empty paths have matched above, so just one can be empty here, and that one names no
    // file.
    if (one.empty() || two.empty())
        return false;
    struct stat a {
    }, b{};
    // stat follows symbolic links, and device plus inode identify a file, so a score reached
    // through a link or a second hard link is still recognised. The inode alone would not do: two
    // file systems can use the same number.
    if (::stat(one.c_str(), &a) == 0 && ::stat(two.c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // Where one of them is gone, the paths as the system would resolve them.
    std::error_code failure, other;
    // The part of the path that exists is resolved and the rest only tidied: with no folder "a" on
    // disk, /tmp/a/../x and /tmp/x come out equal. An error left by either side makes the answer
    // no.
    const fs::path p = fs::weakly_canonical(fs::absolute(fs::path(one), failure), failure);
    const fs::path q = fs::weakly_canonical(fs::absolute(fs::path(two), other), other);
    return !failure && !other && p == q;
}

bool QelAppCtl::openFile(const std::filesystem::path& path, Score_model* document, bool newWindow)
{
    return openFile(path, document, newWindow, {});
}

// Without a document the untitled wish holds in the full openFile, unless the path is empty.
bool QelAppCtl::openFileUntitled(const std::filesystem::path& path)
{
    return openFile(path, nullptr, false, {}, true);
}

// Tries, in this order, the window that already shows the file, an empty window, a window with an
// untouched new score, and last a new window thread. With newWindow set it goes straight to the
// last. True means the request was passed on, not that the document has loaded: the opening itself
// happens later, on a posted message.
bool QelAppCtl::openFile(const std::filesystem::path& path, Score_model* document, bool newWindow,
                         std::vector<ustring> importWarnings, bool untitled)
{
    logMessage(kLogUI, u"Opening file named '%s'", pathDisplayText(path).c_str());
    bool pending = false;
    if (document != nullptr) {
        // The list gets a copy, because the window takes the document later, when the caller's
        // model may be gone; importFile, for one, passes a local variable.
        m_pending->push(std::make_unique<Score_model>(*document), std::move(importWarnings));
        pending = true;
    }
    const std::filesystem::path cleaned = pathWithoutDoubleQuotes(path);
    // What messages and the importers take of it.
    const ustring shown = pathDisplayText(cleaned);
#ifndef NDEBUG
    if (shown.find(kCrashTestDocument) != ustring::npos) {
        logMessage(kLogErrors, u"Crash reporter is being tested.");
        platform::CrashLog::instance().writeFile();
    }
#endif
    // A path handed over from outside is opened as the user could open it
    // and only when it names a file: a pipe or a device would never end.
    if (!cleaned.empty()) {
        // An empty path skips this test: it stands for a pending document or a plain new window.
        const ustring reason = notRegularFileReason(cleaned.native());
        if (!reason.empty()) {
            showMessageText(cannotOpenText(shown, reason).c_str());
            return false;
        }
    }
    if (isRezuFile(shown)) {
        // True here says the path was dealt with. The user may have declined, or the install may
        // have failed, which installSoundPack reports itself.
        installSoundPack(shown);
        return true;
    }
    // A file of another format opens as File > Import opens it.
    if (document == nullptr && isImportPath(shown)) {
        Score_model model;
        std::vector<ustring> warnings;
        if (!importForOpening(shown, model, warnings))
            return false;
        // The second call has a document and an empty path, so it takes the pending route above
        // and cannot come back to this branch.
        return openFile(std::filesystem::path(), &model, false, std::move(warnings));
    }
    // A pending document or an import is untitled already.
    untitled = untitled && document == nullptr && !cleaned.empty();
    if (!newWindow) {
        // The states are read once and share their index with windows, so the searches below all
        // judge by the same picture.
        const std::vector<QelAppWindow*> windows = m_windows->snapshot();
        std::vector<QelWindowState> states;
        states.reserve(windows.size());
        for (QelAppWindow* window : windows)
            states.push_back(window->windowState());
        // An untitled copy is a new document, even of a score that is open.
        if (!cleaned.empty() && !untitled)
            for (std::size_t i = 0; i < windows.size(); ++i)
                if (states[i].hasDocument && !states[i].path.empty() && pathsNameSameFile(states[i].path, cleaned)) {
                    windows[i]->bringToFront();
                    return true;
                }
        // The old score is closed before the new path is handed over, and the message that starts
        // the opening is posted last, once the window has the path and the pending flag it is to
        // act on.
        const auto handOver = [&](QelAppWindow& window, bool closeFirst) {
            window.bringToFront();
            if (closeFirst)
                window.sendMessage(kMsgCloseDocument, 2, 0);
            window.handOverOpen(cleaned, pending);
            window.postMessage(kMsgOpenHandedOver, untitled ? 1 : 0, 0);
        };
        // Empty windows come first, as nothing has to be closed in them. A window with an open
        // under way has no document yet and would look empty too; without the pendingOpen test,
        // two files opened in quick succession could land in the same window.
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (!states[i].hasDocument && !states[i].pendingOpen) {
                handOver(*windows[i], false);
                return true;
            }
        // An untouched score gives way only to a file or a document. A request with neither asks
        // for a blank window, so it goes on to a new one.
        if (!cleaned.empty() || document != nullptr)
            for (std::size_t i = 0; i < windows.size(); ++i)
                if (states[i].pristine && !states[i].pendingOpen) {
                    handOver(*windows[i], true);
                    return true;
                }
    }
    // The main loop builds its wait list from the window threads, so they are added on its thread:
    // handleThreadMessage takes this message and calls addWindowThread. The two flags share wParam
    // as separate bits, and text is used only when path is empty.
    QelThreadMessage message;
    message.message = kMsgOpenInNewWindow;
    message.wParam = (pending ? kNewWindowPending : 0) | (untitled ? kNewWindowUntitled : 0);
    message.path = cleaned;
    message.text = shown;
    postToMainThread(message);
    return true;
}

bool QelAppCtl::takePendingDocument(Score_model& model, std::vector<ustring>& importWarnings)
{
    return m_pending->take(model, importWarnings);
}

// A failure is told to the user here, so callers just return. Warnings are not shown but travel
// with the document through the pending list.
bool QelAppCtl::importForOpening(const ustring& path, Score_model& model, std::vector<ustring>& warnings)
{
    ustring error;
    if (importScoreFile(path, model, error, &warnings))
        return true;
    tellOpenFailure(cannotOpenText(path, error));
    return false;
}

// A screenshot run gets the failure as its result in place of a message box.
void QelAppCtl::tellOpenFailure(const ustring& text)
{
    if (screenshotRequested())
        failScreenshotRun(text);
    else
        showMessageText(text.c_str());
}

// Opens in the given window and looks for no other. The file test is made here as well, since
// runMainLoop starts window threads for command-line paths without passing through openFile.
void QelAppCtl::openRequestedPath(QelScoreWindow& window, const std::filesystem::path& path, bool untitled)
{
    const ustring shown = pathDisplayText(path);
    const ustring reason = notRegularFileReason(path.native());
    if (!reason.empty()) {
        tellOpenFailure(cannotOpenText(shown, reason));
        return;
    }
    if (!isImportPath(shown)) {
        // The path itself is passed on, not its display text, so its bytes stay as they were.
        window.openDocument(path, false, untitled);
        return;
    }
    // The importers read wide paths.
    auto model = std::make_unique<Score_model>();
    std::vector<ustring> warnings;
    if (!importForOpening(shown, *model, warnings))
        return;
    {
        // The model has to be in the list before openDocument is called with an empty path, as
        // that path leads to no file.
        m_pending->push(std::move(model), std::move(warnings));
    }
    window.openDocument(ustring(), true, false);
}

// Shows the importer's own error alone, without the sentence about the file that cannotOpenText
// adds.
bool QelAppCtl::importFile(const ustring& path)
{
    Score_model model;
    ustring error;
    std::vector<ustring> warnings;
    if (!importScoreFile(path, model, error, &warnings)) {
        showMessageText(error.c_str());
        return false;
    }
    return openFile(std::filesystem::path(), &model, false, std::move(warnings));
}

void QelAppCtl::openReceivedFile(const ustring& path, const ustring& name, bool merge)
{
    // A file a peer pushes over the network opens only once the user says so.
    const ustring shown = name.empty() ? pathDisplayText(std::filesystem::path(toUtf8(path)).filename()) : name;
    const ustring question = fillPlaceholder(
        translate(u"A workstation on the network sent \u201C%1%\u201D. Do you want to open it?", kOpenSource), shown);
    // A thread without a display cannot ask, so nothing is opened from there either.
    if (!askOkCancel(question, productName(), u"&Open")) {
        logMessage(kLogUI, u"A received file was not opened: the user declined it.");
        return;
    }
    Score_model model;
    ustring error;
    if (!importScoreFile(path, model, error)) {
        showMessageText(error.c_str());
        return;
    }
    // The document is opened below with an empty path, so the name that was sent is set on the
    // model itself.
    unit_vector title(name.begin(), name.end());
    model.setDocumentName(title);
    // Merging comes first. Without a main window, without the merge wish, or when the window
    // refuses the merge, the score opens as a document of its own.
    if (QelAppWindow* window = m_windows->mainEntry(); window != nullptr && merge && window->mergeScore(model)) {
        window->bringToFront();
        return;
    }
    openFile(std::filesystem::path(), &model, false);
}

void QelAppCtl::installSoundPack(const ustring& path)
{
    const ustring caption = productName();
    if (!askOkCancel(rezuInstallQuestion(path), caption))
        return;
    std::unique_ptr<QelModelessBox> progress;
    ustring text = rezuInstallingText(path);
    if (platform::window::Display* display = dialogThreadDisplay()) {
        auto box = std::make_unique<QelModelessBox>();
        // With no buttons the box offers no answer; closeProgress takes it down.
        box->m_button1.clear();
        box->m_button2.clear();
        box->m_button3.clear();
        // The box is kept only once it is on screen. Otherwise progress stays null and the install
        // runs without it, which is why later uses test it first.
        if (box->showModeless(*display, nullptr, caption)) {
            progress = std::move(box);
            progress->setText(text);
        }
    }
    const auto closeProgress = [&] {
        if (progress)
            progress->destroyWindow();
        progress.reset();
    };
    std::vector<ustring> paths;
    ustring primary;
    // Only primary is used from here on, as the place to install to.
    buildSamplePaths(paths, primary);
    // Stays set until the install and the reset are over; each return below this line has to clear
    // it.
    m_installing_sound_pack.store(true);
    ustring error;
    if (!installRezuFile(path, primary, error)) {
        closeProgress();
        showMessageText(error.c_str());
        m_installing_sound_pack.store(false);
        return;
    }
    bool cachesCleared = true;
    if (Ply_control* dispatcher = getDispatcher()) {
        // The dispatcher is asked to reset itself, and this thread waits until that is done. The
        // cache files are deleted by hand only when there is no dispatcher.
        dispatcher->requestReset();
        while (dispatcher->isResetPending()) {
            platform::sleepMilliseconds(kResetPollMs);
            text += u".";
            if (progress)
                progress->setText(text);
        }
    } else {
        for (const char16_t* cache : kSamplerCaches) {
            std::error_code failure;
            // A file that is not there is no error for remove, so only a real failure counts. The
            // second cache is tried even when the first could not be deleted.
            std::filesystem::remove(std::filesystem::path(toUtf8(appPaths().userDataDir)) / toUtf8(cache), failure);
            if (failure) {
                logMessage(kLogErrors, u"Rezu install: error accessing directory (%s)",
                           utf8StringToWide(failure.message()).c_str());
                cachesCleared = false;
            }
        }
    }
    closeProgress();
    // After a cache that could not be deleted the user hears why, not an
    // empty box.
    const ustring done =
        cachesCleared
            ? rezuInstalledText(path)
            : translate(u"The sound file was installed, but the sound cache could not be cleared.", kOpenSource);
    showMessageText(done.c_str());
    // Sent only after a successful install, when the reset or the deletion is over.
    postToAllWindows(kMsgSoundsInstalled, 0, 0);
    m_installing_sound_pack.store(false);
}
