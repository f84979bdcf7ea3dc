// The built program on the demo, on a private X server: windows that float
// beside the score window open over its view and leave its menu bar and
// toolbar reachable; the video window paints its picture area and closes
// by the key that opened it and by its close box.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"
#include "ui-win32/dialogs/command_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

// Pixels of the rectangle that are not opaque black.
std::size_t notBlack(Surface& picture, win::Rect r)
{
    std::size_t count = 0;
    for (int y = r.y; y < r.bottom() && y < picture.height(); ++y)
        for (int x = r.x; x < r.right() && x < picture.width(); ++x)
            count += (picture.pixelAt(x, y) & 0xFFFFFFu) != 0 ? 1 : 0;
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
    const auto painted = session->waitForPicture(
        [&](Surface& shot) { return notBlack(shot, {0, 0, kVideoPicture.width, kVideoPicture.height}) == 0; });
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

}  // namespace windows_program_test
