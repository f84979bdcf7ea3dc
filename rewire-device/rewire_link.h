#pragma once
// What the two sides of the ReWire link share: the names of the shared
// objects, the pipe messages with their types and sizes, and the message
// connection they travel on. RewireAdapter (the device, inside the host)
// and Scrivo (its panel application) both build on this header.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Local_listener;
class Local_socket;
class Named_semaphore;
class Shared_memory;
}  // namespace platform

inline constexpr char kRewireLinkSignature[] = "ScRv";
inline constexpr char kRewireRequestName[] = "ScrivoReWireRequest";
inline constexpr char kRewireCommName[] = "ScrivoReWireComm";
inline constexpr char kRewireBufferName[] = "ScrivoReWireBuffer";

// Pipe 0 carries the device's messages to the panel, pipe 1 the panel's to
// the device. The first byte of a message is its type.
inline constexpr std::uint32_t kRewirePipeToPanel = 0;
inline constexpr std::uint32_t kRewirePipeToDevice = 1;
inline constexpr std::size_t kRewireMaxMessageBytes = 8192;

inline constexpr std::uint8_t kRewireMessageQuit = 3;
inline constexpr std::uint8_t kRewireMessageAudioReset = 6;
inline constexpr std::uint8_t kRewireMessageRepositionAndPlay = 1;
inline constexpr std::uint8_t kRewireMessageStop = 2;
inline constexpr std::uint8_t kRewireMessageReposition = 4;
inline constexpr std::uint8_t kRewireMessageMidi = 5;

// The connection check's answer while the other side is there.
inline constexpr std::int32_t kRewireConnected = 111;

// One MIDI event for the host: message type 5, then a 24-byte host event.
inline constexpr std::size_t kRewireMidiMessageBytes = 28;
inline constexpr std::uint16_t kRewireHostMidiEvent = 10;
// Ports 1..255 give bus index port - 1; any other port bus 0.
inline constexpr std::uint32_t kRewireHighestMidiPort = 255;

struct Rewire_midi_event {
    std::uint32_t port = 0;  // 1..255, as the track names it
    std::uint16_t channel = 0;  // 0..15
    std::uint16_t status = 0;  // 0x80..0xE0, without the channel
    std::uint16_t data1 = 0;
    std::uint16_t data2 = 0;
};

std::uint16_t rewireMidiBusIndex(std::uint32_t port);
// The 28 little-endian bytes of the event's message.
std::array<std::uint8_t, kRewireMidiMessageBytes> encodeRewireMidiMessage(const Rewire_midi_event& event);

// The message connection between the two processes.
class Rewire_comm_port {
public:
    virtual ~Rewire_comm_port() = default;
    // Any thread: kRewireConnected while the other side is there.
    virtual std::int32_t checkConnection() = 0;
    // The thread that plays the event: one whole message on a pipe, at most
    // kRewireMaxMessageBytes. Never blocks.
    virtual bool send(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size) = 0;

protected:
    Rewire_comm_port() = default;
    Rewire_comm_port(const Rewire_comm_port&) = default;
    Rewire_comm_port& operator=(const Rewire_comm_port&) = default;
};

// A connection that tests drive: it keeps what is sent, up to a capacity
// reserved up front, so a real-time sender does not allocate.
class Fake_rewire_comm_port final : public Rewire_comm_port {
public:
    struct Message {
        std::uint32_t pipe = 0;
        std::array<std::uint8_t, kRewireMidiMessageBytes> bytes{};
        std::size_t size = 0;
    };

    explicit Fake_rewire_comm_port(std::size_t capacity = 1024) { m_sent.reserve(capacity); }

    std::int32_t checkConnection() override { return m_state; }
    bool send(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size) override;

    void setState(std::int32_t state) { m_state = state; }
    const std::vector<Message>& sent() const { return m_sent; }
    // Messages refused for a full store or a size beyond what it keeps.
    std::size_t refused() const { return m_refused; }

private:
    std::int32_t m_state = kRewireConnected;
    std::vector<Message> m_sent;
    std::size_t m_refused = 0;
};

// ---------------------------------------------------------------- named objects

// The names both sides open. Tests give each run names of its own.
struct Rewire_link_names {
    std::string request = kRewireRequestName;
    std::string comm = kRewireCommName;
    std::string buffer = kRewireBufferName;
    // The port's socket file in $XDG_RUNTIME_DIR.
    std::string port = kRewireLinkSignature;
};

// The request semaphore: the device releases it once per host block.
class PanelSync {
public:
    static constexpr std::uint32_t kInitialCount = 0;
    static constexpr std::uint32_t kMaximumCount = 256;

    // Either side: the create-or-open form with the same count and maximum.
    static std::unique_ptr<PanelSync> createOrOpen(const Rewire_link_names& names, std::string& error);
    ~PanelSync();
    PanelSync(const PanelSync&) = delete;
    PanelSync& operator=(const PanelSync&) = delete;

    // Any thread, never blocking.
    bool release() noexcept;
    // Takes every pending count with zero-time waits.
    void drain() noexcept;
    void wait() noexcept;
    bool waitFor(std::uint32_t milliseconds) noexcept;
    std::int32_t count() const noexcept;

private:
    explicit PanelSync(std::unique_ptr<platform::Named_semaphore> semaphore);
    std::unique_ptr<platform::Named_semaphore> m_semaphore;
};

// The control record in "ScrivoReWireComm", little-endian. Each field has
// one writer (see the comments); readers go through loadShared/storeShared.
struct PanelCommArea {
    std::uint32_t blockCount;  // device, +1 per block
    std::uint8_t reserved0[8];
    std::int32_t hostMaxBlockFrames;  // device, at open
    std::int32_t bufferFrames;  // device, at open: frames per channel buffer
    std::int32_t framesToRender;  // device, per block
    std::int32_t bankFrames0;  // panel
    std::int32_t bankFrames1;  // panel
    std::int32_t channelCount;  // device, per block
    std::uint8_t panelRunning;  // panel
    std::uint8_t reserved1[3];
    std::int32_t currentBank;  // panel: the bank written last
    std::int32_t playMode;  // device: 1 and 2 play
    std::int32_t songPosition;  // device: 15360 pulses per quarter note
    std::int32_t tempo;  // device: beats per minute x 1000
    std::uint8_t playModeChanged;  // device; the panel follows a host that starts while it is set
    std::uint8_t reserved2[7];
    double requestedPosition;  // panel, whole notes, before message 1 or 4
    char16_t devicePath[260];  // device, at open
};
static_assert(sizeof(PanelCommArea) == 592);
static_assert(offsetof(PanelCommArea, blockCount) == 0);
static_assert(offsetof(PanelCommArea, hostMaxBlockFrames) == 12);
static_assert(offsetof(PanelCommArea, bufferFrames) == 16);
static_assert(offsetof(PanelCommArea, framesToRender) == 20);
static_assert(offsetof(PanelCommArea, bankFrames0) == 24);
static_assert(offsetof(PanelCommArea, bankFrames1) == 28);
static_assert(offsetof(PanelCommArea, channelCount) == 32);
static_assert(offsetof(PanelCommArea, panelRunning) == 36);
static_assert(offsetof(PanelCommArea, currentBank) == 40);
static_assert(offsetof(PanelCommArea, playMode) == 44);
static_assert(offsetof(PanelCommArea, songPosition) == 48);
static_assert(offsetof(PanelCommArea, tempo) == 52);
static_assert(offsetof(PanelCommArea, playModeChanged) == 56);
static_assert(offsetof(PanelCommArea, requestedPosition) == 64);
static_assert(offsetof(PanelCommArea, devicePath) == 72);

inline constexpr std::int32_t kPanelInitialTempo = 120000;
inline constexpr std::int32_t kRewirePulsesPerWholeNote = 4 * 15360;

// A field of the shared record, read or written as one atomic access: the
// other process writes it concurrently.
template <class T>
T loadShared(const T& field) noexcept
{
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_acquire);
}
template <class T>
void storeShared(T& field, T value) noexcept
{
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

// The audio buffer "ScrivoReWireBuffer": two banks of 64 channel buffers of
// bufferFrames floats; channel k of bank b starts at (b x 64 + k) x frames.
struct PanelBuffer {
    static constexpr std::int32_t kChannels = 64;
    static constexpr std::int32_t kBanks = 2;
    static constexpr std::int32_t kMaxFrames = 4096;
    static constexpr std::size_t kBytes = std::size_t(kBanks) * kChannels * kMaxFrames * sizeof(float);

    static constexpr std::size_t channelIndex(std::int32_t bank, std::int32_t channel, std::int32_t frames)
    {
        return (std::size_t(bank) * kChannels + std::size_t(channel)) * std::size_t(frames);
    }
};
static_assert(PanelBuffer::kBytes == 2097152);

// The panel's checks of what the device wrote: a block size it can lay the
// banks out with, and per block a frame count it has room for and a channel
// count the banks hold.
enum class Panel_field_error : std::uint8_t { none, bufferFrames, framesToRender, channelCount };
Panel_field_error checkPanelBufferFrames(std::int32_t buffer_frames);
Panel_field_error checkPanelBlock(std::int32_t frames, std::int32_t channels, std::int32_t buffer_frames,
                                  std::int32_t batch_frames);
const char* panelFieldErrorText(Panel_field_error error);

// A mapped shared object of the link.
class Panel_mapping {
public:
    // Device: the record anew, zero but for the tempo; the buffer anew, zero.
    static std::unique_ptr<Panel_mapping> createComm(const Rewire_link_names& names, std::string& error);
    static std::unique_ptr<Panel_mapping> createBuffer(const Rewire_link_names& names, std::string& error);
    // Panel: open-only, checked for owner, mode and exact size.
    static std::unique_ptr<Panel_mapping> openComm(const Rewire_link_names& names, std::string& error);
    static std::unique_ptr<Panel_mapping> openBuffer(const Rewire_link_names& names, std::string& error);
    // Device, at close: the names go; mappings stay valid until destroyed.
    static void removeAll(const Rewire_link_names& names);

    ~Panel_mapping();
    Panel_mapping(const Panel_mapping&) = delete;
    Panel_mapping& operator=(const Panel_mapping&) = delete;

    PanelCommArea& comm() const { return *static_cast<PanelCommArea*>(m_data); }
    float* samples() const { return static_cast<float*>(m_data); }

private:
    explicit Panel_mapping(std::unique_ptr<platform::Shared_memory> memory);
    std::unique_ptr<platform::Shared_memory> m_memory;
    void* m_data = nullptr;
};

// ---------------------------------------------------------------- pipe messages

// What the panel does with a message of pipe 0.
enum class Rewire_panel_action : std::uint8_t { ignore, quit, audioReset };
Rewire_panel_action panelActionOf(const std::uint8_t* bytes, std::size_t size);
// A message of pipe 1 the device takes: 1, 2, 4 of one byte, 5 of 28 bytes.
bool deviceMessageValid(const std::uint8_t* bytes, std::size_t size);

// ---------------------------------------------------------------- comm-port framing

// On the port's stream a message travels as a frame: the pipe (0 or 1), a
// zero byte, the length (16-bit little-endian, 1 to 8192), the bytes.
inline constexpr std::size_t kRewireFrameHeaderBytes = 4;
inline constexpr std::size_t kRewireMaxFrameBytes = kRewireFrameHeaderBytes + kRewireMaxMessageBytes;
inline constexpr std::uint32_t kRewirePipeCount = 2;

// The frame's length, or 0 when pipe or size is out of range.
std::size_t encodeRewireFrame(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size, std::uint8_t* out,
                              std::size_t capacity);

// Cuts a byte stream into frames. Nothing allocates after construction. A
// header out of range breaks the stream for good: the connection is dropped.
class Rewire_frame_reader {
public:
    // Bytes taken (fewer than size once the buffer is full or broken).
    std::size_t feed(const std::uint8_t* bytes, std::size_t size) noexcept;
    // The next whole frame: its pipe and bytes (valid until the next call).
    bool next(std::uint32_t& pipe, const std::uint8_t*& bytes, std::size_t& size) noexcept;
    bool broken() const { return m_broken; }
    std::size_t room() const { return m_buffer.size() - m_used; }

private:
    std::array<std::uint8_t, 2 * kRewireMaxFrameBytes> m_buffer{};
    std::size_t m_used = 0;
    std::size_t m_taken = 0;  // bytes of the frame next() handed out last
    bool m_broken = false;
};

// The port over a connected socket. Frames are pulled from the socket into
// a small queue per pipe; reading a pipe first pulls what is waiting.
class Rewire_socket_port final : public Rewire_comm_port {
public:
    static constexpr std::size_t kQueuedPerPipe = 8;
    // Socket reads of one pull at most (of 4096 bytes each).
    static constexpr std::size_t kPullReads = 64;

    explicit Rewire_socket_port(std::unique_ptr<platform::Local_socket> socket);
    ~Rewire_socket_port() override;

    // Panel: connects to the device's port; null with error set.
    static std::unique_ptr<Rewire_socket_port> connect(const Rewire_link_names& names, std::string& error);
    // True when a device listens on the port (a probe connection).
    static bool listening(const Rewire_link_names& names);

    std::int32_t checkConnection() override;
    bool send(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size) override;
    // One whole message of the pipe into buffer (at most capacity bytes; a
    // longer one is cut); false when none waits.
    bool read(std::uint32_t pipe, std::uint8_t* buffer, std::size_t capacity, std::size_t& size);
    std::int64_t peerPid() const;

private:
    void pull();

    struct Queued {
        std::size_t size = 0;
        std::array<std::uint8_t, kRewireMaxMessageBytes> bytes;
    };
    std::unique_ptr<platform::Local_socket> m_socket;
    Rewire_frame_reader m_reader;
    std::vector<Queued> m_queue[kRewirePipeCount];
    std::size_t m_head[kRewirePipeCount] = {};
    std::size_t m_count[kRewirePipeCount] = {};
    bool m_broken = false;
};

// Device: the port that panels connect to.
class Rewire_port_listener {
public:
    static std::unique_ptr<Rewire_port_listener> listen(const Rewire_link_names& names, std::string& error);
    ~Rewire_port_listener();
    Rewire_port_listener(const Rewire_port_listener&) = delete;
    Rewire_port_listener& operator=(const Rewire_port_listener&) = delete;
    // Never blocks: a new panel connection of this user, or null.
    std::unique_ptr<Rewire_socket_port> accept();

private:
    explicit Rewire_port_listener(std::unique_ptr<platform::Local_listener> listener);
    std::unique_ptr<platform::Local_listener> m_listener;
};
