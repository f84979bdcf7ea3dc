#pragma once
// Post passes over the sorted event list: grace notes written before the
// first beat move into the lead-in and end together on the first downbeat;
// every other grace group takes its time just before its main note, from the
// note before it; a tied chain becomes one event. Window thread of the
// compile request.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_play_event.h"

#include <cstdint>
#include <vector>

class Score_document;

// The leading graces (at the front of the list, at count 0 of a measure not
// after the first) into marker 99, each voice's group ending at the longest
// group's length, which the compiler keeps as the lead-in length.
void placeLeadInGraces(Ply_compiler& compiler, std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions);
// One part's voice: each grace group ends where its main note starts; the
// main note before it gives up that time. Sets the joined bits 1 and 2 on
// notes of the voice that follow each other without a gap. Graces already in
// the lead-in stay where placeLeadInGraces put them.
void timeGraceNotes(Ply_compiler& compiler, Score_document& document, std::uint32_t part_id, std::uint8_t voice,
                    std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions);
// The same over the given event indexes (of one part and voice, in list order).
void timeGraceNotesAt(Ply_compiler& compiler, Score_document& document, const std::vector<std::size_t>& indexes,
                      std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions);
// Joins the continuations of first (tied-in value key, same pitch) into it,
// link by link; joined counts the continuations found.
void joinTie(Ply_compiler& compiler, std::vector<Ply_play_event>::iterator first,
             std::vector<Ply_play_event>::iterator end, std::uint32_t& joined, std::uint32_t key);
// Every tie chain joined into its first event, a tie without continuation
// marked let vibrate (bit 7); then the continuations leave the list.
void joinTiedEvents(Ply_compiler& compiler, std::vector<Ply_play_event>& events);
