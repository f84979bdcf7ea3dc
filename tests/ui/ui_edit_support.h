#pragma once
// Scores for the edit helpers' tests: packets of one part built in code and
// checked as the open path checks them, inside an open document; and the
// round trip every delta of the helpers must survive: applied, then undone
// back to the same packet lists.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/values/score_pitch.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/support/score_packets_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace edit_test {

using delta_test::control;

inline std::uint16_t pitchCode(const char16_t* name)
{
    Score_pitch p;
    p.parseName(name);
    return p.toCode();
}

inline std::vector<std::uint16_t> codesOf(const std::vector<const char16_t*>& names)
{
    std::vector<std::uint16_t> codes;
    for (const char16_t* name : names)
        codes.push_back(pitchCode(name));
    return codes;
}

inline std::vector<std::uint16_t> pitchesOf(const Core_packet& packet, std::int32_t property = PROP_PITCHES)
{
    std::vector<std::uint16_t> codes;
    packet.getUInt16Vector(property, codes);
    return codes;
}

inline Core_packet chord(std::uint32_t count, std::uint32_t divis, const std::vector<const char16_t*>& names,
                         std::uint8_t voice = 1)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    std::vector<std::uint16_t> codes;
    for (const char16_t* name : names)
        codes.push_back(pitchCode(name));
    packet.setUInt16Vector(PROP_PITCHES, codes);
    return packet;
}

inline Core_packet rest(std::uint32_t count, std::uint32_t divis, std::uint8_t voice = 1)
{
    Core_packet packet(PACKET_REST);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    return packet;
}

// An item entered count/divis whole notes into its measure.
inline Core_packet placed(std::int32_t type, std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    return packet;
}

// An attachment on one pitch ("Tie", "Slide", ...) of a note at count/divis.
inline Core_packet onPitch(std::int32_t type, std::uint32_t count, std::uint32_t divis, const char16_t* name,
                           std::uint8_t voice = 1)
{
    Core_packet packet = placed(type, count, divis);
    packet.setUInt16(PROP_ATTACHED_PITCH, pitchCode(name));
    packet.setUInt8(PROP_ATTACHED_VOICE, voice);
    return packet;
}

inline Core_packet bend(std::uint32_t count, std::uint32_t divis, const std::vector<const char16_t*>& names)
{
    Core_packet packet = placed(PACKET_BEND, count, divis);
    std::vector<std::uint16_t> codes;
    for (const char16_t* name : names)
        codes.push_back(pitchCode(name));
    packet.setUInt16Vector(PROP_ATTACHED_PITCHES, codes);
    return packet;
}

// One end of a region (slur, hairpin, ...) entered at count/divis.
inline Core_packet regionEnd(std::int32_t type, bool start, std::uint16_t id, std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet = placed(type, count, divis);
    packet.setEnumCode(PROP_START_OR_END, start ? ENUM_START_OR_END_START : ENUM_START_OR_END_END);
    packet.setUInt16(PROP_REGION_ID, id);
    return packet;
}

// An open document with `measures` empty metapart measures and one part
// (id 1) holding the given measures, checked as a file is when opened.
inline std::unique_ptr<Score_model> openScore(const std::vector<std::vector<Core_packet>>& measures,
                                              std::uint32_t measure_count = 0, std::uint8_t staves = 1)
{
    Score_packets_builder builder(nullptr);
    const std::size_t count = measure_count != 0 ? measure_count : measures.size();
    for (std::size_t m = 0; m < count; ++m)
        builder.measure();
    builder.addPart(u"Part", measures, staves, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

inline Score_part& firstPart(Score_model& model)
{
    return *model.partAt(0);
}

// Index of the first packet of the type in the part's list (the n-th with n).
inline std::uint32_t indexOf(const Score_part& part, std::int32_t type, std::uint32_t n = 0)
{
    std::uint32_t index = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next, ++index)
        if (node->m_packet.type() == type && n-- == 0)
            return index;
    ADD_FAILURE() << "no packet of type " << type;
    return 0;
}

inline const Core_packet& packetOf(const Score_part& part, std::int32_t type, std::uint32_t n = 0)
{
    return part.packetList().packetAt(indexOf(part, type, n));
}

// The first packet of a part that differs, for a failure message.
inline std::string describeDifference(const Score_document& a, const Score_document& b)
{
    for (std::size_t i = 0; i < a.partCount() && i < b.partCount(); ++i) {
        const Core_packet_list& x = a.partAt(i)->packetList();
        const Core_packet_list& y = b.partAt(i)->packetList();
        const Core_packet_node* p = x.firstNode();
        const Core_packet_node* q = y.firstNode();
        for (std::size_t n = 0; p != x.endNode() || q != y.endNode(); ++n) {
            std::string left = "(end)";
            std::string right = "(end)";
            if (p != x.endNode())
                p->m_packet.describe(left, " ", "");
            if (q != y.endNode())
                q->m_packet.describe(right, " ", "");
            if (left != right)
                return "part " + std::to_string(i) + " packet " + std::to_string(n) + ": " + left + " / " + right;
            if (p != x.endNode())
                p = p->m_next;
            if (q != y.endNode())
                q = q->m_next;
        }
    }
    return "parts alike";
}

// Applies the delta with undo, runs check on the changed document, then
// undoes it and expects every packet list as it was before.
template <typename Check>
void applyAndUndo(Score_model& model, const Core_packet_list& delta, Check check)
{
    const Score_document before = model;
    Core_packet_list inverse;
    model.applyDelta(delta, inverse, true);
    model.pushUndo(inverse);
    check();
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, model)) << describeDifference(before, model);
}

inline void applyAndUndo(Score_model& model, const Core_packet_list& delta)
{
    applyAndUndo(model, delta, [] {});
}

// The delta packet by packet: a control step as its property ("Delta
// move: 2"), any other packet as "<Type> packet" and its properties.
inline std::vector<std::string> describeSteps(const Core_packet_list& delta)
{
    std::vector<std::string> out;
    const std::string control_prefix = "Delta control packet ";
    for (const Core_packet_node* node = delta.firstNode(); node != delta.endNode(); node = node->m_next) {
        std::string text;
        node->m_packet.describe(text, " ", "");
        if (text.rfind(control_prefix, 0) == 0)
            text.erase(0, control_prefix.size());
        out.push_back(text);
    }
    return out;
}

}  // namespace edit_test
