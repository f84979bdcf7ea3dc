// Slur reshaping: the per-piece pairs of the four point lists, the six
// handles' drags, frozen pieces, and drops that re-anchor an end.
#include "score_obj/score_con_slur.h"

#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "score_obj/score_slur_points.h"
#include "tests/score_obj/slur_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace slur_test;

// In the tables of this test it marks a list entry without a value.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

Core_packet slurPacket(const std::vector<float>& list)
{
    Core_packet packet(PACKET_SLUR);
    EXPECT_EQ(packet.setFloatVector(PROP_SLUR_START_POINTS, list), 0);
    return packet;
}

// The result code is ignored on purpose: a packet without the property gives an empty list, and a
// test that must tell the two apart asks hasProperty as well.
std::vector<float> startList(const Core_packet& packet)
{
    std::vector<float> list;
    packet.getFloatVector(PROP_SLUR_START_POINTS, list);
    return list;
}

// Segment n owns the entries 2n and 2n + 1, so segment 2 reads entries 4 and 5. A list of 5 has
// entry 4 but not entry 5, and half a pair counts as none. The same goes for a pair with NaN in
// either place. The most negative segment is there because doubling it would overflow, so the sign
// has to be tested first.
TEST(SlurPoints, ReadsThePairOfItsSegment)
{
    struct Case {
        const char* shows;
        bool has_list;
        std::vector<float> list;
        std::int32_t segment;
        bool found;
        TPoint point;
    };
    const Case cases[] = {
        {"segment 0 of two entries", true, {0.5f, -1.0f}, 0, true, {0.5f, -1.0f}},
        {"segment 2 of six entries", true, {kNaN, kNaN, 1, 2, 3.5f, 4.5f}, 2, true, {3.5f, 4.5f}},
        {"segment 2 of a list of 5 entries: nothing", true, {1, 2, 3, 4, 5}, 2, false, {9, 9}},
        {"segment 1 of (.., 0.5, NaN): nothing", true, {1, 2, 0.5f, kNaN}, 1, false, {9, 9}},
        {"segment 1 of (.., NaN, 0.5): nothing", true, {1, 2, kNaN, 0.5f}, 1, false, {9, 9}},
        {"no list: nothing", false, {}, 0, false, {9, 9}},
        {"a negative segment: nothing, even from a long list", true, {1, 2, 3, 4, 5, 6}, -1, false, {9, 9}},
        {"the most negative segment: nothing",
         true,
         {1, 2, 3, 4},
         std::numeric_limits<std::int32_t>::min(),
         false,
         {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        const Core_packet packet = c.has_list ? slurPacket(c.list) : Core_packet(PACKET_SLUR);
        Slur_points points;
        points.m_segment_num = c.segment;
        // Filled with 9s beforehand to show that a failed read leaves the caller's point alone.
        TPoint point{9.0f, 9.0f};
        EXPECT_EQ(points.readSegment(packet, PROP_SLUR_START_POINTS, point), c.found);
        EXPECT_FLOAT_EQ(point.x, c.point.x);
        EXPECT_FLOAT_EQ(point.y, c.point.y);
    }
}

// A list too short for the segment grows to 2n + 2 entries. Writing segment 2 into no list gives
// four NaN entries for segments 0 and 1, which readSegment takes as nothing stored, and then the
// pair.
TEST(SlurPoints, WritesThePairOfItsSegment)
{
    struct Case {
        const char* shows;
        bool has_list;
        std::vector<float> before;
        std::int32_t segment;
        // NaN entries must be the quiet NaN 0xFFC00000.
        std::vector<float> after;
    };
    const Case cases[] = {
        {"segment 2 into no list: six entries, the first four NaN", false, {}, 2, {kNaN, kNaN, kNaN, kNaN, 7, 8}},
        {"segment 0 into six entries: only the first two change", true, {1, 2, 3, 4, 5, 6}, 0, {7, 8, 3, 4, 5, 6}},
        {"segment 1 into a list of 3: padded to 4", true, {1, 2, 3}, 1, {1, 2, 7, 8}},
        {"a negative segment: the list is left alone", true, {1, 2, 3, 4}, -1, {1, 2, 3, 4}},
        {"a negative segment: no list is made", false, {}, -3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Core_packet packet = c.has_list ? slurPacket(c.before) : Core_packet(PACKET_SLUR);
        Slur_points points;
        points.m_segment_num = c.segment;
        points.writeSegment(packet, PROP_SLUR_START_POINTS, TPoint{7.0f, 8.0f});
        const std::vector<float> after = startList(packet);
        ASSERT_EQ(after.size(), c.after.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            // NaN is unequal to itself, so the bits are compared instead. That also pins down
            // which NaN is written, sign bit included.
            if (std::isnan(c.after[i]))
                EXPECT_EQ(std::bit_cast<std::uint32_t>(after[i]), 0xFFC00000u) << i;
            else
                EXPECT_FLOAT_EQ(after[i], c.after[i]) << i;
        }
        // A missing list and an empty one look the same through startList, so this check is what
        // shows that a negative segment adds no property to the packet.
        EXPECT_EQ(packet.hasProperty(PROP_SLUR_START_POINTS), c.has_list || c.segment >= 0);
    }
}

// The points hold 1 to 8 in the order of the property array below, so a point written to the wrong
// list is noticed. For segment 1 the pair sits in entries 2 and 3: list 0 gets 1 and 2, list 3
// gets 7 and 8.
TEST(SlurPoints, WriteAllFillsTheFourListsOfASlurPacketOnly)
{
    Slur_points points;
    points.m_segment_num = 1;
    points.m_start_point_offset = TPoint{1, 2};
    points.m_end_point_offset = TPoint{3, 4};
    points.m_control_point1 = TPoint{5, 6};
    points.m_control_point2 = TPoint{7, 8};
    Core_packet slur(PACKET_SLUR);
    points.writeAll(slur);
    const std::int32_t properties[] = {PROP_SLUR_START_POINTS, PROP_SLUR_END_POINTS, PROP_SLUR_CONTROL_POINTS_1,
                                       PROP_SLUR_CONTROL_POINTS_2};
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<float> list;
        ASSERT_EQ(slur.getFloatVector(properties[i], list), 0);
        ASSERT_EQ(list.size(), 4u);
        EXPECT_FLOAT_EQ(list[2], 2.0f * static_cast<float>(i) + 1.0f);
        EXPECT_FLOAT_EQ(list[3], 2.0f * static_cast<float>(i) + 2.0f);
    }
    EXPECT_FALSE(slur.hasProperty(PROP_SLUR_POINTS));

    // A packet of another type must come out of writeAll unchanged, without a single new list.
    Core_packet other(PACKET_HAIRPIN);
    const Core_packet before = other;
    points.writeAll(other);
    EXPECT_EQ(other, before);
}

// One stored pair is enough to freeze a piece: the region carries the list of end points alone.
// What counts is whether the piece's own segment has an entry, not whether the packet has lists.
TEST(SlurPoints, AttachingReadsItsSegmentAndFreezes)
{
    struct Case {
        const char* shows;
        std::int32_t segment;
        bool frozen;
    };
    // Lists of segment 0 only.
    const Case cases[] = {
        {"its segment stored: frozen", 0, true},
        {"another segment's lists: free", 1, false},
        {"a negative segment: free", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Slur_bench bench;
        TRegion_pair region = bench.region(Score_pos(11, 0, 1), Score_pos(11, 10, 20));
        ASSERT_EQ(region.m_start_pkt.setFloatVector(PROP_SLUR_END_POINTS, {1.0f, 0.5f}), 0);
        const Score_con_slur& slur = bench.attach(region, 0, c.segment);
        EXPECT_EQ(slur.m_slur_points.m_has_adjustments, c.frozen);
        EXPECT_FLOAT_EQ(slur.m_slur_points.m_end_point_offset.x, c.frozen ? 1.0f : 0.0f);
        // Only the pair found changes its point.
        EXPECT_FLOAT_EQ(slur.m_slur_points.m_start_point_offset.x, 0.0f);
    }
}

// A slur from count 2 to count 12 of measure 11, drawn once so that its
// control points hold the computed values.
struct Drag_case_bench {
    // The order matters here. The curve is taken before any drag, which calculates the control
    // points that the drag then starts from. Both packets are made as slur packets because
    // writeAll leaves other types alone.
    Drag_case_bench()
    {
        bench.addNote(11, 2);
        bench.addNote(11, 12);
        slur = &bench.attach(bench.region(Score_pos(11, 2, 20), Score_pos(11, 12, 20)));
        EXPECT_TRUE(slur->curve(bench.ctx, false, before));
        drag.m_edited_packet = Core_packet(PACKET_SLUR);
        drag.m_region_end_packet = Core_packet(PACKET_SLUR);
    }
    // A step of the drag to (dx, dy) page units since it began.
    void moveTo(float dx, float dy)
    {
        // These are totals since the drag began, not the distance from the previous step. Page and
        // screen distances are set equal, so the two never disagree in these tests.
        drag.m_dx = dx;
        drag.m_dy = dy;
        drag.m_screen_dx = dx;
        drag.m_screen_dy = dy;
        slur->dragpointDrag(bench.ctx, drag);
    }
    // Asks for the curve anew at each call, so it shows the state of the slur at that moment.
    Score_slur_curve after()
    {
        Score_slur_curve c;
        EXPECT_TRUE(slur->curve(bench.ctx, false, c));
        return c;
    }

    Slur_bench bench;
    Score_con_slur* slur = nullptr;
    Score_slur_curve before;
    Score_drag_info drag;
};

// Compares the movement of a point and not its place, so the cases do not depend on where the
// bench puts the slur.
void expectMoved(const TPoint& before, const TPoint& after, float dx, float dy, const char* what)
{
    EXPECT_NEAR(after.x - before.x, dx, 1e-4) << what;
    EXPECT_NEAR(after.y - before.y, dy, 1e-4) << what;
}

// The drag of (10, 5) page units is (2, 1) spaces. An end takes its nearer control point along so
// that the curve keeps its form there, and handle 11 moves both ends and thereby all four points.
TEST(SlurDrag, EachHandleMovesItsPoints)
{
    struct Moves {
        bool p0, p1, c1, c2;
    };
    struct Case {
        const char* shows;
        std::int32_t handle;
        Moves moves;
    };
    const Case cases[] = {
        {"9: the start, control point 1 with it", 9, {true, false, true, false}},
        {"10: the end, control point 2 with it", 10, {false, true, false, true}},
        {"11 by (2, 1) spaces: both ends, and so the whole curve", 11, {true, true, true, true}},
        {"12: control point 1 alone", 12, {false, false, true, false}},
        {"13: control point 2 alone", 13, {false, false, false, true}},
        {"14: both control points", 14, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Drag_case_bench b;
        b.drag.m_drag_point = c.handle;
        b.moveTo(10.0f, 5.0f);
        EXPECT_TRUE(b.drag.m_handled);
        // Handle 11 moves the end point too, yet it does not report the region's end as moved.
        // That is left to handle 10.
        EXPECT_EQ(b.drag.m_region_end_moved, c.handle == 10);
        EXPECT_TRUE(b.slur->m_slur_points.m_has_adjustments);
        const Score_slur_curve after = b.after();
        expectMoved(b.before.p0, after.p0, c.moves.p0 ? 10.0f : 0.0f, c.moves.p0 ? 5.0f : 0.0f, "start");
        expectMoved(b.before.p1, after.p1, c.moves.p1 ? 10.0f : 0.0f, c.moves.p1 ? 5.0f : 0.0f, "end");
        expectMoved(b.before.c1, after.c1, c.moves.c1 ? 10.0f : 0.0f, c.moves.c1 ? 5.0f : 0.0f, "control 1");
        expectMoved(b.before.c2, after.c2, c.moves.c2 ? 10.0f : 0.0f, c.moves.c2 ? 5.0f : 0.0f, "control 2");

        // The edited packet keeps the piece's pairs: a new piece read from
        // it has the same shape.
        TRegion_pair region = b.bench.region(Score_pos(11, 2, 20), Score_pos(11, 12, 20));
        // The pairs of all four points, the end's included, are kept in the start packet, so
        // replacing that one is enough to restore the shape.
        region.m_start_pkt = b.drag.m_edited_packet;
        Score_con_slur& rebuilt = b.bench.attach(region);
        EXPECT_TRUE(rebuilt.m_slur_points.m_has_adjustments);
        Score_slur_curve again;
        ASSERT_TRUE(rebuilt.curve(b.bench.ctx, false, again));
        expectMoved(after.p0, again.p0, 0.0f, 0.0f, "rebuilt start");
        expectMoved(after.c2, again.c2, 0.0f, 0.0f, "rebuilt control 2");
    }
}

// The second call gives a total of 10, of which 5 were applied before, so 5 more are added. The
// offset is then 10 / 5 = 2 spaces. Adding the totals themselves would give 15 / 5 = 3.
TEST(SlurDrag, StepsApplyOnlyTheNewMovement)
{
    Drag_case_bench b;
    b.drag.m_drag_point = kSlurChordHandleId;
    b.moveTo(5.0f, 0.0f);
    b.moveTo(10.0f, 5.0f);
    EXPECT_FLOAT_EQ(b.slur->m_slur_points.m_start_point_offset.x, 2.0f);
    EXPECT_FLOAT_EQ(b.slur->m_slur_points.m_start_point_offset.y, 1.0f);
    EXPECT_FLOAT_EQ(b.drag.m_applied_dx, 10.0f);
    EXPECT_FLOAT_EQ(b.drag.m_applied_dy, 5.0f);
}

// A first movement of 2.9 units in both directions is still taken as a click that slipped, so the
// slur is not frozen and the packet gets no list.
TEST(SlurDrag, ASmallFirstMoveDoesNothing)
{
    Drag_case_bench b;
    b.drag.m_drag_point = kSlurChordHandleId;
    b.moveTo(2.9f, -2.9f);
    EXPECT_FALSE(b.drag.m_handled);
    EXPECT_FALSE(b.slur->m_slur_points.m_has_adjustments);
    EXPECT_FALSE(b.drag.m_edited_packet.hasProperty(PROP_SLUR_START_POINTS));
    expectMoved(b.before.p0, b.after().p0, 0.0f, 0.0f, "start");
    // Once the drag is handled, small moves count.
    b.drag.m_handled = true;
    b.moveTo(2.5f, 0.0f);
    // 2.5 units are 0.5 spaces. The ignored movement of 2.9 must not have been noted as applied,
    // or the step would come out as 2.5 - 2.9 and move the point the other way.
    EXPECT_FLOAT_EQ(b.slur->m_slur_points.m_start_point_offset.x, 0.5f);
}

// Stacking shifts an end in page units, while the offsets are in spaces: 5 and 10 units become 1
// and 2. A drag has to take these shifts over, since a frozen piece no longer follows the stacking
// and its ends would otherwise jump.
TEST(SlurDrag, AdjustmentsMoveIntoTheOffsetsAndStackingStops)
{
    Drag_case_bench b;
    b.slur->adjustStartY(5.0f);
    b.slur->adjustEndY(10.0f);
    // Taken after the adjustments and before the drag, as the state the ends must keep.
    const Score_slur_curve raised = b.after();
    b.drag.m_drag_point = kSlurControl1HandleId;
    b.moveTo(5.0f, 0.0f);
    // Cleared once it is part of the offset, or the shift would count twice.
    EXPECT_FLOAT_EQ(b.slur->m_adjust_y0, 0.0f);
    EXPECT_FLOAT_EQ(b.slur->m_slur_points.m_start_point_offset.y, 1.0f);
    EXPECT_FLOAT_EQ(b.slur->m_slur_points.m_end_point_offset.y, 2.0f);
    // The ends stay where the adjustments had put them.
    const Score_slur_curve after = b.after();
    expectMoved(raised.p0, after.p0, 0.0f, 0.0f, "start");
    expectMoved(raised.p1, after.p1, 0.0f, 0.0f, "end");
    // The stacking pass can no longer move the piece.
    b.slur->adjustStartY(3.0f);
    // Each of the three adjusting calls is made on the frozen piece, and none may show in the
    // curve.
    b.slur->adjustEndY(3.0f);
    b.slur->adjustY(3.0f);
    expectMoved(after.p0, b.after().p0, 0.0f, 0.0f, "start after stacking");
    expectMoved(after.p1, b.after().p1, 0.0f, 0.0f, "end after stacking");
}

// The drop is made without a drag before it, so dragpointDrop itself has to apply the movement. If
// the end then gets a new position in the music, the shape made by dragging is given up; if not,
// it stays.
TEST(SlurDrop, ReanchorsAnEndInsideItsSystem)
{
    struct Case {
        const char* shows;
        std::int32_t handle;
        Score_pos drop;
        bool reanchored;
        bool measure_changed;
    };
    // The slur starts at 11:2/20, so a drop at 11:1/10 is the same place although count and
    // divisor differ. Positions must be compared by value. Measure 14 belongs to the next system,
    // and a marker of 0 means that there is no drop position.
    const Case cases[] = {
        {"start on another beat of its measure", 9, Score_pos(11, 1, 4), true, false},
        {"start into the next measure of the system", 9, Score_pos(12, 0, 1), true, true},
        {"end on another beat", 10, Score_pos(11, 3, 4), true, false},
        {"start into another system: only the drag", 9, Score_pos(14, 0, 1), false, false},
        {"start where it already is: only the drag", 9, Score_pos(11, 1, 10), false, false},
        {"no drop position", 9, Score_pos(0, 0, 1), false, false},
        {"a control point is never re-anchored", 12, Score_pos(11, 1, 4), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Drag_case_bench b;
        b.drag.m_drag_point = c.handle;
        b.drag.m_drop_pos = c.drop;
        b.drag.m_dx = b.drag.m_screen_dx = 5.0f;
        b.slur->dragpointDrop(b.bench.ctx, b.drag, 0);
        // A new start is written to the edited packet and a new end to the packet of the region's
        // end, so the handle decides where to look.
        const Core_packet& moved = c.handle == 10 ? b.drag.m_region_end_packet : b.drag.m_edited_packet;
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        // A getter returns 0 on success, so this reads as "the property is present exactly when
        // the end was re-anchored".
        EXPECT_EQ(moved.getUInt32(PROP_SPECIFIC_COUNT, count) == 0, c.reanchored);
        EXPECT_EQ(moved.getUInt32(PROP_SPECIFIC_DIVIS, divis) == 0, c.reanchored);
        EXPECT_EQ(b.drag.m_measure_changed, c.measure_changed);
        // The offsets were measured from the old anchor and mean nothing at the new one, so the
        // piece is free again after re-anchoring.
        EXPECT_EQ(b.slur->m_slur_points.m_has_adjustments, !c.reanchored);
        // The drag's pairs stay, or become NaN pairs when the end moved.
        std::vector<float> list = startList(b.drag.m_edited_packet);
        ASSERT_EQ(list.size(), 2u);
        // The list stays in place with a NaN pair, which reading treats as nothing stored for this
        // segment.
        EXPECT_EQ(std::isnan(list[0]) && std::isnan(list[1]), c.reanchored);
        if (c.reanchored) {
            EXPECT_EQ(count, c.drop.m_count);
            EXPECT_EQ(divis, c.drop.m_divis);
        }
    }
}

// The slur runs from measure 12 to 15 and so continues in the next system. The end of segment 0 is
// just the break, not the end of the slur, and must not write a position even though the drop at
// 13:0 lies inside this system. The drag itself still shapes the piece.
TEST(SlurDrop, ASplitEndIsNotReanchored)
{
    Slur_bench bench;
    bench.addNote(12, 5);
    Score_con_slur& slur = bench.attach(bench.region(Score_pos(12, 5, 20), Score_pos(15, 5, 20)), 0, 0);
    Score_drag_info drag;
    drag.m_edited_packet = Core_packet(PACKET_SLUR);
    drag.m_region_end_packet = Core_packet(PACKET_SLUR);
    drag.m_drag_point = kSlurEndHandleId;
    drag.m_drop_pos = Score_pos(13, 0, 1);
    drag.m_screen_dx = 5.0f;
    slur.dragpointDrop(bench.ctx, drag, 0);
    EXPECT_FALSE(drag.m_region_end_packet.hasProperty(PROP_SPECIFIC_COUNT));
    EXPECT_TRUE(slur.m_slur_points.m_has_adjustments);
}

// Segment -1 has no entries in the lists. The handle still moves and the drag counts as handled,
// but writeSegment skips a negative segment, so the packet must stay equal to its copy.
TEST(SlurDrag, ANegativeSegmentDragsWithoutWriting)
{
    Slur_bench bench;
    bench.addNote(11, 2);
    bench.addNote(11, 12);
    Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 2, 20), Score_pos(11, 12, 20)), 0, -1);
    Score_drag_info drag;
    drag.m_edited_packet = Core_packet(PACKET_SLUR);
    const Core_packet untouched = drag.m_edited_packet;
    drag.m_drag_point = kSlurChordHandleId;
    drag.m_dx = drag.m_screen_dx = 10.0f;
    slur.dragpointDrag(bench.ctx, drag);
    EXPECT_TRUE(drag.m_handled);
    EXPECT_EQ(drag.m_edited_packet, untouched);
}

}  // namespace
