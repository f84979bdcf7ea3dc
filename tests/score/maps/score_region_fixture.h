#pragma once
// A document of a few 4/4 measures counted in eighths with one part, whose
// measures the test fills with packets; and builders of region packets.

#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/maps/score_time.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace score_test {

inline constexpr std::uint32_t kEighths = 8;

// A begin (start) or end packet of a region at count eighths.
inline Core_packet regionPacket(std::int32_t type, bool start, std::uint16_t region_id, std::uint32_t count,
                                std::uint8_t staff = 1)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_RHYTHMIC_DIVIS, kEighths);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, kEighths);
    packet.setEnumCode(PROP_START_OR_END, start ? 1 : 2);
    packet.setUInt16(PROP_REGION_ID, region_id);
    packet.setUInt8(PROP_STAFF, staff);
    return packet;
}

struct Region_fixture : ::testing::Test {
    using Items = std::vector<std::pair<std::uint32_t, Core_packet>>;

    Score_document document;
    Score_part* part = nullptr;
    std::uint32_t measures = 6;

    // Metapart items go into `meta`; every measure lasts a whole note.
    void build(const Items& items, const Items& meta = {})
    {
        fillList(document.metapart().packetList(), meta);
        document.metapart().rebuildMarkerCache();
        part = document.addPart(0);
        fillList(part->packetList(), items);
        part->rebuildMarkerCache();
        buildMarkerTimeMaps(document);
    }

    void fillList(Core_packet_list& list, const Items& items)
    {
        for (std::uint32_t m = 1; m <= measures; ++m) {
            list.pushBack(markerPoint(m, kEighths, kEighths));
            for (const auto& [marker, packet] : items) {
                if (marker == m)
                    list.pushBack(packet);
            }
        }
        addEnd(list);
    }

    // Index of the n-th packet (from 0) of the type in the part's list.
    std::uint32_t indexOf(std::int32_t type, int n) const
    {
        std::uint32_t index = 0;
        const Core_packet_list& list = part->packetList();
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
            if (node->m_packet.type() == type && n-- == 0)
                return index;
        }
        return 0;
    }
};

}  // namespace score_test
