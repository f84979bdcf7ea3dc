// The built program on the demo, on a private X server, used as a person
// enters notes: the quarter-note key of the shipped keyboard map chooses the
// note tool, a click on the cello's last rest enters a quarter note there, a
// second click above it adds a chord note, a Shift click on a flute note
// enters a rest in its place, and Ctrl+Z takes that rest back.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"

#include <gtest/gtest.h>

namespace program_entry_test {

namespace win = platform::window;
using test_support::ProgramSession;

// Window pixels on the demo. At the start the cello's measure 4 holds a half
// note and a half rest (its third beat at x 498); D3 sits on the cello's
// middle line. Each entry spaces the system anew: after the first one the new
// D3 stands at x 486 (A3 on the top line above it), and the flute's A4, the
// third item of its measure 3, at x 399.
constexpr win::Point kCelloBeat3D3{498, 246};
constexpr win::Point kCelloChordA3{486, 237};
constexpr win::Point kFluteA4{399, 207};
// Away from the score, where the note tool's pointer draws nothing.
constexpr win::Point kOutsideThePage{800, 400};

const test_support::PixelTolerance kEntryScreenTolerance{24, 0.005};
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kEntrySamePicture{8, 0.0001};

class ProgramEntry : public program_tests::ProgramOnTheDemo {
protected:
    testing::AssertionResult looksLike(const char* golden)
    {
        return looksLikeGolden(golden, kEntryScreenTolerance);
    }

    // A click, then the pointer moved off the page so that the picture
    // shows the score and not the tool's pointer over it.
    void clickAndLeave(win::Point p, win::Modifiers modifiers = 0)
    {
        session->click(p.x, p.y, win::Button::left, modifiers);
        session->waitUntilStable();
        session->moveTo(kOutsideThePage.x, kOutsideThePage.y);
        session->waitUntilStable();
    }
};

TEST_F(ProgramEntry, QuarterKeyThenClicksEnterANoteAChordNoteAndARest)
{
    auto start = session->screenshot();
    ASSERT_TRUE(start);
    // "3" is the quarter-note key: with nothing selected it chooses the tool.
    ASSERT_TRUE(session->key('3'));
    ASSERT_TRUE(session->waitUntilStable());

    // A quarter D3 replaces the cello's half rest (the measure ends a beat short).
    clickAndLeave(kCelloBeat3D3);
    EXPECT_TRUE(looksLike("program_entry_note.png")) << session->errorOutput();
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));

    // A3 added above it: one chord of two heads on one stem.
    clickAndLeave(kCelloChordA3);
    EXPECT_TRUE(looksLike("program_entry_chord.png"));
    auto chord = session->screenshot();
    ASSERT_TRUE(chord);

    // Shift makes the tool enter a rest: the flute's A4 becomes a quarter rest.
    clickAndLeave(kFluteA4, win::kShift);
    EXPECT_TRUE(looksLike("program_entry_rest.png"));
    auto rest = session->screenshot();
    ASSERT_TRUE(rest);

    session->key('z', win::kControl);
    ASSERT_TRUE(session->waitForChange(*rest)) << session->errorOutput();
    auto undone = session->screenshot();
    ASSERT_TRUE(undone);
    EXPECT_TRUE(test_support::pixelsMatch(undone->pixels(), chord->pixels(), undone->width(), undone->height(),
                                          kEntrySamePicture))
        << "Ctrl+Z takes the rest back and leaves the chord";

    // Closing asks about the changes; Return saves the session's copy.
    session->requestClose();
    ASSERT_TRUE(session->waitUntilStable());
    session->key(win::kKeyReturn);
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

}  // namespace program_entry_test
