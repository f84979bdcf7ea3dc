// The built program on the demo, on a private X server: the flute's second
// measure selected, Ctrl+Shift+P opens "Transpose", Down chooses "Second"
// (a major second) and Enter transposes: the measure's notes move up a major
// second in the picture and in the saved score. Ctrl+G opens "Go To", and
// measure 3 typed there moves the play position to measure 3.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

namespace win = platform::window;
using test_support::ProgramWindow;

// Window pixels: empty staff space in the flute's second measure, and a
// place away from the page for the pointer.
constexpr win::Point kFluteMeasure2 = program_tests::inScoreView(276, 211);
constexpr win::Point kAwayFromThePage{800, 400};

// Measured at channel 24: the transposed notes differ from the selected
// measure before them in 1,489 pixels, the play position moved to measure 3
// from the transposed picture in 1,462; each golden allows a third of that.
const test_support::PixelTolerance kTransposedTolerance = program_tests::atMost(490);
const test_support::PixelTolerance kMovedTolerance = program_tests::atMost(480);

// The "Pitches" codes of the flute's notes in one measure of a dump.
std::vector<std::string> flutePitches(const std::string& dump, int measure)
{
    std::vector<std::string> out;
    const std::size_t flute = dump.find("Part 1 \"Flute\"");
    if (flute == std::string::npos)
        return out;
    const std::size_t cello = dump.find("\nPart 2", flute);
    std::istringstream lines(dump.substr(flute, cello == std::string::npos ? std::string::npos : cello - flute));
    int current = 0;
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t at = line.find("Measure number: "); at != std::string::npos)
            current = std::stoi(line.substr(at + 16));
        else if (const std::size_t code = line.find("Pitches: "); code != std::string::npos && current == measure)
            out.push_back(line.substr(code + 9));
    }
    return out;
}

class ProgramNotationDialogs : public program_tests::ProgramOnTheDemo {
protected:
    bool waitForDialog(const std::string& title)
    {
        return session->waitForWindow([&](const ProgramWindow& w) { return !w.normal && w.title == title; })
            .has_value();
    }
    bool waitForNoDialog() { return program_tests::waitForNoDialog(*session); }
};

TEST_F(ProgramNotationDialogs, TransposeAMeasureUpAMajorSecondThenGoToMeasure3)
{
    const std::string demo = program_tests::dumpScore(session->scorePath());
    ASSERT_EQ(flutePitches(demo, 2), (std::vector<std::string>{"5700", "5600", "5500", "5400"}))
        << "C5 B4 A4 G4 in G major";

    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    const program_tests::Picture opened = session->settledPicture();
    ASSERT_TRUE(opened);
    session->doubleClick(kFluteMeasure2.x, kFluteMeasure2.y);
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    auto selected = session->waitForChange(*opened);
    ASSERT_TRUE(selected) << "the flute's second measure selected";

    session->key('p', win::kControl | win::kShift);
    ASSERT_TRUE(waitForDialog("Transpose")) << session->errorOutput();
    ASSERT_TRUE(session->settledPicture());
    // The interval list has the focus: Down from "Prime" to "Second", with
    // "Major" chosen; Enter presses "Transpose".
    session->key(win::kKeyDown);
    ASSERT_TRUE(session->settledPicture());
    session->key(win::kKeyReturn);
    ASSERT_TRUE(waitForNoDialog()) << "the dialog closes";
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();

    // The four notes stand a step higher, the B now C sharp; the measure
    // stays selected.
    ASSERT_TRUE(looksLikeGolden("program_transposed_measure.png", kTransposedTolerance, *selected));
    const program_tests::Picture transposed = now;

    session->key('g', win::kControl);
    ASSERT_TRUE(waitForDialog("Go To")) << session->errorOutput();
    ASSERT_TRUE(session->settledPicture());
    ASSERT_TRUE(session->type(U"3"));
    session->key(win::kKeyReturn);
    ASSERT_TRUE(waitForNoDialog()) << "the dialog closes";
    // The play position's bar stands at the start of measure 3, no longer
    // at measure 2; the transposed measure stays selected.
    EXPECT_TRUE(looksLikeGolden("program_go_to_measure_3.png", kMovedTolerance, *transposed));

    session->key('s', win::kControl);
    ASSERT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
    const std::string saved = program_tests::dumpScore(session->scorePath());
    EXPECT_EQ(flutePitches(saved, 2), (std::vector<std::string>{"5800", "5710", "5600", "5500"}))
        << "D5 C#5 B4 A4: a major second up";
    EXPECT_EQ(flutePitches(saved, 1), flutePitches(demo, 1)) << "the other measures stay";
    EXPECT_EQ(flutePitches(saved, 3), flutePitches(demo, 3));
}

}  // namespace
