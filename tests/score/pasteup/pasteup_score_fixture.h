#pragma once
// Scores built in code for the paste-up tests: a metapart and one part
// (id kPart, one staff) of `measures` measures of kLcm counts each (a whole
// note: score time 1 per measure), with items added per measure. finish()
// puts the lists together, builds the marker caches and the time maps.

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/maps/score_time.h"
#include "tests/score/pasteup/pasteup_counts.h"
#include "tests/score/score_test_packets.h"

#include <cstdint>
#include <map>
#include <vector>

namespace pasteup_test {

inline constexpr std::uint32_t kPart = 1;
// The packet code of middle C.
inline constexpr std::uint16_t kMiddleC = 5000;

class Score_builder {
public:
    explicit Score_builder(std::uint32_t measures) : m_measures(measures)
    {
        for (std::uint32_t marker = 1; marker <= measures; ++marker)
            m_points[marker] = score_test::markerPoint(marker, kLcm, kLcm);
    }

    // The measure's "Marker point", in the metapart and in the part.
    Core_packet& point(std::uint32_t marker) { return m_points[marker]; }
    Score_builder& add(std::uint32_t marker, const Core_packet& packet)
    {
        m_items[marker].push_back(packet);
        return *this;
    }
    Score_builder& addMeta(std::uint32_t marker, const Core_packet& packet)
    {
        m_meta_items[marker].push_back(packet);
        return *this;
    }

    Score_document& finish()
    {
        Score_part* part = m_document.addPart(kPart);
        for (std::uint32_t marker = 1; marker <= m_measures; ++marker) {
            m_document.metapart().packetList().pushBack(m_points[marker]);
            for (const Core_packet& packet : m_meta_items[marker])
                m_document.metapart().packetList().pushBack(packet);
            part->packetList().pushBack(m_points[marker]);
            for (const Core_packet& packet : m_items[marker])
                part->packetList().pushBack(packet);
        }
        score_test::addEnd(m_document.metapart().packetList());
        score_test::addEnd(part->packetList());
        m_document.metapart().rebuildMarkerCache();
        part->rebuildMarkerCache();
        buildMarkerTimeMaps(m_document);
        return m_document;
    }

    Score_part& part() { return *m_document.findPart(kPart); }
    Score_document& document() { return m_document; }

private:
    std::uint32_t m_measures;
    std::map<std::uint32_t, Core_packet> m_points;
    std::map<std::uint32_t, std::vector<Core_packet>> m_items;
    std::map<std::uint32_t, std::vector<Core_packet>> m_meta_items;
    Score_document m_document;
};

// A region marking's start or end at the count.
inline Core_packet regionPacket(std::int32_t type, std::uint16_t region_id, bool start, std::uint32_t count = 0)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt16(PROP_REGION_ID, region_id);
    packet.setEnumCode(PROP_START_OR_END, start ? ENUM_START_OR_END_START : ENUM_START_OR_END_END);
    return packet;
}

// A one-voice chord of middle C at count lasting duration quarters.
inline Core_packet quarterNotes(std::uint32_t count, std::uint32_t duration, std::uint8_t voice = 1)
{
    return score_test::notes(count, duration, kLcm, voice, {kMiddleC});
}

// A packet of the type at count.
inline Core_packet at(std::int32_t type, std::uint32_t count)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    return packet;
}

}  // namespace pasteup_test
