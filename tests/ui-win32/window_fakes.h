#pragma once
// Stand-ins for the application object, the questions and the dispatcher's
// side of closing, and a support folder of our own with the new-score file,
// a template and a demo. Each fake registers itself for its lifetime.
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/playback/document_playback.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "util/app_services.h"
#include "util/path_text.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Fake_app final : public QelAppPublic {
public:
    Fake_app() { QelAppCtl::setInstance(this); }
    ~Fake_app() override { QelAppCtl::setInstance(nullptr); }

    ustring productName() const override { return u"Scrivo"; }
    bool isXPOrLater() const override { return true; }
    bool isVistaOrLater() const override { return true; }
    bool isWindows8OrLater() const override { return true; }
    float dpiScaleForWindow(Window_handle window) const override
    {
        scaleAsked.push_back(window);
        return dpiScale;
    }
    float monitorDpiForWindow(Window_handle) const override { return 96.0f; }
    bool hasIntegratedPen() const override { return false; }
    ustring osVersionText() const override { return u"Linux"; }
    bool isMainThread() const override { return false; }
    Locked_preferences preferences() override;
    bool startAudioEngine(Window_handle, QelEngineOpenResult& result) override
    {
        ++engineStarts;
        result.opened = engineStart ? engineStart(result.message) : true;
        return result.opened;
    }
    void waitForAudioEngine() override { ++engineWaits; }
    void openInputDevices() override {}
    void checkRequiredPlaybackLinks() override { ++linkChecks; }
    bool reportReWireFailure() override { return false; }
    bool hasRecoverableDocuments() override { return recoverable; }
    bool isReWireRegistered() override { return reWireRegistered; }
    bool registerWithReWire() override
    {
        ++reWireRegistrations;
        return false;
    }
    void updateSamplerPaths() override {}
    void registerWindow(QelAppWindow*) override {}
    void unregisterWindow(QelAppWindow*) override {}
    std::size_t windowCount() const override { return windows; }
    std::size_t occupiedWindowCount() const override { return windows; }
    bool initialWindowPlacement(ustring_view, QelWindowPlacement&) override { return false; }
    // The placement stored under storedPlacementName, when it has one.
    bool storedWindowPlacement(ustring_view name, QelWindowPlacement& placement) override
    {
        ++placementReads;
        if (storedPlacementName.empty() || name != storedPlacementName)
            return false;
        placement = storedPlacement;
        return true;
    }
    ustring storedPlacementName;
    QelWindowPlacement storedPlacement;
    int placementReads = 0;
    void saveWindowPlacement(const QelWindowPlacement& placement, ustring_view name) override
    {
        placements.emplace_back(ustring(name), placement);
    }
    void setMainWindow(Window_handle) override {}
    Window_handle mainWindow() const override { return main; }
    void rebuildRecentMenus() override { ++recentRebuilds; }
    bool canExit(ustring& message) override
    {
        message = exitRefusal;
        return exitRefusal.empty();
    }
    bool openFile(const std::filesystem::path& path, Score_model*, bool newWindow) override
    {
        opened.push_back(pathDisplayText(path));
        openedPaths.push_back(path);
        openedInNewWindow.push_back(newWindow);
        return false;
    }
    bool openFileUntitled(const std::filesystem::path& path) override
    {
        openedUntitled.push_back(pathDisplayText(path));
        return false;
    }
    bool importFile(const ustring& path) override
    {
        imported.push_back(path);
        return false;
    }
    bool takePendingDocument(Score_model&, std::vector<ustring>&) override { return false; }
    void stopPlayingInAllWindows() override
    {
        if (stopAll)
            stopAll();
    }
    void lastWindowClosing() override { ++lastWindowClosings; }
    void postToVideoThread(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override
    {
        if (videoThreadPost)
            videoThreadPost(message, wParam, lParam);
    }
    void postToMainThread(std::uint32_t message, std::uint64_t, std::int64_t) override
    {
        mainThreadPosts.push_back(message);
    }
    // Any thread (the video thread posts here).
    void postToAllWindows(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override
    {
        std::lock_guard hold(allWindowPostsLock);
        allWindowPosts.push_back({message, wParam, lParam});
    }
    void signalPositionEvent() override {}
    void signalRefreshEvent() override {}
    void signalDeviceEvent() override {}
    void signalMidiInputEvent() override {}
    void checkForUpdates(bool quiet) override { updateChecks.push_back(quiet); }
    void checkForSoundUpdates() override {}
    bool queryProgramUpdate(bool&, ustring&) override { return false; }
    bool startProgramUpdate(ustring&) override { return false; }
    void installSoundPack(const ustring&) override {}
    bool isInstallingSoundPack() const override { return false; }
    void showReWireSlaveNotice() override {}
    bool runCommandLine(const ustring&, const std::vector<ustring>&) override { return false; }
    bool runElevatedCommand(const ustring&, const std::vector<ustring>&, ustring&) override { return false; }
    bool runElevatedCommandLine(const std::vector<ustring>&, ustring&) override { return false; }

    // Where thread messages to the video thread go; nowhere when unset.
    std::function<void(std::uint32_t, std::uint64_t, std::int64_t)> videoThreadPost;
    struct Posted {
        std::uint32_t message;
        std::uint64_t wParam;
        std::int64_t lParam;
    };
    std::mutex allWindowPostsLock;
    std::vector<Posted> allWindowPosts;
    // Starts a real engine when set: true, or false with the reason.
    std::function<bool(ustring&)> engineStart;
    std::size_t windows = 1;
    std::vector<std::pair<ustring, QelWindowPlacement>> placements;
    Window_handle main = kNoWindow;
    std::vector<ustring> opened;
    // The same paths with their bytes.
    std::vector<std::filesystem::path> openedPaths;
    std::vector<bool> openedInNewWindow;
    std::vector<ustring> openedUntitled;
    std::vector<ustring> imported;
    // What stopping every window does (each window's WM_USER+22).
    std::function<void()> stopAll;
    // The screen scale reported, and the windows it was asked for.
    float dpiScale = 1.0f;
    mutable std::vector<Window_handle> scaleAsked;
    int engineStarts = 0;
    int engineWaits = 0;
    bool reWireRegistered = false;
    int reWireRegistrations = 0;
    int linkChecks = 0;
    std::vector<std::uint32_t> mainThreadPosts;
    int recentRebuilds = 0;
    int lastWindowClosings = 0;
    bool recoverable = false;
    // The quiet flag of each update check.
    std::vector<bool> updateChecks;
    ustring exitRefusal;
};

// Answers from a script, in order; a question beyond the script fails the
// test and answers Cancel (No, false).
class Scripted_prompts final : public QelWindowPrompts {
public:
    Scripted_prompts() { setWindowPrompts(this); }
    ~Scripted_prompts() override { setWindowPrompts(nullptr); }

    bool askRecoverChanges(const ustring& recoveredFrom) override;
    QelAnswer askYesNoCancel(const ustring& text, const ustring& caption) override;
    bool askYesNo(const ustring& text, const ustring& caption) override;
    void showWarning(const ustring& text, const ustring& caption) override;
    bool chooseSavePath(const TFilter_spec* filters, const std::filesystem::path& initialPath,
                        std::filesystem::path& path) override;
    bool chooseOpenPath(const ustring& filterName, const ustring& patterns, const ustring& defaultExtension,
                        std::filesystem::path& path) override;
    bool chooseOpenPaths(const ustring& filterName, const ustring& patterns, const ustring& defaultExtension,
                         std::vector<std::filesystem::path>& paths) override;
    // Answered from answers: Yes is the first button.
    bool askFirstOrSecond(const ustring& text, const ustring& caption, const ustring& first,
                          const ustring& second) override;
    // Kept in boxedWarnings with the box's state as shown; the box then
    // takes boxAnswer when one is set.
    void showWarningWithBox(const ustring& text, const ustring& caption, bool& alwaysShow) override;

    std::deque<QelAnswer> answers;
    struct Boxed_warning {
        ustring text, caption;
        bool box_at_start = false;
    };
    std::vector<Boxed_warning> boxedWarnings;
    std::optional<bool> boxAnswer;
    // Empty: the open dialog is cancelled.
    std::deque<std::filesystem::path> openPaths;
    // The files of each multiple-open dialog; an empty list cancels it.
    std::deque<std::vector<std::filesystem::path>> openPathLists;
    // "name|patterns|extension" of each open dialog shown.
    std::vector<std::string> openFilters;
    // Empty: the save dialog is cancelled.
    std::deque<std::filesystem::path> savePaths;
    std::vector<ustring> asked;
    std::vector<ustring> warnings;
    std::vector<std::filesystem::path> offeredPaths;
};

class Recording_playback final : public QelDocumentPlayback {
public:
    Recording_playback() { setDocumentPlayback(this); }
    ~Recording_playback() override { setDocumentPlayback(nullptr); }
    bool isPlaying(std::int32_t documentId) override { return playing && documentId == playingId; }
    void stopNow() override
    {
        calls.push_back("stop");
        playing = false;
    }
    void releaseDocument(std::int32_t documentId) override
    {
        calls.push_back(playing && documentId == playingId ? "release-while-playing" : "release");
    }
    void loadDocumentSamples(std::int32_t documentId) override { loadedFor = documentId; }
    bool isLoadingSamples() override
    {
        if (loadingPolls == 0)
            return false;
        --loadingPolls;
        return true;
    }
    bool playing = false;
    std::int32_t playingId = 0;
    std::int32_t loadedFor = 0;
    // How many more polls answer that samples are loading.
    int loadingPolls = 0;
    std::vector<std::string> calls;
};

// A support folder under a fresh temporary folder: New/NewFile.scrivo,
// Templates/Lead Sheet.scrivo and demo/etude-for-two.scrivo, all copies of
// the shipped files; scratch/ for the test's own files.
class Support_folder final : public App_services {
public:
    Support_folder();
    ~Support_folder() override;

    ustring applicationTitle() const override { return u"Scrivo"; }
    Window_handle mainWindow() const override { return kNoWindow; }
    void postToAllWindows(std::uint32_t, std::uint64_t, std::int64_t) override {}
    bool runElevatedCommands(std::vector<ustring>, ustring&) override { return false; }
    void openFileFilters(unit_vector& out) const override;
    ustring programFolder() const override { return root; }
    ustring supportFolder() const override { return root; }
    // Empty: documents get no recovery unless a test names a folder.
    ustring userDataFolder() const override { return userData; }

    // A copy of the demo at scratch/<name>.
    ustring scratchCopy(const std::string& name) const;

    ustring root;
    ustring demo;
    ustring templ;
    ustring scratch;
    ustring userData;
};
