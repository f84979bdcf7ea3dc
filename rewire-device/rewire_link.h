#pragma once
// What the two sides of the ReWire link share: the names of the shared
// objects, the pipe messages with their types and sizes, and the message
// connection they travel on. RewireAdapter (the device, inside the host)
// and Scrivo (its panel application) both build on this header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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
