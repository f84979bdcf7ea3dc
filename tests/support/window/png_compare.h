#pragma once
// Pictures compared with a tolerance: two images match when they have the
// same size and at most a share of their pixels differ by more than a
// per-channel tolerance. Goldens are PNG files a person has looked at once;
// SCRIVO_UPDATE_GOLDENS=1 rewrites them from what the test made.

#include <gtest/gtest.h>

#include <filesystem>

namespace platform::gfx {
class RasterSurface;
}

namespace test_support {

struct PixelTolerance {
    int channel = 8;             // largest difference of one channel, 0..255
    double differing_share = 0;  // share of pixels allowed beyond it, 0..1
};

// Word-by-word comparison of two pixel buffers of one size (0xAARRGGBB).
testing::AssertionResult pixelsMatch(const std::uint32_t* actual, const std::uint32_t* expected, int width,
                                     int height, const PixelTolerance& tolerance);

// Compares the surface with the golden PNG. A mismatch, or a missing golden,
// writes the surface beside the test's working folder as NAME.actual.png.
testing::AssertionResult matchesGolden(platform::gfx::RasterSurface& actual, const std::filesystem::path& golden,
                                       const PixelTolerance& tolerance);

}  // namespace test_support
