/*
 * Stores settings in a temporary folder and reads them back, following which of a file pair is in
 * use. setLocation builds a primary and an alternate path and makes the newer file current; with
 * the alternating flag a successful store writes the current file and then switches, so the last
 * good save stays on disk while the next one is written. Background saves switch only when the
 * file manager's notification is dispatched. fill builds a tree whose parts derive from one
 * number, and generationOf recomputes them to tell a whole tree from a damaged one.
 */
#include "framework/portable/file_io_manager.h"
#include "framework/portable/settings_file.h"
#include "tests/framework/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Core::Portable::Archiver;
using Core::Portable::ArchiveUtils;
using Core::Portable::DevelopmentSettings;
using Core::Portable::FileIOCompletionHandler;
using Core::Portable::FileIOManager;
using Core::Portable::SettingFile;
using Core::Portable::SettingFileHandler;
using Format = Archiver::Format;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kCompressed = SettingFileHandler::kCompressed;
constexpr std::int32_t kAlternating = SettingFileHandler::kAlternatingFiles;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        // An unset variable and an empty one are different states; the optional keeps them apart,
        // so an unset one is unset again.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The text repeats its generation number to at least 20,000 characters, so a file cut short or
// mixed from two saves does not match. Generation 1 adds 14 characters a turn and stops at 20,006.
std::string payloadFor(std::int64_t generation)
{
    std::string text;
    while (text.size() < 20000)
        text += "generation " + std::to_string(generation) + "; ";
    return text;
}

void fill(SettingFile& settings, std::int64_t generation)
{
    settings.removeAll();
    settings.add("generation")->setInt(generation);
    settings.add("payload")->setString(payloadFor(generation).c_str());
    Core::Portable::Attributes* window = settings.add("window")->makeAttributes(settings.allocator());
    window->add("x")->setInt(10 + generation);
}

// The generation of a complete tree, or -1 when it is not one that fill made.
std::int64_t generationOf(const SettingFile& settings)
{
    const std::int64_t generation = settings.getInt("generation");
    const char* payload = settings.getString("payload");
    const Core::Portable::Attributes* window = settings.getAttributes("window");
    // The null test comes before the comparison, which reads the characters and needs a valid
    // pointer. For generation 42 the window must hold x = 52.
    if (payload == nullptr || payload != payloadFor(generation) || window == nullptr ||
        window->getInt("x") != 10 + generation)
        return -1;
    return generation;
}

// Gives the file a modification time of 1,700,000,000 s plus the nanoseconds:
// files within one second still have an order.
void setModifiedTime(const std::string& path, long nanoseconds)
{
    const timespec times[2] = {{1700000000, nanoseconds}, {1700000000, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

struct SettingsCallLog {
    std::vector<std::string> calls;
};

class SettingsRecordingHandler : public FileIOCompletionHandler {
public:
    // The handler is handed over in a unique_ptr, so a test cannot read it afterwards. What it
    // heard goes to a log outside, which must live until the last notification.
    explicit SettingsRecordingHandler(SettingsCallLog& log) : m_log(log) {}
    void onSaveCompleted(const char* path) override { m_log.calls.push_back(std::string("saved ") + path); }
    void onCancelled() override { m_log.calls.push_back("cancelled"); }

private:
    SettingsCallLog& m_log;
};

// Delivers the manager's notifications until the log has count calls.
bool deliverUntil(const SettingsCallLog& log, std::size_t count)
{
    return test_support::waitUntil([&] {
        // The log is checked before dispatching, so no further notifications are pulled once count
        // is reached. The test is >= because one dispatch may bring several calls.
        if (log.calls.size() >= count)
            return true;
        FileIOManager::instance().dispatchNotifications();
        return log.calls.size() >= count;
    });
}

class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest() : m_dataHome("XDG_DATA_HOME", m_temp.path().string()) {}

    std::string data(const std::string& relative) const { return m_temp.file(relative); }

    // The order of these two members matters: m_dataHome is built from m_temp's path, and on
    // destruction the variable is put back before m_temp goes.
    TempFolder m_temp;
    ScopedEnvironment m_dataHome;
};

TEST_F(SettingsFileTest, SetLocationBuildsBothPathsUnderTheDataFolder)
{
    struct Case {
        const char* fileName;
        Format format;
        std::int32_t flags;
        const char* primary;
        const char* alternate;
    };
    // An empty and a null file name both fall back to the second folder name, B. The format picks
    // .settings or .bsettings, compression appends .zz, and _alt goes before the extension. The
    // alternate path is built even without the alternating flag.
    const Case cases[] = {
        {"", Format::kBinaryFormat, kCompressed | kAlternating, "A/B/B.bsettings.zz", "A/B/B_alt.bsettings.zz"},
        {nullptr, Format::kJsonFormat, 0, "A/B/B.settings", "A/B/B_alt.settings"},
        {"prefs", Format::kJsonFormat, kCompressed, "A/B/prefs.settings.zz", "A/B/prefs_alt.settings.zz"},
        {"prefs", Format::kBinaryFormat, kAlternating, "A/B/prefs.bsettings", "A/B/prefs_alt.bsettings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primary);
        SettingFile settings;
        settings.setLocation("A", "B", c.fileName, c.format, c.flags);
        EXPECT_EQ(settings.getPrimaryPath().c_str(), data(c.primary));
        EXPECT_EQ(settings.getAlternatePath().c_str(), data(c.alternate));
        EXPECT_STREQ(settings.getCurrentPath(), settings.getPrimaryPath().c_str());
        EXPECT_EQ(settings.getStorageTransform(true), (c.flags & kCompressed) != 0 ? 1 : 0);
        EXPECT_EQ(settings.getStorageTransform(false), (c.flags & kCompressed) != 0 ? 2 : 0);
    }
    EXPECT_TRUE(fs::is_directory(data("A/B")));
}

TEST_F(SettingsFileTest, PathThatWouldBeCutLeavesNoPaths)
{
    SettingFile settings;
    // The second folder name has 300 characters. Both paths stay empty instead of holding a
    // shortened one, which could name some other file, and store and restore then fail.
    settings.setLocation("A", std::string(300, 'b').c_str(), "", Format::kJsonFormat, kAlternating);
    EXPECT_TRUE(settings.getPrimaryPath().isEmpty());
    EXPECT_TRUE(settings.getAlternatePath().isEmpty());
    settings.add("x")->setInt(1);
    EXPECT_FALSE(settings.store());
    EXPECT_FALSE(settings.restore());
}

TEST_F(SettingsFileTest, NewerFileIsCurrentEvenWithinOneSecond)
{
    SettingFile writer;
    writer.setLocation("A", "B", "", Format::kJsonFormat, 0);
    fill(writer, 1);
    ASSERT_TRUE(writer.store());
    // The writer has no alternating flag and fills only the primary file; the copy gives both
    // paths a valid file, so time alone decides.
    fs::copy_file(writer.getPrimaryPath().c_str(), writer.getAlternatePath().c_str());

    struct Case {
        long primaryNs;
        long alternateNs;
        bool alternateCurrent;
    };
    // Equal times keep the primary. The choice is made in setLocation, so each case sets the times
    // first and then builds a new object.
    const Case cases[] = {{100, 200, true}, {200, 100, false}, {100, 100, false}};
    for (const Case& c : cases) {
        setModifiedTime(writer.getPrimaryPath().c_str(), c.primaryNs);
        setModifiedTime(writer.getAlternatePath().c_str(), c.alternateNs);
        SettingFile settings;
        settings.setLocation("A", "B", "", Format::kJsonFormat, kAlternating);
        EXPECT_STREQ(settings.getCurrentPath(),
                     c.alternateCurrent ? settings.getAlternatePath().c_str() : settings.getPrimaryPath().c_str());
    }
}

TEST_F(SettingsFileTest, StoredSettingsRestoreInEveryForm)
{
    int round = 0;
    for (Format format : {Format::kJsonFormat, Format::kBinaryFormat}) {
        for (std::int32_t flags : {0, kCompressed, kAlternating, kCompressed | kAlternating}) {
            SCOPED_TRACE(round);
            const std::string sub = "S" + std::to_string(round++);
            SettingFile writer;
            writer.setLocation("A", sub.c_str(), "", format, flags);
            fill(writer, 42);
            ASSERT_TRUE(writer.store());
            SettingFile reader;
            reader.setLocation("A", sub.c_str(), "", format, flags);
            ASSERT_TRUE(reader.restore());
            EXPECT_EQ(generationOf(reader), 42);
        }
    }
}

TEST_F(SettingsFileTest, WithoutAlternatingFilesEverythingUsesThePrimaryPath)
{
    SettingFile settings;
    settings.setLocation("A", "B", "", Format::kJsonFormat, 0);
    fill(settings, 1);
    ASSERT_TRUE(settings.store());
    fill(settings, 2);
    ASSERT_TRUE(settings.store());
    EXPECT_FALSE(settings.switchFiles());
    EXPECT_TRUE(settings.restore());
    EXPECT_EQ(generationOf(settings), 2);
    EXPECT_STREQ(settings.getCurrentPath(), settings.getPrimaryPath().c_str());
    EXPECT_FALSE(fs::exists(settings.getAlternatePath().c_str()));
}

TEST_F(SettingsFileTest, CorruptNewerFileFallsBackToTheOlder)
{
    struct Case {
        const char* what;
        Format format;
        std::int32_t flags;
        std::string corrupt;
    };
    // The rows cover text and binary parsing and decompression, with input that is empty, cut
    // short or garbage. In each row the good save lies in the primary file and the bad bytes go to
    // the alternate.
    const Case cases[] = {
        {"truncated text", Format::kJsonFormat, kAlternating, "{\"generation\": 2, \"payload\": \"gen"},
        {"empty text", Format::kJsonFormat, kAlternating, ""},
        {"garbage binary", Format::kBinaryFormat, kAlternating, "\x7b\x69\xff\xff\xff\x7f"},
        {"garbage compressed", Format::kJsonFormat, kCompressed | kAlternating, "x\x9c not deflate data"},
        {"compressed cut short", Format::kBinaryFormat, kCompressed | kAlternating, "x\x9c"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sub = "C" + std::to_string(round++);
        {
            // The older, good copy in the primary file; the newer, corrupt one beside it.
            SettingFile writer;
            writer.setLocation("A", sub.c_str(), "", c.format, c.flags);
            fill(writer, 1);
            ASSERT_TRUE(writer.store());
            ASSERT_STREQ(writer.getCurrentPath(), writer.getAlternatePath().c_str());
        }
        SettingFile probe;
        probe.setLocation("A", sub.c_str(), "", c.format, c.flags);
        const std::string primary = probe.getPrimaryPath().c_str();
        const std::string alternate = probe.getAlternatePath().c_str();
        m_temp.write(fs::relative(alternate, m_temp.path()).string(), c.corrupt);
        // The times are set after the write, since writing changes them. 100 ns against 200 ns
        // makes the damaged file the newer one, which restore tries first.
        setModifiedTime(primary, 100);
        setModifiedTime(alternate, 200);

        SettingFile settings;
        settings.setLocation("A", sub.c_str(), "", c.format, c.flags);
        ASSERT_STREQ(settings.getCurrentPath(), alternate.c_str());
        // restore fails on the alternate, switches to the primary and loads it, then switches once
        // more. The current path is therefore the damaged file again, ready to be overwritten.
        ASSERT_TRUE(settings.restore());
        EXPECT_EQ(generationOf(settings), 1);
        // The next save overwrites the corrupt file and leaves the good one.
        EXPECT_STREQ(settings.getCurrentPath(), alternate.c_str());
        fill(settings, 2);
        ASSERT_TRUE(settings.store());
        SettingFile older;
        // Without the alternating flag the object looks at the primary path alone, which shows
        // that generation 1 is still there.
        older.setLocation("A", sub.c_str(), "", c.format, c.flags & ~kAlternating);
        ASSERT_TRUE(older.restore());
        EXPECT_EQ(generationOf(older), 1);
        SettingFile newer;
        newer.setLocation("A", sub.c_str(), "", c.format, c.flags);
        // The store gave the alternate file the present time, later than the fixed stamp of the
        // primary, so the new object picks it.
        ASSERT_TRUE(newer.restore());
        EXPECT_EQ(generationOf(newer), 2);
    }
}

TEST_F(SettingsFileTest, MissingFilesLoadNothing)
{
    for (std::int32_t flags : {0, kAlternating}) {
        SettingFile settings;
        settings.setLocation("A", "Missing", "", Format::kJsonFormat, flags);
        // restore empties the tree even when it finds no file, so this earlier member must be
        // gone.
        settings.add("stale")->setInt(1);
        EXPECT_FALSE(settings.restore());
        EXPECT_EQ(settings.count(), 0);
        // Two switches: back where it started.
        EXPECT_STREQ(settings.getCurrentPath(), settings.getPrimaryPath().c_str());
    }
}

TEST_F(SettingsFileTest, FailedStoreKeepsTheCurrentFile)
{
    SettingFile settings;
    settings.setLocation("A", "B", "", Format::kJsonFormat, kAlternating);
    // A folder where the file should be: the save cannot replace it.
    fs::create_directories(std::string(settings.getCurrentPath()) + "/blocker");
    fill(settings, 1);
    // A failed store must not switch: the other file may hold the last good save, and the next
    // store would overwrite it.
    EXPECT_FALSE(settings.store());
    EXPECT_STREQ(settings.getCurrentPath(), settings.getPrimaryPath().c_str());
    EXPECT_TRUE(settings.switchFiles());
    EXPECT_TRUE(settings.store());
    EXPECT_STREQ(settings.getCurrentPath(), settings.getPrimaryPath().c_str());
}

TEST_F(SettingsFileTest, RemoveFilesRemovesBothAndTellsTheTruth)
{
    SettingFile settings;
    settings.setLocation("A", "B", "", Format::kJsonFormat, kAlternating);
    fill(settings, 1);
    ASSERT_TRUE(settings.store());
    ASSERT_TRUE(settings.store());
    ASSERT_TRUE(fs::exists(settings.getPrimaryPath().c_str()));
    ASSERT_TRUE(fs::exists(settings.getAlternatePath().c_str()));
    EXPECT_TRUE(settings.removeFiles());
    EXPECT_FALSE(fs::exists(settings.getPrimaryPath().c_str()));
    EXPECT_FALSE(fs::exists(settings.getAlternatePath().c_str()));
    EXPECT_TRUE(settings.removeFiles());  // nothing left to remove

    // A folder in the place of a file cannot be removed as a file.
    fs::create_directories(std::string(settings.getAlternatePath().c_str()) + "/inner");
    // The current path is the primary again after two stores, so this save succeeds beside the
    // blocked alternate; removeFiles then reports failure but still deletes the primary.
    ASSERT_TRUE(settings.store());
    EXPECT_FALSE(settings.removeFiles());
    EXPECT_FALSE(fs::exists(settings.getPrimaryPath().c_str()));
}

TEST_F(SettingsFileTest, BackgroundStoreFlipsOnlyAfterTheSaveSucceeded)
{
    SettingFile settings;
    settings.setLocation("A", "B", "", Format::kBinaryFormat, kCompressed | kAlternating);
    const std::string primary = settings.getPrimaryPath().c_str();
    fill(settings, 1);

    SettingsCallLog log;
    ASSERT_TRUE(settings.storeInBackground(std::make_unique<SettingsRecordingHandler>(log)));
    // The switch waits for deliverUntil to dispatch the result, so the path is still the primary
    // here even if the file is already written.
    EXPECT_STREQ(settings.getCurrentPath(), primary.c_str());  // queued, not yet saved
    ASSERT_TRUE(deliverUntil(log, 1));
    EXPECT_EQ(log.calls.back(), "saved " + primary);
    EXPECT_STREQ(settings.getCurrentPath(), settings.getAlternatePath().c_str());

    // The alternate cannot be written: the handler hears of it, the bit stays.
    fs::create_directories(std::string(settings.getAlternatePath().c_str()) + "/blocker");
    ASSERT_TRUE(settings.storeInBackground(std::make_unique<SettingsRecordingHandler>(log)));
    ASSERT_TRUE(deliverUntil(log, 2));
    EXPECT_STREQ(settings.getCurrentPath(), settings.getAlternatePath().c_str());

    SettingFile reader;
    reader.setLocation("A", "B", "", Format::kBinaryFormat, kCompressed | kAlternating);
    ASSERT_TRUE(reader.restore());
    EXPECT_EQ(generationOf(reader), 1);
}

TEST_F(SettingsFileTest, TwoBackgroundStoresOfOneFileFlipOnce)
{
    SettingFile settings;
    settings.setLocation("A", "B", "", Format::kJsonFormat, kAlternating);
    fill(settings, 1);
    SettingsCallLog log;
    ASSERT_TRUE(settings.storeInBackground(std::make_unique<SettingsRecordingHandler>(log)));
    fill(settings, 2);
    // Nothing was dispatched since the first store, so this one aims at the primary too. If both
    // results switched, the path would end at the primary instead of the alternate, and the next
    // save would overwrite the newest file.
    ASSERT_TRUE(settings.storeInBackground(std::make_unique<SettingsRecordingHandler>(log)));
    ASSERT_TRUE(deliverUntil(log, 2));
    EXPECT_STREQ(settings.getCurrentPath(), settings.getAlternatePath().c_str());
    EXPECT_FALSE(fs::exists(settings.getAlternatePath().c_str()));
}

class GenerationPromise : public ArchiveUtils::AttributesPromise {
public:
    GenerationPromise(std::int64_t generation, bool succeeds) : m_generation(generation), m_succeeds(succeeds) {}
    // The member is handed over before the result is known, so a promise that returns false has
    // already produced output, and that output must not become a file.
    bool write(Core::AttributeHandler& handler) override
    {
        handler.setInt("generation", m_generation, 0);
        return m_succeeds;
    }

private:
    std::int64_t m_generation;
    bool m_succeeds;
};

TEST_F(SettingsFileTest, BackgroundPromiseSaveFlipsOnlyWhenWritten)
{
    SettingFile settings;
    settings.setLocation("A", "B", "", Format::kJsonFormat, kAlternating);
    SettingsCallLog log;
    settings.saveInBackground(std::make_unique<GenerationPromise>(7, false),
                              std::make_unique<SettingsRecordingHandler>(log));
    ASSERT_TRUE(deliverUntil(log, 1));
    EXPECT_STREQ(settings.getCurrentPath(), settings.getPrimaryPath().c_str());
    EXPECT_FALSE(fs::exists(settings.getPrimaryPath().c_str()));

    settings.saveInBackground(std::make_unique<GenerationPromise>(8, true),
                              std::make_unique<SettingsRecordingHandler>(log));
    ASSERT_TRUE(deliverUntil(log, 2));
    EXPECT_STREQ(settings.getCurrentPath(), settings.getAlternatePath().c_str());
    SettingFile reader;
    // Flags of 0 limit the reader to the primary path, which proves that the second save went
    // there after the failed one.
    reader.setLocation("A", "B", "", Format::kJsonFormat, 0);
    ASSERT_TRUE(reader.restore());
    EXPECT_EQ(reader.getInt("generation"), 8);
}

TEST_F(SettingsFileTest, ResultArrivingAfterTheSettingsWentIsHarmless)
{
    SettingsCallLog log;
    {
        SettingFile settings;
        settings.setLocation("A", "B", "", Format::kJsonFormat, kAlternating);
        fill(settings, 1);
        ASSERT_TRUE(settings.storeInBackground(std::make_unique<SettingsRecordingHandler>(log)));
    }
    // The settings object is gone before the result is dispatched, so completion must not reach
    // into it; the log is declared outside the block because the handler still writes to it.
    ASSERT_TRUE(deliverUntil(log, 1));
}

// A child saves over and over and is killed at some point of a save; the
// settings then load as one of the last saves, whole, never as an error.
TEST_F(SettingsFileTest, KillDuringSaveLeavesOldOrNewSettings)
{
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const Format format = round % 2 == 0 ? Format::kJsonFormat : Format::kBinaryFormat;
        // Rounds 0 and 3 are compressed and the format alternates, so the six rounds cover both
        // formats with and without compression.
        const std::int32_t flags = kAlternating | (round % 3 == 0 ? kCompressed : 0);
        const std::string sub = "K" + std::to_string(round);
        {
            SettingFile seed;
            seed.setLocation("A", sub.c_str(), "", format, flags);
            fill(seed, 0);
            ASSERT_TRUE(seed.store());
        }
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            SettingFile settings;
            settings.setLocation("A", sub.c_str(), "", format, flags);
            // _exit ends the child without destructors or exit handlers, which would act on the
            // fixture and test state copied from the parent. The codes 2, 3 and 4 tell which step
            // failed.
            if (!settings.restore())
                _exit(2);
            for (std::int64_t generation = 1; generation < 100000; ++generation) {
                fill(settings, generation);
                if (!settings.store())
                    _exit(3);
                // The number is sent only after store returned true, so what the parent reads is
                // known to be saved.
                if (write(acks[1], &generation, sizeof generation) != sizeof generation)
                    _exit(4);
            }
            _exit(0);
        }
        // While the parent holds the write end, a read would block forever if the child ended
        // early; with it closed, read returns 0 and the assertion fails.
        close(acks[1]);
        // Let a few saves complete, then kill at a point that varies by round:
        // the pause only moves the kill; every point must leave a whole file.
        std::int64_t acknowledged = 0;
        // This reads round % 3 + 1 numbers, which come in order from 1: round 5 reads three and
        // ends with acknowledged = 3.
        for (int i = 0; i <= round % 3; ++i)
            ASSERT_EQ(read(acks[0], &acknowledged, sizeof acknowledged), ssize_t(sizeof acknowledged));
        std::this_thread::sleep_for(std::chrono::microseconds(150 * round));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << WEXITSTATUS(status);
        close(acks[0]);

        SettingFile loaded;
        loaded.setLocation("A", sub.c_str(), "", format, flags);
        ASSERT_TRUE(loaded.restore());
        const std::int64_t generation = generationOf(loaded);
        // The two files hold consecutive saves; file times may tie, so either may be read.
        EXPECT_GE(generation, acknowledged - 1);
    }
}

TEST_F(SettingsFileTest, DevelopmentSettingsReadPathsFromTheHomeFolder)
{
    ScopedEnvironment home("HOME", m_temp.path().string());
    m_temp.write("core-development.json",
                 "{\"absolute\": \"/opt/tools\", \"dotted\": \"./tools\", \"plain\": \"bin/tools\", \"empty\": \"\"}");
    DevelopmentSettings settings;
    ASSERT_TRUE(settings.restore());
    struct Case {
        const char* name;
        // No value means that getPath must return false, as for an empty path and a missing name.
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"absolute", "/opt/tools"}, {"dotted", m_temp.file("./tools")},
        {"plain", "bin/tools"},  // only "." and ".." starts count as relative
        {"empty", std::nullopt},    {"missing", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::CString256 path;
        ASSERT_EQ(settings.getPath(c.name, path), c.path.has_value());
        if (c.path) {
            EXPECT_EQ(path.c_str(), *c.path);
        }
    }
    fs::remove(m_temp.path() / "core-development.json");
    EXPECT_FALSE(settings.restore());
}

}  // namespace
