#pragma once
// The kinds of UI_edit_command. The values are stored: the score window's
// command table runs a menu id's kind by number, and a range of ids maps onto
// consecutive kinds (the "on" kind of a pair comes first).

#include <cstdint>

enum class UI_edit_kind : std::int32_t {
    none = 0,
    selection_info = 1,  // the selection summary, no change
    commit_inplace = 2,  // the in-place editor's packet
    nudge = 3,  // the arrow keys
    resize_timeline = 4,
    nudge_intensity = 5,
    transpose = 6,
    set_articulation = 7,
    remove_articulation = 8,
    add_articulation = 9,
    toggle_articulation = 10,
    note_marking = 11,
    note_symbol = 12,
    duration = 13,
    forced_stem = 14,
    hide_stem = 15,
    show_stem = 16,
    articulation_side = 17,
    voice = 18,
    remove_sequence_timing = 19,
    remove_intensities = 20,
    reset_staff_distance = 21,
    make_tuplet = 22,
    remove_tuplet = 23,
    tuplet_bracket_auto = 24,
    tuplet_bracket_on = 25,
    tuplet_bracket_off = 26,
    tuplet_side_default = 27,
    tuplet_side_above = 28,
    tuplet_side_below = 29,
    rhythm_slash_on = 30,
    rhythm_slash_off = 31,
    rhythm_slash_with_stem = 32,
    rhythm_slash_no_stem = 33,
    cues_on = 34,
    cues_off = 35,
    grace_on = 36,
    grace_off = 37,
    cross_staff_on = 38,
    cross_staff_off = 39,
    staff_side_none = 40,
    staff_side_above = 41,
    staff_side_below = 42,
    palette_pitch = 43,  // the on-screen instrument's last clicked note
    hide = 44,
    unhide = 45,
    tacet_on = 46,
    tacet_off = 47,
    step_dynamic = 48,
    hide_rest = 49,
    show_rest = 50,
    split_rest_on = 51,
    split_rest_off = 52,
    add_interval = 53,
    text_anchors = 54,
    toggle_ghost_notes = 55,
    tremolo_slashes = 56,
    align_left = 57,
    align_center = 58,
    align_right = 59,
    align_tucked = 60,
    humanize = 61,
    respell_enharmonic = 62,
    hide_courtesy = 63,
    show_courtesy = 64,
    hide_abbreviated_tempo = 65,
    show_abbreviated_tempo = 66,
    abbreviate_tempo = 67,
    unabbreviate_tempo = 68,
    reset_slur_shape = 69,
    last = reset_slur_shape
};

// The stored number of a kind (the command table's values).
constexpr std::int32_t editKindValue(UI_edit_kind kind)
{
    return static_cast<std::int32_t>(kind);
}

// The kind a stored number names; none outside the known kinds.
constexpr UI_edit_kind editKindFromValue(std::int32_t value)
{
    return value < 0 || value > editKindValue(UI_edit_kind::last) ? UI_edit_kind::none
                                                                  : static_cast<UI_edit_kind>(value);
}

// The kind offset steps after first, as a pair or family of kinds is laid out.
constexpr UI_edit_kind editKindAfter(UI_edit_kind first, std::int32_t steps)
{
    return editKindFromValue(editKindValue(first) + steps);
}
