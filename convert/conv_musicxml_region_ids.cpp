// Region ids of a part: random draws, as stored files from other importers
// look, but never an endless search once the ids run short.
#include "convert/conv_musicxml_records.h"

#include <cstdlib>

std::uint16_t Conv_musicxml_part_state::newRegionId()
{
    if (m_region_ids.size() >= kConvMaxRegionId)
        return 0;
    std::uint16_t id = std::uint16_t(std::rand() % kConvMaxRegionId + 1);
    // At least one id is free, so the walk ends within one round.
    while (m_region_ids.count(id) != 0)
        id = id == kConvMaxRegionId ? 1 : std::uint16_t(id + 1);
    m_region_ids.insert(id);
    return id;
}
