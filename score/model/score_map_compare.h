#pragma once
// Old-against-new comparisons of the score maps that the refresh after a
// delta rebuilds. Before a compared kind's maps of a part are cleared, the
// refresh takes a copy; after the rebuild it compares the copy with the new
// maps and collects the measure ranges that differ, so that only the
// systems showing those measures are laid out again. One row per compared
// kind of the map table (score_map_kinds.h); kinds without a row are rebuilt
// without a comparison. Document thread.

#include "score/document/score_part.h"
#include "score/maps/score_map_kinds.h"

#include <cstdint>
#include <set>
#include <utility>
#include <variant>
#include <vector>

// (first marker, last marker), both measures included.
using Score_measure_range = std::pair<std::uint32_t, std::uint32_t>;

struct Score_changed_ranges {
    // Regions in only one of the old and new region maps.
    std::set<Score_measure_range> m_differences;
    // Entries of the staff maps (meters, instruments, clefs, keys) that
    // differ, in the order found.
    std::vector<Score_measure_range> m_staff_ranges;

    bool empty() const { return m_differences.empty() && m_staff_ranges.empty(); }
    // The staff ranges sorted and freed of duplicates.
    std::vector<Score_measure_range> sortedStaffRanges() const;
};

// A kind's maps of one part as they were before the rebuild.
using Score_map_copy =
    std::variant<std::monostate, TRegion_set, std::vector<Score_segment_map<Score_timesig>>,
                 std::vector<Score_segment_map<Score_instrument>>, std::vector<Score_segment_map<TClef_info>>,
                 std::vector<Score_segment_map<TKeysig_info>>>;

struct Score_map_compare_row {
    Score_map_kind m_kind;
    Score_map_copy (*m_take)(const Score_part& part);
    // Adds what differs between the copy and the part's maps now. A staff
    // map's last entry reaches to last_marker, the metapart's last measure.
    void (*m_compare)(const Score_map_copy& old, const Score_part& part, std::uint32_t last_marker,
                      Score_changed_ranges& out);
};

// The comparison of a kind; null for a kind that is not compared.
const Score_map_compare_row* findMapCompareRow(Score_map_kind kind);

// The side each slur was last drawn on is written by the paste-up, not read
// from the slur's packets: a rebuilt slur entry takes it from the old entry
// that matches it in everything else (old: the Slurs row's copy), so that
// an unchanged slur neither compares as changed nor forgets the side the
// picture still shows.
void keepRenderedSlurSides(const Score_map_copy& old, Score_part& part);
