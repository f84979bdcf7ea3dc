#pragma once
// Scores for the setup operations' tests: an open score whose part has a
// full header and an instrument with its nine slots, and the check that an
// undo gives back every packet list byte for byte.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/score_text_helpers.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui/ui_edit_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace setup_test {

inline Core_packet staffPacket(std::int32_t type, std::uint8_t staff)
{
    Core_packet packet(type);
    packet.setUInt8(PROP_STAFF, staff);
    return packet;
}

inline Core_packet textPacket(std::uint32_t objnum)
{
    Core_packet packet(PACKET_TEXT);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    return packet;
}

// An open score of two measures, its part (id 1) headed by part control,
// "Use instrument" of a violin, two staff controls, two clefs and a text.
inline std::unique_ptr<Score_model> scoreWithHeader()
{
    Score_packets_builder builder(nullptr);
    builder.measure();
    builder.measure();
    Core_packet use;
    makeUseInstrumentPacket(use, 10000);
    Core_packet staff1 = staffPacket(PACKET_STAFF_CONTROL, 1);
    staff1.setEnumCode(PROP_VOICE_STEM_MODE, ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN);
    Core_packet clef2 = staffPacket(PACKET_CLEF, 2);
    clef2.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
    builder.addPart(
        u"Violin", {}, 2,
        {use, staff1, staffPacket(PACKET_STAFF_CONTROL, 2), staffPacket(PACKET_CLEF, 1), clef2, textPacket(900)});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    Score_instrument violin;
    violin.m_instrument_id = 2200;
    violin.m_midi_bus = 2;
    addInstrument(*model, violin, 10000);
    return model;
}

// The part's packets before its first "Marker point".
inline std::vector<Core_packet> headerOf(const Score_part& part)
{
    std::vector<Core_packet> header;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode();
         node != list.endNode() && node->m_packet.type() != PACKET_MARKER_POINT; node = node->m_next)
        header.push_back(node->m_packet);
    return header;
}

// Every packet list of both documents the same bytes, parts in one order.
inline bool documentsIdentical(const Score_document& a, const Score_document& b)
{
    if (a.headerPackets() != b.headerPackets() || a.metapart().packetList() != b.metapart().packetList() ||
        a.partCount() != b.partCount())
        return false;
    for (std::size_t i = 0; i < a.partCount(); ++i) {
        if (a.partAt(i)->partId() != b.partAt(i)->partId() || a.partAt(i)->packetList() != b.partAt(i)->packetList())
            return false;
    }
    return true;
}

// Applies the delta as one undo step, runs check, undoes it and expects the
// document as it was, byte for byte.
template <typename Check>
void applyCheckUndo(Score_model& model, const Core_packet_list& delta, Check check)
{
    const Score_document before = model;
    Core_packet_list inverse;
    model.applyDelta(delta, inverse, true);
    model.pushUndo(inverse);
    check();
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(documentsIdentical(before, model)) << edit_test::describeDifference(before, model);
}

}  // namespace setup_test
