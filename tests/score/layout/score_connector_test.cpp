// Score_connector base: a new connector, its anchors, and the base slots.
#include "score/layout/score_connector.h"

#include "tests/score/layout/layout_test_classes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScoreConnector, NewConnector)
{
    const layout_test::Plain_connector connector;
    EXPECT_EQ(connector.m_part_id, 0);
    EXPECT_EQ(connector.m_staff_num, 0);
    EXPECT_EQ(connector.m_score_objnum, 0);
    EXPECT_FALSE(connector.m_conn_above);
    EXPECT_EQ(connector.m_staff_idx, 255);
    EXPECT_EQ(connector.m_object_level, 47);
    EXPECT_FALSE(connector.m_object_revealed);
    for (const Score_connector::Pos& anchor : {connector.m_start, connector.m_end}) {
        EXPECT_EQ(anchor.cp_nframe, 0xFFFF);
        EXPECT_EQ(anchor.cp_staff_idx, 0);
        EXPECT_EQ(anchor.cp_nobj, 0);
        EXPECT_EQ(anchor.cp_pos.m_marker, 0u);
        EXPECT_EQ(anchor.cp_pos.m_count, 0u);
        EXPECT_EQ(anchor.cp_pos.m_divis, 1u);
        EXPECT_EQ(anchor.cp_pos.m_grace_num, 0u);
    }
    for (const Score_pos& pos : {connector.m_pair_start, connector.m_pair_end}) {
        EXPECT_EQ(pos.m_marker, 0u);
        EXPECT_EQ(pos.m_divis, 1u);
    }
    EXPECT_EQ(connector.clone(), nullptr);
    EXPECT_EQ(connector.typeName(), nullptr);
    EXPECT_EQ(connector.connectorKind(), 1);
}

TEST(ScoreConnector, CloneCopiesAndDeletesThroughTheBase)
{
    layout_test::Counted_connector::s_live = 0;
    layout_test::Counted_connector original(14);
    original.m_part_id = 3;
    original.m_staff_idx = 2;
    original.m_start.cp_nframe = 4;
    original.m_end.cp_pos = Score_pos(9, 3, 8, 1);
    {
        const std::unique_ptr<Score_connector> copy(original.clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(layout_test::Counted_connector::s_live, 2);
        EXPECT_STREQ(copy->typeName(), "counted");
        EXPECT_EQ(copy->m_score_objnum, 14);
        EXPECT_EQ(copy->m_part_id, 3);
        EXPECT_EQ(copy->m_staff_idx, 2);
        EXPECT_EQ(copy->m_start.cp_nframe, 4);
        EXPECT_EQ(copy->m_end.cp_pos.m_grace_num, 1u);
    }
    // Deleted through a base pointer: the derived destructor ran.
    EXPECT_EQ(layout_test::Counted_connector::s_live, 1);
}

}  // namespace
