/*
 * Opens one sequencer client per link and passes finished short messages to it. open picks the
 * configured port name by the link's kind, openMidiOutput opens the client and then connects it,
 * and sendShortMessage sends while m_open is set. m_open is set only after the sequencer has
 * opened, so the code it guards can use m_sequencer without a null test.
 */
#include "playback/destination/ply_midi_link_win.h"

#include "playback/dispatcher/ply_playback_settings.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/realtime_log.h"

namespace {

std::vector<platform::MidiPortInfo> outputPorts(platform::MidiSequencer& sequencer)
{
    // Inputs are dropped here, so an index from findMidiOutputDevice counts output ports only, not
    // the sequencer's whole list.
    std::vector<platform::MidiPortInfo> ports = sequencer.listPorts();
    std::erase_if(ports, [](const platform::MidiPortInfo& port) { return !port.isDestination; });
    return ports;
}

// "Scrivo MIDI A" .. "Scrivo MIDI D".
std::string clientName(std::int32_t kind)
{
    return std::string("Scrivo MIDI ") + static_cast<char>('A' + (kind - kLinkMidiDeviceA));
}

}  // namespace

int findMidiOutputDevice(platform::MidiSequencer& sequencer, const ustring& name)
{
    const std::vector<platform::MidiPortInfo> ports = outputPorts(sequencer);
    // Tested before the name, so with no output ports even "Default" gives kMidiDeviceNone, not
    // the mapper.
    if (ports.empty()) {
        logMessage(kLogMidiOutput, u"No MIDI devices are available.");
        return kMidiDeviceNone;
    }
    if (name == u"Default")
        return kMidiDeviceMapper;
    const std::string wanted = toUtf8(name);
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].name == wanted)
            return static_cast<int>(i);
    return kMidiDeviceNone;
}

void listMidiOutputDevices(platform::MidiSequencer& sequencer, std::vector<Ply_device_entry>& list)
{
    for (const platform::MidiPortInfo& port : outputPorts(sequencer))
        list.push_back({utf8StringToWide(port.name), ustring(), 0});
}

Ply_midi_link_win::Ply_midi_link_win(std::int32_t kind, std::unique_ptr<platform::MidiSequencer> sequencer)
    : m_kind(kind), m_sequencer(sequencer ? std::move(sequencer) : platform::makeAlsaSequencer())
{}

Ply_midi_link_win::~Ply_midi_link_win()
{
    if (m_open && m_sequencer)
        m_sequencer->close();
}

bool Ply_midi_link_win::open(const PlaybackSettings& settings)
{
    setSampleRate(settings.sampleRate);
    // The rules load before the kind is checked and before the device opens, so they are there
    // even when open returns false.
    loadRulesFolders(settings);
    if (m_kind < kLinkMidiDeviceA || m_kind > kLinkMidiDeviceD)
        return false;
    return openMidiOutput(settings.midiOutputs[static_cast<std::size_t>(m_kind - kLinkMidiDeviceA)]);
}

bool Ply_midi_link_win::openMidiOutput(const ustring& name)
{
    if (!m_sequencer) {
        logMessage(kLogErrors, u"Error returned from midiOutOpen (%s)", u"this build has no MIDI sequencer");
        return false;
    }
    // A client that is already open is kept, and a further call goes straight to the connection.
    if (!m_open) {
        if (!m_sequencer->open(clientName(m_kind))) {
            logMessage(kLogErrors, u"Error returned from midiOutOpen (%s)",
                       utf8StringToWide(m_sequencer->errorText().substr(0, 256)).c_str());
            return false;
        }
        m_open = true;
    }
    // The mapper and a name no port has: our own port alone.
    if (findMidiOutputDevice(*m_sequencer, name) < 0)
        return true;
    if (!m_sequencer->connectDestination(toUtf8(name))) {
        logMessage(kLogErrors, u"Error returned from midiOutOpen (%s)",
                   utf8StringToWide(m_sequencer->errorText().substr(0, 256)).c_str());
        // A failed connection also gives up the client, so false from here leaves the link closed
        // and the next call opens it afresh.
        m_sequencer->close();
        m_open = false;
        return false;
    }
    return true;
}

void Ply_midi_link_win::close()
{
    logMessage(kLogMidiOutput, u"MIDI: closing output link");
    // A second close stops here, so the sequencer is closed once for each opening.
    if (!m_open)
        return;
    m_sequencer->close();
    m_open = false;
    logMessage(kLogMidiOutput, u"MIDI: closed output link");
}

bool Ply_midi_link_win::sendShortMessage(std::uint32_t, std::uint32_t, const Ply_midi_message& message)
{
    if (!m_open)
        return false;
    if (!m_sequencer->sendShort(message.packed())) {
        // This runs on the mixer's thread, hence the realtime log instead of logMessage.
        postRealtimeLog(kLogErrors, u"Error returned from midiOutShortMsg (the sequencer refused the event)");
        return false;
    }
    return true;
}
