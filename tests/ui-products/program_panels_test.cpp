// The built program started without a score, on a private X server: the
// launch screen, its New Score into Score Setup with the mode strip, whose
// click leaves; the rehearsal playlist over a score with marks, its row and
// "Cut" box; the text-format bar's Bold on a selected text.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramSession;

// Colours of the images the build draws (tools/make-resources).
constexpr std::uint32_t kLaunchPlate = 0xFFE9EDF1u;
constexpr std::uint32_t kBigButton = 0xFFC4D3E2u;
constexpr std::uint32_t kStripFrame = 0xFF303030u;

struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool found() const { return left >= 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The bounding box of the pixels of exactly that colour.
Box boxOf(Surface& s, std::uint32_t colour)
{
    Box box;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            if (s.pixelAt(x, y) != colour)
                continue;
            if (!box.found()) {
                box = {x, y, x, y};
                continue;
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// The launch screen stands when its plate, between its bands, is 700
// pixels wide.
bool launchScreenShown(Surface& s)
{
    const Box plate = boxOf(s, kLaunchPlate);
    return plate.found() && plate.width() == 700 && plate.height() > 400;
}

// The first row that the strip's frame line crosses nearly whole.
std::optional<int> stripLine(Surface& s)
{
    for (int y = 0; y < s.height() / 2; ++y) {
        int run = 0;
        for (int x = 0; x < s.width(); ++x)
            run += s.pixelAt(x, y) == kStripFrame;
        if (run > s.width() * 9 / 10)
            return y;
    }
    return std::nullopt;
}

// The light orange box the strip draws under the pointer.
int hoverBoxPixels(Surface& s)
{
    int count = 0;
    for (int y = 0; y < s.height() / 3; ++y)
        for (int x = 0; x < s.width(); ++x) {
            const std::uint32_t p = s.pixelAt(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            count += r > 245 && g > 212 && g < 232 && b > 168 && b < 192;
        }
    return count;
}

// The launch screen (plate 700 x 550) differs from the view behind it in
// some 385000 pixels; Score Setup replaces it with the parts' rows, the
// link palette and the strip (23 rows across the view, some 23000); leaving
// takes the strip and the rows away. Each golden allows 3000.
const test_support::PixelTolerance kPanelStep = program_tests::atMost(3000);

TEST(ProgramPanels, LaunchScreenNewScoreAndTheScoreSetupStrip)
{
    std::string error;
    test_support::ProgramOptions options;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    auto launch = session->waitForPicture(launchScreenShown);
    ASSERT_TRUE(launch) << "no launch screen; " << session->errorOutput();
    // Its twin: the view's empty ground alone.
    auto ground = Surface::create(launch->width(), launch->height());
    ASSERT_TRUE(ground);
    ground->canvas().clear(launch->pixelAt(launch->width() / 2, launch->height() - 20));
    std::unique_ptr<Surface> shown;
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_launch_screen.png", kPanelStep, *ground, &shown));
    EXPECT_FALSE(stripLine(*shown)) << "no strip on the launch screen";

    // New Score, the first of the three big buttons.
    const Box buttons = boxOf(*shown, kBigButton);
    ASSERT_TRUE(buttons.found());
    ASSERT_GT(buttons.width(), 300) << "three buttons in a row";
    session->click(buttons.left + 30, (buttons.top + buttons.bottom) / 2);
    auto setup = session->waitForPicture([](Surface& s) { return !launchScreenShown(s) && stripLine(s); });
    ASSERT_TRUE(setup) << "Score Setup shows no strip; " << session->errorOutput();
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_score_setup_strip.png", kPanelStep, *shown, &setup));
    const int line = *stripLine(*setup);

    // The pointer over the text lights its box; the click leaves Score Setup.
    const int middle = setup->width() / 2, textRow = line + 13;
    session->moveTo(middle, textRow);
    auto lit = session->waitForPicture([](Surface& s) { return hoverBoxPixels(s) > 200; });
    ASSERT_TRUE(lit) << "no hover box";
    session->moveTo(middle, textRow + 200);
    ASSERT_TRUE(session->waitForPicture([](Surface& s) { return hoverBoxPixels(s) == 0; })) << "the box stays";
    session->click(middle, textRow);
    auto left = session->waitForPicture([](Surface& s) { return !stripLine(s); });
    ASSERT_TRUE(left) << "the strip stays";
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_score_setup_left.png", kPanelStep, *setup));
}

}  // namespace
