// The refresh after a delta rebuilds the rest and hairpin maps only around
// the measures the delta touched; after any run of deltas every map must
// still equal a fresh full rebuild from the packets.

#include "core/core_enum_codes.h"
#include "score/check/score_recount.h"
#include "score/maps/score_map_kinds.h"
#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score/tracks/score_instruments.h"
#include "score_delta_support.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace delta_test;

namespace {

constexpr std::uint32_t kLcm = 8;

// Every row of the map table on every part it covers, from cleared maps.
void rebuildAllMaps(Score_model& model)
{
    Score_part& meta = model.metapart();
    for (const Score_map_kind_row& row : scoreMapKinds()) {
        switch (row.m_scope) {
        case Score_map_scope::Document:
        case Score_map_scope::Metapart:
            rebuildMapKind(row, model, meta);
            break;
        case Score_map_scope::Metapart_and_parts:
            rebuildMapKind(row, model, meta);
            [[fallthrough]];
        case Score_map_scope::Parts:
            for (Score_part& part : model.partsVector())
                rebuildMapKind(row, model, part);
            break;
        }
    }
}

std::string describe(const Score_pos& p)
{
    std::ostringstream out;
    out << '{' << p.m_marker << ',' << p.m_count << ',' << p.m_divis << ',' << p.m_grace_num << '}';
    return out.str();
}

std::string describe(const TRegion_pair& r)
{
    std::ostringstream out;
    out << describe(r.m_start_pos) << '-' << describe(r.m_end_pos) << " next " << describe(r.m_next_pos) << " id "
        << r.m_region_id << " obj " << r.m_objnum << " staff " << int{r.m_staff} << " side " << r.m_staff_side
        << " on-note " << r.m_ends_on_note << " links " << r.m_link_back << '/' << r.m_link_forw;
    for (const bool voice : r.m_voices)
        out << voice;
    return out.str();
}

// Every field, packets included, as text: a difference shows in the message.
std::string describe(const Score_region_list& list)
{
    std::string text;
    for (const TRegion_pair& pair : list.m_pairs)
        text += describe(pair) + (pair.m_start_pkt == Core_packet() ? "" : " s") +
                (pair.m_end_pkt == Core_packet() ? "" : " e") + "\n";
    return text;
}

template <typename T>
std::string keysOf(const Score_segment_map<T>& map)
{
    std::string text;
    for (const auto& [key, value] : map.entries())
        text += describe(key) + ' ';
    return text;
}

void expectRegionListsEqual(const Score_region_list& a, const Score_region_list& b, const std::string& what)
{
    ASSERT_EQ(describe(a), describe(b)) << what;
    auto other = b.m_pairs.begin();
    for (const TRegion_pair& pair : a.m_pairs) {
        EXPECT_TRUE(pair.m_start_pkt == other->m_start_pkt && pair.m_end_pkt == other->m_end_pkt) << what;
        ++other;
    }
    EXPECT_EQ(a.m_region_ids, b.m_region_ids) << what;
}

void expectRegionVectorsEqual(const std::vector<Score_region_list>& a, const std::vector<Score_region_list>& b,
                              const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        expectRegionListsEqual(a[i], b[i], what + " " + std::to_string(i));
}

template <typename T>
void expectSegmentKeysEqual(const std::vector<Score_segment_map<T>>& a, const std::vector<Score_segment_map<T>>& b,
                            const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(keysOf(a[i]), keysOf(b[i])) << what << ' ' << i;
}

// The region lists field by field; the segment maps by their keys.
void expectMapsEqual(const Score_part_maps& a, const Score_part_maps& b, const std::string& part)
{
    expectRegionListsEqual(a.bend_map, b.bend_map, part + " bends");
    expectRegionListsEqual(a.tempochg_map, b.tempochg_map, part + " tempo changes");
    expectRegionListsEqual(a.repeat_ending_map, b.repeat_ending_map, part + " endings");
    expectRegionListsEqual(a.cuts_map, b.cuts_map, part + " cuts");
    expectRegionListsEqual(a.resting_map, b.resting_map, part + " resting");
    expectRegionListsEqual(a.mbar_rest_map, b.mbar_rest_map, part + " mbar rests");
    expectRegionVectorsEqual(a.slur_maps, b.slur_maps, part + " slurs");
    expectRegionVectorsEqual(a.hairpin_maps, b.hairpin_maps, part + " hairpins");
    expectRegionListsEqual(a.octave_map, b.octave_map, part + " octaves");
    expectRegionListsEqual(a.trill_map, b.trill_map, part + " trills");
    expectRegionVectorsEqual(a.phrase_maps, b.phrase_maps, part + " phrases");
    expectRegionVectorsEqual(a.guitartech_maps, b.guitartech_maps, part + " guitar techniques");
    expectSegmentKeysEqual(a.clef_maps, b.clef_maps, part + " clefs");
    expectSegmentKeysEqual(a.keysig_maps, b.keysig_maps, part + " keys");
    expectSegmentKeysEqual(a.timesig_maps, b.timesig_maps, part + " meters");
    EXPECT_EQ(keysOf(a.guitartuning_maps), keysOf(b.guitartuning_maps)) << part << " tunings";
    expectSegmentKeysEqual(a.sounding_maps, b.sounding_maps, part + " sounding");
    expectSegmentKeysEqual(a.instrument_maps, b.instrument_maps, part + " instruments");
    expectSegmentKeysEqual(a.rules_info_map, b.rules_info_map, part + " rules");
    expectSegmentKeysEqual(a.techniques_maps, b.techniques_maps, part + " techniques");
}

std::string describe(const Ply_tempo_map& map)
{
    std::ostringstream out;
    out << std::hexfloat;
    const auto values = [&](const std::vector<double>& list) {
        for (const double value : list)
            out << ' ' << value;
        out << ';';
    };
    for (const auto& [key, segment] : map.segments()) {
        out << describe(key) << ' ' << segment.baseSeconds << ' ' << segment.startRtime << ' ' << segment.endRtime
            << ' ' << segment.startPace << ' ' << segment.endPace;
        values(segment.startPaceByPass);
        values(segment.endPaceByPass);
        values(segment.baseSecondsByPass);
        out << '\n';
    }
    return out.str();
}

// Score times bit for bit: the refresh must give what a full build gives.
void expectTimeMapsEqual(const Score_time_maps& a, const Score_time_maps& b, const std::string& where)
{
    EXPECT_EQ(a.m_marker_start_times, b.m_marker_start_times) << where << " marker start times";
    EXPECT_EQ(a.m_end_time_markers, b.m_end_time_markers) << where << " end times";
    const auto tempos = [](const Score_time_maps& maps) {
        std::ostringstream out;
        out << std::hexfloat;
        for (const auto& [key, info] : maps.m_tempo_map)
            out << describe(key) << ' ' << info.m_kind << ' ' << info.m_rate << ' ' << info.m_bpm << ' '
                << info.m_beat_count << '/' << info.m_beat_divis << '\n';
        return out.str();
    };
    EXPECT_EQ(tempos(a), tempos(b)) << where << " tempo map";
    EXPECT_EQ(describe(a.m_rtime_map), describe(b.m_rtime_map)) << where << " real time";
    EXPECT_EQ(describe(a.m_nominal_rtime_map), describe(b.m_nominal_rtime_map)) << where << " nominal real time";
}

// The model's maps against those of a copy rebuilt from its packets, which
// the rebuild must leave as they were.
void expectMatchesFullRebuild(const Score_model& model, const std::string& where)
{
    Score_model fresh = model;
    rebuildAllMaps(fresh);
    ASSERT_TRUE(documentsEqual(model, fresh)) << where;
    expectTimeMapsEqual(model.timeMaps(), fresh.timeMaps(), where);
    expectMapsEqual(model.metapart().maps(), fresh.metapart().maps(), where + " metapart");
    for (std::size_t i = 0; i < model.partCount(); ++i)
        expectMapsEqual(model.partAt(i)->maps(), fresh.partAt(i)->maps(),
                        where + " part " + std::to_string(model.partAt(i)->partId()));
}

// A "Tempo" of bpm quarter notes a minute.
Core_packet tempoMark(std::uint32_t objnum, double bpm)
{
    Core_packet packet = item(objnum, PACKET_TEMPO);
    packet.setUInt32(PROP_BEAT_COUNT, 1);
    packet.setUInt32(PROP_BEAT_DIVIS, 4);
    packet.setDouble(PROP_BEATS_PER_MIN, bpm);
    return packet;
}

// Packets of a generated score. Region begins and ends share their objnum,
// so that building twice gives the same copies.
class Score_maker {
public:
    explicit Score_maker(std::mt19937& rng) : m_rng(rng) {}

    // Edits also insert "Replay" marks and tempo marks with a pace.
    void addPlaybackMarks() { m_playback_marks = true; }

    std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(m_rng() % n); }

    Core_packet notes()
    {
        Core_packet packet = score_test::withObjnum(
            score_test::notes(pick(kLcm), 1, kLcm, static_cast<std::uint8_t>(1 + pick(6)), {60}), objnum());
        packet.setUInt32(PROP_DURATION_COUNT, 1 + pick(6));
        packet.setUInt32(PROP_DURATION_DIVIS, kLcm);
        packet.setUInt8(PROP_STAFF, static_cast<std::uint8_t>(1 + pick(2)));
        return packet;
    }

    Core_packet hairpin(bool start, std::uint16_t region_id)
    {
        Core_packet packet(PACKET_HAIRPIN);
        const std::uint32_t count = pick(kLcm + 1);
        packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
        packet.setUInt32(PROP_SPECIFIC_COUNT, count);
        packet.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
        packet.setEnumCode(PROP_START_OR_END, start ? ENUM_START_OR_END_START : ENUM_START_OR_END_END);
        packet.setUInt16(PROP_REGION_ID, region_id);
        packet.setUInt8(PROP_STAFF, static_cast<std::uint8_t>(1 + pick(2)));
        if (pick(3) == 0)
            packet.setEnumCode(PROP_STAFF_SIDE,
                               pick(2) == 0 ? ENUM_MEASNUM_STAFF_SIDE_ABOVE : ENUM_MEASNUM_STAFF_SIDE_BELOW);
        packet.setUInt32(PROP_SCORE_OBJNUM, 5000u + region_id);
        return packet;
    }

    Core_packet markerPoint(std::uint32_t marker, bool metapart)
    {
        Core_packet packet = score_test::markerPoint(marker, kLcm, kLcm);
        if (pick(3) == 0)
            packet.setUInt32(PROP_NON_RESTING_ITEM_COUNT, pick(3));
        if (metapart && pick(6) == 0)
            packet.setEnumCode(PROP_MARKER_TYPE, pick(2) == 0 ? kMarkerTypePickup : kMarkerTypePartial);
        return packet;
    }

    Core_packet replay()
    {
        Core_packet packet = score_test::withObjnum(Core_packet(PACKET_REPLAY), objnum());
        packet.setUInt32(PROP_RHYTHMIC_COUNT, pick(kLcm));
        packet.setEnumCode(PROP_REPLAY_COMMAND, ENUM_REPLAY_COMMAND_ADJUST_TEMPO);
        packet.setDouble(PROP_TEMPO_CHANGE, 0.5 + 0.25 * pick(4));
        return packet;
    }

    // A packet that an edit of a part's list inserts.
    Core_packet partItem()
    {
        const std::uint32_t choice = pick(m_playback_marks ? 8 : 7);
        if (choice == 7)
            return replay();
        switch (choice) {
        case 0:
        case 1:
        case 2:
            return notes();
        case 3:
            return hairpin(pick(2) == 0, static_cast<std::uint16_t>(1 + pick(3)));
        case 4:
            return score_test::withObjnum(score_test::rhythmic(PACKET_REST, pick(kLcm), 1, kLcm), objnum());
        case 5:
            return item(objnum());
        default:
            return markerPoint(1 + pick(12), false);
        }
    }

    Core_packet metapartItem()
    {
        const bool tempo = pick(2) != 0;
        Core_packet packet = !tempo             ? item(objnum())
                             : m_playback_marks ? tempoMark(objnum(), 60.0 + 30.0 * pick(4))
                                                : item(objnum(), PACKET_TEMPO);
        packet.setUInt32(PROP_RHYTHMIC_COUNT, pick(kLcm));
        return packet;
    }

    // A property set or removal for a packet of the type.
    Core_packet change(std::int32_t type, bool set)
    {
        Core_packet packet(type);
        const auto value = [&](std::uint32_t n) { return set ? pick(n) : 0u; };
        switch (type) {
        case PACKET_NOTES:
            switch (pick(4)) {
            case 0:
                packet.setUInt32(PROP_RHYTHMIC_COUNT, value(kLcm));
                break;
            case 1:
                packet.setUInt32(PROP_DURATION_COUNT, 1 + value(8));
                break;
            case 2:
                packet.setUInt8(PROP_STAFF, static_cast<std::uint8_t>(1 + value(2)));
                break;
            default:
                packet.setUInt32(PROP_SCORE_OBJNUM, objnum());
                break;
            }
            break;
        case PACKET_HAIRPIN:
            if (pick(2) == 0) {
                packet.setUInt32(PROP_RHYTHMIC_COUNT, value(kLcm + 1));
            } else {
                packet.setUInt8(PROP_STAFF, static_cast<std::uint8_t>(1 + value(2)));
            }
            break;
        case PACKET_MARKER_POINT:
            if (pick(2) == 0)
                packet.setUInt32(PROP_NON_RESTING_ITEM_COUNT, value(3));
            else
                packet.setUInt32(PROP_NON_RESTING_HIDDEN_ITEM_COUNT, value(2));
            break;
        default:
            if (packet.canHaveProperty(PROP_RHYTHMIC_COUNT))
                packet.setUInt32(PROP_RHYTHMIC_COUNT, value(kLcm));
            break;
        }
        return packet;
    }

private:
    std::uint32_t objnum() { return m_next_objnum++; }

    std::mt19937& m_rng;
    std::uint32_t m_next_objnum = 1;
    bool m_playback_marks = false;
};

// Metapart measures 1..measures; parts 1 and 2 with notes, rests and
// hairpins; the second staff's voices are in use.
void fillScore(Score_model& model, Score_maker& make, std::uint32_t measures)
{
    Core_packet_list& meta = model.metapart().packetList();
    for (std::uint32_t m = 1; m <= measures; ++m) {
        meta.pushBack(make.markerPoint(m, true));
        if (make.pick(4) == 0)
            meta.pushBack(make.metapartItem());
    }
    score_test::addEnd(meta);
    model.metapart().rebuildMarkerCache();
    for (std::uint32_t id = 1; id <= 2; ++id) {
        Score_part* part = model.addPart(id);
        part->setMaxVoiceSeen(6);
        Core_packet_list& list = part->packetList();
        std::uint16_t open_region = 0;
        std::uint16_t next_region = 1;
        for (std::uint32_t m = 1; m <= measures; ++m) {
            list.pushBack(make.markerPoint(m, false));
            const std::uint32_t items = make.pick(4);
            for (std::uint32_t i = 0; i < items; ++i)
                list.pushBack(make.notes());
            if (make.pick(2) == 0) {
                if (open_region == 0)
                    list.pushBack(make.hairpin(true, open_region = next_region++));
                else
                    list.pushBack(make.hairpin(false, std::exchange(open_region, 0)));
            }
        }
        score_test::addEnd(list);
        part->rebuildMarkerCache();
    }
}

constexpr std::uint32_t kSilentRef = 5;

// A silent instrument in the header, named by the first "Use instrument" of
// part tempo_part, which gets a "Replay" in some measures.
void addTempoPart(Score_model& model, Score_maker& make, std::uint32_t tempo_part)
{
    Core_packet silent(PACKET_INSTRUMENT);
    silent.setUInt32(PROP_TRACK_REFERENCE, kSilentRef);
    silent.setUInt32(PROP_INSTRUMENT_ID, kSilentInstrumentBaseId);
    model.headerPackets().pushBack(silent);
    Score_part* part = model.findPart(static_cast<std::int32_t>(tempo_part));
    Core_packet_list& list = part->packetList();
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {kSilentRef});
    list.insertBefore(list.firstNode(), use);
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_MARKER_POINT && make.pick(3) == 0)
            list.insertBefore(node->m_next, make.replay());
    part->rebuildMarkerCache();
}

// A delta of one or two steps on the metapart or a part: an insert, a
// delete, a property set or a removal at a random position. The metapart's
// "Marker point" packets stay as they are: the change set rebuilds only the
// metapart's maps when they change.
Core_packet_list randomEdit(const Score_model& model, Score_maker& make)
{
    const bool on_metapart = make.pick(6) == 0;
    const Score_part& target = on_metapart ? model.metapart() : *model.partAt(make.pick(model.partCount()));
    Core_packet_list delta;
    delta.pushBack(on_metapart ? control(PROP_DELTA_EDIT_METAPART) : control(PROP_DELTA_EDIT_PART, target.partId()));
    std::vector<std::int32_t> types;
    const Core_packet_list& list = target.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        types.push_back(node->m_packet.type());
    std::uint32_t position = make.pick(static_cast<std::uint32_t>(types.size()));
    const bool fixed = on_metapart && types[position] == PACKET_MARKER_POINT;
    delta.pushBack(control(PROP_DELTA_MOVE, position));
    switch (make.pick(fixed ? 1 : 4)) {
    case 0:
        delta.pushBack(on_metapart ? make.metapartItem() : make.partItem());
        break;
    case 1:
        delta.pushBack(control(PROP_DELTA_DELETE, 1));
        break;
    default: {
        const bool set = make.pick(3) != 0;
        delta.pushBack(control(set ? PROP_DELTA_PROPSET : PROP_DELTA_PROPDEL, 1));
        delta.pushBack(make.change(types[position], set));
        break;
    }
    }
    return delta;
}

// Runs random edits, each now and then undone, on generated scores; with
// playback marks, part 1 or 2 is the tempo part.
void expectRandomEditsMatchFullRebuilds(std::uint32_t first_seed, std::uint32_t last_seed, bool playback_marks)
{
    Score_log_capture log;
    for (std::uint32_t seed = first_seed; seed <= last_seed; ++seed) {
        std::mt19937 rng(seed);
        Score_maker make(rng);
        Score_model model;
        fillScore(model, make, 4 + make.pick(9));
        if (playback_marks) {
            make.addPlaybackMarks();
            addTempoPart(model, make, 1 + make.pick(2));
        }
        // The offsets the generator gave are the recount's to write.
        recountMeasureInParts(model, 0);
        refreshEverything(model);
        for (int step = 0; step < 40; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const Core_packet_list delta = randomEdit(model, make);
            Core_packet_list inverse;
            bool applied = true;
            try {
                model.applyDelta(delta, inverse, true);
            } catch (const std::exception&) {
                applied = false;  // refused whole (a property the type lacks)
            }
            if (applied && make.pick(4) == 0) {
                Core_packet_list redo;
                ASSERT_NO_THROW(model.applyDelta(inverse, redo, true)) << where;
            }
            expectMatchesFullRebuild(model, where);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST(DeltaRangeRefreshTest, MapsEqualAFullRebuildAfterRandomEditsAndUndos)
{
    expectRandomEditsMatchFullRebuilds(1, 150, false);
}

// Notes with durations inserted and deleted, where the time maps are left
// as they are, among edits of the marks they read: tempo marks, measures,
// the tempo part's "Replay" marks and its "Use instrument".
TEST(DeltaRangeRefreshTest, TimeMapsEqualAFullRebuildAfterEditsOfATempoPart)
{
    expectRandomEditsMatchFullRebuilds(1, 150, true);
    // Seeds past that range that once failed.
    for (const std::uint32_t seed : {164u, 247u, 942u})
        expectRandomEditsMatchFullRebuilds(seed, seed, true);
}

// A change set made by hand that asks for the time maps and names no
// measure (as after a load) gets them built.
TEST(DeltaRangeRefreshTest, TimeMapsAskedForWithoutAMeasureAreBuilt)
{
    Score_model model;
    for (std::uint32_t m = 1; m <= 2; ++m)
        model.metapart().packetList().pushBack(score_test::markerPoint(m, kLcm, kLcm));
    model.metapart().rebuildMarkerCache();
    Score_change_set changes;
    changes.m_time_maps = true;
    model.refreshAfterDelta(changes);
    EXPECT_EQ(model.timeMaps().m_marker_start_times.size(), 2u);
    Score_model fresh = model;
    rebuildAllMaps(fresh);
    expectTimeMapsEqual(model.timeMaps(), fresh.timeMaps(), "after the refresh");
}

// A tempo mark after the metapart's "End marker" lies in no measure; with
// the "End marker" deleted it lies in the last one, and back on undo.
TEST(DeltaRangeRefreshTest, MetapartEndMarkerEditMovesTheTempoMarksAfterIt)
{
    Score_model model;
    Core_packet_list& meta = model.metapart().packetList();
    for (std::uint32_t m = 1; m <= 2; ++m)
        meta.pushBack(score_test::markerPoint(m, kLcm, kLcm));
    meta.pushBack(Core_packet(PACKET_END_MARKER));
    Core_packet tempo = tempoMark(1, 120.0);
    tempo.setUInt32(PROP_SPECIFIC_COUNT, 2);
    tempo.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
    meta.pushBack(tempo);
    model.metapart().rebuildMarkerCache();
    refreshEverything(model);
    const Score_pos in_last(2, 2, kLcm, 0);
    ASSERT_EQ(model.timeMaps().m_tempo_map.count(in_last), 0u);

    Core_packet_list inverse;
    model.applyDelta(
        packetListOf({control(PROP_DELTA_EDIT_METAPART), control(PROP_DELTA_MOVE, 2), control(PROP_DELTA_DELETE, 1)}),
        inverse, true);
    EXPECT_EQ(model.timeMaps().m_tempo_map.count(in_last), 1u);
    expectMatchesFullRebuild(model, "without the end marker");
    Core_packet_list redo;
    model.applyDelta(inverse, redo, true);
    EXPECT_EQ(model.timeMaps().m_tempo_map.count(in_last), 0u);
    expectMatchesFullRebuild(model, "with the end marker back");
}

// The change set reads the type of the packet that carries a change: one of
// another type than its target must still refresh what the target feeds.
TEST(DeltaRangeRefreshTest, ChangeCarriedByAPacketOfAnotherTypeRefreshesTheTimeMaps)
{
    std::mt19937 rng(1);
    Score_maker make(rng);
    Score_model model;
    Core_packet_list& meta = model.metapart().packetList();
    Score_part* part = model.addPart(1);
    for (std::uint32_t m = 1; m <= 3; ++m) {
        meta.pushBack(score_test::markerPoint(m, kLcm, kLcm));
        part->packetList().pushBack(score_test::markerPoint(m, kLcm, kLcm));
    }
    model.metapart().rebuildMarkerCache();
    addTempoPart(model, make, 1);
    // A "Replay" of its own as the first packet of measure 2.
    Core_packet replay = make.replay();
    replay.setUInt32(PROP_SPECIFIC_COUNT, 2);
    replay.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
    replay.setUInt32(PROP_SCORE_OBJNUM, 4242);
    part->packetList().insertBefore(part->cachedMarkerNode(2)->m_next, replay);
    std::uint32_t index = 0;
    for (const Core_packet_node* node = part->packetList().firstNode(); !(node->m_packet == replay);
         node = node->m_next)
        ++index;
    recountMeasureInParts(model, 0);
    refreshEverything(model);
    ASSERT_EQ(model.timeMaps().m_rtime_map.segments().count(Score_pos(2, 2, kLcm, 0)), 1u);

    // The offset is authored as the specific count, which a "Notes" packet
    // cannot carry; the recount gives the "Rhythmic count".
    Core_packet carrier(PACKET_TEXT);
    carrier.setUInt32(PROP_SPECIFIC_COUNT, 6);
    Core_packet_list inverse;
    model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, index),
                                   control(PROP_DELTA_PROPSET, 1), carrier}),
                     inverse, true);
    EXPECT_EQ(model.timeMaps().m_rtime_map.segments().count(Score_pos(2, 6, kLcm, 0)), 1u);
    expectMatchesFullRebuild(model, "after the change");
}

// A hairpin end whose objnum differs from its begin's is copied before the
// build writes the begin's objnum into it, so the next build's copy differs:
// an edit of a note after that build must still rebuild the hairpins whole.
TEST(DeltaRangeRefreshTest, NoteEditAfterAnUnsettledHairpinBuildRebuildsTheHairpins)
{
    Score_model model;
    Core_packet_list& meta = model.metapart().packetList();
    Score_part* part = model.addPart(1);
    for (std::uint32_t m = 1; m <= 3; ++m) {
        meta.pushBack(score_test::markerPoint(m, kLcm, kLcm));
        part->packetList().pushBack(score_test::markerPoint(m, kLcm, kLcm));
        part->packetList().pushBack(score_test::withObjnum(score_test::notes(0, 1, kLcm, 1, {60}), 10 + m));
    }
    std::mt19937 rng(1);
    Score_maker make(rng);
    Core_packet begin = make.hairpin(true, 1);
    Core_packet end = make.hairpin(false, 1);
    begin.setUInt8(PROP_STAFF, 1);
    end.setUInt8(PROP_STAFF, 1);
    end.setUInt32(PROP_SCORE_OBJNUM, 99);
    part->packetList().insertBefore(part->packetList().firstNode()->m_next, begin);
    part->packetList().pushBack(end);
    model.metapart().rebuildMarkerCache();
    part->rebuildMarkerCache();
    refreshEverything(model);
    ASSERT_FALSE(part->maps().m_hairpins_settled);

    Core_packet_list inverse;
    model.applyDelta(
        packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, 4), control(PROP_DELTA_PROPSET, 1),
                      score_test::withObjnum(Core_packet(PACKET_NOTES), 77)}),
        inverse, true);
    EXPECT_TRUE(part->maps().m_hairpins_settled);
    expectMatchesFullRebuild(model, "after the note edit");
}

// Maps that were never built (packets filled in by hand): the first note
// edit, which empties measure 2, finds the rest runs wrong at its measure
// and builds them whole.
TEST(DeltaRangeRefreshTest, NoteEditOnUnbuiltRestMapsBuildsThemWhole)
{
    Score_model model;
    Score_part* part = model.addPart(1);
    for (std::uint32_t m = 1; m <= 6; ++m) {
        model.metapart().packetList().pushBack(score_test::markerPoint(m, kLcm, kLcm));
        Core_packet point = score_test::markerPoint(m, kLcm, kLcm);
        if (m == 3)
            point.setUInt32(PROP_NON_RESTING_ITEM_COUNT, 1);
        part->packetList().pushBack(point);
        part->packetList().pushBack(score_test::withObjnum(score_test::notes(0, 1, kLcm, 1, {60}), m));
    }
    model.metapart().rebuildMarkerCache();
    part->rebuildMarkerCache();

    Core_packet_list inverse;
    model.applyDelta(
        packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, 3), control(PROP_DELTA_DELETE, 1)}),
        inverse, true);
    Score_model fresh = model;
    rebuildAllMaps(fresh);
    const Score_part_maps& maps = part->maps();
    ASSERT_EQ(maps.resting_map.m_pairs.size(), 2u);
    expectRegionListsEqual(maps.resting_map, fresh.partAt(0)->maps().resting_map, "resting");
    expectRegionListsEqual(maps.mbar_rest_map, fresh.partAt(0)->maps().mbar_rest_map, "mbar rests");
}

// A slur packet of region id, staff 1, at the count in eighths.
Core_packet slurMark(bool start, std::uint16_t region_id, std::uint32_t count)
{
    Core_packet packet(PACKET_SLUR);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
    packet.setEnumCode(PROP_START_OR_END, start ? ENUM_START_OR_END_START : ENUM_START_OR_END_END);
    packet.setUInt16(PROP_REGION_ID, region_id);
    packet.setUInt8(PROP_STAFF, 1);
    packet.setUInt32(PROP_SCORE_OBJNUM, 6000u + region_id);
    return packet;
}

// The sides the paste-up wrote into the slur entries are no input of the
// slur maps: an edit of one measure's slur rebuilds the part's slurs, but
// the others keep their drawn sides and their measures stay laid out. The
// edited slur's measure alone is laid out again, whichever side the others
// were drawn on.
TEST(DeltaRangeRefreshTest, SlurEditLaysOutOnlyItsMeasureAndKeepsTheDrawnSides)
{
    constexpr std::uint32_t kMeasures = 8;
    constexpr std::uint32_t kEdited = 3;
    for (const std::int32_t drawn : {kStaffSideAbove, kStaffSideBelow}) {
        SCOPED_TRACE(drawn == kStaffSideAbove ? "drawn above" : "drawn below");
        Score_model model;
        Score_part* part = model.addPart(1);
        // Per measure: its point, a slur begin, a note, the slur's end.
        for (std::uint32_t m = 1; m <= kMeasures; ++m) {
            model.metapart().packetList().pushBack(score_test::markerPoint(m, kLcm, kLcm));
            Core_packet_list& list = part->packetList();
            list.pushBack(score_test::markerPoint(m, kLcm, kLcm));
            list.pushBack(slurMark(true, static_cast<std::uint16_t>(m), 0));
            list.pushBack(score_test::withObjnum(score_test::notes(0, 1, kLcm, 1, {60}), 100 + m));
            list.pushBack(slurMark(false, static_cast<std::uint16_t>(m), 6));
        }
        model.metapart().rebuildMarkerCache();
        part->rebuildMarkerCache();
        refreshEverything(model);
        ASSERT_EQ(part->maps().slurMap(1).m_pairs.size(), kMeasures);
        for (TRegion_pair& entry : part->maps().slurMap(1).m_pairs)
            entry.m_rendered_staff_side = drawn;

        // The edited measure's slur begin set below the staff.
        Core_packet side(PACKET_SLUR);
        side.setEnumCode(PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_BELOW);
        Core_packet_list inverse;
        model.applyDelta(
            packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, (kEdited - 1) * 4 + 1),
                          control(PROP_DELTA_PROPSET, 1), side}),
            inverse, true);

        bool laid_out_edit = false;
        for (const Score_layout_step& step : model.lastLayoutWork()) {
            if (step.m_kind != Score_layout_step_kind::Invalidate_range)
                continue;
            EXPECT_EQ(step.m_a, kEdited) << "range " << step.m_a << '-' << step.m_b;
            EXPECT_EQ(step.m_b, kEdited) << "range " << step.m_a << '-' << step.m_b;
            laid_out_edit = laid_out_edit || step.m_a == kEdited;
        }
        EXPECT_TRUE(laid_out_edit);
        for (const TRegion_pair& entry : part->maps().slurMap(1).m_pairs) {
            const std::uint32_t m = entry.m_start_pos.m_marker;
            EXPECT_EQ(entry.m_rendered_staff_side, m == kEdited ? kStaffSideNone : drawn) << "measure " << m;
            EXPECT_EQ(entry.m_staff_side, m == kEdited ? kStaffSideBelow : kStaffSideNone) << "measure " << m;
        }
        expectMatchesFullRebuild(model, "after the slur edit");
    }
}

}  // namespace
