// The built program on the demo, on a private X server, as a musician points
// at notes: the sharp tool ("#" with nothing selected) clicked on the right
// edge of a beamed eighth's head sharpens that eighth; "#" with a note
// selected sharpens the selected note wherever the pointer is; a rubber band
// dragged from below right of the music up to its top left selects what the
// same band dragged down selects. The score is checked as saved.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace program_pointer_test {

namespace win = platform::window;
using win::Point;

// Window pixels on the demo at the program's start. The flute's measure 2
// opens with beamed eighths C5 (head from x 247 to 252) and B4 (264 to 270);
// the plain hit test ends a column at the middle of its head.
constexpr Point kBeamedC5RightEdge = program_tests::inScoreView(252, 203);
constexpr Point kBeamedB4 = program_tests::inScoreView(267, 205);
// Corners of a band over both staves from the flute's second eighth to the
// end of measure 3, outside every system.
constexpr Point kBandTopLeft = program_tests::inScoreView(255, 170);
constexpr Point kBandBottomRight = program_tests::inScoreView(442, 300);
// Below the systems: a click there clears the selection.
constexpr Point kPageBelow = program_tests::inScoreView(300, 500);
constexpr Point kAwayFromTheScore{800, 400};
constexpr int kMarkMs = 3000;

// Measured at channel 24 against each golden's twin, the score before: the
// sharp on the beamed C5 (the system spaced anew) differs in 2,023 pixels,
// the sharp on the selected B4 (drawn in the selection's colour) in 76; each
// golden allows a third of its change at most. The band golden is the
// selection test's, with its tolerance.
const test_support::PixelTolerance kBeamedSharpened = program_tests::atMost(473);  // of 1,892
const test_support::PixelTolerance kSelectedSharpened = program_tests::atMost(25);
const test_support::PixelTolerance kBandSelected = program_tests::atMost(2500);
const test_support::PixelTolerance kSamePicture = program_tests::atMost(10, 8);

class ProgramPointer : public program_tests::ProgramOnTheDemo {
protected:
    void SetUp() override
    {
        program_tests::ProgramOnTheDemo::SetUp();
        if (HasFatalFailure())
            return;
        session->moveTo(kAwayFromTheScore.x, kAwayFromTheScore.y);
        now = session->settledPicture();
        ASSERT_TRUE(now);
        // The demo as the program's writer writes it: converted once.
        const std::filesystem::path copy = session->folder() / "etude-as-written.scrivo";
        std::string output;
        ASSERT_TRUE(runTool({SCRIVO_CONVERT_TOOL, session->scorePath().string(), copy.string()}, output)) << output;
        original = program_tests::scoreMusic(program_tests::dumpScore(copy));
    }

    // A tool's click where its mark follows the pointer: the pointer there,
    // the click once the mark is drawn, the pointer left there until the
    // click is handled, then taken away from the score.
    void toolClick(Point p)
    {
        auto shown = session->settledPicture();
        session->moveTo(p.x, p.y);
        if (shown)
            if (auto hovered = session->waitForChange(*shown, kMarkMs))
                shown = std::move(hovered);
        session->click(p.x, p.y);
        if (shown)
            session->waitForChange(*shown, kMarkMs);
        session->moveTo(kAwayFromTheScore.x, kAwayFromTheScore.y);
    }

    // Ctrl+S once the score shows a change, and its music as saved.
    std::string savedMusic()
    {
        EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << "nothing changed";
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo"));
        return program_tests::scoreMusic(program_tests::dumpScore(session->scorePath()));
    }

    static std::size_t count(const std::string& text, const std::string& word)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++n;
        return n;
    }

    std::string original;
};

TEST_F(ProgramPointer, SharpToolOnABeamedEighthsHeadAndSharpKeyOnASelectedNote)
{
    const program_tests::Picture start = now;
    ASSERT_EQ(count(original, "[Notes v1 1/8 C5]"), 1u) << original;
    ASSERT_EQ(count(original, "[Notes v1 1/8 B4]"), 1u);

    ASSERT_TRUE(session->type(U"#"));
    toolClick(kBeamedC5RightEdge);
    // Escape leaves the tool, which draws its sharp at the pointer.
    session->key(win::kKeyEscape);
    EXPECT_TRUE(looksLikeGolden("program_sharp_beamed_eighth.png", kBeamedSharpened, *start))
        << "a sharp before the C5";
    const std::string sharpened = savedMusic();
    EXPECT_EQ(count(sharpened, "[Notes v1 1/8 C#5]"), 1u) << sharpened;
    EXPECT_EQ(count(sharpened, "[Notes v1 1/8 C5]"), 0u);
    session->key('z', win::kControl);
    EXPECT_EQ(savedMusic(), original) << "one Ctrl+Z takes the sharp back";
    EXPECT_TRUE(program_tests::showsPicture(*session, *start, kSamePicture)) << "the score as it was";

    // A click selects the B4, and "#" with the pointer away from it
    // sharpens it.
    ASSERT_TRUE(step([&] {
        session->click(kBeamedB4.x, kBeamedB4.y);
        session->moveTo(kAwayFromTheScore.x, kAwayFromTheScore.y);
    })) << "the B4 selected";
    const program_tests::Picture selected = now;
    ASSERT_TRUE(session->type(U"#"));
    EXPECT_TRUE(looksLikeGolden("program_sharp_selected_note.png", kSelectedSharpened, *selected))
        << "a sharp before the selected B4";
    const std::string selectedSharpened = savedMusic();
    EXPECT_EQ(count(selectedSharpened, "[Notes v1 1/8 B#4]"), 1u) << selectedSharpened;
    EXPECT_EQ(count(selectedSharpened, "[Notes v1 1/8 C5]"), 1u) << "the C5 stays";
    session->key('z', win::kControl);
    EXPECT_EQ(savedMusic(), original) << "one Ctrl+Z takes the sharp back";
}

TEST_F(ProgramPointer, BandDraggedUpLeftFromBesideTheMusicSelectsAsDraggedDown)
{
    const program_tests::Picture start = now;
    // Each band's selection, deleted: its notes and rests as the saved score
    // lacks them.
    const auto bandDeletes = [&](Point from, Point to) {
        session->drag(from, to, win::Button::left, 10);
        session->moveTo(kAwayFromTheScore.x, kAwayFromTheScore.y);
        EXPECT_TRUE(looksLikeGolden("program_select_band.png", kBandSelected, *start)) << "the band's selection";
        session->key(win::kKeyDelete);
        const std::string deleted = savedMusic();
        session->key('z', win::kControl);
        EXPECT_EQ(savedMusic(), original) << "one Ctrl+Z brings the notes back";
        session->click(kPageBelow.x, kPageBelow.y);
        return deleted;
    };
    const std::string upLeft = bandDeletes(kBandBottomRight, kBandTopLeft);
    const std::string downRight = bandDeletes(kBandTopLeft, kBandBottomRight);
    EXPECT_NE(upLeft, original) << "the band up left selected nothing";
    EXPECT_EQ(upLeft, downRight) << "both bands select the same";
    // The flute keeps its first eighth of measure 2, and loses the rest of
    // that measure and measure 3.
    EXPECT_EQ(count(upLeft, "[Notes v1 1/8 C5]"), 1u) << upLeft;
    EXPECT_EQ(count(upLeft, "[Notes v1 1/8 B4]"), 0u) << upLeft;
}

}  // namespace program_pointer_test
