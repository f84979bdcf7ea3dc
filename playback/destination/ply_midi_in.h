#pragma once
// The MIDI input: what the musician plays on a MIDI keyboard or guitar. It
// listens on the system's sequencer to the one source port whose name is the
// configured device name, keeps every channel message with its arrival time
// in a bounded queue for note entry, lets played notes sound at once through
// the dispatcher (the echo) and raises the application's MIDI input event.
// Before the input opens it puts MIDI guitar controllers into mono mode.
// There is one MIDI input object in the process.
//
// Threads: the owner (main) thread opens and closes; window threads set the
// echo settings and take the queue; the sequencer's receiving thread hands
// in what arrives. One lock covers the queue, the echo settings and the echo
// table; dispatcher requests are made outside it.

#include "platform/midi/midi_sequencer.h"
#include "playback/destination/ply_midi_link_win.h"
#include "playback/dispatcher/ply_link_records.h"
#include "text/ustring.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class Score_instrument;

// Records kept while note entry does not drain; later ones are dropped and
// counted.
inline constexpr std::size_t kMidiInQueueCapacity = 4096;

// One queued input: the message and the millisecond clock at its arrival.
struct Ply_midi_in_record {
    Ply_midi_message message;
    std::uint32_t time = 0;

    bool operator==(const Ply_midi_in_record&) const = default;
};

// True for the product names of the MIDI guitar controllers we prepare.
bool isGuitarControllerName(const std::string& name);

class Ply_midi_in {
public:
    virtual ~Ply_midi_in();

    virtual bool initialize() = 0;
    // Owner thread. Prepares guitar controllers, then listens to the source
    // named exactly device_name. True even when nothing opened.
    virtual bool openDevices(const ustring& device_name) = 0;
    virtual void closeDevices() = 0;
    virtual std::int32_t openDeviceCount() const = 0;
    // Source ports seen at the last open.
    virtual std::int32_t deviceCount() const = 0;
    virtual bool hasGuitarController() const = 0;
    // Any thread: the oldest record (pop removes it), or false with record
    // untouched.
    virtual bool popInput(Ply_midi_in_record& record) = 0;
    virtual bool peekInput(Ply_midi_in_record& record) = 0;
    virtual void addValue(std::uint32_t value) = 0;
    virtual void clearValues() = 0;
    // Any thread.
    virtual void setEcho(bool on) = 0;
    virtual void setTransposeInput(bool on) = 0;
    virtual void setEchoInstrument(const Score_instrument& instrument) = 0;
    virtual void setDocumentId(std::uint32_t document_id) = 0;

protected:
    Ply_midi_in() = default;
    Ply_midi_in(const Ply_midi_in&) = delete;
    Ply_midi_in& operator=(const Ply_midi_in&) = delete;
};

class Ply_midi_in_win final : public Ply_midi_in {
public:
    // input listens to the device; setup sends to guitar controllers. Null
    // takes the system's sequencer.
    explicit Ply_midi_in_win(std::unique_ptr<platform::MidiSequencer> input = {},
                             std::unique_ptr<platform::MidiSequencer> setup = {},
                             std::size_t capacity = kMidiInQueueCapacity);
    ~Ply_midi_in_win() override;

    // False when this build has no sequencer.
    bool initialize() override;
    bool openDevices(const ustring& device_name) override;
    void closeDevices() override;
    std::int32_t openDeviceCount() const override;
    std::int32_t deviceCount() const override;
    bool hasGuitarController() const override;
    bool popInput(Ply_midi_in_record& record) override;
    bool peekInput(Ply_midi_in_record& record) override;
    void addValue(std::uint32_t value) override;
    void clearValues() override;
    void setEcho(bool on) override;
    void setTransposeInput(bool on) override;
    void setEchoInstrument(const Score_instrument& instrument) override;
    void setDocumentId(std::uint32_t document_id) override;

    // Receiving thread: one event as the sequencer queued it.
    void handleEvent(const platform::MidiInputEvent& event);
    // Any thread: records dropped for a full queue here or in the sequencer.
    std::uint64_t droppedCount() const;

private:
    struct Echo_settings {
        bool echo = false;
        bool transpose = false;
        std::uint32_t document_id = 0;
        std::shared_ptr<const Score_instrument> instrument;
    };

    void drainSequencer();
    void echoNoteOn(const Echo_settings& settings, std::uint32_t key, const Ply_midi_message& message);
    void echoNoteOff(std::uint32_t key);
    void echoMessage(const Echo_settings& settings, const Ply_midi_message& message);
    void setupGuitarControllers();

    std::unique_ptr<platform::MidiSequencer> m_input;
    std::unique_ptr<platform::MidiSequencer> m_setup;
    const std::size_t m_capacity;

    // Written on the owner thread; the counts and the guitar flag are read
    // from window threads.
    bool m_client_open = false;
    std::atomic<std::int32_t> m_device_count{0};
    std::atomic<bool> m_device_open{false};
    std::atomic<bool> m_has_guitar{false};
    std::uint32_t m_handle = 0;

    mutable std::mutex m_mutex;
    std::deque<Ply_midi_in_record> m_queue;
    std::uint64_t m_dropped = 0;
    bool m_overflowing = false;
    Echo_settings m_settings;
    // channel << 8 | key to the dispatcher's id of the pitch sounding for it.
    std::map<std::uint32_t, std::int32_t> m_echo_table;
    std::set<std::uint32_t> m_values;
};

// Owner thread. Creates, initialises and publishes the one object; null
// sequencers take the system's. Logs and does nothing when it exists.
void createMidiInput(std::unique_ptr<platform::MidiSequencer> input = {},
                     std::unique_ptr<platform::MidiSequencer> setup = {});
// Owner thread. Closes the devices, deletes the object and publishes none.
void destroyMidiInput();
// Any thread: the object or none.
Ply_midi_in* getMidiInput();
// Appends every source port, in the sequencer's order.
void listMidiInputDevices(platform::MidiSequencer& sequencer, std::vector<Ply_device_entry>& list);
