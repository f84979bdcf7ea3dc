#pragma once
// File_gp_song: a Guitar Zuv 3, 4 or 5 file as read, with few normalisations
// (durations as rationals, keys and tempo changes as packets, dynamics and
// effect codes renumbered). The song owns every record below it.

#include "core/core_packet.h"
#include "score/values/score_dur.h"
#include "text/ustring.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using File_gp_colour = std::array<float, 4>;  // red, green, blue, alpha

struct File_gp_channel {
    std::uint8_t m_port = 0;  // 1..4
    std::uint8_t m_channel = 0;  // 1..16
    std::int32_t m_program = 0;
    std::uint8_t m_volume = 0, m_balance = 0, m_chorus = 0, m_reverb = 0, m_phaser = 0, m_tremolo = 0;
};

struct File_gp_measure_header {
    bool m_time_signature_given = false;
    std::uint8_t m_numerator = 0;
    std::uint8_t m_denominator = 0;
    bool m_repeat_start = false;
    bool m_repeat_end = false;
    std::uint8_t m_repeat_count = 0;
    std::uint8_t m_alternate_endings = 0;
    bool m_double_bar = false;
    ustring m_marker_name;
    File_gp_colour m_marker_colour = {0, 0, 0, 0};
    bool m_key_given = false;
    Core_packet m_key{0};
    std::vector<std::unique_ptr<Core_packet>> m_tempo_changes;
};

// A bend or a tremolo bar: three parallel point lists.
struct File_gp_bend {
    std::uint8_t m_type = 0;
    std::int32_t m_value = 0;
    std::vector<std::int32_t> m_positions;
    std::vector<std::int32_t> m_values;  // file value / 25, truncated toward zero
    std::vector<std::int32_t> m_vibratos;
};

struct File_gp_chord {
    ustring m_name;
};

struct File_gp_beat_effects {
    bool m_tap = false, m_slap = false, m_pop = false;
    bool m_natural_harmonic = false, m_artificial_harmonic = false;  // GP3 only
    File_gp_bend m_tremolo_bar;
    std::uint8_t m_first_stroke = 0, m_second_stroke = 0;
    std::uint8_t m_pick_stroke = 0;
};

struct File_gp_mix_change {
    enum Item { kInstrument, kVolume, kBalance, kChorus, kReverb, kPhaser, kTremolo, kTempo, kItems };
    std::array<bool, kItems> m_present = {};
    std::array<std::int8_t, kTempo> m_values = {};  // instrument .. tremolo
    std::int32_t m_tempo = 0;
    std::array<std::uint8_t, kItems - 1> m_transitions = {};  // volume .. tremolo, tempo
    std::array<bool, 6> m_all_tracks = {};  // volume .. tremolo
};

struct File_gp_note_effects {
    bool m_has_bend = false;
    File_gp_bend m_bend;
    bool m_has_grace = false;
    std::uint8_t m_grace_fret = 0;
    std::int32_t m_grace_dynamic = 0;
    bool m_grace_slide = false, m_grace_bend = false, m_grace_hammer = false;
    Score_dur m_grace_duration{0, 1};
    std::uint8_t m_tremolo_picking = 0;
    // 0 none, 1 shift, 2 legato, 3 out downwards, 4 out upwards, 5 in from below, 6 in from above
    std::int32_t m_slide = 0;
    // 0 none, 1 natural, 2 artificial, 3 pinch, 4 tapped, 5 semi
    std::int32_t m_harmonic = 0;
    std::array<std::uint8_t, 3> m_artificial_note = {};  // GP5: note, accidental, octave
    std::uint8_t m_artificial_interval = 0;  // GP4: 5, 7 or 12
    std::uint8_t m_tapped_fret = 0;  // GP5
    std::uint8_t m_trill_fret = 0, m_trill_period = 0;
    bool m_let_ring = false, m_hammer = false, m_vibrato = false, m_palm_mute = false, m_staccato = false;
};

struct File_gp_note {
    bool m_normal = false, m_tied = false, m_dead = false;
    bool m_flag_bit1 = false;
    bool m_ghost = false;
    Score_dur m_own_duration{0, 1};
    std::uint8_t m_own_tuplet = 0;
    std::int32_t m_dynamic = 9;
    std::uint8_t m_string_index = 0;
    std::uint8_t m_fret = 0;
    std::uint8_t m_left_finger = 0xFF, m_right_finger = 0xFF;
    bool m_has_effects = false;
    File_gp_note_effects m_effects;
};

struct File_gp_beat {
    bool m_empty = false, m_rest = false, m_normal = true;
    // {1, 2^(d+2)}; {0, 1} with m_duration_valid false for a byte outside -2..29.
    Score_dur m_duration{0, 1};
    bool m_duration_valid = false;
    std::int8_t m_duration_byte = 0;
    bool m_dotted = false;
    std::int32_t m_tuplet = 0;
    bool m_has_chord = false;
    File_gp_chord m_chord;
    ustring m_text;
    bool m_has_effects = false;
    File_gp_beat_effects m_effects;
    bool m_has_mix_change = false;
    File_gp_mix_change m_mix_change;
    std::vector<std::unique_ptr<File_gp_note>> m_notes;  // string bit 6 first
};

struct File_gp_voice {
    std::int32_t m_beat_count = 0;
    std::vector<std::unique_ptr<File_gp_beat>> m_beats;
};

struct File_gp_track {
    std::array<bool, 3> m_flags = {};
    ustring m_name;
    std::int32_t m_string_count = 0;
    std::vector<std::int32_t> m_tuning;  // values above 0, first string first
    std::int32_t m_port = 0, m_channel = 0, m_effects_channel = 0;
    std::int32_t m_fret_count = 0, m_capo = 0;
    File_gp_colour m_colour = {0, 0, 0, 0};
    std::vector<std::unique_ptr<File_gp_voice>> m_first_voice;
    std::vector<std::unique_ptr<File_gp_voice>> m_second_voice;  // GP5 only
};

struct File_gp_song {
    ustring m_version;
    ustring m_title, m_subtitle, m_artist, m_album, m_words;
    ustring m_rights, m_tab_author, m_instructions;
    std::vector<ustring> m_notices;
    bool m_triplet_feel = false;
    std::vector<ustring> m_lyrics;
    std::int32_t m_tempo = 0;
    Core_packet m_key{0};
    std::vector<std::unique_ptr<File_gp_channel>> m_channels;
    std::vector<std::unique_ptr<File_gp_measure_header>> m_measure_headers;
    std::vector<std::unique_ptr<File_gp_track>> m_tracks;
};

// The played length of a beat: its duration, dotted, then its tuplet (a
// number above 1 whose normal count is not 0). False when the duration byte
// was out of range or the result does not fit 32 bits: such a beat has no
// length that a packet could carry.
bool filePlayedDuration(const File_gp_beat& beat, Score_dur& out);
// The reduced group of a tuplet beat, {M * count, divisor} of its dotted
// duration with M the tuplet's normal count; false for a beat that has no
// length or is no tuplet.
bool fileTupletGroup(const File_gp_beat& beat, Score_dur& out);
// position + played, reduced; false, position unchanged, when the sum does
// not fit 32 bits.
bool fileAdvancePosition(Score_dur& position, const Score_dur& played);
