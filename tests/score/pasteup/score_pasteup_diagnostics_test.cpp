// Hit-tests and the records' drawing over a pasted-up system of generated
// scores: what a view gets from a real layout, not from hand-made records.
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_meta_lists.h"
#include "score/layout/score_layout_diagnostics.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/pasteup/score_pasteup_system.h"
#include "tests/score/pasteup/pasteup_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace pasteup_test;

namespace {

// Two parts of one staff each, a quarter note opening each of four
// measures, pasted up as one system and stacked with 4 spaces between the
// staves' boxes.
void pasteUpTwoStaves(Score_bench& bench)
{
    bench.addPart(1, 1);
    bench.addPart(2, 1);
    for (std::uint32_t m = 1; m <= 4; ++m) {
        bench.add(1, m, notesAt(0, 1));
        bench.add(2, m, notesAt(0, 1));
    }
    // The part list and the pad are set before the paste-up, which takes its staves from the list.
    // The pad is what later leaves the gap between the boxes that the hit-test needs.
    bench.finishDocument();
    bench.layout.m_part_list = {1, 2};
    bench.layout.m_staff_bounds_pad = 4.0f;
    bench.system = Score_system();
    bench.params.startAt(1);
    // The width is far more than four measures need, so they end up in one system and no break has
    // to be considered.
    bench.params.setWidth(100000.0f);
    Score_meta_lists meta;
    pasteupSystem(bench.params, bench.document, bench.canvas, bench.layout, bench.system, meta, 0);
    bench.system.arrange(&bench.canvas, bench.layout);
    // push_back stores a copy, so the system must be arranged first. Afterwards the tests work on
    // layout.m_systems[0]; changes to bench.system would no longer reach it.
    bench.layout.m_systems.push_back(bench.system);
}

std::string drawn(bool screen, const std::function<void(Canvas_output&)>& draw)
{
    // open_memstream updates the pointer and the size when the stream is flushed or closed, so
    // neither may be read before fclose. The buffer then belongs to the caller and has to be
    // freed, after the string has copied it.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    if (file == nullptr)
        return {};
    {
        // The inner block ends the canvas and its resources before the stream is closed, so
        // anything their destructors still write goes to an open file.
        Canvas_resources resources;
        Canvas_output_tsk surface(&resources, file);
        surface.setScreenMode(screen);
        draw(surface);
    }
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

std::size_t occurrences(const std::string& dump, const std::string& what)
{
    // The search goes on one character after the last match, so overlapping matches would count as
    // well; the markers searched for here do not overlap themselves.
    std::size_t count = 0;
    for (std::size_t at = dump.find(what); at != std::string::npos; at = dump.find(what, at + 1))
        ++count;
    return count;
}

TEST(PastedUpHits, PointsBetweenTheStavesGoToTheNearerOneTiesUp)
{
    Score_bench bench(4);
    pasteUpTwoStaves(bench);
    const Score_system& system = bench.layout.m_systems[0];
    ASSERT_EQ(system.m_staves.size(), 2u);
    const Score_frame* measure = system.findFrameByMeasure(2);
    ASSERT_NE(measure, nullptr);
    // The y axis points up, so m_below is added to the centre to reach the lower edge of the upper
    // box. The gap must exceed 8 for the points 1 away from either edge to be clearly nearer to
    // one staff.
    const float upper_edge = system.m_staves[0].m_center + measure->m_boxes[0].m_below;
    const float lower_edge = system.m_staves[1].m_center + measure->m_boxes[1].m_above;
    ASSERT_GT(upper_edge, lower_edge + 8.0f) << "the staves' boxes must leave a gap";
    const float middle = (upper_edge + lower_edge) * 0.5f;
    const float x = measure->m_x + measure->actualWidth() * 0.5f;
    struct Case {
        const char* what;
        float y;
        std::int32_t staff;
    };
    const Case cases[] = {
        {"just below the upper box", upper_edge - 1.0f, 0},
        {"midway: the upper staff", middle, 0},
        {"just above the lower box", lower_edge + 1.0f, 1},
        {"inside the lower staff", system.m_staves[1].m_center, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBox_locator locator;
        ASSERT_TRUE(bench.layout.hitTest(x, c.y, false, locator));
        // The subtraction gives the frame's index because findFrameByMeasure returned a pointer
        // into this system's own m_frames.
        EXPECT_EQ(locator.m_frame_idx, static_cast<std::int32_t>(measure - system.m_frames.data()));
        EXPECT_EQ(locator.m_staff_idx, c.staff);
    }
    // The measure found by its staff is the frame hit.
    TBox_locator located;
    ASSERT_TRUE(bench.layout.locateMeasure(2, 1, 2, located));
    TBox_locator hit;
    ASSERT_TRUE(bench.layout.hitTest(x, system.m_staves[1].m_center, false, hit));
    EXPECT_EQ(located.m_frame_idx, hit.m_frame_idx);
    EXPECT_EQ(located.m_staff_idx, hit.m_staff_idx);
}

TEST(PastedUpDrawing, FourRhythmicLinesPerMeasureAndStaffOnScreenOnly)
{
    Score_bench bench(4);
    pasteUpTwoStaves(bench);
    bench.layout.m_show_tab_gridlines = true;
    Score_system& system = bench.layout.m_systems[0];
    // Frames with marker 0 are not measures and are left out of the count.
    const auto measures = static_cast<std::size_t>(std::count_if(system.m_frames.begin(), system.m_frames.end(),
                                                                 [](const Score_frame& f) { return f.m_marker != 0; }));
    ASSERT_EQ(measures, 4u);
    // The paste-up sets no left edge itself; a stored layout may carry one.
    system.m_frames[0].m_draw_left_edge = true;
    const auto left_edges = static_cast<std::size_t>(std::count_if(
        system.m_frames.begin(), system.m_frames.end(), [](const Score_frame& f) { return f.m_draw_left_edge; }));
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "screen" : "paper");
        const std::string dump = drawn(screen, [&](Canvas_output& canvas) {
            Score_pasteup_ctx ctx;
            ctx.m_canvas = &canvas;
            ctx.m_layout = &bench.layout;
            ctx.m_system = &system;
            drawSystemRecords(ctx, View_flags{});
        });
        // Every measure's LCM 4, bound 4: four lines per measure and staff.
        EXPECT_EQ(occurrences(dump, "*** rhythmic lines ***"), screen ? measures * 2 : 0u);
        // Four measures on two staves with four lines each make 32, and the one left edge adds 1:
        // 33 on screen and 1 on paper.
        EXPECT_EQ(occurrences(dump, "lineTo"), (screen ? measures * 2 * 4 : 0u) + left_edges);
        EXPECT_EQ(occurrences(dump, "*** barlines ***"), left_edges);
    }
}

}  // namespace
