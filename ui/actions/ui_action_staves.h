#pragma once
// Actions that walk whole parts or the document header for the staves of
// the selection: staff groups, tablature strings, the recorded tempo and
// the resting staves hidden per system. Each writes one delta and records
// it as one undo step; the result is whether the score changed. Window
// thread only.

#include <cstdint>
#include <vector>

class Core_packet_list;
class Score_document;
class Score_layout;
class Score_model;
class UI_state;
struct Score_selection;

// Actions 93-96 put the selected staves' parts into a new group of their
// kind (bracket, brace, barline, tempo); 97-100 take them out of it. False
// when nothing is selected or, for 93-96, no group number is free.
bool makeStaffGroup(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action);
// The lowest of 10000..15999 that no staff uses as a group of the action's
// kind (93-96); 0 when every one is taken.
std::uint16_t newStaffGroupNumber(const Score_document& document, std::uint32_t action);

// The "Tab strings" of every "Notes" packet in the range targets chosen
// again from the tuning in force; false when the ranges hold no notes.
bool resetTabStrings(Score_model& document, Score_layout& layout, UI_state& state);
// The steps of one range target; nothing for a target it skips.
void appendTabStringSteps(const Score_document& document, const Score_selection& target, Core_packet_list& delta);

// The recorded-tempo part's tempo overdubs cleared in the selected range
// when its first staff is selected, else every "Replay" packet of it
// removed. False without such a part.
bool clearRecordedTempo(Score_model* document, Score_layout* layout, UI_state* state);

// The selection's range parts hidden while they rest in the systems the
// range spans (87).
bool hideRestingStavesOfSelection(Score_model& document, UI_state& state, Score_layout& layout);
// The parts hidden (shown again) while they rest in the systems the range
// spans; false without a range or a laid-out system at either end.
bool hideRestingStaves(Score_model& document, UI_state& state, Score_layout& layout,
                       const std::vector<std::uint32_t>& part_ids);
bool showRestingStaves(Score_model& document, UI_state& state, Score_layout& layout,
                       const std::vector<std::uint32_t>& part_ids);
