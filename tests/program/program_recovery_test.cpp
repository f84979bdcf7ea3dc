// The built program on a private X server, recovering what a killed run
// left: the demo is opened and a measure split with the barline tool, the
// program is killed, and the next start asks whether to recover. "Recover"
// opens the edited document, packet for packet what saving the same edit
// gives; "Discard" opens nothing and the question is not asked again.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>

namespace {

using test_support::ProgramSession;
namespace fs = std::filesystem;
namespace win = platform::window;

constexpr win::Point kRecoverySplitPoint = program_tests::inScoreView(276, 211);
constexpr win::Point kRecoveryAway{800, 400};
// The question box's "Discard" button, on the screen.
constexpr win::Point kDiscardOnScreen{622, 416};

// The question box covers about 100,000 pixels of the 1024 x 768 screen;
// its golden allows a tenth of that.
const test_support::PixelTolerance kQuestionTolerance = program_tests::atMost(10000, 24, 1024.0 * 768.0);

// A data and configuration home that outlives each session, so that the
// next start finds what the last one left.
class ProgramRecovery : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-program-recovery-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        shared = pattern;
        fs::create_directories(shared / "data");
        fs::create_directories(shared / "config");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(shared, ignored);
    }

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

    // The barline tool's split of the flute's second measure.
    static testing::AssertionResult splitMeasure(ProgramSession& session)
    {
        session.moveTo(kRecoveryAway.x, kRecoveryAway.y);
        auto opened = session.settledPicture();
        if (!opened)
            return testing::AssertionFailure() << "no picture";
        auto tool = program_tests::changedBy(session, *opened, [&] { session.key('\\', win::kShift); });
        if (!tool)
            return testing::AssertionFailure() << "the barline tool did not come";
        auto hovered = program_tests::changedBy(session, *tool,
                                                [&] { session.moveTo(kRecoverySplitPoint.x, kRecoverySplitPoint.y); });
        if (!hovered)
            return testing::AssertionFailure() << "the tool's mark did not follow the pointer";
        if (!program_tests::changedBy(session, *hovered,
                                      [&] { session.click(kRecoverySplitPoint.x, kRecoverySplitPoint.y); }))
            return testing::AssertionFailure() << "the click split nothing";
        if (!session.waitForTitle("etude-for-two* - Scrivo"))
            return testing::AssertionFailure() << "the title does not show the change: " << session.title();
        return testing::AssertionSuccess();
    }

    // Every recovery folder's file of that name.
    std::vector<fs::path> recoveryFiles(const std::string& name) const
    {
        std::vector<fs::path> found;
        std::error_code error;
        for (fs::recursive_directory_iterator it(shared / "data", error), end; !error && it != end; it.increment(error))
            if (it->path().filename() == name && it->path().parent_path().parent_path().filename() == "DocDelta")
                found.push_back(it->path());
        std::sort(found.begin(), found.end());
        return found;
    }

    // The music of the demo with the split saved, from a session of its own.
    std::string savedEdit()
    {
        auto session = start({test_support::demoScore()});
        if (!session)
            return {};
        EXPECT_TRUE(splitMeasure(*session));
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->title();
        return program_tests::scoreMusic(program_tests::dumpScore(session->scorePath()));
    }

    // A run that edits the demo and is killed; the delta files stay.
    void editAndKill()
    {
        auto session = start({test_support::demoScore()});
        ASSERT_TRUE(session);
        ASSERT_TRUE(splitMeasure(*session));
        ASSERT_TRUE(test_support::waitUntil([&] { return !recoveryFiles("000000.sdelta").empty(); }))
            << "the edit wrote no delta file";
        ASSERT_EQ(::kill(session->pid(), SIGKILL), 0);
        ASSERT_EQ(session->waitForExit(), 128 + SIGKILL);
    }

    // The next start, which asks about the killed run's document.
    std::unique_ptr<ProgramSession> startAndSeeTheQuestion()
    {
        auto session = start({});
        if (!session)
            return nullptr;
        const fs::path golden = testDataFolder() / "program_recovery_question.png";
        const auto expected = test_support::readGolden(golden);
        std::unique_ptr<platform::gfx::RasterSurface> shot;
        if (expected && !test_support::updatingGoldens())
            shot = session->waitForScreen([&](platform::gfx::RasterSurface& s) {
                return test_support::withinTolerance(s, *expected, kQuestionTolerance);
            });
        else
            shot = session->waitForScreen([&](platform::gfx::RasterSurface&) {
                for (const test_support::ProgramWindow& window : session->windows())
                    if (!window.normal && window.frame.width > 200)
                        return true;
                return false;
            });
        if (!shot)
            shot = session->screenshotScreen();
        EXPECT_TRUE(shot && test_support::matchesGolden(*shot, golden, kQuestionTolerance)) << session->errorOutput();
        return session;
    }

    fs::path shared;
};

TEST_F(ProgramRecovery, RecoverOpensTheEditedDocument)
{
    const std::string expected = savedEdit();
    ASSERT_FALSE(expected.empty());
    const std::string original = program_tests::scoreMusic(program_tests::dumpScore(test_support::demoScore()));
    ASSERT_NE(expected, original) << "the split changed the score";
    // The reference run saved its document: nothing of it is recoverable.
    editAndKill();
    ASSERT_EQ(recoveryFiles("saved.scrivo").size(), 2u);

    auto session = startAndSeeTheQuestion();
    ASSERT_TRUE(session);
    auto asked = session->screenshotScreen();
    ASSERT_TRUE(asked);
    // Enter takes the default button, "Recover".
    session->key(0xff0d);
    // The recovered document opens as a document of its own, whose copy for
    // recovery is written as it is set up: wait until one holds the edit.
    std::string recovered;
    EXPECT_TRUE(test_support::waitUntil([&] {
        for (const fs::path& copy : recoveryFiles("saved.scrivo")) {
            const std::string dump = program_tests::dumpScore(copy);
            if (dump.find("Recovered from") != std::string::npos) {
                recovered = program_tests::scoreMusic(dump);
                if (recovered == expected)
                    return true;
            }
        }
        return false;
    })) << session->errorOutput();
    EXPECT_EQ(recovered, expected);
    ASSERT_EQ(recoveryFiles("recovered.scrivo").size(), 1u);
    EXPECT_EQ(program_tests::scoreMusic(program_tests::dumpScore(recoveryFiles("recovered.scrivo")[0])), expected);
    // The box has gone.
    auto after = session->waitForScreen(
        [&](platform::gfx::RasterSurface& s) { return test_support::differingPixels(s, *asked, 24) > 0; });
    ASSERT_TRUE(after);
    EXPECT_TRUE(test_support::differsFromGolden(*after, testDataFolder() / "program_recovery_question.png",
                                                kQuestionTolerance));
}

// What an earlier run left open to others (a saved copy, the history) is
// narrowed to its owner when the program starts.
TEST_F(ProgramRecovery, AStartNarrowsTheDataFolderToItsOwner)
{
    const fs::path product = shared / "data" / "Scrivo Music";
    const fs::path copy = product / "Scrivo 0" / "DocDelta" / "3" / "saved.scrivo";
    const fs::path history = product / "Scrivo 0" / "History" / "old.shistory";
    fs::create_directories(copy.parent_path());
    fs::create_directories(history.parent_path());
    std::ofstream(copy) << "x";
    std::ofstream(history) << "x";
    for (fs::path path = copy.parent_path(); path != shared / "data"; path = path.parent_path())
        ::chmod(path.c_str(), 0755);
    ::chmod(history.parent_path().c_str(), 0755);
    ::chmod(copy.c_str(), 0644);
    ::chmod(history.c_str(), 0644);
    const auto openToOthers = [&] {
        std::vector<fs::path> open;
        const auto check = [&](const fs::path& path) {
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0 || (info.st_mode & 077) != 0)
                open.push_back(path);
        };
        check(product);
        std::error_code error;
        for (fs::recursive_directory_iterator it(product, error), end; !error && it != end; it.increment(error))
            check(it->path());
        return open;
    };
    ASSERT_FALSE(openToOthers().empty());

    auto session = start({});
    ASSERT_TRUE(session);
    std::vector<fs::path> left;
    EXPECT_TRUE(test_support::waitUntil([&] {
        left = openToOthers();
        return left.empty();
    })) << left.size()
        << " paths still open to others, the first " << left.front() << "; " << session->errorOutput();
}

TEST_F(ProgramRecovery, DiscardOpensNothingAndIsNotAskedAgain)
{
    editAndKill();
    const std::size_t copies = recoveryFiles("saved.scrivo").size();
    {
        auto session = startAndSeeTheQuestion();
        ASSERT_TRUE(session);
        auto asked = session->screenshotScreen();
        ASSERT_TRUE(asked);
        const win::Rect frame = session->frame();
        session->click(kDiscardOnScreen.x - frame.x, kDiscardOnScreen.y - frame.y);
        auto after = session->waitForScreen(
            [&](platform::gfx::RasterSurface& s) { return test_support::differingPixels(s, *asked, 24) > 0; });
        ASSERT_TRUE(after);
        EXPECT_TRUE(session->holdsStill(500));
        // Only new untitled documents of this start got a recovery folder:
        // the first window's, and the one under the launch screen that the
        // window shows once the recovered document is discarded.
        EXPECT_EQ(recoveryFiles("saved.scrivo").size(), copies + 2) << session->errorOutput();
        for (const fs::path& copy : recoveryFiles("saved.scrivo"))
            EXPECT_EQ(program_tests::dumpScore(copy).find("Recovered from"), std::string::npos) << copy;
        EXPECT_EQ(session->windows().size(), 1u);
    }
    // The next start asks nothing: its first window is the only one.
    auto session = start({});
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->holdsStill(1000));
    for (const test_support::ProgramWindow& window : session->windows())
        EXPECT_TRUE(window.normal) << "a box came up: " << window.title;
}

}  // namespace
