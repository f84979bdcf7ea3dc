// The rig's tolerant picture comparison: a channel tolerance and a share of
// pixels allowed beyond it.

#include "tests/support/window/png_compare.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_surfaces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

TEST(PixelTolerance, ChannelDifferenceAndShareDecideTogether)
{
    struct Case {
        std::uint32_t changed;  // the first of 100 pixels, against opaque grey 0xFF808080
        int changed_count;
        int channel;
        double share;
        bool match;
    };
    const Case cases[] = {
        {0xFF808080, 0, 0, 0, true},  // identical
        {0xFF888080, 1, 8, 0, true},  // red off by 8: within the tolerance
        {0xFF898080, 1, 8, 0, false},  // off by 9, and no pixel may differ
        {0xFF898080, 1, 8, 0.01, true},  // one pixel in a hundred may
        {0xFF808089, 2, 8, 0.01, false},  // two may not
        {0x7F808080, 1, 100, 0, false},  // alpha counts as a channel
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> expected(100, 0xFF808080);
        std::vector<std::uint32_t> actual = expected;
        for (int i = 0; i < c.changed_count; ++i)
            actual[i * 10] = c.changed;
        EXPECT_EQ(
            static_cast<bool>(test_support::pixelsMatch(actual.data(), expected.data(), 10, 10, {c.channel, c.share})),
            c.match)
            << std::hex << c.changed << " x" << c.changed_count;
    }
}

// A 10 x 10 grey picture with `inked` black pixels down its first column.
std::unique_ptr<platform::gfx::RasterSurface> picture(int inked)
{
    auto surface = platform::gfx::RasterSurface::create(10, 10);
    platform::gfx::Canvas& canvas = surface->canvas();
    canvas.clear(0xFF808080);
    canvas.save();
    canvas.clipRect(0, 0, 1, inked);
    canvas.clear(0xFF000000);
    canvas.restore();
    return surface;
}

TEST(PixelTolerance, TwinDiffersOnlyByThreeTimesTheShareAllowed)
{
    const std::filesystem::path golden =
        std::filesystem::temp_directory_path() / ("scrivo-twin-" + std::to_string(getpid()) + ".png");
    auto with = picture(6);
    ASSERT_TRUE(with->writePng(golden));
    auto without = picture(2);
    EXPECT_EQ(test_support::differingPixels(*with, *without, 24), 4u);
    EXPECT_EQ(test_support::differingPixels(*with, *with, 0), 0u);
    struct Case {
        double share;
        bool differs;
    };
    // Four pixels in a hundred differ: a tolerance of one pixel leaves the
    // factor of three, one of two pixels does not, nor one of four.
    for (const Case c :
         {Case{0, true}, Case{0.01, true}, Case{0.0134, false}, Case{0.02, false}, Case{0.04, false}, Case{0.5, false}})
        EXPECT_EQ(static_cast<bool>(test_support::differsFromGolden(*without, golden, {24, c.share})), c.differs)
            << c.share;
    EXPECT_FALSE(test_support::differsFromGolden(*without, golden.string() + ".missing", {24, 0}))
        << "no golden is no proof";

    // Pictures another process paints: the third grab matches.
    int grabs = 0;
    EXPECT_TRUE(test_support::eventuallyMatchesGolden([&] { return picture(++grabs < 3 ? 2 : 6); }, golden, {24, 0}));
    EXPECT_EQ(grabs, 3);
    EXPECT_FALSE(test_support::eventuallyMatchesGolden([&] { return picture(2); }, golden, {24, 0}, 0.2))
        << "never painted: the deadline passes and the last picture fails";
    std::filesystem::remove(golden);
    std::filesystem::remove(golden.stem().string() + ".twin.png");
    std::filesystem::remove(golden.stem().string() + ".actual.png");

    // A cut of the larger picture: the pixels at its place, transparent beyond.
    const auto cut = test_support::croppedPicture(*with, 0, 4, 3, 8);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width(), 3);
    EXPECT_EQ(cut->height(), 8);
    EXPECT_EQ(cut->pixels()[0], 0xFF000000u);
    EXPECT_EQ(cut->pixels()[1], 0xFF808080u);
    EXPECT_EQ(cut->pixels()[2 * 3], 0xFF808080u) << "row 6 of the picture is grey";
    EXPECT_EQ(cut->pixels()[7 * 3], 0u) << "beyond the picture";
}

}  // namespace
