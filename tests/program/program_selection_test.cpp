// The built program on the demo, on a private X server, selecting as a
// person does: a click on empty staff space puts the cursor there, Shift+Right
// twice grows a range from it by measures, a Shift click moves the range's
// end, a Shift click on the other staff takes that staff in and a Ctrl click
// inside the range lets it go again, opening no menu; a rubber band over both staves selects
// both, and Ctrl+A the whole score.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

namespace program_selection_test {

namespace win = platform::window;
using test_support::ProgramSession;
using win::Point;

// Window pixels on the demo at the program's start (barlines at x 238, 344,
// 451 and 535; the flute's staff from y 196 to 214, the cello's from 237 to
// 255). Each point lies on staff space that no note, rest or line covers.
constexpr Point kFluteMeasure1Space = program_tests::inScoreView(177, 211);
constexpr Point kFluteMeasure3Space = program_tests::inScoreView(415, 211);
constexpr Point kCelloMeasure3Space = program_tests::inScoreView(436, 243);
constexpr Point kBandStart = program_tests::inScoreView(255, 185);
constexpr Point kBandEnd = program_tests::inScoreView(442, 265);
constexpr Point kOutsideThePage{800, 400};

// Measured at channel 24 against each golden's twin, the selection before
// the step; each golden allows a third of its change at most. The range
// grown by Shift+Right differs from its twin in 8,878 pixels, the band's
// selection in 10,882; the band's picture itself varies from its golden by
// up to some 1,300 pixels (the band's edge where the drag ended).
const test_support::PixelTolerance kCursorPlaced = program_tests::atMost(497);
const test_support::PixelTolerance kRangeGrown = program_tests::atMost(2219);
const test_support::PixelTolerance kRangeEndMoved = program_tests::atMost(1420);
const test_support::PixelTolerance kStaffTakenIn = program_tests::atMost(990);
const test_support::PixelTolerance kStaffLetGo = program_tests::atMost(368);
const test_support::PixelTolerance kBandSelected = program_tests::atMost(2500);
const test_support::PixelTolerance kAllSelected = program_tests::atMost(3700);

class ProgramSelection : public program_tests::ProgramOnTheDemo {
protected:
    testing::AssertionResult looksLike(const char* golden, const test_support::PixelTolerance& tolerance)
    {
        const program_tests::Picture before = now;
        session->moveTo(kOutsideThePage.x, kOutsideThePage.y);
        return looksLikeGolden(golden, tolerance, *before);
    }

    void click(Point p, win::Modifiers modifiers = 0) { session->click(p.x, p.y, win::Button::left, modifiers); }
};

TEST_F(ProgramSelection, ClicksKeysARubberBandAndSelectAll)
{
    // The cursor (a grey bar over both staves) at the flute's third note.
    click(kFluteMeasure1Space);
    EXPECT_TRUE(looksLike("program_select_cursor.png", kCursorPlaced)) << session->errorOutput();

    // Shift+Right steps by measures: to the end of measure 1, then of
    // measure 2. The flute's staff is the range (blue); the cello's staff in
    // the same measures is drawn faintly, outside it.
    ASSERT_TRUE(session->key(win::kKeyRight, win::kShift));
    ASSERT_TRUE(session->key(win::kKeyRight, win::kShift));
    EXPECT_TRUE(looksLike("program_select_shift_right.png", kRangeGrown)) << "a range of two measures";

    // Shift on the flute in measure 3: the range ends there, before its last note.
    click(kFluteMeasure3Space, win::kShift);
    EXPECT_TRUE(looksLike("program_select_shift_click.png", kRangeEndMoved)) << "the range's end moved";

    // Shift on the cello: its staff joins the range, which reaches the end
    // of measure 3.
    click(kCelloMeasure3Space, win::kShift);
    EXPECT_TRUE(looksLike("program_select_two_staves.png", kStaffTakenIn)) << "the cello's staff taken in";

    // Ctrl inside the range on the cello: its staff leaves the range again,
    // and no context menu opens.
    click(kCelloMeasure3Space, win::kControl);
    EXPECT_TRUE(looksLike("program_select_ctrl_click.png", kStaffLetGo)) << "the cello's staff let go";
    EXPECT_EQ(program_tests::popupMenusOpen(*session), 0u) << "Ctrl+click opens no menu";

    // A rubber band from measure 2 to the end of measure 3 over both staves:
    // both staves from the flute's second eighth to the end of measure 3.
    session->drag(kBandStart, kBandEnd, win::Button::left, 10);
    EXPECT_TRUE(looksLike("program_select_band.png", kBandSelected)) << "the band's selection";

    // Ctrl+A: every staff from the first measure to the last.
    session->key('a', win::kControl);
    EXPECT_TRUE(looksLike("program_select_all.png", kAllSelected)) << "the whole score selected";
}

}  // namespace program_selection_test
