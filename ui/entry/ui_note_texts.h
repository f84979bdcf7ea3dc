#pragma once
// One note of a chord in the in-place box: its own velocity (sub-objects
// 1500 + i) and, in a part with a tablature staff, its fret (1000 + i,
// 1750 + i, 2000 + i), counted from the nut under the octave line in force.
// Window thread only.

#include "text/ustring.h"

#include <cstdint>

class Core_packet;
class Score_document;
struct Score_selection;

inline constexpr std::int32_t kNoteSubobjectCount = 250;

// The note index a sub-object code names and whether it is the velocity;
// false outside the four note ranges.
bool noteOfSubobject(std::int32_t subobject, std::int32_t& note_index, bool& velocity);

void velocityText(const Core_packet& packet, std::int32_t note_index, ustring& out);
bool parseVelocityText(Core_packet& packet, std::int32_t note_index, const ustring& text);
void fretText(const Score_document& document, const Score_selection& selection, const Core_packet& packet,
              ustring& out);
bool parseFretText(const Score_document& document, const Score_selection& selection, Core_packet& packet,
                   const ustring& text);
