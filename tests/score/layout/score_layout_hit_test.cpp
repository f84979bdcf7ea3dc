// Score_layout: the score time under a page point.
#include "score/layout/score_layout.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFEu;

// A measure of one whole note, 40 wide, counts 0 and 2 (of 4) placed at 0
// and 20.
Score_frame measureFrame(std::int32_t marker, float x, double start)
{
    Score_frame frame;
    frame.m_marker = marker;
    frame.m_is_measure = true;
    frame.m_x = x;
    frame.m_width = 40.0f;
    frame.m_natural_width = 40.0f;
    frame.m_rhythmic_lcm = 4;
    frame.m_rhythmic_bound = 4;
    frame.m_start_rtime = start;
    frame.m_stop_rtime = start + 1.0;
    frame.m_xmap = {{0, 0.0f}, {2, 20.0f}, {kEnd, 40.0f}};
    return frame;
}

// Two systems one above the other: a header 0..20 and measures 1 and 2 at
// y 0..-50; measures 3 and 4 at y -60..-110.
Score_layout& twoSystems(Score_layout& layout)
{
    for (std::int32_t s = 0; s < 2; ++s) {
        Score_system system;
        Score_frame header;
        header.m_is_system_header = true;
        header.m_width = 20.0f;
        system.m_frames.push_back(header);
        system.m_frames.push_back(measureFrame(1 + 2 * s, 20.0f, 2.0 * s));
        system.m_frames.push_back(measureFrame(2 + 2 * s, 60.0f, 2.0 * s + 1.0));
        system.m_bounds = Score_rect_bounds{0.0f, 100.0f, -60.0f * static_cast<float>(s),
                                            -60.0f * static_cast<float>(s) - 50.0f};
        layout.m_systems.push_back(std::move(system));
    }
    return layout;
}

TEST(LayoutRtimeAtPoint, FindsTheFrameOfTheSystemUnderThePoint)
{
    struct Case {
        const char* what;
        float x;
        float y;
        bool found;
        double rtime;
    };
    const Case cases[] = {
        {"first measure's start", 20.0f, -10.0f, true, 0.0},
        {"between the placed counts", 30.0f, -10.0f, true, 0.25},
        {"second measure, second system", 80.0f, -70.0f, true, 3.5},
        {"the header holds no time", 10.0f, -10.0f, false, 0.0},
        {"between the systems", 30.0f, -55.0f, false, 0.0},
        {"right of every system", 120.0f, -10.0f, false, 0.0},
    };
    Score_layout layout;
    twoSystems(layout);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double rtime = -1.0;
        EXPECT_EQ(layout.rtimeAtPoint(c.x, c.y, rtime), c.found);
        if (c.found)
            EXPECT_DOUBLE_EQ(rtime, c.rtime);
        else
            EXPECT_DOUBLE_EQ(rtime, -1.0);
    }
}

}  // namespace
