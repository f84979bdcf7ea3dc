// Header list: insert indexes by rank, objnum and formatting searches,
// selections resolved to packets and cursors, video settings.
#include "score/document/score_header.h"

#include "core/core_property_ids.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

namespace {

using score_test::markerPoint;
using score_test::withObjnum;

// Document, Layout control, Text style, Page text, Channel, Instrument.
Score_document sampleDocument()
{
    Score_document document;
    // The indexes expected in the next test count along this list, from 0 for the "Document" to 5
    // for the "Instrument"; 6 is the end.
    for (const std::int32_t type : {PACKET_DOCUMENT, PACKET_LAYOUT_CONTROL, PACKET_TEXT_STYLE, PACKET_PAGE_TEXT,
                                    PACKET_CHANNEL, PACKET_INSTRUMENT})
        document.headerPackets().pushBack(Core_packet(type));
    return document;
}

TEST(HeaderInsertIndex, ByRank)
{
    const Score_document document = sampleDocument();
    // The first three fields are passed on as they stand. The index is the place in front of which
    // the new packet goes, so the list's count means append.
    struct Case {
        std::int32_t type;
        bool per_layout;
        std::int32_t layout;
        std::size_t index;
    };
    // A kind that is already there goes behind its last packet: a second "Document" gets 1 and a
    // second "Instrument" 6. The same type can still get different places, as the text style does
    // with 3, 6 and 1, because the flag and the layout number limit where it may go.
    const Case cases[] = {
        {PACKET_RULES, false, 0, 4},  // before the "Channel"
        {PACKET_HITPOINT, false, 0, 6},  // appended
        {PACKET_LAYOUT_CONTROL, false, 0, 4},  // after the last layout's page texts
        {PACKET_TEXT_STYLE, true, 0, 3},  // after the layout's style, before its page text
        {PACKET_PAGE_TEXT, true, 0, 4},
        {PACKET_TEXT_STYLE, true, 1, 6},  // no layout 1: the end
        {PACKET_TEXT_STYLE, false, 0, 1},  // a score-wide style: before the first layout
        {PACKET_DOCUMENT, false, 0, 1},
        {PACKET_THEME_COLOR, false, 0, 1},
        {PACKET_PICKLE, false, 0, 4},
        {PACKET_INSTRUMENT, false, 0, 6},
        {PACKET_RULES, true, 0, 4},  // the flag counts only for styles and page texts
        {PACKET_STAFF_FORMATTING, false, 0, 6},  // no rank: never stops
        {PACKET_PAGE_TEXT, false, 0, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documentPacketInsertIndex(document, c.type, c.per_layout, c.layout), c.index)
            << "type " << c.type << (c.per_layout ? " in layout " : " ") << c.layout;
}

TEST(HeaderInsertIndex, SecondLayoutAndMisplacedKinds)
{
    Score_document document;
    // By index: "Document" 0, a score-wide style 1, layout 0 at 2 with its style at 3, layout 1 at
    // 4 with its page text at 5, then "Theme color" 6 and "Rules" 7. Layouts have no number of
    // their own here; they are counted from 0 in header order.
    for (const std::int32_t type : {PACKET_DOCUMENT, PACKET_TEXT_STYLE, PACKET_LAYOUT_CONTROL, PACKET_TEXT_STYLE,
                                    PACKET_LAYOUT_CONTROL, PACKET_PAGE_TEXT, PACKET_THEME_COLOR, PACKET_RULES})
        document.headerPackets().pushBack(Core_packet(type));
    // Layout 0's styles end where layout 1 begins.
    EXPECT_EQ(documentPacketInsertIndex(document, PACKET_TEXT_STYLE, true, 0), 4u);
    // Layout 0 has no page text, so the place is after its style, and again no later than the
    // start of layout 1. Going further would hand the text to the wrong layout.
    EXPECT_EQ(documentPacketInsertIndex(document, PACKET_PAGE_TEXT, true, 0), 4u);
    // A style of layout 1 goes in front of that layout's page text at 5.
    EXPECT_EQ(documentPacketInsertIndex(document, PACKET_TEXT_STYLE, true, 1), 5u);
    // The "Theme color" after a layout takes the page text's rank 9, so a
    // page text of layout 1 goes after it.
    EXPECT_EQ(documentPacketInsertIndex(document, PACKET_PAGE_TEXT, true, 1), 7u);
    EXPECT_EQ(documentPacketInsertIndex(document, PACKET_LAYOUT_CONTROL, false, 0), 7u);
    // Ranks ahead of the score-wide style at 1, so it goes straight after the "Document".
    EXPECT_EQ(documentPacketInsertIndex(document, PACKET_KEYBOARD_MAPPING, false, 0), 1u);
    // An empty header gives 0, which is a valid place to insert.
    EXPECT_EQ(documentPacketInsertIndex(Score_document(), PACKET_RULES, false, 0), 0u);
}

TEST(HeaderSearches, ObjnumAndFormatting)
{
    Score_document document;
    Core_packet_list& header = document.headerPackets();
    header.pushBack(Core_packet(PACKET_DOCUMENT));
    header.pushBack(withObjnum(Core_packet(PACKET_PAGE_TEXT), 7));
    // The systems are added in rising order, and the search depends on it: it stops at the first
    // higher system, so with 5 ahead of 2 it would never reach 2. They end up at indexes 2, 3 and
    // 4.
    for (const std::uint32_t system : {0u, 2u, 5u}) {
        Core_packet formatting(PACKET_SYSTEM_FORMATTING);
        formatting.setUInt32(PROP_SYSTEM_INDEX, system);
        formatting.setUInt32(PROP_LAYOUT_ID, 1);
        header.pushBack(formatting);
    }
    Core_packet staff(PACKET_STAFF_FORMATTING);
    staff.setUInt32(PROP_SYSTEM_INDEX, 2);
    staff.setUInt32(PROP_LAYOUT_ID, 1);
    staff.setUInt32(PROP_PART_ID, 4);
    staff.setUInt8(PROP_STAFF, 2);
    header.pushBack(staff);

    // 99 is no index in this header, so a search that returns true without setting the index is
    // caught.
    std::size_t index = 99;
    EXPECT_TRUE(findDocumentPacketByObjnum(document, 7, index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(findDocumentPacketByObjnum(document, 8, index));

    EXPECT_TRUE(findSystemFormattingPacket(document, 2, 1, 0, index));
    EXPECT_EQ(index, 3u);
    // System 3 is missing: the search stops at system 5, where it belongs.
    EXPECT_FALSE(findSystemFormattingPacket(document, 3, 1, 0, index));
    EXPECT_EQ(index, 4u);
    // No system is higher than 9, so the search runs past the staff packet at 5 as well and gives
    // 6, the count, where the packet would be appended.
    EXPECT_FALSE(findSystemFormattingPacket(document, 9, 1, 0, index));
    EXPECT_EQ(index, 6u);
    // System 0 exists in layout 1 but not in layout 2; the system number alone is no match.
    EXPECT_FALSE(findSystemFormattingPacket(document, 0, 2, 0, index));

    EXPECT_TRUE(findStaffFormattingPacket(document, 2, 1, 4, 2, index));
    EXPECT_EQ(index, 5u);
    // Differs from the search above in the staff alone, which is enough for a miss: system,
    // layout, part and staff must agree together.
    EXPECT_FALSE(findStaffFormattingPacket(document, 2, 1, 4, 1, index));
}

// The header, a part's packet list, its timeline and the scratch part each get a packet with an
// objnum of its own (5, 9, 12 and 13). A hit therefore tells which list was searched.
class SelectionLookUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.headerPackets().pushBack(withObjnum(Core_packet(PACKET_PAGE_TEXT), 5));
        Core_packet_list& meta = document.metapart().packetList();
        meta.pushBack(markerPoint(1, 4, 4));
        meta.pushBack(markerPoint(2, 4, 4));
        score_test::addEnd(meta);
        // Comes after the last metapart packet, so that the cache covers both measures and the
        // end.
        document.metapart().rebuildMarkerCache();
        // The first part added with id 0 becomes part 1, the id that the selections below use.
        Score_part* part = document.addPart(0);
        part->packetList().pushBack(markerPoint(1, 4, 4));
        part->packetList().pushBack(withObjnum(score_test::notes(0, 4, 4, 1, {5000}), 9));
        part->timelineList().pushBack(withObjnum(Core_packet(PACKET_SEQUENCE_NOTE), 12));
        document.scratchPart().packetList().pushBack(withObjnum(Core_packet(PACKET_TEXT), 13));
    }

    // With tm set, the objnum is looked for in the part's timeline instead of its packet list.
    // That is why 12 is found in one case and missed in another.
    static Score_selection selection(std::int32_t kind, std::int32_t part_id, std::uint32_t objnum, bool tm = false)
    {
        Score_selection made;
        made.m_sel_type = kind;
        made.m_part_id = part_id;
        made.m_packet_objnum = objnum;
        made.m_part_tm = tm;
        return made;
    }

    Score_document document;
};

TEST_F(SelectionLookUp, LocatesPacketsByObjnum)
{
    struct Case {
        Score_selection selection;
        bool found;
        std::int32_t type;
    };
    const Case cases[] = {
        {selection(kSelectionHeaderPacket, 0, 5), true, PACKET_PAGE_TEXT},
        {selection(kSelectionPartPacket, 1, 9), true, PACKET_NOTES},
        {selection(kSelectionPartPacket, 1, 12, true), true, PACKET_SEQUENCE_NOTE},
        {selection(kSelectionPartPacket, 1, 12), false, 0},
        {selection(kSelectionPartPacket, -3, 13), true, PACKET_TEXT},
        {selection(kSelectionPartPacket, 1, 0), false, 0},  // objnum 0: nothing is looked for
        {selection(kSelectionPartPacket, 4, 9), false, 0},  // no part 4
        {selection(3, 1, 9), false, 0},
    };
    for (const Case& c : cases) {
        // New for each case, so a miss leaves type 0, that of a default packet, and nothing
        // carries over from the case before.
        Core_packet found;
        EXPECT_EQ(locateSelection(document, c.selection, found), c.found)
            << "kind " << c.selection.m_sel_type << " objnum " << c.selection.m_packet_objnum;
        EXPECT_EQ(found.type(), c.type);
    }
}

TEST_F(SelectionLookUp, MeasureSelections)
{
    // The objnum is 0, which finds nothing for a part packet. A measure selection is resolved by
    // m_from_pos instead, here measure 2.
    Score_selection measure = selection(kSelectionMeasure, 0, 0);
    measure.m_from_pos = Score_pos(2, 0, 1);
    Core_packet found;
    EXPECT_TRUE(locateSelection(document, measure, found));
    std::uint32_t marker = 0;
    found.getUInt32(PROP_MARKER, marker);
    EXPECT_EQ(marker, 2u);
    // Beyond the last measure: true, and the packet is left as it was.
    measure.m_from_pos = Score_pos(7, 0, 1);
    // A type other than the default shows that the packet wasn't even reset. For measures, true is
    // thus no proof of a hit, and callers have to look at the packet.
    Core_packet untouched(PACKET_REST);
    EXPECT_TRUE(locateSelection(document, measure, untouched));
    EXPECT_EQ(untouched.type(), PACKET_REST);
}

TEST_F(SelectionLookUp, CursorsForSelections)
{
    // The part id is 1, yet the kind decides and the cursor walks the header. It starts before the
    // first packet, so it must be stepped before it is read.
    Score_part_cursor header = cursorForSelection(document, selection(kSelectionHeaderPacket, 1, 0));
    ASSERT_TRUE(header.stepForward());
    EXPECT_TRUE(header.isType(PACKET_PAGE_TEXT));
    Score_part_cursor timeline = cursorForSelection(document, selection(kSelectionPartPacket, 1, 0, true));
    ASSERT_TRUE(timeline.stepForward());
    EXPECT_TRUE(timeline.isType(PACKET_SEQUENCE_NOTE));
    Score_part_cursor meta = cursorForSelection(document, selection(kSelectionMeasure, 0, 0));
    ASSERT_TRUE(meta.stepForward());
    EXPECT_TRUE(meta.isType(PACKET_MARKER_POINT));
    // A missing part gives a cursor with nothing to walk, so the caller can step it without
    // testing for the part first.
    EXPECT_FALSE(cursorForSelection(document, selection(kSelectionPartPacket, 6, 0)).stepForward());
}

TEST(VideoControl, ReadsItsPacket)
{
    TVideo_control fresh;
    EXPECT_FALSE(fresh.m_has_video);
    EXPECT_EQ(fresh.m_frame_rate, kTimecode24);
    Core_packet packet(PACKET_VIDEO_CONTROL);
    packet.setString(PROP_FILE_FULL_PATH, u"/films/take.mp4");
    packet.setEnumCode(PROP_FRAMERATE, kTimecode25);
    // The numbers are taken by position: element 1 becomes the minutes and element 3 the frames.
    packet.setUInt32Vector(PROP_VIDEO_START_FRAME, {0, 1, 2, 3});
    packet.setFloat(PROP_VIDEO_VOLUME, 0.5f);
    TVideo_control video;
    video.readFromPacket(packet);
    EXPECT_TRUE(video.m_has_video);
    EXPECT_EQ(video.m_frame_rate, kTimecode25);
    EXPECT_EQ(video.m_video_start_frame.m_minutes, 1u);
    EXPECT_EQ(video.m_video_start_frame.m_frames, 3u);
    // The packet holds no start frame for the score, so this one keeps its zeros.
    EXPECT_EQ(video.m_score_start_frame.m_seconds, 0u);
    EXPECT_EQ(video.m_volume, 0.5f);

    std::int32_t code = 77;
    EXPECT_EQ(readEnumProperty(Core_packet(PACKET_VIDEO_CONTROL), PROP_FRAMERATE, code), kPacketNoValue);
    // An absent property is reported by the status and leaves the variable as it was, so a caller
    // can put its default there beforehand.
    EXPECT_EQ(code, 77);
}

}  // namespace
