#pragma once
// What a timeline note looks up at its start position to spell its pitch,
// shared by building and the pitch drag of the note.

#include "score/document/score_part_maps.h"
#include "score_tools/score_channel.h"

#include <cstdint>

class Score_part;
struct Score_pos;

struct Tmnote_lookups {
    Score_instrument instrument;
    TKeysig_info key;
    std::int32_t capo = 0;
    std::int8_t clef_offset = 0;
};

// The instrument of the voice, the tuning's capo, and the clef and key of
// staff 1 in force at the position; defaults where the part has none.
Tmnote_lookups lookupTmnoteContext(const Score_part& part, const Score_pos& position, std::uint8_t voice);
