#pragma once
// The transport display record: what the dispatcher thread publishes about
// the run for the transport display, the performance display and the play
// cursor. Plain values of fixed size (texts included), so that writing and
// copying it never allocates.

#include "score/values/score_pos.h"
#include "score_tools/score_timecode.h"

#include <cstddef>
#include <cstdint>

// Units of a display text, the terminating zero included; longer texts are cut.
inline constexpr std::size_t kDisplayTextUnits = 64;

struct Ply_display_text {
    char16_t units[kDisplayTextUnits] = {};

    // Copies up to kDisplayTextUnits - 1 units of text (zero-terminated or
    // length units long) and terminates.
    void assign(const char16_t* text, std::size_t length) noexcept;
    const char16_t* c_str() const noexcept { return units; }
    bool empty() const noexcept { return units[0] == 0; }
};

struct Ply_display {
    bool playing = false;
    std::uint32_t document_id = 0;
    Score_pos display_position;
    Score_pos beat_position;
    Score_pos cue_position;
    double playing_time = 0.0;  // seconds
    double timecode_anchor_clock = 0.0;
    double timecode_anchor_seconds = 0.0;
    bool timecode_anchor_valid = false;
    Ply_display_text rehearsal_text;
    Ply_display_text measure_number_text;
    Ply_display_text beat_text;
    Ply_display_text beats_in_measure_text;
    std::uint32_t beat_count = 0;
    std::uint32_t beat_divisor = 1;
    double tempo = 0.0;  // beats per minute
    double score_tempo = 0.0;  // beats per minute without tempo following
    bool trigger_mode = false;
    bool holding = false;
    bool in_repeat = false;
    bool hold_pending = false;
    bool waiting_for_first_trigger = false;
    bool trigger_jumped = false;
    bool count_in_running = false;
    bool solo_active = false;
    std::uint32_t pass = 0;
    std::uint32_t passes = 0;
    std::uint32_t loop_measures = 0;
    std::uint32_t frame_rate_kind = 1;
    Score_timecode timecode;
    // While not playing: where the last run was stopped (marker 0 when it
    // ran to its end).
    Score_pos stop_position;
    // A vamp section is repeating (a sudden vamp waiting is hold_pending).
    bool vamp_looping = false;
    // A fermata, caesura or breath mark holds playback.
    bool in_pause = false;
};

// Whether two records show the same thing: the document, the three positions
// (one whose marker is 0 on either side is not compared), the four texts,
// both tempos, the flags, the pass, vamp and frame-rate values and the time.
// Transport and performance displays redraw only for a differing record.
bool sameDisplay(const Ply_display& a, const Ply_display& b) noexcept;
