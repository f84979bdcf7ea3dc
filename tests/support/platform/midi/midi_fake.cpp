/*
 * Keeps a sequencer's state in memory: sends append their bytes to m_sent, while play and
 * subscribeForeign feed the base class's own input and acceptance paths. Sends need an open
 * sequencer. Failures asked for by the test are used up by the next matching call.
 */
#include "tests/support/platform/midi/midi_fake.h"

#include <algorithm>

namespace platform {

bool FakeMidiSequencer::open(const std::string& clientName)
{
    // Non-empty text is what arms the failure. The clear after the move matters, as a moved-from
    // string may hold anything.
    if (!m_fail_open.empty()) {
        m_error_text = std::move(m_fail_open);
        m_fail_open.clear();
        return false;
    }
    m_client_name = clientName;
    m_open = true;
    resetCounters();
    return true;
}

void FakeMidiSequencer::close()
{
    disconnectSource();
    m_destination = {};
    m_open = false;
}

bool FakeMidiSequencer::connectDestination(const std::string& name)
{
    for (const MidiPortInfo& port : m_ports)
        if (port.isDestination && port.name == name) {
            m_destination = port.address;
            return true;
        }
    return false;
}

bool FakeMidiSequencer::sendShort(std::uint32_t packed)
{
    const auto status = static_cast<std::uint8_t>(packed & 0xFF);
    const std::size_t size = midiShortMessageSize(status);
    if (!m_open || size == 0)
        return false;
    // The status sits in the lowest byte, data above it: 0x643C90 with size 3 becomes 90 3C 64.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>((packed >> (8 * i)) & 0xFF));
    m_sent.push_back(bytes);
    return true;
}

bool FakeMidiSequencer::sendLong(const std::uint8_t* bytes, std::size_t size)
{
    // The size test comes first so that bytes[size - 1] stays in range; F0 F7 is the shortest
    // message taken.
    if (!m_open || size < 2 || size > kMidiLongMessageMaxBytes || bytes[0] != 0xF0 || bytes[size - 1] != 0xF7)
        return false;
    m_sent.emplace_back(bytes, bytes + size);
    return true;
}

void FakeMidiSequencer::play(const MidiAddress& sender, std::initializer_list<std::uint8_t> bytes)
{
    deliver(sender, bytes.begin(), bytes.size());
}

bool FakeMidiSequencer::subscribeForeign(const MidiAddress& sender)
{
    if (acceptSubscription(sender)) {
        m_subscriptions.push_back(sender);
        return true;
    }
    return false;
}

bool FakeMidiSequencer::subscribeSource(const MidiAddress& source)
{
    if (m_fail_subscribe) {
        m_fail_subscribe = false;
        m_error_text = "subscription refused";
        return false;
    }
    m_subscriptions.push_back(source);
    return true;
}

void FakeMidiSequencer::unsubscribeSource(const MidiAddress& source)
{
    // Removes every equal entry, so a source listed twice goes entirely; an unknown one changes
    // nothing.
    std::erase(m_subscriptions, source);
}

}  // namespace platform
