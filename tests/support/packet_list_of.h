#pragma once
// A packet list holding copies of the given packets, in order.

#include "core/core_packet.h"
#include "core/core_packet_list.h"

#include <initializer_list>

template <typename Packets>
Core_packet_list packetListOf(const Packets& packets)
{
    Core_packet_list list;
    for (const Core_packet& packet : packets)
        list.pushBack(packet);
    return list;
}

inline Core_packet_list packetListOf(std::initializer_list<Core_packet> packets)
{
    return packetListOf<std::initializer_list<Core_packet>>(packets);
}
