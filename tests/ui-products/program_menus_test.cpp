// The built program on the demo, on a private X server: its menu bar's menus
// opened with the mouse, their states and commands as the user sees them.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

namespace {

using test_support::ProgramSession;

// Window pixels of the menu bar's titles (the command bar's first row).
constexpr platform::window::Point kFileTitle{16, 10};
constexpr platform::window::Point kEditTitle{50, 10};
constexpr platform::window::Point kViewTitle{87, 10};
constexpr platform::window::Point kShowLayoutHandles{157, 255};
// The close question's buttons (Yes, No, Cancel): No is in the middle.
constexpr int kQuestionButtonsY = 90;

const test_support::PixelTolerance kMenuTolerance{24, 0.01};

class ProgramMenus : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
    }

    std::unique_ptr<ProgramSession> session;
};

TEST_F(ProgramMenus, FileMenuOpensUnderItsTitle)
{
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo");
    auto before = session->screenshot();
    ASSERT_TRUE(before);
    session->click(kFileTitle.x, kFileTitle.y);
    ASSERT_TRUE(session->waitForChange(*before)) << session->errorOutput();
    auto shot = session->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(test_support::matchesGolden(*shot, testDataFolder() / "program_file_menu.png", kMenuTolerance));

    // Escape closes the menu and leaves the window as it was.
    session->key(platform::window::kKeyEscape);
    ASSERT_TRUE(session->waitUntilStable());
    auto closed = session->screenshot();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(test_support::pixelsMatch(closed->pixels(), before->pixels(), closed->width(), closed->height(),
                                          {0, 0.0}));

    session->requestClose();
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

TEST_F(ProgramMenus, EditMenuGreysUndoAndLayoutHandlesGoOnAndOff)
{
    auto before = session->screenshot();
    ASSERT_TRUE(before);
    session->click(kFileTitle.x, kFileTitle.y);
    ASSERT_TRUE(session->waitForChange(*before));
    // Along the bar the open menu follows the pointer.
    auto file = session->screenshot();
    session->moveTo(kEditTitle.x, kEditTitle.y);
    ASSERT_TRUE(session->waitForChange(*file));
    auto edit = session->screenshot();
    EXPECT_TRUE(test_support::matchesGolden(*edit, testDataFolder() / "program_edit_menu.png", kMenuTolerance));
    session->moveTo(kViewTitle.x, kViewTitle.y);
    ASSERT_TRUE(session->waitForChange(*edit));
    auto view = session->screenshot();
    EXPECT_TRUE(test_support::matchesGolden(*view, testDataFolder() / "program_view_menu.png", kMenuTolerance));

    // View > Show Layout Handles checks the item; Ctrl+L takes the check off again.
    session->click(kShowLayoutHandles.x, kShowLayoutHandles.y);
    ASSERT_TRUE(session->waitForChange(*view));
    ASSERT_TRUE(session->waitUntilStable());
    // The menu gone, every staff shows its spacing handle at its left.
    auto handlesOn = session->screenshot();
    ASSERT_TRUE(handlesOn);
    EXPECT_TRUE(
        test_support::matchesGolden(*handlesOn, testDataFolder() / "program_layout_handles_on.png", kMenuTolerance));
    EXPECT_FALSE(test_support::pixelsMatch(handlesOn->pixels(), before->pixels(), handlesOn->width(),
                                           handlesOn->height(), {8, 0.0001}));
    const auto openView = [&] {
        auto closed = session->screenshot();
        session->click(kViewTitle.x, kViewTitle.y);
        EXPECT_TRUE(session->waitForChange(*closed));
        return session->screenshot();
    };
    auto checked = openView();
    EXPECT_TRUE(
        test_support::matchesGolden(*checked, testDataFolder() / "program_view_menu_handles.png", kMenuTolerance));
    session->key(platform::window::kKeyEscape);
    ASSERT_TRUE(session->waitForChange(*checked));
    ASSERT_TRUE(session->key('l', platform::window::kControl));
    ASSERT_TRUE(session->waitForChange(*handlesOn)) << "Ctrl+L repaints the score";
    auto handlesOff = session->screenshot();
    ASSERT_TRUE(handlesOff);
    EXPECT_TRUE(test_support::pixelsMatch(handlesOff->pixels(), before->pixels(), handlesOff->width(),
                                          handlesOff->height(), {8, 0.0001}))
        << "Ctrl+L takes the handles away again";
    auto unchecked = openView();
    EXPECT_TRUE(test_support::matchesGolden(*unchecked, testDataFolder() / "program_view_menu.png", kMenuTolerance));
    session->key(platform::window::kKeyEscape);
    ASSERT_TRUE(session->waitForChange(*unchecked));

    // The display toggles count as changes: closing asks, and No ends the run.
    EXPECT_EQ(session->title(), "etude-for-two* - Scrivo");
    session->requestClose();
    const auto question = session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal; });
    ASSERT_TRUE(question);
    session->useWindow(question->id);
    ASSERT_TRUE(session->waitUntilStable());
    session->click(question->frame.width / 2, kQuestionButtonsY);
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

}  // namespace
