#pragma once
// The MIDI link of MIDI export: it sends nothing anywhere, so its messages
// only reach the recorded list while an export run records.

#include "playback/destination/ply_midi_link.h"

class Ply_midi_export_link final : public Ply_midi_link {
public:
    std::int32_t linkType() const override { return kLinkTypeMidiExport; }
    // Interface thread: the rules of the plug-in data folders.
    bool open(const PlaybackSettings& settings) override;
    void close() override {}
    bool sendShortMessage(std::uint32_t, std::uint32_t, const Ply_midi_message&) override { return false; }
    bool sendLongMessage(const std::uint8_t*, std::size_t) override { return false; }
};
