/*
 * Judges pictures by counting the pixels whose worst channel is off by more than the tolerance.
 * The golden checks end in pixelsMatch, which compares that count as a share of the picture;
 * differsFromGolden turns the question round and wants enough difference. Goldens are read and
 * decoded anew on each call, so a golden rewritten by matchesGolden is the one a later twin check
 * sees. Both buffers must have one size before they reach the pixel loops, so the callers here
 * compare sizes first.
 */
#include "tests/support/window/png_compare.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_surfaces.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace test_support {

namespace {

// Takes the four bytes of each word apart, alpha included, and keeps the largest gap; gaps in
// several channels do not add up. 0xFF102030 against 0xFF142036 gives 6, 0, 4 and 0 from the
// lowest byte up, hence 6.
int channelDifference(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // The bytes become int before the subtraction: an unsigned difference would wrap whenever
        // b's byte is the larger.
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        largest = std::max(largest, d);
    }
    return largest;
}

}  // namespace

bool updatingGoldens()
{
    const char* update = std::getenv("SCRIVO_UPDATE_GOLDENS");
    // Just the exact text 1 switches rewriting on; unset, empty or a word such as true leaves the
    // goldens as they are.
    return update && std::string(update) == "1";
}

std::size_t differingPixels(const std::uint32_t* a, const std::uint32_t* b, int width, int height, int channel)
{
    // Both buffers are read as width times height words with no padding between rows. A gap equal
    // to channel still counts as a match.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < count; ++i)
        differing += channelDifference(a[i], b[i]) > channel ? 1 : 0;
    return differing;
}

std::size_t differingPixels(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b, int channel)
{
    // The sides are compared, not the areas: 10x10 against 20x5 counts as wholly different and
    // gives 100, although both hold 100 pixels.
    if (a.width() != b.width() || a.height() != b.height())
        return static_cast<std::size_t>(std::max(a.width() * a.height(), b.width() * b.height()));
    return differingPixels(a.pixels(), b.pixels(), a.width(), a.height(), channel);
}

std::shared_ptr<const platform::gfx::Image> readGolden(const std::filesystem::path& golden)
{
    std::ifstream in(golden, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes, just as an empty one does, so both end here
    // and the decoder is not called with a length of zero.
    if (bytes.empty())
        return nullptr;
    return platform::gfx::decodeImage(bytes.data(), bytes.size());
}

bool withinTolerance(platform::gfx::RasterSurface& actual, const platform::gfx::Image& golden,
                     const PixelTolerance& tolerance)
{
    // The size test has to come first: pixelsMatch walks both buffers by the surface's dimensions
    // and would read past the end of a smaller golden.
    return golden.width() == actual.width() && golden.height() == actual.height() &&
           pixelsMatch(actual.pixels(), golden.pixels().data(), actual.width(), actual.height(), tolerance);
}

void blankRect(platform::gfx::RasterSurface& surface, int x, int y, int width, int height, std::uint32_t argb)
{
    // clear takes no rectangle, so the clip confines it; save and restore take the clip off again,
    // or later drawing on this canvas would stay confined too.
    platform::gfx::Canvas& canvas = surface.canvas();
    canvas.save();
    canvas.clipRect(x, y, width, height);
    canvas.clear(argb);
    canvas.restore();
}

std::unique_ptr<platform::gfx::RasterSurface> blankedCopy(platform::gfx::RasterSurface& picture, int x, int y,
                                                          int width, int height)
{
    auto copy = platform::gfx::RasterSurface::create(picture.width(), picture.height());
    // Null tells the caller that no surface of this size could be made; the picture passed in is
    // not altered either way.
    if (!copy)
        return nullptr;
    picture.copyInto(copy->canvas(), 0, 0);
    blankRect(*copy, x, y, width, height);
    return copy;
}

testing::AssertionResult pixelsMatch(const std::uint32_t* actual, const std::uint32_t* expected, int width, int height,
                                     const PixelTolerance& tolerance)
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::size_t differing = 0;
    int worst = 0;
    // count stands for "none found yet", since no index reaches it.
    std::size_t first = count;
    for (std::size_t i = 0; i < count; ++i) {
        const int d = channelDifference(actual[i], expected[i]);
        if (d > tolerance.channel) {
            ++differing;
            if (first == count)
                first = i;
        }
        // The worst gap is taken over every pixel, tolerated ones too, while differing counts
        // those beyond the tolerance.
        worst = std::max(worst, d);
    }
    // An empty picture has share 0 and matches. A share equal to the tolerance passes: 5 differing
    // pixels of 100x50 are 0.001, which a differing_share of 0.001 still allows.
    const double share = count ? static_cast<double>(differing) / static_cast<double>(count) : 0.0;
    if (share <= tolerance.differing_share)
        return testing::AssertionSuccess();
    // The index of the first bad pixel becomes column and row by the width: 205 in a picture 100
    // wide is reported as (5, 2). The two words are printed in hexadecimal, so their channels can
    // be read off.
    std::ostringstream out;
    out << differing << " of " << count << " pixels differ by more than " << tolerance.channel
        << " (largest difference " << worst << "); the first at (" << first % static_cast<std::size_t>(width) << ", "
        << first / static_cast<std::size_t>(width) << "): " << std::hex << actual[first] << " against "
        << expected[first];
    return testing::AssertionFailure() << out.str();
}

testing::AssertionResult matchesGolden(platform::gfx::RasterSurface& actual, const std::filesystem::path& golden,
                                       const PixelTolerance& tolerance)
{
    // While goldens are rewritten nothing is compared: the result says whether the file could be
    // written, and the missing folders are made on the way.
    if (updatingGoldens()) {
        std::filesystem::create_directories(golden.parent_path());
        if (!actual.writePng(golden))
            return testing::AssertionFailure() << "cannot write the golden " << golden;
        return testing::AssertionSuccess();
    }
    // A relative name, so the copy lands in the working folder: a golden menu.png gives
    // menu.actual.png.
    const std::filesystem::path actualCopy = golden.stem().string() + ".actual.png";
    std::ifstream in(golden, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    // With no bytes the decoder is not called and error stays empty; the message below then names
    // the golden without a reason.
    const auto expected = bytes.empty() ? nullptr : platform::gfx::decodeImage(bytes.data(), bytes.size(), &error);
    if (!expected) {
        actual.writePng(actualCopy);
        return testing::AssertionFailure()
               << "no readable golden " << golden << " " << error << "; the picture made is "
               << std::filesystem::absolute(actualCopy) << " (SCRIVO_UPDATE_GOLDENS=1 makes it the golden)";
    }
    if (expected->width() != actual.width() || expected->height() != actual.height()) {
        actual.writePng(actualCopy);
        return testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << " against the golden's " << expected->width()
               << "x" << expected->height();
    }
    auto result = pixelsMatch(actual.pixels(), expected->pixels().data(), actual.width(), actual.height(), tolerance);
    // Recorded whether the comparison passed or failed, because pixelsMatch gives its count in the
    // message of a failure alone.
    testing::Test::RecordProperty(golden.stem().string() + ".differing",
                                  std::to_string(differingPixels(actual.pixels(), expected->pixels().data(),
                                                                 actual.width(), actual.height(), tolerance.channel)));
    if (!result) {
        actual.writePng(actualCopy);
        result << "; the picture made is " << std::filesystem::absolute(actualCopy);
    }
    return result;
}

}  // namespace test_support

// Twins, and pictures another process paints.
namespace test_support {

namespace {

// Does the work of the overload without error, but also tells why there is no picture: either the
// file gave no bytes or the decoder put its reason into error.
platform::gfx::ImagePtr readGolden(const std::filesystem::path& golden, std::string& error)
{
    std::ifstream in(golden, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        error = "empty or missing";
        return nullptr;
    }
    return platform::gfx::decodeImage(bytes.data(), bytes.size(), &error);
}

}  // namespace

testing::AssertionResult differsFromGolden(platform::gfx::RasterSurface& twin, const std::filesystem::path& golden,
                                           const PixelTolerance& tolerance)
{
    std::string error;
    const auto expected = readGolden(golden, error);
    if (!expected)
        return testing::AssertionFailure() << "no readable golden " << golden << " " << error;
    // Another size is difference enough. The pixel loop could not run on such a pair, and no
    // property is recorded for it.
    if (expected->width() != twin.width() || expected->height() != twin.height())
        return testing::AssertionSuccess() << "the sizes differ";
    const std::size_t count = static_cast<std::size_t>(twin.width()) * static_cast<std::size_t>(twin.height());
    const std::size_t differing =
        differingPixels(twin.pixels(), expected->pixels().data(), twin.width(), twin.height(), tolerance.channel);
    // Left as a fraction of a pixel for the comparison and rounded down for the texts alone. A
    // 200x100 twin with a share of 0.001 is allowed 20 pixels and so must differ in at least 60.
    const double allowed = tolerance.differing_share * static_cast<double>(count);
    testing::Test::RecordProperty(golden.stem().string() + ".twin_differing",
                                  std::to_string(differing) + " of " + std::to_string(count) + ", " +
                                      std::to_string(std::size_t(allowed)) + " allowed");
    // The second condition matters when the tolerance allows no pixels: three times 0 is 0, and a
    // twin identical to the golden would pass without it.
    if (static_cast<double>(differing) >= kTwinFactor * allowed && differing > 0)
        return testing::AssertionSuccess() << differing << " of " << count << " pixels differ";
    const std::filesystem::path twinCopy = golden.stem().string() + ".twin.png";
    twin.writePng(twinCopy);
    return testing::AssertionFailure() << "the picture without the change is too near " << golden.filename() << ": "
                                       << differing << " of " << count << " pixels differ by more than "
                                       << tolerance.channel << ", under " << kTwinFactor << " times the "
                                       << std::size_t(allowed) << " (" << tolerance.differing_share * 100
                                       << " %) the tolerance allows; the twin is "
                                       << std::filesystem::absolute(twinCopy);
}

testing::AssertionResult
eventuallyMatchesGolden(const std::function<std::unique_ptr<platform::gfx::RasterSurface>()>& grab,
                        const std::filesystem::path& golden, const PixelTolerance& tolerance, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string error;
    // expected is null while goldens are rewritten and also when the golden cannot be read. In
    // both cases the loop below waits for a picture that holds still instead of one that matches.
    const auto expected = updatingGoldens() ? nullptr : readGolden(golden, error);
    // May be called only when expected is set; the loop's condition checks that before it gets
    // here.
    const auto matches = [&](platform::gfx::RasterSurface& picture) {
        return expected->width() == picture.width() && expected->height() == picture.height() &&
               pixelsMatch(picture.pixels(), expected->pixels().data(), picture.width(), picture.height(), tolerance);
    };
    std::unique_ptr<platform::gfx::RasterSurface> last = grab();
    while (!(expected && last && matches(*last)) && std::chrono::steady_clock::now() < deadline) {
        // The poll's step: the picture decides, the deadline ends the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::unique_ptr<platform::gfx::RasterSurface> next = grab();
        // Compared with a tolerance of 0, so one changed pixel keeps the wait going. With a golden
        // at hand a still picture does not end the wait, as the other process may only be between
        // two paints.
        const bool unchanged = last && next && differingPixels(*last, *next, 0) == 0;
        last = std::move(next);
        if (!expected && unchanged)
            break;
    }
    if (!last)
        return testing::AssertionFailure() << "no picture to compare with " << golden;
    // Reads the golden again and gives the final answer, so a wait that ran out gets the full
    // failure message and the saved picture, and in rewriting mode the settled picture is written
    // here.
    return matchesGolden(*last, golden, tolerance);
}

std::unique_ptr<platform::gfx::RasterSurface> croppedPicture(platform::gfx::RasterSurface& picture, int x, int y,
                                                             int width, int height)
{
    // Drawing the picture shifted by (-x, -y) brings its point (x, y) to the corner: cropped at
    // (30, 20), pixel (35, 22) lands at (5, 2). Null when the surface cannot be made.
    auto out = platform::gfx::RasterSurface::create(width, height);
    if (out)
        picture.copyInto(out->canvas(), -x, -y);
    return out;
}

}  // namespace test_support
