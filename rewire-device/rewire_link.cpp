#include "rewire-device/rewire_link.h"

#include <algorithm>

namespace {

void put16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint16_t rewireMidiBusIndex(std::uint32_t port)
{
    if (port < 1 || port > kRewireHighestMidiPort)
        return 0;
    return static_cast<std::uint16_t>(port - 1);
}

std::array<std::uint8_t, kRewireMidiMessageBytes> encodeRewireMidiMessage(const Rewire_midi_event& event)
{
    std::array<std::uint8_t, kRewireMidiMessageBytes> bytes{};
    bytes[0] = kRewireMessageMidi;
    put16(&bytes[4], kRewireHostMidiEvent);
    put16(&bytes[16], rewireMidiBusIndex(event.port));
    put16(&bytes[18], event.channel);
    put16(&bytes[20], event.status);
    put16(&bytes[22], event.data1);
    put16(&bytes[24], event.data2);
    return bytes;
}

bool Fake_rewire_comm_port::send(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size)
{
    if (m_sent.size() == m_sent.capacity() || size > kRewireMidiMessageBytes) {
        ++m_refused;
        return false;
    }
    Message message;
    message.pipe = pipe;
    std::copy(bytes, bytes + size, message.bytes.begin());
    message.size = size;
    m_sent.push_back(message);
    return true;
}
