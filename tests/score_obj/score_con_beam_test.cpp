// Beams: heights and slope from the stem tips, lifts over middle notes,
// custom beams, the user beam of a "Beam" packet, drags and drops, and the
// archived form.
#include "score_obj/score_con_beam.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_connectors_archive.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/beam_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace beam_test;

// Serves both as bad input and as the starting value of out parameters, where a getter that
// reported success without writing would then fail the isfinite check.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An upward stem's tip lies 7 degrees above its note and a degree is 2 quarter spaces, so a note
// on -4 has its tip at degree 3, or 6 qspc. The beam starts from the first tip with a limited
// slope, then moves as a whole until no tip sticks out past it.
TEST(BeamLayout, HeightsFromTheStemTips)
{
    struct Case {
        const char* shows;
        std::vector<Beamed> notes;
        bool up;
        // Heights are in quarter spaces from the staff's centre line, positive upwards; a beam
        // under its notes therefore has negative values.
        float start_qspc;
        float end_qspc;
    };
    // Two cases worked through. With the middle note on 3, the unlifted beam runs from 6 to 10 and
    // passes 8 at the middle, where the tip stands at 20, so a lift of 12 gives 18 and 22. With
    // notes one space apart on -6 and 0, the tips are at 2 and 14; a slope of 1 gives 2 and 3, and
    // the second tip lifts both by 11 to 13 and 14.
    const Case cases[] = {
        {"eighths up on -4 and -1, three spaces apart: tips 3 and 6 give 6 and 10; the second tip (12) "
         "lifts the whole beam by 2",
         {{0, 1, 8, -4}, {3, 1, 8, -1}},
         true,
         8.0f,
         12.0f},
        {"the same mirrored: stems down on 4 and 1 lower the beam to -8 and -12",
         {{0, 1, 8, 4}, {3, 1, 8, 1}},
         false,
         -8.0f,
         -12.0f},
        {"two low notes whose tips lie at -2 are raised to a level beam on the centre line",
         {{0, 1, 8, -9}, {3, 1, 8, -9}},
         true,
         0.0f,
         0.0f},
        {"a middle note above the line lifts the beam by the rounded difference, keeping its slope of 4",
         {{0, 1, 8, -4}, {3, 1, 8, 3}, {6, 1, 8, -1}},
         true,
         18.0f,
         22.0f},
        {"one space apart the slope is at most 1", {{0, 1, 8, -6}, {1, 1, 8, 0}}, true, 13.0f, 14.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        // Each case gets its own bench because process writes its results into the beam and would
        // otherwise start from the previous case's state.
        Beam_bench bench;
        Score_con_beam& beam = bench.beam(c.notes, c.up);
        bench.process();
        EXPECT_FLOAT_EQ(beam.m_start_qspc, c.start_qspc);
        EXPECT_FLOAT_EQ(beam.m_end_qspc, c.end_qspc);
    }
}

// Checks the two beam levels, the reset of the drag offsets and the stem that the beam draws for
// its first chord. The mix of an eighth and a sixteenth is what makes the levels differ: one beam
// is common to both notes, while the sixteenth needs two.
TEST(BeamLayout, LevelsAndTheStemsFirstStemReachingTheBeam)
{
    Beam_bench bench;
    Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 16, -1}}, true);
    // Set to nonzero values before process so that the zeros checked below prove a reset and not
    // just untouched defaults.
    beam.m_dragoff_start = 3.0f;
    beam.m_dragoff_end = -1.0f;
    bench.process();
    EXPECT_EQ(beam.m_common_level, 1);
    EXPECT_EQ(beam.m_max_level, 2);
    // process clears the drag offsets.
    EXPECT_FLOAT_EQ(beam.m_dragoff_start, 0.0f);
    EXPECT_FLOAT_EQ(beam.m_dragoff_end, 0.0f);

    // The first chord's stem, drawn by the beam, runs from its head past its
    // own tip (degree 3, 7.5 units) to just inside the beam's edge at 8 qspc.
    Score_draw_opts options;
    // Drawing then records a rectangle for each part it reports, which lets the stem be measured
    // without reading drawing output.
    options.m_collect_regions = true;
    beam.draw(bench.chords.ctx, options);
    ASSERT_FALSE(options.m_regions.empty());
    const Score_draw_region& stem = options.m_regions.front();
    // The front region has to be the stem record, otherwise the rectangle checks below would
    // measure some other part of the beam.
    ASSERT_EQ(stem.m_objsub, kBeamStemRecord);
    const float head_y = bench.chord(0).stemBaseY(bench.chords.ctx);
    // The rectangle starts at the note head and its height reaches up to the beam, so y plus
    // height is the stem's far end.
    EXPECT_FLOAT_EQ(stem.m_rect.y, head_y);
    // The stem's centre stands a quarter unit right of the beam's left end.
    EXPECT_NEAR(stem.m_rect.y + stem.m_rect.height, 8.0f * notes_test::kSpace / 4.0f - 0.5f, 0.1f);
    // Separates a stem that reaches the beam from one that stops at its own tip: the beam's edge
    // at 8 qspc is 10 units up, well above 7.5.
    EXPECT_GT(stem.m_rect.y + stem.m_rect.height, 7.5f);
}

// On a staff pair, an end on the lower staff may not stand higher than the start. Here the tips
// are at 6 and 12 qspc: the rising slope is dropped, which gives 6 and 6, and the second tip then
// lifts both ends to 12.
TEST(BeamLayout, AcrossAStaffPairTheEndIsLevelledAgainstTheStaffOrder)
{
    struct Case {
        const char* shows;
        std::int32_t end_staff;
        float start_qspc;
        float end_qspc;
    };
    // Tips 3 and 6 three spaces apart, as above, but drawn as a staff pair.
    const Case cases[] = {
        {"both ends on the upper staff keep the slope", 0, 8.0f, 12.0f},
        {"an end on the lower staff that would rise is levelled, then lifted to its tip", 1, 12.0f, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Beam_bench bench;
        // This is a copy, so giving it number 2 leaves the bench's first staff as it was.
        Score_sys_staff lower = bench.chords.staff();
        lower.m_staff_num = 2;
        bench.chords.system.appendStaff(lower);
        bench.chords.frame().resizeBoxes(2);
        // Taken again after the resize, which may move the boxes and leave an older pointer
        // dangling.
        bench.chords.ctx.m_box = &bench.chords.frame().m_boxes.front();
        Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true);
        if (c.end_staff == 1) {
            std::vector<std::unique_ptr<Score_object>>& upper_box = bench.chords.frame().m_boxes[0].m_objects;
            std::vector<std::unique_ptr<Score_object>>& lower_box = bench.chords.frame().m_boxes[1].m_objects;
            // The last chord changes owner here. The pop that follows removes the emptied pointer,
            // so the upper box is not left with a null object at its end.
            lower_box.push_back(std::move(upper_box.back()));
            upper_box.pop_back();
            // The anchor must follow the chord: it is now object 0 of box 1. The last connector
            // position is a separate copy of the end anchor and has to be updated with it, or the
            // two would name different notes.
            beam.m_end.cp_staff_idx = 1;
            beam.m_end.cp_nobj = 0;
            beam.m_conn_positions.back() = beam.m_end;
        }
        Score_pasteup_ctx& ctx = bench.chords.ctx;
        ctx.m_pair = true;
        ctx.m_pair_staff_idx[0] = 0;
        ctx.m_pair_staff_idx[1] = 1;
        // The staff pointers are taken only after the second staff has been appended, since
        // appending may move the staves.
        ctx.m_pair_staff[0] = &bench.chords.system.m_staves[0];
        ctx.m_pair_staff[1] = &bench.chords.system.m_staves[1];
        bench.process();
        EXPECT_FLOAT_EQ(beam.m_start_qspc, c.start_qspc);
        EXPECT_FLOAT_EQ(beam.m_end_qspc, c.end_qspc);
    }
}

TEST(BeamLayout, TremoloSlashesKeepRoomBeyondEveryTip)
{
    Beam_bench bench;
    Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 8, -4}}, true);
    // A degree is 2 quarter spaces, so 2 degrees of room add 4 qspc to the tips at 6 and give 10
    // at both ends.
    beam.m_tremolo_slash_deg = 2;
    bench.process();
    // Tips at 3 (6 qspc) plus 2 degrees of room each side.
    EXPECT_FLOAT_EQ(beam.m_start_qspc, 10.0f);
    EXPECT_FLOAT_EQ(beam.m_end_qspc, 10.0f);
}

// A custom beam takes its start from the first head plus the stored stem length and its end from
// the angle, so the limits and lifts of the automatic layout don't decide the result.
TEST(BeamLayout, CustomBeamTakesTheUserAngleAndStemLength)
{
    Beam_bench bench;
    Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true);
    const float head_a = bench.chord(0).stemBaseY(bench.chords.ctx) / notes_test::kSpace;
    beam.m_is_custom = true;
    // The start height is this length added to the head value computed above, so subtracting that
    // value from 8 makes the expected start exactly 8.
    beam.m_beam_stem_length = 8.0f - head_a;
    // The tangent of the angle is quarter spaces of rise per page unit of run, not a ratio of
    // equal units. The stems are three spaces, or 15 units, apart, so 4/15 raises the end by 4
    // qspc, from 8 to 12.
    beam.m_beam_angle = std::atan(4.0f / 15.0f);
    bench.process();
    EXPECT_FLOAT_EQ(beam.m_start_qspc, 8.0f);
    EXPECT_NEAR(beam.m_end_qspc, 12.0f, 1e-4f);
}

TEST(BeamLayout, MissingEndNoteOrStaffSpaceOfZeroChangesNothing)
{
    {
        Beam_bench bench;
        Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true);
        // The box holds just the two chords, so index 9 names no object and process must leave
        // both heights at zero.
        beam.m_end.cp_nobj = 9;
        bench.process();
        EXPECT_FLOAT_EQ(beam.m_start_qspc, 0.0f);
        EXPECT_FLOAT_EQ(beam.m_end_qspc, 0.0f);
    }
    {
        Beam_bench bench;
        Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true);
        // The staff is reached by reference here, so the bench's own staff loses its size. Heights
        // are measured in fractions of the staff space, and with a space of zero there is nothing
        // to measure against.
        bench.chords.staff().m_spc = 0.0f;
        const Score_log_capture log;
        bench.process();
        EXPECT_FLOAT_EQ(beam.m_start_qspc, 0.0f);
        EXPECT_FLOAT_EQ(beam.m_end_qspc, 0.0f);
        // A staff space of zero is reported once for the whole beam, not once per note or per end.
        EXPECT_EQ(log.texts().size(), 1u);
    }
}

// A user beam needs both values. A missing one is normal and stays silent, while a value that is
// not finite is logged once and treated as missing. In neither case may such a value reach the
// members, because later layout would spread it into every height.
TEST(BeamUserBeam, CustomOnlyWithBothFiniteValues)
{
    struct Case {
        const char* shows;
        float angle;
        float length;
        bool with_length;
        bool custom;
        std::size_t log_lines;
    };
    const Case cases[] = {
        {"angle and stem length make a custom beam", 0.25f, 3.0f, true, true, 0},
        {"an angle alone does not", 0.25f, 0.0f, false, false, 0},
        {"an angle that is not a number counts as absent", kNan, 3.0f, true, false, 1},
        {"an infinite stem length counts as absent", 0.25f, kInf, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        // Stored as a file's bytes would be: the range-checked setters refuse
        // values that are not numbers.
        Core_packet packet(PACKET_BEAM);
        ASSERT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 77), kPacketOk);
        ASSERT_EQ(packet.setRaw(PROP_BEAM_ANGLE, &c.angle, 1), kPacketOk);
        if (c.with_length) {
            ASSERT_EQ(packet.setRaw(PROP_BEAM_STEM_LENGTH, &c.length, 1), kPacketOk);
        }
        Score_con_beam beam;
        // Capturing starts after the packet has been filled, so the count covers only what
        // readUserBeam itself logs.
        const Score_log_capture log;
        beam.readUserBeam(packet);
        EXPECT_EQ(beam.m_score_objnum, 77);
        EXPECT_EQ(beam.m_is_custom, c.custom);
        EXPECT_TRUE(std::isfinite(beam.m_beam_angle));
        EXPECT_TRUE(std::isfinite(beam.m_beam_stem_length));
        EXPECT_EQ(log.texts().size(), c.log_lines);
    }
}

// A drag of the given point by dy page units, then its drop.
Score_drag_info dropped(Beam_bench& bench, std::int32_t point, float dy)
{
    Score_drag_info drag;
    drag.m_drag_point = point;
    drag.m_dy = dy;
    // The drop writes its result into this packet, so it must already be of the beam type before
    // the drag begins.
    drag.m_edited_packet = Core_packet(PACKET_BEAM);
    // The drag turns dy into offsets on the beam and the drop turns those into packet values, so
    // the order is fixed. With a staff space of 5 units, a dy of 5 moves the dragged part by 4
    // qspc.
    bench.made.dragpointDrag(bench.chords.ctx, drag);
    bench.made.dragpointDrop(bench.chords.ctx, drag, 0);
    return drag;
}

// Drawing is what gives the beam its start and end x, which a later drop needs as the run for its
// angle. The output itself is only checked for not being empty.
void drawOnce(Beam_bench& bench)
{
    const std::string dump = dumpDrawing([&](Canvas_output& surface) {
        bench.chords.ctx.m_canvas = &surface;
        Score_draw_opts options;
        bench.made.draw(bench.chords.ctx, options);
        // The surface belongs to the dump call, so the context must not keep a pointer to it
        // beyond this callback.
        bench.chords.ctx.m_canvas = nullptr;
    });
    ASSERT_FALSE(dump.empty());
}

// The drop computes the angle as the arctangent of rise over run. Without a known run, or with a
// run of zero, it must keep the old angle, here 0, and still store a stem length and a side.
TEST(BeamDrop, StoresAFiniteAngleStemLengthAndSide)
{
    enum class Before { Nothing, Draw, EqualX };
    struct Case {
        const char* shows;
        Before before;
        std::int32_t point;
        float dy;
        float angle;
        std::uint16_t side;
    };
    // The beam stands at 8 and 12 qspc over stems 15 units apart; a drag of
    // 5 units is 4 quarter spaces.
    const float slope = std::atan(4.0f / 15.0f);
    // For the last two cases: raising the end by 4 takes it from 12 to 16, a rise of 8 over 15
    // units. Dragging the body by -60 units is -48 qspc, which puts the ends at -40 and -36; both
    // are below their heads at about -8 and -2, so the side changes while the slope stays 4/15.
    const Case cases[] = {
        {"a drop before any draw keeps the angle: the run is unknown", Before::Nothing, kBeamEndHandleId, 5.0f, 0.0f,
         ENUM_BEAM_SIDE_ABOVE},
        {"with both ends at one x the angle stays", Before::EqualX, kBeamEndHandleId, 5.0f, 0.0f, ENUM_BEAM_SIDE_ABOVE},
        {"after a draw the whole beam moved up keeps its slope", Before::Draw, kBeamBodyId, 5.0f, slope,
         ENUM_BEAM_SIDE_ABOVE},
        {"after a draw the end raised by 4 qspc doubles the rise", Before::Draw, kBeamEndHandleId, 5.0f,
         std::atan(8.0f / 15.0f), ENUM_BEAM_SIDE_ABOVE},
        {"the start dragged below its head puts the beam below", Before::Draw, kBeamBodyId, -60.0f, slope,
         ENUM_BEAM_SIDE_BELOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Beam_bench bench;
        Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true);
        bench.process();
        if (c.before == Before::Draw)
            drawOnce(bench);
        if (c.before == Before::EqualX)
            beam.m_start_x = beam.m_end_x = 20.0f;
        const Score_drag_info drag = dropped(bench, c.point, c.dy);
        EXPECT_TRUE(drag.m_changed);
        // A different value from any the drop may store, so a missing write cannot pass as a
        // correct angle.
        float angle = kNan;
        ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_BEAM_ANGLE, angle), kPacketOk);
        EXPECT_TRUE(std::isfinite(angle));
        EXPECT_NEAR(angle, c.angle, 1e-5f);
        float length = kNan;
        ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_BEAM_STEM_LENGTH, length), kPacketOk);
        EXPECT_FLOAT_EQ(length, beam.m_beam_stem_length);
        std::uint16_t side = 0;
        ASSERT_EQ(drag.m_edited_packet.getEnumCode(PROP_BEAM_SIDE, side), kPacketOk);
        EXPECT_EQ(side, c.side);
    }
}

// Closes the loop between drop and layout: the heights 8 and 12 plus the drag of 4 must come back
// as 12 and 16 from the packet alone.
TEST(BeamDrop, StemLengthReadBackGivesTheDroppedHeight)
{
    Beam_bench bench;
    bench.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true);
    bench.process();
    // Without this draw the drop would keep the angle at 0, and the beam read back would be level
    // instead of rising by 4.
    drawOnce(bench);
    const Score_drag_info drag = dropped(bench, kBeamBodyId, 5.0f);

    // A second bench that was never dragged, so the new heights can come only from the stored
    // angle and stem length.
    Beam_bench again;
    Score_con_beam& beam = again.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true);
    beam.readUserBeam(drag.m_edited_packet);
    ASSERT_TRUE(beam.m_is_custom);
    again.process();
    EXPECT_NEAR(beam.m_start_qspc, 12.0f, 1e-4f);
    EXPECT_NEAR(beam.m_end_qspc, 16.0f, 1e-4f);
}

TEST(BeamDrop, EndsCrossingTheirNotesOppositeWaysMakeTheBeamLevel)
{
    Beam_bench bench;
    Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true);
    bench.process();
    drawOnce(bench);
    // The end edge goes 40 qspc down, below the second head; the start stays
    // above the first.
    dropped(bench, kBeamEndHandleId, -50.0f);
    EXPECT_FLOAT_EQ(beam.m_end_qspc, beam.m_start_qspc);
    EXPECT_FLOAT_EQ(beam.m_dragoff_end, beam.m_dragoff_start);
    EXPECT_FLOAT_EQ(beam.m_beam_angle, 0.0f);
}

TEST(BeamDrag, TremoloBeamsAndUnmovedDragsDoNothing)
{
    {
        Beam_bench bench;
        Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true, true);
        bench.process();
        // The fourth argument of the beam call above makes this a tremolo beam, which ignores the
        // drag; the drop that follows must then neither mark a change nor write an angle.
        const Score_drag_info drag = dropped(bench, kBeamBodyId, 5.0f);
        EXPECT_FLOAT_EQ(beam.m_dragoff_start, 0.0f);
        EXPECT_FALSE(drag.m_changed);
        EXPECT_FALSE(drag.m_edited_packet.hasProperty(PROP_BEAM_ANGLE));
    }
    {
        Beam_bench bench;
        Score_con_beam& beam = bench.beam({{0, 1, 8, -4}, {3, 1, 8, -1}}, true);
        bench.process();
        Score_drag_info drag;
        drag.m_drag_point = kBeamStartHandleId;
        // This drag has no movement yet, so it must not count as started; a plain click on a
        // handle would otherwise become an edit.
        beam.dragpointDrag(bench.chords.ctx, drag);
        EXPECT_FALSE(drag.m_started);
        EXPECT_FALSE(drag.m_handled);
        drag.m_dy = -2.5f;
        beam.dragpointDrag(bench.chords.ctx, drag);
        EXPECT_TRUE(drag.m_started);
        // -2.5 units at 1.25 units per quarter space give -2, and the start handle moves only its
        // own end.
        EXPECT_FLOAT_EQ(beam.m_dragoff_start, -2.0f);
        EXPECT_FLOAT_EQ(beam.m_dragoff_end, 0.0f);
    }
}

class BeamArchive : public testing::Test {
protected:
    // Runs once before the suite's tests. Connectors are archived through base-class pointers, so
    // the concrete beam class must be registered before anything is saved or loaded.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }
};

// Builds a beam with mostly distinct, nonzero values, so that a field which is lost or swapped
// with its neighbour shows up after a round trip or a clone.
std::unique_ptr<Score_con_beam> archivedBeam()
{
    auto b = std::make_unique<Score_con_beam>();
    b->m_score_objnum = 31;
    b->m_voice = 2;
    b->m_common_level = 1;
    b->m_max_level = 3;
    b->m_start_qspc = 8.0f;
    b->m_end_qspc = -2.5f;
    b->m_is_small = true;
    b->m_is_tacet = true;
    b->m_dragoff_end = 1.5f;
    b->m_start_x = 4.0f;
    b->m_end_x = 44.0f;
    b->m_beam_angle = 0.125f;
    b->m_beam_stem_length = 2.75f;
    b->m_is_custom = true;
    b->m_tremolo_slash_deg = 2;
    for (std::uint16_t i = 0; i < 3; ++i)
        b->m_conn_positions.push_back(
            Score_connector::Pos{0, 1, static_cast<std::uint16_t>(i + 4), Score_pos(7, i, 8, 0)});
    // Both ends are copies of the first and last position; changing the list later means assigning
    // them again.
    b->m_start = b->m_conn_positions.front();
    b->m_end = b->m_conn_positions.back();
    return b;
}

TEST_F(BeamArchive, RoundTripsAsAPolymorphicPointer)
{
    Score_system system;
    system.m_connectors.push_back(archivedBeam());
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;

    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 1u);
    // The list holds base pointers, so this cast shows that loading created a beam and not just
    // some connector.
    const auto* back = dynamic_cast<const Score_con_beam*>(loaded.m_connectors[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_score_objnum, 31);
    EXPECT_EQ(back->voice(), 2);
    EXPECT_EQ(back->m_max_level, 3);
    EXPECT_FLOAT_EQ(back->m_end_qspc, -2.5f);
    // Two separate flags: tacet was set and cues was not, so a mix-up between them would fail
    // here.
    EXPECT_TRUE(back->isCues() == false && back->isTacet());
    EXPECT_TRUE(back->m_is_small);
    EXPECT_FLOAT_EQ(back->m_dragoff_end, 1.5f);
    EXPECT_FLOAT_EQ(back->m_end_x, 44.0f);
    EXPECT_FLOAT_EQ(back->m_beam_angle, 0.125f);
    EXPECT_FLOAT_EQ(back->m_beam_stem_length, 2.75f);
    EXPECT_TRUE(back->m_is_custom);
    EXPECT_EQ(back->m_tremolo_slash_deg, 2);
    ASSERT_EQ(back->m_conn_positions.size(), 3u);
    EXPECT_EQ(back->m_conn_positions[2].cp_nobj, 6);
    EXPECT_EQ(back->m_conn_positions[2].cp_staff_idx, 1);
    EXPECT_EQ(back->m_conn_positions[1].cp_pos.m_count, 1u);
    EXPECT_EQ(back->m_end.cp_nobj, 6);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    // Saving the loaded system again must give identical bytes, which also covers archived fields
    // that have no check of their own above.
    EXPECT_EQ(again, bytes);
}

// The anchors of a beam on a staff past 255 (a system of many parts) come
// back on that staff, each one of the beam's positions and both ends.
TEST_F(BeamArchive, AnchorsPastStaff255ComeBackOnTheirStaff)
{
    // The values lie on both sides of the one-byte limit. An index cut to one byte would turn 289
    // into 33, while 254 and 255 would pass unnoticed.
    for (const std::uint16_t staff :
         {std::uint16_t{254}, std::uint16_t{255}, std::uint16_t{289}, std::uint16_t{0xFFFE}}) {
        std::unique_ptr<Score_con_beam> beam = archivedBeam();
        // Each position gets its own staff, counting down: 289, 288, 287 for the third value. A
        // reader that applied one staff to the whole beam would fail.
        for (std::size_t i = 0; i < beam->m_conn_positions.size(); ++i)
            beam->m_conn_positions[i].cp_staff_idx = static_cast<std::uint16_t>(staff - i);
        beam->m_start = beam->m_conn_positions.front();
        beam->m_end = beam->m_conn_positions.back();
        Score_system system;
        system.m_connectors.push_back(std::move(beam));
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
        Score_system loaded;
        ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
        ASSERT_EQ(loaded.m_connectors.size(), 1u);
        const auto* back = dynamic_cast<const Score_con_beam*>(loaded.m_connectors[0].get());
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->m_conn_positions.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(back->m_conn_positions[i].cp_staff_idx, staff - i) << staff;
            EXPECT_EQ(back->m_conn_positions[i].cp_nobj, i + 4) << staff;
        }
        EXPECT_EQ(back->m_start.cp_staff_idx, staff) << staff;
        EXPECT_EQ(back->m_end.cp_staff_idx, staff - 2) << staff;
        EXPECT_EQ(back->m_end.cp_nobj, 6) << staff;
    }
}

// Saving does not reject the value; loading does, by clearing the angle and the custom flag. The
// anchors must still arrive, so one bad number costs the beam its user shape but not its notes.
TEST_F(BeamArchive, AnAngleThatIsNotANumberLoadsAsNoCustomBeam)
{
    Score_system system;
    std::unique_ptr<Score_con_beam> beam = archivedBeam();
    beam->m_beam_angle = kNan;
    system.m_connectors.push_back(std::move(beam));
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    const auto* back = dynamic_cast<const Score_con_beam*>(loaded.m_connectors.at(0).get());
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->m_is_custom);
    EXPECT_FLOAT_EQ(back->m_beam_angle, 0.0f);
    ASSERT_EQ(back->m_conn_positions.size(), 3u);
}

TEST(BeamClone, CopiesTheAnchorsAndEveryMember)
{
    const std::unique_ptr<Score_con_beam> beam = archivedBeam();
    // Cloned through the connector interface; the cast below proves that the copy is a full beam
    // and has not been cut down to its base class.
    const std::unique_ptr<Score_connector> copy(beam->clone());
    const auto* c = dynamic_cast<const Score_con_beam*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isBeam());
    EXPECT_STREQ(c->typeName(), "beam");
    EXPECT_EQ(c->m_score_objnum, 31);
    EXPECT_FLOAT_EQ(c->m_beam_stem_length, 2.75f);
    ASSERT_EQ(c->m_conn_positions.size(), 3u);
    EXPECT_EQ(c->m_conn_positions[1].cp_nobj, 5);
}

}  // namespace
