// Slurs: reading a region (side, voice, split pieces), end points, the slope
// limit, control points and thickness, the flattened outline, the painted
// band, its archived form and a picture.
#include "score_obj/score_con_slur.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_connectors_archive.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/notes_fixture.h"
#include "tests/score_obj/slur_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace slur_test;

// A given side is taken as it is. Without one, the slur goes below if there are notes under it and
// all their stems are up; a single stem down, or no note at all, sends it above.
TEST(SlurAttach, ChoosesItsSide)
{
    struct Case {
        const char* shows;
        std::int32_t side;
        std::vector<bool> stems_up;
        bool above;
    };
    const Case cases[] = {
        {"every stem up: below, on the heads' side", kStaffSideNone, {true, true, true}, false},
        {"one stem down among them: above", kStaffSideNone, {true, false, true}, true},
        {"every stem down: above", kStaffSideNone, {false, false}, true},
        {"no note under the piece: above", kStaffSideNone, {}, true},
        {"\"Above\" wins over stems that are all up", kStaffSideAbove, {true, true}, true},
        {"\"Below\" wins over stems that are all down", kStaffSideBelow, {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Slur_bench bench;
        // The notes stand at counts 0, 4 and 8, so a third note falls exactly on the region's end
        // at 8/20 and still belongs to the slur.
        for (std::size_t i = 0; i < c.stems_up.size(); ++i)
            bench.addNote(11, static_cast<std::int32_t>(4 * i), c.stems_up[i]);
        TRegion_pair region = bench.region(Score_pos(11, 0, 1), Score_pos(11, 8, 20));
        region.m_staff_side = c.side;
        const Score_con_slur& slur = bench.attach(region);
        EXPECT_EQ(slur.m_conn_above, c.above);
        // The automatic choice leaves "none"; a side given stays.
        EXPECT_EQ(slur.m_staff_side, c.side);
    }
}

TEST(SlurAttach, CountsOnlyTheNotesUnderThePiece)
{
    Slur_bench bench;
    // Stems down just before the start and just after the end.
    bench.addNote(11, 2, false);
    bench.addNote(11, 4, true);
    bench.addNote(12, 0, true);
    bench.addNote(12, 1, false);
    // The region's ends coincide with the two stem-up notes. Counting either outer note would
    // bring in a stem down and turn the slur above; counting no note would do the same. So "below"
    // proves that both limits hold and that the ends are included.
    const Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 4, 20), Score_pos(12, 0, 1)));
    EXPECT_FALSE(slur.m_conn_above);
}

TEST(SlurAttach, ReadsTheRegion)
{
    Slur_bench bench;
    bench.addNote(11, 4);
    bench.addNote(12, 0);
    // Runs from count 4 of measure 11 to the first beat of measure 12, which are frames 0 and 1 of
    // the system. Both ends lie in one system, so the slur is whole.
    const Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 4, 20), Score_pos(12, 0, 1)));
    EXPECT_EQ(slur.m_part_id, 1);
    EXPECT_EQ(slur.m_staff_num, 1);
    EXPECT_EQ(slur.m_staff_idx, 0);
    EXPECT_EQ(slur.m_score_objnum, 60);
    EXPECT_TRUE(slur.isLevelInRange(36, 0));
    EXPECT_EQ(slur.m_start.cp_nframe, 0);
    // The object index counts within the frame, not over the system: the note of measure 12 is the
    // second one added, yet it is object 0 of its own frame.
    EXPECT_EQ(slur.m_start.cp_nobj, 0);
    EXPECT_EQ(slur.m_end.cp_nframe, 1);
    EXPECT_EQ(slur.m_end.cp_nobj, 0);
    EXPECT_FALSE(slur.isSplit());
    // A freshly attached slur is not frozen, so stacking and the slope limit may still move it.
    EXPECT_FALSE(slur.m_slur_points.m_has_adjustments);
    EXPECT_TRUE(slur.isSlur());
    EXPECT_STREQ(slur.typeName(), "slur");
    EXPECT_EQ(slur.connectorKind(), 1);
}

// With a voice chosen, an end looks for a note of that voice at its position instead of taking the
// first note there. Voice 0 stands for "no voice given".
TEST(SlurAttach, AnchorsToNotesOfItsVoice)
{
    struct Case {
        const char* shows;
        std::vector<std::size_t> voices;
        std::uint8_t voice;
        std::uint16_t start_object;
    };
    // At the start: a voice-1 note (index 0), then a voice-2 note (index 1).
    const Case cases[] = {
        {"no voice: the first note at the position", {}, 0, 0},
        {"voice 2: the voice-2 note", {2}, 2, 1},
        {"voices 2 and 3: the lowest voice counts", {3, 2}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Slur_bench bench;
        bench.addNote(11, 4, true, 1);
        bench.addNote(11, 4, true, 2);
        bench.addNote(12, 0, true, 2);
        TRegion_pair region = bench.region(Score_pos(11, 4, 20), Score_pos(12, 0, 1));
        // Voices count from 1 and the region's flags from 0, so voice 2 sets flag 1. Setting 3
        // before 2 leaves the same flags as the other way round; the lowest one set decides.
        for (std::size_t v : c.voices)
            region.m_voices[v - 1] = true;
        const Score_con_slur& slur = bench.attach(region);
        EXPECT_EQ(slur.m_apply_to_voice, c.voice);
        EXPECT_EQ(slur.voice(), c.voice);
        EXPECT_EQ(slur.m_start.cp_nobj, c.start_object);
        // Measure 12 holds a single note, of voice 2, so the end is object 0 with or without a
        // voice.
        EXPECT_EQ(slur.m_end.cp_nobj, 0);
    }
}

// A position is a count over a divisor, so a divisor of 0 names no place in the measure. The
// region is refused with a return of false and one log message, whichever end is at fault.
TEST(SlurAttach, SkipsARegionWithADivisorOfZero)
{
    struct Case {
        const char* shows;
        Score_pos start;
        Score_pos end;
    };
    const Case cases[] = {
        {"at the start", Score_pos(11, 1, 0), Score_pos(12, 0, 1)},
        {"at the end", Score_pos(11, 1, 4), Score_pos(12, 3, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Slur_bench bench;
        // The capture has to exist before the attach that logs.
        const Score_log_capture log;
        Score_con_slur slur;
        EXPECT_FALSE(slur.attachToFrame(bench.system(0), 0, bench.region(c.start, c.end)));
        // Asserted, not just expected, as the next line reads the first message.
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_NE(log.texts()[0].find(u"divisor of 0"), std::u16string::npos);
    }
}

// One region is attached twice, once per system, and each piece learns from its segment number
// which of its ends is real and which is a break. Measures 11 to 13 form the first system, 14 and
// 15 the second.
TEST(SlurAttach, TwoSystemsGiveTwoSplitPieces)
{
    Slur_bench bench;
    bench.addNote(12, 5);
    bench.addNote(15, 5);
    const TRegion_pair region = bench.region(Score_pos(12, 5, 20), Score_pos(15, 5, 20));
    Score_con_slur& first = bench.attach(region, 0, 0);
    Score_con_slur& second = bench.attach(region, 1, 1);

    // Segment 0 runs to the end of the system, with no end frame.
    EXPECT_FALSE(first.isStartSplit());
    EXPECT_TRUE(first.isEndSplit());
    // Without an end frame there is no note to ask, so the end falls back on a position: the end
    // of measure 13, the last one of the system.
    EXPECT_EQ(first.m_end.cp_nframe, Score_connector::Pos::kNoFrame);
    EXPECT_EQ(first.m_end.cp_pos.m_marker, 13u);
    EXPECT_EQ(first.m_end.cp_pos.m_count, kMeasureEndCount);
    Score_pasteup_ctx& ctx0 = bench.at(0);
    const TPoint p0 = first.startPoint(ctx0);
    // endPoint needs the start point, because the slope between the two is passed on to the end
    // note.
    const TPoint p1 = first.endPoint(ctx0, p0);
    EXPECT_FLOAT_EQ(p0.x, xAt(12, 5));
    // Half a space, 2.5 units, short of the measure's end, so the piece stops before the right
    // edge of the system.
    EXPECT_FLOAT_EQ(p1.x, xAt(13, 20) - 0.5f * kSpace);

    // Segment 1 starts left of count 0 of the system's first measure.
    EXPECT_TRUE(second.isStartSplit());
    EXPECT_FALSE(second.isEndSplit());
    EXPECT_EQ(second.m_start.cp_nframe, 0);
    EXPECT_TRUE(positionsEqual(second.m_start.cp_pos, Score_pos(14, 0, 1)));
    Score_pasteup_ctx& ctx1 = bench.at(1);
    const TPoint q0 = second.startPoint(ctx1);
    const TPoint q1 = second.endPoint(ctx1, q0);
    // The start of a continued piece lies 1.5 spaces, 7.5 units, left of the first count, while
    // its other end sits on a real note and has no such offset.
    EXPECT_FLOAT_EQ(q0.x, xAt(14, 0) - 1.5f * kSpace);
    EXPECT_FLOAT_EQ(q1.x, xAt(15, 5));
}

// An end without a note has no head or stem to give it a height, so it is pushed outside the staff
// on the slur's side. The limit works on the height after the stacking shift and never pulls an
// end back towards the staff: 0 is lifted to 10 + 1.25 * 5 = 16.25, but 20 stays.
TEST(SlurAttach, AFreeEndStandsClearOfTheBarlines)
{
    struct Case {
        const char* shows;
        std::int32_t side;
        float adjust;
        float y;
    };
    // Barlines at +-10; 1.25 spaces beyond them is +-16.25.
    const Case cases[] = {
        {"above, at the centre: lifted", kStaffSideAbove, 0.0f, 16.25f},
        {"above, already higher: kept", kStaffSideAbove, 20.0f, 20.0f},
        {"below, at the centre: lowered", kStaffSideBelow, 0.0f, -16.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Slur_bench bench;
        bench.addNote(11, 5);
        // A start without a note of the slur's position.
        TRegion_pair region = bench.region(Score_pos(11, 3, 20), Score_pos(11, 5, 20));
        region.m_staff_side = c.side;
        Score_con_slur& slur = bench.attach(region);
        // Written straight to the member, so that the shift is in place before the start point is
        // asked for.
        slur.m_adjust_y0 = c.adjust;
        const TPoint p0 = slur.startPoint(bench.ctx);
        // A start without a note also moves 1.5 spaces to the left, as the start of a continued
        // piece does.
        EXPECT_FLOAT_EQ(p0.x, xAt(11, 3) - 1.5f * kSpace);
        EXPECT_FLOAT_EQ(p0.y, c.y);
    }
}

TEST(SlurEndPoint, NoteStraightAboveTheStartGetsAFiniteSlope)
{
    struct Case {
        const char* shows;
        float adjust;
    };
    // Without the guard the slope would be 0/0 (NaN) and -3/0 (infinite).
    const Case cases[] = {{"level ends", 0.0f}, {"start raised", 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Slur_bench bench;
        Slur_note& note = bench.addNote(11, 5);
        // Both ends of the region name the same note, so the chord has no width at all.
        Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 5, 20), Score_pos(11, 5, 20)));
        slur.m_adjust_y0 = c.adjust;
        const TPoint p0 = slur.startPoint(bench.ctx);
        slur.endPoint(bench.ctx, p0);
        // The note records the slope of each request; one call of endPoint must make exactly one.
        ASSERT_EQ(note.m_slopes.size(), 1u);
        EXPECT_TRUE(std::isfinite(note.m_slopes[0]));
        EXPECT_FLOAT_EQ(note.m_slopes[0], 0.0f);
        // A chord of no length is still drawn, 1 unit wide.
        Score_slur_curve curve;
        // The width is widened to 1 unit, which keeps the later divisions by it finite and the
        // slur visible.
        ASSERT_TRUE(slur.curve(bench.ctx, false, curve));
        EXPECT_FLOAT_EQ(curve.p1.x - curve.p0.x, 1.0f);
    }
}

TEST(SlurEndPoint, AsksTheNoteWithTheChordsSlope)
{
    Slur_bench bench;
    // The end note is kept by reference, as it is the one that records the slope it was asked
    // with.
    Slur_note& note = bench.addNote(11, 10);
    bench.addNote(11, 0);
    Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 0, 1), Score_pos(11, 10, 20)));
    // Lifts the start to y 5 while the end stays at 0: a fall of 5 over 10 counts of 5 units gives
    // the slope -0.1.
    slur.m_adjust_y0 = 5.0f;
    const TPoint p0 = slur.startPoint(bench.ctx);
    slur.endPoint(bench.ctx, p0);
    ASSERT_EQ(note.m_slopes.size(), 1u);
    // From the raised start down to the centre over 10 spaces.
    EXPECT_FLOAT_EQ(note.m_slopes[0], -5.0f / 50.0f);
}

// Uses real chords in place of the fixture's notes, so the side and the end points come from
// actual heads and stems. Positions are checked as ranges, since the exact points are the chord's
// own business.
TEST(SlurEndPoint, RealChordsGiveTheirSlurPoints)
{
    struct Case {
        const char* shows;
        std::int32_t degree;
        bool above;
    };
    const Case cases[] = {
        {"low heads, stems up: below, at the heads", -4, false},
        {"high heads, stems down: above, at the heads", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        notes_test::Chord_bench bench;
        Score_frame& frame = bench.frame();
        frame.m_boxes[0].m_objects.push_back(bench.chord(0, 1, 4, {{c.degree}}));
        frame.m_boxes[0].m_objects.push_back(bench.chord(8, 1, 4, {{c.degree}}));
        TRegion_pair region;
        region.m_start_pos = Score_pos(notes_test::kMarker, 0, 1);
        region.m_end_pos = Score_pos(notes_test::kMarker, 8, notes_test::kLcm);
        region.m_start_pkt = Core_packet(PACKET_SLUR);
        // Attached to the system directly and owned by the test, not by the system's connector
        // list.
        Score_con_slur slur;
        ASSERT_TRUE(slur.attachToFrame(bench.system, 0, region));
        EXPECT_EQ(slur.m_conn_above, c.above);
        Score_slur_curve curve;
        ASSERT_TRUE(slur.curve(bench.ctx, false, curve));
        // Columns at x 10 and 50; the ends stand near them.
        EXPECT_GE(curve.p0.x, notes_test::kFrameX);
        EXPECT_LE(curve.p0.x, notes_test::kFrameX + 2.0f * kSpace);
        // With the second column at x 50, the end may lie between 45 and 60: up to one space
        // before the column and two after it.
        EXPECT_GE(curve.p1.x, notes_test::kFrameX + 40.0f - kSpace);
        EXPECT_LE(curve.p1.x, notes_test::kFrameX + 40.0f + 2.0f * kSpace);
        // Above, the first control point is higher than the start; below, it must not be. One
        // comparison covers both sides.
        EXPECT_EQ(curve.c1.y > curve.p0.y, c.above);
    }
}

// All measures follow from the length n in spaces, taken as at least 3. Height is 0.5 + (n - 3) /
// 22 * 1.5 and thickness 0.125 + (n - 3) / 22 * 0.09375, both in spaces. The control points move
// outwards faster: for 9 spaces the fraction is 0.3 - 6 / 12 * 0.175 = 0.2125, and at 25 it has
// reached 0.125.
TEST(SlurShape, LevelSlursByLength)
{
    struct Case {
        const char* shows;
        float spaces;
        float fraction;
        float height;
        float thickness;
    };
    const Case cases[] = {
        {"3 spaces: 30 % and 70 %, 0.5 space high, 0.125 thick", 3.0f, 0.3f, 0.5f, 0.125f},
        {"shorter than 3 spaces: as 3", 2.0f, 0.3f, 0.5f, 0.125f},
        {"25 spaces: 12.5 % and 87.5 %, 2 spaces high, 0.21875 thick", 25.0f, 0.125f, 2.0f, 0.21875f},
        {"9 spaces: 21.25 %, 0.90909 space, 0.15057 thick", 9.0f, 0.2125f, 0.5f + 6.0f / 22.0f * 1.5f,
         0.125f + 6.0f / 22.0f * 0.09375f},
    };
    for (const Case& c : cases) {
        for (const bool above : {true, false}) {
            SCOPED_TRACE(std::string(c.shows) + (above ? ", above" : ", below"));
            Slur_bench bench;
            const auto end = static_cast<std::int32_t>(c.spaces);
            bench.addNote(11, 0);
            // One count is one space wide and a measure has 20 counts, so a slur of 25 spaces has
            // to end at count 5 of the next measure.
            bench.addNote(end < kLcm ? 11 : 12, end % kLcm);
            TRegion_pair region = bench.region(
                Score_pos(11, 0, 1), Score_pos(end < kLcm ? 11 : 12, static_cast<std::uint32_t>(end % kLcm), 20));
            // The side is given so that both directions are tried whatever the stems say.
            region.m_staff_side = above ? kStaffSideAbove : kStaffSideBelow;
            Score_con_slur& slur = bench.attach(region);
            Score_slur_curve curve;
            ASSERT_TRUE(slur.curve(bench.ctx, false, curve));
            const float run = c.spaces * kSpace;
            // Below, the height and the thickness change sign together; a negative thickness is a
            // valid value, not an error.
            const float sign = above ? 1.0f : -1.0f;
            EXPECT_FLOAT_EQ(curve.p1.x - curve.p0.x, run);
            EXPECT_NEAR(curve.c1.x - curve.p0.x, run * c.fraction, 1e-4);
            EXPECT_NEAR(curve.c2.x - curve.p0.x, run * (1.0f - c.fraction), 1e-4);
            EXPECT_NEAR(curve.c1.y, sign * c.height * kSpace, 1e-4);
            EXPECT_NEAR(curve.c2.y, sign * c.height * kSpace, 1e-4);
            EXPECT_NEAR(curve.thickness, sign * c.thickness * kSpace, 1e-4);
            // The computed control points are kept in spaces for a drag.
            EXPECT_NEAR(slur.m_slur_points.m_control_point1.y, sign * c.height, 1e-5);
            // Storing the computed points must not count as reshaping, or a mere drawing would
            // freeze the slur.
            EXPECT_FALSE(slur.m_slur_points.m_has_adjustments);
        }
    }
}

TEST(SlurShape, SlopedSlurLeansItsControlPointsToTheFarEnd)
{
    // 10 spaces, above, the end 25 units (5 spaces) higher: slope 0.5, so the
    // limit of 0.625 leaves it; w = 1.
    Slur_bench bench;
    // Never attached to a system: for this call the staff index and the side are set by hand.
    Score_con_slur slur;
    slur.m_staff_idx = 0;
    slur.m_conn_above = true;
    TPoint c1;
    TPoint c2;
    slur.controlPoints(bench.ctx, TPoint{0.0f, 0.0f}, TPoint{50.0f, 25.0f}, c1, c2);
    // Ten spaces are 7 beyond the minimum of 3, so the height is about 0.977 spaces or 4.886
    // units.
    const float h = (7.0f / 22.0f * 1.5f + 0.5f) * kSpace;
    const float b = 25.0f + h;
    // The near control point rises to 0.3 of the far end's height plus h: 29.886 * 0.3 is about
    // 8.97. The far one stands half of h above its own end, at about 27.44.
    const float r = 0.75f - 0.45f;
    EXPECT_NEAR(c2.y, 25.0f + h / 2.0f, 1e-4);
    EXPECT_NEAR(c1.y, (b - 0.0f) * r, 1e-4);
    EXPECT_NEAR(c1.x, 50.0f * (0.3f - 7.0f / 12.0f * 0.175f), 1e-4);
}

// A whole slur may rise 0.625 per unit of width and is turned about its middle. A split piece may
// rise only 0.25, and one end stays: the start if the piece goes on, otherwise the end. Over 10
// units the whole slur keeps 6.25 of its 10, spread around 5, which gives 1.875 and 8.125.
TEST(SlurShape, SlopeLimit)
{
    struct Case {
        const char* shows;
        bool start_split;
        bool end_split;
        float rise;
        float y0;
        float y1;
    };
    // A chord of 10 units rising (or falling) by 10.
    const Case cases[] = {
        {"whole slur rising with slope 1: 0.625 around the middle", false, false, 10.0f, 1.875f, 8.125f},
        {"whole slur falling with slope 1", false, false, -10.0f, -1.875f, -8.125f},
        {"piece going on: only the end moves, to slope 0.25", false, true, 10.0f, 0.0f, 2.5f},
        {"piece going on, falling", false, true, -10.0f, 0.0f, -2.5f},
        {"piece coming from before: only the start moves", true, false, 10.0f, 7.5f, 10.0f},
        {"piece split at both ends: the start moves", true, true, -10.0f, -7.5f, -10.0f},
        {"whole slur within the limit: kept", false, false, 6.0f, 0.0f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Score_con_slur slur;
        // A piece counts as split where the slur's own end differs from the piece's end. Here the
        // slur begins in measure 10 or ends in 15, while the piece covers 11 to 12.
        slur.m_pair_start = Score_pos(c.start_split ? 10 : 11, 0, 1);
        slur.m_start.cp_pos = Score_pos(11, 0, 1);
        slur.m_pair_end = Score_pos(c.end_split ? 15 : 12, 0, 1);
        slur.m_end.cp_pos = Score_pos(12, 0, 1);
        TPoint p0{0.0f, 0.0f};
        TPoint p1{10.0f, c.rise};
        slur.limitSlope(p0, p1);
        EXPECT_FLOAT_EQ(p0.y, c.y0);
        EXPECT_FLOAT_EQ(p1.y, c.y1);
        // A frozen piece keeps its chord.
        slur.m_slur_points.m_has_adjustments = true;
        TPoint q0{0.0f, 0.0f};
        TPoint q1{10.0f, c.rise};
        slur.limitSlope(q0, q1);
        EXPECT_FLOAT_EQ(q1.y - q0.y, c.rise);
    }
}

TEST(SlurShape, TooLongAChordDrawsNothing)
{
    Slur_bench bench;
    bench.addNote(11, 0);
    Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 0, 1), Score_pos(11, 0, 1)));
    // Throws the end 200000 units up. curve() then reports failure instead of filling in a result,
    // and draw() has to respect that by adding no outline points.
    slur.m_adjust_y1 = 200000.0f;
    Score_slur_curve curve;
    EXPECT_FALSE(slur.curve(bench.ctx, false, curve));
    Score_draw_opts options;
    options.m_outline_only = true;
    slur.draw(bench.ctx, options);
    EXPECT_TRUE(options.m_outline.empty());
}

// A split piece has one real end at most, so separate end shifts are ignored there and only the
// common shift counts. A whole slur adds them up: 1 + 4 = 5 at the start and 2 + 4 = 6 at the end.
TEST(SlurAdjust, StackingMovesOnlyPiecesThatAreNotFrozen)
{
    struct Case {
        const char* shows;
        bool split;
        bool frozen;
        float start;
        float end;
    };
    // adjustStartY (1), adjustEndY (2), then adjustY (4).
    const Case cases[] = {
        {"whole and free: all three", false, false, 5.0f, 6.0f},
        {"split: only as a whole", true, false, 4.0f, 4.0f},
        {"frozen: not at all", false, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Score_con_slur slur;
        // The start is the same in both places, so just the end decides whether the piece is
        // split.
        slur.m_pair_start = slur.m_start.cp_pos = Score_pos(11, 0, 1);
        slur.m_pair_end = Score_pos(c.split ? 15 : 12, 0, 1);
        slur.m_end.cp_pos = Score_pos(12, 0, 1);
        slur.m_slur_points.m_has_adjustments = c.frozen;
        slur.adjustStartY(1.0f);
        slur.adjustEndY(2.0f);
        slur.adjustY(4.0f);
        EXPECT_FLOAT_EQ(slur.m_adjust_y0, c.start);
        EXPECT_FLOAT_EQ(slur.m_adjust_y1, c.end);
        slur.resetAdjustY();
        EXPECT_FLOAT_EQ(slur.m_adjust_y0, 0.0f);
        EXPECT_FLOAT_EQ(slur.m_adjust_y1, 0.0f);
    }
}

TEST(SlurDraw, OutlineIsTheFlattenedOuterCurve)
{
    Slur_bench bench;
    bench.addNote(11, 0);
    // One stem down puts the slur above, which the search for the highest point below relies on.
    bench.addNote(11, 10, false);
    Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 0, 1), Score_pos(11, 10, 20)));
    ASSERT_TRUE(slur.m_conn_above);
    Score_slur_curve curve;
    ASSERT_TRUE(slur.curve(bench.ctx, false, curve));
    Score_draw_opts options;
    // In this mode draw() collects points in the options; the context is given no canvas here.
    options.m_outline_only = true;
    slur.draw(bench.ctx, options);
    const std::vector<TPoint>& points = options.m_outline;
    // How many vertices the flattener makes is its own affair.
    ASSERT_GE(points.size(), 3u);
    EXPECT_LE(points.size(), 64u);
    EXPECT_FLOAT_EQ(points.front().x, curve.p0.x);
    EXPECT_FLOAT_EQ(points.front().y, curve.p0.y);
    EXPECT_FLOAT_EQ(points.back().x, curve.p1.x);
    EXPECT_FLOAT_EQ(points.back().y, curve.p1.y);
    float highest = 0.0f;
    // The x values must never run backwards, so the outline is a single pass along the outer curve
    // and not a closed band. The same loop finds the top.
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(points[i].x, points[i - 1].x);
        highest = std::max(highest, points[i].y);
    }
    // The curve's top: 3/4 of the control height for a level chord.
    EXPECT_NEAR(highest, 0.75f * curve.c1.y, 0.25f);

    // A selected slur adds the corners of its six handles.
    Score_draw_opts selected;
    // A fresh options object, because draw() writes the outline into the one it is given.
    selected.m_outline_only = true;
    selected.selected = true;
    slur.draw(bench.ctx, selected);
    // Six handles with four corners each make 24 points, appended after the curve's own. The first
    // belongs to the start handle, a square of 2 units centred on the end point, hence the offset
    // of -1.
    ASSERT_EQ(selected.m_outline.size(), points.size() + 24);
    const TPoint& corner = selected.m_outline[points.size()];
    EXPECT_FLOAT_EQ(corner.x, curve.p0.x - 1.0f);
    EXPECT_FLOAT_EQ(corner.y, curve.p0.y - 1.0f);
}

// Records one drawing as text. The canvas exists just for the callback, so the context's pointer
// to it is cleared before the callback returns. The options come by value and the caller's copy
// stays unchanged.
std::string drawn(Slur_bench& bench, Score_con_slur& slur, Score_draw_opts options)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        slur.draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
    });
}

TEST(SlurDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        bool selected;
        bool hulls;
    };
    // The names double as the names of the stored dumps, so renaming a case means renaming its
    // dump.
    const Case cases[] = {
        {"slur_plain", false, false},
        {"slur_selected_with_hulls", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slur_bench bench;
        bench.addNote(11, 2);
        bench.addNote(11, 12);
        Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 2, 20), Score_pos(11, 12, 20)));
        Score_draw_opts options;
        options.selected = c.selected;
        options.m_construction_hulls = c.hulls;
        EXPECT_TRUE(matchesGolden(c.name, drawn(bench, slur, options)));
    }
}

TEST(SlurDraw, SelectedSlurRegistersItsSixHandles)
{
    Slur_bench bench;
    bench.addNote(11, 2);
    bench.addNote(11, 12);
    Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 2, 20), Score_pos(11, 12, 20)));
    // Three entries are there beforehand and the slur is drawn twice. Exactly six must remain;
    // appending would leave 15.
    bench.layout.m_drag_handles.resize(3);
    Score_draw_opts options;
    options.selected = true;
    drawn(bench, slur, options);
    // A second drawing replaces the list.
    drawn(bench, slur, options);
    ASSERT_EQ(bench.layout.m_drag_handles.size(), 6u);
    // Registration order, not numeric order: both ends, both control points, then the middle of
    // the chord and the middle between the control points.
    const std::uint16_t order[] = {9, 10, 12, 13, 11, 14};
    Score_slur_curve curve;
    ASSERT_TRUE(slur.curve(bench.ctx, false, curve));
    for (std::size_t i = 0; i < 6; ++i) {
        const Score_selection& selection = bench.layout.m_drag_handles[i].m_selection;
        EXPECT_EQ(selection.m_screen_objsub, order[i]);
        EXPECT_EQ(selection.m_sel_type, 1);
        EXPECT_EQ(selection.m_packet_objnum, 60u);
        EXPECT_EQ(selection.m_screen_objnum, 60u);
        EXPECT_EQ(selection.m_part_id, 1);
        EXPECT_EQ(selection.m_staff_num, 1);
        EXPECT_EQ(selection.m_lox.m_system_idx, 0);
        // The selection carries the slur's start position for all six handles, including those at
        // the far end.
        EXPECT_TRUE(positionsEqual(selection.m_from_pos, Score_pos(11, 2, 20)));
    }
    const TRect& start = bench.layout.m_drag_handles[0].m_rect;
    EXPECT_FLOAT_EQ(start.x, curve.p0.x - 1.0f);
    EXPECT_FLOAT_EQ(start.y, curve.p0.y - 1.0f);
    EXPECT_FLOAT_EQ(start.width, 2.0f);
}

// Pick mode turns colours into ids that are read back by position. The band keeps the caller's id,
// while the handles must replace it with their own.
TEST(SlurDraw, PickModePaintsEachHandlesId)
{
    Slur_bench bench;
    bench.addNote(11, 2);
    bench.addNote(11, 12);
    Score_con_slur& slur = bench.attach(bench.region(Score_pos(11, 2, 20), Score_pos(11, 12, 20)));
    Score_slur_curve curve;
    ASSERT_TRUE(slur.curve(bench.ctx, false, curve));
    // A raster over x 0..100, y -30..30 at 4 pixels per unit.
    constexpr float kPixels = 4.0f;
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, Canvas_device_rect{0, -120, 400, 120}, kPixels);
    surface.setPickMode(true);
    surface.clearToColor(255, 255, 255);
    // Id 1 is what the caller gives the slur as a whole. Pixels left as cleared read back as 0, as
    // the last check shows.
    surface.setColorRGB24(1);
    bench.ctx.m_canvas = &surface;
    Score_draw_opts options;
    options.selected = true;
    slur.draw(bench.ctx, options);
    bench.ctx.m_canvas = nullptr;
    const auto middle = [](const TPoint& a, const TPoint& b) { return TPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const struct {
        TPoint at;
        std::uint16_t id;
    } probes[] = {{curve.p0, 9},  {curve.p1, 10}, {middle(curve.p0, curve.p1), 11},
                  {curve.c1, 12}, {curve.c2, 13}, {middle(curve.c1, curve.c2), 14}};
    for (const auto& probe : probes)
        EXPECT_EQ(surface.pickIdAt(probe.at.x, probe.at.y), probe.id) << probe.id;
    // The band in the colour the caller chose.
    const TPoint band = middle(curve.c1, curve.c2);
    // A level slur's band reaches 3/4 of the control height. The probe moves 8 units sideways to
    // keep clear of the handles on the middle line, which would answer with their own ids.
    EXPECT_EQ(surface.pickIdAt(band.x + 8.0f, 0.75f * band.y), 1);
    EXPECT_EQ(surface.pickIdAt(90.0f, 20.0f), 0);
}

class SlurArchive : public testing::Test {
protected:
    // Runs once before the first test of the suite, so the connector classes are known to the
    // archive before a system holding them is saved or loaded.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }
};

TEST_F(SlurArchive, RoundTripsAsAPolymorphicPointer)
{
    // Members get values unlike those of a new slur, so one that was not archived shows up as a
    // mismatch after loading.
    auto slur = std::make_unique<Score_con_slur>();
    slur->m_score_objnum = 61;
    slur->m_conn_above = true;
    slur->m_start = Score_connector::Pos{1, 0, 2, Score_pos(12, 1, 4)};
    slur->m_pair_end = Score_pos(15, 3, 4);
    slur->m_slur_duration = Score_dur(3, 8);
    slur->m_staff_side = 2;
    slur->m_adjust_y0 = 1.5f;
    slur->m_adjust_y1 = -2.5f;
    slur->m_apply_to_voice = 6;
    slur->m_slur_points.m_start_point_offset = TPoint{0.25f, 0.5f};
    slur->m_slur_points.m_end_point_offset = TPoint{-1.0f, 2.0f};
    slur->m_slur_points.m_control_point1 = TPoint{1.5f, 1.75f};
    slur->m_slur_points.m_control_point2 = TPoint{-1.25f, 1.125f};
    slur->m_slur_points.m_segment_num = 3;
    slur->m_slur_points.m_has_adjustments = true;
    Score_system system;
    system.m_connectors.push_back(std::move(slur));
    // A second, untouched slur follows, to show that the reader is still in step after the first
    // and that no value carries over.
    system.m_connectors.push_back(std::make_unique<Score_con_slur>());

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 2u);
    // The system holds base class pointers; the cast succeeds only if loading rebuilt the derived
    // class.
    const auto* back = dynamic_cast<const Score_con_slur*>(loaded.m_connectors[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_score_objnum, 61);
    EXPECT_TRUE(back->m_conn_above);
    EXPECT_EQ(back->m_start.cp_nobj, 2);
    EXPECT_TRUE(positionsEqual(back->m_pair_end, Score_pos(15, 3, 4)));
    EXPECT_EQ(back->m_slur_duration.m_count, 3u);
    EXPECT_EQ(back->m_slur_duration.m_divis, 8u);
    EXPECT_EQ(back->m_staff_side, 2);
    EXPECT_FLOAT_EQ(back->m_adjust_y0, 1.5f);
    EXPECT_FLOAT_EQ(back->m_adjust_y1, -2.5f);
    EXPECT_EQ(back->m_apply_to_voice, 6);
    const Slur_points& p = back->m_slur_points;
    EXPECT_FLOAT_EQ(p.m_start_point_offset.y, 0.5f);
    EXPECT_FLOAT_EQ(p.m_end_point_offset.x, -1.0f);
    EXPECT_FLOAT_EQ(p.m_control_point1.y, 1.75f);
    EXPECT_FLOAT_EQ(p.m_control_point2.x, -1.25f);
    EXPECT_EQ(p.m_segment_num, 3);
    EXPECT_TRUE(p.m_has_adjustments);
    // The second slur's members follow the first's record classes.
    const auto* plain = dynamic_cast<const Score_con_slur*>(loaded.m_connectors[1].get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_slur_duration.m_divis, 1u);
    EXPECT_FALSE(plain->m_slur_points.m_has_adjustments);
    // The first slur was saved with side 2, so a 1 here is the second slur's own default.
    EXPECT_EQ(plain->m_staff_side, 1);

    // A clone copies every member.
    std::unique_ptr<Score_connector> copy(back->clone());
    const auto* cloned = dynamic_cast<const Score_con_slur*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->m_apply_to_voice, 6);
    EXPECT_FLOAT_EQ(cloned->m_slur_points.m_control_point2.y, 1.125f);
    EXPECT_EQ(cloned->m_start.cp_nobj, 2);
}

// Pins the byte layout of the reshaping data. It closes the slur and the slur closes the system,
// so a member added, dropped or moved here shifts the tail and breaks the comparison.
TEST_F(SlurArchive, ReshapingEndsTheArchiveInItsOrder)
{
    auto slur = std::make_unique<Score_con_slur>();
    slur->m_slur_points.m_start_point_offset = TPoint{1, 2};
    slur->m_slur_points.m_end_point_offset = TPoint{3, 4};
    slur->m_slur_points.m_control_point1 = TPoint{5, 6};
    slur->m_slur_points.m_control_point2 = TPoint{7, 8};
    slur->m_slur_points.m_has_adjustments = true;
    // Four different bytes, so a wrong order or a shift by one byte cannot go unnoticed.
    slur->m_slur_points.m_segment_num = 0x01020304;
    Score_system system;
    system.m_connectors.push_back(std::move(slur));
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // Eight floats, the flag (1 byte), then the segment number (4 bytes).
    std::vector<std::uint8_t> tail(37);
    const float floats[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Copied in the machine's own byte order. The floats fill bytes 0 to 31, the flag is byte 32
    // and the segment number takes 33 to 36.
    std::memcpy(tail.data(), floats, sizeof floats);
    tail[32] = 1;
    const std::int32_t segment = 0x01020304;
    std::memcpy(tail.data() + 33, &segment, sizeof segment);
    // Guards the step back of 37 bytes from the end, which would leave a shorter buffer.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 37));
}

TEST_F(SlurArchive, TruncatedArchiveIsAnError)
{
    Score_system system;
    system.m_connectors.push_back(std::make_unique<Score_con_slur>());
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // Cuts into the last value, the 4-byte segment number, and leaves one byte of it. Loading must
    // fail with a message even though all that precedes it is complete.
    bytes.resize(bytes.size() - 3);
    Score_system loaded;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
