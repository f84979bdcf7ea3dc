/*
 * Converts between score positions, score time in whole notes and real time in seconds, through
 * maps kept with the document. The marker maps must be built first, since turning a position into
 * score time needs a measure's start; the tempo map follows, then the two real-time maps, whose
 * segments are cut from the tempo points and playback changes. After a change to measures or tempo
 * marks the builders have to run again in that order, because the lookups rely on the stored maps.
 * The exact duration between two positions and the grace length are read from the packets and need
 * none of them.
 */
#include "score/maps/score_time.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/maps/score_tempo_points.h"
#include "score/queries/score_marker_queries.h"
#include "score/tracks/score_instruments.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace {

// Barline and grid tolerances of posAtScoreTime, in whole notes.
constexpr double kBarlineTolerance = 1e-6;
constexpr double kMeasureStartTolerance = 1e-5;

// An exact rational in lowest terms over a positive denominator.
struct Rational {
    std::int64_t num = 0;
    std::int64_t den = 1;
};

// Moves the sign into the numerator and divides out the common divisor: 6/8 becomes 3/4, 3/-4
// becomes -3/4 and 0/8 becomes 0/1. Reducing at each step keeps the products in the operators
// small.
Rational makeRational(std::int64_t num, std::int64_t den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const std::int64_t g = std::gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    return {num, den};
}

Rational operator+(const Rational& a, const Rational& b)
{
    return makeRational(a.num * b.den + b.num * a.den, a.den * b.den);
}

Rational operator-(const Rational& a, const Rational& b)
{
    return makeRational(a.num * b.den - b.num * a.den, a.den * b.den);
}

// Cross-multiplying keeps the direction of the comparison only because both denominators are
// positive.
bool operator<(const Rational& a, const Rational& b)
{
    return a.num * b.den < b.num * a.den;
}

// Null when the measure has no marker point. The packet stays the metapart's.
Core_packet* markerPointPacket(Score_document& document, std::uint32_t marker)
{
    Score_part_cursor cursor =
        document.metapart().cursorAtMarkerFiltered(marker, Score_part_filter::ofType(PACKET_MARKER_POINT));
    return cursor.stepForward() ? cursor.packet() : nullptr;
}

// Positions without a measure come first and are equal among themselves, which keeps the order
// consistent for sorting.
bool timeSortsBefore(const Score_pos& a, const Score_pos& b)
{
    if (a.m_marker == kNoMarker || b.m_marker == kNoMarker)
        return a.m_marker == kNoMarker && b.m_marker != kNoMarker;
    return a < b;
}

}  // namespace

// The first part in document order that isTempoPart accepts, or null. buildRealTimeMap takes its
// replay and tempo marks from this part alone.
Score_part* firstTempoPart(Score_document& document)
{
    // Only a silent instrument of the table makes a tempo part; without one
    // no part needs a walk to its first "Use instrument".
    const auto& instruments = document.trackTables().m_instruments;
    if (std::none_of(instruments.begin(), instruments.end(),
                     [](const Score_instrument& instrument) { return instrument.isSilentInstrument(); }))
        return nullptr;
    for (Score_part& part : document.partsVector())
        if (isTempoPart(document, part))
            return &part;
    return nullptr;
}

// Adds exact measure lengths, so nothing is rounded: from 1/4 in a 4/4 measure, across a 3/4
// measure, to 1/2 in the third gives 3/4 + 3/4 + 1/2 = 2. Returns false and leaves out alone when
// a position or a measure has a zero divisor. With no measure in to, the sum runs to the end of
// the score.
bool durationBetween(Score_document& document, const Score_pos& from, const Score_pos& to, Score_dur& out)
{
    // Cross products compare the fractions without dividing, so 1/4 and 2/8 match; 64 bits hold
    // them without overflow. Grace numbers are not compared.
    if (from.m_marker != kNoMarker && from.m_marker == to.m_marker &&
        static_cast<std::uint64_t>(from.m_count) * to.m_divis ==
            static_cast<std::uint64_t>(to.m_count) * from.m_divis) {
        out = Score_dur(0, 1);
        return true;
    }
    // A position at the measure end stands for the whole length, so its divisor is not used or
    // checked.
    const bool from_end = from.m_count == kMeasureEndCount;
    const bool to_end = to.m_count == kMeasureEndCount;
    if ((!from_end && from.m_divis == 0) || (!to_end && to.m_divis == 0))
        return false;
    Rational sum;
    Score_part_cursor cursor =
        document.metapart().cursorAtMarkerFiltered(from.m_marker, Score_part_filter::ofType(PACKET_MARKER_POINT));
    while (cursor.stepForward()) {
        const std::uint32_t m = cursor.currentMarker();
        const std::uint32_t lcm = cursor.currentLcm();
        if (lcm == 0)
            return false;
        const Rational length = makeRational(readPacketUInt32(*cursor.packet(), PROP_RHYTHMIC_BOUND).value_or(0), lcm);
        // Also stops at once when to lies in an earlier measure than from, which gives a zero
        // length.
        if (to.m_marker != kNoMarker && to.m_marker < m)
            break;
        if (m == from.m_marker) {
            // From the end of its own measure nothing is left to add.
            if (from_end)
                continue;
            const Rational offset = makeRational(from.m_count, from.m_divis);
            if (offset < length) {
                Rational end = length;
                // With both positions in one measure only the stretch between them counts: 1/4 to
                // 3/4 adds 1/2.
                if (to.m_marker == m && !to_end)
                    end = makeRational(to.m_count, to.m_divis);
                sum = sum + (end - offset);
            }
        } else if (m == to.m_marker && !to_end) {
            sum = sum + makeRational(to.m_count, to.m_divis);
        } else {
            sum = sum + length;
        }
    }
    // A target before from in the same measure makes the sum negative. That, like a value too
    // large for 32 bits, comes out as a zero length with a true result.
    if (sum.num < 0 || sum.num > std::numeric_limits<std::uint32_t>::max() ||
        sum.den > std::numeric_limits<std::uint32_t>::max())
        sum = Rational{0, 1};
    out = Score_dur(static_cast<std::uint32_t>(sum.num), static_cast<std::uint32_t>(sum.den));
    return true;
}

// Keeps the running time as whole notes plus an exact fraction below 1, so rounding does not build
// up over a long score. Measures of 3/4 start at 0, 0.75 and 1.5: after the second, 3/4 + 3/4 =
// 3/2 is split into 1 whole and 1/2.
void buildMarkerTimeMaps(Score_document& document)
{
    Score_time_maps& maps = document.timeMaps();
    maps.m_marker_start_times.clear();
    maps.m_end_time_markers.clear();
    double whole = 0.0;
    Score_dur fraction(0, 1);
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        const std::uint32_t marker = readPacketUInt32(packet, PROP_MARKER).value_or(0);
        const std::uint32_t bound = readPacketUInt32(packet, PROP_RHYTHMIC_BOUND).value_or(0);
        const std::uint32_t lcm = readPacketUInt32(packet, PROP_RHYTHMIC_LCM).value_or(1);
        // A skipped marker point gets no start time and adds no length to the measures after it.
        if (lcm == 0) {
            logMessage(kLogErrors, u"Marker point %d with a zero rhythmic LCM skipped", static_cast<int>(marker));
            continue;
        }
        maps.m_marker_start_times[marker] = static_cast<double>(fraction.m_count) / fraction.m_divis + whole;
        fraction = addDurations(fraction, Score_dur(bound, lcm));
        reduceDuration(fraction);
        if (fraction.m_count >= fraction.m_divis) {
            whole += static_cast<double>(fraction.m_count / fraction.m_divis);
            fraction.m_count %= fraction.m_divis;
        }
        // Keyed by end time so that posAtScoreTime can find the measure around a time with
        // lower_bound. The next measure's start is computed from the same values, so the two match
        // exactly.
        maps.m_end_time_markers[static_cast<double>(fraction.m_count) / fraction.m_divis + whole] = marker;
    }
}

// Count 1 of divis 4 in a measure that starts at 1.5 gives 1.75. The grace number plays no part,
// so a grace position shares the time of the plain one. An unknown measure gives 0.0, the same as
// the score's start.
double scoreTimeAtPos(Score_document& document, const Score_pos& pos)
{
    const auto& starts = document.timeMaps().m_marker_start_times;
    const auto found = starts.find(pos.m_marker);
    if (pos.m_marker == kNoMarker || found == starts.end())
        return 0.0;
    const double start = found->second;
    if (pos.m_count != kMeasureEndCount)
        return pos.m_divis != 0 ? start + static_cast<double>(pos.m_count) / pos.m_divis : start;
    // The measure-end count is a marker value, not a number of grid steps, so the length has to
    // come from the marker point.
    const Core_packet* packet = markerPointPacket(document, pos.m_marker);
    if (packet == nullptr)
        return 0.0;
    const std::uint32_t lcm = readPacketUInt32(*packet, PROP_RHYTHMIC_LCM).value_or(1);
    if (lcm == 0)
        return start;
    return start + static_cast<double>(readPacketUInt32(*packet, PROP_RHYTHMIC_BOUND).value_or(0)) / lcm;
}

// Brackets a time between two grid positions 1/lcm apart. With lcm 8 and a time 0.3 into the
// measure, f is 2.4: m_pos1 gets count 2, m_pos2 count 3 and m_tween 0.4. Exactly on a grid line
// both positions are the same and the tween is 0. Returns false at or after the end of the score.
bool posAtScoreTime(Score_document& document, double time, TPosition_tween& out, bool to_measure_end)
{
    Score_time_maps& maps = document.timeMaps();
    auto it = maps.m_end_time_markers.lower_bound(time);
    if (it == maps.m_end_time_markers.end())
        return false;
    // A time on a barline, give or take rounding, belongs to the measure that starts there. After
    // the last barline there is none.
    if (std::fabs(time - it->first) < kBarlineTolerance) {
        ++it;
        if (it == maps.m_end_time_markers.end())
            return false;
    }
    const std::uint32_t marker = it->second;
    const std::uint32_t next = findNextMarker(document.metapart(), marker);
    const double start = maps.m_marker_start_times[marker];
    auto [bound, lcm] = measureLength(document.metapart(), marker);
    if (lcm == 0)
        lcm = 1;
    double offset = time - start;
    // After the step over a barline the time may lie just before the new start. This tolerance is
    // wider than the barline's, so such a time still lands on the first grid line.
    if (std::fabs(offset) < kMeasureStartTolerance)
        offset = 0.0;
    const double f = offset * lcm;
    const double lo = std::max(0.0, std::floor(f));
    const double hi = std::max(0.0, std::ceil(f));
    out.m_pos1 = Score_pos(marker, static_cast<std::uint32_t>(lo), lcm, 0);
    out.m_tween = static_cast<float>(f - lo);
    // Once hi reaches the measure's length the upper position is the barline, written as the end
    // of this measure or as the start of the next, as the caller chose.
    if (hi < static_cast<double>(bound))
        out.m_pos2 = Score_pos(marker, static_cast<std::uint32_t>(hi), lcm, 0);
    else if (to_measure_end)
        out.m_pos2 = Score_pos(marker, kMeasureEndCount, 1, 0);
    else
        out.m_pos2 = Score_pos(next, 0, 1, 0);
    return true;
}

// Fills the map that tempoInForce reads. Unlike buildTempoPoints it has no preset values: a tempo
// lacking one of the three properties is left out. Of several tempos on one key the last stays.
void buildTempoMap(Score_document& document)
{
    auto& tempo_map = document.timeMaps().m_tempo_map;
    tempo_map.clear();
    Score_part& metapart = document.metapart();
    const std::uint32_t first = metapart.firstMarker();
    for (Score_part_cursor cursor = metapart.cursorFiltered(Score_part_filter::ofType(PACKET_TEMPO));
         cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        // Changes the document's own packet, and does so before the checks below, so a tempo that
        // is then skipped is numbered too.
        if (!packet.hasProperty(PROP_SCORE_OBJNUM))
            packet.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        double bpm = 0.0;
        if (packet.getUInt32(PROP_BEAT_COUNT, count) != kPacketOk || count == 0 ||
            packet.getUInt32(PROP_BEAT_DIVIS, divis) != kPacketOk ||
            packet.getDouble(PROP_BEATS_PER_MIN, bpm) != kPacketOk)
            continue;
        if (!(bpm > 0.0)) {
            logMessage(kLogErrors, u"Tempo packet with a zero tempo skipped, marker %d",
                       static_cast<int>(cursor.currentMarker()));
            continue;
        }
        TTempo_info info;
        // Beats per whole note times seconds per beat, the unit of a tempo point's pace: a quarter
        // at 120 gives 4 * 0.5 = 2.0.
        info.m_rate = (1.0 / (static_cast<double>(count) / divis)) * (60.0 / bpm);
        info.m_bpm = bpm;
        info.m_beat_count = count;
        info.m_beat_divis = divis;
        Score_pos key = cursor.position();
        // A tempo at the very start is filed under marker 1 even when the first measure has
        // another marker, matching the start key in buildTempoPoints. One on a grace position
        // there keeps its own key.
        if (key.m_marker == kNoMarker || (key.m_marker == first && key.m_count == 0 && key.m_grace_num == 0))
            key = Score_pos(1, 0, 1, 0);
        tempo_map[key] = info;
    }
}

const std::map<Score_pos, TTempo_info>& tempoMap(const Score_document& document)
{
    return document.timeMaps().m_tempo_map;
}

bool tempoInForce(const Score_document& document, const Score_pos& pos, TTempo_info& out)
{
    const auto& tempo_map = document.timeMaps().m_tempo_map;
    if (pos.m_marker == kNoMarker)
        return false;
    // Finds the first tempo after pos, so the entry before it is the one in force. Without such an
    // entry out is left as it was.
    auto it = tempo_map.upper_bound(pos);
    if (it == tempo_map.begin())
        return false;
    out = std::prev(it)->second;
    return true;
}

// Cuts the score at each tempo point and playback change and gives each piece its paces. Replayed
// tempo changes are applied next and the base seconds summed last, because the seconds depend on
// the final paces.
void buildRealTimeMap(Score_document& document, Ply_tempo_map& map, bool apply_adjust)
{
    map.clear();
    Ply_tempo_points points;
    buildTempoPoints(document, points);

    std::vector<Score_pos> breakpoints;
    for (const auto& entry : points)
        breakpoints.push_back(entry.first);
    std::vector<Ply_playback_change> events;
    if (const Score_part* tempo_part = firstTempoPart(document))
        buildPlaybackChanges(document, tempo_part->partId(), events);
    // The longest tempo list sets how many per-pass paces each segment gets. Without a tempo part
    // there are no events and the count stays 0.
    std::size_t passes = 0;
    for (const Ply_playback_change& event : events) {
        if (event.m_position.m_marker != kNoMarker)
            breakpoints.push_back(event.m_position);
        passes = std::max(passes, event.m_tempo_list.size());
    }
    std::stable_sort(breakpoints.begin(), breakpoints.end(), timeSortsBefore);
    // std::unique removes only neighbours, so the sort has to come first.
    breakpoints.erase(std::unique(breakpoints.begin(), breakpoints.end(), positionsEqual), breakpoints.end());

    for (std::size_t i = 0; i < breakpoints.size(); ++i) {
        const Score_pos& r = breakpoints[i];
        Ply_tempo_point entry;
        entry.m_start_time = entry.m_end_time = 0.0;
        entry.m_start_pace = entry.m_end_pace = 0.0;
        auto in_force = points.upper_bound(r);
        if (in_force != points.begin())
            entry = std::prev(in_force)->second;
        const double w = scoreTimeAtPos(document, r);
        // The last segment runs to its point's end time, which buildTempoPoints set to the end of
        // the score.
        const double u = i + 1 < breakpoints.size() ? scoreTimeAtPos(document, breakpoints[i + 1]) : entry.m_end_time;
        // A breakpoint may lie inside a ramp, so each segment takes its own slice: a ramp from 2.0
        // to 1.0 over times 4 to 8, cut at 6, gives 2.0 to 1.5 and then 1.5 to 1.0.
        double start_pace = tempoPointPace(entry, w);
        double end_pace = tempoPointPace(entry, u);
        if (apply_adjust && entry.m_tempo_factor > 0.0) {
            start_pace /= entry.m_tempo_factor;
            end_pace /= entry.m_tempo_factor;
        }
        Ply_tempo_segment& segment = map.at(r);
        segment = Ply_tempo_segment();
        segment.startRtime = w;
        segment.endRtime = u;
        segment.startPace = start_pace;
        segment.endPace = end_pace;
        segment.startPaceByPass.assign(passes, start_pace);
        segment.endPaceByPass.assign(passes, end_pace);
    }

    // Replayed tempo changes: a steady pace per pass from the event on.
    for (const Ply_playback_change& event : events) {
        if (event.m_kind != kChangeAdjustTempo || event.m_tempo_list.empty() || event.m_tempo_list.front() == 0.0)
            continue;
        // Events without a measure were not made breakpoints, so they find no segment here.
        auto found = map.segments().find(event.m_position);
        if (found == map.segments().end())
            continue;
        Ply_tempo_segment& segment = found->second;
        // A factor of 2.0 turns a pace of 2.0 into 1.0 for its pass, and the end pace is set to
        // the same value, which flattens a ramp. Passes beyond the list keep the regular pace.
        // startPace and endPace finish with the pace of the last usable factor.
        for (std::size_t i = 0; i < event.m_tempo_list.size() && i < segment.startPaceByPass.size(); ++i) {
            if (!(event.m_tempo_list[i] > 0.0))
                continue;
            const double pace = segment.startPaceByPass[i] / event.m_tempo_list[i];
            segment.startPaceByPass[i] = pace;
            segment.endPaceByPass[i] = pace;
            segment.startPace = pace;
            segment.endPace = pace;
        }
    }

    // Walks the segments in order and carries the seconds reached so far. t is replaced, not added
    // to, so baseSeconds must be set before segmentSeconds is called for the segment.
    double t = 0.0;
    std::vector<double> pass_seconds;
    auto& segments = map.segments();
    for (auto it = segments.begin(); it != segments.end(); ++it) {
        Ply_tempo_segment& segment = it->second;
        segment.baseSeconds = t;
        // Hands this segment the per-pass totals reached at the end of the one before it. The
        // first segment has none.
        if (!pass_seconds.empty())
            segment.baseSecondsByPass.swap(pass_seconds);
        pass_seconds.clear();
        const auto next = std::next(it);
        if (next == segments.end())
            break;
        const double z = scoreTimeAtPos(document, next->first);
        t = segmentSeconds(segment, z, 0);
        // With fewer than two passes the single total in baseSeconds is enough.
        if (segment.startPaceByPass.size() >= 2) {
            for (std::size_t pass = 0; pass < segment.startPaceByPass.size(); ++pass)
                pass_seconds.push_back(segmentSeconds(segment, z, pass));
        }
    }
    // Comes last, once the segments and their base seconds are final.
    map.reindex();
}

// The first map divides the paces by the "Adjust tempo" factors and the nominal one leaves them
// out. Replayed tempo changes go into both.
void buildRealTimeMaps(Score_document& document)
{
    buildRealTimeMap(document, document.timeMaps().m_rtime_map, true);
    buildRealTimeMap(document, document.timeMaps().m_nominal_rtime_map, false);
}

// Gives the seconds of the first pass (index 0), as does the nominal variant. Needs the marker
// maps as well as the real-time map.
double realTimeAtPos(Score_document& document, const Score_pos& pos)
{
    return secondsAtPosition(document.timeMaps().m_rtime_map, pos, scoreTimeAtPos(document, pos), 0);
}

double nominalRealTimeAtPos(Score_document& document, const Score_pos& pos)
{
    return secondsAtPosition(document.timeMaps().m_nominal_rtime_map, pos, scoreTimeAtPos(document, pos), 0);
}

// The way back from seconds to score time, through the adjusted map only. -1.0 means that no time
// was found; valid score times start at 0.
double scoreTimeAtRealTime(const Score_document& document, double seconds)
{
    double time = -1.0;
    if (!rtimeAtSeconds(document.timeMaps().m_rtime_map, seconds, time))
        return -1.0;
    return time;
}

// Finds the longest run of grace notes in the first measure over the document's parts, or 0/1 when
// there are none.
Score_dur firstMeasureGraceLength(Score_document& document)
{
    Score_dur result(0, 1);
    const std::uint32_t first = document.metapart().firstMarker();
    Score_part_filter filter = Score_part_filter::ofType(PACKET_NOTES);
    filter.setMarker(first);
    for (Score_part& part : document.partsVector()) {
        Score_dur run(0, 1);
        for (Score_part_cursor cursor = part.cursorAtMarkerFiltered(first, filter); cursor.stepForward();) {
            const Core_packet& packet = *cursor.packet();
            const std::uint32_t grace = readPacketUInt32(packet, PROP_GRACE_NUMBER).value_or(0);
            if (grace == 0)
                continue;
            const Score_dur duration(readPacketUInt32(packet, PROP_GRACE_DUR_COUNT).value_or(0),
                                     readPacketUInt32(packet, PROP_GRACE_DUR_DIVIS).value_or(1));
            if (duration.m_divis == 0) {
                logMessage(kLogErrors, u"Grace note with a zero duration divisor skipped, part %d",
                           static_cast<int>(part.partId()));
                continue;
            }
            // Grace number 1 starts a new run and higher numbers extend it: two grace notes of
            // 1/16 add up to 1/8.
            run = grace == 1 ? duration : addDurations(run, duration);
            // Cross products compare the fractions without dividing. With a result of 1/16 and a
            // run of 1/8, 8 * 1 <= 16 * 1 holds and the run takes over.
            if (run.m_divis * result.m_count <= result.m_divis * run.m_count)
                result = run;
        }
    }
    return result;
}
