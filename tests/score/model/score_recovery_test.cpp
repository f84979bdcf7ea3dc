#include "core/core_storage.h"
#include "score/model/score_recovery.h"
#include "score_delta_support.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace delta_test;
namespace fs = std::filesystem;

namespace {

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    model.finishRecoveryWrites();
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
    model.finishRecoveryWrites();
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
    model.finishRecoveryWrites();
    EXPECT_TRUE(model.recoveryStopped());
    apply(insertDelta(12));
    model.finishRecoveryWrites();
    EXPECT_FALSE(fs::exists(folder / "000002.sdelta"));
    std::ifstream stop(folder / "recovery-stopped");
    std::string text;
    std::getline(stop, text);
    EXPECT_EQ(text, "1");

    // Recovery turned on again writes later numbers; the stop still holds.
    model.setRecovery(1, wide_folder);
    apply(insertDelta(13));
    model.finishRecoveryWrites();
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

// Many edits in a row: each file holds exactly the bytes the synchronous
// packet-file writer makes of its delta, the names run without a gap, the
// files were finished in number order, and the replay gives the score.
TEST_F(RecoveryTest, QueuedWritesGiveTheSameFilesInOrder)
{
    constexpr std::uint32_t kEdits = 40;
    model.setRecovery(1, wide_folder);
    std::vector<Core_packet_list> deltas;
    for (std::uint32_t i = 0; i < kEdits; ++i) {
        deltas.push_back(insertDelta(100 + i));
        apply(deltas.back());
    }
    model.finishRecoveryWrites();
    EXPECT_FALSE(model.recoveryStopped());

    const fs::path reference = folder / "reference.xml";
    std::vector<std::string> expected;
    std::int64_t previous_time = 0;
    for (std::size_t i = 0; i < deltas.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string name = toUtf8(recoveryDeltaFileName(static_cast<std::int32_t>(i)));
        expected.push_back(name);
        Core_storage writer;
        ASSERT_TRUE(writer.writePacketFile(utf8StringToWide(reference.string()), 1, deltas[i]));
        EXPECT_EQ(fileBytes(folder / name), fileBytes(reference));
        struct stat info {};
        ASSERT_EQ(stat((folder / name).c_str(), &info), 0);
        const std::int64_t time = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        EXPECT_GE(time, previous_time);
        previous_time = time;
    }
    fs::remove(reference);
    EXPECT_EQ(names(), expected);

    Recovery_replay_result result;
    ASSERT_TRUE(replayRecoveryDeltas(base, wide_folder, result));
    EXPECT_EQ(result.m_applied.size(), deltas.size());
    EXPECT_TRUE(documentsEqual(base, model));
}

struct Failing_folder_case {
    const char* name;
    // Makes the folder refuse delta file 2 (or every write).
    void (*arrange)(const fs::path& folder);
    // The number in the stop file; -1 when the folder takes no stop file.
    int stop_number;
};

// A failure among queued writes stops recovery at its number: the files
// before it stay, none after it is written, later edits write nothing, no
// temporary is left, and the stop file holds the number where it can.
TEST_F(RecoveryTest, FailingFolderStopsQueuedWrites)
{
    const Failing_folder_case cases[] = {
        {"delta name taken by a folder", [](const fs::path& f) { fs::create_directory(f / "000002.sdelta"); }, 2},
        {"folder replaced by a file",
         [](const fs::path& f) {
             fs::remove_all(f);
             std::ofstream(f) << "in the way";
         },
         -1},
        {"read-only folder",
         [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec); }, -1},
    };
    for (const Failing_folder_case& failing : cases) {
        SCOPED_TRACE(failing.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        failing.arrange(folder);
        if (std::string(failing.name) == "read-only folder" && access(folder.c_str(), W_OK) == 0) {
            // The superuser writes into read-only folders.
            fs::permissions(folder, fs::perms::owner_all);
            continue;
        }
        Score_model edited = base;
        edited.setRecovery(1, wide_folder);
        for (std::uint32_t i = 0; i < 6; ++i) {
            Core_packet_list inverse;
            edited.applyDelta(insertDelta(20 + i), inverse, false);
        }
        edited.finishRecoveryWrites();
        EXPECT_TRUE(edited.recoveryStopped());
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ignored);
        if (fs::is_regular_file(folder)) {
            fs::remove(folder);
            fs::create_directory(folder);
        }
        Core_packet_list inverse;
        edited.applyDelta(insertDelta(30), inverse, false);
        edited.finishRecoveryWrites();

        std::vector<std::string> expected;
        if (failing.stop_number >= 0) {
            for (int i = 0; i < failing.stop_number; ++i)
                expected.push_back(toUtf8(recoveryDeltaFileName(i)));
            expected.push_back(toUtf8(recoveryDeltaFileName(failing.stop_number)));
            expected.push_back("recovery-stopped");
            std::ifstream stop(folder / "recovery-stopped");
            std::string text;
            std::getline(stop, text);
            EXPECT_EQ(text, std::to_string(failing.stop_number));
        }
        // The folder in the way of file 2 is listed with the files.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(), expected);
    }
}

// Closing the document right after many edits (more than the queue holds)
// loses none of them and leaves no temporary file.
TEST_F(RecoveryTest, ClosingAfterManyEditsLosesNone)
{
    constexpr std::uint32_t kEdits = Score_recovery_writer::kMaxQueuedFiles + 44;
    Score_model final_state;
    {
        Score_model edited = base;
        edited.setRecovery(1, wide_folder);
        for (std::uint32_t i = 0; i < kEdits; ++i) {
            Core_packet_list inverse;
            edited.applyDelta(insertDelta(100 + i), inverse, false);
        }
        final_state = edited;
    }
    std::vector<std::string> expected;
    for (std::uint32_t i = 0; i < kEdits; ++i)
        expected.push_back(toUtf8(recoveryDeltaFileName(static_cast<std::int32_t>(i))));
    EXPECT_EQ(names(), expected);
    Recovery_replay_result result;
    ASSERT_TRUE(replayRecoveryDeltas(base, wide_folder, result));
    EXPECT_TRUE(documentsEqual(base, final_state));
}

// Whoever clears the folder waits for the queue first: after it, every
// file is there, and none appears once the folder was emptied, whether
// recovery goes on, is turned off or the document is closed.
TEST_F(RecoveryTest, ClearingWaitsForQueuedWrites)
{
    constexpr std::uint32_t kEdits = 120;
    enum class After { keep_on, turn_off, close };
    for (const After after : {After::keep_on, After::turn_off, After::close}) {
        SCOPED_TRACE(static_cast<int>(after));
        fs::remove_all(folder);
        fs::create_directory(folder);
        auto edited = std::make_unique<Score_model>(base);
        edited->setRecovery(1, wide_folder);
        for (std::uint32_t i = 0; i < kEdits; ++i) {
            Core_packet_list inverse;
            edited->applyDelta(insertDelta(100 + i), inverse, false);
        }
        if (after == After::turn_off)
            edited->setRecovery(0, ustring());
        else
            edited->finishRecoveryWrites();
        EXPECT_EQ(names().size(), kEdits);
        for (const std::string& name : names())
            fs::remove(folder / name);
        if (after == After::close)
            edited.reset();
        else
            edited->finishRecoveryWrites();
        EXPECT_TRUE(names().empty());
    }
}

// A copy of a stopped model is stopped too; assigning over a model with
// queued files waits for them.
TEST_F(RecoveryTest, CopiesKeepTheStopAndAssignmentWaits)
{
    fs::create_directory(folder / "000000.sdelta");
    Score_model stopped = base;
    stopped.setRecovery(1, wide_folder);
    Core_packet_list inverse;
    stopped.applyDelta(insertDelta(10), inverse, false);
    stopped.finishRecoveryWrites();
    ASSERT_TRUE(stopped.recoveryStopped());
    EXPECT_TRUE(Score_model(stopped).recoveryStopped());
    fs::remove_all(folder);
    fs::create_directory(folder);

    Score_model edited = base;
    edited.setRecovery(1, wide_folder);
    for (std::uint32_t i = 0; i < 50; ++i)
        edited.applyDelta(insertDelta(100 + i), inverse, false);
    edited = base;
    EXPECT_EQ(names().size(), 50u);
    EXPECT_FALSE(edited.recoveryStopped());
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
    model.finishRecoveryWrites();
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
    model.finishRecoveryWrites();
    std::ofstream(folder / "recovery-stopped") << "x1";
    Recovery_replay_result result;
    EXPECT_FALSE(replayRecoveryDeltas(base, wide_folder, result));
    EXPECT_TRUE(result.m_applied.empty());
    EXPECT_EQ(base.findPart(1)->packetList().count(), 1u);
}

constexpr int kKillDeltas = 400;

// The writer: applies kKillDeltas random deltas with recovery on and
// reports each finished one on the pipe; with wait_each only once its file
// is on disk, otherwise as soon as it is applied (its file still queued).
[[noreturn]] void runWriter(const Score_model& start, const ustring& folder, std::uint32_t seed, int report_fd,
                            bool wait_each)
{
    Score_model model = start;
    model.setRecovery(1, folder);
    std::mt19937 rng(seed);
    for (int i = 0; i < kKillDeltas; ++i) {
        Core_packet_list inverse;
        model.applyDelta(randomDelta(model, rng), inverse, false);
        if (wait_each)
            model.finishRecoveryWrites();
        const int done = i + 1;
        if (write(report_fd, &done, sizeof done) != static_cast<ssize_t>(sizeof done))
            _exit(2);
    }
    _exit(0);
}

// Kill the writer with SIGKILL at a random point, then replay: the result
// is a state the writer passed through. When each file was waited for, it
// is the state after the last reported delta or after the next one; when
// the files were still queued, one no later than that.
TEST_F(RecoveryTest, ReplayAfterKilledWriterGivesAWholeState)
{
    std::mt19937 rounds(77);
    constexpr int kWaitingRounds = 4;
    for (int round = 0; round < kWaitingRounds + 2; ++round) {
        const bool wait_each = round < kWaitingRounds;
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
            runWriter(start, wide_folder, seed, fds[1], wait_each);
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
        // A little further into the next write, at a random depth: the pause
        // only moves the kill, and every kill point must leave a readable file.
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
        if (wait_each)
            EXPECT_TRUE(applied == reported || applied == reported + 1) << applied << " of " << reported;
        else
            EXPECT_LE(applied, reported + 1);
        for (int i = 0; i < applied; ++i)
            ASSERT_EQ(result.m_applied[static_cast<std::size_t>(i)], i);
        ASSERT_LE(applied, kKillDeltas);
        EXPECT_TRUE(documentsEqual(replayed, states[static_cast<std::size_t>(applied)]));
    }
}

}  // namespace
