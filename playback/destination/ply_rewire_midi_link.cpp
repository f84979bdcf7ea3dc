/*
 * Looks up the track's channel, packs a short MIDI message as a ReWire event for that channel's
 * bus and sends it on the connection last set by setCommPort.
 */
#include "playback/destination/ply_rewire_midi_link.h"

bool Ply_rewire_midi_link::open(const PlaybackSettings& settings)
{
    loadRulesFolders(settings);
    return true;
}

bool Ply_rewire_midi_link::sendShortMessage(std::uint32_t document_id, std::uint32_t track_ref,
                                            const Ply_midi_message& message)
{
    // Loaded once, so a null stored during the call cannot reach the uses below.
    Rewire_comm_port* port = m_port.load(std::memory_order_acquire);
    if (port == nullptr || port->checkConnection() != kRewireConnected)
        return false;
    const Score_instrument* track = findChannel(document_id, track_ref);
    if (track == nullptr)
        return false;
    Rewire_midi_event event;
    event.port = track->m_midi_bus;
    // Channel and kind travel apart: a status of 0x93 is sent as 0x90.
    event.channel = static_cast<std::uint16_t>(message.channel & 0x0F);
    event.status = static_cast<std::uint16_t>(message.status & 0xF0);
    event.data1 = message.data1;
    event.data2 = message.data2;
    const auto bytes = encodeRewireMidiMessage(event);
    return port->send(kRewirePipeToDevice, bytes.data(), bytes.size());
}
