/*
 * Finds the first part of a score that has drum pads at a position. firstDrumPart walks the parts
 * in order, reads each instrument id through partInstrumentAt and stops when instrumentHasDrumPads
 * finds a percussion row or an id from 2500 to 2599.
 */
#include "ui/state/ui_drum_parts.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score_tools/score_channel.h"
#include "util/name_tables.h"

namespace {

constexpr std::int32_t kSinglePercussionFirst = 2500;
constexpr std::int32_t kSinglePercussionLast = 2599;

}  // namespace

bool isSinglePercussion(std::int32_t instrumentId)
{
    return instrumentId >= kSinglePercussionFirst && instrumentId <= kSinglePercussionLast;
}

bool instrumentHasDrumPads(std::int32_t instrumentId)
{
    return findPercussionSounds(instrumentId) != nullptr || isSinglePercussion(instrumentId);
}

std::int32_t partInstrumentAt(Score_part& part, const Score_pos& position)
{
    Score_instrument instrument;
    if (!part.maps().instrumentMap(1).valueAt(position, instrument))
        return 0;
    return std::int32_t(instrument.m_instrument_id);
}

UI_drum_part firstDrumPart(Score_document& document, const Score_pos& position)
{
    for (std::size_t i = 0; i < document.partCount(); ++i) {
        Score_part* part = document.partAt(i);
        // Metaparts are passed over even if their instrument would qualify.
        if (part == nullptr || part->isMetapart())
            continue;
        const std::int32_t id = partInstrumentAt(*part, position);
        if (instrumentHasDrumPads(id))
            return {std::int32_t(part->partId()), id};
    }
    // The default part id 0 tells the caller that the search failed.
    return {};
}
