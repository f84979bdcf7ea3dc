/*
 * Checks the recount functions that derive measure numbers, rhythmic grids, bounds and object
 * numbers from a document's packets. The fixture fills the metapart and the parts with marker
 * packets, rebuilds the marker caches and puts meters into the maps by hand. A test then runs a
 * recount and reads the results back as properties of the cached marker nodes. Parts and markers
 * have to exist before a meter is set or a value is read, so build comes before both.
 */
#include "score/check/score_recount.h"

#include "core/core_property_ids.h"
#include "score/records/score_timesig.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Core_packet recountMarkerPoint(std::uint32_t marker, std::uint16_t type = kMarkerTypeMeasure)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    // Plain measures, and the markers that build puts into parts, carry no type property, so they
    // rely on its default.
    if (type != kMarkerTypeMeasure)
        packet.setEnumCode(PROP_MARKER_TYPE, type);
    return packet;
}

// Count and divisor are stored as given, so a test can also pass a zero divisor.
Core_packet note(std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt16Vector(PROP_PITCHES, {30});
    return packet;
}

Score_timesig meter(std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {count});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {divis});
    Score_timesig timesig;
    // A failed read is reported but does not stop the test; the meter is returned either way.
    EXPECT_TRUE(timesig.readFromPacket(packet, false));
    return timesig;
}

// A metapart of measures of the given types and parts whose measures hold
// the given items; meters go straight into the staff-1 maps.
class RecountTest : public ::testing::Test {
protected:
    // Markers count from 1, so types[0] becomes marker 1. A part gets a marker for each type even
    // where its own list of measures is shorter; those measures stay empty.
    void build(const std::vector<std::uint16_t>& types, const std::vector<std::vector<std::vector<Core_packet>>>& parts)
    {
        Core_packet_list& meta = document.metapart().packetList();
        for (std::size_t i = 0; i < types.size(); ++i)
            meta.pushBack(recountMarkerPoint(static_cast<std::uint32_t>(i + 1), types[i]));
        meta.pushBack(Core_packet(PACKET_END_MARKER));
        document.metapart().rebuildMarkerCache();
        for (const auto& measures : parts) {
            Score_part* part = document.addPart(0);
            for (std::size_t i = 0; i < types.size(); ++i) {
                part->packetList().pushBack(recountMarkerPoint(static_cast<std::uint32_t>(i + 1)));
                if (i < measures.size())
                    for (const Core_packet& packet : measures[i])
                        part->packetList().pushBack(packet);
            }
            part->packetList().pushBack(Core_packet(PACKET_END_MARKER));
            part->rebuildMarkerCache();
        }
    }
    // Writes the meter to the metapart and to the parts that exist at this moment, so a part added
    // later would lack it.
    void setMeter(std::uint32_t marker, std::uint32_t count, std::uint32_t divis)
    {
        const Score_timesig timesig = meter(count, divis);
        document.metapart().maps().timesigMap(1).setValue(Score_pos(marker, 0, 1, 0), timesig);
        for (Score_part& part : document.partsVector())
            part.maps().timesigMap(1).setValue(Score_pos(marker, 0, 1, 0), timesig);
    }
    std::uint32_t metaValue(std::uint32_t marker, std::int32_t id)
    {
        // The preset makes a read that writes nothing stand out; a zero could pass for a real
        // result.
        std::uint32_t value = 0xDEAD;
        document.metapart().cachedMarkerNode(marker)->m_packet.getUInt32(id, value);
        return value;
    }
    std::uint32_t partValue(std::size_t part, std::uint32_t marker, std::int32_t id)
    {
        std::uint32_t value = 0xDEAD;
        document.partAt(part)->cachedMarkerNode(marker)->m_packet.getUInt32(id, value);
        return value;
    }

    Score_document document;
};

TEST_F(RecountTest, NumbersPickupsPartialsAndSections)
{
    const std::vector<std::uint16_t> types{kMarkerTypePickup, kMarkerTypeMeasure, kMarkerTypeMeasure,
                                           kMarkerTypePartial, kMarkerTypeMeasure};
    struct Case {
        std::uint32_t start_on_fourth;
        std::vector<std::uint32_t> numbers;
        std::vector<std::uint32_t> sections;
    };
    // Without a start number the pickup counts 0, the measures 1 and 2, the partial 3, and the
    // measure after it continues the partial and shares its 3. A start of 10 on marker 4 gives
    // both of them 10 and opens section 1 there.
    const Case cases[] = {{0, {0, 1, 2, 3, 3}, {0, 0, 0, 0, 0}}, {10, {0, 1, 2, 10, 10}, {0, 0, 0, 1, 1}}};
    for (const Case& c : cases) {
        // build appends to the lists, so without a fresh document the second case would hold the
        // markers of both.
        Score_document fresh;
        document = fresh;
        build(types, {});
        if (c.start_on_fourth != 0)
            document.metapart().cachedMarkerNode(4)->m_packet.setUInt32(PROP_NUMBERING_START, c.start_on_fourth);
        std::vector<std::uint32_t> changed;
        renumberMeasures(document, changed);
        EXPECT_EQ(changed.size(), 5u);
        for (std::uint32_t m = 1; m <= 5; ++m) {
            EXPECT_EQ(metaValue(m, PROP_MEASURE_NUMBER), c.numbers[m - 1]) << m;
            EXPECT_EQ(metaValue(m, PROP_NUMBERING_SECTION), c.sections[m - 1]) << m;
            // Starts as true so that markers 1 to 4 pass only if the read yields false.
            bool continuation = true;
            document.metapart().cachedMarkerNode(m)->m_packet.getBool(PROP_CONTINUATION_MEASURE, continuation);
            EXPECT_EQ(continuation, m == 5) << m;
        }
        changed.clear();
        renumberMeasures(document, changed);
        EXPECT_TRUE(changed.empty());
    }
}

TEST_F(RecountTest, MeasureNumberTextCarriesTheSuffix)
{
    build(std::vector<std::uint16_t>(5, kMarkerTypeMeasure), {});
    document.metapart().cachedMarkerNode(5)->m_packet.setString(PROP_MEASNUM_SUFFIX, u"a");
    std::vector<std::uint32_t> changed;
    renumberMeasures(document, changed);
    ustring text;
    ASSERT_TRUE(measureNumberText(document, 5, text));
    EXPECT_EQ(text, u"5a");
    // The document ends at marker 5, so marker 9 has no text.
    EXPECT_FALSE(measureNumberText(document, 9, text));
    std::vector<std::uint32_t> markers;
    std::vector<ustring> texts;
    measureNumberTexts(document, markers, texts);
    EXPECT_EQ(markers, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(texts[1], u"2");
}

TEST_F(RecountTest, GridIsTheLcmOfMeterAndDivisors)
{
    // The meter's 4 and the divisors 8 and 12 give lcm(4, 8, 12) = 24. Both parts must hold this
    // common grid, not 8 and 12 of their own, so that a count means the same length in each.
    build({kMarkerTypeMeasure}, {{{note(1, 8)}}, {{note(1, 12)}}});
    setMeter(1, 4, 4);
    recomputeMeasureLcm(document, 0);
    EXPECT_EQ(metaValue(1, PROP_RHYTHMIC_LCM), 24u);
    EXPECT_EQ(partValue(0, 1, PROP_RHYTHMIC_LCM), 24u);
    EXPECT_EQ(partValue(1, 1, PROP_RHYTHMIC_LCM), 24u);
}

TEST_F(RecountTest, FirstMeasureMeterEntersEveryGrid)
{
    // Measures 2 and 3 hold quarters under 4/4, which alone would give a grid of 4. The 8 of the
    // opening 6/8 raises theirs to 8 as well.
    build({kMarkerTypeMeasure, kMarkerTypeMeasure, kMarkerTypeMeasure}, {{{note(1, 8)}, {note(1, 4)}, {note(1, 4)}}});
    setMeter(1, 6, 8);
    setMeter(2, 4, 4);
    fullRecount(document);
    for (std::uint32_t m = 1; m <= 3; ++m) {
        EXPECT_EQ(metaValue(m, PROP_RHYTHMIC_LCM), 8u) << m;
        EXPECT_EQ(partValue(0, m, PROP_RHYTHMIC_LCM), 8u) << m;
    }
    // Bounds count grid units: 4/4 on a grid of 8 is 4 * 8 / 4 = 8, and 6/8 is 6 * 8 / 8 = 6.
    EXPECT_EQ(metaValue(2, PROP_RHYTHMIC_BOUND), 8u);
    EXPECT_EQ(metaValue(1, PROP_RHYTHMIC_BOUND), 6u);
}

// The divisor whose fold would overflow is passed over: the grid follows
// from the packets, whatever grid the measure had before (a delta and its
// inverse must leave it as it was).
TEST_F(RecountTest, DivisorThatWouldOverflowTheGridIsPassedOver)
{
    Score_log_capture log;
    // 65521 and 65519 share no factor, so their lcm is the product 4292870399, which just fits in
    // 32 bits. Folding in 3 would triple it, so the 3 is dropped.
    build({kMarkerTypeMeasure, kMarkerTypeMeasure}, {{{note(1, 65521), note(1, 65519), note(1, 3)}, {note(1, 0)}}});
    for (const std::uint32_t previous : {4u, 9u}) {
        document.metapart().cachedMarkerNode(1)->m_packet.setUInt32(PROP_RHYTHMIC_LCM, previous);
        document.partAt(0)->cachedMarkerNode(1)->m_packet.setUInt32(PROP_RHYTHMIC_LCM, previous);
        recomputeMeasureLcm(document, 0);
        EXPECT_EQ(metaValue(1, PROP_RHYTHMIC_LCM), 65521u * 65519u);
        EXPECT_EQ(partValue(0, 1, PROP_RHYTHMIC_LCM), 65521u * 65519u);
    }
    // The zero divisor of measure 2 is passed over; the rest of the grid stands.
    EXPECT_EQ(partValue(0, 2, PROP_RHYTHMIC_LCM), 1u);
    // Two runs, each passing over the 3 and the 0, make four lines.
    EXPECT_EQ(log.texts().size(), 4u);
}

TEST_F(RecountTest, BoundsFollowMeterExceptForShortMeasuresWithContent)
{
    // The parts list only two measures, so the second pickup stays empty.
    build({kMarkerTypeMeasure, kMarkerTypePickup, kMarkerTypePickup},
          {{{note(1, 4)}, {note(1, 4)}}, {{note(1, 4)}, {note(1, 4)}}});
    setMeter(1, 3, 4);
    fullRecount(document);
    const std::uint32_t grid = metaValue(1, PROP_RHYTHMIC_LCM);
    // The counts below are in units of this grid. With 4, a unit is a quarter: the bound 3 is the
    // whole 3/4 and the total 1 is the single note.
    ASSERT_EQ(grid, 4u);
    EXPECT_EQ(metaValue(1, PROP_RHYTHMIC_BOUND), 3u);
    EXPECT_EQ(metaValue(1, PROP_RHYTHMIC_TOTAL), 1u);
    EXPECT_EQ(partValue(1, 1, PROP_RHYTHMIC_BOUND), 3u);
    // A pickup with content is as long as that content, not as the meter.
    EXPECT_EQ(metaValue(2, PROP_RHYTHMIC_BOUND), 1u);
    // An empty pickup takes the meter's length.
    EXPECT_EQ(metaValue(3, PROP_RHYTHMIC_TOTAL), 0u);
    EXPECT_EQ(metaValue(3, PROP_RHYTHMIC_BOUND), 3u);
}

TEST_F(RecountTest, HeaderPacketsAreNumberedInListOrder)
{
    Core_packet numbered(PACKET_PAGE_TEXT);
    // A number set beforehand is kept and does not move the count on: the next packet gets 2, not
    // 51.
    numbered.setUInt32(PROP_SCORE_OBJNUM, 50);
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    document.headerPackets().pushBack(Core_packet(PACKET_PAGE_TEXT));
    document.headerPackets().pushBack(numbered);
    document.headerPackets().pushBack(Core_packet(PACKET_STAFF_TITLE));
    numberHeaderPackets(document);
    std::vector<std::uint32_t> objnums;
    for (Core_packet_node* node = document.headerPackets().firstNode(); node != document.headerPackets().endNode();
         node = node->m_next) {
        std::uint32_t objnum = 0;
        // A packet type that cannot hold an object number is listed as 0, as expected of the
        // document packet.
        if (node->m_packet.canHaveProperty(PROP_SCORE_OBJNUM))
            node->m_packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
        objnums.push_back(objnum);
    }
    EXPECT_EQ(objnums, (std::vector<std::uint32_t>{0, 1, 50, 2}));
}

TEST_F(RecountTest, RehearsalTextIsTheLastAtOrBeforeThePosition)
{
    build({kMarkerTypeMeasure, kMarkerTypeMeasure, kMarkerTypeMeasure}, {});
    Core_packet_list& meta = document.metapart().packetList();
    Core_packet rehearsal(PACKET_REHEARSAL);
    rehearsal.setUInt32(PROP_RHYTHMIC_COUNT, 0);
    rehearsal.setString(PROP_SCORE_TEXT, u"A");
    // Placed before marker 3, the rehearsal mark belongs to measure 2. A lookup in measure 1 is
    // too early for it, and one in measure 3 has to reach back to find it.
    meta.insertBefore(document.metapart().cachedMarkerNode(3), rehearsal);
    // The insertion came after build made the cache, so the cache is refreshed before the lookups.
    document.metapart().rebuildMarkerCache();
    ustring text = u"unchanged";
    EXPECT_FALSE(rehearsalTextAt(document, Score_pos(1, 0, 1), text));
    EXPECT_EQ(text, u"unchanged");
    EXPECT_TRUE(rehearsalTextAt(document, Score_pos(3, 0, 1), text));
    EXPECT_EQ(text, u"A");
}

}  // namespace
