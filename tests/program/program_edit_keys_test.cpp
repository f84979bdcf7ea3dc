// The built program on a small piano score of the test's own, on a private X
// server: edits a musician makes by mouse and keyboard, each checked in the
// saved score's dump as well as in the picture.
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace win = platform::window;
using test_support::ProgramSession;
using test_support::ProgramWindow;

// C major: a chord symbol G over the measure, C5 D5 E5 F5 in the upper staff
// and the chord G3 B3 D4 in the lower one; a second measure of a whole rest.
constexpr char kPianoScore[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <part-list><score-part id="P1"><part-name>Piano</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>
        <clef number="1"><sign>G</sign><line>2</line></clef><clef number="2"><sign>F</sign><line>4</line></clef>
      </attributes>
      <harmony><root><root-step>G</root-step></root><kind>major</kind><staff>1</staff></harmony>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice>
        <type>quarter</type><staff>1</staff></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice>
        <type>quarter</type><staff>1</staff></note>
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice>
        <type>quarter</type><staff>1</staff></note>
      <note><pitch><step>F</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice>
        <type>quarter</type><staff>1</staff></note>
      <backup><duration>4</duration></backup>
      <note><pitch><step>G</step><octave>3</octave></pitch><duration>4</duration><voice>5</voice><type>whole</type>
        <staff>2</staff></note>
      <note><chord/><pitch><step>B</step><octave>3</octave></pitch><duration>4</duration><voice>5</voice>
        <type>whole</type><staff>2</staff></note>
      <note><chord/><pitch><step>D</step><octave>4</octave></pitch><duration>4</duration><voice>5</voice>
        <type>whole</type><staff>2</staff></note>
    </measure>
    <measure number="2">
      <note><rest/><duration>4</duration><voice>1</voice><staff>1</staff></note>
    </measure>
  </part>
</score-partwise>
)";

// The fixture parks the pointer here before its first picture, and the tests bring it back here
// between a click and the keys that follow, so those keys are sent with the pointer off the note
// heads.
constexpr win::Point kAwayFromThePage{800, 400};
// Window pixels: the heads of C5, D5, E5 and F5 in the upper staff.
constexpr win::Point kHeadC5{136, 236}, kHeadD5{152, 234}, kHeadE5{168, 232}, kHeadF5{183, 229};

// Lines of a dump that hold `field`, the text after it.
std::vector<std::string> fieldValues(const std::string& dump, const std::string& field)
{
    std::vector<std::string> out;
    std::istringstream lines(dump);
    // The match may start anywhere in a line, so indented fields are found too, and so is a longer
    // field name that ends in `field`. The 2 skips the colon and the space: in "Pitches: 5700" the
    // name takes 7 characters and the value starts at 9. Values keep the order of the dump; a
    // field that never occurs gives an empty list.
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t at = line.find(field + ": "); at != std::string::npos)
            out.push_back(line.substr(at + field.size() + 2));
    return out;
}

// Each test gets a freshly converted score and a program of its own. Input goes through step(), or
// through clickIn() for a dialog; saved() then writes the score and returns its dump, which the
// tests compare as lists of field values.
class ProgramEditKeys : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process share the name, which works because TearDown removes
        // the folder after each.
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-edit-keys-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the converter reads it.
        std::ofstream(folder / "piano.musicxml") << kPianoScore;
        std::string output;
        ASSERT_TRUE(runTool(
            {SCRIVO_CONVERT_TOOL, (folder / "piano.musicxml").string(), (folder / "piano.scrivo").string()}, output))
            << output;
        before = program_tests::dumpScore(folder / "piano.scrivo");
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {folder / "piano.scrivo"};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }

    void TearDown() override
    {
        // The session ends before its score's folder is removed. The error code keeps a failed
        // removal from throwing, and this also runs when SetUp stopped early with no session.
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
    void clickIn(const ProgramWindow& dialog, int x, int y)
    {
        // Both frames share one coordinate system, so their difference turns a dialog pixel into a
        // score window pixel. With the dialog at 300,200 and the score window at 100,50, the point
        // 144,22 is clicked at 344,172. The score's frame is read anew for each click.
        const win::Rect score = session->frame();
        session->click(dialog.frame.x - score.x + x, dialog.frame.y - score.y + y);
    }
    // Writes a picture for a person to look at, only when SCRIVO_SHOTS_FOLDER is set and not
    // empty. It takes the whole screen, so an open dialog is in it too. No test result depends on
    // it.
    void keepPicture(const std::string& name)
    {
        if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
            if (auto shot = session->screenshotScreen())
                shot->writePng(std::filesystem::path(shots) / ("edit-keys-" + name + ".png"));
    }
    // Waits for the title before dumping, so the dump follows the save. The check is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value; after a failure
    // the dump is still returned and compared.
    std::string saved()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("piano - Scrivo")) << session->title() << session->errorOutput();
        return program_tests::dumpScore(session->scorePath());
    }

    std::filesystem::path folder;
    // The dump taken before the program opens the score, to check the starting pitches against.
    std::string before;
    std::unique_ptr<ProgramSession> session;
    program_tests::Picture now;
};

// Dialog pixels of the transpose dialog: the rows "Major" and "Second", the
// "Transpose" button.
constexpr win::Point kMajorRow{144, 22};
constexpr win::Point kSecondRow{266, 38};
constexpr win::Point kTransposeButton{246, 220};

// In the dumped pitches a staff step counts 100 and a sharp adds 10. A major second up therefore
// takes E5 from 5900 to 6010, which is F#5, but C5 from 5700 to a plain 5800.
TEST_F(ProgramEditKeys, TransposeTheWholeScoreUpAMajorSecondByMouse)
{
    // Checks the converted score first, so a wrong import is not mistaken for a wrong
    // transposition. A chord gives one entry with its pitches separated by spaces.
    ASSERT_EQ(fieldValues(before, "Pitches"),
              (std::vector<std::string>{"5700", "5800", "5900", "6000", "4700 4900 5100"}))
        << "C5 D5 E5 F5; G3 B3 D4";
    ASSERT_TRUE(step([&] { session->key('a', win::kControl); })) << "the whole score selected";
    session->key('p', win::kControl | win::kShift);
    const auto dialog = waitForDialog("Transpose");
    ASSERT_TRUE(dialog) << session->errorOutput();
    // Each click waits for the picture to settle, so that it meets a dialog that has finished
    // drawing the previous choice.
    ASSERT_TRUE(session->settledPicture());
    clickIn(*dialog, kMajorRow.x, kMajorRow.y);
    ASSERT_TRUE(session->settledPicture());
    clickIn(*dialog, kSecondRow.x, kSecondRow.y);
    ASSERT_TRUE(session->settledPicture());
    keepPicture("transpose-dialog");
    clickIn(*dialog, kTransposeButton.x, kTransposeButton.y);
    // The dialog must be gone before saved() sends Ctrl+S, which is meant for the score window.
    ASSERT_TRUE(waitForNoDialog()) << "the dialog closes";
    ASSERT_TRUE(session->settledPicture());
    keepPicture("transposed");
    const std::string dump = saved();
    EXPECT_EQ(fieldValues(dump, "Pitches"),
              (std::vector<std::string>{"5800", "5900", "6010", "6100", "4800 5010 5200"}))
        << "D5 E5 F#5 G5; A3 C#4 E4";
    // The chord symbol moves with the notes: G up a major second is A, and the score holds just
    // this one symbol.
    EXPECT_EQ(fieldValues(dump, "Chord root"), (std::vector<std::string>{"a"})) << dump;
}

// An octave is seven steps, or 700. The second note runs 5800, 5900, 6600, 5900, 5800, 5700, 6400,
// so it ends on a pitch it did not start from, and its neighbours must keep theirs. The keys rely
// on the note staying selected through every move.
TEST_F(ProgramEditKeys, UpMovesASelectedNoteAStepAndCtrlUpAnOctave)
{
    ASSERT_TRUE(step([&] { session->click(kHeadD5.x, kHeadD5.y); })) << "D5 selected";
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp); })) << "D5 to E5";
    keepPicture("up");
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp, win::kControl); })) << "E5 to E6";
    keepPicture("ctrl-up");
    ASSERT_TRUE(step([&] { session->key(win::kKeyDown, win::kControl); })) << "E6 to E5";
    ASSERT_TRUE(step([&] { session->key(win::kKeyDown); })) << "E5 to D5";
    ASSERT_TRUE(step([&] { session->key(win::kKeyDown); })) << "D5 to C5";
    ASSERT_TRUE(step([&] { session->key(win::kKeyUp, win::kControl); })) << "C5 to C6";
    EXPECT_EQ(fieldValues(saved(), "Pitches"),
              (std::vector<std::string>{"5700", "6400", "5900", "6000", "4700 4900 5100"}))
        << "the second note now C6";
}

TEST_F(ProgramEditKeys, CtrlClickAddsToTheSelectionAndOpensNoMenu)
{
    ASSERT_TRUE(step([&] { session->click(kHeadC5.x, kHeadC5.y); })) << "C5 selected";
    // Without this wait the next click could be taken as the second half of a double click.
    session->outlastDoubleClick();
    ASSERT_TRUE(step([&] { session->click(kHeadE5.x, kHeadE5.y, win::Button::left, win::kControl); })) << "E5 added";
    keepPicture("ctrl-click");
    EXPECT_EQ(program_tests::popupMenusOpen(*session), 0u) << "no context menu";
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    // Deleted notes leave no pitch entry, so five entries become three. D5 lies between the two
    // clicked notes and stays, which shows that Ctrl adds single notes and not a range.
    ASSERT_TRUE(step([&] { session->key(win::kKeyDelete); })) << "the two notes deleted";
    EXPECT_EQ(program_tests::popupMenusOpen(*session), 0u);
    EXPECT_EQ(fieldValues(saved(), "Pitches"), (std::vector<std::string>{"5800", "6000", "4700 4900 5100"}))
        << "D5 and F5 stay";
}

// The same two heads as in the Ctrl test, but here D5 between them goes as well: 5700, 5800 and
// 5900 all disappear. The chord in the lower staff starts at the same time as C5 and must still be
// left out of the range.
TEST_F(ProgramEditKeys, ShiftClickSelectsTheRangeBetween)
{
    ASSERT_TRUE(step([&] { session->click(kHeadC5.x, kHeadC5.y); })) << "C5 selected";
    session->outlastDoubleClick();
    ASSERT_TRUE(step([&] { session->click(kHeadE5.x, kHeadE5.y, win::Button::left, win::kShift); })) << "C5 to E5";
    keepPicture("shift-click");
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    ASSERT_TRUE(step([&] { session->key(win::kKeyDelete); })) << "the range deleted";
    EXPECT_EQ(fieldValues(saved(), "Pitches"), (std::vector<std::string>{"6000", "4700 4900 5100"}))
        << "F5 and the lower staff stay";
}

}  // namespace
