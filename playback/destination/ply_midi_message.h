#pragma once
// What a MIDI link keeps of each sounding note, and the status values it
// sends. Plain values.

#include "playback/dispatcher/ply_link_records.h"

#include <cstdint>
#include <set>
#include <vector>

inline constexpr std::uint32_t kMidiNoteOff = 0x80;
inline constexpr std::uint32_t kMidiNoteOn = 0x90;
inline constexpr std::uint32_t kMidiControlChange = 0xB0;

struct Ply_midi_sent_note {
    std::uint32_t document = 0;
    std::uint32_t track = 0;
    std::uint32_t instrument_id = 0;
    // 1..16, and channel - 1.
    std::uint8_t channel = 0;
    std::uint8_t channel_index = 0;
    std::uint32_t plugin_id = 0;
    std::int32_t velocity_offset = 0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
    std::set<std::int32_t> flags;
    bool trill = false;
    // Frames.
    std::int32_t trill_delay = 0;
    std::int32_t trill_period = 0;
    std::uint32_t elapsed = 0;
    // 0 while the main key sounds, 1 while the upper one does.
    std::uint8_t alternation = 0;
    // Semitones.
    std::int32_t interval = 0;
    std::vector<Ply_midi_message> on_prefix;
    std::vector<Ply_midi_message> on_suffix;
    std::vector<Ply_midi_message> off_prefix;
    std::vector<Ply_midi_message> off_suffix;
};
