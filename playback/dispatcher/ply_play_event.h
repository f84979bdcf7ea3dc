#pragma once
// One note event as the dispatcher hands it to the playback links. Positions
// are in whole notes; gains in dB. Copied freely: a plain value.

#include "score/values/score_flagset.h"
#include "score/values/score_pitch.h"

#include <cstdint>
#include <vector>

struct Ply_bend_point {
    float semitones = 0.0f;
    double first_time = 0.0;
    double second_time = 0.0;
};

struct Ply_bend_curve {
    std::vector<Ply_bend_point> points;
    std::uint8_t repeat = 0;
    double scale = 0.0;
    double total = 0.0;
};

struct Ply_play_event {
    std::int32_t row = 0;
    std::int32_t track_ref = 0;
    double start_pos = 0.0;
    double end_pos = 0.0;
    Score_pitch pitch;
    // 3..12 while playing; 1 none.
    std::int32_t dynamic_index = 8;
    std::int32_t dynamic_level = 8;
    float fractional_dynamic = 8.0f;
    // 1 none.
    std::int32_t articulation = 1;
    // 0 none.
    std::uint8_t string_num = 0;
    double end_gap = 0.0;
    double duration_change = 0.0;
    double duration_change_max = 0.0;
    // -1 none.
    float explicit_velocity = -1.0f;
    float explicit_level = -1.0f;
    float explicit_gain = 0.0f;
    float first_gain = 0.0f;
    float second_gain = 0.0f;
    bool decay = false;
    bool component_stop = false;
    // Set by the sampler for base ID 96.
    std::uint8_t after_component_stop = 0;
    bool ghost = false;
    std::int32_t note_number = 0;
    std::uint8_t layer = 0;
    std::uint32_t component = 0;
    std::uint32_t component_scaling = 0;
    std::uint8_t note_symbol = 0;
    std::uint32_t user_technique = 0;
    std::vector<Ply_bend_curve> bend_curves;
    Score_flagset techniques;
    std::vector<std::uint8_t> condition_bits;
    std::uint32_t condition_bit_count = 0;
    std::uint8_t load_now = 0;
    // Milliseconds.
    std::int32_t delay = 0;
    // Written by the link's play operation, read by stop and bend.
    std::uint32_t note_id = 0;

    // Whether a condition bit (from 0) is set; bits past the count are not.
    bool hasCondition(std::uint32_t bit) const;
};
