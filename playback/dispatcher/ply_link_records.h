#pragma once
// Records the dispatcher hands to playback links beside note events: MIDI
// messages, controller changes, timed messages, attached audio and the
// transport. Plain values; score times are whole notes from the score's start.

#include "score/values/score_flagset.h"
#include "text/ustring.h"

#include <cstdint>

// One MIDI message: the status without its channel (0x90 note on, ...).
// The one record of the whole MIDI side: links, rules, input, the writer.
struct Ply_midi_message {
    std::uint32_t status = 0;
    std::uint8_t channel = 0;  // 0..15
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t spare = 0;

    // From status | channel | data1 << 8 | data2 << 16; a data byte with its
    // top bit set becomes 127.
    static constexpr Ply_midi_message fromPacked(std::uint32_t packed)
    {
        auto data = [](std::uint32_t byte) { return static_cast<std::uint8_t>(byte > 0x7F ? 0x7F : byte); };
        Ply_midi_message message;
        message.status = packed & 0xF0;
        message.channel = static_cast<std::uint8_t>(packed & 0x0F);
        message.data1 = data((packed >> 8) & 0xFF);
        message.data2 = data((packed >> 16) & 0xFF);
        return message;
    }
    constexpr std::uint32_t packed() const
    {
        return status | channel | std::uint32_t{data1} << 8 | std::uint32_t{data2} << 16;
    }

    bool operator==(const Ply_midi_message&) const = default;
};
static_assert(sizeof(Ply_midi_message) == 8);

// A message a link kept instead of sending it while a render recorded.
struct Ply_recorded_message {
    std::uint32_t track_ref = 0;
    double score_time = 0.0;  // the clock's stamp time when recorded
    Ply_midi_message message;

    bool operator==(const Ply_recorded_message&) const = default;
};

// A controller or pedal change for one track.
struct Ply_controller_item {
    std::uint32_t document_id = 0;
    std::uint32_t track_ref = 0;
    double score_time = 0.0;
    std::uint8_t controller = 0;
    std::uint8_t value = 0;
};

// A MIDI message due at a score time; 0 means at once.
struct Ply_timed_message {
    double score_time = 0.0;
    std::uint32_t document_id = 0;
    std::uint32_t track_ref = 0;
    Ply_midi_message message;
};

// An audio file attached to the score at a note.
struct Ply_attached_audio_item {
    std::int32_t row = 0;
    std::int32_t note_number = 0;
    std::uint32_t track_ref = 0;
    std::uint8_t started = 0;
    ustring absolute_path;
    ustring relative_name;
    bool relative = false;
    // Written by the link that loads the file.
    ustring resolved_path;
    double duration_seconds = 0.0;
    // Whole notes; used by the dispatcher.
    double start_time = 0.0;
    double length = 0.0;
};

// A dynamics ramp (hairpin) of one track's layer: score times in whole
// notes, dynamics as fractional levels.
struct Ply_hairpin_item {
    std::uint32_t track_ref = 0;
    std::uint8_t layer = 0;
    double start_time = 0.0;
    double end_time = 0.0;
    float start_dynamic = 0.0f;
    float end_dynamic = 0.0f;
    // What a MIDI link's ramp rules look at; 0 the track's own channel and rules.
    std::uint8_t channel = 0;
    std::uint32_t rules_id = 0;
    // The ramp's techniques, valid only during the call; none when null.
    const Score_flagset* techniques = nullptr;
};

// What the transport does now, as links that send transport messages see it.
struct Ply_transport_state {
    bool playing = false;
    double whole_note_seconds = 0.0;
    double score_time = 0.0;
};
