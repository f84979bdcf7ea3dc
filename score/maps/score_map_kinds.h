#pragma once
// The table of the caches that the document check and the refresh after a
// delta rebuild from the packets: one row per map kind, in the order in
// which both rebuild them. Later rows read earlier ones (the bend map reads
// the marker time maps, the multi-measure rests read the rest runs), and the
// builders that number packets without a "Score objnum" number them in row
// order. The refresh walks the rows in order for the parts its change set
// names; the check walks them pass by pass (Score_check_pass), the part maps
// part by part. Document thread.

#include <cstdint>
#include <span>

class Score_document;
class Score_part;
class Score_part_maps;

enum class Score_map_kind : std::uint8_t {
    Marker_cache,
    Timesigs,
    Tempo,
    Marker_times,
    Real_times,
    Instruments,
    Rules,
    Techniques,
    Clefs,
    Keysigs,
    Guitartunings,
    Tempo_changes,
    Cuts,
    Repeat_endings,
    Resting,
    Mbar_rests,
    Slurs,
    Hairpins,
    Octaves,
    Trills,
    Phrases,
    Guitartechs,
    Bends,
    Seq_items,
};

// The member of Score_change_set that asks for a kind after a delta.
enum class Score_map_flag : std::uint8_t {
    None,  // not rebuilt after a delta (yet)
    Tempo_maps,
    Time_maps,
    Cuts,
    Repeat_endings,
    Marker_cache_parts,
    Timesig_parts,
    Instrument_parts,
    Rules_parts,
    Expression_parts,
    Clef_parts,
    Keysig_parts,
    Guitartuning_parts,
    Resting_parts,
    Slur_parts,
    Hairpin_parts,
    Octave_parts,
    Trill_parts,
    Phrase_parts,
    Guitartech_parts,
    Bend_parts,
    Sequence_parts,
};

// Whose maps a row rebuilds. The refresh rebuilds Metapart_and_parts and
// Parts rows for the part ids its flag names (0 being the metapart).
enum class Score_map_scope : std::uint8_t {
    Document,  // the score's time maps; no part
    Metapart,  // the metapart's alone
    Metapart_and_parts,  // the check: the metapart's, then every part's
    Parts,  // the check: every part's, the metapart left out
};

// Where the document check rebuilds a row; it runs the passes in this
// order, each pass's rows in table order.
enum class Score_check_pass : std::uint8_t {
    Meters,  // before the recount, which reads the meter maps
    Times_and_keys,  // after the recount, whose grids the time maps read
    Tempo_and_ranges,  // the tempo map and the metapart's range maps
    Parts,  // the full check only, part by part
};

struct Score_map_kind_row {
    Score_map_kind m_kind;
    Score_map_scope m_scope;
    Score_check_pass m_check_pass;
    Score_map_flag m_flag;
    // A second member that asks for the row too, or None.
    Score_map_flag m_also_flag;
    // Empties the part's maps of the kind; null where the build step starts
    // afresh or the kind keeps no part maps.
    void (*m_clear)(Score_part_maps& maps);
    // Document rows are passed the metapart.
    void (*m_build)(Score_document& document, Score_part& part);
};

std::span<const Score_map_kind_row> scoreMapKinds();
// The row's clear step, then its build step, on part.
void rebuildMapKind(const Score_map_kind_row& row, Score_document& document, Score_part& part);
