#pragma once
// Tables of edit-command kinds: each row a measure of part 1, the packet it
// edits, the command's parameters and the packet expected afterwards. A row
// runs through the command's runner on an open document, compares the
// packet and the answer, then undoes the step and expects every packet
// list as it was.

#include "core/core_packet.h"
#include "score/check/score_recount.h"
#include "score/layout/score_layout.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace edit_test {

struct Kind_row {
    const char* name = "";
    // Measure 1 of part 1; the row edits the first packet of type.
    std::vector<Core_packet> measure;
    std::int32_t type = PACKET_NOTES;
    std::function<void(UI_edit_command&)> parameters = nullptr;
    // The stored packet as the row expects it afterwards; null: as it was.
    std::function<void(Core_packet&)> after = nullptr;
    bool changed = false;
    // Item code of the object target (1000 + n: note n of a chord).
    std::uint16_t objsub = 1;
    // A range over the whole measure in place of the one object.
    bool range = false;
    // The packet compared, when it is not the one edited: the first of this type.
    std::int32_t compared_type = 0;
    // Editing state beyond its defaults.
    std::function<void(UI_state&)> state = nullptr;
};

inline std::string describePacket(const Core_packet& packet)
{
    std::string text;
    packet.describe(text, " ", "");
    return text;
}

inline Score_selection targetFor(Score_model& model, const Kind_row& row)
{
    Score_selection target;
    target.m_part_id = 1;
    target.m_staff_num = 1;
    target.m_data_staff_num = 1;
    target.m_from_pos = {1, 0, 1};
    if (row.range) {
        target.m_sel_type = 0;
        target.m_to_pos = {2, 0, 1};
        return target;
    }
    target.m_sel_type = 1;
    target.m_to_pos = target.m_from_pos;
    packetOf(firstPart(model), row.type).getUInt32(PROP_SCORE_OBJNUM, target.m_packet_objnum);
    EXPECT_NE(target.m_packet_objnum, 0u) << "the open path numbers the packet";
    target.m_packet_objsub = row.objsub;
    return target;
}

// Runs the row's command and checks answer, packet and undo.
inline void runKindRow(UI_edit_kind kind, const Kind_row& row)
{
    SCOPED_TRACE(row.name);
    auto model = openScore({row.measure});
    const Score_document before = *model;
    const std::int32_t compared = row.compared_type != 0 ? row.compared_type : row.type;
    Core_packet expected = packetOf(firstPart(*model), compared);
    if (row.after)
        row.after(expected);

    UI_edit_command command(kind);
    if (row.parameters)
        row.parameters(command);
    Score_layout layout;
    UI_state state;
    if (row.state)
        row.state(state);
    const bool changed = command.execute(*model, layout, state, {targetFor(*model, row)});
    EXPECT_EQ(changed, row.changed);
    // The rhythmic offset and duration are the recount's: the whole changed
    // document is compared with what a full recount writes.
    Core_packet actual = packetOf(firstPart(*model), compared);
    for (Core_packet* packet : {&actual, &expected})
        for (const std::int32_t id : {PROP_RHYTHMIC_COUNT, PROP_RHYTHMIC_DIVIS, PROP_RHYTHMIC_DURATION})
            if (packet->canHaveProperty(id))
                packet->removeProperty(id);
    EXPECT_EQ(describePacket(actual), describePacket(expected));
    Score_document recounted = *model;
    recountMeasureInParts(recounted, 0);
    EXPECT_TRUE(delta_test::documentsEqual(recounted, *model)) << describeDifference(recounted, *model);
    EXPECT_EQ(model->undoCount(), row.changed ? 1u : 0u);
    if (changed) {
        ASSERT_TRUE(model->undo());
    }
    EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
}

inline void runKindTable(UI_edit_kind kind, const std::vector<Kind_row>& rows)
{
    for (const Kind_row& row : rows)
        runKindRow(kind, row);
}

// The handler's step pairs for one packet, without a document: what the
// runner appends after its "Delta move".
inline std::vector<std::string> stepsOf(const std::function<bool(Core_packet_list&)>& handler, bool& changed)
{
    Core_packet_list steps;
    changed = handler(steps);
    return describeSteps(steps);
}

inline Core_packet withEnum(Core_packet packet, std::int32_t property_id, std::uint16_t code)
{
    packet.setEnumCode(property_id, code);
    return packet;
}

inline Core_packet withBool(Core_packet packet, std::int32_t property_id, bool value)
{
    packet.setBool(property_id, value);
    return packet;
}

inline Core_packet withFloat(Core_packet packet, std::int32_t property_id, float value)
{
    packet.setFloat(property_id, value);
    return packet;
}

inline Core_packet withBytes(Core_packet packet, std::int32_t property_id, const std::vector<std::uint8_t>& values)
{
    packet.setUInt8Vector(property_id, values);
    return packet;
}

}  // namespace edit_test
