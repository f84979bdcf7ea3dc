#pragma once
// The MIDI link that sends to the ReWire host: every message becomes one
// MIDI event message on the ReWire link's connection, on the track's bus.

#include "playback/destination/ply_midi_link.h"
#include "rewire-device/rewire_link.h"

#include <atomic>

class Ply_rewire_midi_link final : public Ply_midi_link {
public:
    std::int32_t linkType() const override { return kLinkTypeRewireMidi; }
    // Interface thread: the rules of the plug-in data folders.
    bool open(const PlaybackSettings& settings) override;
    void close() override {}
    // The mixer's thread, inside renderBatch (the channel tables held).
    bool sendShortMessage(std::uint32_t document_id, std::uint32_t track_ref, const Ply_midi_message& message) override;
    // Accepted and dropped: the host takes short messages only.
    bool sendLongMessage(const std::uint8_t*, std::size_t) override { return true; }

    // Any thread: the ReWire destination's connection while it is open, null
    // when it closes. It must outlive every render that may use it.
    void setCommPort(Rewire_comm_port* port) { m_port.store(port, std::memory_order_release); }

private:
    std::atomic<Rewire_comm_port*> m_port{nullptr};
};
