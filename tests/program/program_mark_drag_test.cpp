// The built program on the demo, on a private X server: the flute's "mf"
// dragged under the cello's staff in measure 2 moves into the cello's part
// there, as one step that Ctrl+Z takes back; the saved score holds the move.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <string>

namespace program_mark_drag_test {

namespace win = platform::window;

// Window pixels on the demo at the program's start: the flute's "mf" under
// its first note, and a point under the cello's staff in measure 2 (the
// cello's staff runs from y 237 to 255, measure 2 from x 238 to 344).
constexpr win::Point kFluteDynamic = program_tests::inScoreView(141, 222);
constexpr win::Point kUnderCelloMeasure2 = program_tests::inScoreView(291, 268);
constexpr win::Point kOutsideThePage{800, 400};

// The "mf" is a few hundred pixels: it leaves one place and shows at the other.
const test_support::PixelTolerance kSelected = program_tests::atMost(40);
const test_support::PixelTolerance kMoved = program_tests::atMost(120);

// The part sections of a dump: "flute" the first part's packets, "cello" the
// second's.
std::string partSection(const std::string& dump, int n)
{
    const std::string head = "\nPart " + std::to_string(n);
    const std::size_t start = dump.find(head);
    if (start == std::string::npos)
        return "(no part " + std::to_string(n) + ")";
    const std::size_t end = dump.find("\nPart " + std::to_string(n + 1), start + 1);
    return dump.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class ProgramMarkDrag : public program_tests::ProgramOnTheDemo {
protected:
    std::string saved()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
        return program_tests::dumpScore(session->scorePath());
    }
};

TEST_F(ProgramMarkDrag, ADynamicDraggedIntoTheCelloMovesToItsPart)
{
    const std::string opened = saved();
    ASSERT_NE(partSection(opened, 1).find("Dynamic packet"), std::string::npos) << opened;
    ASSERT_EQ(partSection(opened, 2).find("Dynamic packet"), partSection(opened, 2).rfind("Dynamic packet"))
        << "the cello holds its one p";

    const program_tests::Picture start = now;
    ASSERT_TRUE(step([&] { session->click(kFluteDynamic.x, kFluteDynamic.y); })) << "the mf selected";
    const program_tests::Picture selected = now;
    session->drag(kFluteDynamic, kUnderCelloMeasure2, win::Button::left, 10);
    session->moveTo(kOutsideThePage.x, kOutsideThePage.y);
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title() << session->errorOutput();
    // The mf gone from under the flute, shown under the cello in measure 2.
    ASSERT_TRUE(looksLikeGolden("program_dynamic_moved.png", kMoved, *selected));
    const program_tests::Picture moved = now;
    const std::string after = saved();
    EXPECT_EQ(partSection(after, 1).find("Dynamic packet"), std::string::npos) << after;
    const std::string cello = partSection(after, 2);
    EXPECT_NE(cello.find("Dynamic packet"), cello.rfind("Dynamic packet")) << cello;

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(session->waitForChange(*moved)) << "the undo changes the picture";
    const std::string undone = saved();
    EXPECT_NE(partSection(undone, 1).find("Dynamic packet"), std::string::npos) << "the mf back in the flute";
    (void)start;
}

}  // namespace program_mark_drag_test
