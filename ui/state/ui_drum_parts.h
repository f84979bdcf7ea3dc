#pragma once
// Which part the drum pad's pads stand for. A part has drum pads when its
// instrument has a row of the percussion table, or is one of the single
// percussion instruments whose first pad still sounds. When the edited part
// has none, the pads offer the drums of the score's first part that has.

#include "score/values/score_pos.h"

#include <cstdint>

class Score_document;
class Score_part;

struct UI_drum_part {
    std::int32_t m_part_id = 0;  // 0: no part of the score has drum pads
    std::int32_t m_instrument_id = 0;
};

bool instrumentHasDrumPads(std::int32_t instrumentId);
// A single percussion instrument: without a row, its first pad sounds.
bool isSinglePercussion(std::int32_t instrumentId);
// The instrument id of the part's first voice at the position; 0 when the
// part has no instrument there.
std::int32_t partInstrumentAt(Score_part& part, const Score_pos& position);
// The first part in score order whose instrument at the position has drum
// pads; part id 0 when none has.
UI_drum_part firstDrumPart(Score_document& document, const Score_pos& position);
