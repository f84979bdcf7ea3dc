#pragma once
// The built program started on the demo score for each test, and the waits
// that compare its window with a golden: each golden guards one change, and
// its twin (the picture without that change) must not match it.

#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui-win32/dialogs/command_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace program_tests {

// A score window's size on the sessions' 1024 x 768 screen.
inline constexpr double kWindowPixels = 1004.0 * 748.0;

// The toolbar's strip between the menu bar and the score view (display
// scale 1): what lies in the score view sits this much lower.
inline constexpr int kToolbarStrip = int(kToolbarHeight);

// A point of the score view given as it lay right under the menu bar.
inline constexpr platform::window::Point inScoreView(int x, int y)
{
    return {x, y + kToolbarStrip};
}

// The program's pop-up menus now open (windows neither a score window nor
// titled).
inline std::size_t popupMenusOpen(test_support::ProgramSession& session)
{
    std::size_t count = 0;
    for (const test_support::ProgramWindow& w : session.windows())
        count += !w.normal && w.title.empty() ? 1 : 0;
    return count;
}

inline bool waitForPopupMenus(test_support::ProgramSession& session, std::size_t count)
{
    return session.waitForWindow([&](const test_support::ProgramWindow&) { return popupMenusOpen(session) == count; })
        .has_value();
}

// A click that opens a pop-up menu; true once the menu is painted, so that it
// holds the keyboard (it grabs it before its first paint) and keys sent next
// reach it.
inline bool openPopupMenuAt(test_support::ProgramSession& session, platform::window::Point at)
{
    const auto before = session.settledPicture();
    session.click(at.x, at.y);
    if (!before || !waitForPopupMenus(session, 1))
        return false;
    return session.waitForChange(*before) != nullptr;
}

// In a pop-up menu just opened, `downs` rows down, then Return; true once
// the menu is gone. The first key is sent again while the menu's picture does
// not change: a key that arrives before the menu holds the keyboard reaches
// the window beneath it.
inline bool choosePopupMenuRow(test_support::ProgramSession& session, int downs)
{
    constexpr int kFirstKeyWaitMs = 5000;
    constexpr int kFirstKeyTries = 3;
    bool moved = downs == 0;
    for (int attempt = 0; !moved && attempt < kFirstKeyTries; ++attempt) {
        const auto before = session.settledPicture();
        if (!before || !session.key(platform::window::kKeyDown))
            return false;
        moved = session.waitForChange(*before, kFirstKeyWaitMs) != nullptr;
    }
    if (!moved)
        return false;
    for (int down = 1; down < downs; ++down)
        if (!session.key(platform::window::kKeyDown))
            return false;
    return session.key(platform::window::kKeyReturn) && waitForPopupMenus(session, 0);
}

// At most `pixels` of a picture of `of` pixels may differ by more than channel.
inline test_support::PixelTolerance atMost(double pixels, int channel = 24, double of = kWindowPixels)
{
    return {channel, pixels / of};
}

// Waits for the current window (or the whole screen) to match the golden
// within the tolerance and to hold still; then checks that the twin, the
// picture without the change the golden guards, does not match it. The
// picture shown goes to *shown. While goldens are rewritten, the picture
// written is the first settled one that differs from the twin.
inline testing::AssertionResult showsGolden(test_support::ProgramSession& session, const char* golden,
                                            const test_support::PixelTolerance& tolerance,
                                            platform::gfx::RasterSurface& twin,
                                            std::unique_ptr<platform::gfx::RasterSurface>* shown = nullptr,
                                            bool wholeScreen = false)
{
    using Surface = platform::gfx::RasterSurface;
    const std::filesystem::path path = testDataFolder() / golden;
    const auto expected = test_support::readGolden(path);
    const auto wait = [&](const test_support::ProgramSession::PictureTest& wanted) {
        return wholeScreen ? session.waitForScreen(wanted) : session.waitForPicture(wanted);
    };
    std::unique_ptr<Surface> shot;
    if (expected && !test_support::updatingGoldens())
        shot = wait([&](Surface& s) { return test_support::withinTolerance(s, *expected, tolerance); });
    else
        shot = wait([&](Surface& s) { return test_support::differingPixels(s, twin, 0) > 0; });
    if (!shot)
        shot = wholeScreen ? session.screenshotScreen() : session.screenshot();
    if (!shot)
        return testing::AssertionFailure() << "no screenshot";
    auto result = test_support::matchesGolden(*shot, path, tolerance);
    if (!result)
        return result << " (within " << test_support::ProgramSession::kWaitMs << " ms); " << session.errorOutput();
    auto twinResult = test_support::differsFromGolden(twin, path, tolerance);
    if (!twinResult)
        return twinResult;
    if (shown != nullptr)
        *shown = std::move(shot);
    return testing::AssertionSuccess();
}

// The score view's part of two pictures of one size match: the menu bar
// and the toolbar above it, which show the transport and the cursor's
// measure, are left out (the toolbar's own tests guard them).
inline testing::AssertionResult scoreViewsMatch(platform::gfx::RasterSurface& actual,
                                                platform::gfx::RasterSurface& expected,
                                                const test_support::PixelTolerance& tolerance)
{
    const int top = std::min(actual.height(), CCommandBarXPCtrl::kBarHeight + kToolbarStrip);
    const std::size_t skipped = std::size_t(top) * std::size_t(actual.width());
    return test_support::pixelsMatch(actual.pixels() + skipped, expected.pixels() + skipped, actual.width(),
                                     actual.height() - top, tolerance);
}

// Waits for the current window's score view to match the picture's within
// the tolerance.
inline testing::AssertionResult showsPicture(test_support::ProgramSession& session,
                                             platform::gfx::RasterSurface& expected,
                                             const test_support::PixelTolerance& tolerance)
{
    using Surface = platform::gfx::RasterSurface;
    const auto same = [&](Surface& s) {
        return s.width() == expected.width() && s.height() == expected.height() &&
               scoreViewsMatch(s, expected, tolerance);
    };
    if (session.waitForPicture(same))
        return testing::AssertionSuccess();
    auto shot = session.screenshot();
    if (!shot)
        return testing::AssertionFailure() << "no screenshot";
    if (shot->width() != expected.width() || shot->height() != expected.height())
        return testing::AssertionFailure() << "the window's size changed";
    return scoreViewsMatch(*shot, expected, tolerance)
           << " (within " << test_support::ProgramSession::kWaitMs << " ms)";
}

// The settled picture after input that must change it from `before`; null,
// with a failure, when it stayed as it was. A chain of these knows each
// picture to be the outcome of its own input.
inline std::unique_ptr<platform::gfx::RasterSurface> changedBy(test_support::ProgramSession& session,
                                                               platform::gfx::RasterSurface& before,
                                                               const std::function<void()>& input)
{
    input();
    auto after = session.waitForChange(before);
    EXPECT_TRUE(after) << "the input changed nothing; " << session.errorOutput();
    return after;
}

// Waits until the program's log holds a line that matches.
inline bool logShows(test_support::ProgramSession& session, const std::string& pattern)
{
    const std::regex wanted(pattern);
    return test_support::waitUntil([&] { return std::regex_search(session.errorOutput(), wanted); });
}

// A score file's sections and packets as scrivo-dump writes them; the
// tool's failure in their place.
inline std::string dumpScore(const std::filesystem::path& score)
{
    std::string text;
    if (!runTool({SCRIVO_DUMP_TOOL, score.string()}, text))
        return "scrivo-dump failed on " + score.string();
    return text;
}

// Closes the window: the question about the changes comes, Return saves the
// session's copy and the run ends. The saved score as scrivo-dump shows it;
// empty, with a failure, when no question came. The question is the box of
// the program's title: a pop-up open beside it (a menu, a hint) has none.
inline std::string closeSavingTheCopy(test_support::ProgramSession& session)
{
    session.requestClose();
    const auto question =
        session.waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && w.title == "Scrivo"; });
    if (!question || !session.waitForFocus(question->id)) {
        ADD_FAILURE() << "closing asked nothing; " << session.errorOutput();
        return {};
    }
    session.key(platform::window::kKeyReturn);
    EXPECT_EQ(session.waitForExit(), 0) << session.errorOutput();
    return dumpScore(session.scorePath());
}

// The music of a dump: its metapart and parts, without the object numbers,
// which each save deals anew.
inline std::string scoreMusic(const std::string& dump)
{
    std::string out;
    std::size_t at = dump.find("\nMetapart:");
    at = at == std::string::npos ? 0 : at + 1;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        end = end == std::string::npos ? dump.size() : end + 1;
        const std::string line = dump.substr(at, end - at);
        if (line.find("objnum") == std::string::npos)
            out += line;
        at = end;
    }
    return out;
}

// Pictures kept while the test goes on: twins and pictures to come back to.
using Picture = std::shared_ptr<platform::gfx::RasterSurface>;

// Runs the input and makes the picture it changed the current one; fails
// when the input changed nothing.
inline testing::AssertionResult stepPicture(test_support::ProgramSession& session, Picture& now,
                                            const std::function<void()>& input)
{
    auto next = changedBy(session, *now, input);
    if (!next)
        return testing::AssertionFailure() << "the input changed nothing";
    now = std::move(next);
    return testing::AssertionSuccess();
}

// The dialog of that title, once it shows.
inline std::optional<test_support::ProgramWindow> waitForDialog(test_support::ProgramSession& session,
                                                                const std::string& title)
{
    return session.waitForWindow([&](const test_support::ProgramWindow& w) { return !w.normal && w.title == title; });
}

// True once no dialog is open.
inline bool waitForNoDialog(test_support::ProgramSession& session)
{
    return session
        .waitForWindow([&](const test_support::ProgramWindow&) {
            for (const test_support::ProgramWindow& w : session.windows())
                if (!w.normal)
                    return false;
            return true;
        })
        .has_value();
}

class ProgramOnTheDemo : public testing::Test {
protected:
    void SetUp() override { start(false); }
    // The program on the demo; with developerTools its Debug menu shown.
    void start(bool developerTools)
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.developer_tools = developerTools;
        session = test_support::ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }

    // Input that must change the picture: `now` becomes the settled picture
    // after it.
    testing::AssertionResult step(const std::function<void()>& input) { return stepPicture(*session, now, input); }

    // The window matches the golden, which its twin does not; `now` becomes
    // the picture shown.
    testing::AssertionResult looksLikeGolden(const char* golden, const test_support::PixelTolerance& tolerance,
                                             platform::gfx::RasterSurface& twin)
    {
        std::unique_ptr<platform::gfx::RasterSurface> shown;
        auto result = showsGolden(*session, golden, tolerance, twin, &shown);
        if (shown)
            now = std::move(shown);
        return result;
    }

    // The window comes back to `picture`, which `twin` would not pass for.
    testing::AssertionResult looksLikeAgain(platform::gfx::RasterSurface& picture, platform::gfx::RasterSurface& twin,
                                            const test_support::PixelTolerance& tolerance)
    {
        if (scoreViewsMatch(twin, picture, tolerance))
            return testing::AssertionFailure() << "the picture before would pass too";
        auto result = showsPicture(*session, picture, tolerance);
        if (result)
            now = session->screenshot();
        return result;
    }

    std::unique_ptr<test_support::ProgramSession> session;
    Picture now;
};

// A cell the docked palette shows, as the program's test hook lists it (a
// line each in the file SCRIVO_PALETTE_CELLS names): its tier (the icon's
// family), its command (0 for an icon), its centre in window pixels and its
// tooltip's title.
struct Palette_cell {
    int tier = 0;
    int command = 0;
    platform::window::Point centre;
    std::string tooltip;
};

// The cells listed in the file; their rows count from viewTop, the score
// view's top in the window.
inline std::vector<Palette_cell> readPaletteCells(const std::filesystem::path& file, int viewTop)
{
    std::vector<Palette_cell> cells;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Palette_cell cell;
        float x = 0, y = 0;
        if (!(fields >> cell.tier >> cell.command >> x >> y))
            continue;
        std::getline(fields, cell.tooltip);
        if (!cell.tooltip.empty() && cell.tooltip.front() == ' ')
            cell.tooltip.erase(0, 1);
        cell.centre = {int(x + 0.5F), int(y + 0.5F) + viewTop};
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace program_tests
