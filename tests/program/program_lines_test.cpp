// The built program on the demo, on a private X server, with the keys of the
// shipped keyboard map: "s" lays a slur over the selected notes; with
// nothing selected "<" takes the crescendo tool, whose two clicks place a
// hairpin, and "#" the sharp tool, whose click sharpens the note under the
// pointer. Ctrl+Z takes them back one at a time. With a selection "<"
// lays the crescendo below it, where the dynamics go, and leaves no tool
// armed.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace program_lines_test {

namespace win = platform::window;
using test_support::ProgramSession;

// Window pixels on the demo at the program's start: an empty spot of the
// flute's measure 2, note heads' centres, the page below the systems.
constexpr win::Point kFluteMeasure2 = program_tests::inScoreView(331, 205);
constexpr win::Point kFluteMeasure2A = program_tests::inScoreView(285, 207);
constexpr win::Point kCelloMeasure3First = program_tests::inScoreView(355, 241);
constexpr win::Point kCelloMeasure3Second = program_tests::inScoreView(402, 246);
constexpr win::Point kPageBelow = program_tests::inScoreView(300, 500);
// An empty spot of the cello's measure 3, after its second half note.
constexpr win::Point kCelloMeasure3 = program_tests::inScoreView(430, 243);
// The menu bar right of its titles.
constexpr win::Point kOffScore{700, 10};

// Measured at channel 24 against each golden's twin, the picture before
// the mark; each golden allows a third of its change at most.
const test_support::PixelTolerance kSlurLaid = program_tests::atMost(31);
const test_support::PixelTolerance kHairpinPlaced = program_tests::atMost(47);
const test_support::PixelTolerance kSharpAdded = program_tests::atMost(36);
// How long a tool's mark may take to follow the pointer; where it draws
// none the golden's own wait decides.
constexpr int kMarkMs = 3000;
const test_support::PixelTolerance kLinesSamePicture = program_tests::atMost(10, 8);

class ProgramLines : public program_tests::ProgramOnTheDemo {
protected:
    // The pointer off the score (a tool draws its mark where the pointer is).
    void leave() { session->moveTo(kOffScore.x, kOffScore.y); }

    // A tool's click where its mark follows the pointer: the pointer there,
    // the click once the picture shows it, the pointer left there until the
    // click is drawn (the tool works where the pointer is once it has
    // handled the click).
    void toolClick(win::Point p)
    {
        session->moveTo(p.x, p.y);
        if (auto hovered = session->waitForChange(*now, kMarkMs))
            now = std::move(hovered);
        session->click(p.x, p.y);
        if (auto clicked = session->waitForChange(*now, kMarkMs))
            now = std::move(clicked);
    }

    testing::AssertionResult undoneTo(platform::gfx::RasterSurface& from, platform::gfx::RasterSurface& to)
    {
        if (!session->key('z', win::kControl))
            return testing::AssertionFailure() << "no key makes z";
        return looksLikeAgain(to, from, kLinesSamePicture);
    }
};

TEST_F(ProgramLines, SlurHairpinAndSharpByTheShippedKeysThenUndone)
{
    // The play position at measure 2, nothing selected: the picture the
    // last undo comes back to.
    ASSERT_TRUE(step([&] { session->doubleClick(kFluteMeasure2.x, kFluteMeasure2.y); }));
    ASSERT_TRUE(step([&] {
        session->click(kPageBelow.x, kPageBelow.y);
        leave();
    }));
    const program_tests::Picture plain = now;

    ASSERT_TRUE(step([&] { session->doubleClick(kFluteMeasure2.x, kFluteMeasure2.y); }));
    ASSERT_TRUE(step([&] { session->type(U"s"); }));
    session->click(kPageBelow.x, kPageBelow.y);
    leave();
    // A slur over the flute's measure 2, from the first eighth to the half note.
    EXPECT_TRUE(looksLikeGolden("program_slur_keyed.png", kSlurLaid, *plain)) << "the slur laid";
    const program_tests::Picture slurred = now;

    ASSERT_TRUE(session->type(U"<"));
    now = session->settledPicture();
    toolClick(kCelloMeasure3First);
    toolClick(kCelloMeasure3Second);
    leave();
    // A crescendo hairpin between the cello's two half notes of measure 3.
    EXPECT_TRUE(looksLikeGolden("program_hairpin_clicked.png", kHairpinPlaced, *slurred)) << "the hairpin placed";
    const program_tests::Picture hairpinned = now;

    ASSERT_TRUE(session->type(U"#"));
    now = session->settledPicture();
    toolClick(kFluteMeasure2A);
    leave();
    // A sharp before the flute's quarter A of measure 2.
    EXPECT_TRUE(looksLikeGolden("program_sharp_clicked.png", kSharpAdded, *hairpinned)) << "the sharp added";
    const program_tests::Picture sharpened = now;

    EXPECT_TRUE(undoneTo(*sharpened, *hairpinned)) << "the sharp goes";
    EXPECT_TRUE(undoneTo(*hairpinned, *slurred)) << "the hairpin goes";
    EXPECT_TRUE(undoneTo(*slurred, *plain)) << "the slur goes";
    // Every change taken back: the score is the one on disk again.
    EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->title();
}

// The lines of the dump's packets of one type ("Hairpin packet").
std::vector<std::string> packetsOf(const std::string& dump, const std::string& type)
{
    std::vector<std::string> found;
    for (std::size_t at = dump.find(type); at != std::string::npos; at = dump.find(type, at + 1)) {
        const std::size_t end = dump.find(" packet\n", at + type.size());
        found.push_back(dump.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return found;
}

TEST_F(ProgramLines, TheCrescendoKeyOnASelectionLaysItBelowAndLeavesNoToolArmed)
{
    ASSERT_TRUE(step([&] { session->doubleClick(kCelloMeasure3.x, kCelloMeasure3.y); })) << "the measure selected";
    ASSERT_TRUE(step([&] {
        session->type(U"<");
        leave();
    })) << "no hairpin over the selection";
    if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
        now->writePng(std::filesystem::path(shots) / "lines-crescendo-on-selection.png");
    // The next double click selects the flute's measure 2; an armed tool
    // would lay a second hairpin with it instead.
    ASSERT_TRUE(step([&] { session->doubleClick(kFluteMeasure2.x, kFluteMeasure2.y); })) << "nothing selected";
    session->key('s', win::kControl);
    ASSERT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
    const std::vector<std::string> hairpins =
        packetsOf(program_tests::dumpScore(session->scorePath()), "Hairpin packet");
    ASSERT_EQ(hairpins.size(), 2u) << "one hairpin, its begin and end";
    EXPECT_NE(hairpins[0].find("Hairpin direction: cres"), std::string::npos) << hairpins[0];
    // Below the cello's staff, where its dynamics go, not between the staves.
    EXPECT_NE(hairpins[0].find("Staff side: belo"), std::string::npos) << hairpins[0];
}

}  // namespace program_lines_test
