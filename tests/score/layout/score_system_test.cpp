// Score_system as a record: deep copies of its connectors, clearing and its
// staves.
#include "score/layout/score_system.h"

#include "tests/score/layout/layout_test_classes.h"

#include <gtest/gtest.h>

namespace {

using layout_test::Counted_connector;
using layout_test::Counted_object;

// Checks what a Score_system owns and how its contents survive copying, assignment, clearing and
// adding staves. The counted objects and connectors keep a static number of live instances, so
// ownership is tested by arithmetic: each deep copy adds its clones, and each destruction or
// clear() takes away only what that system held. The tests set the counters to 0 before they build
// anything, because the counters are shared by all tests in the process.
Score_sys_staff systemStaffOf(std::int32_t part_id, std::uint8_t staff_num)
{
    Score_sys_staff staff;
    staff.m_part_id = part_id;
    staff.m_staff_num = staff_num;
    return staff;
}

// Two staves, one frame with an object in each box, two connectors, a hidden
// region and a hidden resting part.
Score_system filledSystem()
{
    Score_system system;
    system.m_bounds = {10.0f, 200.0f, -5.0f, -80.0f};
    system.m_first_marker = 3;
    system.m_last_marker = 6;
    system.m_sys_start_rtime = 2.0;
    system.m_sys_stop_rtime = 6.0;
    system.m_is_dirty = true;
    system.appendStaff(systemStaffOf(1, 1));
    system.appendStaff(systemStaffOf(2, 1));
    Score_frame frame;
    frame.m_marker = 3;
    frame.resizeBoxes(2);
    frame.m_boxes[0].m_objects.emplace_back(new Counted_object(21));
    frame.m_boxes[1].m_objects.emplace_back(new Counted_object(22));
    // The frame is handed over with its two objects, so the local variable must not be used after
    // this line.
    system.m_frames.push_back(std::move(frame));
    system.m_connectors.emplace_back(new Counted_connector(31));
    system.m_connectors.emplace_back(new Counted_connector(32));
    // A default region is enough here, since the tests look only at how many there are.
    system.m_hidden_regions.m_pairs.push_back(TRegion_pair{});
    system.m_hidden_resting_parts = {2};
    return system;
}

TEST(ScoreSystem, NewSystemIsEmpty)
{
    const Score_system system;
    EXPECT_EQ(system.m_bounds, Score_rect_bounds{});
    EXPECT_EQ(system.m_full_bounds, Score_rect_bounds{});
    EXPECT_FALSE(system.m_has_user_fixed_system_distance);
    EXPECT_EQ(system.m_first_marker, 0);
    EXPECT_EQ(system.m_sys_stop_rtime, 0.0);
    EXPECT_FALSE(system.m_is_dirty);
    EXPECT_TRUE(system.m_staves.empty());
    EXPECT_TRUE(system.m_frames.empty());
    EXPECT_TRUE(system.m_connectors.empty());
    EXPECT_TRUE(system.m_hidden_regions.empty());
}

TEST(ScoreSystem, CopyOwnsDistinctConnectors)
{
    Counted_connector::s_live = 0;
    Counted_object::s_live = 0;
    {
        // The nested blocks fix the order of destruction: the copy goes first, while the source is
        // still alive to be checked, and the source goes before the final counts.
        const Score_system system = filledSystem();
        {
            const Score_system copy(system);
            // Two originals and two clones make 4, for the connectors and for the objects in the
            // boxes alike. A copy that shared pointers would leave the count at 2.
            EXPECT_EQ(Counted_connector::s_live, 4);
            EXPECT_EQ(Counted_object::s_live, 4);
            ASSERT_EQ(copy.m_connectors.size(), 2u);
            EXPECT_NE(copy.m_connectors[0].get(), system.m_connectors[0].get());
            EXPECT_EQ(copy.m_connectors[1]->m_score_objnum, 32);
            EXPECT_EQ(copy.m_bounds, system.m_bounds);
            EXPECT_EQ(copy.m_last_marker, 6);
            EXPECT_EQ(copy.m_sys_stop_rtime, 6.0);
            EXPECT_TRUE(copy.m_is_dirty);
            EXPECT_EQ(copy.m_staves.size(), 2u);
            EXPECT_EQ(copy.m_hidden_regions.m_pairs.size(), 1u);
            EXPECT_EQ(copy.m_hidden_resting_parts, std::vector<std::int32_t>{2});
            EXPECT_NE(copy.m_frames[0].m_boxes[1].m_objects[0].get(), system.m_frames[0].m_boxes[1].m_objects[0].get());
        }
        // The copy took only its own clones with it.
        EXPECT_EQ(Counted_connector::s_live, 2);
        EXPECT_EQ(Counted_object::s_live, 2);
        EXPECT_EQ(system.m_connectors[0]->m_score_objnum, 31);

        Score_system target;
        // Gives the target something to lose. The assignment must delete connector 99 and clone
        // two, so the live count goes 2 + 1 = 3, then 3 - 1 + 2 = 4; a leaked 99 would make it 5.
        target.m_connectors.emplace_back(new Counted_connector(99));
        EXPECT_EQ(Counted_connector::s_live, 3);
        target = system;
        EXPECT_EQ(Counted_connector::s_live, 4);
        ASSERT_EQ(target.m_connectors.size(), 2u);
        EXPECT_EQ(target.m_connectors[0]->m_score_objnum, 31);
    }
    // Zero shows that source and target each deleted their own instances exactly once.
    EXPECT_EQ(Counted_connector::s_live, 0);
    EXPECT_EQ(Counted_object::s_live, 0);
}

TEST(ScoreSystem, ConnectorThatCannotCloneLeavesANullSlot)
{
    Score_system system;
    system.m_connectors.emplace_back(new layout_test::Plain_connector);
    const Score_system copy(system);
    // The slot is kept so that connector indexes agree between source and copy. Code that walks a
    // copied system's connectors has to expect null entries.
    ASSERT_EQ(copy.m_connectors.size(), 1u);
    EXPECT_EQ(copy.m_connectors[0], nullptr);
}

TEST(ScoreSystem, ClearDeletesConnectorsAndEmptiesTheLists)
{
    Counted_connector::s_live = 0;
    Counted_object::s_live = 0;
    Score_system system = filledSystem();
    system.clear();
    // The system itself is still alive here, so the counts can reach 0 only if clear() does the
    // deleting and doesn't leave it to the destructor.
    EXPECT_EQ(Counted_connector::s_live, 0);
    EXPECT_EQ(Counted_object::s_live, 0);
    EXPECT_TRUE(system.m_connectors.empty());
    EXPECT_TRUE(system.m_frames.empty());
    EXPECT_TRUE(system.m_staves.empty());
    EXPECT_TRUE(system.m_hidden_regions.empty());
    EXPECT_EQ(system.m_first_marker, 0);
    EXPECT_EQ(system.m_last_marker, 0);
    EXPECT_FALSE(system.m_is_dirty);
    // What clear does not name stays.
    EXPECT_EQ(system.m_bounds.right, 200.0f);
    EXPECT_EQ(system.m_sys_start_rtime, 2.0);
    EXPECT_EQ(system.m_hidden_resting_parts, std::vector<std::int32_t>{2});
}

TEST(ScoreSystem, AppendAndPrependStaves)
{
    Score_system system;
    system.appendStaff(systemStaffOf(1, 1));
    system.appendStaff(systemStaffOf(1, 2));
    Score_sys_staff video = systemStaffOf(-3, 1);
    video.m_is_video_staff = true;
    // The video staff is added last but must end up at index 0, with the two staves of part 1
    // moved to 1 and 2 in their old order.
    system.prependStaff(video);
    ASSERT_EQ(system.m_staves.size(), 3u);
    EXPECT_EQ(system.m_staves[0].m_part_id, -3);
    EXPECT_EQ(system.m_staves[1].m_staff_num, 1);
    EXPECT_EQ(system.m_staves[2].m_staff_num, 2);
    EXPECT_EQ(system.videoStaffIndex(), 0);
}

}  // namespace
