// Region ids of a MusicXML part: what pairs the start and end packets of a
// slur, trill, hairpin, octave line or technique, and the open trills.
#include "convert/conv_musicxml_records.h"

#include "util/log.h"

#include "score/document/score_region_list.h"

std::uint16_t Conv_musicxml_part_state::newRegionId()
{
    const std::uint16_t id = nextFreeRegionId(m_region_ids, drawRegionIdRandomly());
    if (id == 0) {
        logMessage(kLogErrors, u"MusicXML: part %s: all region ids are in use; the mark is dropped", m_id.c_str());
        return 0;
    }
    m_region_ids.insert(id);
    return id;
}

std::uint16_t Conv_musicxml_part_state::pushOpenTrill(std::uint8_t voice)
{
    const std::uint16_t id = newRegionId();
    if (id != 0)
        m_open_trills[voice].push_back(id);
    return id;
}

std::uint16_t Conv_musicxml_part_state::popOpenTrill(std::uint8_t voice)
{
    const auto found = m_open_trills.find(voice);
    if (found == m_open_trills.end() || found->second.empty())
        return 0;
    const std::uint16_t id = found->second.back();
    found->second.pop_back();
    return id;
}
