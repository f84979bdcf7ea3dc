// The built program on a small flute score of the test's own, on a private X
// server: a second voice entered beside the first, the selected notes moved
// by the arrow keys, and the Transpose dialog's interval; each checked in
// the score exported to MusicXML (pitches, voices and every bar's length)
// as well as in the picture.
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/program/program_score_from_nothing.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace program_voice_pitch_keys_test {

namespace win = platform::window;
using test_support::ProgramSession;
using test_support::ProgramWindow;

// C major, 4/4: measure 1 the quarters C5 D5 E5 F5; measure 2 the half
// chord G4 B4 D5 and a half C5; measure 3, in F sharp major, a whole F#4.
constexpr char kFluteScore[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>F</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>
      <note><chord/><pitch><step>B</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>
      <note><chord/><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>
    </measure>
    <measure number="3">
      <attributes><key><fifths>6</fifths></key></attributes>
      <note><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note>
    </measure>
  </part>
</score-partwise>
)";

constexpr win::Point kAwayFromThePage{800, 400};
// Window pixels: the heads of measure 1's D5 and of the top of measure 2's
// chord.
constexpr win::Point kHeadD5{143, 227};
constexpr win::Point kChordTopD5{197, 227};
// Staff space of measure 3 right of its note, where a click puts the caret.
constexpr win::Point kInMeasure3{305, 234};

// One voice of one bar as exported: its length in quarters (a chord's
// later notes and grace notes take no time) and its notes, a chord's
// pitches joined by "+", rests as "r".
struct Voice_in_bar {
    double quarters = 0;
    std::vector<std::string> notes;
};
using Bar = std::map<std::string, Voice_in_bar>;

std::string firstMatch(const std::string& text, const std::string& pattern)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

// The bars of the first part of a MusicXML file.
std::vector<Bar> exportedBars(const std::string& xml)
{
    std::vector<Bar> bars;
    double divisions = 1;
    const std::regex measure(R"(<measure\b[\s\S]*?</measure>)");
    for (auto m = std::sregex_iterator(xml.begin(), xml.end(), measure); m != std::sregex_iterator(); ++m) {
        const std::string body = m->str();
        if (const std::string d = firstMatch(body, R"(<divisions>(\d+)</divisions>)"); !d.empty())
            divisions = std::stod(d);
        Bar bar;
        const std::regex note(R"(<note\b[\s\S]*?</note>)");
        for (auto n = std::sregex_iterator(body.begin(), body.end(), note); n != std::sregex_iterator(); ++n) {
            const std::string text = n->str();
            std::string voice = firstMatch(text, R"(<voice>(\d+)</voice>)");
            voice = voice.empty() ? "1" : voice;
            std::string name = "r";
            if (text.find("<pitch>") != std::string::npos) {
                const std::string alter = firstMatch(text, R"(<alter>(-?\d+)(?:\.0+)?</alter>)");
                name = firstMatch(text, R"(<step>([A-G])</step>)") +
                       (alter == "1"    ? "#"
                        : alter == "-1" ? "b"
                        : alter == "2"  ? "##"
                        : alter == "-2" ? "bb"
                                        : "") +
                       firstMatch(text, R"(<octave>(\d)</octave>)");
            }
            Voice_in_bar& v = bar[voice];
            if (text.find("<chord/>") != std::string::npos && !v.notes.empty()) {
                v.notes.back() += "+" + name;
                continue;
            }
            v.notes.push_back(name);
            if (text.find("<grace") == std::string::npos) {
                const std::string d = firstMatch(text, R"(<duration>(\d+)</duration>)");
                v.quarters += d.empty() ? 0 : std::stod(d) / divisions;
            }
        }
        bars.push_back(bar);
    }
    return bars;
}

// A bar as text: "v1 4 [C5 D5 E5 F5]; v2 ...".
std::string barText(const Bar& bar)
{
    std::ostringstream out;
    for (const auto& [voice, v] : bar) {
        if (out.tellp() > 0)
            out << "; ";
        out << "v" << voice << " " << v.quarters << " [";
        for (std::size_t i = 0; i < v.notes.size(); ++i)
            out << (i == 0 ? "" : " ") << v.notes[i];
        out << "]";
    }
    return out.str();
}

class ProgramVoicePitchKeys : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-voice-pitch-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "flute.musicxml") << kFluteScore;
        std::string output;
        ASSERT_TRUE(runTool(
            {SCRIVO_CONVERT_TOOL, (folder / "flute.musicxml").string(), (folder / "flute.scrivo").string()}, output))
            << output;
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {folder / "flute.scrivo"};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
        now = session->settledPicture();
        ASSERT_TRUE(now);
        keepPicture("start");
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

    std::optional<test_support::ProgramWindow> waitForDialog(const std::string& title)
    {
        return program_tests::waitForDialog(*session, title);
    }
    bool waitForNoDialog() { return program_tests::waitForNoDialog(*session); }
    // A click at a point of a dialog (the session clicks in the score
    // window's pixels).
    void clickIn(const ProgramWindow& dialog, win::Point p)
    {
        const win::Rect score = session->frame();
        session->click(dialog.frame.x - score.x + p.x, dialog.frame.y - score.y + p.y);
    }
    void keepPicture(const std::string& name)
    {
        if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
            if (auto shot = session->screenshotScreen())
                shot->writePng(std::filesystem::path(shots) / ("voice-pitch-" + name + ".png"));
    }

    // The docked palette's cell at x on the row above its corner, from the
    // popup of the icon (its place from the left): the pointer over the
    // icon, up into the popup once it shows, the cell clicked.
    void clickPaletteCell(win::Point corner, int icon, int cellX, int row)
    {
        constexpr int kIconWidth = 57, kIconMiddle = 28, kIconRow = 20, kPopupWaitMs = 3000;
        const int iconX = corner.x + icon * kIconWidth + kIconMiddle;
        const auto before = session->settledPicture();
        session->moveTo(iconX, corner.y - kIconRow);
        session->moveTo(iconX, corner.y - row);
        if (before)
            session->waitForChange(*before, kPopupWaitMs);
        session->moveTo(cellX, corner.y - row);
        session->settledPicture();
        session->click(cellX, corner.y - row);
    }

    // Ctrl+S, then the saved score converted to MusicXML, bar by bar.
    std::vector<std::string> savedBars()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("flute - Scrivo")) << session->title() << session->errorOutput();
        const std::filesystem::path xml = folder / "saved.musicxml";
        std::string output;
        EXPECT_TRUE(runTool({SCRIVO_CONVERT_TOOL, session->scorePath().string(), xml.string()}, output)) << output;
        std::ifstream in(xml);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> out;
        for (const Bar& bar : exportedBars(text.str()))
            out.push_back(barText(bar));
        return out;
    }

    std::filesystem::path folder;
    std::unique_ptr<ProgramSession> session;
    program_tests::Picture now;
};

TEST_F(ProgramVoicePitchKeys, ArrowKeysMoveTheSelectionAStepAndWithCtrlAnOctave)
{
    // One note of a chord: a step, Shift a semitone, Ctrl+Shift an octave;
    // the chord's other notes stay.
    ASSERT_TRUE(step([&] { session->click(kChordTopD5.x, kChordTopD5.y); })) << "the chord's D5 selected";
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp); })) << "D5 to E5";
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp, win::kShift); })) << "E5 to F5";
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp, win::kControl | win::kShift); })) << "F5 to F6";
    keepPicture("chord-note");
    EXPECT_EQ(savedBars(), (std::vector<std::string>{"v1 4 [C5 D5 E5 F5]", "v1 4 [G4+B4+F6 C5]", "v1 4 [F#4]"}));
    session->key(win::kKeyEscape);
    // The whole score: a step up, an octave down.
    ASSERT_TRUE(step([&] { session->key('a', win::kControl); })) << "the whole score selected";
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp); })) << "a step up";
    keepPicture("all-up");
    ASSERT_TRUE(step([&] { session->key(win::kKeyDown, win::kControl); })) << "an octave down";
    keepPicture("all-ctrl-down");
    EXPECT_EQ(savedBars(), (std::vector<std::string>{"v1 4 [D4 E4 F4 G4]", "v1 4 [A3+C4+G5 D4]", "v1 4 [G#3]"}));
    session->key(win::kKeyEscape);
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry at the flute's start";
    ASSERT_TRUE(step([&] { session->type(U"g"); })) << "G entered";
    keepPicture("step-g");
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp); })) << "the G a step up";
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp, win::kControl); })) << "and an octave up";
    ASSERT_TRUE(step([&] { session->key(win::kKeyDown, win::kControl | win::kShift); })) << "an octave down";
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp, win::kControl); })) << "and up again";
    keepPicture("step-ctrl-up");
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry left";
    EXPECT_EQ(savedBars(), (std::vector<std::string>{"v1 4 [A5 E4 F4 G4]", "v1 4 [A3+C4+G5 D4]", "v1 4 [G#3]"}));
    // Each move is an edit of its own: Ctrl+Z takes back the octave alone.
    ASSERT_TRUE(step([&] { session->key('z', win::kControl); })) << "the octave undone";
    EXPECT_EQ(savedBars(), (std::vector<std::string>{"v1 4 [A4 E4 F4 G4]", "v1 4 [A3+C4+G5 D4]", "v1 4 [G#3]"}));
}

// Dialog pixels of the transpose dialog: the rows "Major" and "Second", the
// "Transpose" button.
constexpr win::Point kMajorRow{144, 22};
constexpr win::Point kSecondRow{266, 38};
constexpr win::Point kTransposeButton{246, 220};

TEST_F(ProgramVoicePitchKeys, TransposeUpAMajorSecond)
{
    const auto transpose = [&](const std::string& name) {
        session->key('p', win::kControl | win::kShift);
        const auto dialog = waitForDialog("Transpose");
        ASSERT_TRUE(dialog) << session->errorOutput();
        ASSERT_TRUE(session->settledPicture());
        clickIn(*dialog, kMajorRow);
        ASSERT_TRUE(session->settledPicture());
        clickIn(*dialog, kSecondRow);
        ASSERT_TRUE(session->settledPicture());
        keepPicture(name + "-dialog");
        clickIn(*dialog, kTransposeButton);
        ASSERT_TRUE(waitForNoDialog()) << "the dialog closes";
        now = session->settledPicture();
        keepPicture(name);
    };
    // In F sharp major a second up is G sharp: the key a second above has no
    // name of its own, which must not turn it into a third (A flat).
    ASSERT_TRUE(step([&] { session->click(kInMeasure3.x, kInMeasure3.y); })) << "the caret after the F#4";
    ASSERT_TRUE(step([&] { session->key(win::kKeyLeft, win::kShift); })) << "the F#4 selected as a range";
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    transpose("f-sharp");
    EXPECT_EQ(savedBars(), (std::vector<std::string>{"v1 4 [C5 D5 E5 F5]", "v1 4 [G4+B4+D5 C5]", "v1 4 [G#4]"}));
    session->key(win::kKeyEscape);
    ASSERT_TRUE(step([&] { session->click(kHeadD5.x, kHeadD5.y); })) << "D5 selected";
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    transpose("one-note");
    EXPECT_EQ(savedBars(), (std::vector<std::string>{"v1 4 [C5 E5 E5 F5]", "v1 4 [G4+B4+D5 C5]", "v1 4 [G#4]"}));
    session->key(win::kKeyEscape);
    ASSERT_TRUE(step([&] { session->key('a', win::kControl); })) << "the whole score selected";
    transpose("all");
    EXPECT_EQ(savedBars(), (std::vector<std::string>{"v1 4 [D5 F#5 F#5 G5]", "v1 4 [A4+C#5+E5 D5]", "v1 4 [A#4]"}));
    // By the keyboard: the interval list holds the focus; Down to "Second",
    // Return.
    session->key('p', win::kControl | win::kShift);
    const auto dialog = waitForDialog("Transpose");
    ASSERT_TRUE(dialog) << session->errorOutput();
    auto shown = session->settledPicture();
    ASSERT_TRUE(shown);
    session->key(win::kKeyDown);
    ASSERT_TRUE(session->waitForChange(*shown));
    keepPicture("keys-dialog");
    session->key(win::kKeyReturn);
    ASSERT_TRUE(waitForNoDialog()) << "the dialog closes";
    now = session->settledPicture();
    EXPECT_EQ(savedBars(), (std::vector<std::string>{"v1 4 [E5 G#5 G#5 A5]", "v1 4 [B4+D#5+F#5 E5]", "v1 4 [B#4]"}));
}

// The docked palette's durations icon (the third) and, on its popup's lower
// row, the voice-2 cell.
constexpr int kDurationsIcon = 2;
constexpr int kVoice2CellX = 574;
constexpr int kLowerRow = 66;

TEST_F(ProgramVoicePitchKeys, SecondVoiceEntryLeavesTheFirstAlone)
{
    // Step entry at the flute's start; the palette's voice-2 cell moves it
    // into voice 2, the voice key Ctrl+1 back into voice 1 at the same place.
    ASSERT_TRUE(session->key(';', win::kControl));
    now = session->waitForPicture(
        [](platform::gfx::RasterSurface& s) { return program_score_from_nothing_test::paletteCorner(s).x >= 0; });
    ASSERT_TRUE(now) << "no palette";
    const win::Point corner = program_score_from_nothing_test::paletteCorner(*now);
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry at the flute's start";
    ASSERT_TRUE(step([&] { clickPaletteCell(corner, kDurationsIcon, kVoice2CellX, kLowerRow); })) << "voice 2";
    keepPicture("voice2-cell");
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    ASSERT_TRUE(step([&] { session->type(U"a"); })) << "an A entered";
    ASSERT_TRUE(step([&] { session->type(U"g"); })) << "a G entered";
    session->key('1', win::kControl);
    ASSERT_TRUE(step([&] { session->type(U"b"); })) << "a B entered";
    keepPicture("voice2-step");
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry left";
    EXPECT_EQ(savedBars(),
              (std::vector<std::string>{"v1 4 [C5 D5 B4 F5]; v2 2 [A4 G4]", "v1 4 [G4+B4+D5 C5]", "v1 4 [F#4]"}));
}

}  // namespace program_voice_pitch_keys_test
