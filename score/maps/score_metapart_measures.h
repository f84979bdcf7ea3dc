#pragma once
// The metapart's measure sequence, read once and shared by the builders
// that step through the metapart for every part (rest runs, multi-measure
// rests, the meters and keys a part takes from the metapart), so that their
// cost follows each part's own packets instead of parts x measures. It
// holds node pointers and values read at construction: build it after the
// last edit of the metapart that it reflects (the recount writes the grids
// that its positions carry). Document thread.

#include "core/core_packet_list.h"
#include "score/document/score_part.h"
#include "score/values/score_pos.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

struct Score_metapart_measure {
    Core_packet_node* m_node = nullptr;  // its "Marker point"
    std::uint32_t m_marker = 0;  // "Marker" (0 when absent)
    Score_pos m_position;  // where a cursor stands on it (marker, 0, grid, 0)
    std::uint16_t m_type = 1;  // "Marker type" ("Measure" when absent)
    bool m_counts_items = false;  // either non-resting item count is not 0
};

// A metapart packet with the marker of the measure it lies in (1 for 0).
struct Score_metapart_packet {
    Core_packet* m_packet = nullptr;
    std::uint32_t m_marker = 1;
};

class Score_metapart_measures {
public:
    explicit Score_metapart_measures(Score_part& metapart);

    const std::vector<Score_metapart_measure>& measures() const { return m_measures; }
    // The measure a filtered cursor of the metapart placed at the marker
    // stands on first; measures().size() when none.
    std::size_t startIndex(std::uint32_t marker) const;
    // (marker, index) of the measures whose "Marker" is marker, by index.
    std::span<const std::pair<std::uint32_t, std::size_t>> indexesOfMarker(std::uint32_t marker) const;
    // The first index at or after from of a pickup, a partial measure or a
    // measure that counts items; measures().size() when none.
    std::size_t nextBreak(std::size_t from) const;
    // The first index at or after from whose cursor marker is above last.
    std::size_t stopIndex(std::size_t from, std::uint32_t last) const;
    const Score_pos& endPosition() const { return m_end_pos; }

private:
    Score_part* m_metapart;
    std::vector<Score_metapart_measure> m_measures;
    std::unordered_map<const Core_packet_node*, std::size_t> m_index_of_node;
    // (marker, index) sorted by marker, then index.
    std::vector<std::pair<std::uint32_t, std::size_t>> m_by_marker;
    std::vector<std::size_t> m_breaks;
    // The cursor markers never fall, so stopIndex can search.
    bool m_rising = true;
    Score_pos m_end_pos;
};

// The metapart's packets of one type in score order, each with its measure.
std::vector<Score_metapart_packet> collectMetapartPackets(Score_part& metapart, std::int32_t packet_type);
