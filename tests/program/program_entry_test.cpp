// The built program on the demo, on a private X server, used as a person
// enters notes: the quarter-note key of the shipped keyboard map chooses the
// note tool, a click on the cello's last rest enters a quarter note there
// (a quarter rest keeps the rest of the rest's time), a
// second click above it adds a chord note, a Shift click on a flute note
// enters a rest in its place, and Ctrl+Z takes that rest back; step entry's
// first letter lands in the octave of its staff's middle line.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace program_entry_test {

namespace win = platform::window;
using test_support::ProgramSession;

// Window pixels on the demo. At the start the cello's measure 4 holds a half
// note and a half rest (its third beat at x 498); D3 sits on the cello's
// middle line. Each entry spaces the system anew: after the first one the new
// D3 stands at x 483 (A3 on the top line above it), and the flute's A4, the
// third item of its measure 3, at x 393.
constexpr win::Point kCelloBeat3D3 = program_tests::inScoreView(498, 246);
constexpr win::Point kCelloChordA3 = program_tests::inScoreView(484, 237);
constexpr win::Point kFluteA4 = program_tests::inScoreView(394, 207);
// Away from the score, where the note tool's pointer draws nothing.
constexpr win::Point kOutsideThePage{800, 400};

// Measured at channel 24 (the antialiased edges' spread): the entered D3
// (the system spaced anew) differs from the score before it in 2,425
// pixels, the chord from the single note in 32, the rest from the chord in
// 60; each golden allows a quarter of its twin's figure at most (the
// pictures shown match their goldens exactly).
const test_support::PixelTolerance kNoteEntered = program_tests::atMost(606);
const test_support::PixelTolerance kChordNoteAdded = program_tests::atMost(8);
const test_support::PixelTolerance kRestEntered = program_tests::atMost(15);
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kEntrySamePicture = program_tests::atMost(10, 8);

class ProgramEntry : public program_tests::ProgramOnTheDemo {
protected:
    // The tool's note drawn at the point, a click there, its entry drawn;
    // then the pointer moved off the page so that the picture shows the
    // score and not the tool's note over it. (The tool enters where the
    // pointer is once it has handled the click.)
    void clickAndLeave(win::Point p, win::Modifiers modifiers = 0)
    {
        ASSERT_TRUE(step([&] { session->moveTo(p.x, p.y); })) << "the tool's note at the pointer";
        ASSERT_TRUE(step([&] { session->click(p.x, p.y, win::Button::left, modifiers); })) << "the entry drawn";
        session->moveTo(kOutsideThePage.x, kOutsideThePage.y);
    }

    // The screen kept for a person to look at when SCRIVO_SHOTS_FOLDER names a folder.
    void keepPicture(const std::string& name)
    {
        if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
            if (auto shot = session->screenshotScreen())
                shot->writePng(std::filesystem::path(shots) / ("entry-" + name + ".png"));
    }
};

TEST_F(ProgramEntry, QuarterKeyThenClicksEnterANoteAChordNoteAndARest)
{
    // "3" is the quarter-note key: with nothing selected it chooses the
    // tool, which draws its note at the pointer.
    session->moveTo(kOutsideThePage.x, kOutsideThePage.y);
    now = session->settledPicture();
    ASSERT_TRUE(step([&] { session->key('3'); })) << "the note tool chosen";
    const program_tests::Picture start = now;

    // A quarter D3 and a quarter rest replace the cello's half rest.
    clickAndLeave(kCelloBeat3D3);
    EXPECT_TRUE(looksLikeGolden("program_entry_note.png", kNoteEntered, *start)) << "the D3 entered";
    const program_tests::Picture note = now;
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));

    // A3 added above it: one chord of two heads on one stem.
    clickAndLeave(kCelloChordA3);
    EXPECT_TRUE(looksLikeGolden("program_entry_chord.png", kChordNoteAdded, *note)) << "the A3 added";
    const program_tests::Picture chord = now;

    // Shift makes the tool enter a rest: the flute's A4 becomes a quarter rest.
    clickAndLeave(kFluteA4, win::kShift);
    EXPECT_TRUE(looksLikeGolden("program_entry_rest.png", kRestEntered, *chord)) << "the A4 made a rest";
    const program_tests::Picture rest = now;

    session->key('z', win::kControl);
    EXPECT_TRUE(looksLikeAgain(*chord, *rest, kEntrySamePicture)) << "Ctrl+Z takes the rest back and leaves the chord";

    // Closing asks about the changes; Return saves the session's copy.
    // The cello's last measure as saved: the half note, the chord of D3 and
    // A3, and a quarter rest (the rest's undo left the flute as it was).
    const std::string saved = program_tests::closeSavingTheCopy(*session);
    ASSERT_FALSE(saved.empty());
    const std::string demo = program_tests::dumpScore(test_support::demoScore());
    const auto count = [](const std::string& text, const std::string& word) {
        std::size_t n = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(saved, " 1/4 D3 A3]"), 1u) << saved;
    EXPECT_EQ(count(saved, "[Rest v1 1/2]"), 0u) << "the half rest became the chord";
    EXPECT_EQ(count(saved, "[Rest v1 1/4]"), count(demo, "[Rest v1 1/4]") + 1) << "the beat the chord left";
    EXPECT_EQ(count(saved, "[Rest"), count(demo, "[Rest")) << "the undone rest is not saved";
    EXPECT_LT(saved.find(" 1/4 D3 A3]"), saved.rfind("[Rest v1 1/4]")) << "the rest after the chord";
    EXPECT_EQ(count(saved, "[Notes v1 1/4 A4]"), count(demo, "[Notes v1 1/4 A4]")) << "the flute's A4 stays";
}

// The cello's first note, a half G2 on its bottom line.
constexpr win::Point kCelloFirstNote = program_tests::inScoreView(141, 255);

// The first note of a part as the dump names it ("[Notes v1 1/4 E4]").
std::string firstNoteOf(const std::string& dump, const std::string& part)
{
    const std::size_t at = dump.find("\nPart " + part + " ");
    const std::size_t from = at == std::string::npos ? at : dump.find("[Notes", at);
    if (from == std::string::npos)
        return "no notes in part " + part;
    return dump.substr(from, dump.find(']', from) + 1 - from);
}

TEST_F(ProgramEntry, StepEntrysFirstLetterTakesTheOctaveOfItsStaffsMiddle)
{
    // Ctrl+E enters notes at the start of the flute; "e" writes E4 on the
    // treble staff's bottom line, not E5 in the middle of the flute's range.
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry at the flute's start";
    ASSERT_TRUE(step([&] { session->type(U"e"); })) << "the flute's E";
    keepPicture("flute-e");
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry left";
    session->key(win::kKeyEscape);

    // On the cello's first note, "c" writes C3 in the bass staff, not C4
    // (the half note replaced keeps its value).
    ASSERT_TRUE(step([&] { session->click(kCelloFirstNote.x, kCelloFirstNote.y); })) << "the cello's G2 selected";
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry at the cello's start";
    ASSERT_TRUE(step([&] { session->type(U"c"); })) << "the cello's C";
    keepPicture("cello-c");
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry left again";
    session->key(win::kKeyEscape);

    const std::string saved = program_tests::closeSavingTheCopy(*session);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(firstNoteOf(saved, "1"), "[Notes v1 1/4 E4]") << saved;
    EXPECT_EQ(firstNoteOf(saved, "2"), "[Notes v1 1/2 C3]") << saved;
}

}  // namespace program_entry_test
