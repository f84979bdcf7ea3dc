// The program with its windows, as a process on a private X server, its
// engine on ALSA's null PCM: the first start opens a window on its file, a
// second start hands its file over and the first process opens a second
// window for it; closing both ends the run with 0 and the shut-down log.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/registry.h"
#include "platform/window/window.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/xvfb_server.h"

#include "tests/support/window/window_read_back.h"
#include "tests/ui-win32/app_control/shell_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace shell_test;
namespace win = platform::window;

// Well under the second window it guards, which makes 156,334 of 786,432 pixels
// differ (the first window painted).
constexpr test_support::PixelTolerance kTwoWindowsTolerance{24, 0.004};

constexpr char16_t kPreferences[] = u"Software/Scrivo Music/Scrivo 0/Preferences";

class ShellWindows : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        xvfb = test_support::XvfbServer::start(error);
        ASSERT_TRUE(xvfb) << error;
        // The default PCM is the null PCM; the shut-down's progress is logged.
        std::ofstream(session.home / ".asoundrc") << "pcm.!default { type null }\n";
        platform::RegistryHive user =
            platform::RegistryHive::fromFile(session.configHome / "Scrivo Music" / "registry", false);
        user.setDword(kPreferences, u"AppLogMask", 3);
        ASSERT_TRUE(user.save());
        env = session.environment();
        env["DISPLAY"] = xvfb->displayName();
        fs::copy_file(fs::path(SCRIVO_RESOURCES_FOLDER) / "demo" / "etude-for-two.scrivo", first);
        fs::copy_file(fs::path(SCRIVO_RESOURCES_FOLDER) / "demo" / "evening-promenade.scrivo", second);
    }

    TempFolder temp;
    Session session{temp};
    std::unique_ptr<test_support::XvfbServer> xvfb;
    std::map<std::string, std::string> env;
    fs::path first = temp.path() / "etude-for-two.scrivo";
    fs::path second = temp.path() / "evening-promenade.scrivo";
};

TEST_F(ShellWindows, SecondStartOpensASecondWindowAndClosingBothEndsTheRun)
{
    Running_program program({first.string()}, env, temp.path(), temp.path() / "first.out", temp.path() / "first.err");
    ASSERT_TRUE(program.started());
    std::vector<Top_window> windows;
    ASSERT_TRUE(waitForTitles(xvfb->displayName(), {"etude-for-two - Scrivo"}, windows))
        << readFile(temp.path() / "first.err");

    std::string error;
    auto display = win::Display::open(xvfb->displayName().c_str(), error);
    ASSERT_TRUE(display) << error;
    // The twin: the screen with the first window alone, painted or not.
    auto oneWindow = test_support::readRootPixels(*display);
    ASSERT_TRUE(oneWindow);

    // The second start hands its file over and ends at once.
    const RunResult handOver = runProgram(scrivoProgram(), {second.string()}, env, temp.path(), kWaitMs);
    EXPECT_EQ(handOver.exitCode, 0) << handOver.err;
    ASSERT_TRUE(waitForTitles(xvfb->displayName(), {"etude-for-two - Scrivo", "evening-promenade - Scrivo"}, windows))
        << readFile(temp.path() / "first.err");

    // Two frames, the second cascaded from the first: command bars over
    // their scores. The program paints in its own time.
    const auto golden = testDataFolder() / "two_score_windows.png";
    EXPECT_TRUE(test_support::eventuallyMatchesGolden([&] { return test_support::readRootPixels(*display); }, golden,
                                                      kTwoWindowsTolerance));
    EXPECT_TRUE(test_support::differsFromGolden(*oneWindow, golden, kTwoWindowsTolerance))
        << "guards the second window: the screen before the second start must not match";

    auto input = test_support::TestInput::create(*display, error);
    ASSERT_TRUE(input) << error;
    for (const Top_window& window : windows)
        input->closeBox(window.id);
    EXPECT_EQ(program.waitForExit(kWaitMs), 0);
    const std::string log = readFile(temp.path() / "first.err");
    for (const char* line : {"Exit: closing session handle", "Exit: closing MIDI input", "Exit: closing playback",
                             "Exit: closing event handles"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing from:\n" << log;
    EXPECT_NE(log.find("Window thread removed"), std::string::npos) << log;
}

TEST_F(ShellWindows, EveryFileOfARunOpensInAWindowOfItsOwn)
{
    const fs::path third = temp.path() / "third.scrivo";
    const fs::path fourth = temp.path() / "fourth.scrivo";
    fs::copy_file(first, third);
    fs::copy_file(second, fourth);
    Running_program program({first.string(), second.string()}, env, temp.path(), temp.path() / "first.out",
                            temp.path() / "first.err");
    ASSERT_TRUE(program.started());
    std::vector<Top_window> windows;
    ASSERT_TRUE(waitForTitles(xvfb->displayName(), {"etude-for-two - Scrivo", "evening-promenade - Scrivo"}, windows))
        << readFile(temp.path() / "first.err");

    // A second start's files open in the first instance, a window each.
    const RunResult handOver =
        runProgram(scrivoProgram(), {third.string(), fourth.string()}, env, temp.path(), kWaitMs);
    EXPECT_EQ(handOver.exitCode, 0) << handOver.err;
    ASSERT_TRUE(waitForTitles(
        xvfb->displayName(),
        {"etude-for-two - Scrivo", "evening-promenade - Scrivo", "third - Scrivo", "fourth - Scrivo"}, windows))
        << readFile(temp.path() / "first.err");

    std::string error;
    auto display = win::Display::open(xvfb->displayName().c_str(), error);
    ASSERT_TRUE(display) << error;
    auto input = test_support::TestInput::create(*display, error);
    ASSERT_TRUE(input) << error;
    for (const Top_window& window : windows)
        input->closeBox(window.id);
    EXPECT_EQ(program.waitForExit(kWaitMs), 0) << readFile(temp.path() / "first.err");
}

}  // namespace
