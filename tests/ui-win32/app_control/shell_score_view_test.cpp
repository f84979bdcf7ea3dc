// The program showing its score on a private X server: "--screenshot PNG"
// writes the first window's first paint and ends the run; a running window
// scrolls its score by the wheel and by dragging its scroll bar.
#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/xvfb_server.h"
#include "ui-interface/ui_scroll_window.h"

#include "tests/support/pixel_at.h"
#include "tests/support/window/window_read_back.h"
#include "tests/ui-win32/app_control/shell_test_support.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace shell_test;
namespace win = platform::window;

// Well under the scroll by the wheel it guards, which makes 84,803 of 750,992
// pixels differ.
constexpr test_support::PixelTolerance kScreenshotTolerance{24, 0.004};

class ShellScoreView : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        xvfb = test_support::XvfbServer::start(error);
        ASSERT_TRUE(xvfb) << error;
        std::ofstream(session.home / ".asoundrc") << "pcm.!default { type null }\n";
        env = session.environment();
        env["DISPLAY"] = xvfb->displayName();
        fs::copy_file(fs::path(SCRIVO_RESOURCES_FOLDER) / "demo" / "etude-for-two.scrivo", score);
    }

    TempFolder temp;
    Session session{temp};
    std::unique_ptr<test_support::XvfbServer> xvfb;
    std::map<std::string, std::string> env;
    fs::path score = temp.path() / "etude-for-two.scrivo";
};

struct Window_box {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a top-level window lies on the root (no window manager moves it).
Window_box windowBox(const std::string& displayName, std::uint32_t id)
{
    Window_box box;
    xcb_connection_t* conn = xcb_connect(displayName.c_str(), nullptr);
    if (conn != nullptr && xcb_connection_has_error(conn) == 0) {
        if (auto* geometry = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, id), nullptr)) {
            box = {geometry->x, geometry->y, geometry->width, geometry->height};
            std::free(geometry);
        }
    }
    if (conn != nullptr)
        xcb_disconnect(conn);
    return box;
}

// Pixels of the box that differ between two root pictures.
int differingPixels(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b, const Window_box& box)
{
    int count = 0;
    for (int y = box.y; y < box.y + box.height && y < a.height(); ++y)
        for (int x = box.x; x < box.x + box.width && x < a.width(); ++x)
            if (test_support::pixelAt(a, x, y) != test_support::pixelAt(b, x, y))
                ++count;
    return count;
}

TEST_F(ShellScoreView, ScreenshotWritesTheFirstPaintAndEndsTheRun)
{
    const fs::path png = temp.path() / "shot.png";
    const RunResult run =
        runProgram(scrivoProgram(), {"--screenshot", png.string(), score.string()}, env, temp.path(), kWaitMs);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = readFile(png);
    std::string error;
    auto picture =
        platform::gfx::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &error);
    ASSERT_TRUE(picture) << error;
    std::vector<std::uint32_t> pixels = picture->pixels();
    auto surface = platform::gfx::RasterSurface::createOver(pixels.data(), picture->width(), picture->height());
    ASSERT_TRUE(surface);
    // The command bar over the demo's first page at zoom 0.9 on the grey
    // ground, both scroll bars at the right and bottom. The running
    // window's first paint matches it too, and once scrolled does not
    // (WheelAndScrollBarMoveTheScore).
    EXPECT_TRUE(test_support::matchesGolden(*surface, testDataFolder() / "etude_screenshot.png", kScreenshotTolerance));
}

TEST_F(ShellScoreView, ScreenshotWithoutAnAudioDeviceLogsTheFailureInsteadOfAsking)
{
    // A default device that cannot open: the warning would wait for an answer.
    std::ofstream(session.home / ".asoundrc", std::ios::trunc) << "pcm.!default { type hw card 99 }\n";
    const fs::path png = temp.path() / "shot.png";
    const RunResult run =
        runProgram(scrivoProgram(), {"--screenshot", png.string(), score.string()}, env, temp.path(), kWaitMs);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("The audio device could not be opened."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("default sound output could not be opened"), std::string::npos) << run.err;
    // The driver's and the library's own words stay in the log file.
    EXPECT_EQ(run.err.find("DirectSound"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_regular_file(png));
}

TEST_F(ShellScoreView, ScreenshotFaultsEndWithOneAndAMessage)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const fs::path unwritable = temp.path() / "no-such-folder" / "shot.png";
    const Case cases[] = {
        {{"--screenshot"}, "--screenshot needs the path of the PNG file to write"},
        {{"--screenshot", unwritable.string(), score.string()}, "cannot write the screenshot"},
        {{"--screenshot", (temp.path() / "shot.png").string(), (temp.path() / "missing.scrivo").string()},
         "cannot read"},
    };
    for (const Case& c : cases) {
        const RunResult run = runProgram(scrivoProgram(), c.args, env, temp.path(), kWaitMs);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(unwritable));
    EXPECT_FALSE(fs::exists(unwritable.parent_path()));
    EXPECT_FALSE(fs::exists(temp.path() / "shot.png"));
}

TEST_F(ShellScoreView, WheelAndScrollBarMoveTheScore)
{
    Running_program program({score.string()}, env, temp.path(), temp.path() / "out", temp.path() / "err");
    ASSERT_TRUE(program.started());
    std::vector<Top_window> windows;
    ASSERT_TRUE(waitForTitles(xvfb->displayName(), {"etude-for-two - Scrivo"}, windows))
        << readFile(temp.path() / "err");
    const Window_box box = windowBox(xvfb->displayName(), windows[0].id);
    ASSERT_GT(box.width, 100);

    std::string error;
    auto display = win::Display::open(xvfb->displayName().c_str(), error);
    ASSERT_TRUE(display) << error;
    auto input = test_support::TestInput::create(*display, error);
    ASSERT_TRUE(input) << error;
    // The program paints in its own time: the root is read until the window
    // has changed from `from`, then until two reads find it unchanged.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    const auto poll = [&] {
        // The poll's step: the picture decides, the deadline ends the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return std::chrono::steady_clock::now() < deadline;
    };
    auto changedFrom = [&](platform::gfx::RasterSurface& from) {
        auto now = test_support::readRootPixels(*display);
        while (now && differingPixels(from, *now, box) <= 1000 && poll())
            now = test_support::readRootPixels(*display);
        for (auto next = test_support::readRootPixels(*display);
             now && next && differingPixels(*now, *next, box) > 0 && poll();
             next = test_support::readRootPixels(*display))
            now = std::move(next);
        return now;
    };
    // The first paint: the window as the screenshot shows it.
    const auto golden = testDataFolder() / "etude_screenshot.png";
    const auto windowOf = [&](platform::gfx::RasterSurface& root) {
        return test_support::croppedPicture(root, box.x, box.y, box.width, box.height);
    };
    ASSERT_TRUE(test_support::eventuallyMatchesGolden(
        [&]() -> std::unique_ptr<platform::gfx::RasterSurface> {
            auto root = test_support::readRootPixels(*display);
            return root ? windowOf(*root) : nullptr;
        },
        golden, kScreenshotTolerance));
    auto before = test_support::readRootPixels(*display);
    ASSERT_TRUE(before);

    input->moveTo(box.x + box.width / 2, box.y + box.height / 2);
    input->wheel(-3);
    auto wheeled = changedFrom(*before);
    ASSERT_TRUE(wheeled);
    EXPECT_GT(differingPixels(*before, *wheeled, box), 1000);
    EXPECT_TRUE(test_support::differsFromGolden(*windowOf(*wheeled), golden, kScreenshotTolerance))
        << "guards the first paint at the page's top: the window scrolled by the wheel must not match";

    // The vertical bar's thumb (most of the bar: the page nearly fits)
    // dragged up from the bar's middle.
    const int barX = box.x + box.width - kScrollBarSize / 2;
    const int barMiddle = box.y + box.height / 2;
    input->moveTo(barX, barMiddle);
    input->button(win::Button::left, true);
    input->moveTo(barX, barMiddle - 20);
    input->moveTo(barX, barMiddle - 40);
    input->button(win::Button::left, false);
    auto dragged = changedFrom(*wheeled);
    ASSERT_TRUE(dragged);
    EXPECT_GT(differingPixels(*wheeled, *dragged, box), 1000);

    input->closeBox(windows[0].id);
    EXPECT_EQ(program.waitForExit(kWaitMs), 0) << readFile(temp.path() / "err");
}

}  // namespace
