#pragma once
// The delta steps that edits share: deletions of packets by list index, the
// step pairs a handler writes for the packet under the delta cursor, and
// the four-packet step that changes properties of one packet of a part.
// They only append to the caller's delta, except the applies at the end,
// which open or join an undo step; window thread only.

#include "score/values/score_dur.h"

#include <cstdint>
#include <set>
#include <vector>

class Core_packet;
class Core_packet_list;
class Score_document;
class Score_model;
struct Score_pos;

// For each index, ascending, from the delta cursor at start: a "Delta move"
// over the packets between, then "Delta delete" = 1. Returns the number of
// deletions (the number of indices).
std::int32_t appendPacketDeletions(const std::set<std::int32_t>& indices, std::int32_t start, Core_packet_list& delta);
std::int32_t appendPacketDeletions(const std::set<std::uint32_t>& indices, std::uint32_t start,
                                   Core_packet_list& delta);

// amount as rest lengths, longest first: 3/4 -> 1/2, 1/4. None for an
// amount whose divisor is no power of two (a tuplet's share).
std::vector<Score_dur> restPieces(Score_dur amount);
// A "Rest" of each length, of that voice and staff, appended to the delta.
void appendRests(const std::vector<Score_dur>& lengths, std::uint8_t voice, std::uint8_t staff,
                 Core_packet_list& delta);
// A "Rest" with like's tuplet properties, voice and staff, and no duration.
Core_packet restLike(const Core_packet& like);
// One "Rest" of amount in the tuplet of like (its tuplet properties, voice
// and staff), appended to the delta; false, nothing appended, when like is in
// no tuplet.
bool appendTupletRest(const Core_packet& like, Score_dur amount, Core_packet_list& delta);
// The rests of amount in the voice and staff of like: plain values where
// they make it up, else one rest in like's tuplet; false when neither can.
bool appendRestsOfTime(const Core_packet& like, Score_dur amount, Core_packet_list& delta);

// "Delta propset" = 1 (or "Delta propdel" = 1) and the change packet, whose
// type must be the type of the packet under the delta cursor.
void appendPropsetPair(const Core_packet& change, Core_packet_list& delta);
void appendPropdelPair(const Core_packet& change, Core_packet_list& delta);

// "Delta edit part" = part_id (the metapart for 0), "Delta move" = index and
// the propset pair: the properties change carries are stored into packet
// index of the part's main list.
void appendPropertyStep(std::uint32_t part_id, std::uint32_t index, const Core_packet& change, Core_packet_list& delta);
// The same with "Delta edit metapart" = true for part 0.
void appendPropertyStepMetapartFlag(std::uint32_t part_id, std::uint32_t index, const Core_packet& change,
                                    Core_packet_list& delta);

// Gives a packet about to be inserted at position its "Rhythmic count" and
// "Rhythmic divis" in the measure's grid ("Rhythmic LCM" of the metapart's
// measure), as the document check would: a refresh after a delta does not
// recount the measure, and position queries read these. Nothing when the
// type has no rhythmic count, the measure is unknown or the position does
// not fall on the grid.
void setRhythmicPosition(const Score_document& document, const Score_pos& position, Core_packet& packet);

// Applies the delta; the first of an action pushes the undo step, the
// later ones merge into it.
void applyDeltaStep(Score_model& document, const Core_packet_list& delta, bool first);
// Applies the delta as a new undo step.
void applyAsNewStep(Score_model& document, const Core_packet_list& delta);
