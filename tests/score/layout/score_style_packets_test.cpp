// hasStylePacket over a list of "Text style" packets.
#include "score/layout/score_style_packets.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"

#include <gtest/gtest.h>

namespace {

Core_packet textStyle(std::uint16_t style_id)
{
    Core_packet packet(PACKET_TEXT_STYLE);
    packet.setEnumCode(PROP_STYLE_ID, style_id);
    return packet;
}

TEST(StylePackets, FindsAStyleById)
{
    Core_packet_list list;
    EXPECT_FALSE(hasStylePacket(list, 1));
    list.pushBack(textStyle(2));
    list.pushBack(textStyle(13));
    EXPECT_TRUE(hasStylePacket(list, 13));
    EXPECT_TRUE(hasStylePacket(list, 2));
    EXPECT_FALSE(hasStylePacket(list, 14));
    EXPECT_FALSE(hasStylePacket(list, 1));

    // A packet without a "Style ID", or of a type that has none, is style 1.
    list.pushBack(Core_packet(PACKET_TEXT_STYLE));
    EXPECT_TRUE(hasStylePacket(list, 1));
    Core_packet_list others;
    others.pushBack(Core_packet(PACKET_MARKER_POINT));
    EXPECT_TRUE(hasStylePacket(others, 1));
    EXPECT_FALSE(hasStylePacket(others, 2));
}

}  // namespace
