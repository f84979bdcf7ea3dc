#pragma once
// Stepping through measures with a part's marker cache (whose key order is
// the measures' score order), the length of a measure, and the part's links
// from timeline packets to the score objects drawn for them. Asked of the
// metapart above all, but they work on any part. Markers are uint32, 0
// meaning none. Document thread.

#include "score/document/score_part.h"
#include "score/document/score_seq_links.h"

#include <cstdint>
#include <utility>

// The cached marker after / before marker; 0 at the last / first. A marker
// that is not cached is logged and answered with 0.
std::uint32_t findNextMarker(const Score_part& part, std::uint32_t marker);
std::uint32_t findPreviousMarker(const Score_part& part, std::uint32_t marker);
// The smallest cached marker above number / greatest below it; 0 when none.
std::uint32_t nextMarkerAfter(const Score_part& part, std::uint32_t number);
std::uint32_t markerBefore(const Score_part& part, std::uint32_t number);
// {"Rhythmic bound", "Rhythmic LCM"} of the measure's "Marker point": it
// lasts bound / LCM whole notes. {0, 1} for a measure the part lacks.
std::pair<std::uint32_t, std::uint32_t> measureLength(Score_part& part, std::uint32_t marker);

// An existing key keeps its value.
void addSeqLink(Score_part& part, const Score_seq_link_key& key, std::uint32_t marker, std::uint32_t seq_objnum);
void removeSeqLinks(Score_part& part, std::uint32_t marker);
// Moves a selected item between its two namings, walking the links in key
// order: a link with the entry's "Sequence note" objnum gives it the object
// id and item number (second flag cleared); a link with its object id and
// item number gives it the objnum (both flags set), which then is the one
// looked for.
void remapSelectionEntry(const Score_part& part, Score_seq_selection_ref& entry);
