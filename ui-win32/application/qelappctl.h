#pragma once
// The application object. Every window, dialog and service reaches it through
// QelAppCtl::instance() and calls it through QelAppPublic. The class QelAppCtl
// is declared here so that instance() can be reached from the layers below
// the shell; its operations are defined by the shell (ui_shell), which creates
// the one object and makes it the instance. Its parts, each a class of its
// own, are in app_control/.
//
// Threads: the event setters and the post operations may be called from any
// thread; the window set is guarded by its own lock; everything else runs on
// the main thread unless its comment says otherwise.

#include "text/ustring.h"
#include "ui-win32/application/app_messages.h"
#include "ui-win32/application/app_public.h"
#include "ui-win32/application/app_window.h"
#include "util/app_services.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QelScoreWindow;
class App_engine_start;
class App_hand_off;
class App_hives;
class App_pending_documents;
class App_remote_control;
class App_thread_queue;
class App_window_set;
class App_window_threads;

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
    void clearRecentDocuments() override;
    bool canExit(ustring& message) override;
    bool openFile(const std::filesystem::path& path, Score_model* document, bool newWindow) override;
    // The same; a document's window shows what its import warned of.
    // untitled: a score path opens as the base of a new untitled document.
    bool openFile(const std::filesystem::path& path, Score_model* document, bool newWindow,
                  std::vector<ustring> importWarnings, bool untitled = false);
    bool openFileUntitled(const std::filesystem::path& path) override;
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
    const std::filesystem::path& pathArgument() const { return m_path_argument; }

    // The main loop (main thread): starts the first window thread with the
    // path and one more for each further file of the run, then turns events and thread messages into window messages
    // until the last window thread has ended. 0, or 1 when the wait failed (after the windows have closed). Without
    // firstWindow it starts none and waits for the window threads already added.
    int runMainLoop(bool firstWindow = true);
    // Main thread: a thread id, 0 when refused or when no thread could start.
    std::uint32_t addWindowThread(const std::filesystem::path& path, std::int32_t showCommand, bool openOrNew,
                                  bool fromPending, bool firstWindow, bool untitled = false);
    // The body of a window thread: its display, its score window and loop.
    std::uint32_t windowThreadMain(const Window_thread_request& request);
    // Window thread: the run's or a new window's path into the window: a
    // score file opens, a file of another format is imported; a folder, or
    // a file that cannot be read, gets a message naming it.
    void openRequestedPath(QelScoreWindow& window, const std::filesystem::path& path, bool untitled = false);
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
    // The sample search paths: "Metronome", "Rules", the primary folder,
    // then the further "SamplePaths" values; the primary folder too.
    void buildSamplePaths(std::vector<ustring>& paths, ustring& primary);

    // Tests: the hand-over's listener, published as the start-up does.
    App_hand_off& handOff() { return *m_hand_off; }

private:
    friend struct QelAppCtl_test_access;
    struct Shell;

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

    std::uint64_t m_main_thread_id = 0;
    std::int32_t m_os_major = 0;
    std::int32_t m_os_minor = 0;
    std::uint32_t m_timer_period = 0;
    ustring m_product_name;
    // The run's files: the first, and those after it, a window each.
    std::filesystem::path m_path_argument;
    std::vector<std::filesystem::path> m_further_paths;
    // The pipe the MIDI input reads in place of the sequencer, when given.
    std::string m_midi_pipe_path;
    std::atomic<bool> m_installing_sound_pack{false};

    // The parts.
    std::unique_ptr<App_window_set> m_windows;
    std::unique_ptr<App_window_threads> m_window_threads;
    std::unique_ptr<App_thread_queue> m_queue;
    std::unique_ptr<App_hand_off> m_hand_off;
    std::unique_ptr<App_remote_control> m_remote_control;
    std::unique_ptr<App_pending_documents> m_pending;
    std::unique_ptr<App_hives> m_hives;
    std::unique_ptr<App_engine_start> m_engine_start;
    // The rest of the run: the main loop's events, the screen, the services
    // util reaches the application through, the video thread.
    std::unique_ptr<Shell> m_shell;
};
