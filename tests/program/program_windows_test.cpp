// The built program on a private X server: windows that float beside the
// score window open over its view and leave its menu bar and toolbar
// reachable; the video window paints its picture area and closes by the key
// that opened it and by its close box; a window left without a document,
// by Close or by a file that does not open, shows the launch screen.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/pixel_at.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"
#include "ui-win32/dialogs/command_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace windows_program_test {

namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramWindow;

constexpr std::uint32_t kKeyApostrophe = 0x27;
// The File menu's title, in the score window.
constexpr win::Point kFileTitle{20, 10};
// The video window without a film: its picture area over the 34-pixel strip.
constexpr win::Size kVideoPicture{640, 480};

// The picture kept for a person to look at when SCRIVO_SHOTS_FOLDER names a folder.
void keepPicture(Surface* picture, const std::string& name)
{
    const char* folder = std::getenv("SCRIVO_SHOTS_FOLDER");
    if (picture != nullptr && folder != nullptr && *folder != 0)
        picture->writePng(std::filesystem::path(folder) / (name + ".png"));
}

// A score window on the sessions' screen.
constexpr int kScoreWindowWidth = 1004;

// The launch screen is drawn the same each run; a few pixels of text edges
// may differ. What it guards, the launch screen against the score or an
// empty view, changes most of the view's 700,000 pixels.
const test_support::PixelTolerance kLaunchTolerance = program_tests::atMost(200);

// Pixels of the rectangle that are not opaque black.
std::size_t notBlack(Surface& picture, win::Rect r)
{
    std::size_t count = 0;
    for (int y = r.y; y < r.bottom() && y < picture.height(); ++y)
        for (int x = r.x; x < r.right() && x < picture.width(); ++x)
            count += (test_support::pixelAt(picture, x, y) & 0xFFFFFFu) != 0 ? 1 : 0;
    return count;
}

class ProgramWindowsInTheWay : public program_tests::ProgramOnTheDemo {
protected:
    std::optional<ProgramWindow> otherWindow(std::uint32_t main)
    {
        return session->waitForWindow([&](const ProgramWindow& w) { return w.normal && w.id != main; });
    }
    bool onlyWindowLeft(std::uint32_t main)
    {
        return test_support::waitUntil([&] {
            for (const ProgramWindow& w : session->windows())
                if (w.id != main)
                    return false;
            return true;
        });
    }
    // The top of the score view on the root: below the menu bar and toolbar.
    int viewTop() { return session->frame().y + CCommandBarXPCtrl::kBarHeight + program_tests::kToolbarStrip; }
};

TEST_F(ProgramWindowsInTheWay, TheVideoWindowOpensOverTheViewPaintsItsPictureAndClosesByItsKey)
{
    const std::uint32_t main = session->window();
    const win::Rect score = session->frame();
    ASSERT_TRUE(session->key(kKeyApostrophe, win::kControl));
    const auto video = otherWindow(main);
    ASSERT_TRUE(video) << session->errorOutput();
    // Over the score view: the menu bar and the toolbar stay uncovered.
    EXPECT_GE(video->frame.y, viewTop()) << "the video window covers the menu bar";
    EXPECT_GT(video->frame.x, score.x);
    EXPECT_LE(video->frame.x + video->frame.width, score.x + score.width);

    // No film: the picture area is black, not what lay under it.
    session->useWindow(video->id);
    const auto painted = session->waitForPicture([&](Surface& shot) {
        return notBlack(shot, {0, 0, kVideoPicture.width, kVideoPicture.height}) == 0;
    });
    EXPECT_TRUE(painted) << "the picture area shows what lay under it";
    keepPicture(session->screenshotScreen().get(), "windows-video-open");

    // The score window's menu bar answers while the video window is open.
    session->useWindow(main);
    EXPECT_TRUE(program_tests::openPopupMenuAt(*session, kFileTitle)) << "the File menu does not open";
    ASSERT_TRUE(session->key(win::kKeyEscape));
    ASSERT_TRUE(program_tests::waitForPopupMenus(*session, 0));

    // Ctrl+' typed in the video window closes it, as from the score.
    session->useWindow(video->id);
    session->moveTo(100, 100);
    ASSERT_TRUE(session->key(kKeyApostrophe, win::kControl));
    EXPECT_TRUE(onlyWindowLeft(main)) << "Ctrl+' leaves the video window open";

    // Again Ctrl+' from the score; then the close box closes it.
    session->useWindow(main);
    ASSERT_TRUE(session->waitForFocus(main)) << "the score window does not get the keyboard back";
    ASSERT_TRUE(session->key(kKeyApostrophe, win::kControl));
    const auto again = otherWindow(main);
    ASSERT_TRUE(again) << session->errorOutput();
    EXPECT_GE(again->frame.y, viewTop()) << "reopened over the menu bar";
    session->useWindow(again->id);
    session->requestClose();
    EXPECT_TRUE(onlyWindowLeft(main)) << "the close box leaves the video window open";
}

TEST_F(ProgramWindowsInTheWay, CloseLeavesTheLaunchScreenInTheWindow)
{
    ASSERT_TRUE(session->key('w', win::kControl));
    ASSERT_TRUE(session->waitForTitle("Scrivo")) << session->title();
    // New Score, Open and Import, the demo among the recent documents, the
    // templates: not a dark empty view.
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_windows_launch_after_close.png", kLaunchTolerance, *now))
        << "no launch screen after Close";
    keepPicture(session->screenshot().get(), "windows-launch-after-close");
    // Close again keeps the launch screen.
    ASSERT_TRUE(session->key('w', win::kControl));
    EXPECT_TRUE(session->holdsStill(300)) << "Close on the launch screen changes nothing";
    EXPECT_EQ(session->title(), "Scrivo");
}

TEST(ProgramWindowsEmpty, AFileThatDoesNotOpenLeavesTheLaunchScreen)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrivo-windows-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path noise = folder / "noise.scrivo";
    std::ofstream(noise) << std::string(64, 'z');
    test_support::ProgramOptions options;
    options.scores = {noise};
    options.wait_for_window = false;
    std::string error;
    auto session = test_support::ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    // The message comes first, before the score window shows.
    const auto box = session->waitForWindow([](const ProgramWindow&) { return true; });
    ASSERT_TRUE(box) << "no message about the file; " << session->errorOutput();
    ASSERT_LT(box->frame.width, kScoreWindowWidth) << "the score window came before the message";
    session->useWindow(box->id);
    session->settledPicture();
    ASSERT_TRUE(session->key(win::kKeyReturn));
    const auto window = session->waitForWindow(
        [](const ProgramWindow& w) { return w.normal && w.title == "Scrivo" && w.frame.width == kScoreWindowWidth; });
    ASSERT_TRUE(window) << session->errorOutput();
    session->useWindow(window->id);
    const auto shown = session->settledPicture();
    ASSERT_TRUE(shown);
    // The twin: the same window with its view left empty, as it was.
    const int top = CCommandBarXPCtrl::kBarHeight + program_tests::kToolbarStrip;
    const auto empty = test_support::blankedCopy(*shown, 0, top, shown->width(), shown->height() - top);
    EXPECT_TRUE(
        program_tests::showsGolden(*session, "program_windows_launch_after_refused_open.png", kLaunchTolerance, *empty))
        << "no launch screen after the refused file";
    keepPicture(session->screenshot().get(), "windows-launch-after-refused-open");
    std::filesystem::remove_all(folder);
}

}  // namespace windows_program_test
