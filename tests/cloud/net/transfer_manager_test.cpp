// The transfer manager over the native file system and the scripted TLS
// server; deferred messages delivered by a pump as the host's idle would,
// on a clock the test moves.
#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/class_list.h"
#include "cloud/base/kernel.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/io/url.h"
#include "cloud/net/transfer_manager.h"
#include "cloud/system/native_file_system.h"
#include "cloud/system/settings.h"
#include "cloud/system/system_information.h"
#include "http_test_server.h"
#include "test_authority.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace transfer_manager_test {

using namespace Zyn;
using http_test::ScriptedServer;
using http_test::Step;
namespace fs = std::filesystem;

const SignalSource gFileSystemChannel("Zyn.FileSystem");
const SignalSource gTransfersChannel("Zyn.Transfers");
std::atomic<std::int64_t> gClock{1000000};
std::atomic<std::int64_t> gTick{0};

// Each reading moves the clock by the tick (0: it stands still).
std::int64_t testClock()
{
    return gClock.fetch_add(gTick.load()) + gTick.load();
}

// Moves no bytes: the test reports for it.
class IdleHandler final : public Unknown, public ITransferHandler {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (iid == kIidTransferHandler) {
            retain();
            *object = static_cast<ITransferHandler*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    Result start(ITransfer*, IStream*) override
    {
        ++starts;
        return kResultOk;
    }
    Result stop(ITransfer*) override
    {
        ++stops;
        return kResultOk;
    }
    int starts = 0;
    int stops = 0;
};

// Forwards to the native file system; the first removals fail.
class FlakyFileSystem final : public IFileSystem {
public:
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override
    {
        return native().openStream(url, mode, context);
    }
    bool fileExists(const IUrl& url) override { return native().fileExists(url); }
    bool removeFile(const IUrl& url, std::int32_t flags) override
    {
        ++removals;
        if (failures > 0) {
            --failures;
            return false;
        }
        return native().removeFile(url, flags);
    }
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override
    {
        return native().newIterator(folder, mode);
    }
    bool removeFolder(const IUrl& url, std::int32_t flags) override { return native().removeFolder(url, flags); }
    bool renameFile(const IUrl& url, const String& name, std::int32_t flags) override
    {
        return native().renameFile(url, name, flags);
    }
    bool moveFile(const IUrl& d, const IUrl& s, std::int32_t f, IUnknown* p) override
    {
        return native().moveFile(d, s, f, p);
    }
    bool copyFile(const IUrl& d, const IUrl& s, std::int32_t f, IUnknown* p) override
    {
        return native().copyFile(d, s, f, p);
    }
    bool isCaseSensitive() override { return true; }
    static IFileSystem& native() { return NativeFileSystem::instance(); }
    int failures = 0;
    int removals = 0;
};

// Records what runTransfer reports.
class ProgressRecorder final : public Unknown, public IProgressNotify {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void beginProgress() override {}
    void endProgress() override {}
    void setProgress(double fraction) override
    {
        values.push_back(fraction);
        if (onReport)
            onReport();
    }
    bool isCanceled() override { return cancel; }
    std::vector<double> values;
    std::function<void()> onReport;
    bool cancel = false;
};

class Recorder final : public Object {
public:
    void notify(ISubject*, Message* message) override { names.emplace_back(message->identifier()); }
    std::vector<std::string> names;
};

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Threads::isMainThread());
        char pattern[] = "/tmp/cloud-transfers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root + "/home/.config/Korvanta Music/Scrivo 5");
        fs::create_directories(root + "/in");
        const char* home = getenv("HOME");
        m_home = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
        setenv("HOME", (root + "/home").c_str(), 1);
        information.setApplicationInfo(String("Korvanta Music"), String("Scrivo"), 5);
        m_information = getSystemInformation();
        setSystemInformation(&information);
        m_fileSystem = getFileSystem();
        setFileSystem(&flaky);
        ClassList& classes = Kernel::instance().classList();
        if (classes.findByName("WebTransfer") == nullptr)
            classes.add(Transfer::metaClassRecord());
        if (classes.findByName("Section") == nullptr)
            classes.add(Settings::Section::metaClassRecord());
        gTick = 0;
        SignalHandler::instance().setClock(&testClock);
        folder.fromPosixPath((root + "/in").c_str(), kUrlFolder);
    }
    void TearDown() override
    {
        SignalHandler::instance().flush(nullptr);
        SignalHandler::instance().setClock(nullptr);
        setFileSystem(m_fileSystem);
        setSystemInformation(m_information);
        if (m_home)
            setenv("HOME", m_home->c_str(), 1);
        else
            unsetenv("HOME");
        std::error_code error;
        fs::remove_all(root, error);
    }

    static Url urlOf(const ScriptedServer& server, const char* path)
    {
        return Url(String(("https://localhost:" + std::to_string(server.port()) + path).c_str()));
    }
    std::string inFolder(const std::string& name) const { return root + "/in/" + name; }
    static void write(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Delivers what is due until the transfer has ended or 20 s have passed.
    static bool pumpUntilEnded(const Transfer& transfer)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (transfer.getState() == kTransferQueued || transfer.getState() == kTransferRunning) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            SignalHandler::instance().flush(nullptr);
            std::this_thread::yield();
        }
        return true;
    }
    static void report(Transfer& transfer, const char* name, std::int64_t value)
    {
        Variant argument;
        argument.setInt64(value);
        Message message(name, argument);
        transfer.notify(nullptr, &message);
    }

    std::string root;
    LinuxSystemInformation information;
    FlakyFileSystem flaky;
    Url folder;

private:
    std::optional<std::string> m_home;
    ISystemInformation* m_information = nullptr;
    IFileSystem* m_fileSystem = nullptr;
};

TEST_F(TransferTest, DownloadsIntoAFolderTakeTheLegalDispositionNameInsideIt)
{
    struct Case {
        const char* disposition;
        const char* existing;  // a file already in the folder, or null
        const char* temporary;  // the name written while running
        const char* final;  // the name after completion
    };
    const std::vector<Case> cases = {
        {"Report.pdf", nullptr, "Download.part", "Report.pdf"},
        {"Report.pdf", "Download.part", "Download(2).part", "Report.pdf"},
        {"con", nullptr, "Download.part", "con_"},
        {"Report.pdf", "Report.pdf", "Download.part", "Report(2).pdf"},
        {"../../x", nullptr, "Download.part", ".._.._x"},
        {"..", nullptr, "Download.part", "_.."},
        // No name in the reply: the temporary name stays.
        {"", nullptr, "Download.part", "Download.part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disposition + std::string(c.existing != nullptr ? c.existing : ""));
        fs::remove_all(root + "/in");
        fs::create_directories(root + "/in");
        if (c.existing != nullptr)
            write(inFolder(c.existing), "old");
        const std::string disposition =
            *c.disposition != '\0'
                ? std::string("Content-Disposition: attachment; filename=\"") + c.disposition + "\"\r\n"
                : std::string();
        const std::string reply = "HTTP/1.1 200 OK\r\n" + disposition + "Content-Length: 5\r\n\r\nhello";
        ScriptedServer server({{reply, Step::After::keep}}, &cloud_test::localhostCredential());
        TransferManager manager;
        Transfer* transfer = manager.createTransfer(folder, urlOf(server, "/get"), kTransferDownload, nullptr, nullptr);
        ASSERT_NE(transfer, nullptr);
        EXPECT_TRUE(transfer->isNameFromResponse());
        EXPECT_EQ(cloud_test::narrow(transfer->getFileName()), "Download.part");
        EXPECT_EQ(cloud_test::narrow(transfer->getSourceTitle()).rfind("localhost", 0), 0u);
        auto* channel = new Recorder;
        Subject::addObserver(gFileSystemChannel.get(), channel);
        ASSERT_EQ(manager.addTransfer(static_cast<ITransfer*>(transfer), kTransferSilent), kResultOk);
        EXPECT_EQ(cloud_test::narrow(transfer->getFileName()), c.temporary);
        ASSERT_TRUE(pumpUntilEnded(*transfer));
        EXPECT_EQ(transfer->getState(), kTransferCompleted);
        EXPECT_EQ(transfer->getFileSize(), 5);
        EXPECT_EQ(cloud_test::narrow(transfer->getFileName()), c.final);
        EXPECT_EQ(read(inFolder(c.final)), "hello");
        if (std::string(c.temporary) != c.final && (c.existing == nullptr || c.temporary != std::string(c.existing))) {
            EXPECT_FALSE(fs::exists(inFolder(c.temporary)));
        }
        EXPECT_EQ(Url(transfer->getDestination()).getPosixPathString(), inFolder(c.final));
        // Nothing left the folder.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string path = entry.path().string();
            EXPECT_TRUE(path.rfind(root + "/in", 0) == 0 || path.rfind(root + "/home", 0) == 0) << path;
        }
        SignalHandler::instance().flush(nullptr);
        EXPECT_EQ(channel->names, std::vector<std::string>{"FileCreated"});
        Subject::removeObserver(gFileSystemChannel.get(), channel);
        channel->release();
        EXPECT_EQ(manager.removeTransfer(static_cast<ITransfer*>(transfer), false), kResultOk);
        transfer->release();
    }
}

TEST_F(TransferTest, ATransfersLocationIsTakenAsOneFromOutside)
{
    // The framework's own protocols are refused: the download fails and its file goes.
    TransferManager manager;
    Url target;
    target.fromPosixPath(inFolder("settings.bin").c_str(), kUrlFile);
    Transfer* transfer =
        manager.createTransfer(target, Url(String("local://$APPSETTINGS/x")), kTransferDownload, nullptr, nullptr);
    ASSERT_EQ(manager.addTransfer(static_cast<ITransfer*>(transfer), kTransferSilent), kResultOk);
    ASSERT_TRUE(pumpUntilEnded(*transfer));
    EXPECT_EQ(transfer->getState(), kTransferFailed);
    EXPECT_FALSE(fs::exists(inFolder("settings.bin")));
    manager.removeTransfer(static_cast<ITransfer*>(transfer), false);
    transfer->release();

    // A handler that cannot start ends the transfer at once.
    class Refusing final : public Unknown, public ITransferHandler {
    public:
        Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
        std::uint32_t retain() override { return retainCount(); }
        std::uint32_t release() override { return releaseCount(); }
        Result start(ITransfer*, IStream*) override { return kResultFailed; }
        Result stop(ITransfer*) override { return kResultOk; }
    };
    auto* refusing = new Refusing;
    Transfer* refused =
        manager.createTransfer(target, Url(String("https://a.example/r")), kTransferDownload, nullptr, refusing);
    ASSERT_EQ(manager.addTransfer(static_cast<ITransfer*>(refused), kTransferSilent), kResultOk);
    EXPECT_EQ(refused->getState(), kTransferFailed);
    EXPECT_FALSE(fs::exists(inFolder("settings.bin")));
    manager.removeTransfer(static_cast<ITransfer*>(refused), false);
    refused->release();
    refusing->release();
}

TEST_F(TransferTest, TheQueueStartsOneAtATimeAndRunningOnesStayListed)
{
    TransferManager manager;
    auto* handler = new IdleHandler;
    const Url first(String("https://a.example/one"));
    const Url second(String("https://a.example/two"));
    Url target1;
    target1.fromPosixPath(inFolder("one.bin").c_str(), kUrlFile);
    Url target2;
    target2.fromPosixPath(inFolder("two.bin").c_str(), kUrlFile);
    Transfer* running = manager.createTransfer(target1, first, kTransferDownload, nullptr, handler);
    Transfer* waiting = manager.createTransfer(target2, second, kTransferDownload, nullptr, handler);
    auto* observer = new Recorder;
    manager.addObserver(observer);
    auto* reveal = new Recorder;
    Subject::addObserver(gTransfersChannel.get(), reveal);
    EXPECT_EQ(manager.addTransfer(static_cast<ITransfer*>(running), kTransferQueueIfBusy), kResultOk);
    EXPECT_EQ(running->getState(), kTransferRunning);
    EXPECT_EQ(manager.addTransfer(static_cast<ITransfer*>(waiting), kTransferQueueIfBusy), kResultOk);
    EXPECT_EQ(waiting->getState(), kTransferQueued);
    EXPECT_EQ(handler->starts, 1);
    // Only the one that started unasked for silence is revealed.
    SignalHandler::instance().flush(nullptr);
    EXPECT_EQ(reveal->names, std::vector<std::string>{"RevealTransfer"});
    Subject::removeObserver(gTransfersChannel.get(), reveal);
    reveal->release();
    EXPECT_EQ(manager.addTransfer(static_cast<ITransfer*>(waiting), 0), kResultUnexpected);
    auto* plain = new Object;
    EXPECT_EQ(manager.addTransfer(plain->asUnknown(), 0), kResultInvalidArgument);
    plain->release();

    std::int32_t counted = 5;
    std::int32_t total = 0;
    manager.countTransfers(counted, total);
    EXPECT_EQ(counted, 6);
    EXPECT_EQ(total, 2);

    // A running one without the cancel flag stays.
    EXPECT_EQ(manager.removeTransfer(static_cast<ITransfer*>(running), false), kResultFalse);
    EXPECT_EQ(manager.transfers().size(), 2u);
    EXPECT_EQ(manager.restartTransfer(static_cast<ITransfer*>(running)), kResultFalse);

    // The running one ends: the queued one starts.
    report(*running, "downloadComplete", 0);
    EXPECT_EQ(running->getState(), kTransferCompleted);
    EXPECT_EQ(waiting->getState(), kTransferRunning);
    EXPECT_EQ(handler->starts, 2);
    EXPECT_NE(running->getTimestamp().year, 1900);

    // Canceling stops through the handler; a canceled one can restart.
    EXPECT_EQ(manager.cancelTransfer(static_cast<ITransfer*>(waiting)), kResultOk);
    EXPECT_EQ(waiting->getState(), kTransferCanceled);
    EXPECT_EQ(handler->stops, 1);
    EXPECT_EQ(manager.restartTransfer(static_cast<ITransfer*>(waiting)), kResultOk);
    EXPECT_EQ(waiting->getState(), kTransferRunning);
    EXPECT_EQ(manager.removeTransfer(static_cast<ITransfer*>(waiting), true), kResultOk);
    EXPECT_EQ(waiting->getState(), kTransferQueued);

    // Equality: direction and source.
    Transfer* same = manager.createTransfer(target2, first, kTransferDownload, nullptr, nullptr);
    EXPECT_EQ(manager.findTransfer(static_cast<ITransfer*>(same)), running);
    same->release();
    EXPECT_EQ(manager.removeAll(false), kResultOk);
    EXPECT_TRUE(manager.transfers().empty());
    EXPECT_EQ(observer->names,
              (std::vector<std::string>{"transferAdded", "transferAdded", "transferRemoved", "transferRemoved"}));
    manager.removeObserver(observer);
    observer->release();
    running->release();
    waiting->release();
    handler->release();
}

TEST_F(TransferTest, CompletedTransfersAreStoredAndRestored)
{
    auto* handler = new IdleHandler;
    {
        TransferManager manager;
        EXPECT_EQ(manager.storeCompleted(), kResultFalse);
        EXPECT_FALSE(fs::exists(root + "/home/.config/Korvanta Music/Scrivo 5/TransferManager.settings"));
        EXPECT_EQ(manager.restoreCompleted(), kResultOk);
        Url target;
        target.fromPosixPath(inFolder("kept.bin").c_str(), kUrlFile);
        Transfer* sized =
            manager.createTransfer(target, Url(String("https://a.example/kept")), kTransferDownload, nullptr, handler);
        Transfer* unsized =
            manager.createTransfer(target, Url(String("https://a.example/other")), kTransferDownload, nullptr, handler);
        manager.addTransfer(static_cast<ITransfer*>(sized), kTransferSilent);
        report(*sized, "contentLengthNotify", 1234);
        report(*sized, "downloadComplete", 0);
        manager.addTransfer(static_cast<ITransfer*>(unsized), kTransferSilent);
        report(*unsized, "downloadComplete", 0);
        sized->release();
        unsized->release();
    }
    {
        TransferManager manager;
        ASSERT_EQ(manager.restoreCompleted(), kResultOk);
        ASSERT_EQ(manager.transfers().size(), 2u);
        Transfer* first = manager.transfers()[0];
        EXPECT_EQ(first->getState(), kTransferCompleted);
        EXPECT_EQ(first->getFileSize(), 1234);
        EXPECT_EQ(cloud_test::narrow(first->getSourceTitle()), "a.example");
        EXPECT_EQ(Url(first->getDestination()).getPosixPathString(), inFolder("kept.bin"));
        EXPECT_EQ(manager.transfers()[1]->getFileSize(), -1);
    }
    // A record without size or timestamp keeps the defaults.
    Attributes bare;
    bare.setInt("direction", 1);
    bare.setString("fileName", String("bare.bin"));
    Storage storage(bare);
    Transfer restored;
    ASSERT_TRUE(restored.load(storage));
    EXPECT_EQ(restored.getFileSize(), -1);
    EXPECT_EQ(restored.getTimestamp().year, 1900);
    EXPECT_EQ(restored.getTimestamp().month, 1);
    EXPECT_EQ(restored.getTimestamp().day, 1);
    // Written in the record's order, the default time left out.
    Attributes saved;
    Storage out(saved);
    ASSERT_TRUE(restored.save(out));
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < saved.countAttributes(); ++i) {
        CString name;
        saved.getAttributeName(name, i);
        names.emplace_back(name.chars());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"direction", "fileName", "dst", "srcTitle"}));
    handler->release();
}

TEST_F(TransferTest, AFailedDownloadsFileIsRemovedOrRetriedASecondLater)
{
    auto* handler = new IdleHandler;
    TransferManager manager;
    for (int failures : {0, 1}) {
        SCOPED_TRACE(failures);
        Url target;
        target.fromPosixPath(inFolder("partial.bin").c_str(), kUrlFile);
        Transfer* transfer =
            manager.createTransfer(target, Url(String("https://a.example/f")), kTransferDownload, nullptr, handler);
        ASSERT_EQ(manager.addTransfer(static_cast<ITransfer*>(transfer), kTransferSilent), kResultOk);
        ASSERT_TRUE(fs::exists(inFolder("partial.bin")));
        flaky.failures = failures;
        report(*transfer, "downloadComplete", 5);
        EXPECT_EQ(transfer->getState(), kTransferFailed);
        EXPECT_EQ(fs::exists(inFolder("partial.bin")), failures > 0);
        gClock += 999;
        SignalHandler::instance().flush(nullptr);
        EXPECT_EQ(fs::exists(inFolder("partial.bin")), failures > 0);
        gClock += 1;
        SignalHandler::instance().flush(nullptr);
        EXPECT_FALSE(fs::exists(inFolder("partial.bin")));
        manager.removeTransfer(static_cast<ITransfer*>(transfer), false);
        transfer->release();
    }
    handler->release();
}

TEST_F(TransferTest, SpeedIsReadOnceASecondOnTheTestsClock)
{
    auto* handler = new IdleHandler;
    TransferManager manager;
    Url target;
    target.fromPosixPath(inFolder("speed.bin").c_str(), kUrlFile);
    Transfer* transfer =
        manager.createTransfer(target, Url(String("https://a.example/s")), kTransferDownload, nullptr, handler);
    manager.addTransfer(static_cast<ITransfer*>(transfer), kTransferSilent);
    report(*transfer, "contentLengthNotify", 10000);  // notes the time
    Variant half;
    half.setFloat(0.5);
    Message progress("progressNotify", half);
    gClock += 999;
    transfer->notify(nullptr, &progress);
    EXPECT_EQ(transfer->getSpeed(), 0.0);
    gClock += 1;
    transfer->notify(nullptr, &progress);
    EXPECT_DOUBLE_EQ(transfer->getSpeed(), 5000.0);
    manager.cancelTransfer(static_cast<ITransfer*>(transfer));
    transfer->release();
    handler->release();
}

TEST_F(TransferTest, RunTransferReportsAnUnknownSizeAndReturnsOnTheMainThread)
{
    // An unknown size: -1 to the progress object; a cancel answers the abort result.
    auto* handler = new IdleHandler;
    TransferManager manager;
    Url target;
    target.fromPosixPath(inFolder("run.bin").c_str(), kUrlFile);
    Transfer* transfer =
        manager.createTransfer(target, Url(String("https://a.example/r")), kTransferDownload, nullptr, handler);
    auto* progress = new ProgressRecorder;
    progress->onReport = [&] { progress->cancel = true; };
    gTick = 5;
    EXPECT_EQ(manager.runTransfer(static_cast<ITransfer*>(transfer), progress), kResultAbort);
    ASSERT_FALSE(progress->values.empty());
    EXPECT_EQ(progress->values[0], -1.0);
    EXPECT_EQ(handler->stops, 1);
    EXPECT_EQ(manager.runTransfer(static_cast<ITransfer*>(transfer), progress), kResultInvalidArgument);
    transfer->release();
    progress->release();

    // A real download on the main thread: its reports are deferred messages
    // that only runTransfer's own flushing delivers.
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndata", Step::After::keep}},
                          &cloud_test::localhostCredential());
    Url destination;
    destination.fromPosixPath(inFolder("fetched.bin").c_str(), kUrlFile);
    EXPECT_EQ(manager.downloadFile(destination, urlOf(server, "/f"), nullptr, nullptr), kResultOk);
    EXPECT_EQ(read(inFolder("fetched.bin")), "data");
    gTick = 0;
    handler->release();
}

}  // namespace transfer_manager_test
