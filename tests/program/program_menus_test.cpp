// The built program on the demo, on a private X server: its menu bar's menus
// opened with the mouse, their states and commands as the user sees them.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/pixel_at.h"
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
// The Help title's letters, the menu bar's last title, span these columns.
constexpr int kHelpTitleLeft = 258, kHelpTitleRight = 290;
// The close question's buttons (Yes, No, Cancel): No is in the middle.
constexpr int kQuestionButtonsY = 90;

// Measured at channel 24 against each golden's twin: the closed menu, the
// menu before along the bar, the score without its handles, the item
// without its check mark (224 pixels). Each golden allows a third of its
// change at most.
const test_support::PixelTolerance kMenuOpened = program_tests::atMost(3700);
const test_support::PixelTolerance kHandlesShown = program_tests::atMost(64);
const test_support::PixelTolerance kItemChecked = program_tests::atMost(70);
const test_support::PixelTolerance kMenusSamePicture = program_tests::atMost(10, 8);

using program_tests::Picture;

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

    // The golden shown (its twin not matching it), and the picture shown.
    Picture shows(const char* golden, const test_support::PixelTolerance& tolerance, platform::gfx::RasterSurface& twin)
    {
        std::unique_ptr<platform::gfx::RasterSurface> shown;
        EXPECT_TRUE(program_tests::showsGolden(*session, golden, tolerance, twin, &shown)) << golden;
        return shown ? Picture(std::move(shown)) : Picture(session->screenshot());
    }

    std::unique_ptr<ProgramSession> session;
};

TEST_F(ProgramMenus, FileMenuOpensUnderItsTitle)
{
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo");
    Picture before = session->settledPicture();
    ASSERT_TRUE(before);
    session->click(kFileTitle.x, kFileTitle.y);
    Picture file = shows("program_file_menu.png", kMenuOpened, *before);
    ASSERT_TRUE(file);

    // Escape closes the menu and leaves the window as it was.
    session->key(platform::window::kKeyEscape);
    EXPECT_TRUE(program_tests::showsPicture(*session, *before, {0, 0.0}));

    session->requestClose();
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

// A musician's menu bar ends at Help: the developers' Debug menu is not in
// it. The bar right of "Help" is plain (its title's letters would be dark
// pixels there); the Help title itself is drawn, so the bar was read.
TEST_F(ProgramMenus, MenuBarEndsAtHelpWithoutTheDevelopersMenu)
{
    Picture shown = session->settledPicture();
    ASSERT_TRUE(shown);
    const auto darkIn = [&](int left, int right) {
        int dark = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = left; x < right; ++x)
                dark += platform::gfx::redOf(test_support::pixelAt(*shown, x, y)) < 0x80 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(darkIn(kHelpTitleLeft, kHelpTitleRight), 20) << "the Help title";
    EXPECT_EQ(darkIn(kHelpTitleRight + 4, kHelpTitleRight + 80), 0) << "no title after Help";
}

TEST_F(ProgramMenus, EditMenuGreysUndoAndLayoutHandlesGoOnAndOff)
{
    Picture before = session->settledPicture();
    ASSERT_TRUE(before);
    session->click(kFileTitle.x, kFileTitle.y);
    Picture file = session->waitForChange(*before);
    ASSERT_TRUE(file) << "the File menu opens";
    // Along the bar the open menu follows the pointer.
    session->moveTo(kEditTitle.x, kEditTitle.y);
    Picture edit = shows("program_edit_menu.png", kMenuOpened, *file);
    session->moveTo(kViewTitle.x, kViewTitle.y);
    Picture view = shows("program_view_menu.png", kMenuOpened, *edit);

    // View > Show Layout Handles checks the item; Ctrl+L takes the check off again.
    session->click(kShowLayoutHandles.x, kShowLayoutHandles.y);
    // The menu gone, every staff shows its spacing handle at its left.
    Picture handlesOn = shows("program_layout_handles_on.png", kHandlesShown, *before);
    ASSERT_TRUE(handlesOn);
    // The View menu again, over the score with its handles: the item
    // checked (the twin: the menu as it opened before, unchecked).
    session->click(kViewTitle.x, kViewTitle.y);
    Picture checked = shows("program_view_menu_handles.png", kItemChecked, *view);
    ASSERT_TRUE(checked);
    session->key(platform::window::kKeyEscape);
    EXPECT_TRUE(program_tests::showsPicture(*session, *handlesOn, kMenusSamePicture));
    ASSERT_TRUE(session->key('l', platform::window::kControl));
    EXPECT_TRUE(program_tests::showsPicture(*session, *before, kMenusSamePicture))
        << "Ctrl+L takes the handles away again";
    EXPECT_FALSE(test_support::pixelsMatch(handlesOn->pixels(), before->pixels(), handlesOn->width(),
                                           handlesOn->height(), kMenusSamePicture))
        << "the handles' picture would not pass for the plain one";
    // And the check mark gone with them.
    session->click(kViewTitle.x, kViewTitle.y);
    EXPECT_TRUE(shows("program_view_menu.png", kItemChecked, *checked));
    session->key(platform::window::kKeyEscape);
    EXPECT_TRUE(program_tests::showsPicture(*session, *before, kMenusSamePicture));

    // The display toggles count as changes: closing asks, and No ends the run.
    EXPECT_EQ(session->title(), "etude-for-two* - Scrivo");
    session->requestClose();
    const auto question = session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal; });
    ASSERT_TRUE(question);
    session->useWindow(question->id);
    ASSERT_TRUE(session->waitForFocus(question->id));
    session->click(question->frame.width / 2, kQuestionButtonsY);
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

}  // namespace
