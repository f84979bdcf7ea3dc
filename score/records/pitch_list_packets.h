#pragma once
// Pitch lists in packets: list properties of data type 44 hold one pitch code
// per element ("Pitches", "Tie in pitches", "Tab tuning", ...).

#include "core/core_packet.h"
#include "score/values/score_pitch.h"

#include <cstdint>
#include <vector>

// Empties pitches, then reads the list. Returns 0, 1 (absent: pitches stays
// empty) or 2 (retired property); a property without a schema row or of
// another data type raises the packet error.
std::int32_t readPitchList(std::vector<Score_pitch>& pitches, const Core_packet& packet, std::int32_t property_id);

// Stores the pitch codes; an empty vector removes the property. Same schema
// checks as readPitchList; returns the setter's status.
std::int32_t writePitchList(const std::vector<Score_pitch>& pitches, Core_packet& packet, std::int32_t property_id);
