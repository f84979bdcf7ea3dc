// The connector paste-up of a staff: region markings, single-packet
// markings and tempo changes, shown as dumps of the system's connectors.
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_seq_items.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/pasteup/score_pasteup_regions.h"
#include "score_obj/score_con_gliss.h"
#include "score_obj/score_con_slur.h"
#include "tests/score/pasteup/staffconn_fixture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace staffconn_test {
namespace {

using pasteup_test::kLcm;
using pasteup_test::notesAt;

constexpr std::uint32_t kPart = 1;

// A bench of `measures` quarter-note measures for one part of `staves`
// staves whose system shows measures first..last.
std::unique_ptr<Score_bench> benchOf(std::uint32_t measures, std::uint8_t staves, std::uint32_t first,
                                     std::uint32_t last, const std::function<void(Score_bench&)>& extra = {})
{
    auto bench = std::make_unique<Score_bench>(measures);
    bench->addPart(kPart, staves);
    for (std::uint32_t m = 1; m <= measures; ++m)
        for (std::uint8_t s = 1; s <= staves; ++s)
            for (std::uint32_t c = 0; c < kLcm; ++c)
                bench->add(kPart, m, score_test::withObjnum(notesAt(c, s), 1000 * s + 10 * m + c));
    if (extra)
        extra(*bench);
    bench->finish(first, last);
    return bench;
}

Score_part& partOf(Score_bench& bench)
{
    return *bench.document.findPart(kPart);
}

TEST(StaffConnectors, SlurAcrossSystemBreakGivesPieceZeroThenOne)
{
    // One slur from the last measure of the first system into the second.
    std::string dumps[2];
    for (int s = 0; s < 2; ++s) {
        auto bench = benchOf(4, 1, s == 0 ? 1 : 3, s == 0 ? 2 : 4);
        setSystemRanges(bench->layout, {{1, 2}, {3, 4}});
        partOf(*bench).maps().slurMap(1).m_pairs.push_back(
            regionEntry(PACKET_SLUR, Score_pos(2, 1, kLcm), Score_pos(3, 2, kLcm)));
        pasteupConnectors(*bench);
        dumps[s] = dumpConnectors(bench->system);
        const TRegion_pair& entry = partOf(*bench).maps().slurMap(1).m_pairs.front();
        EXPECT_TRUE(entry.m_rendered_staff_side == kStaffSideAbove || entry.m_rendered_staff_side == kStaffSideBelow);
    }
    EXPECT_EQ(dumps[0], "slur staff 0 f1@2:1/4 -> out@2:end piece 0\n");
    EXPECT_EQ(dumps[1], "slur staff 0 f0@3:0/1 -> f0@3:2/4 piece 1\n");
}

TEST(StaffConnectors, RegionEntryTestAtTheSystemsEdges)
{
    // The system shows measures 3..4.
    auto bench = benchOf(5, 1, 3, 4);
    struct Case {
        const char* what;
        Score_pos start;
        Score_pos end;
        bool taken;
    };
    const Case cases[] = {
        {"ends at count 0 of the first measure", Score_pos(2, 0, 4), Score_pos(3, 0, 4), true},
        {"ends on a grace note before it", Score_pos(2, 0, 4), Score_pos(3, 0, 4, 1), false},
        {"ends in the measure before", Score_pos(1, 0, 4), Score_pos(2, 3, 4), false},
        {"starts at the last measure's end", Score_pos(4, 3, 4), Score_pos(5, 1, 4), true},
        {"starts after the system", Score_pos(5, 0, 4), Score_pos(5, 2, 4), false},
        {"no end measure", Score_pos(3, 0, 4), Score_pos(0, 0, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(regionReachesSystem(bench->system, regionEntry(PACKET_SLUR, c.start, c.end)), c.taken) << c.what;
    bench->system.m_first_marker = 0;
    EXPECT_FALSE(regionReachesSystem(bench->system, regionEntry(PACKET_SLUR, Score_pos(3, 0, 4), Score_pos(4, 0, 4))))
        << "a system without a first marker takes nothing";
}

TEST(StaffConnectors, HairpinAsTextGivesCrescDimLine)
{
    for (const bool as_text : {false, true}) {
        auto bench = benchOf(2, 1, 1, 2);
        TRegion_pair entry = regionEntry(PACKET_HAIRPIN, Score_pos(1, 0, 4), Score_pos(1, 3, 4));
        ASSERT_EQ(entry.m_start_pkt.setBool(PROP_HAIRPIN_AS_TEXT, as_text), kPacketOk);
        ASSERT_EQ(entry.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, ENUM_HAIRPIN_DIRECTION_CRESC), kPacketOk);
        partOf(*bench).maps().hairpinMap(1).m_pairs.push_back(entry);
        pasteupConnectors(*bench);
        const std::string dump = dumpConnectors(bench->system);
        EXPECT_EQ(dump.rfind(as_text ? "cresc/dim staff 0" : "hairpin staff 0", 0), 0u) << dump;
        EXPECT_EQ(dump.find('\n'), dump.size() - 1) << dump;
    }
}

TEST(StaffConnectors, HiddenSlurOnlyWhileHiddenItemsAreRevealed)
{
    for (const bool reveal : {false, true}) {
        auto bench = benchOf(2, 1, 1, 2);
        bench->layout.m_reveal_hidden = reveal;
        TRegion_pair entry = regionEntry(PACKET_SLUR, Score_pos(1, 0, 4), Score_pos(1, 2, 4));
        ASSERT_EQ(entry.m_start_pkt.setBool(PROP_HIDDEN, true), kPacketOk);
        partOf(*bench).maps().slurMap(1).m_pairs.push_back(entry);
        pasteupConnectors(*bench);
        EXPECT_EQ(dumpConnectors(bench->system), reveal ? "slur staff 0 f0@1:0/4 -> f0@1:2/4 piece 0 revealed\n" : "")
            << "reveal " << reveal;
    }
}

TEST(StaffConnectors, OctaveLinesStayOnTheirOwnStaff)
{
    auto bench = benchOf(2, 2, 1, 2);
    TRegion_pair entry = regionEntry(PACKET_OCTAVE, Score_pos(1, 0, 4), Score_pos(1, 3, 4));
    entry.m_staff = 2;
    ASSERT_EQ(entry.m_start_pkt.setEnumCode(PROP_OCTAVE_TYPE, ENUM_OCTAVE_TYPE_8VA), kPacketOk);
    partOf(*bench).maps().octaveMap().m_pairs.push_back(entry);
    pasteupConnectors(*bench);
    const std::string dump = dumpConnectors(bench->system);
    EXPECT_EQ(dump.rfind("octave staff 1", 0), 0u) << dump;
    EXPECT_EQ(dump.find("staff 0"), std::string::npos) << dump;
}

TEST(StaffConnectors, GlissandoOfVoiceSixOnlyOnStaffTwo)
{
    auto bench = std::make_unique<Score_bench>(2);
    bench->addPart(kPart, 2);
    for (std::uint32_t c = 0; c < kLcm; ++c) {
        bench->add(kPart, 1, score_test::withObjnum(notesAt(c, 1), 10 + c));
        Core_packet lower = score_test::withObjnum(notesAt(c, 2), 20 + c);
        ASSERT_EQ(lower.setUInt8(PROP_VOICE, 6), kPacketOk);
        bench->add(kPart, 1, lower);
    }
    Core_packet gliss = pasteup_test::item(PACKET_GLISS, 1);
    ASSERT_EQ(gliss.setUInt32(PROP_RHYTHMIC_DIVIS, kLcm), kPacketOk);
    ASSERT_EQ(gliss.setInt(PROP_ATTACHED_VOICE, 6), kPacketOk);
    bench->add(kPart, 1, gliss);
    bench->finish(1, 2);
    pasteupConnectors(*bench);
    const std::string dump = dumpConnectors(bench->system);
    EXPECT_EQ(dump.rfind("gliss staff 1", 0), 0u) << dump;
    EXPECT_EQ(dump.find("staff 0"), std::string::npos) << dump;
}

TEST(StaffConnectors, GlissWithoutObjnumIsStampedOnceAndKeepsIt)
{
    auto bench = benchOf(1, 1, 1, 1, [](Score_bench& b) {
        Core_packet gliss = pasteup_test::item(PACKET_GLISS, 1);
        EXPECT_EQ(gliss.setUInt32(PROP_RHYTHMIC_DIVIS, kLcm), kPacketOk);
        b.add(kPart, 1, gliss);
    });
    const auto stamped = [&]() {
        for (const Core_packet& packet : pasteup_test::scorePackets(bench->document)) {
            std::uint32_t objnum = 0;
            if (packet.type() == PACKET_GLISS && packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk)
                return objnum;
        }
        return 0u;
    };
    pasteupConnectors(*bench);
    const std::uint32_t first = stamped();
    EXPECT_NE(first, 0u);
    const std::uint32_t counter = bench->document.objnumCounter();
    bench->system.m_connectors.clear();
    pasteupConnectors(*bench);
    EXPECT_EQ(stamped(), first) << "the next paste-up reuses the number";
    EXPECT_EQ(bench->document.objnumCounter(), counter);
    ASSERT_EQ(bench->system.m_connectors.size(), 1u);
    EXPECT_EQ(bench->system.m_connectors.front()->m_score_objnum, static_cast<std::int32_t>(first));
}

// The paste-up reads a glissando's notes from the system's rhythm tables;
// the connector must join the notes that tables built from the part's own
// packets give: in its measure, into the next frame, on the lower staff.
TEST(StaffConnectors, GlissandoJoinsTheNotesOfItsOwnTableBuild)
{
    struct Gliss_case {
        std::uint32_t marker;
        std::uint32_t count;
        std::uint8_t voice;
        std::uint32_t objnum;
    };
    const std::vector<Gliss_case> cases = {
        {1, 1, 1, 901},  // to the next chord of its measure
        {1, 3, 1, 902},  // to the first chord of the next frame
        {2, 0, 6, 903},  // voice 6: staff 2's chords
        {2, 2, 6, 904},
    };
    auto bench = std::make_unique<Score_bench>(2);
    bench->addPart(kPart, 2);
    for (std::uint32_t m = 1; m <= 2; ++m)
        for (std::uint32_t c = 0; c < kLcm; ++c) {
            const auto step = static_cast<std::int8_t>(2 * c + m);
            bench->add(kPart, m, chord(c, 1, 1, 100 * m + c, {Score_pitch(step, 0), Score_pitch(step + 2, 0)}));
            bench->add(kPart, m,
                       pasteup_test::withStaff(
                           chord(c, 1, 6, 100 * m + 50 + c, {Score_pitch(static_cast<std::int8_t>(-step), 0)}), 2));
        }
    std::vector<Core_packet> glisses;
    for (const Gliss_case& c : cases) {
        Core_packet gliss = score_test::withObjnum(pasteup_test::item(PACKET_GLISS, c.count), c.objnum);
        ASSERT_EQ(gliss.setUInt32(PROP_RHYTHMIC_DIVIS, kLcm), kPacketOk);
        ASSERT_EQ(gliss.setInt(PROP_ATTACHED_VOICE, c.voice), kPacketOk);
        bench->add(kPart, c.marker, gliss);
        glisses.push_back(gliss);
    }
    bench->finish(1, 2);
    pasteupConnectors(*bench);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Gliss_case& c = cases[i];
        const std::uint64_t key = (static_cast<std::uint64_t>(c.voice >= 5 ? 2 : 1) << 32) | kPart;
        const auto expected =
            Score_con_gliss::build(bench->document, bench->layout, bench->system, key, c.marker, glisses[i], nullptr);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(expected->m_objnum_end, 0) << "case " << i << ": the case must find an end note";
        const Score_con_gliss* built = nullptr;
        for (const auto& connector : bench->system.m_connectors)
            if (connector->m_score_objnum == static_cast<std::int32_t>(c.objnum))
                built = dynamic_cast<const Score_con_gliss*>(connector.get());
        ASSERT_NE(built, nullptr) << "case " << i;
        EXPECT_EQ(built->m_objnum_start, expected->m_objnum_start) << "case " << i;
        EXPECT_EQ(built->m_objnum_end, expected->m_objnum_end) << "case " << i;
        EXPECT_EQ(built->m_staff_num_start, expected->m_staff_num_start) << "case " << i;
        EXPECT_EQ(built->m_staff_num_end, expected->m_staff_num_end) << "case " << i;
        EXPECT_EQ(built->m_start_pitch, expected->m_start_pitch) << "case " << i;
        EXPECT_EQ(built->m_end_pitch, expected->m_end_pitch) << "case " << i;
        EXPECT_EQ(built->m_gliss_down, expected->m_gliss_down) << "case " << i;
        EXPECT_EQ(built->m_gliss_staff_degrees, expected->m_gliss_staff_degrees) << "case " << i;
    }
}

TEST(StaffConnectors, TempoChangesOncePerTempoGroup)
{
    // Staves 0 and 1 share a tempo group, staff 2 starts another.
    auto bench = benchOf(2, 3, 1, 2);
    bench->system.m_staves[0].m_tempo_group = 1;
    bench->system.m_staves[1].m_tempo_group = 1;
    bench->system.m_staves[2].m_tempo_group = 2;
    bench->document.metapart().maps().tempochgMap().m_pairs.push_back(
        regionEntry(PACKET_TEMPO_CHANGE, Score_pos(1, 0, 4), Score_pos(2, 2, 4)));
    pasteupConnectors(*bench);
    std::string staves;
    for (const auto& connector : bench->system.m_connectors)
        if (std::string(connector->typeName()) == "tempochg")
            staves += std::to_string(connector->m_staff_idx);
    EXPECT_EQ(staves, "02");
}

std::string kindsOf(const Score_system& system)
{
    std::string kinds;
    for (const auto& connector : system.m_connectors)
        kinds += std::string(kinds.empty() ? "" : " ") + connector->typeName();
    return kinds;
}

Score_seq_item seqItem(std::int32_t kind, double start, double stop)
{
    Score_seq_item item;
    item.m_item_type = kind;
    item.m_start_rtime = start;
    item.m_stop_rtime = stop;
    item.m_score_objnum = 900;
    item.m_pitch = Score_pitch(0, 0);
    return item;
}

// Timeline bars and strokes come after the region markings and before the
// bends, only on a sequence staff; items outside the system and unknown
// kinds add nothing.
TEST(StaffConnectors, TimelineItemsOnlyOnASequenceStaffBetweenRegionsAndBends)
{
    for (const bool sequence : {true, false}) {
        auto bench = benchOf(4, 1, 1, 2);
        bench->system.m_staves[0].m_is_sequence = sequence;
        Score_part& part = partOf(*bench);
        part.maps().slurMap(1).m_pairs.push_back(regionEntry(PACKET_SLUR, Score_pos(1, 0, 4), Score_pos(1, 2, 4)));
        part.maps().bendMap().m_pairs.push_back(regionEntry(PACKET_BEND, Score_pos(2, 0, 4), Score_pos(2, 1, 4)));
        part.seqItems() = {seqItem(kSeqItemNote, 0.5, 1.0), seqItem(kSeqItemMidi, 1.5, 1.5),
                           seqItem(kSeqItemNote, 6.5, 7.0), seqItem(3, 0.5, 1.0)};
        pasteupConnectors(*bench);
        EXPECT_EQ(kindsOf(bench->system), sequence ? "slur tmnote tmnote bend" : "slur bend")
            << "sequence staff " << sequence;
    }
}

// Bends take the region test and the "Hidden" test, but no range test.
TEST(StaffConnectors, BendsReachingTheSystemHiddenOnesOnlyRevealed)
{
    struct Case {
        const char* what;
        Score_pos start;
        Score_pos end;
        bool hidden;
        bool reveal;
        const char* dump;
    };
    const Case cases[] = {
        {"in the system", Score_pos(2, 1, 4), Score_pos(2, 3, 4), false, false, "bend"},
        {"from the system before", Score_pos(2, 1, 4), Score_pos(3, 1, 4), false, false, "bend"},
        {"after the system", Score_pos(4, 0, 4), Score_pos(4, 2, 4), false, false, ""},
        {"hidden", Score_pos(2, 1, 4), Score_pos(2, 3, 4), true, false, ""},
        {"hidden, revealed", Score_pos(2, 1, 4), Score_pos(2, 3, 4), true, true, "bend revealed"},
    };
    for (const Case& c : cases) {
        auto bench = benchOf(4, 1, 2, 3);
        bench->layout.m_reveal_hidden = c.reveal;
        TRegion_pair entry = regionEntry(PACKET_BEND, c.start, c.end);
        if (c.hidden) {
            ASSERT_EQ(entry.m_start_pkt.setBool(PROP_HIDDEN, true), kPacketOk);
        }
        partOf(*bench).maps().bendMap().m_pairs.push_back(entry);
        pasteupConnectors(*bench);
        std::string dump;
        for (const auto& connector : bench->system.m_connectors)
            dump += std::string(connector->typeName()) + (connector->m_object_revealed ? " revealed" : "");
        EXPECT_EQ(dump, c.dump) << c.what;
    }
}

// Guitar tie techniques stand only on a tablature staff.
TEST(StaffConnectors, GuitarTieTechniquesOnlyOnATablatureStaff)
{
    for (const bool tablature : {true, false}) {
        auto bench = benchOf(1, 1, 1, 1, [](Score_bench& b) {
            Core_packet technique = pasteup_test::item(PACKET_GUITAR_TIE_TECHNIQUE, 1);
            EXPECT_EQ(technique.setUInt32(PROP_RHYTHMIC_DIVIS, kLcm), kPacketOk);
            b.add(kPart, 1, technique);
        });
        if (tablature)
            bench->system.m_staves[0].m_staff_type = kStaffTypeTablature;
        pasteupConnectors(*bench);
        EXPECT_EQ(kindsOf(bench->system).empty(), !tablature) << kindsOf(bench->system);
    }
}

// A slur whose start measure no system of the layout shows gets a negative
// piece number: it is still drawn, and a drag writes no reshaping points.
TEST(StaffConnectors, SlurFromMeasureNoSystemShowsIsDrawnAndWritesNothing)
{
    struct Case {
        const char* what;
        std::uint32_t start_marker;
        bool writes;
    };
    const Case cases[] = {{"starts in the first system", 2, true}, {"starts before every system", 1, false}};
    for (const Case& c : cases)
        for (const std::pair<std::uint32_t, std::uint32_t>& range :
             {std::pair<std::uint32_t, std::uint32_t>{2, 3}, std::pair<std::uint32_t, std::uint32_t>{4, 5}}) {
            auto bench = benchOf(5, 1, range.first, range.second);
            setSystemRanges(bench->layout, {{2, 3}, {4, 5}});
            partOf(*bench).maps().slurMap(1).m_pairs.push_back(
                regionEntry(PACKET_SLUR, Score_pos(c.start_marker, 1, kLcm), Score_pos(5, 2, kLcm)));
            pasteupConnectors(*bench);
            ASSERT_EQ(bench->system.m_connectors.size(), 1u) << c.what;
            auto* slur = dynamic_cast<Score_con_slur*>(bench->system.m_connectors.front().get());
            ASSERT_NE(slur, nullptr);
            EXPECT_EQ(slur->m_slur_points.m_segment_num < 0, !c.writes) << c.what;

            Score_pasteup_ctx ctx;
            ctx.m_canvas = &bench->canvas;
            ctx.m_layout = &bench->layout;
            ctx.m_system = &bench->system;
            ctx.m_part = &partOf(*bench);
            ctx.m_staff_num = 1;
            bench->system.fillStaffDrawInfo(bench->system.m_staves[0], ctx);
            slur->process(ctx, bench->document);
            Score_slur_curve curve;
            EXPECT_TRUE(slur->curve(ctx, false, curve)) << c.what << ": the piece is drawn";

            Score_drag_info drag;
            drag.m_edited_packet = Core_packet(PACKET_SLUR);
            drag.m_region_end_packet = Core_packet(PACKET_SLUR);
            drag.m_drag_point = kSlurStartHandleId;
            drag.m_dx = 5.0f;
            drag.m_screen_dx = 5.0f;
            slur->dragpointDrag(ctx, drag);
            EXPECT_EQ(drag.m_edited_packet.hasProperty(PROP_SLUR_START_POINTS), c.writes) << c.what;
        }
}

}  // namespace
}  // namespace staffconn_test
