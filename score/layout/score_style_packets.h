#pragma once
// Look-ups over the "Text style" packets of a layout. Caller's thread.

#include <cstdint>

class Core_packet_list;

// Some packet of the list has that "Style ID"; a packet without a readable
// one counts as 1 ("None").
bool hasStylePacket(const Core_packet_list& packets, std::int32_t style_id);
