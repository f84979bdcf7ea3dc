/*
 * Exercises direct loads and saves through FileStorageContext, then the same work queued on the
 * worker thread of a FileIOManager. A queued request normally answers an entry; a test waits until
 * it is done, then calls dispatchNotifications, which delivers the final handler call and frees
 * the entry. Handlers write into a CallLog shared by both threads, so its strings show which steps
 * ran and in what order. GateTask blocks the worker, which lets a test cancel work known to be
 * queued or running. Entry pointers and their results must not be used after the dispatch or
 * terminate that frees them.
 */
#include "framework/portable/file_io_manager.h"
#include "framework/portable/file_storage_context.h"
#include "framework/portable/zlib_streams.h"
#include "tests/framework/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Core::IO::MemoryStream;
using namespace Core::Portable;
using Entry = FileIOManager::NotifyEntry;

namespace {

// Takes the whole contents by length, whatever the read position, and keeps zero bytes, which
// compressed data may contain.
std::string textOf(const MemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.data()), std::size_t(stream.getLength()));
}

std::unique_ptr<MemoryStream> streamOf(const std::string& text)
{
    auto stream = std::make_unique<MemoryStream>();
    stream->writeBytes(text.data(), std::int32_t(text.size()));
    return stream;
}

std::string zlibOf(const std::string& text)
{
    // compressBound gives the largest size the result can have. compress then puts the real size
    // into length, and the string is cut to it.
    uLongf length = compressBound(uLong(text.size()));
    std::string out(length, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(text.data()),
             uLong(text.size()));
    out.resize(length);
    return out;
}

// Waits for the worker; a generous bound only guards against a hang.
bool waitDone(const Entry* entry)
{
    return test_support::waitUntil([&] { return entry->isDone(); });
}

// Records every call, from either thread.
struct CallLog {
    // Guards calls, since background callbacks add to it on the worker while the test thread
    // reads.
    std::mutex lock;
    std::vector<std::string> calls;

    void add(std::string call)
    {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(std::move(call));
    }
    // Hands out a copy, so that a test can compare it without holding the lock.
    std::vector<std::string> snapshot()
    {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }
};

// Turns each callback into one string, such as "m:background:<null>" for a load that failed. The
// log is held by reference while the manager owns the handler, so tests declare the log before the
// manager and it is destroyed after it.
class RecordingHandler : public FileIOCompletionHandler {
public:
    RecordingHandler(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void onSaveCompleted(const char*) override { m_log.add(m_name + ":saved"); }
    void onLoadCompleted(MemoryStream* stream, const char*) override
    {
        m_log.add(m_name + ":loaded:" + (stream != nullptr ? textOf(*stream) : "<null>"));
    }
    void onLoadedInBackground(MemoryStream* stream, const char*) override
    {
        m_log.add(m_name + ":background:" + (stream != nullptr ? textOf(*stream) : "<null>"));
    }
    void onCancelled() override { m_log.add(m_name + ":cancelled"); }

private:
    CallLog& m_log;
    std::string m_name;
};

// Holds the worker until released.
class GateTask : public BackgroundTask {
public:
    // Lives in the test and not in the task, because the manager owns the task and the test still
    // needs the flags. They are read and changed under the lock.
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool started = false;
        bool open = false;
        bool cancelled = false;
    };

    explicit GateTask(Gate& gate) : m_gate(gate) {}
    void perform() override
    {
        std::unique_lock<std::mutex> hold(m_gate.lock);
        m_gate.started = true;
        m_gate.changed.notify_all();
        // Waiting releases the lock; otherwise cancel, waitStarted and openGate would block for as
        // long as the worker is held.
        m_gate.changed.wait(hold, [&] { return m_gate.open; });
    }
    void cancel() override
    {
        std::lock_guard<std::mutex> hold(m_gate.lock);
        // Only notes the request. The gate stays shut, so a cancelled task goes on running until
        // openGate.
        m_gate.cancelled = true;
    }

private:
    Gate& m_gate;
};

// Once this returns, the worker is inside perform, and whatever is queued next has to wait behind
// it. The started flag covers a task that began before the wait.
void waitStarted(GateTask::Gate& gate)
{
    std::unique_lock<std::mutex> hold(gate.lock);
    gate.changed.wait(hold, [&] { return gate.started; });
}

void openGate(GateTask::Gate& gate)
{
    std::lock_guard<std::mutex> hold(gate.lock);
    gate.open = true;
    gate.changed.notify_all();
}

}  // namespace

TEST(FileStorageContext, LoadsWholeFilesAndReportsMissingOnes)
{
    TempFolder folder;
    folder.write("a.bin", "hello");
    folder.write("empty", "");
    auto stream = FileStorageContext::loadFileToMemory(folder.file("a.bin").c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(textOf(*stream), "hello");
    // The buffer is exactly as large as the five-byte file, with no spare room for growth.
    EXPECT_EQ(stream->capacity(), 5u);
    auto empty = FileStorageContext::loadFileToMemory(folder.file("empty").c_str());
    // An empty file gives an empty stream; null is left to mean failure, as for the missing file
    // and the folder below.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getLength(), 0);
    EXPECT_EQ(FileStorageContext::loadFileToMemory(folder.file("none").c_str()), nullptr);
    EXPECT_EQ(FileStorageContext::loadFileToMemory(folder.path().c_str()), nullptr);
}

TEST(FileStorageContext, TransformsOnTheWay)
{
    TempFolder folder;
    const std::string text(5000, 'z');
    folder.write("packed", zlibOf(text));
    auto& context = FileStorageContext::instance();
    auto unpacked = context.loadFile(folder.file("packed").c_str(), kTransformDecompress, 6000);
    ASSERT_NE(unpacked, nullptr);
    // The stream holds 5000 bytes although 6000 was passed, so the last argument does not set its
    // length.
    EXPECT_EQ(textOf(*unpacked), text);
    auto raw = context.loadFile(folder.file("packed").c_str(), kTransformNone, 0);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(textOf(*raw), zlibOf(text));
    EXPECT_EQ(context.loadFile(folder.file("packed").c_str(), 3, 0), nullptr);

    auto source = streamOf(text);
    ASSERT_TRUE(context.saveFile(folder.file("out").c_str(), *source, kTransformCompress));
    const std::string written = folder.read("out");
    std::string back(text.size(), '\0');
    // On entry length is the room in back, exactly the 5000 bytes expected; a longer result would
    // make uncompress fail instead of passing unnoticed.
    uLongf length = uLongf(back.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &length, reinterpret_cast<const Bytef*>(written.data()),
                         uLong(written.size())),
              Z_OK);
    EXPECT_EQ(back, text);
    EXPECT_EQ(textOf(*source), text);  // the stream stays the caller's
}

TEST(FileStorageContext, CorruptCompressedFileLoadsAsNull)
{
    TempFolder folder;
    std::string packed = zlibOf(std::string(3000, 'q'));
    // Flips one bit in the middle. The zlib header at the front stays intact, so the damage only
    // shows after decompression has begun.
    packed[packed.size() / 2] ^= 0x40;
    folder.write("bad", packed);
    EXPECT_EQ(FileStorageContext::instance().loadFile(folder.file("bad").c_str(), kTransformDecompress, 0), nullptr);
}

TEST(FileStorageContext, FailedSaveKeepsTheOldFile)
{
    TempFolder folder;
    folder.write("target", "old contents");
    // Plain text cannot be decompressed, so this save fails in its transform, and the target must
    // not have been touched by then.
    auto notZlib = streamOf("this is not zlib data");
    EXPECT_FALSE(
        FileStorageContext::instance().saveFile(folder.file("target").c_str(), *notZlib, kTransformDecompress));
    EXPECT_EQ(folder.read("target"), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary left
    auto data = streamOf("x");
    EXPECT_FALSE(FileStorageContext::saveMemoryToFile(folder.file("no/such/folder").c_str(), *data));
    EXPECT_FALSE(FileStorageContext::instance().saveFile(folder.file("target").c_str(), *data, 7));
    // A save that succeeds replaces the old contents as a whole: "x" remains, not "x" followed by
    // the rest of the longer text.
    ASSERT_TRUE(FileStorageContext::saveMemoryToFile(folder.file("target").c_str(), *data));
    EXPECT_EQ(folder.read("target"), "x");
}

TEST(FileStorageContext, RemoveFolderTreeDoesNotFollowLinks)
{
    TempFolder folder;
    namespace fs = std::filesystem;
    fs::create_directories(folder.path() / "tree/a/b");
    fs::create_directories(folder.path() / "outside");
    folder.write("outside/keep", "x");
    folder.write("tree/f", "x");
    folder.write("tree/a/b/g", "x");
    // The link sits inside the tree but points to a folder beside it. Removal has to delete the
    // link itself; going through it would delete outside/keep.
    fs::create_directory_symlink(folder.path() / "outside", folder.path() / "tree/a/link");
    EXPECT_TRUE(FileStorageContext::removeFolderTree(folder.file("tree").c_str()));
    EXPECT_FALSE(fs::exists(folder.path() / "tree"));
    EXPECT_EQ(folder.read("outside/keep"), "x");
    EXPECT_FALSE(FileStorageContext::removeFolderTree(folder.file("none").c_str()));
}

TEST(FileIOManager, MissingFileGivesDoneEntryWithNullStream)
{
    TempFolder folder;
    CallLog log;
    FileIOManager manager;
    // A missing file is not refused when queued. The caller still gets an entry, and the failure
    // shows later as a null result.
    Entry* entry =
        manager.loadFile(folder.file("missing").c_str(), std::make_unique<RecordingHandler>(log, "m"), kTransformNone);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, FileIOManager::kLoadKind);
    ASSERT_TRUE(waitDone(entry));
    EXPECT_EQ(entry->result, nullptr);
    // The background call is made before the entry counts as done, so it is already logged here
    // without any dispatch.
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"m:background:<null>"}));
    manager.dispatchNotifications();
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"m:background:<null>", "m:loaded:<null>"}));
    EXPECT_FALSE(manager.hasNotifyEntries());
}

TEST(FileIOManager, LoadsCompleteInTheOrderQueued)
{
    TempFolder folder;
    CallLog log;
    FileIOManager manager;
    std::vector<Entry*> entries;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "f" + std::to_string(i);
        folder.write(name, name);
        entries.push_back(manager.loadFile(folder.file(name).c_str(),
                                           std::make_unique<RecordingHandler>(log, std::to_string(i)), kTransformNone));
    }
    // Waiting for the last entry is enough, because the worker takes the loads in the order they
    // were queued.
    ASSERT_TRUE(waitDone(entries.back()));
    const std::vector<std::string> background = log.snapshot();
    ASSERT_EQ(background.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(background[std::size_t(i)], std::to_string(i) + ":background:f" + std::to_string(i));
    manager.dispatchNotifications();
    const std::vector<std::string> all = log.snapshot();
    // Five background calls come first, then the five loaded calls made by the dispatch, so the
    // call for load i is at index 5 + i.
    ASSERT_EQ(all.size(), 10u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(all[std::size_t(5 + i)], std::to_string(i) + ":loaded:f" + std::to_string(i));
}

TEST(FileIOManager, DecompressingLoadAndPlainLoadOfOneFile)
{
    TempFolder folder;
    folder.write("z", zlibOf("packed text"));
    FileIOManager manager;
    // A load without a handler still answers an entry, which is the only way to reach its result;
    // a save without a handler answers null.
    Entry* unpacked = manager.loadFile(folder.file("z").c_str(), nullptr, kTransformDecompress);
    Entry* raw = manager.loadFile(folder.file("z").c_str(), nullptr, kTransformNone);
    ASSERT_TRUE(waitDone(raw));
    ASSERT_TRUE(unpacked->isDone());
    ASSERT_NE(unpacked->result, nullptr);
    EXPECT_EQ(textOf(*unpacked->result), "packed text");
    EXPECT_EQ(textOf(*raw->result), zlibOf("packed text"));
    // The results are compared before this call because it frees both entries.
    manager.dispatchNotifications();
    EXPECT_FALSE(manager.hasNotifyEntries());
}

TEST(FileIOManager, SaveWithoutHandlerAnswersNullAndWritesTheFile)
{
    TempFolder folder;
    CallLog log;
    FileIOManager manager;
    EXPECT_EQ(manager.saveData(folder.file("plain").c_str(), streamOf("data"), nullptr, kTransformNone), nullptr);
    // The first save gave no entry to wait on. This one is queued behind it, so when it is done
    // the file "plain" has been written too.
    Entry* saved = manager.saveData(folder.file("packed").c_str(), streamOf("data"),
                                    std::make_unique<RecordingHandler>(log, "s"), kTransformCompress);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->kind, FileIOManager::kSaveKind);
    ASSERT_TRUE(waitDone(saved));
    EXPECT_EQ(folder.read("plain"), "data");
    const std::string packed = folder.read("packed");
    char back[16] = {};
    uLongf length = sizeof back;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back), &length, reinterpret_cast<const Bytef*>(packed.data()),
                         uLong(packed.size())),
              Z_OK);
    EXPECT_EQ(std::string(back, length), "data");
    manager.dispatchNotifications();
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"s:saved"}));
}

TEST(FileIOManager, PromiseMakesTheDataOnTheWorker)
{
    class Promise : public FileDataPromise {
    public:
        explicit Promise(std::thread::id& thread) : m_thread(thread) {}
        std::unique_ptr<MemoryStream> createData() override
        {
            m_thread = std::this_thread::get_id();
            return streamOf("promised");
        }

    private:
        std::thread::id& m_thread;
    };
    TempFolder folder;
    CallLog log;
    FileIOManager manager;
    std::thread::id worker;
    Entry* entry = manager.savePromise(folder.file("p").c_str(), std::make_unique<Promise>(worker),
                                       std::make_unique<RecordingHandler>(log, "p"), kTransformNone);
    ASSERT_TRUE(waitDone(entry));
    // A default thread id would pass this check even if createData had never run; the file
    // contents checked next prove that it did.
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(folder.read("p"), "promised");
}

TEST(FileIOManager, CancelBeforeStartNeverPerformsTheTask)
{
    TempFolder folder;
    folder.write("f", "x");
    CallLog log;
    FileIOManager manager;
    GateTask::Gate gate;
    Entry* blocker =
        manager.runExternal(std::make_unique<GateTask>(gate), "", std::make_unique<RecordingHandler>(log, "gate"), 5);
    // Without this wait the worker might not have taken the gate task yet, and the test would not
    // know what the load is queued behind.
    waitStarted(gate);
    Entry* load =
        manager.loadFile(folder.file("f").c_str(), std::make_unique<RecordingHandler>(log, "load"), kTransformNone);
    manager.cancel(load);
    EXPECT_TRUE(load->cancelled);
    manager.dispatchNotifications();  // the cancelled load is delivered at once
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"load:cancelled"}));
    openGate(gate);
    ASSERT_TRUE(waitDone(blocker));
    // Queued after the cancelled load, so once this is done the worker has passed that load's
    // place. Had the load been performed, "load:background:x" would be in the log.
    Entry* after = manager.loadFile(folder.file("f").c_str(), nullptr, kTransformNone);
    ASSERT_TRUE(waitDone(after));
    manager.dispatchNotifications();
    // The external task has no load or save kind: only its entry is freed.
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"load:cancelled"}));
    EXPECT_FALSE(manager.hasNotifyEntries());
}

TEST(FileIOManager, CancelWhileRunningWaitsForTheTask)
{
    CallLog log;
    FileIOManager manager;
    GateTask::Gate gate;
    // Uses the save kind so that the dispatch makes a handler call; with the kind 5 of the test
    // above nothing would be logged.
    Entry* running = manager.runExternal(std::make_unique<GateTask>(gate), "",
                                         std::make_unique<RecordingHandler>(log, "run"), FileIOManager::kSaveKind);
    waitStarted(gate);
    // Passes the request to the task but returns while it is still blocked. If it waited for the
    // end, the test would hang, as the gate is opened further down.
    manager.cancel(running);
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        EXPECT_TRUE(gate.cancelled);
    }
    manager.dispatchNotifications();
    EXPECT_TRUE(log.snapshot().empty());  // still running: the entry stays
    openGate(gate);
    ASSERT_TRUE(waitDone(running));
    manager.dispatchNotifications();
    // The task ran to its end, yet the handler hears of a cancel and not of a save.
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"run:cancelled"}));
}

TEST(FileIOManager, TerminateFreesEntriesNeverDelivered)
{
    TempFolder folder;
    CallLog log;
    FileIOManager manager;
    Entry* entry =
        manager.loadFile(folder.file("x").c_str(), std::make_unique<RecordingHandler>(log, "t"), kTransformNone);
    ASSERT_TRUE(waitDone(entry));
    // Drops the finished entry without its loaded call, so the log keeps only what the worker
    // wrote. The entry pointer is dead from here on.
    manager.terminate();
    EXPECT_FALSE(manager.hasNotifyEntries());
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"t:background:<null>"}));
}
