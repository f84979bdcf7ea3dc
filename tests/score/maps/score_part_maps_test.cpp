// Segment maps and region lists of a part: the look-up in force at a
// position, the region order, and the value-map builders.
#include "score/maps/score_map_builders.h"

#include "core/core_property_ids.h"
#include "score_tools/score_expression.h"
#include "tests/score/score_test_packets.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

namespace {

// Checks the maps that hold, for a part, which value is in force from a position onward, and the
// region lists beside them. The first tests use the containers alone; those on Part_fixture put
// packets into a part, run one builder and read the map it filled. The order there is fixed:
// packets first, then the marker cache, then the builder, then the look-up. A value stays in force
// until the next entry, so many look-ups ask in a later measure than the one that holds the
// packet.
TEST(SegmentMap, ValueInForceAtPositions)
{
    Score_segment_map<int> map;
    int value = 0;
    EXPECT_FALSE(map.valueAt(Score_pos(1, 0, 1), value));
    map.setValue(Score_pos(5, 0, 1, 1), 1);
    map.setValue(Score_pos(7, 1, 4, 0), 2);
    map.setValue(Score_pos(7, 2, 8, 0), 3);  // an equal key replaces
    struct Case {
        Score_pos at;
        bool found;
        int value;
    };
    // Position 1/8 of measure 7 comes before the entry at 1/4, so the value from measure 5 still
    // holds. The entry at 1/4 reads 3, not 2, because 2/8 is the same key; that also leaves the
    // map with two entries.
    const Case cases[] = {
        {{4, 0, 1, 0}, false, 0}, {{5, 0, 1, 0}, true, 1},  // a grace-1 key precedes the main position
        {{7, 1, 4, 0}, true, 3},  {{7, 1, 8, 0}, true, 1},
        {{9, 1, 4, 0}, true, 3},  {{0, 0, 1, 0}, true, 1},  // marker 0: the first entry
    };
    for (const Case& c : cases) {
        // Reset for each case, so the row that finds nothing also shows that a failed look-up
        // leaves the output as it was.
        value = 0;
        EXPECT_EQ(map.valueAt(c.at, value), c.found) << c.at.m_marker;
        EXPECT_EQ(value, c.value) << c.at.m_marker;
    }
    EXPECT_EQ(map.size(), 2u);
}

TEST(RegionPair, NoteFlagAndLinksTakeNoPartInTheOrder)
{
    TRegion_pair a;
    a.m_start_pos = Score_pos(2, 0, 1);
    a.m_end_pos = Score_pos(3, 0, 1);
    TRegion_pair b = a;
    b.m_ends_on_note = true;
    b.m_link_back = 7;
    b.m_next_pos = Score_pos(4, 0, 1);
    // The set keeps only one of the two, so regions that differ just in the note flag or the links
    // can't both be stored; whichever is inserted second is dropped.
    TRegion_set set{a, b};
    EXPECT_EQ(set.size(), 1u);
    b.m_staff_side = kStaffSideAbove;
    set.insert(b);
    EXPECT_EQ(set.size(), 2u);
    TRegion_pair null_end = a;
    // A null position has marker 0, which would sort before measure 3 if ends were compared as
    // they stand.
    null_end.m_end_pos = Score_pos();
    null_end.m_region_id = 1;
    EXPECT_TRUE(a < null_end);  // marker-0 ends tie; the region id decides
}

TEST(PartMaps, PerStaffListsGrowOnDemand)
{
    Score_part_maps maps;
    maps.slur_maps.resize(1);
    // Asking for index 3 of a list with one entry fills it up to 3, which makes four lists.
    maps.slurMap(3);
    EXPECT_EQ(maps.slur_maps.size(), 4u);
}

TEST(PartMaps, GuitarTechniqueRegionsReachingIntoAMeasure)
{
    Score_part_maps maps;
    auto region = [](Score_pos start, Score_pos end) {
        TRegion_pair pair;
        pair.m_start_pos = start;
        pair.m_end_pos = end;
        // The technique is read from the region's start packet, so each region needs one with its
        // code set; positions alone would not match the filter.
        pair.m_start_pkt = Core_packet(PACKET_GUITAR_TECHNIQUE);
        pair.m_start_pkt.setEnumCode(PROP_GUITAR_TECHNIQUE, 3);
        return pair;
    };
    auto& list = maps.guitartechMap(1).m_pairs;
    list.push_back(region({5, 0, 1}, {7, 0, 1}));
    list.push_back(region({5, 0, 1}, {7, 0, 1, 2}));
    list.push_back(region({6, 0, 1}, {7, 1, 4}));
    list.push_back(region({8, 0, 1}, {9, 0, 1}));
    Score_region_list out;
    maps.guitarTechniqueRegions(out, 7, 3, 1);
    EXPECT_EQ(out.m_pairs.size(), 2u);
    // Measure 0 lifts the measure filter and gives all four regions. The result is 4 and not 2 +
    // 4, and the next call leaves it empty, so the output list is replaced by each call.
    maps.guitarTechniqueRegions(out, 0, 3, 1);
    EXPECT_EQ(out.m_pairs.size(), 4u);
    maps.guitarTechniqueRegions(out, 0, 2, 1);
    EXPECT_TRUE(out.m_pairs.empty());
}

// Six 4/4 measures in the metapart and a part owned by the document, so the part pointer is good
// only as long as the fixture's document. The part has no packets until a test calls fill().
struct Part_fixture : ::testing::Test {
    Score_document document;
    Score_part* part = nullptr;

    void SetUp() override
    {
        Core_packet_list& meta = document.metapart().packetList();
        for (std::uint32_t m = 1; m <= 6; ++m)
            meta.pushBack(score_test::markerPoint(m, 4, 4));
        score_test::addEnd(meta);
        document.metapart().rebuildMarkerCache();
        part = document.addPart(0);
    }

    // Writes a marker for each of the measures 1 to 6, followed by the packets given for it in
    // their listed order. A packet for a measure outside 1 to 6 is left out. It appends and closes
    // the list, so call it once in a test.
    void fill(const std::vector<std::pair<std::uint32_t, Core_packet>>& items)
    {
        Core_packet_list& list = part->packetList();
        for (std::uint32_t m = 1; m <= 6; ++m) {
            list.pushBack(score_test::markerPoint(m, 4, 4));
            for (const auto& [marker, packet] : items) {
                if (marker == m)
                    list.pushBack(packet);
            }
        }
        score_test::addEnd(list);
        // The cache describes the list as it was when last rebuilt, so this has to follow the last
        // insertion and come before any builder runs.
        part->rebuildMarkerCache();
    }
};

TEST_F(Part_fixture, ClefOffsetIsWrittenIntoThePacket)
{
    Core_packet clef(PACKET_CLEF);
    clef.setEnumCode(PROP_CLEF_TYPE, 8);
    clef.setInt8(PROP_CLEF_STAFF_POS, 4);
    fill({{2, clef}});
    buildClefMaps(document, *part);
    TClef_info info;
    ASSERT_TRUE(part->maps().clefMap(1).valueAt(Score_pos(3, 0, 1), info));
    EXPECT_EQ(info.m_clef_offset, 8);  // 6 + 4 - 2
    // The offset must be in two places, the info's own field and its copy of the packet, so that
    // readers of either get the same number.
    std::int32_t written = 0;
    info.m_packet.getInt(PROP_CLEF_OFFSET, written);
    EXPECT_EQ(written, 8);
    EXPECT_NE(info.m_objnum, 0u);
}

TEST_F(Part_fixture, TimeSignaturesTakeEffectAtTheMeasureStart)
{
    auto meter = [](std::vector<std::uint32_t> counts, std::vector<std::uint32_t> divisors) {
        Core_packet packet(PACKET_TIME_SIGNATURE);
        // A count of 2 would put the packet inside the measure; the key checked below is count 0,
        // so the builder ignores it.
        packet.setUInt32(PROP_RHYTHMIC_COUNT, 2);
        packet.setUInt32Vector(PROP_METER_COUNTS, counts);
        packet.setUInt32Vector(PROP_METER_DIVISORS, divisors);
        return packet;
    };
    fill({{2, meter({3, 2}, {8, 4})}, {3, meter({3, 2}, {8, 4, 2})}, {4, meter({3}, {0})}});
    part->maps().clearTimesigMaps();
    buildTimesigMaps(document, *part, nullptr);
    const auto& entries = part->maps().timesigMap(1).entries();
    // Only measure 2 yields an entry. Measure 3 has two counts but three divisors, and measure 4
    // has a divisor of 0; both are passed over, and the earlier meter stays in force.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(positionsEqual(entries.begin()->first, Score_pos(2, 0, 1, 0)));
    const Score_timesig& timesig = entries.begin()->second;
    // For 3/8 + 2/4 the common divisor is 8: the groups become 3 and 2 * 2 = 4, and the measure is
    // 7/8 long. The length is compared by cross products, so an unreduced fraction of the same
    // value passes too.
    EXPECT_EQ(timesig.m_meter_divisor, 8u);
    EXPECT_EQ(timesig.m_meter_groups, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(timesig.m_measure_length.m_count * 8, timesig.m_measure_length.m_divis * 7);
}

TEST_F(Part_fixture, KeySignatureOfThePartReplacesTheMetapartsAtItsKey)
{
    auto key = [](std::uint16_t tonic) {
        Core_packet packet(PACKET_KEY_SIGNATURE);
        packet.setEnumCode(PROP_TONIC, tonic);
        return packet;
    };
    Core_packet_list& meta = document.metapart().packetList();
    meta.insertBefore(meta.firstNode()->m_next, key(14));  // G major in measure 1
    Core_packet_node* fourth = meta.firstNode();
    // The key just inserted is a node as well, so four steps are needed from the marker of measure
    // 1 to that of measure 4: key, 2, 3, 4. Inserting before it puts the packet at the end of
    // measure 3.
    for (int i = 0; i < 4; ++i)
        fourth = fourth->m_next;
    meta.insertBefore(fourth, key(5));  // D major in measure 3
    document.metapart().rebuildMarkerCache();
    fill({{3, key(17)}});  // the part's own A major in measure 3
    part->maps().clearKeysigMaps();
    // The metapart's keys go in first and the part's own second, so that in measure 3 tonic 17
    // overwrites 5. With the calls swapped the metapart's key would be written last.
    buildKeysigMaps(document, *part, &document.metapart());
    buildKeysigMaps(document, *part, nullptr);
    TKeysig_info info;
    ASSERT_TRUE(part->maps().keysigMap(1).valueAt(Score_pos(3, 1, 4), info));
    EXPECT_EQ(info.m_tonic, 17);
    EXPECT_FALSE(info.m_from_metapart);
    EXPECT_TRUE(info.m_has_prev);
    // The previous key is the one from measure 1, not the replaced 5 that stood at the same
    // position.
    EXPECT_EQ(info.m_tonic_prev, 14);
    EXPECT_EQ(info.m_fifths, 3);
}

TEST_F(Part_fixture, UseInstrumentOnSecondStaffVoicesAndSoundingChain)
{
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {10000});
    use.setUInt32(PROP_RHYTHMIC_COUNT, 1);
    use.setUInt32(PROP_RHYTHMIC_DIVIS, 4);
    use.setEnumCode(PROP_APPLY_TO_VOICE, 3);
    use.setUInt8(PROP_STAFF, 2);
    // Has no track references. It must add no entry, which is why each map below has exactly one.
    Core_packet empty(PACKET_USE_INSTRUMENT);
    fill({{3, use}, {4, empty}});
    buildInstrumentMaps(document, *part);
    const auto& maps = part->maps();
    // Staff 2 owns voices 5 to 8, and the change is entered for all four of them while voice 1
    // gets nothing. The key has grace number 1, so it sorts ahead of the main position at 1/4 and
    // already applies to grace notes there.
    for (std::uint8_t voice = 5; voice <= 8; ++voice) {
        ASSERT_EQ(maps.instrument_maps.at(voice).size(), 1u);
        EXPECT_TRUE(positionsEqual(maps.instrument_maps[voice].entries().begin()->first, Score_pos(3, 1, 4, 1)));
    }
    EXPECT_TRUE(maps.instrument_maps.at(1).empty());
}

TEST_F(Part_fixture, TechniquesCarryOverUntilNorm)
{
    // The shipped list; it loads once per process, on first use.
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    loadExpressionListOnce();
    std::vector<Score_expression_def> starting;
    for (const Score_expression_def& definition : getExpressionList()) {
        if (definition.m_start_technique != 0)
            starting.push_back(definition);
    }
    // Must come before front() is used, which is undefined on an empty vector.
    if (starting.empty())
        GTEST_SKIP() << "no expression list with techniques";
    auto expression = [](const ustring& ident, std::uint32_t count) {
        Core_packet packet(PACKET_EXPRESSION);
        packet.setString(PROP_EXPRESSION_IDENT, ident);
        packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
        return packet;
    };
    fill({{2, expression(starting.front().m_ident_str, 0)}, {4, expression(u"normal", 0)}});
    buildTechniquesMaps(document, *part);
    Score_flagset flags;
    ASSERT_TRUE(part->maps().techniquesMap(1).valueAt(Score_pos(3, 0, 4), flags));
    EXPECT_EQ(flags.count(static_cast<std::uint32_t>(starting.front().m_start_technique)), 1u);
    // The look-up succeeds and gives an empty set: "normal" is an entry of its own that ends the
    // technique, not the lack of one. The flags variable still holds the earlier answer, so the
    // look-up has to overwrite it. The packets name no staff or voice, and map 8 is affected like
    // map 1.
    ASSERT_TRUE(part->maps().techniquesMap(8).valueAt(Score_pos(5, 0, 4), flags));
    EXPECT_TRUE(flags.empty());
}

TEST_F(Part_fixture, TabTuningDefaultsToStandardGuitar)
{
    // Markers only: with no tuning packet in the part, tabTuningAt has to supply the default
    // itself.
    fill({});
    buildGuitartuningMap(document, *part);
    Score_tab_tuning standard;
    standard.setStandardGuitarTuning();
    const Score_tab_tuning tuning = part->tabTuningAt(Score_pos(2, 0, 1));
    EXPECT_EQ(tuning.stringPitches(), standard.stringPitches());
    EXPECT_EQ(tuning.capo(), 0);
    EXPECT_TRUE(tuning.shortening().empty());
    // Asked again, the default is the same: nothing of one answer stays in the next.
    EXPECT_EQ(part->tabTuningAt(Score_pos(3, 0, 1)).stringPitches(), standard.stringPitches());
}

}  // namespace
