// A picture of a few slurs, looked at once: "slurs.png" beside the tests.
#include "score_obj/score_con_slur.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "tests/score_obj/slur_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace slur_test;

// Both systems, the second 80 units below the first: x 0..320, y -140..40,
// 4 pixels per unit.
constexpr float kSlurPixels = 4.0f;
constexpr float kSystemGap = 80.0f;
// Device y grows downwards while score y grows upwards, so the top is minus the highest y times
// the scale: y 40 becomes -160 and y -140 becomes 560. The raster is 1280 by 720 pixels.
const Canvas_device_rect kRect{0, static_cast<std::int32_t>(-40 * kSlurPixels),
                               static_cast<std::int32_t>(320 * kSlurPixels),
                               static_cast<std::int32_t>(140 * kSlurPixels)};

// Paints one system around the surface's current origin: staff lines, a barline at the right edge
// of each frame, the notes, then the slurs over them. The caller moves the origin between systems.
void drawSystem(Canvas_output& surface, Slur_bench& bench, std::size_t index)
{
    Score_pasteup_ctx& ctx = bench.at(index);
    ctx.m_canvas = &surface;
    surface.setStrokeGrey(0, 1);
    surface.setFillGrey(0, 1);
    surface.setLineWidth(0.5f);
    // With 5 units to a space the lines lie at -10, -5, 0, 5 and 10, the same span as the
    // barlines.
    for (int line = -2; line <= 2; ++line) {
        surface.beginPath();
        surface.moveTo(10.0f, static_cast<float>(line) * kSpace);
        surface.lineTo(310.0f, static_cast<float>(line) * kSpace);
        surface.stroke();
    }
    Score_system& system = bench.system(index);
    for (Score_frame& frame : system.m_frames) {
        surface.beginPath();
        surface.moveTo(frame.m_x + frame.m_width, -10.0f);
        surface.lineTo(frame.m_x + frame.m_width, 10.0f);
        surface.stroke();
        ctx.m_frame = &frame;
        for (auto& object : frame.m_boxes[0].m_objects)
            object->draw(ctx, Score_draw_opts{});
    }
    for (auto& connector : system.m_connectors) {
        // A selected slur also paints its handles, so black is set again for each connector
        // instead of relying on what the one before left.
        surface.setStrokeGrey(0, 1);
        surface.setFillGrey(0, 1);
        Score_draw_opts options;
        // Number 64 is the reshaped slur, the one whose handles should show.
        options.selected = connector->m_score_objnum == 64;
        connector->draw(ctx, options);
    }
    // The context belongs to the bench, which outlives the surface, so no pointer to the surface
    // may stay in it.
    ctx.m_canvas = nullptr;
}

TEST(SlurPicture, AFewSlurs)
{
    Slur_bench bench;
    struct Note {
        std::uint32_t marker;
        std::int32_t count;
        std::int32_t degree;
        bool stem_up;
    };
    // Stems up in measure 11 (a slur below), down in 12 (above), a slur from
    // measure 13 over the break into 14, and a reshaped one in 15.
    const Note notes[] = {{11, 2, -4, true},  {11, 8, -2, true},  {11, 14, -3, true}, {12, 2, 4, false},
                          {12, 10, 6, false}, {12, 16, 3, false}, {13, 8, -1, true},  {13, 15, 1, false},
                          {14, 6, 2, false},  {15, 2, 0, false},  {15, 16, -2, true}};
    for (const Note& n : notes)
        bench.addNote(n.marker, n.count, n.stem_up).m_degree = n.degree;

    // The ends are lifted clear of the notes by hand, as the stacking pass
    // would.
    TRegion_pair below = bench.region(Score_pos(11, 2, 20), Score_pos(11, 14, 20));
    below.m_objnum = 61;
    Score_con_slur& under = bench.attach(below);
    under.adjustStartY(-14.0f);
    under.adjustEndY(-12.0f);
    TRegion_pair above = bench.region(Score_pos(12, 2, 20), Score_pos(12, 16, 20));
    above.m_objnum = 62;
    Score_con_slur& over = bench.attach(above);
    over.adjustStartY(16.0f);
    over.adjustEndY(14.0f);
    TRegion_pair broken = bench.region(Score_pos(13, 8, 20), Score_pos(14, 6, 20));
    broken.m_objnum = 63;
    // A split piece ignores separate start and end shifts, so adjustY moves both ends together.
    // The arguments before it are the system and the segment.
    bench.attach(broken, 0, 0).adjustY(19.0f);
    bench.attach(broken, 1, 1).adjustY(10.0f);
    TRegion_pair reshaped = bench.region(Score_pos(15, 2, 20), Score_pos(15, 16, 20));
    reshaped.m_objnum = 64;
    reshaped.m_staff_side = kStaffSideAbove;
    // Measure 15 lies in the second system, but the slur is whole, hence system 1 with segment 0.
    Score_con_slur& shaped = bench.attach(reshaped, 1, 0);
    shaped.adjustStartY(9.0f);
    shaped.adjustEndY(16.0f);
    Score_slur_curve curve;
    // Has to run before the drag: it stores the computed control points that the drag works on.
    ASSERT_TRUE(shaped.curve(bench.at(1), false, curve));
    // Control point 1 dragged 2 spaces left and 4 up.
    Score_drag_info drag;
    drag.m_edited_packet = reshaped.m_start_pkt;
    drag.m_drag_point = kSlurControl1HandleId;
    drag.m_dx = drag.m_screen_dx = -10.0f;
    drag.m_dy = drag.m_screen_dy = 20.0f;
    shaped.dragpointDrag(bench.at(1), drag);
    // A reshaped slur is frozen against later stacking shifts, so the lifts above had to come
    // first.
    ASSERT_TRUE(shaped.m_slur_points.m_has_adjustments);

    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, kRect, kSlurPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0.0f, -140.0f, 320.0f, 180.0f);
    drawSystem(surface, bench, 0);
    // The second staff's centre line lands at y -80, its lines from -90 to -70.
    surface.translateOrigin(0.0f, -kSystemGap);
    drawSystem(surface, bench, 1);

    const std::filesystem::path picture = std::filesystem::current_path() / "slurs.png";
    // Asserted because file_size throws for a missing file. The image is compared with nothing;
    // its look has to be judged by eye.
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

}  // namespace
