/*
 * Turns events from the sequencer into queued records and, with echo on, into sounding pitches.
 * The notify callback set in the constructor drains the sequencer into handleEvent, which queues
 * the message and copies the echo settings under the lock, then does the echo, the logging and the
 * signal with copies. The echo table pairs a started pitch with the key that started it, so the
 * matching note off can stop it. createMidiInput and destroyMidiInput publish and withdraw the
 * object through one atomic pointer.
 */
#include "playback/destination/ply_midi_in.h"

#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_event.h"
#include "score/records/score_note_items.h"
#include "score/rhythm/score_note_transpose.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_transposition.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr std::uint32_t kStatusNoteOff = 0x80;
constexpr std::uint32_t kStatusNoteOn = 0x90;
constexpr std::uint32_t kStatusSystem = 0xF0;
constexpr std::uint32_t kModeControllerOmniOff = 124;
constexpr std::uint32_t kModeControllerMonoOn = 126;

std::atomic<Ply_midi_in*> g_midi_input{nullptr};

// One literal per label: the receiving thread logs through the real-time
// queue, whose formats take numbers only.
const char16_t* inputLogFormat(const Ply_midi_message& message)
{
    switch (message.status) {
    case 0x80:
        return u"MIDI input: note off, %d, %d";
    case 0x90:
        return message.data2 > 0 ? u"MIDI input: note on, %d, %d" : u"MIDI input: note nff, %d, %d";
    case 0xA0:
        return u"MIDI input: key pressure, %d, %d";
    case 0xB0:
        return u"MIDI input: control change, %d, %d";
    case 0xC0:
        return u"MIDI input: program change, %d, %d";
    case 0xD0:
        return u"MIDI input: channel pressure, %d, %d";
    default:
        return u"MIDI input: pitch bend, %d, %d";
    }
}

// Packs the address into one number for the log lines: client 20, port 0 gives 0x140000.
std::uint32_t portHandle(const platform::MidiAddress& address)
{
    return static_cast<std::uint32_t>(address.client) << 16 | static_cast<std::uint32_t>(address.port);
}

}  // namespace

// The whole name must match, case included. The same test picks the destinations to set up and
// tells whether the opened source is a guitar.
bool isGuitarControllerName(const std::string& name)
{
    return name == "Fishman TriplePlay TP Guitar" || name == "Fishman TriplePlay" || name == "WgPendrive";
}

Ply_midi_in::~Ply_midi_in() = default;

Ply_midi_in_win::Ply_midi_in_win(std::unique_ptr<platform::MidiSequencer> input,
                                 std::unique_ptr<platform::MidiSequencer> setup, std::size_t capacity)
    : m_input(input ? std::move(input) : platform::makeAlsaSequencer()),
      m_setup(setup ? std::move(setup) : platform::makeAlsaSequencer()), m_capacity(std::max<std::size_t>(capacity, 1))
{
    // Starts with a default instrument, not null: echoNoteOn and echoMessage dereference the
    // pointer without a test.
    m_settings.instrument = std::make_shared<const Score_instrument>();
    if (m_input)
        m_input->setNotify([this] { drainSequencer(); });
}

// The notify callback holds this object's address, so the client must be closed before the members
// go. closeDevices returns early when no source was connected, but the client can still be open
// after a search that found no matching port; the second test covers that.
Ply_midi_in_win::~Ply_midi_in_win()
{
    closeDevices();
    if (m_client_open)
        m_input->close();
}

bool Ply_midi_in_win::initialize()
{
    return m_input != nullptr;
}

void Ply_midi_in_win::setupGuitarControllers()
{
    if (!m_setup || !m_setup->open("Scrivo MIDI setup"))
        return;
    for (const platform::MidiPortInfo& port : m_setup->listPorts()) {
        if (!port.isDestination || !isGuitarControllerName(port.name))
            continue;
        // Failures are not reported: a guitar that missed these still plays.
        if (!m_setup->connectDestination(port.name))
            continue;
        (void)m_setup->sendShort(0xB0 | kModeControllerOmniOff << 8);
        (void)m_setup->sendShort(0xB0 | kModeControllerMonoOn << 8);
    }
    m_setup->close();
}

bool Ply_midi_in_win::openDevices(const ustring& device_name)
{
    setupGuitarControllers();
    // Cleared before the early returns below, so a failed open does not leave the results of the
    // last one.
    m_has_guitar = false;
    m_device_count = 0;
    if (!m_input)
        return true;
    const std::string wanted = toUtf8(device_name);
    // A client left open by an earlier call that found no matching port is used again.
    if (!m_client_open) {
        if (!m_input->open("Scrivo MIDI input")) {
            // A machine without MIDI: the log file's, not the terminal's.
            logQuietly(kLogErrors, u"MIDI input device '%s' could not be opened: %s (%d)", device_name.c_str(),
                       utf8StringToWide(m_input->errorText().substr(0, 256)).c_str(), -1);
            return true;
        }
        m_client_open = true;
    }
    platform::MidiAddress address;
    std::int32_t sources = 0;
    for (const platform::MidiPortInfo& port : m_input->listPorts()) {
        if (!port.isSource)
            continue;
        ++sources;
        // The first port of that name is taken, but the loop runs on so that the count covers the
        // remaining sources.
        if (!address.valid() && port.name == wanted)
            address = port.address;
    }
    // Window threads read this count, so the total is built in a local and stored in one step.
    m_device_count = sources;
    if (!address.valid())
        return true;
    if (!m_input->connectSource(wanted)) {
        logMessage(kLogErrors, u"MIDI input device '%s' could not be started: %s (%d)", device_name.c_str(),
                   utf8StringToWide(m_input->errorText().substr(0, 256)).c_str(), -1);
        return true;
    }
    m_device_open = true;
    m_handle = portHandle(m_input->connectedSource());
    m_has_guitar = isGuitarControllerName(wanted);
    logMessage(kLogMidiInput, u"Opened MIDI input device 0x%x: %s", m_handle, device_name.c_str());
    return true;
}

void Ply_midi_in_win::closeDevices()
{
    // Makes a second call harmless: destroyMidiInput closes the devices and the destructor then
    // does so again.
    if (!m_device_open)
        return;
    logMessage(kLogMidiInput, u"MIDI input devices closing");
    logMessage(kLogMidiInput, u"MIDI input device 0x%x stopping", m_handle);
    m_input->disconnectSource();
    logMessage(kLogMidiInput, u"MIDI input device 0x%x closing", m_handle);
    // Joins the receiving thread: nothing arrives after this.
    m_input->close();
    m_client_open = false;
    m_device_open = false;
    m_has_guitar = false;
    logMessage(kLogMidiInput, u"MIDI input devices closed");
}

std::int32_t Ply_midi_in_win::openDeviceCount() const
{
    return m_device_open ? 1 : 0;
}

std::int32_t Ply_midi_in_win::deviceCount() const
{
    return m_device_count;
}

bool Ply_midi_in_win::hasGuitarController() const
{
    return m_has_guitar;
}

bool Ply_midi_in_win::popInput(Ply_midi_in_record& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        return false;
    record = m_queue.front();
    m_queue.pop_front();
    // Taking a record makes room, so the next drop counts as a new overflow and is logged again.
    m_overflowing = false;
    return true;
}

bool Ply_midi_in_win::peekInput(Ply_midi_in_record& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        return false;
    record = m_queue.front();
    return true;
}

void Ply_midi_in_win::addValue(std::uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A set: adding a value twice keeps one.
    m_values.insert(value);
}

void Ply_midi_in_win::clearValues()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.clear();
}

void Ply_midi_in_win::setEcho(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.echo = on;
}

void Ply_midi_in_win::setTransposeInput(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.transpose = on;
}

void Ply_midi_in_win::setEchoInstrument(const Score_instrument& instrument)
{
    // Copied before the lock is taken. After the swap this pointer holds the old instrument, and
    // since it was declared before the lock it is released after the lock, so the receiving thread
    // does not wait for either.
    auto copy = std::make_shared<const Score_instrument>(instrument);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.instrument.swap(copy);
}

void Ply_midi_in_win::setDocumentId(std::uint32_t document_id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.document_id = document_id;
}

std::uint64_t Ply_midi_in_win::droppedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped + (m_input ? m_input->droppedCount() : 0);
}

void Ply_midi_in_win::drainSequencer()
{
    platform::MidiInputEvent event;
    // Loops until nothing is left, so one notification may stand for several events.
    while (m_input->receive(event))
        handleEvent(event);
}

void Ply_midi_in_win::handleEvent(const platform::MidiInputEvent& event)
{
    // A first byte below 0x80 is a data byte, not a status, and cannot start a message.
    if (event.size == 0 || event.bytes[0] < 0x80)
        return;
    // Status goes in the low byte and the data bytes above it: 90 3C 64 becomes 0x643C90. Bytes
    // the event does not have stay 0.
    std::uint32_t packed = event.bytes[0];
    if (event.size > 1)
        packed |= std::uint32_t{event.bytes[1]} << 8;
    if (event.size > 2)
        packed |= std::uint32_t{event.bytes[2]} << 16;
    const Ply_midi_message message = Ply_midi_message::fromPacked(packed);
    // System messages belong to no channel and stop here, before the queue, the echo and the
    // signal.
    if (message.status == kStatusSystem)
        return;

    // A private copy: its shared pointer keeps the instrument alive even if setEchoInstrument
    // replaces it during the echo.
    Echo_settings settings;
    bool echoing = false;
    bool overflow_started = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.size() < m_capacity) {
            m_queue.push_back({message, event.timeMs});
        } else {
            // The new record is the one lost; those already queued stay. Only the first drop of an
            // overflow is logged, while m_dropped counts them all. A dropped message is still
            // echoed below.
            ++m_dropped;
            overflow_started = !m_overflowing;
            m_overflowing = true;
        }
        settings = m_settings;
        echoing = !m_echo_table.empty();
    }
    if (overflow_started)
        postRealtimeLog(kLogErrors, u"MIDI input: the queue is full (%u records); new input is dropped",
                        static_cast<std::uint32_t>(m_capacity));

    // Channel value 1 with key 60 gives 316, so the same key on two channels has two table
    // entries.
    const std::uint32_t key = std::uint32_t{message.channel} << 8 | message.data1;
    // MIDI lets a note on with velocity 0 stand for a note off, and many keyboards send that.
    const bool note_off = message.status == kStatusNoteOff || (message.status == kStatusNoteOn && message.data2 == 0);
    if (message.status == kStatusNoteOn && message.data2 > 0) {
        if (settings.echo)
            echoNoteOn(settings, key, message);
    } else if (note_off) {
        // Also with echo off: a note that started echoing still ends.
        if (echoing)
            echoNoteOff(key);
    } else if (settings.echo) {
        echoMessage(settings, message);
    }

    postRealtimeLog(kLogMidiInput, inputLogFormat(message), message.data1, message.data2);
    // Raised after the record was queued, so a listener that reacts with popInput can find it.
    signalMidiInputEvent();
}

void Ply_midi_in_win::echoNoteOn(const Echo_settings& settings, std::uint32_t key, const Ply_midi_message& message)
{
    Ply_control* dispatcher = getDispatcher();
    if (!dispatcher)
        return;
    const Score_instrument& instrument = *settings.instrument;
    Score_pitch pitch;
    // A MIDI key carries no spelling, so it is spelled as in C major before any transposition.
    pitch.spellInKey(message.data1, kNoteNameC, kModeMajor, false);
    if (settings.transpose) {
        Score_note_items items;
        Score_note_item item;
        item.m_pitch = pitch;
        items.addIfFree(item);
        displayTransposeNoteItems(kScoreTranspositionTransposed, instrument, items, kNoteNameC, kModeMajor, 0);
        // If the transposition leaves no item, the untransposed pitch is played.
        if (items.hasItems())
            pitch = items.begin()->m_pitch;
    }

    Ply_play_event event;
    event.link_kind = static_cast<std::uint32_t>(instrument.m_playback_link);
    event.track_ref = instrument.m_track_ref;
    event.instrument_channel = static_cast<std::uint8_t>(instrument.m_instrument_channel);
    event.document_id = settings.document_id;
    event.pitch = pitch;
    // Velocity 127 gives level 0.9 and a gain of about -26.8 dB; velocity 100 gives about 0.71 and
    // -30.5 dB.
    const float velocity = 0.9f * static_cast<float>(message.data2) / 127.0f;
    event.explicit_level = velocity;
    event.explicit_gain = static_cast<float>(-60.0 + 35.0 * std::sqrt(std::clamp(double(velocity), 0.0, 1.0)));
    event.string_num = 0;

    const std::int32_t id = dispatcher->startPitch(event);
    // An id of 0 means no pitch started, so there is nothing for a note off to stop.
    if (id == 0)
        return;
    std::int32_t replaced = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // try_emplace leaves an existing entry alone, so the old id can be read before it is
        // overwritten.
        auto [it, inserted] = m_echo_table.try_emplace(key, id);
        if (!inserted) {
            replaced = it->second;
            it->second = id;
        }
    }
    // A second note on for the same key: the first pitch would otherwise
    // sound for ever, since the table no longer names it.
    if (replaced != 0)
        dispatcher->stopPitch(replaced);
}

void Ply_midi_in_win::echoNoteOff(std::uint32_t key)
{
    std::int32_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_echo_table.find(key);
        if (it == m_echo_table.end())
            return;
        id = it->second;
        // Removed before the stop request, so a second note off for the key finds nothing. The
        // entry goes even when there is no dispatcher.
        m_echo_table.erase(it);
    }
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->stopPitch(id);
}

void Ply_midi_in_win::echoMessage(const Echo_settings& settings, const Ply_midi_message& message)
{
    Ply_control* dispatcher = getDispatcher();
    if (!dispatcher)
        return;
    Ply_timed_message timed;
    // Ply_midi_link::apply sends a message with time 0 at once instead of holding it for a score
    // time.
    timed.score_time = 0.0;
    timed.document_id = settings.document_id;
    timed.track_ref = settings.instrument->m_track_ref;
    timed.message = message;
    dispatcher->sendLinkCommand(timed);
}

void createMidiInput(std::unique_ptr<platform::MidiSequencer> input, std::unique_ptr<platform::MidiSequencer> setup)
{
    if (g_midi_input.load(std::memory_order_acquire)) {
        logMessage(kLogErrors, u"MIDI input is already created.");
        return;
    }
    auto object = std::make_unique<Ply_midi_in_win>(std::move(input), std::move(setup));
    // On failure the unique_ptr deletes the object and nothing is published.
    if (!object->initialize())
        return;
    // The release store pairs with the acquire load in getMidiInput: a thread that sees the
    // pointer also sees the finished object. From here destroyMidiInput owns the deletion.
    g_midi_input.store(object.release(), std::memory_order_release);
}

void destroyMidiInput()
{
    // Withdrawn first, so that new getMidiInput calls return null while the devices close. Callers
    // must not keep using a pointer they fetched earlier.
    Ply_midi_in* object = g_midi_input.exchange(nullptr, std::memory_order_acq_rel);
    if (!object)
        return;
    object->closeDevices();
    delete object;
}

Ply_midi_in* getMidiInput()
{
    return g_midi_input.load(std::memory_order_acquire);
}

void listMidiInputDevices(platform::MidiSequencer& sequencer, std::vector<Ply_device_entry>& list)
{
    for (const platform::MidiPortInfo& port : sequencer.listPorts())
        if (port.isSource)
            list.push_back({utf8StringToWide(port.name), ustring(), 0});
}
