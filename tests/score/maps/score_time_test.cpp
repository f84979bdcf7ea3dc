// Score time and seconds: the tempo-segment evaluation and its inverse, the
// marker time maps, positions at score times, durations between positions,
// tempo points and the real-time maps built from them.
#include "score/maps/score_time.h"

#include "core/core_property_ids.h"
#include "score/maps/score_tempo_points.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using score_test::markerPoint;

// Measures of {lcm, bound}; marks[i] go into measure i + 1 after its marker point.
struct Score_builder {
    // The packets go into the metapart alone; a test that needs parts adds them itself.
    Score_document document;

    // A measure lasts bound / lcm whole notes, so {4, 3} is 3/4. Measures past the end of marks
    // get none.
    explicit Score_builder(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& measures,
                           const std::vector<std::vector<Core_packet>>& marks = {})
    {
        Core_packet_list& list = document.metapart().packetList();
        for (std::size_t i = 0; i < measures.size(); ++i) {
            list.pushBack(markerPoint(static_cast<std::uint32_t>(i + 1), measures[i].first, measures[i].second));
            if (i < marks.size()) {
                for (const Core_packet& mark : marks[i])
                    list.pushBack(mark);
            }
        }
        score_test::addEnd(list);
        document.metapart().rebuildMarkerCache();
        buildMarkerTimeMaps(document);
        buildTempoMap(document);
        buildRealTimeMaps(document);
    }
};

// A whole note lasts 60 / bpm * beat_divis / beat_count seconds: 120 quarters a minute give 0.5 *
// 4 = 2 s, and 120 beats of 3/8 give 0.5 * 8 / 3 = 1.3333 s.
Core_packet tempoMark(std::uint32_t count, double bpm, std::uint32_t beat_count = 1, std::uint32_t beat_divis = 4)
{
    Core_packet packet(PACKET_TEMPO);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_BEAT_COUNT, beat_count);
    packet.setUInt32(PROP_BEAT_DIVIS, beat_divis);
    packet.setDouble(PROP_BEATS_PER_MIN, bpm);
    return packet;
}

// The ratio scales the tempo and so divides the pace: from 2 s per whole note, 0.5 ends at 4 s and
// 2.0 at 1 s.
Core_packet rampMark(std::uint32_t count, std::uint16_t kind, double ratio)
{
    Core_packet packet(PACKET_TEMPO_CHANGE);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setEnumCode(PROP_TEMPO_CHANGE_TYPE, kind);
    packet.setDouble(PROP_ADJUST_BPM, ratio);
    return packet;
}

Core_packet adjustMark(std::uint32_t count, double factor)
{
    Core_packet packet(PACKET_ADJUST_TEMPO);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setDouble(PROP_ADJUST_TEMPO, factor);
    return packet;
}

// Paces are seconds per whole note, a and b are score times in whole notes, and base is the
// seconds already elapsed at a.
Ply_tempo_segment ramp(double a, double b, double from_pace, double to_pace, double base = 0.0)
{
    Ply_tempo_segment segment;
    segment.baseSeconds = base;
    segment.startRtime = a;
    segment.endRtime = b;
    segment.startPace = from_pace;
    segment.endPace = to_pace;
    return segment;
}

TEST(TempoSegment, EvaluatesSteadyAndRampedPaces)
{
    struct Case {
        Ply_tempo_segment segment;
        double x;
        double seconds;
    };
    // With d = x - startRtime, the seconds are base + startPace * d + (endPace - startPace) /
    // length * 0.5 * d * d; the third case gives 2 - 0.5 = 1.5. x is held within the segment
    // first: the one starting at 1 and asked at 0 answers its base 7, where the bare formula would
    // run back to about 4.83.
    const Case cases[] = {
        {ramp(0, 10, 2, 2), 1.5, 3.0},  // 120 quarters a minute
        {ramp(0, 4, 2, 1), 4.0, 6.0},  // 2*4 + (1-2)/4*0.5*16
        {ramp(0, 1, 2, 1), 1.0, 1.5},      {ramp(0, 4, 2, 1), 9.0, 6.0},  // past the end: the end's seconds
        {ramp(1, 4, 2, 1, 7.0), 0.0, 7.0},  // before the start: the base
        {ramp(2, 2, 2, 1, 5.0), 3.0, 5.0},  // zero length: no quadratic term
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(segmentSeconds(c.segment, c.x, 0), c.seconds) << c.x;
}

TEST(TempoSegment, PerPassValuesReplaceTheSegmentsOwn)
{
    Ply_tempo_segment segment = ramp(0, 4, 2, 2, 1.0);
    segment.startPaceByPass = {2, 1};
    segment.endPaceByPass = {2, 1};
    segment.baseSecondsByPass = {1.0, 10.0};
    EXPECT_DOUBLE_EQ(segmentSeconds(segment, 2, 0), 5.0);
    EXPECT_DOUBLE_EQ(segmentSeconds(segment, 2, 1), 12.0);
    // Pass 5 lies past the end of the vectors. Its 1 + 2 * 2 = 5 is what pass 0 and the segment's
    // own values both give, so pass 1 alone, with 10 + 1 * 2 = 12, shows that the vectors are
    // read.
    EXPECT_DOUBLE_EQ(segmentSeconds(segment, 2, 5), 5.0);
}

TEST(TempoSegment, InverseReturnsScoreTimeInsideTheSegment)
{
    // One segment speeds up, one slows down and one is steady. The steady one has no quadratic
    // term, so its inverse cannot divide by the pace change.
    const Ply_tempo_segment segments[] = {ramp(0, 4, 2, 1), ramp(1, 3, 1, 3, 2.5), ramp(0, 2, 2, 2)};
    for (const Ply_tempo_segment& segment : segments) {
        for (double x = segment.startRtime; x <= segment.endRtime; x += 0.25)
            EXPECT_NEAR(segmentScoreTime(segment, segmentSeconds(segment, x, 0)), x, 1e-12);
    }
}

TEST(TempoSegment, InverseGuardsZeroLengthAndNegativeRadicand)
{
    // Zero length: the start time, never a division by zero.
    EXPECT_DOUBLE_EQ(segmentScoreTime(ramp(3, 3, 2, 1, 4.0), 9.0), 3.0);
    // Speeding up from 2 to 0.5 s per whole note over 0..4 reaches at most
    // 2*4 - 1.5*2 = 5 s on its own parabola beyond (2.667 s): far past the
    // end the radicand goes negative; the answer is clamped to the end.
    const double clamped = segmentScoreTime(ramp(0, 4, 2, 0.5), 100.0);
    // The pace falls by 0.375 per whole note, so 100 s asks for 2 * x - 0.1875 * x * x = 100,
    // whose discriminant is 4 - 75 = -71. A bare square root would give NaN.
    EXPECT_FALSE(std::isnan(clamped));
    EXPECT_DOUBLE_EQ(clamped, 4.0);
    // A steady segment with no pace answers its start.
    EXPECT_DOUBLE_EQ(segmentScoreTime(ramp(1, 2, 0, 0), 5.0), 1.0);
}

TEST(TempoMap, LooksUpByPositionAndBySeconds)
{
    Ply_tempo_map map;
    double time = 0;
    EXPECT_FALSE(rtimeAtSeconds(map, 1.0, time));
    map.at(Score_pos(1, 0, 1)) = ramp(0, 1, 2, 2, 0.0);
    map.at(Score_pos(2, 0, 1)) = ramp(1, 2, 1, 1, 2.0);
    map.reindex();
    EXPECT_DOUBLE_EQ(secondsAtPosition(map, Score_pos(2, 1, 2), 1.5, 0), 2.5);
    // A position before the first key has no segment and answers 0. Clamped into the first
    // segment, 1.5 would have given 2.
    EXPECT_DOUBLE_EQ(secondsAtPosition(map, Score_pos(0, 0, 1), 1.5, 0), 0.0);
    ASSERT_TRUE(rtimeAtSeconds(map, 2.5, time));
    EXPECT_DOUBLE_EQ(time, 1.5);
    ASSERT_TRUE(rtimeAtSeconds(map, -1.0, time));  // before all: the first segment
    // The inverse of a steady segment is not held to its start, unlike segmentSeconds: -1 s at 2 s
    // per whole note is -0.5.
    EXPECT_DOUBLE_EQ(time, -0.5);
}

TEST(ScoreTime, MarkerTimeMapsOfThreeMeasures)
{
    Score_builder score({{4, 4}, {4, 3}, {4, 4}});
    const auto& maps = score.document.timeMaps();
    EXPECT_EQ(maps.m_marker_start_times, (std::map<std::uint32_t, double>{{1, 0.0}, {2, 1.0}, {3, 1.75}}));
    EXPECT_EQ(maps.m_end_time_markers, (std::map<double, std::uint32_t>{{1.0, 1}, {1.75, 2}, {2.75, 3}}));
    // kMeasureEndCount stands for the barline: 1 + 0.75 here, the same score time as the start of
    // measure 3.
    EXPECT_DOUBLE_EQ(scoreTimeAtPos(score.document, Score_pos(2, kMeasureEndCount, 1)), 1.75);
    EXPECT_DOUBLE_EQ(scoreTimeAtPos(score.document, Score_pos(3, 1, 8)), 1.875);
    EXPECT_DOUBLE_EQ(scoreTimeAtPos(score.document, Score_pos(9, 0, 1)), 0.0);
}

TEST(ScoreTime, ZeroLcmMeasureIsSkippedNotDivided)
{
    Score_builder score({{4, 4}, {0, 3}, {4, 4}});
    const auto& starts = score.document.timeMaps().m_marker_start_times;
    // A length of 3/0 has no value, so measure 2 gets no start time and measure 3 begins where
    // measure 1 ends.
    EXPECT_EQ(starts.count(2), 0u);
    EXPECT_DOUBLE_EQ(starts.at(3), 1.0);
    Score_dur duration;
    // The span crosses measure 2, so the call fails instead of leaving that measure out of the
    // sum.
    EXPECT_FALSE(durationBetween(score.document, Score_pos(1, 0, 4), Score_pos(3, 0, 1), duration));
}

TEST(ScoreTime, PositionAtScoreTime)
{
    Score_builder score({{4, 4}, {4, 3}, {8, 8}});
    TPosition_tween tween;
    ASSERT_TRUE(posAtScoreTime(score.document, 1.0, tween, false));  // on the barline: the next measure
    EXPECT_EQ(tween.m_pos1.m_marker, 2u);
    EXPECT_EQ(tween.m_pos1.m_count, 0u);
    // Measure 3 has a grid of eighths: 0.3 * 8 = 2.4, so the time lies 0.4 of the way from count 2
    // to count 3.
    ASSERT_TRUE(posAtScoreTime(score.document, 1.75 + 0.3, tween, false));
    EXPECT_TRUE(positionsEqual(tween.m_pos1, Score_pos(3, 2, 8)));
    EXPECT_TRUE(positionsEqual(tween.m_pos2, Score_pos(3, 3, 8)));
    EXPECT_NEAR(tween.m_tween, 0.4f, 1e-5);
    // 0.6 into measure 2 is 0.6 * 4 = 2.4, and count 3 is already the measure's bound. The last
    // argument chooses how that barline is written: as the start of measure 3 or, when true, as
    // the end of measure 2.
    ASSERT_TRUE(posAtScoreTime(score.document, 1.6, tween, false));  // last grid step: next measure
    EXPECT_TRUE(positionsEqual(tween.m_pos2, Score_pos(3, 0, 1)));
    ASSERT_TRUE(posAtScoreTime(score.document, 1.6, tween, true));
    EXPECT_TRUE(positionsEqual(tween.m_pos2, Score_pos(2, kMeasureEndCount, 1)));
    // The score ends at 1 + 0.75 + 1 = 2.75. A measure does not hold its own end, and no measure
    // follows.
    EXPECT_FALSE(posAtScoreTime(score.document, 2.75, tween, false));
}

TEST(ScoreTime, DurationBetweenPositions)
{
    Score_builder score({{4, 4}, {8, 6}, {4, 4}});
    struct Case {
        Score_pos from;
        Score_pos to;
        std::uint32_t count;
        std::uint32_t divis;
    };
    // The first and last pairs both hold equal positions, yet marker 0 in both places means the
    // whole score, 1 + 3/4 + 1 = 11/4, and not an empty span of 0/1.
    const Case cases[] = {
        {{2, 1, 4}, {2, 1, 4}, 0, 1},
        {{2, 0, 1}, {3, 0, 1}, 3, 4},  // the measure's length in lowest terms
        {{2, kMeasureEndCount, 1}, {3, 0, 1}, 0, 1},
        {{3, 0, 1}, {2, 1, 8}, 0, 1},  // to before from
        {{1, 1, 4}, {3, 1, 2}, 2, 1},  // 3/4 + 3/4 + 1/2
        {{0, 0, 1}, {0, 0, 1}, 11, 4},  // the whole score
    };
    for (const Case& c : cases) {
        Score_dur duration(99, 99);
        ASSERT_TRUE(durationBetween(score.document, c.from, c.to, duration));
        EXPECT_EQ(duration.m_count, c.count);
        EXPECT_EQ(duration.m_divis, c.divis);
    }
    Score_dur duration(7, 7);
    // A divisor of 0 makes the position unusable; the call fails and leaves the caller's duration
    // as it was.
    EXPECT_FALSE(durationBetween(score.document, Score_pos(1, 1, 0), Score_pos(3, 0, 1), duration));
    EXPECT_EQ(duration.m_count, 7u);
}

TEST(ScoreTime, TempoMapKeysAndSkips)
{
    Core_packet zero_count = tempoMark(2, 100, 0);
    Score_builder score({{4, 4}, {4, 4}}, {{tempoMark(0, 60), tempoMark(0, 120)}, {zero_count}});
    const auto& tempo = tempoMap(score.document);
    // The two tempos of measure 1 share one position, where the later one wins, and the mark with
    // no beats adds no entry.
    ASSERT_EQ(tempo.size(), 1u);
    EXPECT_TRUE(positionsEqual(tempo.begin()->first, Score_pos(1, 0, 1)));
    EXPECT_DOUBLE_EQ(tempo.begin()->second.m_bpm, 120.0);
    EXPECT_DOUBLE_EQ(tempo.begin()->second.m_rate, 2.0);
    const Core_packet& skipped = score.document.metapart().packetList().packetAt(4);
    ASSERT_EQ(skipped.type(), PACKET_TEMPO);
    // The skipped tempo, at index 4 after two marker points and two tempos, is still given an
    // objnum.
    EXPECT_TRUE(skipped.hasProperty(PROP_SCORE_OBJNUM));
}

TEST(TempoPoints, DefaultPaceWithoutMarks)
{
    Score_builder score({{4, 4}, {4, 4}});
    Ply_tempo_points points;
    buildTempoPoints(score.document, points);
    ASSERT_EQ(points.size(), 1u);
    // 2.6667 s per whole note is 90 quarters a minute: 60 / 90 * 4.
    EXPECT_NEAR(points.begin()->second.m_start_pace, 2.6667, 1e-4);
    EXPECT_DOUBLE_EQ(points.begin()->second.m_end_time, 2.0);
    EXPECT_NEAR(realTimeAtPos(score.document, Score_pos(2, 0, 1)), 2.6667, 1e-4);
}

TEST(TempoPoints, CompoundBeatAndRampAfterTempo)
{
    Score_builder score({{4, 4}, {4, 4}, {4, 4}},
                        {{tempoMark(0, 120, 3, 8)}, {tempoMark(0, 120), rampMark(0, kRampAccelerando, 2.0)}, {}});
    Ply_tempo_points points;
    buildTempoPoints(score.document, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points.begin()->second.m_start_pace, 1.3333, 1e-4);
    const Ply_tempo_point& ramp_point = points.rbegin()->second;  // the later packet at marker 2 wins
    EXPECT_EQ(ramp_point.m_ramp_kind, kRampAccelerando);
    // The tempo at the same place is replaced outright: its 2 s per whole note goes unused, and
    // the ramp starts from the 1.3333 of measure 1. The ratio 2.0 then halves that.
    EXPECT_DOUBLE_EQ(ramp_point.m_start_pace, 1.3333333333333333);
    EXPECT_DOUBLE_EQ(ramp_point.m_end_pace, 1.3333333333333333 / 2.0);
}

TEST(TempoPoints, AdjustFactorsHoldUntilTheNext)
{
    Score_builder score({{4, 4}, {4, 4}, {4, 4}, {4, 4}},
                        {{adjustMark(0, 2.0)}, {tempoMark(0, 60)}, {adjustMark(0, 0.5)}, {tempoMark(0, 90)}});
    Ply_tempo_points points;
    buildTempoPoints(score.document, points);
    std::vector<double> factors;
    for (const auto& entry : points)
        factors.push_back(entry.second.m_tempo_factor);
    // A tempo mark leaves the factor alone: measure 2 keeps 2.0 and measure 4 keeps 0.5.
    EXPECT_EQ(factors, (std::vector<double>{2.0, 2.0, 0.5, 0.5}));
    // Measure 1 at 2.6667 s / 2, measure 2 at 4 s / 2.
    EXPECT_NEAR(realTimeAtPos(score.document, Score_pos(3, 0, 1)), 2.6667 / 2 + 2.0, 1e-4);
    // Nominal time leaves the factors out and adds the plain paces: the default 2.6667, then 60 /
    // 60 * 4 = 4.
    EXPECT_NEAR(nominalRealTimeAtPos(score.document, Score_pos(3, 0, 1)), 2.6667 + 4.0, 1e-4);
}

TEST(RealTime, RampFromTwoToOneSecondsPerWholeNote)
{
    Score_builder score({{4, 4}, {4, 4}});
    Score_document& document = score.document;
    Ply_tempo_map& map = document.timeMaps().m_rtime_map;
    // Hand-made segments replace the map built from marks. The second one's base must be what the
    // first adds up to, 2 - 0.5 = 1.5, or time would jump at the barline.
    map.clear();
    map.at(Score_pos(1, 0, 1)) = ramp(0, 1, 2, 1);
    map.at(Score_pos(2, 0, 1)) = ramp(1, 2, 1, 1, 1.5);
    map.reindex();
    EXPECT_DOUBLE_EQ(realTimeAtPos(document, Score_pos(2, 0, 1)), 1.5);
    EXPECT_DOUBLE_EQ(scoreTimeAtRealTime(document, 1.5), 1.0);
    // A document with no real-time map answers -1, which is not a score time inside any score.
    EXPECT_DOUBLE_EQ(scoreTimeAtRealTime(Score_document(), 1.0), -1.0);
}

TEST(RealTime, RitardandoBuiltFromMarks)
{
    // Quarter = 120 in measure 1, a ritardando halving the tempo over measure 2.
    Score_builder score({{4, 4}, {4, 4}, {4, 4}},
                        {{tempoMark(0, 120)}, {rampMark(0, kRampRitardando, 0.5)}, {tempoMark(0, 60)}});
    EXPECT_DOUBLE_EQ(realTimeAtPos(score.document, Score_pos(2, 0, 1)), 2.0);
    // Pace 2 -> 4 over one whole note: 2 + 1 = 3 s.
    EXPECT_DOUBLE_EQ(realTimeAtPos(score.document, Score_pos(3, 0, 1)), 5.0);
    EXPECT_NEAR(scoreTimeAtRealTime(score.document, 5.0), 2.0, 1e-12);
    // 60 quarters a minute are 4 s per whole note, so half of measure 3 adds 2 s.
    EXPECT_DOUBLE_EQ(realTimeAtPos(score.document, Score_pos(3, 2, 4)), 7.0);
}

TEST(RealTime, RandomRampsRoundTripThroughSeconds)
{
    // The fixed seed makes a failing trial repeat with the same standard library; how the
    // distributions turn the numbers into values is left to each library.
    std::mt19937 random(20240513);
    std::uniform_int_distribution<int> bpm(30, 240);
    std::uniform_int_distribution<int> kind(0, 2);
    // Ratios stay above 0, so paces stay positive and seconds grow with score time, without which
    // the inverse would not have a single answer.
    std::uniform_real_distribution<double> ratio(0.3, 3.0);
    for (int trial = 0; trial < 40; ++trial) {
        const std::size_t measure_count = 12;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> measures(measure_count, {8, 8});
        std::vector<std::vector<Core_packet>> marks(measure_count);
        for (std::size_t m = 0; m < measure_count; ++m) {
            switch (kind(random)) {
            case 0:
                marks[m].push_back(tempoMark(static_cast<std::uint32_t>(m % 4), bpm(random)));
                break;
            case 1:
                marks[m].push_back(rampMark(static_cast<std::uint32_t>(m % 3),
                                            random() % 2 ? kRampAccelerando : kRampRitardando, ratio(random)));
                break;
            default:
                break;
            }
        }
        Score_builder score(measures, marks);
        for (std::uint32_t marker = 1; marker <= measure_count; ++marker) {
            for (std::uint32_t count = 0; count < 8; count += 3) {
                const Score_pos p(marker, count, 8);
                const double seconds = realTimeAtPos(score.document, p);
                EXPECT_NEAR(scoreTimeAtRealTime(score.document, seconds), scoreTimeAtPos(score.document, p), 1e-9)
                    << "trial " << trial << " marker " << marker << " count " << count;
            }
        }
    }
}

TEST(ScoreTime, FirstMeasureGraceLength)
{
    Score_builder score({{4, 4}, {4, 4}});
    auto grace = [](std::uint32_t number, std::uint32_t count, std::uint32_t divis) {
        Core_packet packet(PACKET_NOTES);
        packet.setUInt32(PROP_GRACE_NUMBER, number);
        packet.setUInt32(PROP_GRACE_DUR_COUNT, count);
        packet.setUInt32(PROP_GRACE_DUR_DIVIS, divis);
        return packet;
    };
    // The second part's other grace note has divisor 0 and must add nothing to the 1/8.
    for (const std::vector<Core_packet>& graces :
         {std::vector<Core_packet>{grace(1, 1, 16), grace(2, 1, 16)}, {grace(1, 1, 8), grace(2, 1, 0)}}) {
        Score_part* part = score.document.addPart(0);
        part->packetList().pushBack(markerPoint(1, 4, 4));
        for (const Core_packet& packet : graces)
            part->packetList().pushBack(packet);
        score_test::addEnd(part->packetList());
        part->rebuildMarkerCache();
    }
    const Score_dur length = firstMeasureGraceLength(score.document);
    // Cross-multiplying accepts 2/16 and 1/8 alike. The parts are not added up: two parts of 1/8
    // each still give 1/8.
    EXPECT_EQ(length.m_count * 8, length.m_divis);  // 2/16 from the first part, 1/8 from the second
}

}  // namespace
