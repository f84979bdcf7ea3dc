#pragma once
// A window for the placement tests: a small score built here (metapart
// measures with their own packets, one part), a hand-made layout frame when a
// test needs one, the pointer information set directly, and the check that a
// placement changed the score as one undo step that takes it back.

#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/ui/actions/ui_action_support.h"
#include "ui/actions/ui_action_place.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace place_test {

using namespace action_test;

inline Core_packet meter(std::uint32_t count, std::uint32_t divisor)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {count});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {divisor});
    return packet;
}

struct Score_plan {
    // Metapart packets before the first measure.
    std::vector<Core_packet> opening;
    std::vector<std::vector<Core_packet>> metapart;
    std::vector<std::vector<Core_packet>> part;
    std::uint8_t staves = 1;
};

// Two measures; the part's first measure holds first_measure; a meter count
// other than 0 puts count/4 into the metapart's first measure.
inline Score_plan twoMeasures(const std::vector<Core_packet>& first_measure = {}, std::uint32_t meter_count = 0)
{
    Score_plan plan;
    plan.metapart = {{}, {}};
    if (meter_count != 0)
        plan.metapart[0].push_back(meter(meter_count, 4));
    plan.part = {first_measure, {}};
    return plan;
}

inline std::unique_ptr<Score_model> openPlan(const Score_plan& plan)
{
    Score_packets_builder builder(nullptr);
    for (const Core_packet& packet : plan.opening)
        builder.m_document.metapart().packetList().pushBack(packet);
    for (const std::vector<Core_packet>& measure : plan.metapart)
        builder.measure(measure);
    builder.addPart(u"Part", plan.part, plan.staves, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

struct Place_window {
    explicit Place_window(const Score_plan& plan) : model(openPlan(plan))
    {
        registerPlacementActions();
        state.modes().setScoreEmpty(false);
        state.selection().setPartId(1);
        state.selection().setStaffNum(1);
    }

    Score_part& part() { return *model->partAt(0); }

    // The pointer over measure marker (LCM 4) of part 1, staff 1.
    void pointAt(std::uint32_t marker, const Score_pos& over, const Score_pos& prev)
    {
        TPoint_info& info = state.pointer().pointerInfoForUpdate();
        info = TPoint_info{};
        info.m_over_pos = over;
        info.m_prev_pos = prev;
        info.m_bound_pos = Score_pos(marker, 0, 4, 0);
        info.m_upcoming_pos = over.m_marker != 0 ? over : Score_pos(marker, 0, 4, 0);
        info.m_next_pos = Score_pos(marker, kMeasureEndCount, 1, 0);
        info.m_part_id = 1;
        info.m_staff_num = 1;
        info.m_data_staff_num = 1;
        info.m_staff_type = 1;
        state.pointer().setInfoFound(true);
        state.pointer().setPointerInfoInvalid(false);
    }

    // One system with one frame for measure 1 from start to stop seconds.
    void addFrame(double start, double stop)
    {
        Score_system system;
        system.m_first_marker = 1;
        system.m_last_marker = 1;
        Score_frame frame;
        frame.m_marker = 1;
        frame.m_is_measure = true;
        frame.m_rhythmic_lcm = 4;
        frame.m_start_rtime = start;
        frame.m_stop_rtime = stop;
        system.m_frames.push_back(frame);
        layout.m_systems.push_back(std::move(system));
    }

    // Runs place, expects its answer; a change must be one undo step that
    // brings every packet list back.
    template <typename Place>
    void expectPlacedAndUndone(bool placed, Place place)
    {
        const Score_document before = *model;
        const std::size_t undo_before = model->undoCount();
        EXPECT_EQ(place(), placed);
        if (!placed) {
            EXPECT_EQ(model->undoCount(), undo_before);
            EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
            return;
        }
        EXPECT_EQ(model->undoCount(), undo_before + 1);
        after = std::make_unique<Score_document>(*model);
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
        ASSERT_TRUE(model->redo());
    }

    // Packets of the type in part 1 and the metapart.
    std::size_t count(std::int32_t type)
    {
        std::size_t n = 0;
        for (const Score_part* p : {&part(), &model->metapart()})
            for (const Core_packet_node* node = p->packetList().firstNode(); node != p->packetList().endNode();
                 node = node->m_next)
                n += node->m_packet.type() == type;
        return n;
    }

    // The packet the entry range names.
    const Core_packet& placedPacket()
    {
        Score_part* p = model->findPart(state.entry().range().m_part_id);
        for (const Core_packet_node* node = p->packetList().firstNode(); node != p->packetList().endNode();
             node = node->m_next) {
            std::uint32_t objnum = 0;
            if (node->m_packet.canHaveProperty(PROP_SCORE_OBJNUM) &&
                node->m_packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk &&
                objnum == state.entry().range().m_packet_objnum)
                return node->m_packet;
        }
        ADD_FAILURE() << "no placed packet";
        static const Core_packet none;
        return none;
    }

    std::unique_ptr<Score_model> model;
    std::unique_ptr<Score_document> after;
    Score_layout layout;
    UI_state state;
};

}  // namespace place_test
