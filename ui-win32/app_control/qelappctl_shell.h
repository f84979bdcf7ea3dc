#pragma once
// The shell's own record inside the application object: the main loop's
// events, the screen's DPI, the video thread and the services that util
// reaches the application through; and the shell's helpers. Shell sources
// only.

#include "platform/registry.h"
#include "platform/threads.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "text/ustring.h"
#include "ui-products/app_version_info.h"
#include "ui-win32/app_control/app_cloud_idle.h"
#include "ui-win32/application/qelappctl.h"
#include "util/app_services.h"

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform::window {
class Display;
}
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

struct QelAppCtl::Shell {
    explicit Shell(QelAppCtl& app);
    ~Shell();

    // Position, playback state, device, MIDI input; made by the start-up.
    std::array<std::unique_ptr<platform::Event>, kAppEventCount> events;
    AppVersionInfo version;
    ustring dataFolder;
    float screenDpi = kReferenceDpi;
    bool servicesRegistered = false;
    Shell_services services;
    // What playback raises reaches the application object.
    std::unique_ptr<Ply_app_signals> signals;

    // When the cloud library's idle call is due: its event is the main
    // loop's cloud-library slot.
    App_cloud_idle cloudIdle;

    // The thread of the video windows; null when it could not be made.
    std::unique_ptr<QelVideoThread> videoThread;

    // The main thread's own connection, for its boxes; null without a display.
    std::unique_ptr<platform::window::Display> mainDisplay;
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
// The same at the paths' bytes.
bool pathsNameSameFile(const std::filesystem::path& first, const std::filesystem::path& second);
