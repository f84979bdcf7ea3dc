// Region ids of a MusicXML part: what pairs the start and end packets of a
// slur, trill, hairpin, octave line or technique, and the open trills.
#include "convert/conv_musicxml_records.h"

#include "score/document/score_region_list.h"

// Gives each open region of a kind its own id, with 0 meaning that none could be had. endRegion
// only queues an id; newRegionId releases it once a later measure asks, so an ended id is not
// given out again in its own measure. Trills also pass through a stack per voice, where a pop ends
// the one opened last.
std::uint16_t Conv_musicxml_part_state::newRegionId(Conv_region_kind kind, std::int32_t measure)
{
    Conv_region_ids& ids = m_region_ids[std::size_t(kind)];
    // Only the front is checked, so ends must be queued in measure order. An id ended in measure 5
    // is freed by a request for measure 6.
    while (!ids.m_ended.empty() && ids.m_ended.front().first < measure) {
        ids.m_taken.erase(ids.m_ended.front().second);
        ids.m_ended.pop_front();
    }
    const std::uint16_t id = nextFreeRegionId(ids.m_taken, drawRegionIdRandomly());
    if (id != 0)
        ids.m_taken.insert(id);
    return id;
}

void Conv_musicxml_part_state::endRegion(Conv_region_kind kind, std::uint16_t id, std::int32_t measure)
{
    if (id == 0)
        return;
    m_region_ids[std::size_t(kind)].m_ended.emplace_back(measure, id);
}

std::uint16_t Conv_musicxml_part_state::pushOpenTrill(std::uint8_t voice, std::int32_t measure)
{
    const std::uint16_t id = newRegionId(Conv_region_kind::trill, measure);
    if (id != 0)
        m_open_trills[voice].push_back(id);
    return id;
}

std::uint16_t Conv_musicxml_part_state::popOpenTrill(std::uint8_t voice, std::int32_t measure)
{
    const auto found = m_open_trills.find(voice);
    if (found == m_open_trills.end() || found->second.empty())
        return 0;
    const std::uint16_t id = found->second.back();
    found->second.pop_back();
    endRegion(Conv_region_kind::trill, id, measure);
    return id;
}
