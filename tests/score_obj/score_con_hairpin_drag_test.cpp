// Dragging hairpins: which handle moves which end, the first-move
// threshold, the 10-unit minimum, drags to measures the system lacks, and
// the properties each drag writes into the drag's packets.
#include "score_obj/score_con_hairpin.h"

#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "tests/score_obj/hairpin_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace hairpin_test;

// A crescendo (or diminuendo) from 11:0 to 12:0: x 10 to 107.5 at y
// 18.125; the drag's packets are copies of the region's.
struct Drag_case {
    // The bench is a member so that it lives as long as the case: hairpin is a plain pointer to
    // what bench.attach returns, and each move passes bench.ctx.
    Hairpin_bench bench;
    Score_con_hairpin* hairpin = nullptr;
    Score_drag_info drag;

    explicit Drag_case(std::int32_t id, std::int32_t direction = kHairpinCresc)
    {
        const TRegion_pair region = bench.region(Score_pos(11, 0, 1), Score_pos(12, 0, 1), direction);
        hairpin = &bench.attach(region);
        drag.m_drag_point = id;
        // Start handles write PROP_SPECIFIC_COUNT into this packet and end handles into
        // m_region_end_packet, which is how the tests tell the moved end. The vertical properties
        // are read from this packet even when the handle belongs to the end.
        drag.m_edited_packet = region.m_start_pkt;
        drag.m_region_end_packet = region.m_end_pkt;
        drag.m_initial_packet = region.m_start_pkt;
    }
    // The pointer at x, y, moved by dx, dy since the drag began, over pos.
    void move(float x, float y, float dx, float dy, Score_pos pos)
    {
        // The values are stored as given, so the caller has to keep pointer, distance and position
        // consistent. drag itself is kept between calls: m_started and m_start_values carry over
        // from one move to the next.
        drag.m_x = x;
        drag.m_y = y;
        drag.m_dx = dx;
        drag.m_dy = dy;
        drag.m_note_pos = pos;
        hairpin->dragpointDrag(bench.ctx, drag);
    }
};

std::uint32_t uintOf(const Core_packet& packet, std::int32_t property)
{
    // The result of getUInt32 is not checked. If a missing property leaves value untouched, the
    // test sees 0xDEAD, which none of the expected counts or divisors equals.
    std::uint32_t value = 0xDEAD;
    packet.getUInt32(property, value);
    return value;
}

float floatOf(const Core_packet& packet, std::int32_t property)
{
    float value = -999.0f;
    packet.getFloat(property, value);
    return value;
}

TEST(HairpinDrag, FirstMoveUnderThreeUnitsIsIgnoredThenSmallMovesApply)
{
    Drag_case c(kHairpinStartHandleId);
    // Two units along each axis stay under the threshold, so the call has to leave no trace: no
    // flag on the drag, no property, no dragged end.
    c.move(12.0f, 20.0f, 2.0f, 2.0f, Score_pos(11, 0, 1));
    EXPECT_FALSE(c.drag.m_started);
    EXPECT_FALSE(c.drag.m_handled || c.drag.m_changed);
    EXPECT_FALSE(c.drag.m_edited_packet.hasProperty(PROP_SPECIFIC_COUNT));
    EXPECT_FALSE(c.hairpin->m_start_dragged);

    // A measure is 100 units wide, so x 35 is exactly 11:1/4 (10 + 25) and no offset is left over.
    // Offsets are in staff spaces of 5 units, so the pointer at 36 further down gives (36 - 35) /
    // 5 = 0.2.
    c.move(35.0f, 20.0f, 25.0f, 2.0f, Score_pos(11, 1, 4));
    EXPECT_TRUE(c.drag.m_started);
    EXPECT_TRUE(c.drag.m_handled && c.drag.m_changed);
    EXPECT_TRUE(c.hairpin->m_start_dragged);
    EXPECT_EQ(uintOf(c.drag.m_edited_packet, PROP_SPECIFIC_COUNT), 1u);
    EXPECT_EQ(uintOf(c.drag.m_edited_packet, PROP_SPECIFIC_DIVIS), 4u);
    EXPECT_FLOAT_EQ(floatOf(c.drag.m_edited_packet, PROP_HORIZONTAL_OFFSET), 0.0f);
    EXPECT_FALSE(c.drag.m_measure_changed);
    EXPECT_FALSE(c.drag.m_region_end_moved);

    // One more unit: the position rounds to the same count, the offset
    // keeps the difference.
    c.move(36.0f, 20.0f, 26.0f, 2.0f, Score_pos(11, 1, 4));
    EXPECT_EQ(uintOf(c.drag.m_edited_packet, PROP_SPECIFIC_COUNT), 1u);
    EXPECT_FLOAT_EQ(floatOf(c.drag.m_edited_packet, PROP_HORIZONTAL_OFFSET), 0.2f);
    EXPECT_FLOAT_EQ(c.hairpin->m_horizontal_offset_start, 0.2f);
}

TEST(HairpinDrag, HandlesMoveTheirEnds)
{
    struct Case {
        const char* shows;
        std::int32_t id;
        std::int32_t direction;
        bool moves_start;
        bool moves_end;
    };
    const Case cases[] = {
        {"the start handle", kHairpinStartHandleId, kHairpinCresc, true, false},
        {"the end handle", kHairpinEndHandleId, kHairpinDim, false, true},
        {"a crescendo's vertex is its start", kHairpinVertexHandleId, kHairpinCresc, true, false},
        {"a diminuendo's vertex is its end", kHairpinVertexHandleId, kHairpinDim, false, true},
        {"a crescendo's opening is its end", kHairpinOpeningHandleId, kHairpinCresc, false, true},
        {"a diminuendo's other opening id is its start", kHairpinOpeningHandleAltId, kHairpinDim, true, false},
        {"the body moves no end", kHairpinBodyId, kHairpinCresc, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shows);
        Drag_case c(k.id, k.direction);
        // Into measure 12 at count 2 (x 160), well inside the wedge's
        // 10-unit limits for either end.
        const float x = k.moves_start ? 60.0f : 160.0f;
        // Pointer and position agree: x 60 is 11:2/4 (10 + 50) and x 160 is 12:2/4 (110 + 50). The
        // body case uses the end's values and must still leave both ends alone.
        const Score_pos pos = k.moves_start ? Score_pos(11, 2, 4) : Score_pos(12, 2, 4);
        c.move(x, 18.125f, 40.0f, 0.0f, pos);
        EXPECT_EQ(c.drag.m_edited_packet.hasProperty(PROP_SPECIFIC_COUNT), k.moves_start);
        EXPECT_EQ(c.drag.m_region_end_packet.hasProperty(PROP_SPECIFIC_COUNT), k.moves_end);
        EXPECT_EQ(c.hairpin->m_start_dragged, k.moves_start);
        EXPECT_EQ(c.hairpin->m_end_dragged, k.moves_end);
        EXPECT_EQ(c.drag.m_region_end_moved, k.moves_end);
        if (k.moves_start) {
            // Compared as a ratio, so 2/4 and 1/2 both pass; the place matters here, not how the
            // fraction is written.
            EXPECT_EQ(c.hairpin->m_pair_start.m_count * 2, c.hairpin->m_pair_start.m_divis);
        }
        if (k.moves_end) {
            EXPECT_EQ(c.hairpin->m_pair_end.m_marker, 12u);
            EXPECT_EQ(c.hairpin->m_pair_end.m_count * 2, c.hairpin->m_pair_end.m_divis);
            // The end began in measure 12 and stays there. m_region_end_moved is set all the same,
            // so the two flags must not be taken for one another.
            EXPECT_FALSE(c.drag.m_measure_changed);
        }
    }
}

TEST(HairpinDrag, AnEndDraggedOntoTheOtherStopsTenUnitsFromIt)
{
    Drag_case c(kHairpinEndHandleId);
    // The pointer is only 2 units from the start at x 10, so the end is held at x 20. Marker and
    // count follow that held place, while the offset follows the pointer itself: (12 - 10) / 5 =
    // 0.4.
    c.move(12.0f, 18.125f, -95.0f, 0.0f, Score_pos(11, 0, 1));
    // Measure 11 at x 20: 0.1 whole notes, rounded to quarters: count 0.
    EXPECT_EQ(c.hairpin->m_pair_end.m_marker, 11u);
    EXPECT_EQ(uintOf(c.drag.m_region_end_packet, PROP_SPECIFIC_COUNT), 0u);
    // Count 0 is stored over 1 rather than over 4. A divisor of 0 would not do, since
    // attachToFrame refuses it.
    EXPECT_EQ(uintOf(c.drag.m_region_end_packet, PROP_SPECIFIC_DIVIS), 1u);
    // The offset is measured from the pointer: 2 units right of 11:0.
    EXPECT_FLOAT_EQ(floatOf(c.drag.m_region_end_packet, PROP_HORIZONTAL_OFFSET), 0.4f);
    EXPECT_TRUE(c.drag.m_measure_changed);
    EXPECT_TRUE(c.drag.m_region_end_moved);
}

TEST(HairpinDrag, AMeasureTheSystemDoesNotShowChangesNothing)
{
    Drag_case c(kHairpinEndHandleId);
    // The distance of 140 units is far over the threshold, so it is the missing measure 20 that
    // stops this drag and not the small-move rule.
    c.move(250.0f, 18.125f, 140.0f, 0.0f, Score_pos(20, 0, 1));
    EXPECT_FALSE(c.drag.m_region_end_packet.hasProperty(PROP_SPECIFIC_COUNT));
    EXPECT_EQ(c.hairpin->m_pair_end.m_marker, 12u);
    EXPECT_FALSE(c.drag.m_changed);
}

TEST(HairpinDrag, VerticalDragsWriteTheirProperty)
{
    struct Case {
        const char* shows;
        std::int32_t id;
        float pointer_y;
        std::int32_t property;
        float value;
    };
    const Case cases[] = {
        {"the body 50 spaces above the staff stores the limit of 40", kHairpinBodyId, 250.0f, PROP_STAFF_DISTANCE,
         40.0f},
        {"the body 2 spaces below the centre", kHairpinBodyId, -10.0f, PROP_STAFF_DISTANCE, -2.0f},
        {"the vertex one space over the line", kHairpinVertexHandleId, 23.125f, PROP_HAIRPIN_VERTEX_VERTICAL_OFFSET,
         1.0f},
        {"an opening point 1.5 spaces under the line opens 3 spaces", kHairpinOpeningHandleId, 10.625f,
         PROP_HAIRPIN_OPENING_WIDTH, 3.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shows);
        Drag_case c(k.id);
        // This shifts the wedge's line from 18.125 to 20.125. The vertex and the opening are
        // measured from the shifted line, so their pointers get the same 2 units below; the staff
        // distance is measured from the staff's centre at y 0 and gets none.
        c.hairpin->adjustY(2.0f);
        // The horizontal part stays where the end is.
        const float x = k.id == kHairpinVertexHandleId ? 10.0f : 107.5f;
        // With dx at 0, dy alone carries the move over the threshold. The body gives 250 / 5 = 50,
        // limited to 40, and -10 / 5 = -2. The vertex gives (25.125 - 20.125) / 5 = 1. The opening
        // gives (20.125 - 12.625) / 5 = 1.5 to one side, doubled to 3.
        c.move(x, k.pointer_y + (k.property == PROP_STAFF_DISTANCE ? 0.0f : 2.0f), 0.0f, 30.0f,
               k.id == kHairpinVertexHandleId ? Score_pos(11, 0, 1) : Score_pos(12, 0, 1));
        EXPECT_FLOAT_EQ(floatOf(c.drag.m_edited_packet, k.property), k.value);
        EXPECT_TRUE(c.drag.m_changed);
        if (k.property == PROP_STAFF_DISTANCE) {
            EXPECT_FLOAT_EQ(c.hairpin->m_staff_dis, k.value);
            // The value 1.0 marks the distance as fixed. A fixed distance is absolute, so the
            // earlier adjustment is cleared along with it.
            EXPECT_FLOAT_EQ(c.hairpin->m_fixed_staff_dis, 1.0f);
            EXPECT_FLOAT_EQ(c.hairpin->m_adjust_y, 0.0f);
        } else {
            // The adjustment survives the re-attach of the moved end.
            EXPECT_FLOAT_EQ(c.hairpin->m_adjust_y, 2.0f);
        }
    }
}

TEST(HairpinDrag, StartingOffsetIsRecordedOnTheFirstCall)
{
    Drag_case c(kHairpinBodyId);
    c.hairpin->adjustY(3.0f);
    c.move(50.0f, 30.0f, 0.0f, 12.0f, Score_pos(11, 2, 4));
    // A body drag clears m_adjust_y, so the 3 units can only be read before the first move takes
    // effect. Recording them again on the second call would lose them.
    EXPECT_FLOAT_EQ(c.drag.m_start_values[0], 3.0f);
    c.move(50.0f, 35.0f, 0.0f, 17.0f, Score_pos(11, 2, 4));
    EXPECT_FLOAT_EQ(c.drag.m_start_values[0], 3.0f);
}

TEST(HairpinDrag, DropRunsTheLastMoveAndClearsTheGesture)
{
    Drag_case c(kHairpinEndHandleId);
    c.move(160.0f, 18.125f, 50.0f, 0.0f, Score_pos(12, 2, 4));
    ASSERT_TRUE(c.hairpin->m_end_dragged);
    // dx and dy keep the values of the last move, so the drop has to work from the new pointer and
    // position. x 185 is 110 + 75, count 3 of 4 in measure 12.
    c.drag.m_x = 185.0f;
    c.drag.m_note_pos = Score_pos(12, 3, 4);
    c.hairpin->dragpointDrop(c.bench.ctx, c.drag, 0);
    EXPECT_EQ(uintOf(c.drag.m_region_end_packet, PROP_SPECIFIC_COUNT), 3u);
    EXPECT_FALSE(c.hairpin->m_end_dragged);
    EXPECT_FALSE(c.hairpin->m_start_dragged);
    EXPECT_EQ(c.hairpin->m_drag_origin.m_marker, 0u);
    // With the gesture over the 10-unit minimum holds again.
    const Score_hairpin_shape s = c.hairpin->shape(c.bench.ctx, c.bench.system.m_staves[0], false);
    EXPECT_GE(s.end_x - s.start_x, 10.0f);
}

}  // namespace
