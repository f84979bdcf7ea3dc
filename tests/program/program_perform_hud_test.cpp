// The built program on the demo, on a private X server: while the score
// plays, the performance display stands centred at the foot of the score
// view, clear of the title and the system, which show as they did before
// playback (but for the play cursor).
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/pixel_at.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using test_support::ProgramSession;

constexpr std::uint32_t kKeySpace = 0x20;
constexpr int kHudWidth = 400;
constexpr int kHudHeight = 200;
constexpr int kHudInset = 5;
constexpr int kScrollBarSize = 16;
// Edges are found from antialiased, pixel-snapped corners.
constexpr int kEdgeSlack = 3;
// The display's texts and rounded plate differ from the score behind them
// in some tens of thousands of pixels; the play cursor, at its old and
// new places, in under two thousand.
constexpr std::size_t kHudShown = 8000;
constexpr std::size_t kCursorAtMost = 5000;

struct Changed_box {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when empty
    std::size_t pixels = 0;
};

// The pixels of the window's rows [top, bottom) that differ between the pictures.
Changed_box differingBox(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b, int top, int bottom)
{
    Changed_box box;
    for (int y = std::max(top, 0); y < std::min(bottom, a.height()); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (test_support::pixelAt(a, x, y) == test_support::pixelAt(b, x, y))
                continue;
            ++box.pixels;
            box.left = box.left < 0 ? x : std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = box.top < 0 ? y : box.top;
            box.bottom = y;
        }
    return box;
}

TEST(ProgramPerformHud, PlaybackShowsTheDisplayAtTheFootOfTheViewClearOfTheSystem)
{
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    // The score view has the keys.
    session->click(400, 400);
    auto idle = session->settledPicture();
    ASSERT_TRUE(idle);
    const int height = idle->height();
    // The view's lower half, where the display stands, and its upper half,
    // with the title and the demo's one system (the menu bar and the
    // toolbar, which show the transport, left out).
    const int viewTop = CCommandBarXPCtrl::kBarHeight + program_tests::kToolbarStrip;
    const int middle = viewTop + (height - viewTop) / 2;
    ASSERT_TRUE(session->key(kKeySpace));
    auto playing = session->waitForFirstPicture([&](platform::gfx::RasterSurface& shot) {
        return differingBox(shot, *idle, middle, height).pixels > kHudShown;
    });
    ASSERT_TRUE(playing) << "the display did not show; " << session->errorOutput();
    if (const char* folder = std::getenv("SCRIVO_LOOK_FOLDER"))
        playing->writePng(std::string(folder) + "/perform_hud_playing.png");

    // The plate: centred across the view (the window less its vertical
    // scroll bar), 200 high, its lower edge 5 above the view's (the window
    // less its horizontal scroll bar). Its right end lies over the desk,
    // whose colour it shares, so only its left edge is measured.
    const int viewWidth = playing->width() - kScrollBarSize;
    const int viewBottom = height - kScrollBarSize;
    const Changed_box hud = differingBox(*playing, *idle, middle, height);
    EXPECT_NEAR(hud.left, (viewWidth - kHudWidth) / 2, kEdgeSlack);
    EXPECT_NEAR(hud.bottom, viewBottom - kHudInset, kEdgeSlack);
    EXPECT_NEAR(hud.bottom - hud.top + 1, kHudHeight, kEdgeSlack);
    // Above it the title and the system show as before, but for the cursor.
    const Changed_box above = differingBox(*playing, *idle, viewTop, middle);
    EXPECT_LT(above.pixels, kCursorAtMost);

    ASSERT_TRUE(session->key(kKeySpace));
    EXPECT_TRUE(session->holdsStill(1500)) << "playback did not stop";
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "playing changed the score";
    session->requestClose();
    session->waitForExit(5000);
}

}  // namespace
