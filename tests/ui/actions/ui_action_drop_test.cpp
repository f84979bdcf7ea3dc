// A dropped object committed: in place as one undo step (a note's ties
// following its new pitch in the same step), or moved into another measure
// or part with a new objnum, its side from the drop height, a line's end kept
// after its start and a missing measure point made first.
#include "score/queries/score_part_queries.h"
#include "tests/ui/actions/ui_action_support.h"
#include "ui/actions/ui_action_drop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace action_test;

// Starts out below the staff, so a drop that ends above shows up as a changed side.
Core_packet dynamic(std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet = placed(PACKET_DYNAMIC, count, divis);
    packet.setEnumCode(PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_BELOW);
    return packet;
}

// Parts 1 and 2 over three measures; part 1 holds the measures given.
std::unique_ptr<Score_model> twoParts(const std::vector<std::vector<Core_packet>>& first)
{
    // The three measures are laid down before the parts. The measures passed for part 1 may be
    // fewer than three, as in most tests here.
    Score_packets_builder builder(nullptr);
    for (int m = 0; m < 3; ++m)
        builder.measure();
    builder.addPart(u"One", first, 1, {});
    builder.addPart(u"Two", {{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}}, 1, {});
    auto model = std::make_unique<Score_model>();
    // Assigns only the document part of the model and leaves the rest, such as the undo history,
    // as constructed. The refresh then brings what depends on the document up to date.
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    return model;
}

std::uint32_t objnumOf(const Core_packet& packet)
{
    std::uint32_t objnum = 0;
    packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
    return objnum;
}

// The target and drop record of the n-th packet of the type in part 1.
struct Drop {
    // Begins as a drop that changes nothing: the new packet is a copy of the old one and no move
    // flag is set here, so a test states only what the drag altered. Index and packet are read at
    // this moment, so the model must be in its starting state already. n counts from 0.
    Drop(Score_model& model, std::int32_t type, std::uint32_t n = 0)
    {
        Score_part& part = *model.findPart(1);
        drop.m_index = indexOf(part, type, n);
        drop.m_old_packet = part.packetList().packetAt(drop.m_index);
        drop.m_new_packet = drop.m_old_packet;
        target.m_sel_type = 1;
        target.m_part_id = 1;
        target.m_staff_num = 1;
        target.m_data_staff_num = 1;
        target.m_packet_objnum = objnumOf(drop.m_old_packet);
        target.m_from_pos = Score_pos(1, 0, 1, 0);
    }
    Score_selection target;
    UI_object_drop drop;
};

// Needs a model without undo steps, since exactly one is expected after the commit. The check runs
// between commit and undo, while the drop is in effect; a wrong step count returns before it. The
// copy taken first also proves that one undo restores everything the drop touched.
template <typename Check>
void commitAndUndo(Score_model& model, const Drop& d, Check check)
{
    const Score_document before = model;
    commitObjectDrop(model, d.target, d.drop);
    ASSERT_EQ(model.undoCount(), 1u);
    check();
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, model)) << describeDifference(before, model);
}

TEST(ObjectDrop, ADynamicWithinItsMeasureChangesInPlace)
{
    auto model = twoParts({{chord(1, 1, {u"C4"}), dynamic(0, 1)}});
    Drop d(*model, PACKET_DYNAMIC);
    // Moves the dynamic from 0/1 to 1/2 of the same measure. The move flag stays unset, which is
    // why objnum and list index must both survive.
    d.drop.m_new_packet.setUInt32(PROP_SPECIFIC_COUNT, 1);
    d.drop.m_new_packet.setUInt32(PROP_SPECIFIC_DIVIS, 2);
    const std::uint32_t objnum = objnumOf(d.drop.m_old_packet);
    commitAndUndo(*model, d, [&] {
        const Core_packet& moved = packetOf(*model->findPart(1), PACKET_DYNAMIC);
        std::uint32_t count = 0;
        moved.getUInt32(PROP_SPECIFIC_COUNT, count);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(objnumOf(moved), objnum);
        EXPECT_EQ(indexOf(*model->findPart(1), PACKET_DYNAMIC), d.drop.m_index);
    });
}

TEST(ObjectDrop, ADynamicIntoAnotherPartGetsANewObjnumAndTheSideOfItsHeight)
{
    // Degree 5 counts as above the staff and turns the side; degree 2 keeps it below.
    const struct {
        const char* what;
        std::int8_t degree;
        std::uint16_t side;
    } cases[] = {{"above", 5, ENUM_MEASNUM_STAFF_SIDE_ABOVE}, {"at the staff", 2, ENUM_MEASNUM_STAFF_SIDE_BELOW}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = twoParts({{chord(1, 1, {u"C4"}), dynamic(0, 1)}});
        Drop d(*model, PACKET_DYNAMIC);
        d.drop.m_moved = true;
        d.drop.m_part_changed = true;
        d.drop.m_new_part_id = 2;
        // The target position 2:1/4 has to agree with the 1/4 written into the new packet below.
        d.drop.m_new_pos = Score_pos(2, 1, 4, 0);
        d.drop.m_drop_staff_deg = c.degree;
        d.drop.m_new_packet.setUInt32(PROP_SPECIFIC_COUNT, 1);
        d.drop.m_new_packet.setUInt32(PROP_SPECIFIC_DIVIS, 4);
        const std::uint32_t old_objnum = objnumOf(d.drop.m_old_packet);
        commitAndUndo(*model, d, [&] {
            Score_part& one = *model->findPart(1);
            Score_part& two = *model->findPart(2);
            // Walks the whole list of part 1, since the dynamic must be gone from it and not
            // merely copied to part 2.
            for (const Core_packet_node* node = one.packetList().firstNode(); node != one.packetList().endNode();
                 node = node->m_next)
                EXPECT_NE(node->m_packet.type(), PACKET_DYNAMIC) << "left its part";
            // A packet belongs to the measure whose marker precedes it, so lying between the
            // markers of 2 and 3 places it in measure 2.
            const std::uint32_t at = indexOf(two, PACKET_DYNAMIC);
            std::size_t measure = 0;
            std::size_t next = 0;
            ASSERT_TRUE(indexOfMarker(two, 2, measure));
            ASSERT_TRUE(indexOfMarker(two, 3, next));
            EXPECT_GT(at, measure) << "in measure 2";
            EXPECT_LT(at, next) << "in measure 2";
            const Core_packet& moved = two.packetList().packetAt(at);
            EXPECT_NE(objnumOf(moved), old_objnum);
            std::uint16_t side = 0;
            moved.getEnumCode(PROP_STAFF_SIDE, side);
            EXPECT_EQ(side, c.side);
        });
    }
}

TEST(ObjectDrop, AHairpinEndDraggedBeforeItsStartStaysAfterIt)
{
    auto model = twoParts(
        {{chord(1, 1, {u"C4"})},
         {regionEnd(PACKET_HAIRPIN, true, 1, 0, 1), chord(1, 1, {u"D4"}), regionEnd(PACKET_HAIRPIN, false, 1, 1, 2)}});
    Score_part& part = *model->findPart(1);
    // The start of the hairpin is the main packet; its end goes in as the second packet and is the
    // one being dragged.
    Drop d(*model, PACKET_HAIRPIN, 0);
    d.drop.m_two_packets = true;
    d.drop.m_drag_mode = kDropDragEnd;
    d.drop.m_moved = true;
    d.drop.m_second_index = indexOf(part, PACKET_HAIRPIN, 1);
    d.drop.m_second_packet = part.packetList().packetAt(d.drop.m_second_index);
    // Dropped in measure 1, before the start in measure 2.
    d.drop.m_new_pos = Score_pos(1, 1, 4, 0);
    commitAndUndo(*model, d, [&] {
        Score_part& after = *model->findPart(1);
        const std::uint32_t start = indexOf(after, PACKET_HAIRPIN, 0);
        const std::uint32_t end = indexOf(after, PACKET_HAIRPIN, 1);
        EXPECT_LT(start, end);
        // Packet 0 is simply the first hairpin packet in the list, so this flag is what shows that
        // the start still comes first and the two ends were not swapped.
        std::uint16_t which = 0;
        after.packetList().packetAt(start).getEnumCode(PROP_START_OR_END, which);
        EXPECT_EQ(which, ENUM_START_OR_END_START);
    });
}

TEST(ObjectDrop, ARepitchedNoteTakesItsTiesAlongInOneStep)
{
    auto model =
        twoParts({{chord(1, 2, {u"C4", u"E4"}), onPitch(PACKET_TIE, 0, 1, u"E4"), chord(1, 2, {u"C4", u"E4"})}});
    // Only the chord is handed over, with E4 raised to F4 and C4 kept. The tie attached to E4 is
    // not mentioned in the drop, so the commit has to find it and set its pitch; otherwise it
    // would point at a pitch the chord no longer has.
    Drop d(*model, PACKET_NOTES);
    d.drop.m_new_packet.setUInt16Vector(PROP_PITCHES, codesOf({u"C4", u"F4"}));
    commitAndUndo(*model, d, [&] {
        const Core_packet& tie = packetOf(*model->findPart(1), PACKET_TIE);
        std::int32_t pitch = 0;
        tie.getInt(PROP_ATTACHED_PITCH, pitch);
        EXPECT_EQ(pitch, pitchCode(u"F4"));
    });
}

TEST(ObjectDrop, AMeasureTheDestinationLacksGetsItsPointFirst)
{
    auto model = twoParts({{chord(1, 1, {u"C4"}), dynamic(0, 1)}});
    // Part 2 without measure 3's point.
    std::size_t point = 0;
    // Deletes just the marker, using its index as the distance to move within part 2. The
    // assertion afterwards confirms that the measure can no longer be found.
    ASSERT_TRUE(indexOfMarker(*model->findPart(2), 3, point));
    Core_packet_list cut;
    cut.pushBack(control(PROP_DELTA_EDIT_PART, 2));
    cut.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(point)));
    cut.pushBack(control(PROP_DELTA_DELETE, 1));
    Core_packet_list ignored;
    model->applyDelta(cut, ignored, false);
    ASSERT_FALSE(indexOfMarker(*model->findPart(2), 3, point));

    // Built after the cut, though it reads only part 1, which the cut left alone. The dynamic
    // keeps its position 0/1, matching the target 3:0/1.
    Drop d(*model, PACKET_DYNAMIC);
    d.drop.m_moved = true;
    d.drop.m_part_changed = true;
    d.drop.m_new_part_id = 2;
    d.drop.m_new_pos = Score_pos(3, 0, 1, 0);
    commitAndUndo(*model, d, [&] {
        Score_part& two = *model->findPart(2);
        std::size_t marker = 0;
        ASSERT_TRUE(indexOfMarker(two, 3, marker));
        // The dynamic directly follows the new marker. Because the copy for the undo check is
        // taken after the cut, undoing must remove the marker along with the dynamic.
        EXPECT_EQ(indexOf(two, PACKET_DYNAMIC), marker + 1);
    });
}

}  // namespace
