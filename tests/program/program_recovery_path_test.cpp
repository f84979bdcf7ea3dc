// The built program on a private X server, recovering a killed run's edits
// of a score file: the recovered document opens under the file's own name,
// unsaved, and Ctrl+S writes the edits into that file.
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdlib.h>

namespace {

using test_support::ProgramSession;
namespace fs = std::filesystem;
namespace win = platform::window;

// Two quarter notes, C5 and D5, and a half rest.
constexpr char kTwoNotes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><rest/><duration>2</duration><voice>1</voice><type>half</type></note>
    </measure>
  </part>
</score-partwise>
)";

// The pointer is parked here before the first picture is taken, so later differences between
// pictures come from the keys sent and not from the mouse.
constexpr win::Point kAway{800, 400};

// Both runs of the program share one data and one config folder under `shared`, which is how the
// second run can find what the killed one left behind.
class ProgramRecoveryPath : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string;
        // afterwards it holds the new folder's path.
        std::string pattern = (fs::temp_directory_path() / "scrivo-recovery-path-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        shared = pattern;
        fs::create_directories(shared / "data");
        fs::create_directories(shared / "config");
        std::ofstream(shared / "tune.musicxml") << kTwoNotes;
        std::string output;
        ASSERT_TRUE(runTool(
            {SCRIVO_CONVERT_TOOL, (shared / "tune.musicxml").string(), (shared / "tune.scrivo").string()}, output))
            << output;
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early. With an error code, remove_all reports a
        // failure there instead of throwing.
        std::error_code ignored;
        fs::remove_all(shared, ignored);
    }

    // An ASSERT cannot be used in a function that returns a value, so a failed start is only
    // recorded here and comes back as null; callers must check the pointer before using it.
    std::unique_ptr<ProgramSession> start(std::vector<fs::path> scores)
    {
        test_support::ProgramOptions options;
        options.scores = std::move(scores);
        options.environment = {{"XDG_DATA_HOME", (shared / "data").string()},
                               {"XDG_CONFIG_HOME", (shared / "config").string()}};
        std::string error;
        auto session = ProgramSession::start(options, error);
        EXPECT_TRUE(session) << error;
        return session;
    }

    bool deltaWritten() const
    {
        std::error_code error;
        // The program may be changing this folder during the walk. The error code ends the loop
        // instead of throwing, and the resulting false just makes waitUntil look again.
        for (fs::recursive_directory_iterator it(shared / "data", error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".sdelta")
                return true;
        return false;
    }

    fs::path shared;
};

TEST_F(ProgramRecoveryPath, RecoveredEditsReopenUnderTheFilesOwnNameAndSaveIntoIt)
{
    auto killed = start({shared / "tune.scrivo"});
    ASSERT_TRUE(killed);
    killed->moveTo(kAway.x, kAway.y);
    auto opened = killed->settledPicture();
    ASSERT_TRUE(opened);
    // Ctrl+A and Delete: the measure's notes become rests.
    auto selected = program_tests::changedBy(*killed, *opened, [&] { killed->key('a', win::kControl); });
    ASSERT_TRUE(selected);
    ASSERT_TRUE(program_tests::changedBy(*killed, *selected, [&] { killed->key(win::kKeyDelete); }));
    ASSERT_TRUE(killed->waitForTitle("tune* - Scrivo")) << killed->title();
    // The star in the title shows only that the document is modified. Killing before a delta file
    // exists could leave the next run nothing to recover.
    ASSERT_TRUE(test_support::waitUntil([&] { return deltaWritten(); })) << "the edit wrote no delta file";
    const fs::path file = killed->scorePath();
    // The pitch must still be in the file here: this proves that the edit had not reached it
    // before the kill, and gives its absence at the end a meaning.
    const std::string before = program_tests::dumpScore(file);
    ASSERT_NE(before.find("Pitches: 5700"), std::string::npos) << before;
    // SIGKILL cannot be caught, so the program gets no chance to save or tidy up. Waiting for the
    // exit, 128 + 9 = 137, keeps the two runs from overlapping in the shared folders.
    ASSERT_EQ(::kill(killed->pid(), SIGKILL), 0);
    ASSERT_EQ(killed->waitForExit(), 128 + SIGKILL);

    // No score is passed, so the name "tune" in the title can only come from the recovered
    // document.
    auto session = start({});
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal; }))
        << "the recovery question";
    auto asked = session->settledPicture();
    ASSERT_TRUE(asked);
    if (auto shot = session->screenshotScreen(); shot && std::getenv("SCRIVO_SHOTS_FOLDER") != nullptr)
        shot->writePng(fs::path(std::getenv("SCRIVO_SHOTS_FOLDER")) / "recovery-question.png");
    // Enter takes "Recover".
    session->key(win::kKeyReturn);
    EXPECT_TRUE(session->waitForTitle("tune* - Scrivo")) << "named after its file, unsaved: " << session->title();
    if (auto shot = session->settledPicture(); shot && std::getenv("SCRIVO_SHOTS_FOLDER") != nullptr)
        shot->writePng(fs::path(std::getenv("SCRIVO_SHOTS_FOLDER")) / "recovered.png");
    session->key('s', win::kControl);
    // The star disappearing is the sign that the save is done; dumping the file earlier could read
    // its old contents.
    EXPECT_TRUE(session->waitForTitle("tune - Scrivo")) << session->title() << session->errorOutput();
    const std::string saved = program_tests::dumpScore(file);
    EXPECT_EQ(saved.find("Pitches: 5700"), std::string::npos) << "the recovered deletion saved into the file";
    EXPECT_EQ(saved.find("Recovered from"), std::string::npos);
}

}  // namespace
