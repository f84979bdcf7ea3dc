// Packet lists and cursor walks, at both ends.
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The staff number serves as the packet's identity in the tests below. EXPECT is used because
// ASSERT can't return from a function that gives back a value.
Core_packet staffPacket(std::uint8_t staff)
{
    Core_packet packet(PACKET_NOTES);
    EXPECT_EQ(packet.setUInt8(PROP_STAFF, staff), kPacketOk);
    return packet;
}

Core_packet_list threePackets()
{
    Core_packet_list list;
    for (std::uint8_t staff : {1, 2, 3})
        list.pushBack(staffPacket(staff));
    return list;
}

// Reads the list's order as plain numbers. A new cursor stands before the first packet, so the
// loop calls next() ahead of the first read; a packet with no staff would show as 0.
std::vector<int> staffs(Core_packet_list& list)
{
    std::vector<int> out;
    for (auto cursor = list.cursor(); cursor.next();) {
        std::int32_t staff = 0;
        cursor.packet()->getInt(PROP_STAFF, staff);
        out.push_back(staff);
    }
    return out;
}

TEST(CorePacketCursor, NextWalksToTheSentinelAndStops)
{
    Core_packet_list list = threePackets();
    Core_packet_cursor cursor = list.cursor();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(cursor.index(), i);
        // Comparing addresses proves that the cursor hands out the stored packet and not a copy.
        EXPECT_EQ(cursor.packet(), &list.packetAt(static_cast<std::size_t>(i)));
    }
    EXPECT_FALSE(cursor.hasMore());  // on the last packet
    EXPECT_FALSE(cursor.next());
    EXPECT_EQ(cursor.index(), 3);
    EXPECT_EQ(cursor.packet(), nullptr);
    EXPECT_EQ(cursor.node(), list.endNode());
    EXPECT_FALSE(cursor.next());
    EXPECT_EQ(cursor.index(), 3);
    // From the sentinel, previous steps back onto the last packet.
    EXPECT_TRUE(cursor.previous());
    EXPECT_EQ(cursor.index(), 2);
    EXPECT_EQ(cursor.packet(), &list.packetAt(2));
}

// A refused previous() must leave a new cursor pending. Two next() calls then reach index 1 and
// previous() returns to 0; had pending been cleared, they would have reached 2.
TEST(CorePacketCursor, PreviousStopsAtTheStart)
{
    Core_packet_list list = threePackets();
    Core_packet_cursor cursor = list.cursor();
    EXPECT_FALSE(cursor.previous());  // still pending
    ASSERT_TRUE(cursor.next());
    ASSERT_TRUE(cursor.next());
    EXPECT_TRUE(cursor.previous());
    EXPECT_EQ(cursor.index(), 0);
    EXPECT_FALSE(cursor.previous());
    EXPECT_EQ(cursor.index(), 0);
    EXPECT_TRUE(cursor.hasMore());
}

// From a pending cursor the count starts at the first packet, so advance(2) lands on index 2.
// Going too far returns false and parks the cursor on the end node, where advance(0) still
// succeeds.
TEST(CorePacketCursor, AdvanceSkipsPendingAndStopsAtTheEnd)
{
    Core_packet_list list = threePackets();
    Core_packet_cursor cursor = list.cursor();
    EXPECT_TRUE(cursor.advance(2));
    EXPECT_EQ(cursor.index(), 2);
    EXPECT_EQ(cursor.packet(), &list.packetAt(2));
    Core_packet_cursor far = list.cursor();
    EXPECT_FALSE(far.advance(5));
    EXPECT_EQ(far.index(), 3);
    EXPECT_EQ(far.packet(), nullptr);
    EXPECT_TRUE(far.advance(0));
    Core_packet_cursor zero = list.cursor();
    EXPECT_TRUE(zero.advance(0));
    ASSERT_TRUE(zero.next());  // pending was cleared: this moves
    EXPECT_EQ(zero.index(), 1);
}

TEST(CorePacketCursor, EmptyListsAndEmptyCursors)
{
    Core_packet_list list;
    Core_packet_cursor cursor = list.cursor();
    EXPECT_FALSE(cursor.next());
    EXPECT_FALSE(cursor.hasMore());
    EXPECT_EQ(cursor.packet(), nullptr);
    // A cursor set up with no list must refuse every move rather than follow a node.
    Core_packet_cursor none;
    none.initEmpty();
    EXPECT_FALSE(none.next());
    EXPECT_FALSE(none.previous());
    EXPECT_FALSE(none.hasMore());
    EXPECT_FALSE(none.advance(1));
}

TEST(CorePacketList, InsertEraseAndChangeInPlace)
{
    Core_packet_list list = threePackets();
    // Node pointers are kept across the insert and the erase below, which holds only if neither
    // moves the other nodes.
    Core_packet_node* second = list.firstNode()->m_next;
    Core_packet_node* inserted = list.insertBefore(second, staffPacket(4));
    EXPECT_EQ(staffs(list), (std::vector<int>{1, 4, 2, 3}));
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list.erase(inserted), second);  // the other nodes stay where they were
    list.insertBefore(list.endNode(), staffPacket(4));
    // A null position appends, just as the end node does.
    list.insertBefore(nullptr, staffPacket(1));
    EXPECT_EQ(staffs(list), (std::vector<int>{1, 2, 3, 4, 1}));
    // Erasing the end node changes nothing and returns it again, so the count stays at 5.
    EXPECT_EQ(list.erase(list.endNode()), list.endNode());
    EXPECT_EQ(list.count(), 5u);
    for (auto cursor = list.cursor(); cursor.next();)
        cursor.packet()->setUInt8(PROP_STAFF, 2);
    EXPECT_EQ(staffs(list), (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_THROW(list.packetAt(5), std::out_of_range);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.cursor().next());
}

TEST(CorePacketList, CopiesAndComparesPacketByPacket)
{
    Core_packet_list list = threePackets();
    Core_packet_list copy(list);
    EXPECT_EQ(copy, list);
    // Changing the copy must not show in the source, which proves that the packets themselves were
    // copied.
    copy.packetAt(0).setUInt8(PROP_STAFF, 4);
    EXPECT_NE(copy, list);
    EXPECT_EQ(staffs(list), (std::vector<int>{1, 2, 3}));

    Core_packet_list reversed;
    for (std::uint8_t staff : {3, 2, 1})
        reversed.pushBack(staffPacket(staff));
    EXPECT_NE(reversed, list);  // same packets, other order
    Core_packet_list shorter = threePackets();
    shorter.erase(shorter.firstNode());
    EXPECT_NE(shorter, list);
    EXPECT_FALSE(packetRangesEqual(list.firstNode(), list.endNode(), shorter.firstNode(), shorter.endNode()));
    // The shortened list holds staffs 2 and 3, so it equals the full one from its second node on.
    // Ranges are compared by content, not by node.
    EXPECT_TRUE(packetRangesEqual(list.firstNode()->m_next, list.endNode(), shorter.firstNode(), shorter.endNode()));

    // Appending a list to itself must take only the three packets present at the start; a walk to
    // the moving end would never finish.
    list.appendList(list);
    EXPECT_EQ(staffs(list), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    Core_packet_list moved(std::move(list));
    EXPECT_EQ(moved.count(), 6u);
    EXPECT_TRUE(list.empty());  // NOLINT(bugprone-use-after-move): moved-from lists are empty
    reversed = moved;
    EXPECT_EQ(reversed, moved);
    // The target already holds six packets, and the assignment must replace them, not add to them.
    reversed = std::move(moved);
    EXPECT_EQ(staffs(reversed), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

}  // namespace
