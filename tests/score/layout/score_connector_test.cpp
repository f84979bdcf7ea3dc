// Score_connector base: a new connector, its anchors, the base slots, levels,
// the hidden test and copies.
#include "score/layout/score_connector.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_records_dump.h"
#include "score/layout/score_system.h"
#include "score_tools/score_tables.h"
#include "tests/score/layout/layout_test_classes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Pins the state of a connector that nothing has filled in yet: the numbers are 0 and the flags
// false, while the staff index, level and anchors start from special values that code must not
// take for real data.
TEST(ScoreConnector, NewConnector)
{
    const layout_test::Plain_connector connector;
    EXPECT_EQ(connector.m_part_id, 0);
    EXPECT_EQ(connector.m_staff_num, 0);
    EXPECT_EQ(connector.m_score_objnum, 0);
    EXPECT_FALSE(connector.m_conn_above);
    EXPECT_EQ(connector.m_staff_idx, Score_connector::kNoStaff);
    EXPECT_EQ(connector.m_object_level, 47);
    EXPECT_FALSE(connector.m_object_revealed);
    for (const Score_connector::Pos& anchor : {connector.m_start, connector.m_end}) {
        // An unset anchor holds 0xFFFF as its frame number rather than 0, because 0 is the index
        // of the first frame and would look like a real place.
        EXPECT_EQ(anchor.cp_nframe, 0xFFFF);
        EXPECT_EQ(anchor.cp_staff_idx, 0);
        EXPECT_EQ(anchor.cp_nobj, 0);
        EXPECT_EQ(anchor.cp_pos.m_marker, 0u);
        EXPECT_EQ(anchor.cp_pos.m_count, 0u);
        // The divisor starts at 1, so an unset position is the well-formed fraction 0/1.
        EXPECT_EQ(anchor.cp_pos.m_divis, 1u);
        EXPECT_EQ(anchor.cp_pos.m_grace_num, 0u);
    }
    for (const Score_pos& pos : {connector.m_pair_start, connector.m_pair_end}) {
        EXPECT_EQ(pos.m_marker, 0u);
        EXPECT_EQ(pos.m_divis, 1u);
    }
    // Both calls give null for this class, so code that clones through the base has to allow for a
    // null result.
    EXPECT_EQ(connector.clone(), nullptr);
    EXPECT_EQ(connector.typeName(), nullptr);
    EXPECT_EQ(connector.connectorKind(), 1);
}

TEST(ScoreConnector, BaseSlotsAnswerTheDefaults)
{
    layout_test::Plain_connector connector;
    EXPECT_FALSE(connector.isSystemWide());
    EXPECT_FALSE(connector.marksPlaybackFlow());
    EXPECT_FALSE(connector.isCues());
    EXPECT_FALSE(connector.isTacet());
    EXPECT_EQ(connector.voice(), 1);
    EXPECT_TRUE(connector.appliesToVoice());
    EXPECT_EQ(connector.linkedValue(), 0);
    EXPECT_FALSE(connector.isSingleBar() || connector.isBeam() || connector.isTuplet() || connector.isSlur() ||
                 connector.isTie() || connector.isTimelineItem());
    Score_system system;
    // With one frame in the system, index 0 is in range, so the false below is the slot's own
    // answer and not the result of a bad index.
    system.m_frames.resize(1);
    EXPECT_FALSE(connector.attachToFrame(system, 0, TRegion_pair{}));
    // The adjustments and the drag and draw slots leave every member alone.
    connector.adjustY(3.0f);
    connector.adjustStartY(1.0f);
    connector.adjustEndY(1.0f);
    connector.resetAdjustY();
    Score_pasteup_ctx ctx;
    Score_draw_opts options;
    options.m_outline_only = true;
    connector.draw(ctx, options);
    EXPECT_TRUE(options.m_outline.empty());
    Score_drag_info drag;
    connector.dragpointDrag(ctx, drag);
    connector.dragpointDrop(ctx, drag, 0);
    EXPECT_FALSE(drag.m_handled || drag.m_changed);
}

// The level part reads the range as running from the default level up to that level plus the
// second argument, both ends included. At base + 5 the limits 0 and 4 are too small, and 5 is just
// enough.
TEST(ScoreConnector, LevelsAndStaffKey)
{
    layout_test::Plain_connector connector;
    connector.setObjectLevel(26, 0);
    const std::int32_t base = connector.m_object_level;
    EXPECT_EQ(static_cast<std::uint32_t>(base), defaultObjectLevel(26));
    EXPECT_TRUE(connector.isLevelInRange(26, 0));
    connector.setObjectLevel(26, 5);
    EXPECT_EQ(connector.m_object_level, base + 5);
    EXPECT_FALSE(connector.isLevelInRange(26, 0));
    EXPECT_FALSE(connector.isLevelInRange(26, 4));
    EXPECT_TRUE(connector.isLevelInRange(26, 5));
    // An offset of -1 fails even with a limit of 100, so a generous limit does not let in levels
    // below the default.
    connector.setObjectLevel(26, -1);
    EXPECT_FALSE(connector.isLevelInRange(26, 100));

    connector.m_part_id = 0x12345678;
    connector.m_staff_num = 3;
    Score_system system;
    Score_sys_staff staff;
    staff.m_part_id = 0x12345678;
    staff.m_staff_num = 3;
    // An empty staff goes in first, so a lookup that merely returned the first staff would fail;
    // the match must be the one at index 1.
    system.appendStaff(Score_sys_staff{});
    system.appendStaff(staff);
    EXPECT_EQ(system.findStaff(connector.staffKey()), &system.m_staves[1]);
}

// The return value says whether the connector is kept, and m_object_revealed becomes true only for
// a hidden packet that is kept because hidden objects are shown.
TEST(ScoreConnector, HiddenPacketsAreRevealedOrDropped)
{
    struct Case {
        bool hidden_set;
        bool hidden;
        bool show_hidden;
        bool keep;
        bool revealed;
    };
    const Case cases[] = {
        {false, false, false, true, false}, {true, false, false, true, false}, {true, false, true, true, false},
        {true, true, false, false, false},  {true, true, true, true, true},
    };
    for (const Case& c : cases) {
        Core_packet packet(PACKET_HAIRPIN);
        // The first case leaves the property off the packet altogether, which must count as not
        // hidden.
        if (c.hidden_set) {
            ASSERT_EQ(packet.setBool(PROP_HIDDEN, c.hidden), 0);
        }
        layout_test::Plain_connector connector;
        // The flag starts true so that the cases expecting false prove that applyHidden clears it
        // instead of leaving it alone.
        connector.m_object_revealed = true;
        EXPECT_EQ(connector.applyHidden(packet, c.show_hidden), c.keep) << c.hidden << c.show_hidden;
        EXPECT_EQ(connector.m_object_revealed, c.revealed) << c.hidden << c.show_hidden;
    }
}

TEST(ScoreConnector, CopyFromTakesEveryBaseMember)
{
    // Each member set here differs from what a new connector holds, so one that copyFrom skipped
    // would keep its old value in the target. A member added to the class needs a line here and a
    // place in the dump to be covered.
    layout_test::Counted_connector source(21);
    source.m_part_id = 5;
    source.m_staff_num = 2;
    source.m_conn_above = true;
    source.m_staff_idx = 3;
    source.m_object_level = 6300;
    source.m_object_revealed = true;
    source.m_start = Score_connector::Pos{2, 3, 4, Score_pos(7, 1, 4, 0)};
    source.m_end = Score_connector::Pos{5, 3, 1, Score_pos(9, 3, 8, 2)};
    source.m_pair_start = Score_pos(6, 0, 1);
    source.m_pair_end = Score_pos(11, 1, 2);
    layout_test::Counted_connector target(0);
    target.copyFrom(source);
    std::string a;
    std::string b;
    Score_system one;
    // The system owns its connectors, so it receives heap clones and the two local objects stay
    // out of it. The comparison therefore relies on clone() as well as on copyFrom.
    one.m_connectors.emplace_back(source.clone());
    Score_system two;
    two.m_connectors.emplace_back(target.clone());
    dumpSystemRecords(one, 0, 0, a);
    dumpSystemRecords(two, 0, 0, b);
    EXPECT_EQ(a, b);
    // Equal dumps alone would also pass if both left the connector out, so the text must show the
    // source's values too.
    EXPECT_NE(a.find("objnum 21 above 1 staff 3 level 6300 revealed 1"), std::string::npos) << a;
}

TEST(ScoreConnector, CloneCopiesAndDeletesThroughTheBase)
{
    // The counter is static and shared by all objects of the class, so it is reset before the
    // first one is built here; the original then counts as 1 and the copy as 2.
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
