// Saves that die part-way: a child saves over and over and is killed at
// random moments, or saves onto a file system that is full. The target must
// always open and hold the score before the save or the one after it.
#include "score/storage/score_storage.h"

#include "core/core_property_ids.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;
using Clock = std::chrono::steady_clock;

// A fixed seed, so a failing run can be repeated.
constexpr std::uint32_t kKillSeed = 20240611;
// The child's exit status when a save fails while nobody kills it.
constexpr int kSaveFailed = 3;
// The larger score: about 100 KB in the binary form, 650 KB as XML.
constexpr std::uint32_t kLargeParts = 8;
constexpr std::uint32_t kLargeMeasures = 40;

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ustring wide(const fs::path& path)
{
    return utf8StringToWide(path.string());
}

// Two versions of a score: the second has one measure more and another title.
void buildVersions(Score_document (&versions)[2], std::uint32_t parts, std::uint32_t measures)
{
    for (std::uint32_t v = 0; v < 2; ++v) {
        buildGeneratedScore(versions[v], parts, measures + v);
        versions[v].headerPackets().firstNode()->m_packet.setString(PROP_DOCUMENT_TITLE, v == 0 ? u"First" : u"Second");
    }
}

class ScoreSaveKilled : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "score-save-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
    Core_storage m_context;
};

struct Kill_case {
    const char* name;
    int format;
    std::uint32_t parts;
    std::uint32_t measures;
    int kills;
};

TEST_F(ScoreSaveKilled, TargetAlwaysOpensAsTheOldOrTheNewScore)
{
    const Kill_case cases[] = {
        {"small binary", kStorageFormatBinary, 2, 4, 80},
        {"small xml", kStorageFormatXml, 2, 4, 80},
        {"large binary", kStorageFormatBinary, kLargeParts, kLargeMeasures, 50},
        {"large xml", kStorageFormatXml, kLargeParts, kLargeMeasures, 50},
    };
    std::mt19937 random(kKillSeed);
    for (const Kill_case& test : cases) {
        Score_document versions[2];
        buildVersions(versions, test.parts, test.measures);
        const fs::path target = m_folder / (std::string(test.name) + ".scrivo");
        const fs::path backup = m_folder / (std::string(test.name) + ".scriv_");
        Bytes expected[2];
        for (int v = 0; v < 2; ++v) {
            ASSERT_TRUE(writeScoreFileDirect(m_context, wide(target), test.format, versions[v])) << test.name;
            expected[v] = readBytes(target);
        }
        ASSERT_NE(expected[0], expected[1]);

        // The kills fall within about two saves from the child's start.
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(writeScoreFile(m_context, wide(target), test.format, versions[i % 2]));
        const auto save_time = std::max<Clock::duration>((Clock::now() - start) / 4, std::chrono::microseconds(50));
        std::uniform_int_distribution<Clock::rep> delay(0, 2 * save_time.count());

        int held = 1;  // the version the target holds
        int replaced = 0;
        int leftovers = 0;
        for (int kill = 0; kill < test.kills; ++kill) {
            // Each child starts with the version the target does not hold,
            // so every save it finishes changes the target.
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(ready[0]);
                Core_storage context;
                if (write(ready[1], "r", 1) != 1)
                    _exit(kSaveFailed);
                for (int n = held + 1;; ++n) {
                    if (!writeScoreFile(context, wide(target), test.format, versions[n % 2]))
                        _exit(kSaveFailed);
                    // One byte per finished save; a full pipe only stalls the
                    // child until the kill.
                    if (write(ready[1], "s", 1) != 1)
                        _exit(kSaveFailed);
                }
            }
            close(ready[1]);
            char byte = 0;
            bool started = read(ready[0], &byte, 1) == 1;
            // Every other kill waits for a finished save first, so that saves
            // go on between the kills however slowly the child starts.
            if (started && kill % 2 == 1)
                started = read(ready[0], &byte, 1) == 1;
            // The random pause only moves the kill into a save; every kill
            // point must leave the old file or the new one whole.
            if (started)
                std::this_thread::sleep_for(Clock::duration(delay(random)));
            ::kill(child, SIGKILL);
            close(ready[0]);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(started && WIFSIGNALED(status)) << test.name << ": a save failed on its own";

            const Bytes now = readBytes(target);
            const int version = now == expected[0] ? 0 : 1;
            ASSERT_TRUE(version == 0 || now == expected[1])
                << test.name << ", kill " << kill << ": the target holds " << now.size() << " bytes of neither score";
            replaced += version != held ? 1 : 0;
            held = version;
            Score_document opened;
            ASSERT_TRUE(loadScoreFile(m_context, wide(target), opened))
                << test.name << ", kill " << kill << ": " << toUtf8(m_context.errorText());
            if (fs::exists(backup)) {
                ++leftovers;
                const Bytes kept = readBytes(backup);
                EXPECT_TRUE(kept == expected[0] || kept == expected[1]) << test.name << ": a broken backup";
            }
        }
        // Saves went on between the kills.
        EXPECT_GT(replaced, 0) << test.name;
        std::printf("%s: %d kills, the target changed after %d, a backup was left after %d\n", test.name, test.kills,
                    replaced, leftovers);
    }
}

TEST_F(ScoreSaveKilled, SaveOntoAFullFileSystemKeepsTheOldTarget)
{
    // The file-size limit stands in for a full disk: writes beyond it fail
    // with EFBIG.
    constexpr rlim_t kFileLimit = 64 * 1024;
    struct Full_case {
        int format;
        const char16_t* error_prefix;
    };
    const Full_case cases[] = {
        {kStorageFormatBinary, u"Error writing to file: File too large"},
        {kStorageFormatXml, u"Write error: File too large"},
    };
    Score_document old_score;
    buildGeneratedScore(old_score, 1, 2);
    Score_document large;
    buildGeneratedScore(large, kLargeParts, kLargeMeasures);
    for (const Full_case& test : cases) {
        const fs::path target = m_folder / "full.scrivo";
        ASSERT_TRUE(writeScoreFile(m_context, wide(target), test.format, old_score));
        const Bytes before = readBytes(target);
        ASSERT_LT(before.size(), kFileLimit);

        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_ends[0]);
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kFileLimit, kFileLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            Core_storage context;
            const bool saved = writeScoreFile(context, wide(target), test.format, large);
            const std::string text = toUtf8(context.errorText());
            const bool sent = write(pipe_ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
            _exit(saved ? 1 : (sent ? 0 : 2));
        }
        close(pipe_ends[1]);
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        close(pipe_ends[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save succeeded";
        EXPECT_EQ(utf8StringToWide(text).rfind(test.error_prefix, 0), 0u) << text;
        EXPECT_EQ(readBytes(target), before);
        Score_document opened;
        EXPECT_TRUE(loadScoreFile(m_context, wide(target), opened)) << toUtf8(m_context.errorText());
        // The next save, with room again, goes through.
        EXPECT_TRUE(writeScoreFile(m_context, wide(target), test.format, large));
        EXPECT_GT(readBytes(target).size(), kFileLimit);
    }
}

}  // namespace
