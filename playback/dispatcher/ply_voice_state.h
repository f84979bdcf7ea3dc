#pragma once
// What the compiler keeps per part while it compiles the part's measures:
// one queue of score items and one running state per voice, the memories
// of the measure-repeat replay, and the key in force for the measure.
// Voice v uses entry v - 1; a voice beyond the last entry uses the last.
// Window thread of the compile request.

#include "core/core_packet.h"
#include "playback/dispatcher/ply_play_event.h"
#include "score/document/score_part_maps.h"
#include "score/records/score_note_items.h"
#include "score_tools/score_channel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class Ply_drum_set;

// Phases of an item: applied before the note at its position sounds, or after.
inline constexpr std::uint32_t kItemBeforeNote = 1;
inline constexpr std::uint32_t kItemAfterNote = 2;

struct Ply_score_item {
    std::uint32_t phase = kItemBeforeNote;
    Score_pos position;
    Core_packet packet;
};

struct Ply_item_queue {
    std::vector<Ply_score_item> items;
    // The next item to apply; it only moves forward.
    std::size_t next = 0;
};

// The first chord of a two-note tremolo, held until its partner comes.
struct Ply_tremolo_store {
    bool pending = false;
    bool first_chord = false;
    // The chord whose partner did not follow, kept apart from a new first
    // chord: it still has to sound, plainly.
    bool orphaned = false;
    Ply_play_event orphan_event;
    Core_packet orphan_packet;
    Ply_play_event event;
    Score_dur length{0, 1};
    // By ascending pitch.
    Score_note_items notes;
    std::uint8_t number = 0;
    // The chord's packet, so that it can still sound plainly.
    Core_packet packet;
};

// The start chord of a glide (chromatic, piano or harp glissando).
struct Ply_glide_start {
    bool pending = false;
    Ply_play_event event;
    Score_note_items notes;
    Core_packet packet;
};

struct Ply_voice_state {
    std::uint8_t voice = 1;
    Score_instrument instrument;
    std::int32_t dynamic_level = 8;
    float dynamic_exact = 8.0f;
    bool dynamic_locked = false;
    // "Octave type" code in force, 1 none.
    std::uint32_t octave_shift = 1;
    std::uint8_t capo = 0;
    std::int32_t slur_depth = 0;
    bool slur_start = false;
    bool slur_end = false;
    Score_flagset techniques;
    std::uint8_t instrument_channel = 0;
    // "Swing division" code and "Swing percent" (percent, 50 straight).
    std::uint32_t swing_division = 1;
    float swing_percent = 50.0f;
    const Ply_drum_set* drum_set = nullptr;
    bool gliss_mark = false;
    bool sampler_plays_interval_tremolos = false;
    bool sampler_plays_trills = false;
    std::int8_t pitch_adjustment = 0;
    std::uint32_t rules_id = 0;
    std::uint32_t user_technique = 0;
    Ply_tremolo_store tremolo;
    // Alteration per letter C..B.
    std::array<std::int8_t, 7> harp_tuning{};
    Score_note_items chord_voicing;
    Ply_glide_start glide;
    // 'upbw' or 'dnbw', 0 before the first automatic stroke.
    std::uint32_t last_stroke = 0;
    // Indexes into the compiler's hairpin ramps.
    std::vector<std::size_t> active_ramps;
    Score_note_items previous_notes;
};

// One staff's remembered measure for the measure-repeat replay.
struct Ply_measure_memory {
    std::uint32_t marker = 0;
    double start_time = 0.0;
    std::vector<Ply_play_event> events;
    std::uint32_t last_replayed = 0;
};

struct Ply_part_state {
    std::vector<Ply_item_queue> queues;
    std::vector<Ply_voice_state> voices;
    // Last and previous measure of staff 1, then of staff 2.
    std::array<Ply_measure_memory, 4> memories;
    TKeysig_info key;
    bool has_measure_repeat = false;

    Ply_voice_state& voiceState(std::uint32_t voice);
    Ply_item_queue& queue(std::uint32_t voice);
    std::uint8_t voiceCount() const { return static_cast<std::uint8_t>(voices.size()); }
};
