#pragma once
// One note event: built by the score compiler (one per sounding pitch, or
// per stroke of a tremolo or step of a glide), timed by the dispatcher and
// read by the playback links. Score positions and score times are in whole
// notes; gains in dB. Copied freely: a plain value whose lists are held in
// place (ply_event_limits.h), so a copy never allocates.

#include "playback/dispatcher/ply_bend_curve.h"
#include "playback/dispatcher/ply_event_limits.h"
#include "playback/dispatcher/ply_fixed_vector.h"
#include "playback/dispatcher/ply_technique_set.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"

#include <cstdint>

// Bits of the event's flag vector (condition bits).
inline constexpr std::uint32_t kEventFlagCount = 16;
inline constexpr std::uint32_t kFlagJoinedToPrevious = 1;
inline constexpr std::uint32_t kFlagJoinedToNext = 2;
inline constexpr std::uint32_t kFlagSlurred = 4;
inline constexpr std::uint32_t kFlagSlurredFromPrevious = 5;
inline constexpr std::uint32_t kFlagSlurGoesOn = 6;
inline constexpr std::uint32_t kFlagLetVibrate = 7;
inline constexpr std::uint32_t kFlagBreathWithoutPause = 8;
inline constexpr std::uint32_t kFlagHammerOn = 13;
inline constexpr std::uint32_t kFlagPullOff = 14;
inline constexpr std::uint32_t kFlagHeld = 15;

// "Playback link" value before a voice's instrument is known.
inline constexpr std::uint32_t kEventDefaultLink = 1;
inline constexpr float kNoDynamicOverride = -1.0f;

struct Ply_play_event {
    std::uint32_t link_kind = kEventDefaultLink;
    std::uint32_t document_id = 0;
    std::uint32_t track_ref = 0;
    Score_pos start;
    // The start advanced by the sounding length, with the start's grace number.
    Score_pos end;
    // 0 for a main note.
    std::uint32_t grace_number = 0;
    Score_dur grace_length{0, 1};
    // Variant A ends a rolled or strummed chord on the beat, variant B starts it there.
    double start_time_a = 0.0;
    double start_time_b = 0.0;
    double end_time_a = 0.0;
    double end_time_b = 0.0;
    // Set on the steps of a glide.
    std::uint8_t glide = 0;
    Score_pitch pitch;
    std::uint8_t in_tuplet = 0;
    // Non-zero on an event that continues a tie, and on one tied onward.
    std::uint32_t tied_in = 0;
    std::uint32_t tie_out_key = 0;
    // Level of the "Dynamic" scale, 2..13 (8 MF), rounded and exact.
    std::int32_t dynamic_level = 8;
    float fractional_dynamic = 8.0f;
    // "Articulation" code, 1 none.
    std::int32_t articulation = 1;
    // Tablature string, 0 none.
    std::uint8_t string_num = 0;
    // Seconds of silence before the note's end.
    double end_gap = 0.0;
    // Legato factor: scales the note's real length.
    double duration_change = 1.0;
    // Longest real length in seconds, 0 none.
    double duration_change_max = 0.0;
    // The note's intensity (0..1) when it sets the level; then explicit_gain
    // holds the level in dB derived from it.
    float explicit_level = kNoDynamicOverride;
    float explicit_gain = 0.0f;
    std::uint8_t let_vibrate = 0;
    std::uint8_t note_symbol = 0;
    bool ghost = false;
    std::uint32_t part_id = 0;
    std::uint8_t staff = 1;
    std::uint8_t voice = 1;
    std::uint32_t user_technique = 0;
    // 0: the instrument's own.
    std::uint8_t instrument_channel = 0;
    std::uint32_t rules_id = 0;
    std::uint8_t slide = 0;
    std::uint8_t slide_up = 0;
    std::uint8_t slide_to_next = 0;
    Ply_bend_curve bend_curve;
    // A slide's target, or a bend's pitches.
    Ply_fixed_vector<Score_pitch, kEventTargetPitchCapacity> target_pitches;
    Ply_technique_set techniques;
    Ply_fixed_vector<std::uint8_t, kEventConditionByteCapacity> condition_bits = {0, 0};
    std::uint32_t condition_bit_count = kEventFlagCount;
    // Marked to replace a sounding note: before it plays, the dispatcher
    // stops the sounding notes of its part that carry the same replacement id.
    bool replaces_sounding = false;
    std::uint32_t replacement_id = 0;

    // What the dispatcher and the links fill in while the event plays.
    std::int32_t row = 0;
    double start_pos = 0.0;
    double end_pos = 0.0;
    // 3..12 while playing; 1 none.
    std::int32_t dynamic_index = 8;
    // -1 none.
    float explicit_velocity = -1.0f;
    float first_gain = 0.0f;
    float second_gain = 0.0f;
    bool decay = false;
    bool component_stop = false;
    // Set by the sampler for base ID 96.
    std::uint8_t after_component_stop = 0;
    std::int32_t note_number = 0;
    std::uint8_t layer = 0;
    std::uint32_t component = 0;
    std::uint32_t component_scaling = 0;
    std::uint8_t load_now = 0;
    // Milliseconds.
    std::int32_t delay = 0;
    // Written by the link's play operation, read by stop and bend.
    std::uint32_t note_id = 0;

    // Whether a condition bit (from 0) is set; bits past the count are not.
    bool hasCondition(std::uint32_t bit) const;
    // Sets or clears a bit that the vector holds; others are left alone.
    void setCondition(std::uint32_t bit, bool on = true);
    // The level in dB of the intensity in explicit_level (-60 at 0, 0 from 1
    // on, along a square root) into explicit_gain; unchanged without one.
    float applyIntensity();
    // Whether the techniques, bend curve or target pitches lost entries to
    // their capacity while the event was built.
    bool lostData() const;
};

static_assert(kEventConditionByteCapacity * 8 >= kEventFlagCount);
