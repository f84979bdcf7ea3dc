// The built program on a private X server: Help > Check For Updates... with
// no updater beside the program says that the updater could not run; the
// quiet check of the first window said nothing.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

namespace {

namespace win = platform::window;

// Window pixels: the Help menu's title and its "Check For Updates..." item.
constexpr win::Point kHelpTitle{272, 10};
constexpr win::Point kCheckForUpdatesItem{320, 145};
constexpr win::Point kUpdateAway{800, 400};

// The light box stands out from the white page by 15 in each channel: at
// channel 8 it changes about 30,000 pixels of the screen (its border and
// text 1,500 at channel 24); its golden allows a tenth of that.
const test_support::PixelTolerance kBoxTolerance = program_tests::atMost(3000, 8, 1024.0 * 768.0);

class ProgramUpdate : public program_tests::ProgramOnTheDemo {};

TEST_F(ProgramUpdate, CheckForUpdatesWithoutAnUpdaterSaysSo)
{
    // The first window's quiet check found no updater and showed nothing.
    for (const test_support::ProgramWindow& window : session->windows())
        EXPECT_TRUE(window.normal) << "a box came up: " << window.title;
    ASSERT_TRUE(step([&] { session->click(kHelpTitle.x, kHelpTitle.y); })) << "the Help menu opens";
    auto menu = session->screenshotScreen();
    ASSERT_TRUE(menu);
    session->click(kCheckForUpdatesItem.x, kCheckForUpdatesItem.y);
    session->moveTo(kUpdateAway.x, kUpdateAway.y);
    EXPECT_TRUE(
        program_tests::showsGolden(*session, "program_update_no_updater.png", kBoxTolerance, *menu, nullptr, true))
        << "the box names the failure";
    // Its OK button closes it.
    auto asked = session->screenshotScreen();
    ASSERT_TRUE(asked);
    session->key(0xff0d);
    auto after = session->waitForScreen(
        [&](platform::gfx::RasterSurface& s) { return test_support::differingPixels(s, *asked, 24) > 0; });
    ASSERT_TRUE(after);
    EXPECT_TRUE(
        test_support::differsFromGolden(*after, testDataFolder() / "program_update_no_updater.png", kBoxTolerance));
}

}  // namespace
