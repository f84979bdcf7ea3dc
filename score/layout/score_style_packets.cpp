/*
 * Walks the list from its first node and stops at the first packet whose style matches; an empty
 * list gives false.
 */
#include "score/layout/score_style_packets.h"

#include "core/core_packet_list.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"

namespace {

constexpr std::int32_t kPacketsStyleNone = 1;

}  // namespace

bool hasStylePacket(const Core_packet_list& packets, std::int32_t style_id)
{
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        // Asking for style 1 therefore also finds unreadable packets.
        if (readPacketEnumCode(node->m_packet, PROP_STYLE_ID).value_or(kPacketsStyleNone) == style_id)
            return true;
    }
    return false;
}
