#pragma once
// Paste measure preparation: measures added for an insert or a replace paste
// (their numbers fitted between existing markers, renumbering the following
// ones in gaps of 20 when there is no room), and the destination cleared
// before the paste. Every change goes through the set's undo grouping.
// Window thread only.

#include "score/values/score_pos.h"

#include <cstdint>
#include <map>
#include <set>

class Core_packet_list;
class Score_model;
class Score_part;
class UI_clipboard_set;
struct UI_clipboard_staff;

// Measures inserted after the paste position (beyond the free ones that
// follow); the rest of an occupied paste measure moves into the last of them.
std::uint32_t addPasteMarkers(UI_clipboard_set& set, Score_model& document, const UI_clipboard_staff& entry,
                              const Score_pos& start, std::uint32_t already_added, bool share_added);
// Measures appended at the end of the score for a replace paste.
std::uint32_t addReplaceMarkers(UI_clipboard_set& set, Score_model& document, const UI_clipboard_staff& entry,
                                const Score_pos& start);
// Replace: clears the range the entry covers; insert: deletes the rests of
// the entry's voices up to the first note after the paste position.
void clearMeasuresForReplace(UI_clipboard_set& set, Score_model& document, const UI_clipboard_staff& entry,
                             const Score_pos& start, bool replace);
// Renumbers every measure after a so that a + 1 .. a + b - 1 are free.
void makeRoomForMarkers(UI_clipboard_set& set, Score_model& document, std::uint32_t a, std::uint32_t b);
void renumberMarkersInPart(UI_clipboard_set& set, Score_part& part,
                           const std::map<std::uint32_t, std::uint32_t>& renumbered, Core_packet_list& delta);
// The first note or rest at or after start the entry would meet; marker 0 when none.
Score_pos findNextOccupiedPosition(UI_clipboard_set& set, Score_part& part, std::uint8_t dest_staff,
                                   const Score_pos& start, const std::set<std::uint8_t>& voices);
