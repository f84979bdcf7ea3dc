#pragma once
// Lines of one kind (slurs, trills, hairpins, octave lines, guitar
// techniques) that lie in a range, and the cycle of the commands that lay a
// line over the selection: above, then below, then none. Window thread only.

#include <cstdint>
#include <functional>
#include <set>

class Score_layout;
class Score_model;
class Score_part;
class UI_state;
struct Score_pos;
struct Score_region_list;

// Adds the list indexes of the begin and end packets of every region of the
// staff and side that spans, lies inside or overlaps start..end (touching at
// one end point is not enough); for hairpins, when one was found, also the
// dynamics strictly inside. True when indexes is not empty afterwards.
bool collectLinesInRange(Score_part& part, std::uint8_t staff, std::int32_t staff_side, std::int32_t packet_type,
                         const Score_pos& start, const Score_pos& end, std::set<std::uint32_t>& indexes,
                         const Score_region_list& regions);
// The same on the region list of the type (trills and octave lines: the
// part's; slurs, hairpins, guitar techniques: the staff's); false for any
// other type.
bool collectLinesInRangeOfType(Score_part& part, std::uint8_t staff, std::int32_t staff_side, std::int32_t packet_type,
                               const Score_pos& start, const Score_pos& end, std::set<std::uint32_t>& indexes);
// Lays the stretch over the selection and removes lines of the type there
// (one undo step). True when the caller shall place a new line: on its first
// side when none lay there, on the other when one there was removed; false
// when lines on the other side were removed, or nothing could be decided.
// The first side is above, for a hairpin where dynamics go: below the staff,
// between the staves of a grand staff.
bool toggleSelectionLine(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t packet_type);

// Lays the stretch of the selection line commands: the first click at the
// selection's start with the side hint above (or below), the pointer at the
// selection's last note.
using UI_selection_stretch = std::function<void(UI_state& state, bool above)>;
// toggleSelectionLine with the stretch laid by stretch.
bool toggleLineOverStretch(Score_model& document, UI_state& state, std::int32_t packet_type,
                           const UI_selection_stretch& stretch);
