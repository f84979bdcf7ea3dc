// The About box's shipped picture: make-demo draws the same pixels again,
// and the picture is music (clefs and notes on the grand staff), not bare
// staff lines; without the music font there is no picture.
#include "tools/make-demo/about_picture.h"

#include "platform/graphics/gfx_image.h"
#include "tests/support/pixel_at.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace about_picture_test {

const std::filesystem::path kResources = SCRIVO_RESOURCES_FOLDER;
const std::filesystem::path kMusicFont = kResources / "Fonts" / "Bravura.otf";

bool ink(platform::gfx::RasterSurface& s, int x, int y)
{
    const std::uint32_t p = test_support::pixelAt(s, x, y);
    const int r = (p >> 16) & 0xFF, b = p & 0xFF;
    return r < 0xA0 && b > r + 0x10;
}

// Ink in the columns that is neither on a line across the picture (a staff
// line) nor on one down most of it (a bar line): clefs, signs, notes.
int inkBesideLines(platform::gfx::RasterSurface& s, int left, int right)
{
    const int w = s.width(), h = s.height();
    std::vector<bool> lineRow(static_cast<std::size_t>(h)), barColumn(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        int n = 0;
        for (int x = 0; x < w; ++x)
            n += ink(s, x, y);
        lineRow[std::size_t(y)] = n > w * 6 / 10;
    }
    for (int x = 0; x < w; ++x) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            n += ink(s, x, y);
        barColumn[std::size_t(x)] = n > h * 4 / 10;
    }
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = left; x < right; ++x)
            n += !lineRow[std::size_t(y)] && !barColumn[std::size_t(x)] && ink(s, x, y);
    return n;
}

platform::gfx::ImagePtr decodeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return bytes.empty() ? nullptr : platform::gfx::decodeImage(bytes.data(), bytes.size());
}

TEST(AboutPicture, RebuildGivesTheShippedPixels)
{
    const std::filesystem::path drawnFile =
        std::filesystem::path(testing::TempDir()) / ("scrivo-about-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(writeAboutPicture(drawnFile, kMusicFont)) << kMusicFont << " (tools/setup fetches it)";
    const auto drawn = decodeFile(drawnFile);
    std::filesystem::remove(drawnFile);
    const auto shipped = decodeFile(kResources / "Images" / "About" / "about@2x.png");
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->width(), kAboutPictureWidth);
    EXPECT_EQ(shipped->height(), kAboutPictureHeight);
    EXPECT_TRUE(shipped->pixels() == drawn->pixels())
        << "run make-demo --about-picture resources/Images/About/about@2x.png to refresh it";
}

TEST(AboutPicture, ShowsClefsAndNotesOnTheGrandStaff)
{
    auto picture = drawAboutPicture(kMusicFont);
    ASSERT_TRUE(picture);
    const int left = int(kAboutStaffLeft);
    EXPECT_GT(inkBesideLines(*picture, left + 8, left + 90), 1500) << "the two clefs";
    EXPECT_GT(inkBesideLines(*picture, left + 95, left + 140), 1000) << "the time signatures";
    EXPECT_GT(inkBesideLines(*picture, left + 150, left + 380), 1000) << "the first measure's notes";
    EXPECT_FALSE(drawAboutPicture(kResources / "Fonts" / "no-such-font.otf")) << "no font, no picture";
}

}  // namespace about_picture_test
