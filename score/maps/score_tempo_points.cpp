/*
 * Turns the metapart's tempo marks into tempo points keyed by position, and gathers the marks that
 * act during playback into one sorted list. The points are built in passes: marks are collected
 * and sorted, tempos and tempo changes become points with a score time, a walk in key order chains
 * end times and ramp paces, and a last walk spreads the tempo factors. Score times come from the
 * marker time maps and tempo resets read the tempo map, so both must be built first. The pace
 * functions expect finished points.
 */
#include "score/maps/score_tempo_points.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/maps/score_time.h"
#include "score/maps/score_vamp_sections.h"
#include "score/queries/score_measure_queries.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint32_t kCodeTempoReset = 0x746F6E72;  // 'tonr'
constexpr std::uint32_t kCodeSaveTempo = 0x73636170;  // 'scap'
constexpr std::uint32_t kCodeRestoreTempo = 0x72636170;  // 'rcap'

// The Score_pos order with marker 0 (no measure) first, a strict weak order
// for sorting.
bool tempoPointsSortsBefore(const Score_pos& a, const Score_pos& b)
{
    // Two positions without a measure count as equal, so a stable sort keeps them in the order
    // they were collected.
    if (a.m_marker == kNoMarker || b.m_marker == kNoMarker)
        return a.m_marker == kNoMarker && b.m_marker != kNoMarker;
    return a < b;
}

// A metapart packet and the position it counts from. The pointer is not owned; marks live only
// during one buildTempoPoints call.
struct Mark {
    Score_pos m_position;
    const Core_packet* m_packet = nullptr;
};

// Marks before the first measure count from its start.
Score_pos markPosition(const Score_part_cursor& cursor)
{
    Score_pos position = cursor.position();
    if (position.m_marker == kNoMarker)
        position = Score_pos(1, 0, 1, 0);
    return position;
}

// A property without a value is accepted, so that the caller's preset applies; with another
// failure the caller skips the mark.
bool readOk(std::int32_t status)
{
    return status == kPacketOk || status == kPacketNoValue;
}

// Stores a steady point whose start and end are equal in time and pace; the real end time is set
// later, when buildTempoPoints knows the next point.
void addTempo(Score_document& document, Ply_tempo_points& points, const Mark& mark)
{
    std::uint32_t count = 1;
    std::uint32_t divis = 4;
    double bpm = 90.0;
    const Core_packet& packet = *mark.m_packet;
    if (!readOk(packet.getUInt32(PROP_BEAT_COUNT, count)) || !readOk(packet.getUInt32(PROP_BEAT_DIVIS, divis)) ||
        !readOk(packet.getDouble(PROP_BEATS_PER_MIN, bpm)))
        return;
    // The count divides in the pace below, and so does the tempo. Written as !(bpm > 0.0), the
    // test also rejects a negative tempo or a NaN.
    if (count == 0 || !(bpm > 0.0)) {
        logMessage(kLogErrors, u"Tempo packet with a zero beat count or tempo skipped, marker %d",
                   static_cast<int>(mark.m_position.m_marker));
        return;
    }
    Ply_tempo_point point;
    point.m_beat_count = count;
    point.m_beat_divis = divis;
    point.m_start_time = point.m_end_time = scoreTimeAtPos(document, mark.m_position);
    // Seconds per beat times beats per whole note: a quarter at 120 gives 60 / 120 * 4 / 1 = 2.0,
    // and a dotted quarter (3/8) at 80 gives 0.75 * 8 / 3 = 2.0 as well.
    point.m_start_pace = point.m_end_pace = 60.0 / bpm * divis / count;
    points[mark.m_position] = point;
}

// The paces stay 0 here because a ramp starts from the pace before it, which is known only once
// buildTempoPoints walks the points in order.
void addTempoChange(Score_document& document, Ply_tempo_points& points, const Mark& mark)
{
    const Core_packet& packet = *mark.m_packet;
    std::uint16_t kind = static_cast<std::uint16_t>(kRampNone);
    packet.getEnumCode(PROP_TEMPO_CHANGE_TYPE, kind);
    double ratio = 1.0;
    if (!readOk(packet.getDouble(PROP_ADJUST_BPM, ratio)))
        return;
    // The ratio later divides the pace the ramp starts from, so 0 cannot be used.
    if (ratio == 0.0) {
        logMessage(kLogErrors, u"Tempo change packet with a zero tempo ratio skipped, marker %d",
                   static_cast<int>(mark.m_position.m_marker));
        return;
    }
    Ply_tempo_point point;
    point.m_ramp_kind = kind;
    point.m_ramp_ratio = ratio;
    point.m_start_time = point.m_end_time = scoreTimeAtPos(document, mark.m_position);
    point.m_start_pace = point.m_end_pace = 0.0;
    points[mark.m_position] = point;
}

}  // namespace

double tempoPointPace(const Ply_tempo_point& point, double t)
{
    const double m = point.m_start_time;
    const double v = point.m_end_time;
    if (v == m)
        return point.m_start_pace;
    // A ramp from pace 2.0 to 1.0 between times 4 and 8 gives 1.5 at 6, and at 10 the clamped time
    // gives 1.0. std::clamp needs ordered bounds, hence min and max.
    const double clamped = std::clamp(t, std::min(m, v), std::max(m, v));
    return point.m_start_pace + (point.m_end_pace - point.m_start_pace) * (clamped - m) / (v - m);
}

double paceAt(const Ply_tempo_points& points, const Score_pos& position, double x, double y)
{
    auto in_force = points.upper_bound(position);
    if (in_force == points.begin())
        return kDefaultPace;
    const Ply_tempo_point& point = std::prev(in_force)->second;
    const double d = point.m_start_time;
    const double e = point.m_end_time;
    // Score times start at 0, so y = -1 does not fall into the range and the pace is taken at x.
    const double pace = (d <= y && y < e) || d == e ? point.m_start_pace : tempoPointPace(point, x);
    // A factor of 0 never comes out of buildTempoPoints; a hand-made one
    // keeps the pace rather than dividing by it.
    return point.m_tempo_factor != 0.0 ? pace / point.m_tempo_factor : pace;
}

void buildTempoPoints(Score_document& document, Ply_tempo_points& points)
{
    points.clear();
    Score_part& metapart = document.metapart();
    std::vector<Mark> marks;
    for (Score_part_cursor cursor = metapart.cursor(); cursor.stepForward();) {
        const std::int32_t type = cursor.packet()->type();
        if (type == PACKET_TEMPO || type == PACKET_TEMPO_CHANGE || type == PACKET_ADJUST_TEMPO)
            marks.push_back({markPosition(cursor), cursor.packet()});
    }
    // Stable, so marks on one position keep their metapart order and the later one overwrites the
    // earlier in the map.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Mark& a, const Mark& b) { return tempoPointsSortsBefore(a.m_position, b.m_position); });

    const Score_pos first(1, 0, 1, 0);
    // This default point keeps the map from being empty, which rbegin() below relies on, and gives
    // the stretch before the first mark a pace.
    Ply_tempo_point& start = points[first];
    start.m_start_time = start.m_end_time = scoreTimeAtPos(document, first);

    std::map<Score_pos, double> factors;
    for (const Mark& mark : marks) {
        switch (mark.m_packet->type()) {
        case PACKET_ADJUST_TEMPO: {
            double factor = 1.0;
            mark.m_packet->getDouble(PROP_ADJUST_TEMPO, factor);
            // Factors are kept apart and applied last, since one may fall where no tempo point
            // exists yet.
            factors[mark.m_position] = factor;
            break;
        }
        case PACKET_TEMPO:
            addTempo(document, points, mark);
            break;
        default:
            addTempoChange(document, points, mark);
            break;
        }
    }
    // Has to come before the copies for the factors are made, so that a copy of the last point
    // carries the score's end too.
    points.rbegin()->second.m_end_time = scoreTimeAtPos(document, endPos(metapart));

    // A ramp at the very start (its point replaced the default one) ramps
    // from the default pace; from a pace of 0 no time would pass at all.
    double q = kDefaultPace;
    Ply_tempo_point* previous = nullptr;
    for (auto& [key, point] : points) {
        if (previous != nullptr)
            previous->m_end_time = point.m_start_time;
        if (point.m_ramp_kind != kRampNone && q != 0.0) {
            // With q = 2.0 and a ratio of 2.0 the ramp ends at 1.0, twice the tempo. q then takes
            // that end pace, so a following ramp starts where this one stopped.
            point.m_start_pace = q;
            point.m_end_pace = q / point.m_ramp_ratio;
        }
        q = point.m_end_pace;
        previous = &point;
    }

    for (const auto& [position, factor] : factors) {
        if (points.count(position) != 0)
            continue;
        auto in_force = points.upper_bound(position);
        if (in_force != points.begin())
            --in_force;
        // The copy keeps the times and paces of the whole ramp, not of the rest of it, so
        // tempoPointPace still interpolates correctly from the middle of a ramp.
        const Ply_tempo_point copy = in_force->second;
        points[position] = copy;
    }

    double f = 1.0;
    auto next_factor = factors.begin();
    // Each factor position is a key by now, so the two ordered walks meet at each one. A factor
    // stays in force until the next: 0.8 in measure 3 also reaches the points after it.
    for (auto& [key, point] : points) {
        if (next_factor != factors.end() && positionsEqual(next_factor->first, key)) {
            f = next_factor->second;
            ++next_factor;
        }
        point.m_tempo_factor = f;
    }
}

// Volume changes are collected first, so after the stable sort they stand before the part's marks
// on the same position. A volume mark without a measure is dropped, while a part's mark without
// one is kept and sorts to the front.
void buildPlaybackChanges(Score_document& document, std::uint32_t part_id, std::vector<Ply_playback_change>& changes)
{
    changes.clear();
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_ADJUST_VOLUME));
         cursor.stepForward();) {
        const Score_pos position = cursor.position();
        float decibels = 0.0f;
        if (position.m_marker != kNoMarker && cursor.packet()->getFloat(PROP_ADJUST_DECIBELS, decibels) == kPacketOk) {
            Ply_playback_change change;
            change.m_kind = kChangeVolume;
            change.m_position = position;
            change.m_decibels = decibels;
            changes.push_back(change);
        }
    }
    Score_part* part =
        part_id != kMetapartId ? document.findPartExceptScratch(static_cast<std::int32_t>(part_id)) : nullptr;
    if (part != nullptr) {
        for (Score_part_cursor cursor = part->cursor(); cursor.stepForward();) {
            const Core_packet& packet = *cursor.packet();
            Ply_playback_change change;
            change.m_position = cursor.position();
            if (packet.type() == PACKET_REPLAY) {
                std::uint16_t command = 0;
                packet.getEnumCode(PROP_REPLAY_COMMAND, command);
                change.m_kind = command == ENUM_REPLAY_COMMAND_ADJUST_TEMPO ? kChangeAdjustTempo : kChangeReplay;
                packet.getDouble(PROP_TEMPO_CHANGE, change.m_value);
                packet.getDoubleVector(PROP_TEMPO_CHANGES, change.m_tempo_list);
                // A replay change thus has at least one list entry, and buildRealTimeMap counts
                // its passes by the longest list.
                if (change.m_tempo_list.empty())
                    change.m_tempo_list.push_back(change.m_value);
                changes.push_back(change);
            } else if (packet.type() == PACKET_EXPRESSION) {
                ustring ident;
                packet.getString(PROP_EXPRESSION_IDENT, ident);
                const std::uint32_t code = fourCharCodeFromText(ident);
                if (code == kCodeTempoReset) {
                    TTempo_info tempo;
                    // Fails for a mark without a measure or before the first tempo. There is then
                    // no pace to return to, so the mark is left out.
                    if (!tempoInForce(document, change.m_position, tempo))
                        continue;
                    change.m_kind = kChangeTempoReset;
                    change.m_value = tempo.m_rate;
                } else if (code == kCodeSaveTempo) {
                    change.m_kind = kChangeSaveTempo;
                } else if (code == kCodeRestoreTempo) {
                    change.m_kind = kChangeRestoreTempo;
                } else if (code == kCodeVamp) {
                    change.m_kind = kChangeVamp;
                } else {
                    continue;
                }
                changes.push_back(change);
            }
        }
    }
    std::stable_sort(changes.begin(), changes.end(), [](const Ply_playback_change& a, const Ply_playback_change& b) {
        return tempoPointsSortsBefore(a.m_position, b.m_position);
    });
}
