#include "platform/midi/midi_sequencer.h"

#include "platform/threads.h"

#include <algorithm>

namespace platform {

std::size_t midiShortMessageSize(std::uint8_t status)
{
    if (status < 0x80)
        return 0;
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        break;
    default:
        return 3;
    }
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    case 0xF0:
    case 0xF7:
        return 0;
    default:
        return 1;
    }
}

MidiSequencer::MidiSequencer(std::size_t capacity) : m_ring(std::max<std::size_t>(capacity, 1)) {}

bool MidiSequencer::connectSource(const std::string& name)
{
    disconnectSource();
    for (const MidiPortInfo& port : listPorts()) {
        if (!port.isSource || port.name != name)
            continue;
        // Set before subscribing so that the first events are not refused.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_source = port.address;
        }
        if (subscribeSource(port.address))
            return true;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_source = {};
        return false;
    }
    m_error_text = "No MIDI source is named '" + name + "'";
    return false;
}

void MidiSequencer::disconnectSource()
{
    MidiAddress source;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        source = m_source;
        m_source = {};
    }
    if (source.valid())
        unsubscribeSource(source);
}

MidiAddress MidiSequencer::connectedSource() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source;
}

void MidiSequencer::deliver(const MidiAddress& sender, const std::uint8_t* bytes, std::size_t size)
{
    deliver(sender, bytes, size, millisecondClock());
}

void MidiSequencer::deliver(const MidiAddress& sender, const std::uint8_t* bytes, std::size_t size, std::uint32_t now)
{
    if (size == 0 || size > 3)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_source.valid() || !(sender == m_source)) {
            ++m_refused;
            return;
        }
        if (m_count == m_ring.size()) {
            ++m_dropped;
            return;
        }
        MidiInputEvent& slot = m_ring[(m_head + m_count) % m_ring.size()];
        slot = MidiInputEvent{};
        std::copy(bytes, bytes + size, slot.bytes);
        slot.size = static_cast<std::uint8_t>(size);
        slot.timeMs = now;
        ++m_count;
    }
    if (m_notify)
        m_notify();
}

bool MidiSequencer::acceptSubscription(const MidiAddress&)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_refused;
    return false;
}

bool MidiSequencer::receive(MidiInputEvent& event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_count == 0)
        return false;
    event = m_ring[m_head];
    m_head = (m_head + 1) % m_ring.size();
    --m_count;
    return true;
}

std::uint64_t MidiSequencer::droppedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void MidiSequencer::resetCounters()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_head = m_count = 0;
    m_dropped = m_refused = 0;
}

}  // namespace platform
