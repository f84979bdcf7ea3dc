// Part cursors and filters: what each walk yields, the measure it reports,
// and where marker tests end it.
#include "score/document/score_part.h"

#include "core/core_property_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The LCM given here is the denominator for the counts of the packets that follow: after
// markerPoint(1, 4), a packet with count 2 stands at 2/4 of measure 1.
Core_packet markerPoint(std::uint32_t marker, std::uint32_t lcm)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    packet.setUInt32(PROP_RHYTHMIC_LCM, lcm);
    return packet;
}

// A voice or staff of 0 leaves the property out instead of writing 0, so tests can reach the
// default the filters assume for a packet without it.
Core_packet rhythmic(std::int32_t type, std::uint32_t count, std::uint8_t voice = 0, std::uint8_t staff = 0)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    if (voice != 0)
        packet.setUInt8(PROP_VOICE, voice);
    if (staff != 0)
        packet.setUInt8(PROP_STAFF, staff);
    return packet;
}

// Index: 0 Part control, 1 Staff control, 2 MP 1 (LCM 4), 3 Notes 0, 4 Rest 2
// voice 2, 5 MP 2 (LCM 8), 6 Notes 3 staff 2, 7 Clef, 8 MP 4 (LCM 1),
// 9 Notes 0 grace 1, 10 End marker, 11 Section break.
class ScorePartCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core_packet_list& list = m_part.packetList();
        Core_packet control(PACKET_PART_CONTROL);
        control.setString(PROP_PART_NAME, u"Flute");
        control.setUInt8(PROP_NUMBER_OF_STAFFS, 2);
        list.pushBack(control);
        list.pushBack(Core_packet(PACKET_STAFF_CONTROL));
        list.pushBack(markerPoint(1, 4));
        list.pushBack(rhythmic(PACKET_NOTES, 0));
        list.pushBack(rhythmic(PACKET_REST, 2, 2));
        list.pushBack(markerPoint(2, 8));
        list.pushBack(rhythmic(PACKET_NOTES, 3, 0, 2));
        list.pushBack(Core_packet(PACKET_CLEF));
        list.pushBack(markerPoint(4, 1));
        Core_packet grace = rhythmic(PACKET_NOTES, 0);
        grace.setUInt32(PROP_GRACE_NUMBER, 1);
        list.pushBack(grace);
        list.pushBack(Core_packet(PACKET_END_MARKER));
        list.pushBack(Core_packet(PACKET_SECTION_BREAK));
        // Comes after the last push because the cache maps marker numbers to nodes of the list; it
        // reflects the list as it stood at the last rebuild.
        m_part.rebuildMarkerCache();
    }

    // Indexes in the list of the packets a cursor yields, from its steps.
    static std::vector<std::uint32_t> walk(Score_part_cursor cursor, std::uint32_t base = 0)
    {
        std::vector<std::uint32_t> seen;
        // steps() counts packets passed since the start packet, including those a filter drops,
        // and is 0 on the first yield. Adding it to the index of the start packet, or subtracting
        // it when walking back, therefore gives the list index. A caller whose cursor does not
        // start at index 0 must pass that index as base.
        while (cursor.step())
            seen.push_back(cursor.isForward() ? base + cursor.steps() : base - cursor.steps());
        return seen;
    }

    Score_part m_part;
};

using Indexes = std::vector<std::uint32_t>;

TEST_F(ScorePartCursor, FirstStepYieldsTheStartPacket)
{
    Score_part_cursor cursor = m_part.cursor();
    // The first step() stands on the start packet without moving past it, so the usual while
    // (step()) loop does not lose that packet.
    ASSERT_TRUE(cursor.step());
    EXPECT_EQ(cursor.steps(), 0u);
    EXPECT_TRUE(cursor.isType(PACKET_PART_CONTROL));
    EXPECT_EQ(walk(m_part.cursor()), (Indexes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(ScorePartCursor, TracksMeasureAndPosition)
{
    Score_part_cursor cursor = m_part.cursor();
    std::vector<std::uint32_t> markers;
    while (cursor.step())
        markers.push_back(cursor.currentMarker());
    // Packets before the first marker point report 0, and a marker point already reports its own
    // number. The jump from 2 to 4 shows that the number is read from the packet, not counted.
    // From the End marker on, the trailing section break included, the value is kEndMarker.
    EXPECT_EQ(markers, (Indexes{0, 0, 1, 1, 1, 2, 2, 2, 4, 4, kEndMarker, kEndMarker}));

    Score_part_cursor rest = m_part.cursorFiltered(Score_part_filter::ofType(PACKET_REST));
    ASSERT_TRUE(rest.step());
    // The filter yields only the rest, yet the position combines its own count 2 with the LCM 4 of
    // the marker point before it. The cursor must therefore take in marker points that the filter
    // drops.
    const Score_pos at = rest.position();
    EXPECT_EQ(at.m_marker, 1u);
    EXPECT_EQ(at.m_count, 2u);
    EXPECT_EQ(at.m_divis, 4u);
    EXPECT_EQ(rest.noteVoice(), 2);

    Score_part_cursor head = m_part.cursor();
    ASSERT_TRUE(head.step());
    EXPECT_EQ(head.position().m_marker, 0u);
    // Before any marker point there is no LCM to read, and the cursor reports 1.
    EXPECT_EQ(head.currentLcm(), 1u);
}

TEST_F(ScorePartCursor, PositionFilterMatchesEqualOffsets)
{
    Score_part_filter filter;
    // Offsets are compared as fractions, not field by field: packet 6 has count 3 under LCM 8, and
    // 6/16 equals 3/8 because 6 * 8 = 3 * 16.
    filter.setPosition(Score_pos(2, 6, 16));  // 3/8 in measure 2
    EXPECT_EQ(walk(m_part.cursorFiltered(filter)), (Indexes{6}));
    // The fourth argument is the grace number. The marker point at index 8 also lies at offset 0
    // of measure 4, but it has no grace number, so only packet 9 matches.
    filter.setPosition(Score_pos(4, 0, 1, 1));
    EXPECT_EQ(walk(m_part.cursorFiltered(filter)), (Indexes{9}));
    // Header packets lie in no measure: only a position without marker takes them.
    filter.setPosition(Score_pos(0, 5, 7));
    // The offset 5/7 plays no part here: with marker 0 both header packets match although neither
    // has a count.
    EXPECT_EQ(walk(m_part.cursorFiltered(filter)), (Indexes{0, 1}));
}

TEST_F(ScorePartCursor, MarkerTestsEndTheWalk)
{
    Score_part_filter in_two;
    in_two.setMarker(2);
    // The cursor starts on the marker point of measure 2, which is index 5, hence the base. That
    // marker point belongs to its measure and is yielded; the one at index 8 opens measure 4 and
    // ends the walk.
    EXPECT_EQ(walk(m_part.cursorAtMarkerFiltered(2, in_two), 5), (Indexes{5, 6, 7}));

    Score_part_filter before;
    before.setBeforeMarker(2);
    // Header packets report measure 0, which counts as before measure 2, so they are included. The
    // marker point at index 5 is the first packet to fail.
    EXPECT_EQ(walk(m_part.cursorFiltered(before)), (Indexes{0, 1, 2, 3, 4}));

    Score_part_filter through;
    through.setThroughMarker(2);
    // The bound is inclusive: all of measure 2 passes, and the walk stops at index 8 because
    // measure 4 lies beyond it.
    EXPECT_EQ(walk(m_part.cursorFiltered(through)), (Indexes{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ScorePartCursor, StaffAndVoiceDefaultToOne)
{
    Score_part_filter staff_one = Score_part_filter::ofType(PACKET_NOTES);
    staff_one.setStaff(1);
    // Packets 3 and 9 carry no staff property and count as staff 1. Packet 6 names staff 2 and is
    // left out.
    EXPECT_EQ(walk(m_part.cursorFiltered(staff_one)), (Indexes{3, 9}));
    Score_part_filter staff_two = Score_part_filter::ofType(PACKET_NOTES);
    staff_two.setStaff(2);
    EXPECT_EQ(walk(m_part.cursorFiltered(staff_two)), (Indexes{6}));
    Score_part_filter voice_two;
    voice_two.setVoice(2);
    // Packet types without "Voice" pass the voice test.
    const Indexes seen = walk(m_part.cursorFiltered(voice_two));
    // No type is set, so other packet kinds come through as well and only the two rhythmic packets
    // are checked. Packet 3 has no voice, counts as voice 1 and is dropped; packet 4 names voice 2
    // and appears once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 3u), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 4u), 1);
}

TEST_F(ScorePartCursor, AdvanceZeroPassesOverTheStart)
{
    Score_part_cursor cursor = m_part.cursor();
    // On a cursor that has not stepped yet, advance(0) uses up the start packet, so the next
    // step() lands on index 1. A fresh advance(2) likewise ends on index 2, not on the second
    // packet.
    EXPECT_TRUE(cursor.advance(0));
    ASSERT_TRUE(cursor.step());
    EXPECT_EQ(cursor.steps(), 1u);
    Score_part_cursor two = m_part.cursor();
    EXPECT_TRUE(two.advance(2));
    EXPECT_EQ(two.steps(), 2u);
}

TEST_F(ScorePartCursor, EmptyRangeYieldsNothing)
{
    Score_part empty;
    // With no packet to stand on, isLast() is true, and walks in both directions end at their
    // first step().
    EXPECT_TRUE(empty.cursor().isLast());
    Score_part_cursor forward = empty.cursor();
    EXPECT_FALSE(forward.step());
    Score_part_cursor backward = empty.reverseCursor();
    EXPECT_FALSE(backward.step());
    // A default-built cursor belongs to no part. It can still be stepped and queried: it is at its
    // end at once and its packet is null.
    Score_part_cursor none;
    EXPECT_TRUE(none.atEnd());
    EXPECT_FALSE(none.step());
    EXPECT_EQ(none.packet(), nullptr);
}

TEST_F(ScorePartCursor, BackwardWalkFindsEachMeasure)
{
    Score_part_cursor cursor = m_part.reverseCursor();
    std::vector<std::uint32_t> markers;
    Indexes seen;
    while (cursor.step()) {
        // The reverse cursor starts on the last packet, index 11, so the index is 11 minus the
        // steps taken.
        seen.push_back(11 - cursor.steps());
        markers.push_back(cursor.currentMarker());
    }
    EXPECT_EQ(seen, (Indexes{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // Walking back meets the packets of a measure before its marker point, yet they report the
    // right number: packet 7 gives 2 although the marker point of measure 2 comes only at index 5.
    // The cursor has to find that marker point ahead of its walk.
    EXPECT_EQ(markers, (Indexes{kEndMarker, kEndMarker, 4, 4, 2, 2, 2, 1, 1, 1, 0, 0}));
}

TEST_F(ScorePartCursor, BackwardMarkerTestNeverYieldsTheMarkerPoint)
{
    Score_part_filter in_two;
    in_two.setMarker(2);
    // The reverse start for marker 4 is the packet just before its marker point, index 7. Unlike
    // the forward walk, which yields index 5 as part of measure 2, this one ends without it.
    Score_part_cursor cursor = m_part.reverseCursorAtMarkerFiltered(4, in_two);
    Indexes seen;
    while (cursor.step())
        seen.push_back(7 - cursor.steps());
    EXPECT_EQ(seen, (Indexes{7, 6}));
}

TEST_F(ScorePartCursor, LastInMeasure)
{
    Score_part_cursor cursor = m_part.cursorAtMarker(1);
    ASSERT_TRUE(cursor.step());
    EXPECT_FALSE(cursor.isLastInMeasure());
    // The cursor began on the marker point at index 2, so two packets further is the rest at index
    // 4. The next packet is the marker point of measure 2, which makes the rest last in its
    // measure but not in the list.
    ASSERT_TRUE(cursor.advance(2));
    EXPECT_TRUE(cursor.isType(PACKET_REST));
    EXPECT_TRUE(cursor.isLastInMeasure());
    EXPECT_FALSE(cursor.isLast());
}

TEST_F(ScorePartCursor, CursorAtMarkerUsesCacheOrSearch)
{
    // No marker point has the number 0, so this start is the head of the list, where the header
    // packets lie.
    Score_part_cursor first = m_part.cursorAtMarker(0);
    ASSERT_TRUE(first.step());
    EXPECT_TRUE(first.isType(PACKET_PART_CONTROL));

    Score_part_cursor end = m_part.cursorAtMarker(kEndMarker);
    ASSERT_TRUE(end.step());
    EXPECT_TRUE(end.isType(PACKET_END_MARKER));

    // Between cached markers: the next measure.
    Score_part_cursor three = m_part.cursorAtMarker(3);
    ASSERT_TRUE(three.step());
    EXPECT_EQ(three.currentMarker(), 4u);

    // Above the last measure number the cursor has nothing to yield; it does not fall through to
    // the End marker.
    Score_part_cursor beyond = m_part.cursorAtMarker(9);
    EXPECT_FALSE(beyond.step());
}

TEST_F(ScorePartCursor, CacheKeepsTheLaterDuplicate)
{
    // The added point lies behind the section break, and its LCM 3 tells it apart from the first
    // marker 2 with LCM 8. The first and last markers stay 1 and 4 although the final marker point
    // in the list is now number 2, so they follow the numbers, not the list order.
    m_part.packetList().insertBefore(m_part.packetList().endNode(), markerPoint(2, 3));
    m_part.rebuildMarkerCache();
    Core_packet_node* node = m_part.cachedMarkerNode(2);
    ASSERT_NE(node, nullptr);
    std::uint32_t lcm = 0;
    node->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm);
    EXPECT_EQ(lcm, 3u);
    EXPECT_EQ(m_part.firstMarker(), 1u);
    EXPECT_EQ(m_part.lastMarker(), 4u);
}

TEST_F(ScorePartCursor, CopyHasItsOwnListAndCache)
{
    Score_part copy = m_part;
    Core_packet_node* node = copy.cachedMarkerNode(2);
    ASSERT_NE(node, nullptr);
    // The cache holds node pointers, so a copied part needs a cache that points into its own list.
    // Carried over unchanged, the pointers would reach the source's nodes, and the 99 written
    // below would show up there.
    EXPECT_NE(node, m_part.cachedMarkerNode(2));
    node->m_packet.setUInt32(PROP_RHYTHMIC_LCM, 99);
    std::uint32_t lcm = 0;
    m_part.cachedMarkerNode(2)->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm);
    EXPECT_EQ(lcm, 8u);
}

TEST_F(ScorePartCursor, ReadsPartControl)
{
    m_part.readPartControl();
    EXPECT_EQ(m_part.partName(), u"Flute");
    EXPECT_EQ(m_part.staffCount(), 2);
    // The Staff control packet in the fixture names no staff, so the numbers 1 and 2 follow from
    // the staff count in Part control. That packet gives no part type either, and the part reads
    // as notation.
    EXPECT_EQ(m_part.staffNumbers(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(m_part.partType(), kPartTypeNotation);
}

}  // namespace

// The rebuild after each change gives what a cache built afresh gives.
TEST_F(ScorePartCursor, RebuiltCacheFollowsEveryChange)
{
    using Change = void (*)(Core_packet_list&);
    // In these changes firstNode()->m_next->m_next is index 2, the marker point of measure 1.
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"nothing", [](Core_packet_list&) {}},
        {"marker renumbered",
         [](Core_packet_list& list) { list.firstNode()->m_next->m_next->m_packet.setUInt32(PROP_MARKER, 3); }},
        {"marker removed",
         [](Core_packet_list& list) { list.firstNode()->m_next->m_next->m_packet.removeProperty(PROP_MARKER); }},
        {"marker point erased", [](Core_packet_list& list) { list.erase(list.firstNode()->m_next->m_next); }},
        {"marker point replaced",
         [](Core_packet_list& list) {
             Core_packet_node* old = list.firstNode()->m_next->m_next;
             // The new point goes in before the old one is erased, because the old node marks the
             // place of insertion. The number stays 1 while the node differs, so comparing marker
             // numbers alone would leave an erased node in the cache.
             list.insertBefore(old, markerPoint(1, 4));
             list.erase(old);
         }},
        {"marker point added", [](Core_packet_list& list) { list.insertBefore(list.endNode(), markerPoint(9, 1)); }},
        {"duplicate added", [](Core_packet_list& list) { list.insertBefore(list.endNode(), markerPoint(4, 2)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Score_part part;
        part.packetList() = m_part.packetList();
        // Fills the cache from the unchanged list, so that the second rebuild has old entries to
        // correct. Each case works on its own part, which keeps the changes from adding up.
        part.rebuildMarkerCache();
        c.change(part.packetList());
        part.rebuildMarkerCache();
        // The expected cache is built by one plain pass: a later duplicate overwrites an earlier
        // one, and marker points without a number are left out. The comparison then covers node
        // pointers as well as numbers.
        std::map<std::uint32_t, Core_packet_node*> fresh;
        for (Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
             node = node->m_next) {
            std::uint32_t marker = 0;
            if (node->m_packet.type() == PACKET_MARKER_POINT &&
                node->m_packet.getUInt32(PROP_MARKER, marker) == kPacketOk)
                fresh[marker] = node;
        }
        EXPECT_EQ(part.markerCache(), fresh);
    }
}
