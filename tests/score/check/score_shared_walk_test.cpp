// The passes that read the metapart once for every part (meters and keys
// from the metapart, rest runs, multi-measure rests, the grids, bounds, ties
// and beam sides of the recount) against plain versions that walk the
// metapart for each part, on generated scores with pickups, partials, meter
// changes, sparse, empty and stray-marker parts. Both must leave the same
// packets and the same maps.
#include "core/core_property_ids.h"
#include "score/check/score_bookkeeping.h"
#include "score/check/score_document_check.h"
#include "score/check/score_recount.h"
#include "score/maps/score_map_kinds.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "score/records/score_timesig.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// ---- plain versions: every part steps through the metapart

std::uint32_t plainGrid(const Score_part& part, std::uint32_t marker)
{
    Score_timesig timesig;
    if (!part.maps().timesigMap(1).valueAt(Score_pos(marker, 0, 1, 0), timesig) || timesig.m_meter_divisor == 0)
        return 1;
    return timesig.m_meter_divisor;
}

std::uint32_t plainLcm(std::uint32_t a, std::uint32_t b)
{
    return a / std::gcd(a, b) * b;
}

// Every divisor in the generated scores is small, so no grid overflows.
void plainMeasureLcms(Score_document& document)
{
    struct Walk {
        Core_packet_node* node;
        Core_packet_node* end;
        std::uint32_t marker() const
        {
            std::uint32_t marker = 0;
            node->m_packet.getUInt32(PROP_MARKER, marker);
            return marker;
        }
        void seek()
        {
            while (node != end &&
                   !(node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.hasProperty(PROP_MARKER)))
                node = node->m_next;
        }
    };
    std::vector<Score_part*> parts{&document.metapart()};
    for (Score_part& part : document.partsVector())
        parts.push_back(&part);
    std::vector<Walk> walks;
    for (Score_part* part : parts) {
        walks.push_back({part->packetList().firstNode(), part->packetList().endNode()});
        walks.back().seek();
    }
    const std::uint32_t first = plainGrid(document.metapart(), 1);
    for (;;) {
        bool any = false;
        std::uint32_t current = 0;
        for (const Walk& walk : walks)
            if (walk.node != walk.end && (!any || walk.marker() < current)) {
                current = walk.marker();
                any = true;
            }
        if (!any)
            return;
        std::uint32_t grid = first;
        for (Score_part* part : parts)
            grid = plainLcm(grid, plainGrid(*part, current));
        std::vector<Core_packet*> points;
        for (Walk& walk : walks) {
            if (walk.node == walk.end || walk.marker() != current)
                continue;
            points.push_back(&walk.node->m_packet);
            for (walk.node = walk.node->m_next;
                 walk.node != walk.end && walk.node->m_packet.type() != PACKET_MARKER_POINT;
                 walk.node = walk.node->m_next)
                for (const std::int32_t id : {PROP_DURATION_DIVIS, PROP_SPECIFIC_DIVIS, PROP_TUPLETGRP_DIVIS}) {
                    std::uint32_t divisor = 0;
                    if (walk.node->m_packet.canHaveProperty(id) &&
                        walk.node->m_packet.getUInt32(id, divisor) == kPacketOk && divisor != 0)
                        grid = plainLcm(grid, divisor);
                }
            walk.seek();
        }
        for (Core_packet* point : points)
            point->setUInt32(PROP_RHYTHMIC_LCM, grid);
    }
}

void plainFullRecount(Score_document& document)
{
    numberHeaderPackets(document);
    std::vector<std::uint32_t> changed;
    renumberMeasures(document, changed);
    plainMeasureLcms(document);
    recountMeasure(document.metapart(), 0);
    for (Score_part& part : document.partsVector())
        recountMeasure(part, 0);
    // Measure by measure; the generated metaparts repeat no marker.
    for (const auto& entry : document.metapart().markerCache())
        recomputeMeasureBounds(document, entry.first);
    renumberGraceNotesInParts(document, 0);
    assignObjnumsInParts(document, 0);
    const Score_part& metapart = document.metapart();
    std::uint32_t previous = 0;
    for (std::uint32_t m = metapart.firstMarker(); m != 0; m = findNextMarker(metapart, m)) {
        for (Score_part& part : document.partsVector())
            relinkTiesAllVoices(part, document, previous, m);
        previous = m;
    }
    for (std::uint32_t m = metapart.firstMarker(); m != 0; m = findNextMarker(metapart, m))
        for (Score_part& part : document.partsVector())
            relinkBeamSidesAllVoices(part, m);
}

bool countsItems(const Core_packet& point)
{
    std::uint32_t visible = 0;
    std::uint32_t hidden = 0;
    point.getUInt32(PROP_NON_RESTING_ITEM_COUNT, visible);
    point.getUInt32(PROP_NON_RESTING_HIDDEN_ITEM_COUNT, hidden);
    return visible != 0 || hidden != 0;
}

void plainRestingMap(Score_document& document, Score_part& part)
{
    Score_region_list& runs = part.maps().resting_map;
    runs.clear();
    bool open = false;
    Score_pos start;
    std::uint32_t previous = 0;
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         cursor.stepForward();) {
        std::uint32_t marker = 0;
        cursor.packet()->getUInt32(PROP_MARKER, marker);
        const Core_packet_node* own = part.cachedMarkerNode(marker);
        const bool has_items = own != nullptr && countsItems(own->m_packet);
        if (has_items && open) {
            TRegion_pair run;
            run.m_start_pos = start;
            run.m_end_pos = Score_pos(previous, kMeasureEndCount, 1, 0);
            runs.m_pairs.push_back(run);
            open = false;
        } else if (!has_items && !open) {
            open = true;
            start = cursor.position();
        }
        previous = marker;
    }
    if (open) {
        TRegion_pair run;
        run.m_start_pos = start;
        run.m_end_pos = endPos(document.metapart());
        runs.m_pairs.push_back(run);
    }
    runs.sort();
}

void plainMbarRestMap(Score_document& document, Score_part& part)
{
    Score_region_list& rests = part.maps().mbar_rest_map;
    rests.clear();
    if (part.isMetapart())
        return;
    for (const TRegion_pair& run : part.maps().resting_map.m_pairs) {
        const std::uint32_t last = run.m_end_pos.m_marker;
        TRegion_pair piece = run;
        std::uint32_t from = run.m_start_pos.m_marker;
        std::uint32_t previous = from;
        bool open = true;
        int pending = 0;  // 1 restart, 2 skip
        auto closeBefore = [&](std::uint32_t marker) {
            if (open && from != marker) {
                TRegion_pair split = piece;
                split.m_start_pos.m_marker = from;
                split.m_end_pos = Score_pos(previous, kMeasureEndCount, 1, 0);
                rests.m_pairs.push_back(split);
            }
        };
        Score_part_cursor cursor = document.metapart().cursorAtMarkerFiltered(
            run.m_start_pos.m_marker, Score_part_filter::ofType(PACKET_MARKER_POINT));
        while (cursor.stepForward()) {
            const std::uint32_t marker = cursor.currentMarker();
            if (marker > last)
                break;
            if (pending == 2) {
                pending = 1;
                previous = marker;
                continue;
            }
            if (pending == 1) {
                from = marker;
                open = true;
                pending = 0;
            }
            std::uint16_t type = kMarkerTypeMeasure;
            cursor.packet()->getEnumCode(PROP_MARKER_TYPE, type);
            if (type == kMarkerTypePickup || type == kMarkerTypePartial) {
                closeBefore(marker);
                open = false;
                pending = type == kMarkerTypePickup ? 1 : 2;
            } else if (countsItems(*cursor.packet())) {
                closeBefore(marker);
                from = marker;
            }
            previous = marker;
        }
        if (open) {
            piece.m_start_pos.m_marker = from;
            rests.m_pairs.push_back(piece);
        }
    }
}

void plainRow(const Score_map_kind_row& row, Score_document& document, Score_part& part)
{
    if (row.m_kind == Score_map_kind::Resting) {
        plainRestingMap(document, part);
        return;
    }
    if (row.m_kind == Score_map_kind::Mbar_rests) {
        plainMbarRestMap(document, part);
        return;
    }
    rebuildMapKind(row, document, part);
}

void plainMapPass(Score_document& document, Score_check_pass pass)
{
    for (const Score_map_kind_row& row : scoreMapKinds()) {
        if (row.m_check_pass != pass)
            continue;
        if (row.m_scope != Score_map_scope::Parts)
            plainRow(row, document, document.metapart());
        if (row.m_scope == Score_map_scope::Parts || row.m_scope == Score_map_scope::Metapart_and_parts)
            for (Score_part& part : document.partsVector())
                plainRow(row, document, part);
    }
}

// ---- generated scores

Core_packet meter(std::uint32_t count, std::uint32_t divisor)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {count});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {divisor});
    return packet;
}

Core_packet keysig(std::uint16_t tonic)
{
    Core_packet packet(PACKET_KEY_SIGNATURE);
    packet.setEnumCode(PROP_TONIC, tonic);
    return packet;
}

Core_packet marker(std::uint32_t m, std::uint16_t type = kMarkerTypeMeasure)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, m);
    if (type != kMarkerTypeMeasure)
        packet.setEnumCode(PROP_MARKER_TYPE, type);
    return packet;
}

enum class Shape { Full, Sparse, Empty, Stray };

void generate(Score_document& document, unsigned seed, std::uint32_t measures)
{
    std::mt19937 random(seed);
    auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
    Core_packet_list& meta = document.metapart().packetList();
    for (std::uint32_t m = 1; m <= measures; ++m) {
        const std::uint16_t type = m == 1 && chance(50) ? kMarkerTypePickup
                                   : m > 2 && chance(8) ? kMarkerTypePickup
                                   : m > 2 && chance(8) ? kMarkerTypePartial
                                                        : kMarkerTypeMeasure;
        meta.pushBack(marker(m, type));
        if (m == 1 || chance(10))
            meta.pushBack(meter(2 + random() % 5, m == 1 ? 4 : 1u << (1 + random() % 3)));
        if (m == 1 || chance(8))
            meta.pushBack(keysig(static_cast<std::uint16_t>(1 + random() % 21)));
        if (chance(10)) {
            Core_packet tempo(PACKET_TEMPO);
            tempo.setDouble(PROP_BEATS_PER_MIN, 90.0);
            meta.pushBack(tempo);
        }
    }
    score_test::addEnd(meta);
    const Shape shapes[] = {Shape::Full, Shape::Sparse, Shape::Empty, Shape::Stray, Shape::Full, Shape::Sparse};
    for (const Shape shape : shapes) {
        Core_packet_list& list = document.addPart(0)->packetList();
        Core_packet control(PACKET_PART_CONTROL);
        control.setUInt8(PROP_NUMBER_OF_STAFFS, static_cast<std::uint8_t>(1 + random() % 2));
        list.pushBack(control);
        if (shape == Shape::Empty)
            continue;
        for (std::uint32_t m = 1; m <= measures; ++m) {
            if (shape == Shape::Sparse && chance(60))
                continue;
            list.pushBack(marker(m));
            if (shape == Shape::Stray && m % 7 == 0)
                list.pushBack(marker(measures + m));
            if (chance(5))
                list.pushBack(meter(3, 8));
            if (chance(25))
                continue;  // a resting measure
            const std::uint32_t divisor = std::vector<std::uint32_t>{4, 8, 12}[random() % 3];
            for (std::uint8_t voice = 1; voice <= 1 + random() % 2; ++voice) {
                for (std::uint32_t n = 0; n < 3; ++n) {
                    Core_packet note(PACKET_NOTES);
                    note.setUInt8(PROP_VOICE, voice);
                    note.setUInt32(PROP_DURATION_COUNT, 1);
                    note.setUInt32(PROP_DURATION_DIVIS, divisor);
                    note.setUInt16Vector(PROP_PITCHES, {static_cast<std::uint16_t>(30 + random() % 3)});
                    list.pushBack(note);
                }
                if (chance(40)) {
                    Core_packet tie(PACKET_TIE);
                    tie.setUInt8(PROP_ATTACHED_VOICE, voice);
                    tie.setUInt32(PROP_SPECIFIC_COUNT, random() % 3);
                    tie.setUInt32(PROP_SPECIFIC_DIVIS, divisor);
                    tie.setUInt16(PROP_ATTACHED_PITCH, static_cast<std::uint16_t>(30 + random() % 3));
                    list.pushBack(tie);
                }
                if (chance(30)) {
                    Core_packet beam(PACKET_BEAM);
                    beam.setUInt8(PROP_ATTACHED_VOICE, voice);
                    beam.setUInt32(PROP_SPECIFIC_COUNT, 0);
                    beam.setUInt32(PROP_SPECIFIC_DIVIS, divisor);
                    beam.setEnumCode(PROP_BEAM_SIDE, static_cast<std::uint16_t>(1 + random() % 2));
                    list.pushBack(beam);
                }
            }
        }
        score_test::addEnd(list);
    }
}

// The state the recount starts from in the check.
void prepare(Score_document& document)
{
    rebuildMarkerCaches(document);
    readStaffSetupsOfParts(document);
    for (Score_part* part : {&document.metapart()}) {
        for (const auto& entry : part->markerCache())
            countNonResting(*part, entry.first);
    }
    for (Score_part& part : document.partsVector())
        for (const auto& entry : part.markerCache())
            countNonResting(part, entry.first);
}

// ---- comparison

void expectSame(const Score_pos& a, const Score_pos& b, const char* what)
{
    EXPECT_EQ(a.m_marker, b.m_marker) << what;
    EXPECT_EQ(a.m_count, b.m_count) << what;
    EXPECT_EQ(a.m_divis, b.m_divis) << what;
    EXPECT_EQ(a.m_grace_num, b.m_grace_num) << what;
}

void expectSameRuns(const Score_region_list& a, const Score_region_list& b, const char* what)
{
    ASSERT_EQ(a.m_pairs.size(), b.m_pairs.size()) << what;
    for (auto x = a.m_pairs.begin(), y = b.m_pairs.begin(); x != a.m_pairs.end(); ++x, ++y) {
        expectSame(x->m_start_pos, y->m_start_pos, what);
        expectSame(x->m_end_pos, y->m_end_pos, what);
    }
}

void expectSameMaps(const Score_part& a, const Score_part& b)
{
    expectSameRuns(a.maps().resting_map, b.maps().resting_map, "resting");
    expectSameRuns(a.maps().mbar_rest_map, b.maps().mbar_rest_map, "multi-measure rests");
    ASSERT_EQ(a.maps().timesig_maps.size(), b.maps().timesig_maps.size());
    for (std::size_t s = 0; s < a.maps().timesig_maps.size(); ++s) {
        const auto& x = a.maps().timesig_maps[s].entries();
        const auto& y = b.maps().timesig_maps[s].entries();
        ASSERT_EQ(x.size(), y.size());
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            expectSame(i->first, j->first, "meter key");
            EXPECT_EQ(i->second.m_from_metapart, j->second.m_from_metapart);
            EXPECT_EQ(i->second.m_meter_divisor, j->second.m_meter_divisor);
            EXPECT_TRUE(i->second.m_packet == j->second.m_packet);
        }
    }
    ASSERT_EQ(a.maps().keysig_maps.size(), b.maps().keysig_maps.size());
    for (std::size_t s = 0; s < a.maps().keysig_maps.size(); ++s) {
        const auto& x = a.maps().keysig_maps[s].entries();
        const auto& y = b.maps().keysig_maps[s].entries();
        ASSERT_EQ(x.size(), y.size());
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            expectSame(i->first, j->first, "key key");
            EXPECT_EQ(i->second.m_tonic, j->second.m_tonic);
            EXPECT_EQ(i->second.m_tonic_prev, j->second.m_tonic_prev);
            EXPECT_EQ(i->second.m_has_prev, j->second.m_has_prev);
            EXPECT_EQ(i->second.m_objnum, j->second.m_objnum);
            EXPECT_EQ(i->second.m_from_metapart, j->second.m_from_metapart);
        }
    }
}

void expectSameDocuments(const Score_document& a, const Score_document& b)
{
    EXPECT_TRUE(a.metapart().packetList() == b.metapart().packetList());
    expectSameMaps(a.metapart(), b.metapart());
    ASSERT_EQ(a.partCount(), b.partCount());
    for (std::size_t i = 0; i < a.partCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "part " << i);
        EXPECT_TRUE(a.partAt(i)->packetList() == b.partAt(i)->packetList());
        expectSameMaps(*a.partAt(i), *b.partAt(i));
    }
}

TEST(SharedMetapartWalk, MatchesAWalkPerPartOnGeneratedScores)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Score_document shared;
        generate(shared, seed, 40);
        prepare(shared);
        Score_document plain = shared;

        rebuildMapPass(shared, Score_check_pass::Meters);
        fullRecount(shared);
        for (const Score_check_pass pass : {Score_check_pass::Times_and_keys, Score_check_pass::Tempo_and_ranges})
            rebuildMapPass(shared, pass);
        rebuildPartMaps(shared);

        plainMapPass(plain, Score_check_pass::Meters);
        plainFullRecount(plain);
        for (const Score_check_pass pass :
             {Score_check_pass::Times_and_keys, Score_check_pass::Tempo_and_ranges, Score_check_pass::Parts})
            plainMapPass(plain, pass);

        expectSameDocuments(shared, plain);
        // The scores are not trivial: some part rests in runs that split.
        std::size_t pieces = 0;
        for (const Score_part& part : shared.partsVector())
            pieces += part.maps().mbar_rest_map.m_pairs.size();
        EXPECT_GT(pieces, shared.partCount());
    }
}

}  // namespace
