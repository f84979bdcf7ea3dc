// The built program on the second demo (oboe, piano, strings, bass guitar,
// drum set), on a private X server: the Window menu shows the docked
// fretboard, keyboard, chord library and drum pad over the score, and
// three keys clicked in the keyboard's chord mode stay pressed until one is
// clicked again; a fret and keys clicked with a note selected add their
// pitches.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/pixel_at.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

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
// How long a picture stays the same before it counts as still.
constexpr int kStillMs = 400;
// The keyboard along the lower edge (110 high): its chord-mode button, and
// three white keys of its bottom row.
constexpr win::Point kChordModeButton{80, 643};
constexpr int kWhiteKeysY = 710;
constexpr int kWhiteKeyXs[] = {376, 424, 472};
// The oboe's first note, in the second measure of the first system, and
// the keys E flat 5 (black) and G5 (white).
constexpr win::Point kOboeFirstNote = program_tests::inScoreView(247, 203);
constexpr win::Point kMinorSeventhKeys[] = {{494, 660}, {550, kWhiteKeysY}};
// The fretboard's first string (at the right) at its sixth fret: B flat 4;
// its melody-mode button.
constexpr win::Point kFretBFlat4 = program_tests::inScoreView(981, 318);
constexpr win::Point kFretMelodyButton{906, 77};
// The key C5, the drum set's rest in its first measure, and the drum pad's
// first pads: the kick, the snare and the fourth, the ride (without the
// fretboard beside it).
constexpr win::Point kKeyC5{458, kWhiteKeysY};
constexpr win::Point kDrumFirstRest = program_tests::inScoreView(172, 356);
// The chord library's "Cm7" quality button, and the oboe's first measure
// just above its staff, where the chord stands.
constexpr win::Point kChordMinorSeventh{232, 686};
constexpr win::Point kAboveTheChord = program_tests::inScoreView(162, 187);
constexpr win::Point kKickPad{150, 622};
constexpr win::Point kRidePad{312, 622};
constexpr win::Point kSnarePad{204, 622};
// X key symbols.
constexpr std::uint32_t kReturnKey = 0xff0d;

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
// Measured at channel 24 against each golden's twin: the fret's note
// changes 714 pixels, the ride's 670, the chord written 8,459; each golden
// allows 100.
const test_support::PixelTolerance kStepNote = program_tests::atMost(100);
// Measured at channel 24: the placed symbol, with the systems moved down to
// make room for it, changes some 70,000 pixels; the golden allows 100.
const test_support::PixelTolerance kSymbolPlaced = program_tests::atMost(100);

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

    // Input that must change the picture: `now` becomes the settled picture
    // after it.
    testing::AssertionResult step(const std::function<void()>& input)
    {
        if (!program_tests::changedBy(*session, *now, input))
            return testing::AssertionFailure() << "the input changed nothing";
        now = session->settledPicture();
        return now ? testing::AssertionSuccess() : testing::AssertionFailure() << "no settled picture";
    }

    // Ctrl+S, then the packets of the saved score's part as scrivo-dump
    // shows them, each packet's lines on one line.
    std::string savedPart(const std::string& title)
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("evening-promenade - Scrivo")) << session->errorOutput();
        const std::string dump = program_tests::dumpScore(session->scorePath());
        const std::size_t from = dump.find("\nPart ");
        std::size_t at = dump.find("\"" + title + "\"", from == std::string::npos ? 0 : from);
        if (at == std::string::npos)
            return dump;
        const std::size_t end = dump.find("\nPart ", at);
        std::string part = dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
        return std::regex_replace(part, std::regex("\n    "), " ");
    }

    // The part's notes and rests, in order.
    static std::vector<std::string> itemsOf(const std::string& part)
    {
        static const std::regex item(R"(\[(Notes|Rest)[^\]]*\])");
        std::vector<std::string> out;
        for (auto it = std::sregex_iterator(part.begin(), part.end(), item); it != std::sregex_iterator(); ++it)
            out.push_back(it->str());
        return out;
    }

    // Pixels that differ between the pictures inside the rectangle.
    static int changedIn(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b, int x0, int y0, int x1,
                         int y1)
    {
        int changed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                changed += test_support::pixelAt(a, x, y) != test_support::pixelAt(b, x, y);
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
    // band it takes instead of a golden, waited for (a loaded machine paints
    // the panel after the menu closes), then at the picture once it holds still.
    ASSERT_TRUE(chooseFromWindowMenu(kShowChordLibraryY));
    const int height = now->height();
    ASSERT_TRUE(session->waitForPicture([&](platform::gfx::RasterSurface& shot) {
        return changedIn(shot, *keyboard, 0, height - 110, 800, height) > 20000;
    })) << "the chord library in its place";
    ASSERT_TRUE(session->holdsStill(kStillMs));
    now = session->screenshot();
    ASSERT_TRUE(now);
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
            if (test_support::pixelAt(s, x, kWhiteKeysY) != kWhiteKey)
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
            if (test_support::pixelAt(s, x, kWhiteKeysY) != kWhitePressed)
                return false;
        return true;
    };
    ASSERT_TRUE(session->waitForPicture(allPressed)) << "three keys held";
    EXPECT_TRUE(looksLikeGolden("program_keyboard_three_keys.png", kKeysPressed, *chordMode));

    // The middle key again lets it go; the other two stay held.
    session->click(kWhiteKeyXs[1], kWhiteKeysY);
    EXPECT_TRUE(session->waitForPicture([](platform::gfx::RasterSurface& s) {
        return test_support::pixelAt(s, kWhiteKeyXs[1], kWhiteKeysY) == kWhiteKey &&
               test_support::pixelAt(s, kWhiteKeyXs[0], kWhiteKeysY) == kWhitePressed &&
               test_support::pixelAt(s, kWhiteKeyXs[2], kWhiteKeysY) == kWhitePressed;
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
        return test_support::pixelAt(s, kWhiteKeyXs[0], kWhiteKeysY) == kWhiteKey;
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
        ASSERT_TRUE(session->waitForChange(*shown))
            << "the key at " << key.x << " drawn in the note; " << session->errorOutput();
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

// Step entry (Ctrl+E) at the caret, the oboe's first measure: the
// keyboard's C5 and then the fretboard's B flat 4, each in melody mode (the
// fretboard has its own, chord mode on a six-string tuning), each
// replace a measure's rest at the entry position and move entry on; the
// saved score holds both.
TEST_F(ProgramInstrumentPalettes, StepEntryWritesAKeyAndAFretAtTheEntryPosition)
{
    ASSERT_TRUE(chooseFromWindowMenu(kShowFretboardY));
    ASSERT_TRUE(chooseFromWindowMenu(kShowKeyboardY));
    now = session->waitForPicture([](platform::gfx::RasterSurface& s) {
        return test_support::pixelAt(s, kWhiteKeyXs[0], kWhiteKeysY) == kWhiteKey;
    });
    ASSERT_TRUE(now) << "the keyboard at the oboe's octaves";
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry engaged";
    const Picture engaged = now;
    ASSERT_TRUE(step([&] { session->click(kKeyC5.x, kKeyC5.y); })) << "the key's note drawn";
    ASSERT_TRUE(step([&] { session->click(kFretMelodyButton.x, kFretMelodyButton.y); })) << "fretboard melody mode";
    const Picture key = now;
    ASSERT_TRUE(step([&] { session->click(kFretBFlat4.x, kFretBFlat4.y); })) << "the fret's note drawn";
    EXPECT_TRUE(looksLikeGolden("program_step_key_and_fret.png", kStepNote, *key))
        << "C5 and B flat 4 in the oboe's first two measures";

    EXPECT_GT(test_support::differingPixels(*key, *engaged, 24), 300u) << "the key's note drawn";

    const std::vector<std::string> oboe = itemsOf(savedPart("Oboe"));
    ASSERT_GE(oboe.size(), 3u);
    EXPECT_EQ(oboe[0], "[Notes 1/1 C5]") << "the first rest replaced, its duration taken";
    EXPECT_EQ(oboe[1], "[Notes 1/1 Bb4]") << "the second rest replaced";
    EXPECT_EQ(oboe[2], "[Notes v1 1/4 C5]") << "the third measure as it was";
}

// The drum set's first rest clicked (the caret stays on the oboe), the drum
// pad shown and Ctrl+E: the first pad (the kick) and the fourth (the ride, a
// cymbal, with the x note head) replace the first two measures' rests; the
// saved score holds both with their note heads, the oboe its rests.
TEST_F(ProgramInstrumentPalettes, StepEntryWritesDrumPadsWithTheirNoteHeads)
{
    ASSERT_TRUE(step([&] { session->click(kDrumFirstRest.x, kDrumFirstRest.y); })) << "the drum set's rest chosen";
    ASSERT_TRUE(chooseFromWindowMenu(kShowDrumLibraryY));
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry on the drum set";
    ASSERT_TRUE(step([&] { session->click(kKickPad.x, kKickPad.y); })) << "the kick's note drawn";
    const Picture kicked = now;
    ASSERT_TRUE(step([&] { session->click(kRidePad.x, kRidePad.y); })) << "the ride's note drawn";
    EXPECT_TRUE(looksLikeGolden("program_step_drum_pads.png", kStepNote, *kicked))
        << "the kick and the ride in the drum set's first two measures";

    EXPECT_TRUE(session->waitForPicture([](platform::gfx::RasterSurface& s) {
        // Below the names: the pad's own colour.
        const auto pad = [&](win::Point p) { return test_support::pixelAt(s, p.x, p.y + 15); };
        return pad(kKickPad) == pad(kSnarePad) && pad(kRidePad) == pad(kSnarePad);
    })) << "both pads let go";

    const std::string drums = savedPart("Drum Set");
    std::smatch kick, ride;
    ASSERT_TRUE(std::regex_search(drums, kick, std::regex(R"(\[Notes 1/1 F4\][^\n]*)"))) << drums;
    ASSERT_TRUE(std::regex_search(drums, ride, std::regex(R"(\[Notes 1/1 F5\][^\n]*)"))) << drums;
    EXPECT_EQ(kick.str().find("Note symbols"), std::string::npos) << "the kick's standard note head; " << kick.str();
    EXPECT_NE(ride.str().find("Note symbols: 1"), std::string::npos) << "the ride's x note head; " << ride.str();
    const std::vector<std::string> items = itemsOf(drums);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0], "[Notes 1/1 F4]") << "the kick in place of the first rest";
    EXPECT_EQ(items[1], "[Notes 1/1 F5]") << "the ride in place of the second";
    const std::vector<std::string> oboe = itemsOf(savedPart("Oboe"));
    ASSERT_GE(oboe.size(), 2u);
    EXPECT_EQ(oboe[0], "[Rest v1 1/1]") << "the oboe keeps its rests";
    EXPECT_EQ(oboe[1], "[Rest v1 1/1]");
}

// Step entry at the oboe's first measure with the keyboard in chord mode:
// the fretboard's B flat 4 and the keys C5, E flat 5 and G5 build the chord,
// which stays unwritten until Return enters it in place of the rest: C minor
// seventh over B flat. Entry stays at the chord: the second rest is left.
// Then the chord library, shown in the keyboard's place: its "Cm7" becomes
// the entry chord (leaving step entry for chord-symbol placement), and a
// click above the chord places the symbol there.
TEST_F(ProgramInstrumentPalettes, StepEntryBuildsCMinorSeventhFromAFretAndThreeKeys)
{
    ASSERT_TRUE(chooseFromWindowMenu(kShowFretboardY));
    ASSERT_TRUE(chooseFromWindowMenu(kShowKeyboardY));
    now = session->waitForPicture([](platform::gfx::RasterSurface& s) {
        return test_support::pixelAt(s, kWhiteKeyXs[0], kWhiteKeysY) == kWhiteKey;
    });
    ASSERT_TRUE(now) << "the keyboard at the oboe's octaves";
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry engaged";
    ASSERT_TRUE(step([&] { session->click(kChordModeButton.x, kChordModeButton.y); })) << "chord mode";
    ASSERT_TRUE(step([&] { session->click(kFretBFlat4.x, kFretBFlat4.y); })) << "the fret marked";
    for (const win::Point k : {kKeyC5, kMinorSeventhKeys[0], kMinorSeventhKeys[1]})
        ASSERT_TRUE(step([&] { session->click(k.x, k.y); })) << "the key at " << k.x << " pressed";
    const Picture built = now;
    ASSERT_TRUE(step([&] { session->key(kReturnKey); })) << "the chord drawn";
    EXPECT_TRUE(looksLikeGolden("program_step_minor_seventh.png", kStepNote, *built))
        << "C minor seventh over B flat in the oboe's first measure";

    ASSERT_TRUE(chooseFromWindowMenu(kShowChordLibraryY));
    ASSERT_TRUE(step([&] { session->click(kChordMinorSeventh.x, kChordMinorSeventh.y); })) << "Cm7 chosen";
    const Picture chosen = now;
    ASSERT_TRUE(step([&] { session->click(kAboveTheChord.x, kAboveTheChord.y); })) << "the symbol drawn";
    EXPECT_TRUE(looksLikeGolden("program_step_minor_seventh_symbol.png", kSymbolPlaced, *chosen))
        << "Cm7 over the oboe's chord";

    const std::string part = savedPart("Oboe");
    const std::vector<std::string> oboe = itemsOf(part);
    ASSERT_GE(oboe.size(), 2u);
    EXPECT_EQ(oboe[0], "[Notes 1/1 Bb4 C5 Eb5 G5]");
    EXPECT_EQ(oboe[1], "[Rest v1 1/1]") << "entry stayed: the second rest is left";
    // The symbol at the chord: the first measure's start, root C, minor
    // flavour with the seventh.
    const std::size_t first = part.find("[Marker 1]");
    const std::string measure = part.substr(first, part.find("[Marker 2]") - first);
    std::smatch symbol;
    ASSERT_TRUE(std::regex_search(measure, symbol, std::regex(R"(Chord symbol packet[^\n]*)"))) << part;
    EXPECT_NE(symbol.str().find("Rhythmic count: 0 "), std::string::npos) << symbol.str();
    EXPECT_NE(symbol.str().find("Chord root: c Chord flavor: cfmn "), std::string::npos) << symbol.str();
    EXPECT_NE(symbol.str().find("Chord extensions: 7 "), std::string::npos) << symbol.str();
}

}  // namespace
