#pragma once
// The value records an editing state holds and archives: a staff of a part,
// the extent of a series of durations or positions, the summary of a
// selection, the kind filter of edit commands and one key binding. The
// selection record itself is Score_selection (score/document/score_selection.h).
// Plain values; any thread.

#include "score/values/score_dur.h"
#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstdint>
#include <set>

// One staff of one part: ordered by part id, then staff number.
struct TStaff_ident {
    // 0 is the metapart.
    std::int32_t m_part_id = 0;
    // From 1; 0 names the metapart's single row.
    std::uint8_t m_staff_num = 0;

    TStaff_ident() = default;
    TStaff_ident(std::int32_t part_id, std::uint8_t staff_num) : m_part_id(part_id), m_staff_num(staff_num) {}

    bool operator==(const TStaff_ident&) const = default;
    friend bool operator<(const TStaff_ident& a, const TStaff_ident& b)
    {
        return a.m_part_id != b.m_part_id ? a.m_part_id < b.m_part_id : a.m_staff_num < b.m_staff_num;
    }
};

// What the view hands over for a note or rest it shows.
struct UI_drawn_object {
    std::uint32_t m_objnum = 0;
    Score_pos m_pos;
    bool m_is_rest = false;
};

// Durations by cross-multiplication (so 1/4 and 2/8 are one value).
bool durationLess(const Score_dur& a, const Score_dur& b);

// The smallest and largest of the values tested; both report the default
// while nothing was tested. T is Score_dur or Score_pos (in Score_pos order).
template <class T>
struct Range_finder {
    std::int32_t m_test_count = 0;
    T m_default{};
    T m_test_min{};
    T m_test_max{};

    void test(const T& value)
    {
        if (m_test_count == 0) {
            m_test_min = value;
            m_test_max = value;
        } else {
            if (valueLess(value, m_test_min))
                m_test_min = value;
            if (valueLess(m_test_max, value))
                m_test_max = value;
        }
        ++m_test_count;
    }
    // As test, but a position replaces the earliest unless the earliest lies
    // strictly before it (the latest unless strictly after): equal positions
    // and positions without a marker replace.
    void add(const T& value)
    {
        if (m_test_count == 0) {
            m_test_min = value;
            m_test_max = value;
        } else {
            if (replacesLowest(value, m_test_min))
                m_test_min = value;
            if (replacesHighest(value, m_test_max))
                m_test_max = value;
        }
        ++m_test_count;
    }
    const T& minimum() const { return m_test_count == 0 ? m_default : m_test_min; }
    const T& maximum() const { return m_test_count == 0 ? m_default : m_test_max; }

private:
    static bool valueLess(const Score_dur& a, const Score_dur& b) { return durationLess(a, b); }
    static bool valueLess(const Score_pos& a, const Score_pos& b) { return a < b; }
    static bool replacesLowest(const Score_dur& v, const Score_dur& lowest) { return durationLess(v, lowest); }
    static bool replacesHighest(const Score_dur& v, const Score_dur& highest) { return durationLess(highest, v); }
    static bool replacesLowest(const Score_pos& p, const Score_pos& earliest) { return !(earliest < p); }
    static bool replacesHighest(const Score_pos& p, const Score_pos& latest) { return !(latest > p); }
};

// The duration and position ranges of a selection summary.
using UI_duration_range = Range_finder<Score_dur>;
using UI_position_range = Range_finder<Score_pos>;

// The summary of a selection. Counts are packets visited, unless said.
struct UI_selection_info {
    std::int32_t m_object_count = 0;
    std::int32_t m_note_count = 0;
    std::int32_t m_rest_count = 0;
    std::int32_t m_split_rest_count = 0;
    std::int32_t m_noterest_count = 0;
    // Time and key signatures count only when the selection is not a range.
    std::int32_t m_timesig_count = 0;
    std::int32_t m_keysig_count = 0;
    std::int32_t m_tempo_count = 0;
    std::int32_t m_slur_count = 0;
    std::int32_t m_chord_symbol_count = 0;
    std::int32_t m_note_as_rhythm = 0;
    // Chord members that pass the command's note filter, and of those the
    // members with each "Note symbols" code 0 to 5.
    std::int32_t m_note_symbol_all = 0;
    std::int32_t m_note_symbol_standard = 0;
    std::int32_t m_note_symbol_x = 0;
    std::int32_t m_note_symbol_triangle = 0;
    std::int32_t m_note_symbol_slashed = 0;
    std::int32_t m_note_symbol_circle_x = 0;
    std::int32_t m_note_symbol_diamond = 0;
    // Tremolo slashes of notes whose "Tremolo type" is "Slashes".
    std::int32_t m_note_slashes_min = 0;
    std::int32_t m_note_slashes_max = 0;
    std::int32_t m_rests_hidden = 0;
    std::int32_t m_is_cues_count = 0;
    // Not archived.
    std::int32_t m_grace_count = 0;
    std::int32_t m_is_tacet_count = 0;
    std::int32_t m_is_cross_staff_count = 0;
    std::int32_t m_is_grand_staff_count = 0;
    std::int32_t m_staffside_prop = 0;
    std::int32_t m_staffside_none = 0;
    std::int32_t m_staffside_above = 0;
    std::int32_t m_staffside_below = 0;
    std::int32_t m_staff_distance_set = 0;
    std::int32_t m_potential_hidden_count = 0;
    std::int32_t m_hidden_count = 0;
    std::int32_t m_tempo_abbr_count = 0;
    Score_dur m_duration_total;
    // Played durations times "Tuplet fits" over "Tuplet into".
    Score_dur m_notated_total;
    std::int32_t m_alignment_prop = 0;
    std::int32_t m_alignment_left = 0;
    std::int32_t m_alignment_center = 0;
    std::int32_t m_alignment_right = 0;
    std::int32_t m_alignment_tucked = 0;
    Range_finder<Score_dur> m_noterest_duration_range;
    Range_finder<Score_dur> m_noterest_notated_range;
    // Each packet with a duration tests its start and its end.
    Range_finder<Score_pos> m_noterest_position_range;
    std::set<std::uint32_t> m_markers;
    // 1 for a packet of a voiced type without a "Voice".
    std::set<std::uint8_t> m_voices;
};

// Which kinds of object take part in a command that filters by kind; all
// true when an editing state is built.
struct UI_target_types {
    bool m_accidentals = true;
    bool m_articulations = true;
    bool m_notes = true;
    bool m_rests = true;
    bool m_double_bars = true;
    bool m_dynamics = true;
    bool m_endings_repeats = true;
    // Hairpins and similar lines.
    bool m_intensities = true;
    bool m_pauses = true;
    bool m_rehearsals = true;
    bool m_slurs = true;
    bool m_tempo_marks = true;
    bool m_tempo_changes = true;
    bool m_tempo_overdubs = true;
    bool m_text_boxes = true;
    bool m_instrument_changes = true;
    bool m_bar_rests = true;
    bool m_lyrics = true;
    bool m_chord_symbols = true;
    bool m_pedal_markings = true;
    bool m_expressions = true;
    bool m_clefs = true;
    bool m_timesigs = true;
    bool m_keysigs = true;
    bool m_basic = true;
    bool m_lower_voice = true;
    bool m_upper_voice = true;

    bool operator==(const UI_target_types&) const = default;
};

// Key directions of a binding.
inline constexpr std::int32_t kKeyDown = 1;
inline constexpr std::int32_t kKeyUp = 2;

// One key binding.
struct UI_key_mapping {
    // A UI command number.
    std::int32_t m_uicmd = 0;
    // For keys other than ordinary characters.
    std::int32_t m_keyboard_sym = 0;
    // The characters of the key sequence, in typing order.
    ustring m_keyboard_seq;
    std::int32_t m_keyboard_dir = 0;
    // Compared only for symbol keys.
    bool m_keyboard_shift = false;
    bool m_keyboard_alt = false;
    bool m_keyboard_cmd_ctl = false;
    // 'selc' with nothing selected, and 'reng'.
    bool m_keymode_arrow = false;
    bool m_keymode_selected = false;
    bool m_keymode_range_selected = false;
    // During playback only such bindings apply.
    bool m_keymode_playing = false;
    bool m_keymode_entry = false;
    bool m_keymode_note_entry = false;
    bool m_keymode_step = false;
    bool m_keymode_parts_ctl = false;
    // The typed sequence stays after the binding fires.
    bool m_keep_keys = false;

    bool operator==(const UI_key_mapping&) const = default;
};
