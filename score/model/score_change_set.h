#pragma once
// Score_change_set: what one applied delta made stale. Score_model::
// recordChange fills it step by step while the delta is applied, and
// Score_model::refreshAfterDelta rebuilds exactly what it names. Measures are
// named by their markers, parts by their ids (0: the metapart, which stands
// for the header and wrapper lists too). Lives for one applyDelta call.

#include "score/maps/score_map_kinds.h"

#include <cstdint>
#include <set>
#include <utility>

struct Score_change_set {
    using Marker_set = std::set<std::uint32_t>;
    using Part_set = std::set<std::uint32_t>;
    // (part id, marker), or (layout view index, system index) for dirty systems.
    using Pair_set = std::set<std::pair<std::uint32_t, std::uint32_t>>;

    bool m_document = false;
    bool m_layout_views = false;
    bool m_measure_numbers = false;
    bool m_all_lcm = false;
    bool m_all_bounds = false;
    bool m_tempo_maps = false;
    bool m_repeat_endings = false;
    bool m_cuts = false;
    bool m_time_maps = false;
    bool m_objnums = false;
    bool m_markers_counter = false;
    bool m_parts_counter = false;
    bool m_video_counter = false;
    bool m_rehearsal_counter = false;
    bool m_chords_counter = false;
    bool m_page_text = false;
    bool m_layout_setup = false;
    bool m_relayout_all = false;
    bool m_instruments = false;
    bool m_part_order = false;
    bool m_plugins = false;
    bool m_last_measure = false;

    Marker_set m_invalidate_from;
    Marker_set m_invalidate_before;
    Marker_set m_invalidate_after;
    Pair_set m_dirty_systems;
    Marker_set m_lcm_measures;
    Marker_set m_bound_measures;
    // (part id, marker) whose offsets, durations and totals follow from a
    // changed packet. Marker 0 (before the first measure) is not recounted.
    Pair_set m_recount_measures;
    Pair_set m_grace_measures;
    Pair_set m_objnum_measures;
    Pair_set m_note_measures;
    Pair_set m_tie_measures;
    Pair_set m_beam_measures;
    Pair_set m_item_count_measures;
    // (part id, marker) of every changed packet of a part or the metapart:
    // where the caches kept across edits start to forget.
    Pair_set m_changed_measures;
    Part_set m_marker_cache_parts;
    Part_set m_part_control_parts;
    Part_set m_clef_parts;
    Part_set m_keysig_parts;
    Part_set m_timesig_parts;
    Part_set m_instrument_parts;
    Part_set m_rules_parts;
    Part_set m_expression_parts;
    Part_set m_slur_parts;
    Part_set m_hairpin_parts;
    Part_set m_octave_parts;
    Part_set m_trill_parts;
    Part_set m_phrase_parts;
    Part_set m_added_parts;
    Part_set m_guitartech_parts;
    Part_set m_bend_parts;
    Part_set m_guitartuning_parts;
    Part_set m_chord_parts;
    Part_set m_sequence_parts;
    Part_set m_changed_parts;
    Part_set m_resting_parts;
    // Parts whose "Hairpin" packets changed; m_hairpin_parts also names the
    // parts where only "Notes" did, whose hairpins need only their marks.
    Part_set m_hairpin_packet_parts;
    // A packet that the time maps read changed: a "Marker point", "End
    // marker", tempo, tempo-change, adjust-tempo or adjust-volume mark of the
    // metapart, an "Instrument", or a part's "Use instrument" (which makes the
    // tempo part). The time maps are rebuilt then, with or without
    // m_time_maps, which also names edits that change no such packet.
    bool m_time_inputs = false;
    // Parts whose "Replay", "Expression", "Marker point" or "End marker"
    // changed: the real-time maps read them when the part is the tempo part.
    Part_set m_playback_mark_parts;

    bool operator==(const Score_change_set& other) const = default;
    // True when nothing was recorded.
    bool empty() const;
    // The member that a map-table row's flag names: whether it is set (a
    // part set: not empty), and the part ids it holds (none for a flag that
    // is not a part set, and for None).
    bool asksFor(Score_map_flag flag) const;
    const Part_set& partsFor(Score_map_flag flag) const;
};
