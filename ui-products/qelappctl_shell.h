#pragma once
// The shell's own record inside the application object: the main loop's
// events, the thread-message queue, the hand-over listener and the paths it
// received, the registry hives, the screen's DPI and the services that util
// reaches the application through. Shell sources only.

#include "platform/registry.h"
#include "platform/threads.h"
#include "text/ustring.h"
#include "ui-products/app_version_info.h"
#include "ui-products/instance_handoff.h"
#include "ui-products/qelappctl.h"
#include "util/app_services.h"

#include <array>
#include <deque>
#include <memory>
#include <mutex>

inline constexpr std::size_t kAppEventCount = 4;
inline constexpr float kReferenceDpi = 96.0f;

// How the run's arguments read: the installer switches, or the path to open.
enum class Run_switch : std::uint8_t { none, nsis, install };
struct Run_arguments {
    Run_switch runSwitch = Run_switch::none;
    // The second argument as given (UTF-8), empty without one.
    std::string path;
};
// Only the whole second argument, exactly "/nsis" or "/install", is a switch.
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

// The program's data folder: $SCRIVO_DATA_FOLDER, else the "Support" folder
// beside the executable, else the folder the build names.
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
    ustring supportFolder() const override;

private:
    QelAppCtl& m_app;
};

struct QelAppCtl::Shell {
    explicit Shell(QelAppCtl& app) : services(app) {}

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
    float screenDpi = kReferenceDpi;
    bool servicesRegistered = false;
    Shell_services services;
};
