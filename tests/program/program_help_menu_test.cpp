// The built program on the demo, on a private X server: the Help menu's
// Demo Files list names the shipped demos and opens the one chosen; User
// Guide on a machine with no viewer says so in plain words; the About box
// names the program; Zoom To's box carries its label and unit.
#include "tests/program/program_demo_fixture.h"
#include "tests/support/pixel_at.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace help_menu {

namespace fs = std::filesystem;
namespace win = platform::window;
using program_tests::Picture;
using test_support::ProgramSession;
using test_support::ProgramWindow;

// Window pixels: the Help menu's title, its rows (22 pixels apart), and the
// Demo Files submenu's second row, which opens beside the Help menu.
constexpr win::Point kHelpTitle{272, 10};
constexpr win::Point kUserGuideItem{300, 57};
constexpr win::Point kDemoFilesItem{300, 233};
constexpr win::Point kAboutItem{300, 255};
constexpr win::Point kSecondDemoItem{600, 255};
constexpr win::Point kAway{800, 600};

constexpr double kScreenPixels = 1024.0 * 768.0;
// Measured at channel 24: the submenu with its two names changes 2,400
// pixels of the screen; the box that names the guide 9,000. Each golden
// allows a tenth of its change.
const test_support::PixelTolerance kSubmenuTolerance = program_tests::atMost(240, 24, kScreenPixels);
const test_support::PixelTolerance kBoxTolerance = program_tests::atMost(900, 24, kScreenPixels);
// The Zoom To box (219 x 76): its label is some 100 pixels of text, its unit
// some 25; the edit's caret 13. The golden allows 15.
const test_support::PixelTolerance kZoomTolerance = {24, 15.0 / (219.0 * 76.0)};

bool aboutInk(std::uint32_t p)
{
    const int r = (p >> 16) & 0xFF, b = p & 0xFF;
    return r < 0xA0 && b > r + 0x10;
}

// Ink of the About box's picture in the columns, below the program's name
// and above the version text, that lies neither on a line across the box (a
// staff line) nor on one down most of it (a bar line): the clefs and notes of
// the picture's music.
int musicInk(platform::gfx::RasterSurface& s, int left, int right)
{
    constexpr int kBelowName = 55, kAboveVersion = 40;
    const int w = s.width(), h = s.height();
    std::vector<bool> lineRow(static_cast<std::size_t>(h)), barColumn(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        int n = 0;
        for (int x = 0; x < w; ++x)
            n += aboutInk(test_support::pixelAt(s, x, y));
        lineRow[std::size_t(y)] = n > w * 6 / 10;
    }
    for (int x = 0; x < w; ++x) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            n += aboutInk(test_support::pixelAt(s, x, y));
        barColumn[std::size_t(x)] = n > h * 4 / 10;
    }
    int n = 0;
    for (int y = kBelowName; y < h - kAboveVersion; ++y)
        for (int x = left; x < right; ++x)
            n += !lineRow[std::size_t(y)] && !barColumn[std::size_t(x)] && aboutInk(test_support::pixelAt(s, x, y));
    return n;
}

void keepShot(ProgramSession& session, const char* name)
{
    const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER");
    if (shots == nullptr || *shots == 0)
        return;
    if (auto shot = session.screenshotScreen())
        shot->writePng(fs::path(shots) / name);
}

class ProgramHelpMenu : public testing::Test {
protected:
    // The demo; with a handler, a stand-in "xdg-open" first on PATH that
    // ends with the handler's code for "no program for this file".
    void start(bool noViewer)
    {
        m_bin = fs::temp_directory_path() / ("scrivo-help-menu-" + std::to_string(::getpid()));
        fs::remove_all(m_bin);
        fs::create_directories(m_bin);
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        if (noViewer) {
            std::ofstream(m_bin / "xdg-open") << "#!/bin/sh\nexit 3\n";
            fs::permissions(m_bin / "xdg-open", fs::perms::owner_all);
            const char* path = std::getenv("PATH");
            options.environment["PATH"] = m_bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
        }
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        ASSERT_TRUE(session->settledPicture());
    }
    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        fs::remove_all(m_bin, ignored);
    }
    // The Help menu opened; the screen as it shows it.
    Picture openHelp()
    {
        Picture before = session->settledPicture();
        if (!before)
            return nullptr;
        session->click(kHelpTitle.x, kHelpTitle.y);
        if (!session->waitForChange(*before))
            return nullptr;
        session->holdsStill(100);
        return session->screenshotScreen();
    }
    std::optional<ProgramWindow> waitForBox()
    {
        return session->waitForWindow([](const ProgramWindow& w) { return !w.normal && !w.title.empty(); });
    }

    fs::path m_bin;
    std::unique_ptr<ProgramSession> session;
};

TEST_F(ProgramHelpMenu, DemoFilesListsTheShippedDemosAndOpensTheOneChosen)
{
    start(false);
    Picture help = openHelp();
    ASSERT_TRUE(help) << "the Help menu opens";
    session->moveTo(kDemoFilesItem.x, kDemoFilesItem.y);
    EXPECT_TRUE(
        program_tests::showsGolden(*session, "program_help_demo_files.png", kSubmenuTolerance, *help, nullptr, true))
        << "the submenu names the demos, not \"...\"";
    keepShot(*session, "help_demo_files.png");
    session->click(kSecondDemoItem.x, kSecondDemoItem.y);
    // The shipped demo opens untitled, so that a save never writes over it.
    const auto opened =
        session->waitForWindow([](const ProgramWindow& w) { return w.normal && w.title.rfind("Untitled", 0) == 0; });
    ASSERT_TRUE(opened) << "the demo chosen opens; " << session->errorOutput();
    session->useWindow(opened->id);
    ASSERT_TRUE(session->settledPicture());
    keepShot(*session, "help_demo_opened.png");
}

TEST_F(ProgramHelpMenu, UserGuideWithNoViewerSaysSoAndNamesTheGuide)
{
    start(true);
    Picture help = openHelp();
    ASSERT_TRUE(help) << "the Help menu opens";
    session->click(kUserGuideItem.x, kUserGuideItem.y);
    session->moveTo(kAway.x, kAway.y);
    ASSERT_TRUE(waitForBox()) << "a box comes up; " << session->errorOutput();
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_help_no_viewer.png", kBoxTolerance, *help, nullptr, true))
        << "the box says no viewer is installed and names the guide";
    keepShot(*session, "help_no_viewer.png");
    EXPECT_NE(session->errorOutput().find("xdg-open ended with exit code 3"), std::string::npos)
        << "the log keeps the handler's own code: " << session->errorOutput();
}

TEST_F(ProgramHelpMenu, AboutNamesTheProgramAndZoomToLabelsItsBox)
{
    start(false);
    const std::uint32_t score = session->window();
    ASSERT_TRUE(openHelp()) << "the Help menu opens";
    session->click(kAboutItem.x, kAboutItem.y);
    const auto about = waitForBox();
    ASSERT_TRUE(about) << session->errorOutput();
    session->useWindow(about->id);
    // The shipped picture's top band is a pale field: dark pixels there are
    // the program's name.
    const auto named = session->waitForPicture([](platform::gfx::RasterSurface& s) {
        int dark = 0;
        for (int y = 0; y < s.height() / 4; ++y)
            for (int x = 0; x < s.width(); ++x)
                dark += platform::gfx::redOf(test_support::pixelAt(s, x, y)) < 0x80 ? 1 : 0;
        return dark > 300;
    });
    EXPECT_TRUE(named) << "the name stands across the top of the box";
    // Under it the picture shows music: clefs at the staves' start, notes
    // after them, not bare staff lines.
    if (named) {
        EXPECT_GT(musicInk(*named, 44, 85), 300) << "the clefs";
        EXPECT_GT(musicInk(*named, 115, 270), 200) << "the notes";
    }
    keepShot(*session, "help_about.png");
    session->key(win::kKeyEscape);
    ASSERT_TRUE(session->waitForWindow([&](const ProgramWindow&) {
        for (const ProgramWindow& w : session->windows())
            if (w.id == about->id)
                return false;
        return true;
    }));

    session->useWindow(score);
    session->key('=', win::kControl | win::kShift);
    const auto zoom = waitForBox();
    ASSERT_TRUE(zoom) << "Zoom To opens; " << session->errorOutput();
    EXPECT_EQ(zoom->title, "Zoom To");
    session->useWindow(zoom->id);
    ASSERT_TRUE(session->waitForFocus(zoom->id));
    const Picture box = session->settledPicture();
    ASSERT_TRUE(box);
    keepShot(*session, "help_zoom_to.png");
    EXPECT_TRUE(test_support::matchesGolden(*box, testDataFolder() / "program_zoom_to_box.png", kZoomTolerance))
        << "\"Zoom:\" before the box and \"%\" after it";
}

}  // namespace help_menu
}  // namespace
