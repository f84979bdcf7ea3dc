#pragma once
// Test helper: a packet carried through the packet text form, property by
// property, as the text files carry it.

#include "core/core_packet.h"

#include <gtest/gtest.h>

#include <vector>

inline Core_packet throughTextForm(const Core_packet& packet)
{
    Core_packet copy(packet.type());
    std::vector<std::int32_t> ids;
    packet.listPropertyIds(kListPresentRows, ids);
    for (std::int32_t id : ids) {
        ustring text;
        EXPECT_EQ(packet.valueToText(id, text), kPacketOk) << "property " << id;
        EXPECT_EQ(copy.setFromText(id, text), kPacketOk) << "property " << id;
    }
    EXPECT_EQ(copy, packet);
    return copy;
}
