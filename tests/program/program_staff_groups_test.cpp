// The built program on the demo, on a private X server: a range over both
// staves made a brace group from the context menu's Staff Groups submenu,
// and the cello, emptied, hidden as a resting staff through View > Hide
// Resting Staves; each one step that Ctrl+Z takes back, the saved score
// holding the change.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <string>

namespace program_staff_groups_test {

namespace win = platform::window;
using test_support::ProgramWindow;

// Window pixels on the demo at the program's start (barlines at x 238, 344,
// 451 and 535; the flute's staff from y 196 to 214, the cello's from 237 to
// 255): a rubber band over both staves in measures 2 and 3, staff space of
// the flute in measure 3, the context menu's
// Staff Groups item and its submenu's first item, the View menu and its
// Hide Resting Staves item.
constexpr win::Point kBandStart = program_tests::inScoreView(255, 185);
constexpr win::Point kBandEnd = program_tests::inScoreView(442, 265);
constexpr win::Point kFluteMeasure3Space = program_tests::inScoreView(415, 211);
constexpr win::Point kMenuStaffGroups = program_tests::inScoreView(480, 508);
constexpr win::Point kMakeBraceGroup = program_tests::inScoreView(632, 508);
constexpr win::Point kViewTitle{87, 10};
constexpr win::Point kHideRestingStaves{153, 299};
constexpr win::Point kOutsideThePage{800, 400};

// The brace is a thin curve left of the two staves; the hidden cello takes
// its whole staff and clef away.
const test_support::PixelTolerance kBraceDrawn = program_tests::atMost(60);
const test_support::PixelTolerance kCelloHidden = program_tests::atMost(400);

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class ProgramStaffGroups : public program_tests::ProgramOnTheDemo {
protected:
    std::size_t menusOpen() const
    {
        std::size_t open = 0;
        for (const ProgramWindow& window : session->windows())
            open += window.normal ? 0 : 1;
        return open;
    }

    bool waitForMenus(std::size_t wanted)
    {
        return session->waitForWindow([&](const ProgramWindow&) { return menusOpen() == wanted; }).has_value();
    }

    // Ctrl+S, then the saved score as the dump shows it.
    std::string saved()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
        return program_tests::dumpScore(session->scorePath());
    }
};

TEST_F(ProgramStaffGroups, MakeBraceGroupFromTheContextMenuIsUndone)
{
    ASSERT_EQ(count(saved(), "Brace group: 10000"), 0u) << "the demo has no brace group";
    // Escape lets a band's selection go and leaves the cursor at its start:
    // the picture the group is made over, but for its brace.
    ASSERT_TRUE(step([&] { session->drag(kBandStart, kBandEnd, win::Button::left, 10); })) << "both staves selected";
    ASSERT_TRUE(step([&] { session->key(win::kKeyEscape); }));
    const program_tests::Picture plain = now;
    ASSERT_TRUE(step([&] { session->drag(kBandStart, kBandEnd, win::Button::left, 10); })) << "selected again";

    session->rightClick(kFluteMeasure3Space.x, kFluteMeasure3Space.y);
    ASSERT_TRUE(waitForMenus(1)) << "the context menu opens";
    session->moveTo(kMenuStaffGroups.x, kMenuStaffGroups.y);
    ASSERT_TRUE(waitForMenus(2)) << "the Staff Groups submenu opens";
    session->moveTo(kMakeBraceGroup.x, kMakeBraceGroup.y);
    session->click(kMakeBraceGroup.x, kMakeBraceGroup.y);
    ASSERT_TRUE(waitForMenus(0)) << "the menus close";
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();

    // The selection is gone and a brace joins the flute and the cello.
    ASSERT_TRUE(looksLikeGolden("program_brace_group.png", kBraceDrawn, *plain));
    const program_tests::Picture braced = now;
    const std::string grouped = saved();
    EXPECT_EQ(count(grouped, "Brace group: 10000"), 2u) << grouped;

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(looksLikeAgain(*plain, *braced, kBraceDrawn)) << "the brace is gone again";
    EXPECT_EQ(count(saved(), "Brace group: 10000"), 0u) << "the undo took the group away";
}

TEST_F(ProgramStaffGroups, HideRestingStavesOverARangeIsUndone)
{
    // The cello's staff over the whole score: Ctrl+A, then a Ctrl click on
    // the flute lets its staff go.
    const auto selectCello = [&] {
        session->key('a', win::kControl);
        session->click(kFluteMeasure3Space.x, kFluteMeasure3Space.y, win::Button::left, win::kControl);
        session->moveTo(kOutsideThePage.x, kOutsideThePage.y);
    };
    ASSERT_TRUE(step(selectCello));
    ASSERT_TRUE(step([&] { session->key(win::kKeyDelete); })) << "the cello's notes are cleared";
    const std::string emptied = saved();
    ASSERT_EQ(count(emptied, "Hidden resting parts"), 0u) << emptied;
    ASSERT_TRUE(step(selectCello));
    ASSERT_TRUE(step([&] { session->key(win::kKeyEscape); }));
    const program_tests::Picture plain = now;
    ASSERT_TRUE(step(selectCello));
    session->click(kViewTitle.x, kViewTitle.y);
    ASSERT_TRUE(waitForMenus(1)) << "the View menu opens";
    session->moveTo(kHideRestingStaves.x, kHideRestingStaves.y);
    session->click(kHideRestingStaves.x, kHideRestingStaves.y);
    ASSERT_TRUE(waitForMenus(0)) << "the menu closes";
    session->moveTo(kOutsideThePage.x, kOutsideThePage.y);

    // The system shows the flute alone.
    ASSERT_TRUE(looksLikeGolden("program_resting_hidden.png", kCelloHidden, *plain));
    const program_tests::Picture hidden = now;
    const std::string withHidden = saved();
    EXPECT_EQ(count(withHidden, "Hidden resting parts"), 1u) << withHidden;

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(looksLikeAgain(*plain, *hidden, kCelloHidden)) << "the cello comes back";
    EXPECT_EQ(count(saved(), "Hidden resting parts"), 0u) << "the undo took the list away";
}

}  // namespace program_staff_groups_test
