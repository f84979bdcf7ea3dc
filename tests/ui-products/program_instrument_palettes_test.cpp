// The built program on the second demo (oboe, piano, strings, bass guitar,
// drum set), on a private X server: the Window menu shows the docked
// fretboard, keyboard, chord library and drum pad over the score, and
// three keys clicked in the keyboard's chord mode stay pressed until one is
// clicked again; a fret and keys clicked with a note selected add their
// pitches.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"

#include <gtest/gtest.h>

namespace {

namespace win = platform::window;
using program_tests::Picture;
using test_support::ProgramSession;

// Window pixels: the Window menu's title and its items.
constexpr win::Point kWindowTitle{224, 10};
constexpr int kMenuItemX = 270;
constexpr int kShowFretboardY = 101;
constexpr int kShowKeyboardY = 123;
constexpr int kShowChordLibraryY = 145;
constexpr int kShowDrumLibraryY = 167;
// The keyboard along the lower edge (110 high): its chord-mode button, and
// three white keys of its bottom row.
constexpr win::Point kChordModeButton{80, 643};
constexpr int kWhiteKeysY = 710;
constexpr int kWhiteKeyXs[] = {376, 424, 472};
// The oboe's first note, in the second measure of the first system, and
// the keys E flat 5 (black) and G5 (white).
constexpr win::Point kOboeFirstNote = program_tests::inScoreView(247, 203);
constexpr win::Point kMinorSeventhKeys[] = {{494, 660}, {550, kWhiteKeysY}};
// The fretboard's first string (at the right) at its sixth fret: B flat 4.
constexpr win::Point kFretBFlat4 = program_tests::inScoreView(981, 318);

// The images the build draws: a white key's normal and pressed colours.
constexpr std::uint32_t kWhiteKey = 0xFFFAFAF7u;
constexpr std::uint32_t kWhitePressed = 0xFF9CC3F0u;

// Measured at channel 24 against each golden's twin: the fretboard takes
// some 94,000 pixels, the keyboard some 95,000, the drum pad some 137,000;
// each golden allows a fortieth of that at most. Three keys pressed change
// some 2,900 pixels; their golden allows 300.
const test_support::PixelTolerance kPanelShown = program_tests::atMost(2000);
const test_support::PixelTolerance kKeysPressed = program_tests::atMost(300);
// Measured at channel 24: the selected note with its fourth pitch added
// differs from it with three in 111 pixels; the golden allows 30.
const test_support::PixelTolerance kLastKeyAdded = program_tests::atMost(30);

class ProgramInstrumentPalettes : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore("evening-promenade.scrivo")};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }

    // Window > the item at y; `now` becomes the picture after it settles.
    testing::AssertionResult chooseFromWindowMenu(int y)
    {
        session->click(kWindowTitle.x, kWindowTitle.y);
        auto menu = session->waitForChange(*now);
        if (!menu)
            return testing::AssertionFailure() << "the Window menu did not open";
        session->click(kMenuItemX, y);
        if (!session->waitForChange(*menu))
            return testing::AssertionFailure() << "the menu item changed nothing";
        now = session->settledPicture();
        return now ? testing::AssertionSuccess() : testing::AssertionFailure() << "no settled picture";
    }

    testing::AssertionResult looksLikeGolden(const char* golden, const test_support::PixelTolerance& tolerance,
                                             platform::gfx::RasterSurface& twin)
    {
        std::unique_ptr<platform::gfx::RasterSurface> shown;
        auto result = program_tests::showsGolden(*session, golden, tolerance, twin, &shown);
        if (shown)
            now = std::move(shown);
        return result;
    }

    // Pixels that differ between the pictures inside the rectangle.
    static int changedIn(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b, int x0, int y0, int x1,
                         int y1)
    {
        int changed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                changed += a.pixelAt(x, y) != b.pixelAt(x, y);
        return changed;
    }

    std::unique_ptr<ProgramSession> session;
    Picture now;
};

TEST_F(ProgramInstrumentPalettes, WindowMenuShowsEachDockedPanel)
{
    const Picture score = now;
    ASSERT_TRUE(chooseFromWindowMenu(kShowFretboardY));
    EXPECT_TRUE(looksLikeGolden("program_fretboard_shown.png", kPanelShown, *score)) << "the fretboard at the right";
    const Picture fretboard = now;

    ASSERT_TRUE(chooseFromWindowMenu(kShowKeyboardY));
    EXPECT_TRUE(looksLikeGolden("program_keyboard_shown.png", kPanelShown, *fretboard))
        << "the keyboard along the lower edge, beside the fretboard";
    const Picture keyboard = now;

    // The chord library's names are set in text fonts: the test looks at the
    // band it takes instead of a golden.
    ASSERT_TRUE(chooseFromWindowMenu(kShowChordLibraryY));
    const int height = now->height();
    EXPECT_GT(changedIn(*now, *keyboard, 0, height - 110, 800, height), 20000) << "the chord library in its place";
    const Picture chords = now;

    ASSERT_TRUE(chooseFromWindowMenu(kShowDrumLibraryY));
    EXPECT_TRUE(looksLikeGolden("program_drum_pad_shown.png", kPanelShown, *chords))
        << "the drum pad in place of the chord library";
}

TEST_F(ProgramInstrumentPalettes, KeysClickedInChordModeStayPressed)
{
    ASSERT_TRUE(chooseFromWindowMenu(kShowFretboardY));
    ASSERT_TRUE(chooseFromWindowMenu(kShowKeyboardY));
    // The oboe's range has moved the keyboard to its octaves: the three keys
    // lie inside it, shown unpressed.
    const Picture keyboard = session->waitForPicture([](platform::gfx::RasterSurface& s) {
        for (const int x : kWhiteKeyXs)
            if (s.pixelAt(x, kWhiteKeysY) != kWhiteKey)
                return false;
        return true;
    });
    ASSERT_TRUE(keyboard) << "the keyboard at the oboe's octaves";

    session->click(kChordModeButton.x, kChordModeButton.y);
    ASSERT_TRUE(session->waitForChange(*keyboard)) << "the chord-mode button marked";
    const Picture chordMode = session->settledPicture();
    ASSERT_TRUE(chordMode);
    for (const int x : kWhiteKeyXs)
        session->click(x, kWhiteKeysY);
    const auto allPressed = [](platform::gfx::RasterSurface& s) {
        for (const int x : kWhiteKeyXs)
            if (s.pixelAt(x, kWhiteKeysY) != kWhitePressed)
                return false;
        return true;
    };
    ASSERT_TRUE(session->waitForPicture(allPressed)) << "three keys held";
    EXPECT_TRUE(looksLikeGolden("program_keyboard_three_keys.png", kKeysPressed, *chordMode));

    // The middle key again lets it go; the other two stay held.
    session->click(kWhiteKeyXs[1], kWhiteKeysY);
    EXPECT_TRUE(session->waitForPicture([](platform::gfx::RasterSurface& s) {
        return s.pixelAt(kWhiteKeyXs[1], kWhiteKeysY) == kWhiteKey &&
               s.pixelAt(kWhiteKeyXs[0], kWhiteKeysY) == kWhitePressed &&
               s.pixelAt(kWhiteKeyXs[2], kWhiteKeysY) == kWhitePressed;
    })) << "the middle key released";
}

// The oboe's first note (a C5) selected, then the fretboard's B flat 4 and
// the keyboard's E flat 5 and G5 each pressed and released: each press adds
// its pitch to the selected note, which becomes C minor seventh, in the
// picture and in the saved score.
TEST_F(ProgramInstrumentPalettes, AFretAndTwoKeysClickedOnASelectedNoteMakeCMinorSeventh)
{
    ASSERT_TRUE(chooseFromWindowMenu(kShowFretboardY));
    ASSERT_TRUE(chooseFromWindowMenu(kShowKeyboardY));
    const Picture keyboard = session->waitForPicture([](platform::gfx::RasterSurface& s) {
        return s.pixelAt(kWhiteKeyXs[0], kWhiteKeysY) == kWhiteKey;
    });
    ASSERT_TRUE(keyboard) << "the keyboard at the oboe's octaves";
    const std::string before = program_tests::dumpScore(session->scorePath());
    ASSERT_NE(before.find("[Notes v1 1/4 C5]"), std::string::npos) << before;
    ASSERT_EQ(before.find("[Notes v1 1/4 C5 Eb5"), std::string::npos) << before;

    session->click(kOboeFirstNote.x, kOboeFirstNote.y);
    ASSERT_TRUE(session->waitForChange(*keyboard)) << "the note selected";
    Picture shown = session->settledPicture();
    ASSERT_TRUE(shown);
    const Picture selected = shown;
    session->click(kFretBFlat4.x, kFretBFlat4.y);
    ASSERT_TRUE(session->waitForChange(*shown)) << "the fret's pitch drawn in the note; " << session->errorOutput();
    shown = session->settledPicture();
    ASSERT_TRUE(shown);
    Picture triad;
    for (const win::Point key : kMinorSeventhKeys) {
        if (key.x == kMinorSeventhKeys[1].x)
            triad = shown;
        session->click(key.x, key.y);
        ASSERT_TRUE(session->waitForChange(*shown)) << "the key at " << key.x << " drawn in the note; "
                                                    << session->errorOutput();
        shown = session->settledPicture();
        ASSERT_TRUE(shown);
    }
    EXPECT_GT(test_support::differingPixels(*shown, *selected, 24), test_support::differingPixels(*shown, *triad, 24))
        << "the fret and two keys change more than the last key";
    EXPECT_TRUE(looksLikeGolden("program_keyboard_minor_seventh.png", kLastKeyAdded, *triad))
        << "the selected note with the three pitches added";

    session->key('s', win::kControl);
    ASSERT_TRUE(session->waitForTitle("evening-promenade - Scrivo")) << session->errorOutput();
    const std::string saved = program_tests::dumpScore(session->scorePath());
    EXPECT_NE(saved.find("[Notes v1 1/4 C5 Bb4 Eb5 G5]"), std::string::npos) << saved;
}

}  // namespace
