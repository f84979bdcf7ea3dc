#pragma once
// RewireAdapter's device: what its sixteen RWDEF entries do. It binds the
// ReWire system library, creates the link's shared objects and pipe link at
// open, and per host block moves the bank the panel finished last into the
// host's buffers, publishes the host's transport, wakes the panel and turns
// the panel's pipe-1 messages into host events. No thread of its own.

#include "rewire-device/rewire_device_abi.h"
#include "rewire-device/rewire_link.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

inline constexpr char kRewireDeviceName[] = "Scrivo";
inline constexpr std::int32_t kRewireDeviceVersion = 1000000;
inline constexpr std::int32_t kRewireDeviceChannels = 64;
inline constexpr std::int32_t kRewireDeviceMaxBlock = 512;
inline constexpr std::uint16_t kRewireDeviceBuses = 16;
inline constexpr char kRewireAdapterFileName[] = "libRewireAdapter.so";
inline constexpr char kRewirePanelProgram[] = "scrivo";
// UTF-16 units of the record's path slot, the terminating zero included.
inline constexpr std::size_t kRewirePathSlotUnits = 260;

// Results of the entries. The three creation codes are ours.
inline constexpr std::int32_t kRewireDeviceOk = 1;
inline constexpr std::int32_t kRewireDeviceAlreadyOpen = 6;
inline constexpr std::int32_t kRewireDeviceLibraryNotFound = 100;
inline constexpr std::int32_t kRewireDeviceLibraryTooOld = 101;
inline constexpr std::int32_t kRewireDeviceSyncFailed = 200;
inline constexpr std::int32_t kRewireDeviceCommAreaFailed = 201;
inline constexpr std::int32_t kRewireDeviceBufferFailed = 202;
inline constexpr std::int32_t kRewireDeviceLaunchFailed = 666;

// Host event types the device builds.
inline constexpr std::uint16_t kRewireEventReposition = 11;
inline constexpr std::uint16_t kRewireEventPlay = 15;
inline constexpr std::uint16_t kRewireEventStop = 16;

// The eleven bound entries; all null while nothing is bound.
struct Rewire_library_entries {
    Rewire_open_entry open = nullptr;
    Rewire_plain_entry isCloseOK = nullptr;
    Rewire_plain_entry close = nullptr;
    Rewire_plain_entry isMixerAppRunning = nullptr;
    Rewire_com_create_entry comCreate = nullptr;
    Rewire_com_handle_entry comCheckConnection = nullptr;
    Rewire_com_handle_entry comDestroy = nullptr;
    Rewire_com_fits_entry comDoesMessageFit = nullptr;
    Rewire_com_send_entry comSend = nullptr;
    Rewire_com_read_entry comRead = nullptr;
    Rewire_com_available_entry comBytesAvailable = nullptr;
};

// Where the entries come from: the system library, or a fake in tests.
class Rewire_library_source {
public:
    virtual ~Rewire_library_source() = default;
    // kRewireDeviceOk with every entry set, or 100 or 101 with none.
    virtual std::int32_t bind(Rewire_library_entries& entries) = 0;
    virtual void unbind(Rewire_library_entries& entries) = 0;
};

// The three names, in order, only from one absolute folder: the build's
// folder, or in a build with test hooks SCRIVO_REWIRE_LIBRARY_FOLDER from the
// environment when that holds an absolute path.
class Rewire_system_library final : public Rewire_library_source {
public:
    static constexpr std::int32_t kMajorVersion = 1;
    static constexpr std::int32_t kMinorVersion = 8;

    ~Rewire_system_library() override;
    std::int32_t bind(Rewire_library_entries& entries) override;
    void unbind(Rewire_library_entries& entries) override;
    int useCount() const { return m_use_count; }

    static std::filesystem::path folder();

private:
    void release();
    void* m_handle = nullptr;
    int m_use_count = 0;
};

// Default names, each with SCRIVO_REWIRE_LINK_SUFFIX appended when it holds
// 1 to 32 letters, digits, '-' or '_' (tests run with names of their own).
Rewire_link_names rewireLinkNamesFromEnvironment();

class Rewire_device {
public:
    static constexpr std::size_t kReceiveBytes = kRewireMaxMessageBytes;
    // Messages read from a pipe in one call at most.
    static constexpr int kMaxReadsPerCall = 4096;
    // Room kept at the end of the host's event list for a reposition and a play.
    static constexpr std::uint32_t kTransportEventRoom = 2;

    Rewire_device(Rewire_library_source& library, Rewire_link_names names);
    ~Rewire_device();
    Rewire_device(const Rewire_device&) = delete;
    Rewire_device& operator=(const Rewire_device&) = delete;

    // Host threads other than the audio thread. modulePath is the file the
    // loader loaded the device from.
    std::int32_t open(const Rewire_open_info& info, const std::filesystem::path& modulePath);
    void close();
    std::int32_t isCloseOK();
    std::int32_t isPanelAppLaunched();
    std::int32_t quitPanelApp();
    std::int32_t launchPanelApp(const std::filesystem::path& modulePath);
    void idle();

    // Audio thread: allocates nothing, never blocks.
    void driveAudio(const Rewire_drive_audio_input& in, Rewire_drive_audio_output& out) noexcept;

    // MIDI events left out for a full event list (any thread).
    std::uint64_t droppedEvents() const { return m_dropped.load(std::memory_order_relaxed); }
    bool isOpen() const { return m_entries.open != nullptr; }
    // Tests: the record of the last open.
    PanelCommArea* commArea() const { return m_comm ? &m_comm->comm() : nullptr; }

private:
    bool connected() noexcept;
    std::int32_t failOpen(std::int32_t code, const char* text);
    void fillDevicePath(const std::filesystem::path& modulePath);
    void appendTransport(Rewire_event_list& list, bool repositionAndPlay, bool stop, bool reposition) noexcept;

    Rewire_library_source& m_library;
    const Rewire_link_names m_names;
    Rewire_library_entries m_entries;
    Rewire_comm_handle m_handle = nullptr;
    std::unique_ptr<PanelSync> m_sync;
    std::unique_ptr<Panel_mapping> m_comm;
    std::unique_ptr<Panel_mapping> m_buffer;
    std::array<std::array<const float*, PanelBuffer::kChannels>, PanelBuffer::kBanks> m_banks{};
    std::int32_t m_host_max_block = 0;
    std::int32_t m_buffer_frames = PanelBuffer::kMaxFrames;
    std::int32_t m_previous_play_mode = -1;
    std::atomic<std::uint64_t> m_dropped{0};
    std::array<std::uint8_t, kReceiveBytes> m_pipe0{};
    std::array<std::uint8_t, kReceiveBytes> m_pipe1{};
};

// The record answers of the info entries.
void fillRewireDeviceNameAndVersion(std::int32_t* version, char* name);
void fillRewireDeviceInfo(Rewire_device_info& info);
void fillRewireEventInfo(Rewire_event_info& info);
void fillRewireEventBusInfo(std::uint16_t bus, Rewire_event_bus_info& info);
void fillRewireEventChannelInfo(const Rewire_event_target& target, Rewire_event_channel_info& info);
void fillRewireEventNoteInfo(const Rewire_event_target& target, std::uint16_t note, Rewire_event_note_info& info);

// Starts program with no arguments in folder, in a process group of its
// own, through an intermediate child that ends (and is reaped) at once, so
// no thread waits and no zombie stays. 0, or the errno of the failure.
int spawnDetachedProgram(const std::filesystem::path& program, const std::filesystem::path& folder);

// "[RW] %s (error %d)", cut to 199 characters, to the debugger output.
// Any thread; allocates nothing.
void writeRewireDebug(const char* text, int error) noexcept;
