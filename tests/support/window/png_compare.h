#pragma once
// Pictures compared with a tolerance: two images match when they have the
// same size and at most a share of their pixels differ by more than a
// per-channel tolerance. Goldens are PNG files a person has looked at once;
// SCRIVO_UPDATE_GOLDENS=1 rewrites them from what the test made.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace platform::gfx {
class Image;
class RasterSurface;
}  // namespace platform::gfx

namespace test_support {

struct PixelTolerance {
    int channel = 8;  // largest difference of one channel, 0..255
    double differing_share = 0;  // share of pixels allowed beyond it, 0..1
};

// Word-by-word comparison of two pixel buffers of one size (0xAARRGGBB).
testing::AssertionResult pixelsMatch(const std::uint32_t* actual, const std::uint32_t* expected, int width, int height,
                                     const PixelTolerance& tolerance);

// Compares the surface with the golden PNG. A mismatch, or a missing golden,
// writes the surface beside the test's working folder as NAME.actual.png.
testing::AssertionResult matchesGolden(platform::gfx::RasterSurface& actual, const std::filesystem::path& golden,
                                       const PixelTolerance& tolerance);

// True while SCRIVO_UPDATE_GOLDENS=1 has matchesGolden rewrite the goldens.
bool updatingGoldens();

// How many pixels of two buffers of one size differ by more than channel in
// some channel: what a tolerance is chosen from.
std::size_t differingPixels(const std::uint32_t* a, const std::uint32_t* b, int width, int height, int channel);
// The same for two surfaces; every pixel of the larger when their sizes differ.
std::size_t differingPixels(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b, int channel);

// The golden PNG decoded; null when it is missing or unreadable.
std::shared_ptr<const platform::gfx::Image> readGolden(const std::filesystem::path& golden);
// Whether the surface matches the decoded golden, writing nothing: a test
// for a wait that polls until the picture is there.
bool withinTolerance(platform::gfx::RasterSurface& actual, const platform::gfx::Image& golden,
                     const PixelTolerance& tolerance);

// Paints a rectangle of the surface one colour: a part of a picture that
// differs from run to run (a temporary folder's name), in a test's picture
// and in its golden alike.
void blankRect(platform::gfx::RasterSurface& surface, int x, int y, int width, int height,
               std::uint32_t argb = 0xFF808080);

// A copy of the picture with that rectangle blanked as blankRect does it.
std::unique_ptr<platform::gfx::RasterSurface> blankedCopy(platform::gfx::RasterSurface& picture, int x, int y,
                                                          int width, int height);

}  // namespace test_support

// Twins. A golden guards one change (a menu item checked, a cursor moved);
// its twin is the same scene without that change, and must not match.
namespace test_support {

// How many times the pixels a tolerance allows its twin must differ from
// the golden: a golden's tolerance stays well below the change it guards.
inline constexpr double kTwinFactor = 3.0;

// Success when the twin differs from the golden in at least kTwinFactor
// times the pixels the tolerance allows (and in some). Call it after
// matchesGolden: it reads the golden also while goldens are rewritten, and
// writes only NAME.twin.png when the twin is too near. The count of
// differing pixels is recorded as the test property
// "<golden stem>.twin_differing".
testing::AssertionResult differsFromGolden(platform::gfx::RasterSurface& twin, const std::filesystem::path& golden,
                                           const PixelTolerance& tolerance);

// For pictures another process paints in its own time: grabs until a
// picture matches the golden or `seconds` pass, then answers for the last
// as matchesGolden does. While goldens are rewritten, it takes the first
// picture that a second grab finds unchanged.
testing::AssertionResult
eventuallyMatchesGolden(const std::function<std::unique_ptr<platform::gfx::RasterSurface>()>& grab,
                        const std::filesystem::path& golden, const PixelTolerance& tolerance, double seconds = 20.0);

// The part of a picture at (x, y) of that size (transparent beyond it): the
// twin of a golden of a smaller window, cut from the window as it was.
std::unique_ptr<platform::gfx::RasterSurface> croppedPicture(platform::gfx::RasterSurface& picture, int x, int y,
                                                             int width, int height);

}  // namespace test_support
