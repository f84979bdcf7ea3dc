#pragma once
// Edits behind scoring to video: a "Hitpoint" header packet inserted with
// undo, the steps that store a new "Video control" packet, and a tempo
// adjustment put on a range of the score so that it meets the video.
// Window thread only.

#include <cstdint>

class Core_packet;
class Core_packet_list;
class Score_document;
class Score_model;
struct Score_pos;

// Inserts the packet after the header packets that rank before or with
// hit points (at the list's end when that place is the list's head), as one
// undo step. Always true.
bool insertHitpoint(Score_model& document, const Core_packet& hitpoint);

// Empties delta and fills it with the steps that turn the first "Video
// control" header packet into packet, or that append packet to the header
// list when there is none. True when delta holds a change.
bool videoControlDelta(Score_document& document, const Core_packet& packet, Core_packet_list& delta);

// Puts an "Adjust tempo" factor at start and, at end, the factor that was
// in force there (a reset when it was 1.0), removing every adjustment from
// start to end, both included; one undo step. An end at the end of a
// measure that is not the last moves to the next measure's start. False,
// nothing changed, when start and end are the same position.
bool setTempoAdjustmentRange(Score_model& document, const Score_pos& start, const Score_pos& end, double factor);
