// Resampling a looped sine: the result is the same sine at the new rate, and
// the loop's seam is as smooth as any other step, for rates up and down.
#include "tests/tools/sf_test_writer.h"
#include "tools/make-sounds/sound_resample.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SoundResample, LoopedSineStaysSeamless)
{
    constexpr double kPeriod = 50.0;
    Sound_channel in;
    in.m_points = sinePoints(kPeriod, 2000);
    in.m_loops = true;
    in.m_loop_start = 500;  // ten periods
    in.m_loop_end = 1500;
    for (double ratio : {0.5, 0.9087, 1.0, 1.37, 2.0}) {
        const Sound_channel out = resampleChannel(in, ratio);
        ASSERT_TRUE(out.m_loops) << ratio;
        ASSERT_LE(out.m_loop_end, out.m_points.size()) << ratio;
        const double step = 1000.0 / (out.m_loop_end - out.m_loop_start);
        EXPECT_NEAR(step, ratio, ratio / 1000.0) << "the loop length rounds to whole points";
        // Where each output point reads the source: the loop's start lands on the source's.
        const double offset = 500.0 - step * out.m_loop_start;
        double worst = 0.0;
        for (std::size_t i = 2; i < out.m_points.size(); ++i) {
            const double ideal = 6000.0 * std::sin(2.0 * M_PI * (offset + step * static_cast<double>(i)) / kPeriod);
            worst = std::max(worst, std::abs(out.m_points[i] - ideal));
        }
        EXPECT_LT(worst, 60.0) << ratio;
        // Playing on from the loop's end into its start continues the sine.
        const double seam = out.m_points[out.m_loop_start] - out.m_points[out.m_loop_end - 1];
        const double ideal = 6000.0 * (std::sin(2.0 * M_PI * (offset + step * out.m_loop_end) / kPeriod) -
                                       std::sin(2.0 * M_PI * (offset + step * (out.m_loop_end - 1)) / kPeriod));
        EXPECT_NEAR(seam, ideal, 60.0) << ratio;
    }
}
