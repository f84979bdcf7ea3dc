// The built program on a private X server, used as a musician types over
// objects on the page: a double click on the demo's tempo mark opens the
// in-place box, the typed "Allegro (h=72)" and Enter make it a half-note
// mark of 72; on a small score of ours a chord symbol is retyped, three
// lyrics are typed one after the other with Space, Escape in the box that
// Space opened on a chord without a lyric leaves no lyric there, and the
// title typed over changes in every layout.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/program/program_score_from_nothing.h"
#include "tests/support/pixel_at.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace program_inplace_test {

namespace win = platform::window;
using test_support::ProgramSession;
using win::Point;

// One flute staff of four quarter notes and a whole note, a C major chord
// symbol over the first note and its lyric "do"; the others have none. The
// staff's bracket group gives it the room before the staff that the points
// below were measured with.
constexpr char kSongScore[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <work><work-title>Title</work-title></work>
  <part-list><part-group number="1" type="start"><group-symbol>bracket</group-symbol></part-group>
    <score-part id="P1"><part-name>Flute</part-name></score-part><part-group number="1" type="stop"/></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <harmony><root><root-step>C</root-step></root><kind>major</kind></harmony>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type>
        <lyric number="1"><syllabic>single</syllabic><text>do</text></lyric></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>F</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>G</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note>
    </measure>
  </part>
</score-partwise>
)";

constexpr Point kOffScore{800, 400};

// Window pixels on the demo: the word "Allegretto" of the opening tempo mark.
constexpr Point kTempoWords = program_tests::inScoreView(158, 178);
// On the song: the chord symbol "C" above the first note and the lyric "do" below it.
constexpr Point kChordName = program_tests::inScoreView(134, 177);
constexpr Point kFirstLyric = program_tests::inScoreView(133, 218);
// On the song: the whole note's head of the second measure.
constexpr Point kWholeNote = program_tests::inScoreView(205, 189);
// The band above the staff where a chord symbol's box opens, clear of the
// staff and of the first note's selection column.
constexpr int kChordBandTop = program_tests::inScoreView(0, 166).y;
constexpr int kChordBandBottom = program_tests::inScoreView(0, 185).y;
// The song's title, a page text that shows the score's title in each of its four layouts.
constexpr Point kSongTitle = program_tests::inScoreView(302, 117);

// Measured at channel 24: the retyped tempo mark differs from the demo in
// 961 pixels, the retyped chord symbol from the
// song in 294 and the three lyrics from that picture in 770; each golden
// allows a third of its change at most.
const test_support::PixelTolerance kTempoRetyped = program_tests::atMost(320);
const test_support::PixelTolerance kChordRetyped = program_tests::atMost(90);
const test_support::PixelTolerance kLyricsTyped = program_tests::atMost(250);
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kSamePicture = program_tests::atMost(10, 8);

// The leftmost column of the band in which two pictures differ; -1 when
// they are the same there.
int leftmostChange(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b, int top, int bottom)
{
    for (int x = 0; x < a.width(); ++x)
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t p = test_support::pixelAt(a, x, y), q = test_support::pixelAt(b, x, y);
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 24)
                    return x;
        }
    return -1;
}

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Closes the window, answers the question with Return (save) and gives the
// saved score's dump.
std::string closeAndSave(ProgramSession& session)
{
    session.requestClose();
    const auto question = session.waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal; });
    EXPECT_TRUE(question);
    if (!question)
        return {};
    EXPECT_TRUE(session.waitForFocus(question->id));
    session.key(win::kKeyReturn);
    EXPECT_EQ(session.waitForExit(), 0) << session.errorOutput();
    return program_tests::dumpScore(session.scorePath());
}

class ProgramInplace : public program_tests::ProgramOnTheDemo {};

TEST_F(ProgramInplace, ATempoMarkIsRetypedOverItsPlaceAsOneUndoStep)
{
    session->moveTo(kOffScore.x, kOffScore.y);
    now = session->settledPicture();
    ASSERT_TRUE(now);
    const program_tests::Picture start = now;
    ASSERT_TRUE(step([&] { session->doubleClick(kTempoWords.x, kTempoWords.y); })) << "the box opens";
    ASSERT_TRUE(step([&] { ASSERT_TRUE(session->type(U"Allegro (h=72)")); })) << "the typed text over the old";
    session->key(win::kKeyReturn);
    EXPECT_TRUE(looksLikeGolden("program_inplace_tempo.png", kTempoRetyped, *start)) << "a half-note mark of 72";
    const program_tests::Picture retyped = now;
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));

    session->key('z', win::kControl);
    EXPECT_TRUE(looksLikeAgain(*start, *retyped, kSamePicture)) << "one undo step takes the whole edit back";
    // Redo brings the mark back (unselected); the saved score shows it.
    EXPECT_TRUE(step([&] { session->key('y', win::kControl); })) << "redo";

    const std::string saved = closeAndSave(*session);
    const std::string demo = program_tests::dumpScore(test_support::demoScore());
    EXPECT_EQ(occurrences(saved, "Score text: Allegretto"), 0u) << saved;
    EXPECT_EQ(occurrences(saved, "Beats per min: 72\n    Beat count: 1\n    Beat divis: 2\n"), 1u) << saved;
    EXPECT_EQ(occurrences(saved, "Score text: Allegro\n"), 1u);
    EXPECT_EQ(occurrences(saved, "Show tempo parens: True"), 1u);
    EXPECT_EQ(occurrences(saved, "Tempo packet"), occurrences(demo, "Tempo packet")) << "no mark made or lost";
}

// The song's score converted into a score file in a folder of the test's own.
class ProgramInplaceSong : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-inplace-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "song.musicxml") << kSongScore;
        std::string output;
        ASSERT_TRUE(runTool(
            {SCRIVO_CONVERT_TOOL, (folder / "song.musicxml").string(), (folder / "song.scrivo").string()}, output))
            << output;
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {folder / "song.scrivo"};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        session->moveTo(kOffScore.x, kOffScore.y);
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }

    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    testing::AssertionResult step(const std::function<void()>& input)
    {
        return program_tests::stepPicture(*session, now, input);
    }

    std::filesystem::path folder;
    std::unique_ptr<ProgramSession> session;
    program_tests::Picture now;
};

TEST_F(ProgramInplaceSong, AChordSymbolThreeLyricsAndTheTitleAreTypedOverThePage)
{
    const program_tests::Picture start = now;
    ASSERT_TRUE(step([&] { session->doubleClick(kChordName.x, kChordName.y); })) << "the chord's box opens";
    ASSERT_TRUE(step([&] { ASSERT_TRUE(session->type(U"G7/B")); }));
    session->key(win::kKeyReturn);
    std::unique_ptr<platform::gfx::RasterSurface> shown;
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_inplace_chord.png", kChordRetyped, *start, &shown))
        << "G7 over B above the first note";
    ASSERT_TRUE(shown);
    const program_tests::Picture chord = std::move(shown);
    now = chord;

    // The first lyric retyped, then Space on to the next notes, whose lyrics
    // are made for the typing.
    ASSERT_TRUE(step([&] { session->doubleClick(kFirstLyric.x, kFirstLyric.y); })) << "the lyric's box opens";
    for (const char32_t* syllable : {U"la", U"li", U"lo"}) {
        ASSERT_TRUE(step([&] { ASSERT_TRUE(session->type(syllable)); }));
        ASSERT_TRUE(step([&] { session->key(' '); })) << "Space moves on to the next note";
    }
    // The box stands under the fourth note on a lyric made for it; Escape
    // takes that lyric away again.
    session->key(win::kKeyEscape);
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_inplace_lyrics.png", kLyricsTyped, *chord))
        << "la li lo under the first three notes, nothing under the fourth";

    // The title typed over: the score's title changes, in every layout.
    ASSERT_TRUE(step([&] { session->doubleClick(kSongTitle.x, kSongTitle.y); })) << "the title's box opens";
    ASSERT_TRUE(step([&] { ASSERT_TRUE(session->type(U"Song")); }));
    ASSERT_TRUE(step([&] { session->key(win::kKeyReturn); })) << "the title redrawn";

    const std::string saved = closeAndSave(*session);
    EXPECT_EQ(occurrences(saved, "Page text: Song\n"), 4u) << saved;
    EXPECT_EQ(occurrences(saved, "Page text: Title\n"), 0u);
    EXPECT_EQ(occurrences(saved, "Chord root: g\n"), 1u) << saved;
    EXPECT_EQ(occurrences(saved, "Chord over: b\n"), 1u);
    EXPECT_EQ(occurrences(saved, "Chord label: 7\n"), 1u);
    EXPECT_EQ(occurrences(saved, "Lyric packet"), 3u) << "the lyric Escape left behind is gone";
    for (const char* text : {"Lyric text: la\n", "Lyric text: li\n", "Lyric text: lo\n"})
        EXPECT_EQ(occurrences(saved, text), 1u) << text;
    EXPECT_EQ(occurrences(saved, "Lyric text: do"), 0u);
}

// A chord symbol entered with the palette's tool on the second measure's note: its
// edit box opens over that note, not at the system's left, and the typed
// name lands there.
TEST_F(ProgramInplaceSong, AChordEnteredWithTheToolOpensItsBoxOverTheNote)
{
    namespace from_nothing = program_score_from_nothing_test;
    ASSERT_TRUE(session->key(';', win::kControl));
    now =
        session->waitForPicture([](platform::gfx::RasterSurface& s) { return from_nothing::paletteCorner(s).x >= 0; });
    ASSERT_TRUE(now) << "no palette";
    const Point corner = from_nothing::paletteCorner(*now);
    const int iconX = corner.x + from_nothing::kTextToolsIcon * 57 + 28;
    const Point cell{from_nothing::kChordTypeInCellX, corner.y - 66};
    session->moveTo(iconX, corner.y - 20);
    session->moveTo(iconX, cell.y);
    const program_tests::Window_box around{cell.x - 8, cell.y - 8, cell.x + 8, cell.y + 8};
    now = session->waitForPicture(
        [&](platform::gfx::RasterSurface& s) { return program_tests::changedIn(s, *now, around) > 20; });
    ASSERT_TRUE(now) << "the text tools' popup opens";
    session->moveTo(cell.x, cell.y);
    now = session->settledPicture();
    ASSERT_TRUE(now);
    // The cell under the pointer already shows as chosen: the click arms
    // the tool without a change to see.
    session->click(cell.x, cell.y);
    session->moveTo(kWholeNote.x, kWholeNote.y);
    now = session->settledPicture();
    ASSERT_TRUE(now);
    const program_tests::Picture armed = now;
    ASSERT_TRUE(step([&] { session->click(kWholeNote.x, kWholeNote.y); })) << "the chord's box opens";
    if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
        now->writePng(std::filesystem::path(shots) / "inplace-new-chord-box.png");
    const int boxLeft = leftmostChange(*now, *armed, kChordBandTop, kChordBandBottom);
    EXPECT_GE(boxLeft, kWholeNote.x - 16) << "the box opens over the note at " << kWholeNote.x;
    EXPECT_LE(boxLeft, kWholeNote.x + 4);
    ASSERT_TRUE(step([&] { ASSERT_TRUE(session->type(U"F")); })) << "the name typed in the box";
    ASSERT_TRUE(step([&] { session->key(win::kKeyReturn); })) << "the chord symbol shows";
    if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
        now->writePng(std::filesystem::path(shots) / "inplace-new-chord-typed.png");
    session->key(win::kKeyEscape);
    const std::string saved = closeAndSave(*session);
    EXPECT_EQ(occurrences(saved, "Chord symbol packet"), 2u) << saved;
    EXPECT_EQ(occurrences(saved, "Chord root: f\n"), 1u) << saved;
}

}  // namespace program_inplace_test
