// The launch screen's shipped images: make-resources draws the same pixels
// again, and each small button shows what it is (the help's and the
// networks' white marks, the store badge's and the maker's lettering), not a
// bare shape.
#include "tools/make-resources/launch_images.h"

#include "tests/support/pixel_at.h"
#include "tests/tools/shipped_images.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace shipped_launch_images_test {

// Compares the shipped launch images with a new drawing, then looks for marks and lettering in the
// small buttons. The second test counts pixels on surfaces drawn afresh by drawLaunchImage, not in
// the files; the first test ties the files to the generator. Words in the file names decide which
// check an image gets.
const std::filesystem::path kShipped = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "Launch";

bool hasName(const Control_image& image, const char* word)
{
    return std::string(image.file).find(word) != std::string::npos;
}

// Pixels of the image inside the inset rectangle that the test accepts.
template <class Test>
int countInside(platform::gfx::RasterSurface& s, int inset, Test&& test)
{
    // Each accepted pixel adds 1. The inset applies to all four sides: with inset 10, a 40 by 40
    // image is counted from 10 to 29 both ways.
    int n = 0;
    for (int y = inset; y < s.height() - inset; ++y)
        for (int x = inset; x < s.width() - inset; ++x)
            n += test(test_support::pixelAt(s, x, y));
    return n;
}

// Fully opaque with each colour channel above 0xF0, so 0xFFF1F1F1 passes and 0xFFF0F0F0 does not.
bool white(std::uint32_t p)
{
    return (p >> 24) == 0xFF && ((p >> 16) & 0xFF) > 0xF0 && ((p >> 8) & 0xFF) > 0xF0 && (p & 0xFF) > 0xF0;
}

// The alpha test matters, because a fully transparent pixel of value 0 has dark channels too.
bool darkInk(std::uint32_t p)
{
    return (p >> 24) > 0x80 && ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
}

TEST(ShippedLaunchImages, RebuildGivesTheShippedPixels)
{
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeLaunchImages(folder.path(), error)) << toUtf8(error);
    shipped_images::expectShippedAsDrawn(kShipped, folder.path() / "Launch", launchImages());
}

TEST(ShippedLaunchImages, EverySmallButtonShowsItsMarkOrLettering)
{
    int checked = 0;
    for (const Control_image& image : launchImages()) {
        SCOPED_TRACE(image.file);
        const bool round = hasName(image, "help") || hasName(image, "facebook") || hasName(image, "twitter") ||
                           hasName(image, "youtube") || hasName(image, "vimeo");
        const bool badge = hasName(image, "badge"), logo = hasName(image, "logo");
        if (!round && !badge && !logo)
            continue;
        ++checked;
        auto surface = drawLaunchImage(image);
        ASSERT_TRUE(surface);
        if (round) {
            // White and other pixels are both required, so a disc of one plain colour fails
            // whichever colour it is.
            EXPECT_GT(countInside(*surface, image.width / 4, white), 10) << "the white mark in the disc";
            EXPECT_GT(countInside(*surface, image.width / 4, [](std::uint32_t p) { return !white(p); }), 10)
                << "the disc's colour around the mark";
        } else if (badge) {
            EXPECT_GT(countInside(*surface, 3, white), 60) << "the badge's white lettering";
        } else {
            EXPECT_GT(countInside(*surface, 3, darkInk), 60) << "the maker's name";
        }
    }
    // An image whose name matches none of the words is skipped silently above; this count makes
    // such a loss show.
    EXPECT_EQ(checked, 12) << "help, badge, logo and four networks, each off and lit";
}

}  // namespace shipped_launch_images_test
