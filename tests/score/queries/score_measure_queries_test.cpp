// Measure queries of the metapart: breaks and links per layout, measure
// flags, measures by printed number, rehearsal marks; and the marker-cache
// steps, measure length and sequence links.
#include "score/queries/score_measure_queries.h"

#include "core/core_property_ids.h"
#include "score/queries/score_marker_queries.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

namespace {

using score_test::markerPoint;

// Builds a 4/4 marker point with a printed measure number. An empty suffix and section 0 are left
// out of the packet altogether, so the searches also meet measures that lack these properties.
Core_packet numbered(std::uint32_t marker, std::uint32_t number, const char16_t* suffix, std::uint32_t section = 0)
{
    Core_packet packet = markerPoint(marker, 4, 4);
    packet.setUInt32(PROP_MEASURE_NUMBER, number);
    if (suffix[0] != 0)
        packet.setString(PROP_MEASNUM_SUFFIX, suffix);
    if (section != 0)
        packet.setUInt32(PROP_NUMBERING_SECTION, section);
    return packet;
}

// A mark carries a count but no measure of its own. It belongs to the marker point it follows in
// the list, so the order of packets given to metapartOf decides its measure. Level 1 is a main
// mark, level 2 a sub-mark.
Core_packet rehearsal(std::uint32_t count, const char16_t* text, std::uint8_t level)
{
    Core_packet packet(PACKET_REHEARSAL);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setString(PROP_SCORE_TEXT, text);
    packet.setUInt8(PROP_REHEARSAL_LEVEL, level);
    return packet;
}

// The cache is derived from the packet list, so it is rebuilt last, once all markers and the
// closing packets are in.
Score_part metapartOf(const std::vector<Core_packet>& packets)
{
    Score_part part;
    for (const Core_packet& packet : packets)
        part.packetList().pushBack(packet);
    score_test::addEnd(part.packetList());
    part.rebuildMarkerCache();
    return part;
}

// The search goes by printed number and answers with the marker id; the two differ here, since
// number 12 is first found at marker 2. Three measures share that number, so the suffix has to
// decide between them.
TEST(MeasureQueries, FindMeasureByNumberAndSuffix)
{
    Score_part part = metapartOf({numbered(1, 11, u""), numbered(2, 12, u""), numbered(3, 12, u"a"),
                                  numbered(4, 12, u"b"), numbered(5, 13, u"")});
    // excluded is a marker id to pass over, 0 for none. An expected marker of 0 means that no
    // measure has the number.
    struct Case {
        std::uint32_t number;
        const char16_t* suffix;
        std::uint32_t excluded;
        std::uint32_t marker;
        bool exact;
    };
    const Case cases[] = {
        {12, u"", 0, 2, true},   {12, u"a", 0, 3, true},
        {12, u"b", 0, 4, true},  {12, u"B", 0, 4, false},  // the suffix ignoring case
        {12, u"c", 0, 2, false},  // no such suffix: the first 12
        {12, u"", 2, 3, false},  // 12 itself excluded: the first other 12
        {14, u"", 0, 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a search that returns without setting
        // it fails the last check of the loop.
        bool exact = !c.exact;
        EXPECT_EQ(findMeasureByNumber(part, c.excluded, c.number, c.suffix, 0, false, exact), c.marker)
            << c.number << " suffix " << (c.suffix[0] ? char(c.suffix[0]) : '-');
        EXPECT_EQ(exact, c.exact);
    }
}

// Both measures print 5 and differ only in their section. Section 3 holds neither, so the first 5
// comes back with exact false. With the flag before exact set, the section no longer counts and
// the same measure is an exact match.
TEST(MeasureQueries, FindMeasureByNumberInSections)
{
    Score_part part = metapartOf({numbered(1, 5, u"", 1), numbered(2, 5, u"", 2)});
    bool exact = false;
    EXPECT_EQ(findMeasureByNumber(part, 0, 5, u"", 2, false, exact), 2u);
    EXPECT_TRUE(exact);
    EXPECT_EQ(findMeasureByNumber(part, 0, 5, u"", 3, false, exact), 1u);
    EXPECT_FALSE(exact);
    EXPECT_EQ(findMeasureByNumber(part, 0, 5, u"", 3, true, exact), 1u);
    EXPECT_TRUE(exact);
}

// Six marks give five entries, because the two at the start of measure 4 merge. A sub-mark's full
// name is the last main mark, a colon and its own text, as in "A: 1". With no main mark before it
// the sub-text stands alone, and an empty sub-text leaves just the main name.
TEST(MeasureQueries, RehearsalFullNames)
{
    Score_part part = metapartOf({
        markerPoint(1, 4, 4), rehearsal(0, u"intro", 2),  // a sub-mark before any main mark
        markerPoint(2, 4, 4), rehearsal(0, u"A", 1), markerPoint(3, 4, 4), rehearsal(2, u"1", 2), rehearsal(0, u"", 2),
        markerPoint(4, 4, 4), rehearsal(0, u"old", 2), rehearsal(0, u"B", 1),  // one position
    });
    std::vector<Score_rehearsal_entry> entries;
    collectRehearsalMarks(part, entries, false);
    std::vector<std::u16string> names;
    for (const Score_rehearsal_entry& entry : entries)
        names.push_back(entry.m_full_name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"intro", u"A", u"A", u"A: 1", u"B: old"}));
    // Sorted by position: the mark at 2/4 of measure 3 after the one at 0.
    EXPECT_EQ(entries[3].m_position.m_count, 2u);
    // The two marks of measure 4: sorted by level (B first), merged into the
    // later (old) with the level of the earlier.
    EXPECT_EQ(entries[4].m_sub_text, u"old");
    EXPECT_EQ(entries[4].m_level, 1);
    EXPECT_EQ(entries.size(), 5u);

    // The flag asks for an entry at the very start. The vector still holds the five entries of the
    // first call, so a size of five also shows that collecting replaces the old content.
    collectRehearsalMarks(part, entries, true);
    ASSERT_EQ(entries.size(), 5u);  // the bare start entry merges with "intro"
    EXPECT_EQ(entries[0].m_full_name, u"intro");
    // Without a single mark the flag still yields one entry, at the first measure and with the
    // level of a sub-mark.
    Score_part bare = metapartOf({markerPoint(7, 4, 4)});
    collectRehearsalMarks(bare, entries, true);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_position.m_marker, 7u);
    EXPECT_EQ(entries[0].m_level, 2);
}

// An exact match wins even when it stands later: "coda" gives marker 2, although "Coda" at marker
// 1 also matches when case is ignored. "CODA" matches neither exactly and gets the first of the
// two. Text that is not there gives 0.
TEST(MeasureQueries, FindRehearsalByText)
{
    Score_part part =
        metapartOf({markerPoint(1, 4, 4), rehearsal(0, u"Coda", 1), markerPoint(2, 4, 4), rehearsal(0, u"coda", 1)});
    bool exact = false;
    EXPECT_EQ(findRehearsalByText(part, u"coda", exact), 2u);
    EXPECT_TRUE(exact);
    EXPECT_EQ(findRehearsalByText(part, u"CODA", exact), 1u);
    EXPECT_FALSE(exact);
    EXPECT_EQ(findRehearsalByText(part, u"Fine", exact), 0u);
}

// Packets belong to the measure whose marker point precedes them, so all three sit in measure 1
// and measure 2 has neither break nor link. The layout and part ids then decide which view sees
// them.
TEST(MeasureQueries, BreaksAndLinksBelongToTheirView)
{
    Core_packet page_break(PACKET_SYSTEM_BREAK);
    page_break.setEnumCode(PROP_FORCE_BREAK, kForceBreakPage);
    page_break.setUInt32(PROP_LAYOUT_ID, 3);
    Core_packet part_break(PACKET_SYSTEM_BREAK);
    part_break.setEnumCode(PROP_FORCE_BREAK, kForceBreakSystem);
    part_break.setUInt32(PROP_LAYOUT_ID, 3);
    part_break.setUInt32(PROP_PART_ID, 2);
    // This link names no layout, so the default view sees it and the view of layout 3 does not
    // inherit it.
    Core_packet link(PACKET_LINK_TO_NEXT_MEASURE);
    Score_part part = metapartOf({markerPoint(1, 4, 4), page_break, part_break, link, markerPoint(2, 4, 4)});

    // The fields are the layout id, whether it is a part layout, and the part id.
    const Score_layout_view full{3, false, 0};
    const Score_layout_view part_view{3, true, 2};
    const Score_layout_view other_part{3, true, 5};
    EXPECT_EQ(forcedBreakAt(part, 1, full), kForceBreakPage);
    // In a part layout a packet without "Part id" does not belong.
    EXPECT_EQ(forcedBreakAt(part, 1, part_view), kForceBreakSystem);
    EXPECT_EQ(forcedBreakAt(part, 1, other_part), kForceBreakNone);
    EXPECT_EQ(forcedBreakAt(part, 2, full), kForceBreakNone);
    EXPECT_TRUE(isLinkedToNext(part, 1, Score_layout_view{}));
    EXPECT_FALSE(isLinkedToNext(part, 1, full));
    EXPECT_FALSE(isLinkedToNext(part, 2, Score_layout_view{}));
}

TEST(MeasureQueries, EndPosAndMeasureFlags)
{
    // A part without measures has no end position; marker 0 says so.
    EXPECT_EQ(endPos(Score_part()).m_marker, 0u);
    // The beat unit comes before the count, so this is a pickup of 2/8, followed by a measure of
    // 6/8.
    Core_packet pickup = markerPoint(1, 8, 2);
    pickup.setEnumCode(PROP_MARKER_TYPE, kMarkerTypePickup);
    Core_packet extended = markerPoint(2, 8, 6);
    extended.setBool(PROP_EXTENDED_MEASURE, true);
    Score_part part = metapartOf({pickup, extended});
    const Score_pos end = endPos(part);
    EXPECT_EQ(end.m_marker, 2u);
    EXPECT_EQ(end.m_count, 6u);  // the bound, not the measure-end count
    EXPECT_EQ(end.m_divis, 8u);
    EXPECT_EQ(markerTypeAt(part, 1), kMarkerTypePickup);
    // The test sets a type only on the pickup; measure 2 comes back as an ordinary measure.
    EXPECT_EQ(markerTypeAt(part, 2), kMarkerTypeMeasure);
    EXPECT_FALSE(isExtendedMeasure(part, 1));
    EXPECT_TRUE(isExtendedMeasure(part, 2));
    EXPECT_FALSE(isExtendedMeasure(part, 9));  // no packet found
}

// The ids jump from 2 to 5, so a neighbour has to come from the cache and not from adding or
// subtracting one.
TEST(MarkerQueries, StepsThroughTheCache)
{
    Score_part part = metapartOf({markerPoint(1, 4, 4), markerPoint(2, 4, 4), markerPoint(5, 8, 6)});
    {
        Score_log_capture log;
        EXPECT_EQ(findNextMarker(part, 2), 5u);
        EXPECT_EQ(findNextMarker(part, 5), 0u);
        EXPECT_EQ(findPreviousMarker(part, 1), 0u);
        EXPECT_EQ(findPreviousMarker(part, 5), 2u);
        // Running off either end is a normal answer of 0 and logs nothing.
        EXPECT_TRUE(log.texts().empty());
    }
    {
        // A capture of its own, so the count below covers just the search for the unknown marker.
        Score_log_capture log;
        EXPECT_EQ(findNextMarker(part, 3), 0u);
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(log.texts()[0], u"findNextMarker: Marker 3 is not in the metapart cache");
    }
    // Unlike findNextMarker, this takes an id that is not in the cache and gives the next higher
    // one.
    EXPECT_EQ(nextMarkerAfter(part, 3), 5u);
    EXPECT_EQ(nextMarkerAfter(part, 5), 0u);
    EXPECT_EQ(markerBefore(part, 5), 2u);
    EXPECT_EQ(markerBefore(part, 1), 0u);
    EXPECT_EQ(measureLength(part, 5), std::make_pair(6u, 8u));
    // A missing measure has the length 0/1; the denominator is 1, so it can still be used as a
    // fraction.
    EXPECT_EQ(measureLength(part, 4), std::make_pair(0u, 1u));

    Score_part empty;
    EXPECT_EQ(empty.firstMarker(), 0u);
    EXPECT_EQ(empty.lastMarker(), 0u);
    Score_log_capture log;
    // Marker 1 is unknown to an empty part, so this logs, whereas stepping back from a known
    // marker 1 gave 0 silently.
    EXPECT_EQ(findPreviousMarker(empty, 1), 0u);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0], u"findPreviousMarker: Marker 1 is not in the metapart cache");
}

// A link maps a drawn place, given as object id and item, to a sequence (the third argument) and
// an objnum.
TEST(MarkerQueries, SequenceLinks)
{
    Score_part part;
    addSeqLink(part, {7, 1000}, 3, 41);
    // The key is taken, so the sequence stays 3 as well: had it become 4, removing sequence 3
    // below would leave two links.
    addSeqLink(part, {7, 1000}, 4, 99);  // the first value stays
    addSeqLink(part, {7, 1001}, 3, 42);
    addSeqLink(part, {8, 1000}, 4, 43);
    ASSERT_EQ(part.seqLinks().size(), 3u);
    EXPECT_EQ(part.seqLinks().at({7, 1000}).m_seq_objnum, 41u);

    // By objnum: the entry learns where the item is drawn.
    Score_seq_selection_ref by_objnum;
    by_objnum.m_seq_objnum = 42;
    // Set beforehand so that the test can see the lookup clear it.
    by_objnum.m_second_flag = true;
    remapSelectionEntry(part, by_objnum);
    EXPECT_EQ(by_objnum.m_object_id, 7u);
    EXPECT_EQ(by_objnum.m_item, 1001);
    EXPECT_FALSE(by_objnum.m_second_flag);
    // By the drawn object: the entry learns its objnum.
    Score_seq_selection_ref by_object;
    by_object.m_object_id = 8;
    by_object.m_item = 1000;
    remapSelectionEntry(part, by_object);
    EXPECT_EQ(by_object.m_seq_objnum, 43u);
    EXPECT_TRUE(by_object.m_first_flag);
    EXPECT_TRUE(by_object.m_second_flag);

    // Removal goes by sequence, not by object: both links of object 7 are in sequence 3 and go,
    // the one in sequence 4 stays.
    removeSeqLinks(part, 3);
    ASSERT_EQ(part.seqLinks().size(), 1u);
    EXPECT_EQ(part.seqLinks().begin()->first.m_object_id, 8u);
    // Copies keep their links.
    const Score_part copy(part);
    EXPECT_EQ(copy.seqLinks().size(), 1u);
}

}  // namespace
