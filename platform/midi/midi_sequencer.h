#pragma once
// MIDI ports on the system's sequencer: one client of ours with an output
// port (others may subscribe to hear us) and an input port that listens to
// exactly one source, the one we connected. Nobody else may subscribe to the
// input, and events that reach it from any other sender are dropped. What
// arrives waits in a bounded queue; beyond the bound it is dropped and
// counted. The ALSA back-end and the fake share this class's filtering and
// queue, so the fake exercises the same refusals.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A port of the sequencer: client and port number.
struct MidiAddress {
    std::int32_t client = -1;
    std::int32_t port = -1;

    bool valid() const { return client >= 0 && port >= 0; }
    bool operator==(const MidiAddress&) const = default;
};

struct MidiPortInfo {
    MidiAddress address;
    // The port's name, as the user sees it and the preferences store it.
    std::string name;
    std::string clientName;
    // We may read from it (a keyboard), write to it (a synthesiser).
    bool isSource = false;
    bool isDestination = false;
};

// One received short message (channel, system common or real-time; system
// exclusive input is not kept), with the millisecond clock at its arrival.
struct MidiInputEvent {
    std::uint8_t bytes[3] = {0, 0, 0};
    std::uint8_t size = 0;
    std::uint32_t timeMs = 0;
};

inline constexpr std::size_t kMidiInputQueueCapacity = 1024;
// Longest system-exclusive message we send, status and end byte included.
inline constexpr std::size_t kMidiLongMessageMaxBytes = 65536;

class MidiSequencer {
public:
    virtual ~MidiSequencer() = default;
    MidiSequencer(const MidiSequencer&) = delete;
    MidiSequencer& operator=(const MidiSequencer&) = delete;

    // Owner thread. Opens the client under clientName with our two ports;
    // false with errorText() when the sequencer refuses.
    virtual bool open(const std::string& clientName) = 0;
    // Owner thread. Stops receiving, disconnects and closes the client.
    virtual void close() = 0;
    // Owner thread. Every port of other clients, in client and port order.
    virtual std::vector<MidiPortInfo> listPorts() = 0;

    // Owner thread. Listens to the source port whose name is exactly name
    // (case-sensitive, whole string), replacing the one before; false when
    // no such source exists or the connection fails (then none is kept).
    bool connectSource(const std::string& name);
    void disconnectSource();
    MidiAddress connectedSource() const;
    // Owner thread. Also sends to the destination port named exactly name.
    virtual bool connectDestination(const std::string& name) = 0;

    // Any one sending thread. packed is status | data1 << 8 | data2 << 16;
    // the message's length follows from its status byte.
    virtual bool sendShort(std::uint32_t packed) = 0;
    // A whole system-exclusive message from 0xF0 to 0xF7.
    virtual bool sendLong(const std::uint8_t* bytes, std::size_t size) = 0;

    // Any thread: the oldest queued event, or false with event untouched.
    bool receive(MidiInputEvent& event);
    // Events dropped for a full queue since open.
    std::uint64_t droppedCount() const;
    // Called on the receiving thread after each queued event (not under the
    // queue's lock). Set before open.
    void setNotify(std::function<void()> notify) { m_notify = std::move(notify); }

    const std::string& errorText() const { return m_error_text; }

protected:
    explicit MidiSequencer(std::size_t capacity = kMidiInputQueueCapacity);

    // Back-end, receiving thread: an event that reached our input from
    // sender. Queues it when sender is the connected source, stamped with
    // the millisecond clock now or with timeMs (events that arrived together).
    void deliver(const MidiAddress& sender, const std::uint8_t* bytes, std::size_t size);
    void deliver(const MidiAddress& sender, const std::uint8_t* bytes, std::size_t size, std::uint32_t timeMs);
    // Back-end: some client other than ours subscribed sender to our input;
    // answers whether to keep it (never: the caller undoes it).
    bool acceptSubscription(const MidiAddress& sender);
    void resetCounters();

    // Back-end, owner thread: connect our input to, or cut it from, a port.
    virtual bool subscribeSource(const MidiAddress& source) = 0;
    virtual void unsubscribeSource(const MidiAddress& source) = 0;

    std::string m_error_text;

private:
    friend struct MidiSequencer_test_access;
    mutable std::mutex m_mutex;
    std::vector<MidiInputEvent> m_ring;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
    MidiAddress m_source;
    std::uint64_t m_dropped = 0;
    // Events and subscriptions refused for coming from a sender we did not
    // connect, since open.
    std::uint64_t m_refused = 0;
    std::function<void()> m_notify;
};

// The length of the short message that status begins (0 for a data byte or
// an exclusive status).
std::size_t midiShortMessageSize(std::uint8_t status);

// The system's sequencer, or null when this build has none.
std::unique_ptr<MidiSequencer> makeAlsaSequencer();
// Whether the system has a sequencer device to open.
bool hasSystemSequencer();

}  // namespace platform
