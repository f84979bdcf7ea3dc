#pragma once
// The shell's own record inside the application object: the main loop's
// events, the thread-message queue, the hand-over listener and the paths it
// received, the registry hives, the screen's DPI and the services that util
// reaches the application through. Shell sources only.

#include "app/engine_start_gate.h"
#include "platform/registry.h"
#include "platform/threads.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "text/ustring.h"
#include "ui-products/app_version_info.h"
#include "ui-win32/instance_handoff.h"
#include "ui-win32/qelappctl.h"
#include "util/app_services.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::window {
class Display;
}
class Score_model;
class Score_window_link;
class QelVideoThread;

inline constexpr float kReferenceDpi = 96.0f;

// How the run's arguments read: the installer switches, or the path to open.
enum class Run_switch : std::uint8_t { none, nsis, install };
struct Run_arguments {
    Run_switch runSwitch = Run_switch::none;
    // The second argument as given (UTF-8), empty without one.
    std::string path;
    // Every argument from the second on, the files to open in order; empty
    // with a switch.
    std::vector<std::string> paths;
    // The developer option "--screenshot PNG", taken out first.
    bool screenshot = false;
    std::string screenshotPath;
    // The developer option "--midi-pipe PATH": MIDI input read from the
    // named pipe in place of the system's sequencer.
    bool midiPipe = false;
    std::string midiPipePath;
    // The developer option "--handwriting-script FILE": the handwriting
    // engine is the scripted fake answering from the file.
    bool handwritingScript = false;
    std::string handwritingScriptPath;
    // The developer options "--sounds-feed URL" and "--sounds-authority
    // FILE": the sound update check asks that https address, trusting the
    // authorities in the file (a test's server).
    bool soundsFeed = false;
    std::string soundsFeedAddress;
    bool soundsAuthority = false;
    std::string soundsAuthorityFile;
};
// The developer options ("--screenshot PNG", "--midi-pipe PATH", ...) as the
// first arguments, in any order, are taken out (an empty path when one
// has none); of what is left only the whole second argument, exactly
// "/nsis" or "/install", is a switch; otherwise every argument is a file.
Run_arguments classifyRunArguments(const std::vector<std::string>& args);

// The version tests over the system version the program is told.
bool osIsXPOrLater(std::int32_t major, std::int32_t minor);
bool osIsVistaOrLater(std::int32_t major, std::int32_t minor);
bool osIsWindows8OrLater(std::int32_t major, std::int32_t minor);
// "Linux " and the kernel release.
ustring linuxVersionText();
// Horizontal pixels over the width in millimetres, as dots per inch; 96
// when the screen reports no size.
float screenDpi(std::int32_t widthPixels, std::int32_t widthMillimetres);

// The message for a required playback link the dispatcher lacks.
ustring missingLinkMessage(std::int32_t kind);

// Window placements below "<root>/Placement/<name>" (ten DWORDs).
// True when a stored normal rectangle was found; a stored show command 2
// (minimised) reads as 9 (restore). The placement is left as given when
// the key is missing.
bool readPlacementFrom(const platform::RegistryHive& hive, const ustring& root, ustring_view name,
                       QelWindowPlacement& placement);
bool writePlacementTo(platform::RegistryHive& hive, const ustring& root, ustring_view name,
                      const QelWindowPlacement& placement);
// What the placement starts from: the monitor under the pointer (its work
// area, when known), the virtual screen (the screens' bounding box) and the
// placements of the windows already open, in set order.
struct Placement_screens {
    bool hasMonitor = false;
    std::int32_t monitorLeft = 0, monitorTop = 0, monitorRight = 0, monitorBottom = 0;
    std::int32_t virtualLeft = 0, virtualTop = 0, virtualWidth = 0, virtualHeight = 0;
};
void initialPlacementFrom(const platform::RegistryHive& hive, const ustring& root, ustring_view name,
                          const Placement_screens& screens, const std::vector<QelWindowPlacement>& open,
                          QelWindowPlacement& placement);

// ReWire: the stored registration names exactly this program's device
// library.
bool reWireRegistrationMatches(const platform::RegistryHive& machine, ustring_view product, const ustring& programDir);

// The program's data folder: <exe>/../share/scrivo, else $SCRIVO_DATA_FOLDER,
// else the folder the build names (findProgramDataFolder).
ustring programDataFolder();

class Shell_services final : public App_services {
public:
    explicit Shell_services(QelAppCtl& app) : m_app(app) {}
    ustring applicationTitle() const override;
    Window_handle mainWindow() const override;
    void postToAllWindows(std::uint32_t message, std::uint64_t first, std::int64_t second) override;
    bool runElevatedCommands(std::vector<ustring> pieces, ustring& errorText) override;
    void openFileFilters(unit_vector& out) const override;
    ustring programFolder() const override;
    ustring sharingServiceClientId() const override;
    ustring supportFolder() const override;
    ustring userDataFolder() const override;

private:
    QelAppCtl& m_app;
};

// One running window thread as the main loop waits on it: the thread sets
// ended as the last thing it does.
struct Window_thread_slot {
    std::unique_ptr<platform::Thread> thread;
    std::shared_ptr<platform::Event> ended;
};

struct QelAppCtl::Shell {
    explicit Shell(QelAppCtl& app);
    ~Shell();

    // Position, playback state, device, MIDI input; made by the start-up.
    std::array<std::unique_ptr<platform::Event>, kAppEventCount> events;
    std::mutex queueLock;
    std::deque<QelThreadMessage> queue;
    std::deque<ustring> handedPaths;
    // Set whenever a thread message is queued.
    platform::Event queueSignal;
    std::unique_ptr<Hand_off_listener> listener;
    platform::RegistryHive machine;
    platform::RegistryHive user;
    AppVersionInfo version;
    ustring dataFolder;
    // The first window's engine start, which every later window waits for,
    // and what it gave.
    Engine_start_gate engineStart;
    QelEngineOpenResult engineResult;
    float screenDpi = kReferenceDpi;
    bool servicesRegistered = false;
    Shell_services services;
    // What playback raises reaches the application object.
    std::unique_ptr<Ply_app_signals> signals;

    // The "CloudLib" timer: its ticks set the event of the main loop's
    // cloud-library slot. Main thread only.
    platform::OneShotTimer cloudLibraryTimer;
    platform::Event cloudLibraryTick;
    // Main thread only: the window threads the main loop waits on.
    std::vector<Window_thread_slot> windowThreads;
    std::function<std::uint32_t(const Window_thread_request&)> windowThreadBody;
    // The score windows' links to their threads; kept until the object goes
    // so that a link taken from the set just before its window closed is
    // still there to refuse the call.
    std::mutex linksLock;
    std::vector<std::unique_ptr<Score_window_link>> links;

    // Appended on the asking thread, taken on the new window's thread.
    mutable std::mutex pendingLock;
    struct Pending_document {
        std::unique_ptr<Score_model> model;
        std::vector<ustring> importWarnings;
    };
    std::deque<Pending_document> pendingDocuments;

    // The user's hive is read and written by window threads (placements)
    // besides the main thread.
    std::mutex userHiveLock;

    // The thread of the video windows; null when it could not be made.
    std::unique_ptr<QelVideoThread> videoThread;

    // The main thread's own connection, for its boxes; null without a display.
    std::unique_ptr<platform::window::Display> mainDisplay;

    // The hand-over listener's own thread: sleeps on the socket and queues
    // what second instances send for the main loop.
    platform::Thread handOffThread;

    // The remote control's "FARCONNET" timer and the main loop's event it
    // sets; armed only when the service started.
    platform::Event remoteControlTick{platform::EventReset::automatic, false};
    platform::OneShotTimer remoteControlTimer;
};

// Whether the import reads `path`: MusicXML, MIDI, Guitar Zuv or Tapelog, by
// the extension (any letter case).
bool isImportPath(const ustring& path);
// Why `path` cannot be opened as a file: it is a folder, or not a regular
// file. Empty when it names a regular file or nothing at all.
ustring notAFileReason(const ustring& path);
// "The file %1% could not be opened." with the path and, when there is one,
// a blank line and the reason.
ustring cannotOpenText(const ustring& path, const ustring& reason);

// Whether two paths name one file: by device and inode where both exist,
// else by their canonical forms (another spelling, a relative path or a
// symbolic link names the same file).
bool namesSameFile(const ustring& first, const ustring& second);
