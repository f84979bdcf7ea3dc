// Hairpins: reading a region, the wedge's length and opening, split wedges,
// its drawing and outline, the ids that pick mode paints, and its archived
// form.
#include "score_obj/score_con_hairpin.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_connectors_archive.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/hairpin_fixture.h"
#include "tests/score_obj/notes_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace hairpin_test;
using Bytes = std::vector<std::uint8_t>;

Score_hairpin_shape shapeOf(Hairpin_bench& bench, const Score_con_hairpin& hairpin)
{
    // The last argument false keeps the adjustY shift in the result; true leaves it out, as
    // StaffDistanceAndAdjustment checks.
    return hairpin.shape(bench.ctx, bench.system.m_staves[0], false);
}

TEST(HairpinAttach, ReadsTheRegionAndItsPackets)
{
    Hairpin_bench bench;
    TRegion_pair region = bench.region(Score_pos(11, 1, 4), Score_pos(12, 2, 4), kHairpinDim);
    region.m_link_back = 17;
    region.m_link_forw = 18;
    // The setters return 0 on success. Both horizontal offsets use one property id and differ only
    // in the packet that carries them, whereas staff distance, vertex offset and opening width are
    // all taken from the start packet.
    ASSERT_EQ(region.m_start_pkt.setFloat(PROP_STAFF_DISTANCE, 3.0f), 0);
    ASSERT_EQ(region.m_start_pkt.setFloat(PROP_HORIZONTAL_OFFSET, 0.5f), 0);
    ASSERT_EQ(region.m_end_pkt.setFloat(PROP_HORIZONTAL_OFFSET, -1.5f), 0);
    ASSERT_EQ(region.m_start_pkt.setFloat(PROP_HAIRPIN_VERTEX_VERTICAL_OFFSET, 0.25f), 0);
    ASSERT_EQ(region.m_start_pkt.setFloat(PROP_HAIRPIN_OPENING_WIDTH, 2.0f), 0);
    const Score_con_hairpin& h = bench.attach(region);
    EXPECT_EQ(h.m_hairpin_dir, kHairpinDim);
    EXPECT_EQ(h.m_part_id, 1);
    EXPECT_EQ(h.m_score_objnum, 40);
    EXPECT_TRUE(h.m_conn_above);
    EXPECT_TRUE(h.isLevelInRange(26, 0));
    EXPECT_EQ(h.m_link_back, 17);
    EXPECT_EQ(h.m_link_forw, 18);
    // linkedValue is 0 here with both links set and also in the next test where both are dropped,
    // so it cannot be used to ask whether a hairpin is linked.
    EXPECT_EQ(h.linkedValue(), 0);
    EXPECT_FLOAT_EQ(h.m_staff_dis, 3.0f);
    // The 1.0 here and in m_fixed_opening_width goes with a distance or width given in the packet.
    // A fixed staff distance makes shape() ignore adjustY.
    EXPECT_FLOAT_EQ(h.m_fixed_staff_dis, 1.0f);
    EXPECT_FLOAT_EQ(h.m_horizontal_offset_start, 0.5f);
    EXPECT_FLOAT_EQ(h.m_horizontal_offset_end, -1.5f);
    EXPECT_FLOAT_EQ(h.m_vertex_vertical_offset, 0.25f);
    EXPECT_FLOAT_EQ(h.m_opening_width, 2.0f);
    EXPECT_FLOAT_EQ(h.m_fixed_opening_width, 1.0f);
    EXPECT_STREQ(h.typeName(), "hairpin");
    EXPECT_EQ(h.connectorKind(), 8);
}

TEST(HairpinAttach, LinksStayOnlyWhereTheSegmentReachesTheHairpinsEnds)
{
    Hairpin_bench bench;
    // Measures 9 and 15 lie outside the system on either side, so this segment is a middle piece
    // that holds neither real end. Links 5 and 6 belong to those ends, and attaching must reset
    // them to 0 here.
    TRegion_pair region = bench.region(Score_pos(9, 0, 1), Score_pos(15, 0, 1));
    region.m_link_back = 5;
    region.m_link_forw = 6;
    const Score_con_hairpin& h = bench.attach(region);
    EXPECT_TRUE(h.startDetached());
    EXPECT_TRUE(h.endDetached());
    EXPECT_EQ(h.m_link_back, 0);
    EXPECT_EQ(h.m_link_forw, 0);
    EXPECT_EQ(h.linkedValue(), 0);
}

TEST(HairpinAttach, RefusesNoDirectionADivisorOfZeroOrASystemWithoutFrames)
{
    Hairpin_bench bench;
    TRegion_pair region = bench.region(Score_pos(11, 0, 1), Score_pos(12, 0, 1));
    region.m_start_pkt.removeProperty(PROP_HAIRPIN_DIRECTION);
    // One object goes through all three refusals, so a failed attach must leave it in a state
    // where attachToFrame can be called again.
    Score_con_hairpin hairpin;
    {
        // Each capture has its own scope, so the count of one message belongs to that single
        // attempt.
        const Score_log_capture log;
        EXPECT_FALSE(hairpin.attachToFrame(bench.system, 0, region));
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(log.texts()[0], u"Hairpin does not have PROP_HAIRPIN_DIRECTION set");
    }
    {
        const Score_log_capture log;
        // The start position has divisor 0, which would leave its count without a meaning. The
        // region is built while the capture is running, so building it must not log anything
        // either.
        EXPECT_FALSE(hairpin.attachToFrame(bench.system, 0, bench.region(Score_pos(11, 0, 0), Score_pos(12, 0, 1))));
        EXPECT_EQ(log.texts().size(), 1u);
    }

    Score_system empty;
    // The region itself is valid; only the system, which has no frames to attach to, causes the
    // refusal. Logging is not checked for this case.
    EXPECT_FALSE(hairpin.attachToFrame(empty, 0, bench.region(Score_pos(11, 0, 1), Score_pos(12, 0, 1))));
}

TEST(HairpinShape, LengthAndOpening)
{
    struct Case {
        const char* shows;
        Score_pos end;
        std::uint32_t link_forw;
        float start_x;
        float end_x;
        // Distance from the wedge's line to one edge at the mouth. The full mouth is twice that,
        // so 2.5 to 7.5 means 5 to 15 units, or 1 to 3 spaces.
        float half_opening;
    };
    // Every crescendo starts at 11:0 (x 10); without an end note the end
    // stands half a space before its position.
    const Case cases[] = {
        {"2 spaces long: the minimum opening", Score_pos(11, 1, 8), 0, 10.0f, 20.0f, 2.5f},
        {"7.5 spaces long: the middle between minimum and maximum", Score_pos(11, 8, 20), 0, 10.0f, 47.5f, 5.0f},
        {"20 spaces long: the maximum opening", Score_pos(12, 1, 40), 0, 10.0f, 110.0f, 7.5f},
        {"a crescendo linked to what follows opens fully whatever its length", Score_pos(11, 8, 20), 9, 10.0f, 47.5f,
         7.5f},
        {"end and start on one column: 10 units, centred where they met", Score_pos(11, 0, 1), 0, 3.75f, 13.75f, 2.5f},
    };
    // The ends follow from 100 units to a measure, less 2.5: 11:1/8 is 10 + 12.5 - 2.5 = 20,
    // 11:8/20 is 10 + 40 - 2.5 = 47.5, and 12:1/40 is 110 + 2.5 - 2.5 = 110. In the last case the
    // end falls at 7.5, left of the start at 10; their middle is 8.75, and 5 units to either side
    // give 3.75 and 13.75.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Hairpin_bench bench;
        TRegion_pair region = bench.region(Score_pos(11, 0, 1), c.end);
        // Set before attaching, because the hairpin takes its links from the region. The test
        // places no object for link 9, so a nonzero value is enough to open the wedge fully.
        region.m_link_forw = c.link_forw;
        const Score_con_hairpin& h = bench.attach(region);
        const Score_hairpin_shape s = shapeOf(bench, h);
        EXPECT_FLOAT_EQ(s.start_x, c.start_x);
        EXPECT_FLOAT_EQ(s.end_x, c.end_x);
        EXPECT_FLOAT_EQ(s.opening, c.half_opening);
        EXPECT_FLOAT_EQ(s.gap, 0.0f);
        // Above the staff: 1.625 spaces over the top barline.
        EXPECT_FLOAT_EQ(s.y, 10.0f + 1.625f * kSpace);
    }
}

TEST(HairpinShape, NotesAtBothEndsGiveTheirAttachPoints)
{
    Hairpin_bench bench;
    // The notes stand exactly at the region's two positions. With a note at the end the half-space
    // retreat is dropped: the end is at 160 and not at 157.5.
    bench.addNote(11, 1);
    bench.addNote(12, 2);
    const Score_con_hairpin& h = bench.attach(bench.region(Score_pos(11, 1, 4), Score_pos(12, 2, 4)));
    const Score_hairpin_shape s = shapeOf(bench, h);
    EXPECT_FLOAT_EQ(s.start_x, xAt(11, 1));
    EXPECT_FLOAT_EQ(s.end_x, xAt(12, 2));
}

TEST(HairpinShape, JoinedEndsMakeRoomAtChords)
{
    struct Case {
        const char* shows;
        std::uint32_t link_back;
        std::uint32_t link_forw;
        // In units, not spaces: a squeeze of 2 moves the start from 10 to 12.
        float squeeze_start;
        float start_x;
        float end_x;
    };
    // Quarter chords (heads 6 wide) at counts 0 and 8 of the chord bench's
    // measure: x 10 and 50.
    const Case cases[] = {
        {"alone: from the first head's left to most of the second head", 0, 0, 0.0f, 10.0f, 55.25f},
        {"joined at the start: past the first head", 3, 0, 0.0f, 16.75f, 55.25f},
        {"joined at the end: stopping short of the second head", 0, 4, 0.0f, 10.0f, 48.5f},
        {"a squeeze for a dynamic at the joint takes the place of the join", 3, 0, 2.0f, 12.0f, 55.25f},
    };
    // Joined at the start, the wedge begins at 10 + 6 + 0.75 = 16.75, clear of the head. Joined at
    // the end, it stops at 50 - 1.5 = 48.5. Unjoined, it reaches 5.25 units into the second head,
    // to 55.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        notes_test::Chord_bench bench;
        auto first = bench.chord(0, 1, 4, {{0}});
        auto second = bench.chord(8, 1, 4, {{0}});
        // The order of insertion gives the chords their object numbers, 0 and 1, which the asserts
        // on cp_nobj rely on.
        auto& objects = bench.frame().m_boxes[0].m_objects;
        objects.push_back(std::move(first));
        objects.push_back(std::move(second));
        // Built by hand, since the chord bench shows measure 1 and not the measures of the hairpin
        // bench. The start packet needs a direction, or attachToFrame refuses the region.
        TRegion_pair region;
        region.m_start_pos = Score_pos(1, 0, 16);
        region.m_end_pos = Score_pos(1, 8, 16);
        region.m_staff_side = kStaffSideBelow;
        region.m_link_back = c.link_back;
        region.m_link_forw = c.link_forw;
        region.m_start_pkt = Core_packet(PACKET_HAIRPIN);
        ASSERT_EQ(region.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, kHairpinDim), 0);
        Score_con_hairpin h;
        ASSERT_TRUE(h.attachToFrame(bench.system, 0, region));
        // If an end had not found its chord, the widths of the heads would play no part and the
        // expected values below would mean nothing.
        ASSERT_EQ(h.m_start.cp_nobj, 0);
        ASSERT_EQ(h.m_end.cp_nobj, 1);
        // Written after attaching: shape() reads the member when it is called, so no new attach is
        // needed.
        h.m_squeeze_start = c.squeeze_start;
        const Score_hairpin_shape s = h.shape(bench.ctx, bench.staff(), false);
        EXPECT_FLOAT_EQ(s.start_x, c.start_x);
        EXPECT_FLOAT_EQ(s.end_x, c.end_x);
    }
}

TEST(HairpinShape, SplitHairpinOpensLessWithAGapAtItsVertex)
{
    Hairpin_bench bench;
    // From two measures before the system to 12:1/2, over 12 spaces: the
    // maximum.
    const Score_con_hairpin& h = bench.attach(bench.region(Score_pos(9, 0, 1), Score_pos(12, 1, 2)));
    ASSERT_TRUE(h.startDetached());
    ASSERT_FALSE(h.endDetached());
    // The end is at 160 - 2.5 = 157.5, so the piece is 147.5 units long, or 29.5 spaces. The half
    // opening is then 0.8 * 7.5 = 6 in place of the 7.5 that an unsplit wedge of this length would
    // have.
    const Score_hairpin_shape s = shapeOf(bench, h);
    EXPECT_FLOAT_EQ(s.start_x, xAt(11, 0));
    EXPECT_FLOAT_EQ(s.end_x, xAt(12, 2) - 0.5f * kSpace);
    EXPECT_FLOAT_EQ(s.opening, 0.8f * 7.5f);
    // The closed point opened to a gap of 0.375 spaces.
    EXPECT_FLOAT_EQ(2.0f * s.gap, 0.375f * kSpace);
}

TEST(HairpinShape, StaffDistanceAndAdjustment)
{
    Hairpin_bench bench;
    Score_con_hairpin& h = bench.attach(bench.region(Score_pos(11, 0, 1), Score_pos(12, 0, 1)));
    h.adjustY(4.0f);
    // Adjusting only the start or only the end has no effect on a hairpin. The large values would
    // show at once if either were added to y.
    h.adjustStartY(100.0f);
    h.adjustEndY(100.0f);
    EXPECT_FLOAT_EQ(shapeOf(bench, h).y, 18.125f + 4.0f);
    EXPECT_FLOAT_EQ(h.shape(bench.ctx, bench.system.m_staves[0], true).y, 18.125f);
    // Below the staff the default place is mirrored about the centre line, but the adjustment
    // keeps its sign: -18.125 + 4 = -14.125.
    h.m_conn_above = false;
    EXPECT_FLOAT_EQ(shapeOf(bench, h).y, -18.125f + 4.0f);
    h.resetAdjustY();
    // A fixed distance is signed and counted in spaces from the staff's centre: -6 * 5 = -30. The
    // 4 units added after it must not show up in the result.
    h.m_staff_dis = -6.0f;
    h.m_fixed_staff_dis = 1.0f;
    h.adjustY(4.0f);
    EXPECT_FLOAT_EQ(shapeOf(bench, h).y, -30.0f);
}

// The options are taken by value because draw can write into them, as it does with m_outline; the
// caller's copy stays as it was.
std::string drawn(Hairpin_bench& bench, Score_con_hairpin& hairpin, Score_draw_opts options)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        hairpin.draw(bench.ctx, options);
        // The surface exists only during the callback, so the context must not keep a pointer to
        // it afterwards.
        bench.ctx.m_canvas = nullptr;
    });
}

TEST(HairpinDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        Score_pos start;
        Score_pos end;
        std::int32_t direction;
        bool handles;
        bool openings;
    };
    const Case cases[] = {
        {"hairpin_cresc_handles", Score_pos(11, 0, 1), Score_pos(12, 0, 1), kHairpinCresc, true, false},
        {"hairpin_dim_opening_handles", Score_pos(11, 0, 1), Score_pos(12, 0, 1), kHairpinDim, true, true},
        {"hairpin_cresc_continued", Score_pos(9, 0, 1), Score_pos(12, 0, 1), kHairpinCresc, true, true},
        {"hairpin_dim_continuing", Score_pos(12, 0, 1), Score_pos(15, 0, 1), kHairpinDim, false, false},
    };
    // The last two cases cross the system's edges: 9:0 lies before it and 15:0 after it. In both
    // it is the closed point that is cut off, since a crescendo has its vertex at the start and a
    // diminuendo at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hairpin_bench bench;
        Score_con_hairpin& h = bench.attach(bench.region(c.start, c.end, c.direction));
        Score_draw_opts options;
        options.m_show_handles = c.handles;
        options.m_opening_handles = c.openings;
        EXPECT_TRUE(matchesGolden(c.name, drawn(bench, h, options)));
    }
}

TEST(HairpinDraw, OutlineIsTheWedgeGrownByTheThickness)
{
    Hairpin_bench bench;
    Score_con_hairpin& h = bench.attach(bench.region(Score_pos(11, 0, 1), Score_pos(12, 0, 1)));
    h.m_vertex_vertical_offset = 0.2f;
    Score_draw_opts options;
    options.m_outline_only = true;
    // No canvas is set for this call: with m_outline_only the result comes back in
    // options.m_outline.
    h.draw(bench.ctx, options);
    const Score_hairpin_shape s = shapeOf(bench, h);
    const float t = 0.5f;
    const float v = 1.0f;
    ASSERT_EQ(options.m_outline.size(), 4u);
    // The vertex offset of 0.2 spaces is v = 1 unit. It raises the closed end and lowers the open
    // end by the same amount, so the wedge tilts. With y 18.125 and a half opening of 7.5 the
    // corners are at 25.125, 19.625, 18.625 and 9.125, in order round the outline.
    const TPoint expected[] = {{s.end_x, s.y + s.opening + t - v},
                               {s.start_x, s.y + v + t},
                               {s.start_x, s.y + v - t},
                               {s.end_x, s.y - s.opening - t - v}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(options.m_outline[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(options.m_outline[i].y, expected[i].y) << i;
    }
}

// A raster over the system: x 0..320, y -60..60, 4 pixels per unit.
constexpr float kHairpinPixels = 4.0f;
// The rectangle is in pixels, 1280 by 480, while drawing calls and pickIdAt take units; the
// surface gets the scale separately.
const Canvas_device_rect kHairpinPickRect{0, static_cast<std::int32_t>(-60 * kHairpinPixels),
                                          static_cast<std::int32_t>(320 * kHairpinPixels),
                                          static_cast<std::int32_t>(60 * kHairpinPixels)};

TEST(HairpinDraw, PickModeReadsBackEveryPartsId)
{
    struct Probe {
        const char* part;
        float x;
        float y;
        std::uint16_t id;
    };
    struct Case {
        const char* shows;
        std::int32_t direction;
        bool openings;
        // Probes relative to the wedge: x from its start, y from its line.
        Probe probes[3];
    };
    // The wedge from x 10 to 107.5 at y 18.125, opening 7.5 to either side;
    // handle squares are 2.4 units.
    const Case cases[] = {
        {"a crescendo: body, start handle at the vertex, end handle at the mouth",
         kHairpinCresc,
         false,
         {{"body", 60.0f, 0.0f, 1}, {"vertex", 0.8f, 0.0f, 3}, {"mouth", 96.5f, 0.0f, 4}}},
        {"a crescendo with opening handles: vertex 5, mouth points 6",
         kHairpinCresc,
         true,
         {{"vertex", 0.8f, 0.0f, 5}, {"upper mouth", 96.5f, 7.5f, 6}, {"lower mouth", 96.5f, -7.5f, 6}}},
        {"a diminuendo: start handle at the mouth, end handle at the vertex",
         kHairpinDim,
         false,
         {{"mouth", 0.8f, 0.0f, 3}, {"vertex", 96.5f, 0.0f, 4}, {"body", 40.0f, 0.0f, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Hairpin_bench bench;
        Score_con_hairpin& h = bench.attach(bench.region(Score_pos(11, 0, 1), Score_pos(12, 0, 1), c.direction));
        const Score_hairpin_shape s = shapeOf(bench, h);
        // The probes near the right end use 96.5, one unit short of the wedge's length of 97.5. If
        // the length changed they would miss the handles, so the test stops here first.
        ASSERT_FLOAT_EQ(s.start_x, 10.0f);
        ASSERT_FLOAT_EQ(s.end_x, 107.5f);
        Canvas_resources resources;
        Canvas_skia_win surface(&resources, nullptr, kHairpinPickRect, kHairpinPixels);
        // In pick mode the surface holds ids instead of colours. The white background has to read
        // back as 0, which the last check depends on.
        surface.setPickMode(true);
        surface.clearToColor(255, 255, 255);
        bench.ctx.m_canvas = &surface;
        Score_draw_opts options;
        options.m_show_handles = true;
        options.m_opening_handles = c.openings;
        // The body probes lie on the centre line, over 4 units from either edge of the wedge. The
        // inside must therefore be painted too, not just the two strokes.
        h.draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
        for (const Probe& p : c.probes)
            EXPECT_EQ(surface.pickIdAt(s.start_x + p.x, s.y + p.y), p.id) << p.part;
        // Clear of the wedge nothing is picked.
        EXPECT_EQ(surface.pickIdAt(200.0f, s.y), 0);
    }
}

TEST(HairpinDraw, PictureOfAFewHairpins)
{
    Hairpin_bench bench;
    struct Placed {
        Score_pos start;
        Score_pos end;
        std::int32_t direction;
        std::int32_t side;
        bool handles;
    };
    // A crescendo continued from an earlier system, a joined crescendo and
    // diminuendo below the staff, a diminuendo into the next system with its
    // handles shown.
    const Placed placed[] = {
        {Score_pos(9, 0, 1), Score_pos(11, 2, 4), kHairpinCresc, kStaffSideAbove, false},
        {Score_pos(11, 1, 4), Score_pos(12, 1, 4), kHairpinCresc, kStaffSideBelow, false},
        {Score_pos(12, 1, 4), Score_pos(12, 3, 4), kHairpinDim, kStaffSideBelow, false},
        {Score_pos(12, 2, 4), Score_pos(15, 0, 1), kHairpinDim, kStaffSideAbove, true},
    };
    // The pointers are collected across several attaches and used afterwards, so a reference from
    // attach has to stay valid when further hairpins are attached.
    std::vector<Score_con_hairpin*> hairpins;
    for (const Placed& p : placed) {
        TRegion_pair region = bench.region(p.start, p.end, p.direction);
        region.m_staff_side = p.side;
        hairpins.push_back(&bench.attach(region));
    }
    // The crescendo and the diminuendo meet at 12:1/4, x 135. Their links are set on the objects
    // directly, as the regions above were given none.
    hairpins[1]->m_link_forw = 2;
    hairpins[2]->m_link_back = 1;

    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, kHairpinPickRect, kHairpinPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0.0f, -60.0f, 320.0f, 120.0f);
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(0.5f);
    // Five staff lines, from y -10 to y 10, with the centre line at 0.
    for (int line = -2; line <= 2; ++line) {
        surface.beginPath();
        surface.moveTo(10.0f, line * kSpace);
        surface.lineTo(310.0f, line * kSpace);
        surface.stroke();
    }
    bench.ctx.m_canvas = &surface;
    for (std::size_t i = 0; i < hairpins.size(); ++i) {
        Score_draw_opts options;
        options.m_show_handles = placed[i].handles;
        hairpins[i]->draw(bench.ctx, options);
    }
    bench.ctx.m_canvas = nullptr;
    // The picture is meant for looking at: it stays in the working directory, and the test checks
    // only that something was written.
    const std::filesystem::path picture = std::filesystem::current_path() / "hairpins.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

class HairpinArchive : public testing::Test {
protected:
    // Runs once before the suite's tests. The system stores its connectors through base-class
    // pointers, so the archive must know the concrete classes before it can save or load them.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }
};

TEST_F(HairpinArchive, RoundTripsAsAPolymorphicPointer)
{
    auto h = std::make_unique<Score_con_hairpin>();
    h->m_score_objnum = 55;
    h->m_start = Score_connector::Pos{1, 0, 2, Score_pos(11, 1, 4)};
    h->m_staff_side = 3;
    h->m_hairpin_dir = kHairpinDim;
    h->m_staff_dis = -4.5f;
    h->m_fixed_staff_dis = 1.0f;
    h->m_adjust_y = 1.25f;
    h->m_horizontal_offset_start = 0.5f;
    h->m_horizontal_offset_end = -0.75f;
    h->m_vertex_vertical_offset = 0.125f;
    h->m_opening_width = 2.5f;
    h->m_fixed_opening_width = 1.0f;
    h->m_link_back = 7;
    h->m_link_forw = 8;
    h->m_squeeze_start = 3.5f;
    h->m_squeeze_end = 4.5f;
    // This flag and m_dynamics_line get values other than their defaults, so that the checks after
    // loading show they were left out.
    h->m_start_dragged = true;
    h->m_dynamics_line = 3;
    Score_system system;
    system.m_connectors.push_back(std::move(h));

    Bytes bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // The class's members end the archive; the vertex offset comes before
    // the end offset.
    const float tail[] = {0.5f, 0.125f, -0.75f, 2.5f, 1.0f};
    Bytes expected(sizeof tail);
    std::memcpy(expected.data(), tail, sizeof tail);
    // The five floats take 20 bytes and start 36 bytes before the end, so 16 bytes follow them.
    // Comparing raw bytes fixes the stored order: swapping two members in both saving and loading
    // would pass a round trip but fail here.
    ASSERT_GE(bytes.size(), 36u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.end() - 36));

    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 1u);
    // The cast succeeds only if loading rebuilt the derived class and not just a Score_connector.
    const auto* back = dynamic_cast<const Score_con_hairpin*>(loaded.m_connectors[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_score_objnum, 55);
    EXPECT_EQ(back->m_start.cp_nobj, 2);
    EXPECT_EQ(back->m_staff_side, 3);
    EXPECT_EQ(back->m_hairpin_dir, kHairpinDim);
    EXPECT_FLOAT_EQ(back->m_staff_dis, -4.5f);
    EXPECT_FLOAT_EQ(back->m_adjust_y, 1.25f);
    EXPECT_FLOAT_EQ(back->m_horizontal_offset_end, -0.75f);
    EXPECT_FLOAT_EQ(back->m_vertex_vertical_offset, 0.125f);
    EXPECT_EQ(back->m_link_back, 7);
    EXPECT_EQ(back->m_link_forw, 8);
    EXPECT_FLOAT_EQ(back->m_squeeze_start, 3.5f);
    EXPECT_FLOAT_EQ(back->m_squeeze_end, 4.5f);
    // The gesture's state and the dynamics line are not archived.
    EXPECT_FALSE(back->m_start_dragged);
    EXPECT_EQ(back->m_dynamics_line, 0);
    // Saving the loaded system again covers archived members that are not compared one by one
    // above, such as m_opening_width.
    Bytes again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    EXPECT_EQ(again, bytes);
}

TEST(HairpinClone, CopiesEverythingButTheDragOrigin)
{
    Score_con_hairpin h;
    h.m_score_objnum = 9;
    h.m_hairpin_dir = kHairpinDim;
    h.m_squeeze_end = 2.0f;
    h.m_end_dragged = true;
    h.m_dynamics_line = 4;
    h.m_drag_origin = Score_pos(12, 1, 4);
    // clone() returns a pointer the caller owns, so it goes straight into a unique_ptr.
    const std::unique_ptr<Score_connector> copy(h.clone());
    const auto* c = dynamic_cast<const Score_con_hairpin*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_score_objnum, 9);
    EXPECT_EQ(c->m_hairpin_dir, kHairpinDim);
    EXPECT_FLOAT_EQ(c->m_squeeze_end, 2.0f);
    // A clone differs from the archive here: the dragged flag and the dynamics line are copied,
    // and only the drag origin falls back to marker 0.
    EXPECT_TRUE(c->m_end_dragged);
    EXPECT_EQ(c->m_dynamics_line, 4);
    EXPECT_EQ(c->m_drag_origin.m_marker, 0u);
}

}  // namespace
