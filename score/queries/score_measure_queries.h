#pragma once
// Measure queries, asked of the metapart: the end of the part, per-layout
// breaks and links, measure flags, a measure by its printed number, and the
// rehearsal marks with their full names. They change nothing.
// Document thread.

#include "core/core_enum_codes.h"
#include "score/document/score_part.h"
#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

// "Force break" codes.
inline constexpr std::int32_t kForceBreakNone = ENUM_FORCE_BREAK_NONE;
inline constexpr std::int32_t kForceBreakSystem = ENUM_FORCE_BREAK_SYSTEM;
inline constexpr std::int32_t kForceBreakPage = ENUM_FORCE_BREAK_PAGE;

// "Marker type" codes.
inline constexpr std::int32_t kMarkerTypeMeasure = ENUM_MARKER_TYPE_MEASURE;
inline constexpr std::int32_t kMarkerTypePickup = ENUM_MARKER_TYPE_PICKUP;
inline constexpr std::int32_t kMarkerTypePartial = ENUM_MARKER_TYPE_PARTIAL;

// What the break and link look-ups need of a layout (the base of
// Score_layout): a packet belongs to it when its "Layout id" (0 when absent)
// is the layout's index and, in a part layout, its "Part id" is present and
// the part's.
struct Score_layout_view {
    // The index of the layout's "Layout control" among the document's.
    std::uint32_t m_layout_index = 0;
    bool m_part_layout = false;
    // The part a part layout shows; 0 otherwise.
    std::uint32_t m_part_id = 0;
};

struct Score_rehearsal_entry {
    Score_pos m_position;
    // 1 a main (piece) mark, 2 a sub-mark (rehearsal mark); 0 in a bare entry.
    std::uint8_t m_level = 0;
    ustring m_main_text;
    ustring m_sub_text;
    // "A" for a main mark, "A: 1" for a sub-mark after it.
    ustring m_full_name;
    bool m_cut = false;

    void setPieceLevel() { m_level = 1; }
    void setRehearsalLevel() { m_level = 2; }
    bool isPiece() const { return m_level == 1; }
    bool isRehearsal() const { return m_level == 2; }
    // The order of every list of entries: by position, a main mark before a
    // sub-mark at one position; where either marker is 0, by level alone.
    bool operator<(const Score_rehearsal_entry& other) const;
};

// The end of the last cached measure: (marker, its "Rhythmic bound" over its
// "Rhythmic LCM"); marker 0 and 0/1 with an empty cache.
Score_pos endPos(const Score_part& part);
// The "Force break" of the measure's "System break" of the view; 1 when none.
std::int32_t forcedBreakAt(Score_part& part, std::uint32_t marker, const Score_layout_view& view);
bool isLinkedToNext(Score_part& part, std::uint32_t marker, const Score_layout_view& view);
// Read from the first packet at the marker: pass markers of existing measures.
bool isExtendedMeasure(Score_part& part, std::uint32_t marker);
std::int32_t markerTypeAt(Score_part& part, std::uint32_t marker);

// The marker of the measure numbered number with the suffix ("12b"),
// skipping excluded_marker. exact is set for a measure whose suffix matches
// exactly and whose "Numbering section" is at least min_section (or any
// section is allowed); otherwise the best near match: the suffix ignoring
// case, then the first of the number at or after min_section, then the
// first of the number. 0 when no measure has the number.
std::uint32_t findMeasureByNumber(Score_part& part, std::uint32_t excluded_marker, std::uint32_t number,
                                  ustring_view suffix, std::uint32_t min_section, bool any_section, bool& exact);
// The marker of the first "Rehearsal" whose text equals text ignoring case,
// or of the first that equals it exactly (exact set); 0 when none.
std::uint32_t findRehearsalByText(Score_part& part, ustring_view text, bool& exact);
// The rehearsal marks in position order with their full names; with
// with_start a bare entry at the first measure leads. Marks at one position
// are merged into one.
void collectRehearsalMarks(Score_part& part, std::vector<Score_rehearsal_entry>& entries, bool with_start);
