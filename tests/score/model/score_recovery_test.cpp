#include "core/core_storage.h"
#include "score/model/score_recovery.h"
#include "score_delta_support.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace delta_test;
namespace fs = std::filesystem;

namespace {

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-recovery-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        wide_folder = utf8StringToWide(folder.string());
        model.addPart(1)->packetList().pushBack(item(1));
        base = model;
    }
    void TearDown() override { fs::remove_all(folder); }

    Core_packet_list insertDelta(std::uint32_t objnum)
    {
        return packetListOf({control(PROP_DELTA_EDIT_PART, 1), item(objnum)});
    }
    void apply(const Core_packet_list& delta)
    {
        Core_packet_list inverse;
        model.applyDelta(delta, inverse, true);
        model.pushUndo(inverse);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path folder;
    ustring wide_folder;
    Score_model model;
    Score_model base;
};

TEST_F(RecoveryTest, RecoveryOffWritesNothingButUsesNumbers)
{
    for (std::uint32_t i = 0; i < 3; ++i)
        apply(insertDelta(10 + i));
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(model.nextDeltaFileNumber(), 3);
}

TEST_F(RecoveryTest, FirstDeltaReadsBackFromItsFile)
{
    model.setRecovery(1, wide_folder);
    const Core_packet_list delta = insertDelta(10);
    apply(delta);
    ASSERT_EQ(names(), std::vector<std::string>{"000000.sdelta"});
    Core_storage storage;
    Core_packet_list read;
    ASSERT_TRUE(storage.readPacketFile(joinRecoveryPath(wide_folder, u"000000.sdelta"), 1, read));
    EXPECT_EQ(read, delta);
}

TEST_F(RecoveryTest, UndoAndRedoWriteTheStepTheyApply)
{
    model.setRecovery(1, wide_folder);
    apply(insertDelta(10));
    const Core_packet_list undo_step = model.undoStack().back();
    ASSERT_TRUE(model.undo());
    ASSERT_TRUE(model.redo());
    EXPECT_EQ(names(), (std::vector<std::string>{"000000.sdelta", "000001.sdelta", "000002.sdelta"}));
    Core_storage storage;
    Core_packet_list read;
    ASSERT_TRUE(storage.readPacketFile(joinRecoveryPath(wide_folder, u"000001.sdelta"), 1, read));
    EXPECT_EQ(read, undo_step);

    Recovery_replay_result result;
    ASSERT_TRUE(replayRecoveryDeltas(base, wide_folder, result));
    EXPECT_TRUE(documentsEqual(base, model));
    EXPECT_EQ(result.m_applied, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(result.m_message.empty());
}

TEST_F(RecoveryTest, NumbersBeyondSixDigitsAreWrittenInFull)
{
    EXPECT_EQ(recoveryDeltaFileName(1234567), u"1234567.sdelta");
    EXPECT_EQ(joinRecoveryPath(u"/a/", u"x"), u"/a/x");
    EXPECT_EQ(joinRecoveryPath(u"/a", u"x"), u"/a/x");
}

// A folder entry in the way of 000001.sdelta makes that write fail.
TEST_F(RecoveryTest, FailedWriteStopsRecoveryAndReplayStopsThere)
{
    fs::create_directory(folder / "000001.sdelta");
    model.setRecovery(1, wide_folder);
    apply(insertDelta(10));
    const Score_model after_first = model;
    apply(insertDelta(11));
    EXPECT_TRUE(model.recoveryStopped());
    apply(insertDelta(12));
    EXPECT_FALSE(fs::exists(folder / "000002.sdelta"));
    std::ifstream stop(folder / "recovery-stopped");
    std::string text;
    std::getline(stop, text);
    EXPECT_EQ(text, "1");

    // Recovery turned on again writes later numbers; the stop still holds.
    model.setRecovery(1, wide_folder);
    apply(insertDelta(13));
    ASSERT_TRUE(fs::exists(folder / "000003.sdelta"));

    Recovery_replay_result result;
    ASSERT_TRUE(replayRecoveryDeltas(base, wide_folder, result));
    EXPECT_TRUE(result.m_stopped_by_failure);
    EXPECT_EQ(result.m_stop_number, 1);
    EXPECT_EQ(result.m_applied, std::vector<std::int32_t>{0});
    EXPECT_FALSE(result.m_message.empty());
    EXPECT_TRUE(documentsEqual(base, after_first));

    EXPECT_TRUE(clearRecoveryStop(wide_folder));
    EXPECT_FALSE(fs::exists(folder / "recovery-stopped"));
}

struct Bad_file_case {
    const char* name;
    std::string content;
};

// A corrupt delta stops the replay before it; the files stay.
TEST_F(RecoveryTest, BadDeltaFileStopsReplayAndKeepsFiles)
{
    const Bad_file_case cases[] = {
        {"empty", ""},
        {"truncated", "<?xml version=\"1.0\"?>\r\n<packetlist>\r\n  <packet type=\"Delta con"},
        {"not xml", "\x01\x02\x03 garbage"},
        // Parses, but changes a property the target's type cannot carry.
        {"bad step", ""},
    };
    model.setRecovery(1, wide_folder);
    apply(insertDelta(10));
    const Score_model after_first = model;
    apply(insertDelta(11));
    for (const Bad_file_case& bad : cases) {
        SCOPED_TRACE(bad.name);
        {
            std::ofstream out(folder / "000001.sdelta", std::ios::binary | std::ios::trunc);
            out << bad.content;
        }
        if (std::string(bad.name) == "bad step") {
            Core_packet wrong(PACKET_NOTES);
            wrong.setUInt32(PROP_DURATION_DIVIS, 4);
            Core_storage storage;
            ASSERT_TRUE(storage.writePacketFile(
                joinRecoveryPath(wide_folder, u"000001.sdelta"), 1,
                packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_PROPSET, 1), wrong})));
        }
        Score_model replayed = base;
        Recovery_replay_result result;
        EXPECT_FALSE(replayRecoveryDeltas(replayed, wide_folder, result));
        EXPECT_TRUE(result.m_failed);
        EXPECT_FALSE(result.m_message.empty());
        EXPECT_EQ(result.m_applied, std::vector<std::int32_t>{0});
        EXPECT_TRUE(documentsEqual(replayed, after_first));
        EXPECT_TRUE(fs::exists(folder / "000001.sdelta"));
    }
}

TEST_F(RecoveryTest, UnreadableStopFileAppliesNothing)
{
    model.setRecovery(1, wide_folder);
    apply(insertDelta(10));
    std::ofstream(folder / "recovery-stopped") << "x1";
    Recovery_replay_result result;
    EXPECT_FALSE(replayRecoveryDeltas(base, wide_folder, result));
    EXPECT_TRUE(result.m_applied.empty());
    EXPECT_EQ(base.findPart(1)->packetList().count(), 1u);
}

constexpr int kKillDeltas = 400;

// The writer: applies kKillDeltas random deltas with recovery on and
// reports each finished one on the pipe.
[[noreturn]] void runWriter(const Score_model& start, const ustring& folder, std::uint32_t seed, int report_fd)
{
    Score_model model = start;
    model.setRecovery(1, folder);
    std::mt19937 rng(seed);
    for (int i = 0; i < kKillDeltas; ++i) {
        Core_packet_list inverse;
        model.applyDelta(randomDelta(model, rng), inverse, false);
        const int done = i + 1;
        if (write(report_fd, &done, sizeof done) != static_cast<ssize_t>(sizeof done))
            _exit(2);
    }
    _exit(0);
}

// Kill the writer with SIGKILL at a random point, then replay: the result
// is the state after the last reported delta or after the next one.
TEST_F(RecoveryTest, ReplayAfterKilledWriterGivesAWholeState)
{
    std::mt19937 rounds(77);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(folder);
        fs::create_directory(folder);
        Score_model start;
        std::mt19937 fill(round + 1);
        fillDocument(start, 3, 4, 3, fill);
        const std::uint32_t seed = 1000 + static_cast<std::uint32_t>(round);

        // Every state the writer passes through.
        std::vector<Score_model> states{start};
        {
            Score_model model = start;
            std::mt19937 rng(seed);
            for (int i = 0; i < kKillDeltas; ++i) {
                Core_packet_list inverse;
                model.applyDelta(randomDelta(model, rng), inverse, false);
                states.push_back(model);
            }
        }

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(start, wide_folder, seed, fds[1]);
        }
        close(fds[1]);
        const int kill_after = 1 + static_cast<int>(rounds() % (kKillDeltas - 50));
        int reported = 0;
        while (reported < kill_after) {
            int done = 0;
            if (read(fds[0], &done, sizeof done) != static_cast<ssize_t>(sizeof done))
                break;
            reported = done;
        }
        // A little further into the next write, at a random depth.
        usleep(rounds() % 300);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int done = 0;
        while (read(fds[0], &done, sizeof done) == static_cast<ssize_t>(sizeof done))
            reported = done;
        close(fds[0]);

        Score_model replayed = start;
        Recovery_replay_result result;
        ASSERT_TRUE(replayRecoveryDeltas(replayed, wide_folder, result));
        const int applied = static_cast<int>(result.m_applied.size());
        EXPECT_TRUE(applied == reported || applied == reported + 1) << applied << " of " << reported;
        for (int i = 0; i < applied; ++i)
            ASSERT_EQ(result.m_applied[static_cast<std::size_t>(i)], i);
        ASSERT_LE(applied, kKillDeltas);
        EXPECT_TRUE(documentsEqual(replayed, states[static_cast<std::size_t>(applied)]));
    }
}

}  // namespace
