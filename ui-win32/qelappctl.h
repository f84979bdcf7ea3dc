#pragma once
// The application object. Every window, dialog and service reaches it through
// QelAppCtl::instance() and calls it through QelAppPublic. The class QelAppCtl
// is declared here so that instance() can be reached from the layers below
// the shell; its operations are defined by the shell (ui_shell), which creates
// the one object and makes it the instance.
//
// Threads: the event setters and the post operations may be called from any
// thread; the window set is guarded by its own lock; everything else runs on
// the main thread unless its comment says otherwise.

#include "platform/window/window_events.h"
#include "text/ustring.h"
#include "ui-win32/qel_recent_documents.h"
#include "util/app_services.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class Locked_preferences;
struct QelAppPrefs;
class Score_model;
class QelAppWindow;
class QelScoreWindow;

// What the first window's engine start reports back (the audio engine's Part
// fills it).
struct QelEngineOpenResult {
    bool opened = false;
    ustring message;
};

// A window placement as the registry keeps it: flags, show command (1
// normal, 2 minimised, 3 maximised, 9 restore), the minimised and maximised
// positions and the normal rectangle, in root-window pixels.
struct QelWindowPlacement {
    std::int32_t flags = 0;
    std::int32_t showCommand = 0;
    std::int32_t minX = 0, minY = 0;
    std::int32_t maxX = 0, maxY = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Thread messages to the main thread.
inline constexpr std::uint32_t kMsgOpenHandedOffPath = platform::window::kUserMessage + 1;
inline constexpr std::uint32_t kMsgBringToFront = platform::window::kUserMessage + 2;
inline constexpr std::uint32_t kMsgOpenInNewWindow = platform::window::kUserMessage + 5;
// Its wParam's flags: take the pending document; open the path untitled.
inline constexpr std::uint64_t kNewWindowPending = 1;
inline constexpr std::uint64_t kNewWindowUntitled = 2;
inline constexpr std::uint32_t kMsgReopenRecoverable = platform::window::kUserMessage + 26;
// One idle call of the cloud library, as a tick of its timer gives.
inline constexpr std::uint32_t kMsgCloudLibraryIdle = platform::window::kUserMessage + 38;
// To score windows. kMsgOpenHandedOver's wParam 1 opens the path untitled.
inline constexpr std::uint32_t kMsgOpenHandedOver = platform::window::kUserMessage + 7;
inline constexpr std::uint32_t kMsgPlayPosition = platform::window::kUserMessage + 8;
inline constexpr std::uint32_t kMsgPlaybackState = platform::window::kUserMessage + 9;
inline constexpr std::uint32_t kMsgMidiInputWaits = platform::window::kUserMessage + 12;
inline constexpr std::uint32_t kMsgStopPlaying = platform::window::kUserMessage + 22;
inline constexpr std::uint32_t kMsgSoundsInstalled = platform::window::kUserMessage + 27;
// (+16, the close request, is named with the playback signals that send it:
// playback/dispatcher/ply_app_signals.h.)

class QelAppBase {
public:
    virtual ~QelAppBase();

    // "Software/Scrivo Music/<product> <major>".
    ustring registryRoot;
    // Window threads open, save and fill their menus from it at once.
    Shared_recent_documents recentDocuments;
};

class QelAppPublic : public QelAppBase {
public:
    ~QelAppPublic() override;

    virtual ustring productName() const = 0;
    // The title of the File menu's submenu of shipped scores.
    virtual ustring shippedScoresTitle() const { return u"Bundled Scores"; }
    virtual bool isXPOrLater() const = 0;
    virtual bool isVistaOrLater() const = 0;
    virtual bool isWindows8OrLater() const = 0;
    // Any thread.
    virtual float dpiScaleForWindow(Window_handle window) const = 0;
    virtual float monitorDpiForWindow(Window_handle window) const = 0;
    virtual bool hasIntegratedPen() const = 0;
    virtual ustring osVersionText() const = 0;
    // Any thread.
    virtual bool isMainThread() const = 0;
    // Any thread: the shared preferences, under their lock.
    virtual Locked_preferences preferences() = 0;
    // Any window thread: the one engine start of the process. A call while
    // another window's start runs waits for it, and every call after shares
    // its result; none starts a second engine.
    virtual bool startAudioEngine(Window_handle splash, QelEngineOpenResult& result) = 0;
    // Any window thread: returns once the start the first window began (or
    // is about to begin) has ended.
    virtual void waitForAudioEngine() {}
    virtual void openInputDevices() = 0;
    virtual void checkRequiredPlaybackLinks() = 0;
    virtual bool reportReWireFailure() = 0;
    virtual bool hasRecoverableDocuments() = 0;
    virtual bool isReWireRegistered() = 0;
    virtual bool registerWithReWire() = 0;
    virtual void updateSamplerPaths() = 0;
    // Writes the record into the user's hive and saves it.
    virtual void storePreferences(const QelAppPrefs& record) { (void)record; }
    // The "SamplePaths" value "0" of the user's hive, saved; false when not written.
    virtual bool storeSamplePath(const ustring& folder)
    {
        (void)folder;
        return false;
    }
    // Window threads.
    virtual void registerWindow(QelAppWindow* window) = 0;
    virtual void unregisterWindow(QelAppWindow* window) = 0;
    virtual std::size_t windowCount() const = 0;
    virtual std::size_t occupiedWindowCount() const = 0;
    virtual bool initialWindowPlacement(ustring_view name, QelWindowPlacement& placement) = 0;
    // Only a placement stored under the name; false when none is.
    virtual bool storedWindowPlacement(ustring_view name, QelWindowPlacement& placement)
    {
        (void)name;
        (void)placement;
        return false;
    }
    // Any thread: stores a window's placement under "Placement/<name>".
    virtual void saveWindowPlacement(const QelWindowPlacement& placement, ustring_view name)
    {
        (void)placement;
        (void)name;
    }
    virtual void setMainWindow(Window_handle window) = 0;
    virtual Window_handle mainWindow() const = 0;
    virtual void rebuildRecentMenus() = 0;
    virtual bool canExit(ustring& message) = 0;
    virtual bool openFile(const ustring& path, Score_model* document, bool newWindow) = 0;
    // The score at path as the base of a new untitled document: saving asks
    // for a path and the file stays as it is. False when nothing opens.
    virtual bool openFileUntitled(const ustring& path)
    {
        (void)path;
        return false;
    }
    virtual bool importFile(const ustring& path) = 0;
    // The oldest document handed to a new window, with what its import warned of.
    virtual bool takePendingDocument(Score_model& model, std::vector<ustring>& importWarnings) = 0;
    virtual void stopPlayingInAllWindows() = 0;
    virtual void lastWindowClosing() = 0;
    // Any thread.
    virtual void postToVideoThread(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    virtual void postToMainThread(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    virtual void postToAllWindows(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    virtual void signalPositionEvent() = 0;
    virtual void signalRefreshEvent() = 0;
    virtual void signalDeviceEvent() = 0;
    virtual void signalMidiInputEvent() = 0;
    virtual void checkForUpdates(bool quiet) = 0;
    virtual void checkForSoundUpdates() = 0;
    virtual bool queryProgramUpdate(bool& available, ustring& error) = 0;
    virtual bool startProgramUpdate(ustring& error) = 0;
    virtual void installSoundPack(const ustring& path) = 0;
    virtual bool isInstallingSoundPack() const = 0;
    virtual void showReWireSlaveNotice() = 0;
    virtual bool runCommandLine(const ustring& program, const std::vector<ustring>& arguments) = 0;
    virtual bool runElevatedCommand(const ustring& program, const std::vector<ustring>& arguments, ustring& error) = 0;
    virtual bool runElevatedCommandLine(const std::vector<ustring>& arguments, ustring& error) = 0;
};

// What routing a document looks at in a window, read on the window's thread.
struct QelWindowState {
    bool hasDocument = false;
    // A path or the pending document waits to open.
    bool pendingOpen = false;
    // The document is untitled and unchanged since it was made.
    bool pristine = false;
    ustring path;
    std::int32_t documentId = 0;
    // The frame's normal rectangle and show command.
    QelWindowPlacement placement;
};

// A score window as the application object sees it. Its own thread owns it.
class QelAppWindow {
public:
    virtual ~QelAppWindow() = default;
    // Any thread.
    virtual QelWindowState windowState() const
    {
        QelWindowState state;
        state.hasDocument = isOccupied();
        return state;
    }
    // Any thread; the window's thread merges. True when it merged.
    virtual bool mergeScore(const Score_model& other)
    {
        (void)other;
        return false;
    }
    // Any thread; delivered on the window's thread.
    virtual void postMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    // Any thread; returns once the window's thread has handled it.
    virtual void sendMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    // Any thread; returns once the window has kept the path to open (empty:
    // none) and whether to take the pending document, both read when
    // kMsgOpenHandedOver comes.
    virtual void handOverOpen(const ustring& path, bool takePending) = 0;
    // Holds a document, or a path or pending document waiting to open.
    virtual bool isOccupied() const = 0;
    virtual Window_handle frameWindow() const = 0;
    // Any thread: a handle of a window that is gone answers false.
    virtual bool bringToFront() = 0;
    // The first drop-down menu (File) of the window's menu bar; null when
    // the window has none. The window's own thread only.
    virtual QelMenu* fileMenu() = 0;
    // Any thread: work runs on the File menu on the window's own thread, at
    // once when that is the caller's, else later without waiting (so that
    // windows saving at the same time never wait for each other). A window
    // without a menu bar runs nothing.
    virtual void updateFileMenu(std::function<void(QelMenu&)> work)
    {
        if (QelMenu* file = fileMenu())
            work(*file);
    }
};

// A thread message queued for the main thread's loop. Values only: a path
// travels as text, never as a pointer.
struct QelThreadMessage {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    ustring text;
};

// What a new window thread opens.
struct Window_thread_request {
    ustring path;
    std::int32_t showCommand = 1;
    // With no path: a new untitled document.
    bool openOrNew = true;
    // Take the first pending document instead of a path.
    bool fromPending = false;
    // The path opens as the base of a new untitled document.
    bool untitled = false;
    // The first window of the run starts the audio engine.
    bool firstWindow = false;
};

// The main loop waits on four events, its queue and at most this many window
// threads.
inline constexpr std::size_t kMaxWindowThreads = 57;

class QelAppCtl : public QelAppPublic {
public:
    // The process-wide object; null outside the run. Any thread.
    static QelAppPublic* instance();
    // The entry point sets it (tests may set a stand-in); nullptr clears it.
    static void setInstance(QelAppPublic* app);

    QelAppCtl();
    ~QelAppCtl() override;
    QelAppCtl(const QelAppCtl&) = delete;
    QelAppCtl& operator=(const QelAppCtl&) = delete;

    // The run: start-up, then the main loop, then the shut-down. args are the
    // process's arguments (args[0] the program). 0, or 1 when the main loop's
    // wait failed.
    int runApplication(const std::vector<std::string>& args);
    // The start-up's steps; false, with exitCode set, when the run ends there.
    bool startApplicationRun(const std::vector<std::string>& args, int& exitCode);
    void shutdownApplication();

    ustring productName() const override;
    ustring shippedScoresTitle() const override;
    bool isXPOrLater() const override;
    bool isVistaOrLater() const override;
    bool isWindows8OrLater() const override;
    float dpiScaleForWindow(Window_handle window) const override;
    float monitorDpiForWindow(Window_handle window) const override;
    bool hasIntegratedPen() const override;
    ustring osVersionText() const override;
    bool isMainThread() const override;
    Locked_preferences preferences() override;
    bool startAudioEngine(Window_handle splash, QelEngineOpenResult& result) override;
    void waitForAudioEngine() override;
    void openInputDevices() override;
    void checkRequiredPlaybackLinks() override;
    bool reportReWireFailure() override;
    bool hasRecoverableDocuments() override;
    bool isReWireRegistered() override;
    bool registerWithReWire() override;
    void updateSamplerPaths() override;
    void storePreferences(const QelAppPrefs& record) override;
    bool storeSamplePath(const ustring& folder) override;
    void registerWindow(QelAppWindow* window) override;
    void unregisterWindow(QelAppWindow* window) override;
    std::size_t windowCount() const override;
    std::size_t occupiedWindowCount() const override;
    bool initialWindowPlacement(ustring_view name, QelWindowPlacement& placement) override;
    bool storedWindowPlacement(ustring_view name, QelWindowPlacement& placement) override
    {
        return readWindowPlacement(name, placement);
    }
    void setMainWindow(Window_handle window) override;
    Window_handle mainWindow() const override;
    void rebuildRecentMenus() override;
    bool canExit(ustring& message) override;
    bool openFile(const ustring& path, Score_model* document, bool newWindow) override;
    // The same; a document's window shows what its import warned of.
    // untitled: a score path opens as the base of a new untitled document.
    bool openFile(const ustring& path, Score_model* document, bool newWindow, std::vector<ustring> importWarnings,
                  bool untitled = false);
    bool openFileUntitled(const ustring& path) override;
    bool importFile(const ustring& path) override;
    bool takePendingDocument(Score_model& model, std::vector<ustring>& importWarnings) override;
    void stopPlayingInAllWindows() override;
    void lastWindowClosing() override;
    void postToVideoThread(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override;
    void postToMainThread(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override;
    void postToAllWindows(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override;
    void signalPositionEvent() override;
    void signalRefreshEvent() override;
    void signalDeviceEvent() override;
    void signalMidiInputEvent() override;
    void checkForUpdates(bool quiet) override;
    void checkForSoundUpdates() override;
    bool queryProgramUpdate(bool& available, ustring& error) override;
    bool startProgramUpdate(ustring& error) override;
    void installSoundPack(const ustring& path) override;
    bool isInstallingSoundPack() const override;
    void showReWireSlaveNotice() override;
    bool runCommandLine(const ustring& program, const std::vector<ustring>& arguments) override;
    bool runElevatedCommand(const ustring& program, const std::vector<ustring>& arguments, ustring& error) override;
    bool runElevatedCommandLine(const std::vector<ustring>& arguments, ustring& error) override;

    // The first instance's side of the hand-over (the hand-over thread while
    // the main loop runs): takes what second instances sent and queues their
    // messages for the main loop.
    void pollHandOffs();
    // The oldest handed-over path not yet read; empty when none waits.
    ustring readHandOffPath();
    void bringMainWindowToFront();
    // Main thread: the oldest queued thread message; false when none waits.
    bool takeThreadMessage(QelThreadMessage& out);
    // The run's path argument (for the first window).
    const ustring& pathArgument() const { return m_path_argument; }

    // The main loop (main thread): starts the first window thread with the
    // path and one more for each further file of the run, then turns events and thread messages into window messages
    // until the last window thread has ended. 0, or 1 when the wait failed (after the windows have closed). Without
    // firstWindow it starts none and waits for the window threads already added.
    int runMainLoop(bool firstWindow = true);
    // Main thread: a thread id, 0 when refused or when no thread could start.
    std::uint32_t addWindowThread(const ustring& path, std::int32_t showCommand, bool openOrNew, bool fromPending,
                                  bool firstWindow, bool untitled = false);
    // The body of a window thread: its display, its score window and loop.
    std::uint32_t windowThreadMain(const Window_thread_request& request);
    // Window thread: the run's or a new window's path into the window: a
    // score file opens, a file of another format is imported; a folder, or
    // a file that cannot be read, gets a message naming it.
    void openRequestedPath(QelScoreWindow& window, const ustring& path, bool untitled = false);
    // Tests: the body new window threads run instead of windowThreadMain;
    // an empty function restores it.
    void setWindowThreadBody(std::function<std::uint32_t(const Window_thread_request&)> body);
    // Window threads running, as the main loop counts them.
    std::size_t windowThreadCount() const;
    // Main thread, event 2: reopens the audio device with a box up for at
    // least a second.
    void reopenAudioDevice();
    // Main thread, event 3: WM_USER+12 to the window of the playing score,
    // else to the main window.
    void routeMidiInput();
    // Main thread, the remote control's timer: its network work, then every
    // received file it may open, opened from the main window.
    void pollRemoteControl();
    // Main thread: recovers each document the last run left open with
    // unsaved changes and opens what was rebuilt (the opening asks).
    void reopenRecoverableDocuments();
    // Main thread: one message of the main thread's queue.
    void handleThreadMessage(const QelThreadMessage& message);
    void postToMainThread(const QelThreadMessage& message);

    bool readWindowPlacement(ustring_view name, QelWindowPlacement& placement);
    void saveWindowPlacement(const QelWindowPlacement& placement, ustring_view name) override;
    // From the remote-control link: merged into the main window's score, or
    // opened.
    void openReceivedFile(const ustring& path, const ustring& name, bool merge);
    std::size_t pendingDocumentCount() const;
    // The sample search paths: "Metronome", "Rules", the primary folder,
    // then the further "SamplePaths" values; the primary folder too.
    void buildSamplePaths(std::vector<ustring>& paths, ustring& primary);

    struct Shell;
    Shell& shell() { return *m_shell; }

private:
    // Any thread: a copy of the set, taken under its lock.
    std::vector<QelAppWindow*> windowsSnapshot() const;
    // The registered window whose frame is the main window, else the first.
    QelAppWindow* mainWindowEntry() const;
    // Imports the file into the model; false after a message that names the
    // file and gives the reader's reason.
    bool importForOpening(const ustring& path, Score_model& model, std::vector<ustring>& warnings);
    // Why a file could not be opened: a box, or in a screenshot run, where
    // nobody answers one, stderr.
    void tellOpenFailure(const ustring& text);
    // The engine start's progress: logged, and shown in the calling window's
    // progress box.
    void splashText(const ustring& text);
    // The engine start's steps, run once by startAudioEngine.
    void runEngineStart(QelEngineOpenResult& result);
    // Start-up: the video thread; without it a message and no video.
    void startVideoThread();
    // Start-up: the remote-control service, registered for discovery when
    // the preferences allow it, and its timer; a message when it fails.
    void startRemoteControl(const QelAppPrefs& prefs);

    std::uint64_t m_main_thread_id = 0;
    std::int32_t m_os_major = 0;
    std::int32_t m_os_minor = 0;
    std::atomic<Window_handle> m_main_window{kNoWindow};
    // Ordered by address.
    std::set<QelAppWindow*> m_windows;
    mutable std::mutex m_windows_lock;
    std::uint32_t m_timer_period = 0;
    ustring m_product_name;
    ustring m_path_argument;
    // The run's files after the first, a window each.
    std::vector<ustring> m_further_paths;
    // The pipe the MIDI input reads in place of the sequencer, when given.
    std::string m_midi_pipe_path;
    std::atomic<bool> m_installing_sound_pack{false};
    // Handles, events, the instance lock and listener, the thread-message
    // queue, the pending documents: the shell's own record.
    std::unique_ptr<Shell> m_shell;
};
