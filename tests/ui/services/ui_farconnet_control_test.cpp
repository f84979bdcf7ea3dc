/*
 * Exercises the FARCONNET controller end to end by playing the program that pushes files to
 * Scrivo. FakeSender finds the Scrivo server, sends JSON push requests and answers the file
 * requests that come back, while the tests pump control.poll() and then look at the received
 * entries, the disk and the crash log. With the in-process transport both sides share one network
 * manager, so polling the controller also drives the sender; the last test forks a second process
 * and uses the local transport. The transport is chosen before the controller is created, and the
 * controller must be registered before a sender can find it.
 */
#include "ui/services/ui_farconnet_control.h"

#include "platform/crash_log.h"
#include "platform/registry.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/platform/farcon/farcon_test_access.h"
#include "tests/ui/services/farcon_bytes_reader.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Korvanta::Farcon {
namespace {

INetworkManager& net()
{
    return *FarconGetNetworkManager();
}
IFileTransferManager& files()
{
    return *FarconGetFileTransferManager();
}

// Tests the condition before the first poll, so one that already holds returns true without a
// message being handled. Without the ten-second deadline an answer that fails to come would hang
// the run; instead the caller gets false. steady_clock keeps the limit independent of changes to
// the system time.
bool pollUntil(const std::function<void()>& poll, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        poll();
        std::this_thread::yield();
    }
    return true;
}

std::string contentOf(const std::string& name)
{
    return "bytes of " + name + std::string(5000, char('a' + name.size() % 26));
}

// The sending program: finds servers, pushes requests, serves what is asked
// (at once, or when released).
struct FakeSender final : IEventHandler, INetworkListener {
    std::int32_t id = 0;
    // Server id of Scrivo as last announced, 0 while none is known. Tests wait on it, and push
    // uses it as the receiver.
    std::int32_t scrivo = 0;
    bool hold = false;
    // Counts file data messages that reach the sender. A push makes this side send files, not
    // receive them, so a count above 0 means Scrivo gave out file content.
    int dataBlocks = 0;
    std::vector<FileRequestRecord> requests;
    std::vector<FileRequestRecord> held;

    FakeSender()
    {
        // The handler comes first, so id is filled in before a push or a file request needs it.
        // Adding the listener also reports servers that are already there: with the in-process
        // transport, tests find scrivo set right after construction, without a poll.
        net().registerEventHandler(&id, this);
        net().addListener(this);
    }
    ~FakeSender()
    {
        // Both registrations hold a pointer to this object, so they are undone before it goes, in
        // the reverse order of the constructor.
        net().removeListener(this);
        net().unregisterEventHandler(this);
    }
    void serverAvailable(std::int32_t server, const ServerDescription& d) override
    {
        // Name and category must both match. The null checks come first because strcmp may not be
        // given a null pointer.
        if (d.name && d.cat && std::strcmp(d.name, "Scrivo") == 0 && std::strcmp(d.cat, "DAW") == 0)
            scrivo = server;
    }
    void serverUnavailable(std::int32_t server) override
    {
        // Another server going away must leave the known id alone.
        if (server == scrivo)
            scrivo = 0;
    }
    void serverChanged(std::int32_t) override {}
    std::int32_t handleEvent(void*, const MessageHeader& m) override
    {
        if (m.type == kTypeFileData)
            ++dataBlocks;
        // The cast from the header to the full record holds only for this message type, so the
        // type is checked first. The vectors store copies, which lets a held request be served
        // after this call has returned.
        if (m.type == kTypeFileRequest) {
            const auto& request = reinterpret_cast<const FileRequestRecord&>(m);
            requests.push_back(request);
            if (hold)
                held.push_back(request);
            else
                serve(request);
        } else if (m.type == kTypeFileStatus) {
            // Status messages are passed on to the file transfer manager, which runs the transfers
            // that serve starts.
            files().handleEvent(nullptr, m);
        }
        return 0;
    }
    void serve(const FileRequestRecord& request)
    {
        // The content is built from the path as requested, so a test can recompute it by calling
        // contentOf with the same relative name.
        auto* reader = new test_fakes::Bytes_reader;
        reader->bytes = contentOf(request.path);
        files().startTransfer(reader, kTransferSend, request);
    }
    void release()
    {
        // Cleared before the loop: a request that arrives during the serving is then answered at
        // once and does not grow held while it is being iterated.
        hold = false;
        for (const auto& request : held)
            serve(request);
        held.clear();
    }
    void push(const std::string& payload, std::int32_t type = kTypeJsonMessage)
    {
        // The record points into payload instead of copying it, so the string must outlive the
        // sendMessage call. The length travels separately, which lets a zipped payload contain
        // zero bytes.
        AttributeMessageRecord m;
        m.header = makeHeader(type, id, scrivo);
        m.payload = reinterpret_cast<const std::uint8_t*>(payload.data());
        m.length = std::int32_t(payload.size());
        ASSERT_EQ(net().sendMessage(m.header, 0), kResultOk);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& r : requests)
            out.emplace_back(r.path);
        return out;
    }
};

// Matches a substring, so a test can name just the fixed part of a message. The log is shared by
// the whole process, and an older entry would match as well unless the log is cleared first.
bool logged(const char16_t* text)
{
    for (const auto& entry : platform::CrashLog::instance().entries())
        if (entry.text.find(text) != std::u16string::npos)
            return true;
    return false;
}

// Gives each test a fresh folder and an empty crash log, and takes down the controller and the
// folder afterwards. A test sets the transport itself before it calls start.
class FarconControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/farcon-control-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        platform::CrashLog::instance().setEchoToStderr(false);
        platform::CrashLog_test_access::clear();
    }
    void TearDown() override
    {
        // The controller goes first, so it is no longer there to write when its folder is removed.
        // Some tests have destroyed it already, so this call may find none.
        destroyFarconControl();
        std::filesystem::remove_all(m_folder);
    }
    UI_farconnet_control& start()
    {
        // Uses EXPECT because the ASSERT macros need a function that returns void. The folder is
        // set before the server is registered, so no push can arrive while the default location is
        // still in force.
        ustring error;
        EXPECT_TRUE(createFarconControl(error)) << toUtf8(error);
        UI_farconnet_control* control = farconControl();
        control->setTemporaryFolder(m_folder);
        EXPECT_TRUE(control->registerServer(error)) << toUtf8(error);
        return *control;
    }
    // Pushes and polls until the sender has count requests in all.
    void pushAndWait(UI_farconnet_control& control, FakeSender& sender, const std::string& json, std::size_t count)
    {
        // A failed assertion leaves this helper but not the calling test. The JSON in the message
        // tells which push got no answer.
        sender.push(json);
        ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return sender.requests.size() >= count; })) << json;
    }
    // Pushes, then polls long enough for the message to have been handled.
    void pushAndSettle(UI_farconnet_control& control, FakeSender& sender, const std::string& payload,
                       std::int32_t type = kTypeJsonMessage)
    {
        sender.push(payload, type);
        // A fixed number of polls, because these pushes are mostly expected to cause nothing and
        // so offer no condition to wait for.
        for (int k = 0; k < 4; ++k)
            control.poll();
    }
    std::filesystem::path m_folder;
};

TEST_F(FarconControlTest, ASecondCreationKeepsTheFirst)
{
    setTransport(Transport::inProcess);
    ustring error;
    ASSERT_TRUE(createFarconControl(error));
    UI_farconnet_control* first = farconControl();
    ASSERT_NE(first, nullptr);
    // A repeated creation still returns true; the text in error is what tells the caller that the
    // existing controller was kept.
    EXPECT_TRUE(createFarconControl(error));
    EXPECT_EQ(error, u"The FARCONNET controller is already created.");
    EXPECT_EQ(farconControl(), first);
    // A location of 1 wins over the computer name, which is shown when the location is 0.
    ServerRecord here;
    here.location = 1;
    std::strcpy(here.computerName, "far");
    EXPECT_EQ(serverDisplayName(here), u"This computer");
    here.location = 0;
    EXPECT_EQ(serverDisplayName(here), u"far");
    destroyFarconControl();
    EXPECT_EQ(farconControl(), nullptr);
}

TEST(FarconNetworkSetting, ReadFromTheUsersPreferencesAndEmptyByDefault)
{
    platform::RegistryHive user;
    const ustring root = u"Software/Scrivo Music/Scrivo 1";
    EXPECT_EQ(farconNetworkSetting(user, root), "");
    ASSERT_TRUE(user.setText(root + u"/Preferences", u"FarconNetwork", u"192.168.1.20:47810"));
    EXPECT_EQ(farconNetworkSetting(user, root), "192.168.1.20:47810");
    // The number replaces the text stored under the same name. A value of the wrong type reads
    // like an absent one.
    ASSERT_TRUE(user.setDword(root + u"/Preferences", u"FarconNetwork", 5));
    EXPECT_EQ(farconNetworkSetting(user, root), "");

    // The received-file limit in MiB; absent, 0 or text keeps the default.
    EXPECT_EQ(farconMaxFileSetting(user, root), UI_farconnet_control::kDefaultMaxReceivedFileBytes);
    // One MiB is 1 << 20 = 1048576 bytes. The 8192 row gives 8589934592 bytes, which does not fit
    // in 32 bits, so the shift has to be done on a 64-bit value.
    const struct {
        std::uint32_t megabytes;
        std::int64_t bytes;
    } rows[] = {
        {1, 1 << 20}, {0, UI_farconnet_control::kDefaultMaxReceivedFileBytes}, {8192, std::int64_t(8192) << 20}};
    for (const auto& row : rows) {
        ASSERT_TRUE(user.setDword(root + u"/Preferences", u"FarconMaxFileMB", row.megabytes));
        EXPECT_EQ(farconMaxFileSetting(user, root), row.bytes) << row.megabytes;
    }
    ASSERT_TRUE(user.setText(root + u"/Preferences", u"FarconMaxFileMB", u"12"));
    EXPECT_EQ(farconMaxFileSetting(user, root), UI_farconnet_control::kDefaultMaxReceivedFileBytes);
}

TEST_F(FarconControlTest, RequestsThatAreNotPushesOrAreBrokenDoNothing)
{
    setTransport(Transport::inProcess);
    UI_farconnet_control& control = start();
    FakeSender sender;
    ASSERT_NE(sender.scrivo, 0);
    // An empty object, a lone brace and a request with another id are passed over without a log
    // entry, so messages meant for other uses do not fill the log.
    pushAndSettle(control, sender, "{}");
    pushAndSettle(control, sender, "{");
    pushAndSettle(control, sender, "{\"id\":\"Other\",\"primaryFile\":\"a.scrivex\"}");
    EXPECT_TRUE(sender.requests.empty());
    EXPECT_TRUE(platform::CrashLog::instance().entries().empty());

    // Once a message names PushFiles, a missing primaryFile counts as an error, and the log quotes
    // the message text.
    pushAndSettle(control, sender, "{\"id\":\"PushFiles\",\"usage\":\"x\"}");
    pushAndSettle(control, sender, "{\"id\":\"PushFiles\",");
    EXPECT_TRUE(sender.requests.empty());
    EXPECT_TRUE(logged(u"Error reading FARCONNET message; "));
    EXPECT_TRUE(logged(u"{\"id\":\"PushFiles\",\"usage\":\"x\"}"));

    // A 100 MB zlib bomb: refused at the cap, logged, nothing asked for.
    platform::CrashLog_test_access::clear();
    // The buffer holds 104857600 spaces, a hundred times the cap of 1048576 bytes. Spaces are
    // plain JSON white space and compress to very little, so the payload sent is small and its
    // size shows only while inflating.
    const std::vector<std::uint8_t> zeros(100u << 20, ' ');
    std::vector<std::uint8_t> bomb;
    ASSERT_TRUE(deflateBytes(zeros.data(), zeros.size(), bomb));
    pushAndSettle(control, sender, std::string(bomb.begin(), bomb.end()), kTypeZippedJsonMessage);
    EXPECT_TRUE(sender.requests.empty());
    EXPECT_TRUE(logged(u"inflates beyond 1048576 bytes"));

    // A compressed request within the cap is read.
    const std::string json = "{\"id\":\"PushFiles\",\"primaryFile\":\"z.scrivex\"}";
    std::vector<std::uint8_t> packed;
    ASSERT_TRUE(deflateBytes(reinterpret_cast<const std::uint8_t*>(json.data()), json.size(), packed));
    sender.push(std::string(packed.begin(), packed.end()), kTypeZippedJsonMessage);
    // The count is exactly 1 because none of the earlier messages led to a request. It also shows
    // that the controller still works after refusing the oversized one.
    ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return sender.requests.size() == 1; }));
}

TEST_F(FarconControlTest, MergeRequestIsTrueOrOne)
{
    setTransport(Transport::inProcess);
    UI_farconnet_control& control = start();
    FakeSender sender;
    const struct {
        const char* value;
        bool merge;
    } rows[] = {{"true", true}, {"1", true}, {"\"yes\"", false}, {"false", false}, {"0", false}};
    // Requests add up over the sender's lifetime, so row number n waits for n requests in all.
    std::size_t count = 0;
    for (const auto& row : rows) {
        pushAndWait(control, sender,
                    std::string("{\"id\":\"PushFiles\",\"primaryFile\":\"m.scrivex\",\"usage\":\"Lead\","
                                "\"mergeRequest\":") +
                        row.value + "}",
                    ++count);
        ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return control.hasReceivedFiles(); }));
        std::vector<ReceivedFile> taken;
        control.takeReceivedFiles(taken);
        // Emptied after the take, so that the next row's wait is met by its own push and not by
        // the entry just examined.
        control.clearReceivedFiles();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].merge, row.merge) << row.value;
        EXPECT_EQ(taken[0].usage, u"Lead");
        EXPECT_TRUE(taken[0].primary);
    }
}

TEST_F(FarconControlTest, APushFetchesEveryFileBeforeTheShellSeesThem)
{
    setTransport(Transport::inProcess);
    UI_farconnet_control& control = start();
    FakeSender sender;
    // Set before the push, so the requests are recorded but stay unanswered and the state during
    // the transfers can be examined.
    sender.hold = true;
    pushAndWait(control, sender,
                "{\"id\":\"PushFiles\",\"primaryFile\":\"Song.scrivex\",\"usage\":\"Take 1\","
                "\"assetList\":[\"Media/a.wav\",\"Media/b.wav\"]}",
                3);
    // The primary file is requested first, then the assets in the order of the list.
    EXPECT_EQ(sender.names(), (std::vector<std::string>{"Song.scrivex", "Media/a.wav", "Media/b.wav"}));
    for (const auto& r : sender.requests) {
        EXPECT_EQ(r.command, kCommandRetrieve);
        EXPECT_EQ(r.header.receiver, sender.id);
        EXPECT_EQ(r.secondPath[0], 0);
    }
    control.poll();
    EXPECT_FALSE(control.hasReceivedFiles());  // the transfers still run
    std::vector<ReceivedFile> taken;
    control.takeReceivedFiles(taken);
    // The entries can be taken while their files are still on the way, so the paths are known
    // before the content. hasReceivedFiles is what tells the shell that the files may be opened.
    ASSERT_EQ(taken.size(), 3u);
    const std::filesystem::path folder = std::filesystem::path(toUtf8(taken[0].path)).parent_path();
    // The layout is m_folder / kApplicationId / a folder for the push / the name as pushed, so
    // Media/a.wav keeps its subfolder.
    EXPECT_EQ(folder.parent_path(), m_folder / UI_farconnet_control::kApplicationId);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Media"));
    EXPECT_EQ(folder.filename().string().size(), 19u);
    EXPECT_TRUE(taken[0].primary);
    EXPECT_EQ(taken[0].usage, u"Take 1");
    EXPECT_FALSE(taken[1].primary);
    EXPECT_EQ(toUtf8(taken[1].path), (folder / "Media/a.wav").string());
    EXPECT_EQ(toUtf8(taken[2].path), (folder / "Media/b.wav").string());
    // Only the score can be opened; the two assets are there for the score to use.
    std::vector<bool> openable;
    for (const auto& entry : taken)
        openable.push_back(control.isOpenableFile(entry.path));
    EXPECT_EQ(openable, (std::vector<bool>{true, false, false}));

    // A second push before the take replaces the entries; the first one's
    // files still arrive.
    pushAndWait(control, sender, "{\"id\":\"PushFiles\",\"primaryFile\":\"Other.scrivex\"}", 4);
    sender.release();
    // The first push's files are compared right after this wait, so hasReceivedFiles must stay
    // false until those transfers have ended too, although their entries were replaced.
    ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return control.hasReceivedFiles(); }));
    taken.clear();
    control.takeReceivedFiles(taken);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NE(toUtf8(taken[0].path).find("Other.scrivex"), std::string::npos);
    for (const char* name : {"Song.scrivex", "Media/a.wav", "Media/b.wav"}) {
        std::ifstream in(folder / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, contentOf(name)) << name;
    }
}

TEST_F(FarconControlTest, UnregisteringHidesTheServerUntilItRegistersAgain)
{
    setTransport(Transport::inProcess);
    UI_farconnet_control& control = start();
    FakeSender sender;
    ASSERT_NE(sender.scrivo, 0);
    ustring error;
    ASSERT_TRUE(control.unregisterServer(error)) << toUtf8(error);
    // The sender learns of the change through its listener while the controller is polled:
    // serverUnavailable sets scrivo to 0, and serverAvailable fills it again after the new
    // registration.
    EXPECT_TRUE(pollUntil([&] { control.poll(); }, [&] { return sender.scrivo == 0; }));
    // A second clearing has nothing to undo and is no failure.
    EXPECT_TRUE(control.unregisterServer(error)) << toUtf8(error);
    ASSERT_TRUE(control.registerServer(error)) << toUtf8(error);
    EXPECT_TRUE(pollUntil([&] { control.poll(); }, [&] { return sender.scrivo != 0; }));
    // Pushes reach the registered server again.
    pushAndWait(control, sender, "{\"id\":\"PushFiles\",\"primaryFile\":\"t.scrivex\"}", 1);
}

TEST_F(FarconControlTest, ARegistrationFromAnotherThreadStillReachesThePollingThread)
{
    setTransport(Transport::inProcess);
    ustring error;
    ASSERT_TRUE(createFarconControl(error));
    UI_farconnet_control& control = *farconControl();
    control.setTemporaryFolder(m_folder);
    bool registered = false;
    // The join comes before registered and error are read, so the two threads do not touch them at
    // the same time. The polling below stays on the test's own thread.
    std::thread([&] { registered = control.registerServer(error); }).join();
    ASSERT_TRUE(registered) << toUtf8(error);
    FakeSender sender;
    ASSERT_NE(sender.scrivo, 0);
    pushAndWait(control, sender, "{\"id\":\"PushFiles\",\"primaryFile\":\"t.scrivex\"}", 1);
    ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return control.hasReceivedFiles(); }));
}

// An environment variable as it was, put back at the end of the scope.
class KeptVariable {
public:
    explicit KeptVariable(const char* name) : m_name(name)
    {
        // The value is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        const char* value = std::getenv(name);
        m_set = value != nullptr;
        if (m_set)
            m_value = value;
    }
    ~KeptVariable()
    {
        // A variable that was not set is removed again, which differs from leaving it set to an
        // empty string. As this is a destructor, it also runs when an ASSERT ends the test early.
        if (m_set)
            setenv(m_name, m_value.c_str(), 1);
        else
            unsetenv(m_name);
    }
    KeptVariable(const KeptVariable&) = delete;
    KeptVariable& operator=(const KeptVariable&) = delete;

private:
    // Held as a bare pointer, so the name must outlive this object; the tests pass string
    // literals.
    const char* m_name;
    std::string m_value;
    bool m_set = false;
};

// Another user made the product's folder in the shared temporary folder
// first: pushes go to this user's runtime folder, or without one to a
// private folder of the process's own.
TEST_F(FarconControlTest, AFolderTakenInTheSharedTemporaryFolderDoesNotStopAPush)
{
    // shared gets mode 01777, writable by everyone with the sticky bit, as is usual for /tmp. The
    // folder with the product's name already stands in it, and runtime is open to its owner alone.
    const std::filesystem::path shared = m_folder / "shared";
    const std::filesystem::path taken = shared / UI_farconnet_control::kApplicationId;
    const std::filesystem::path runtime = m_folder / "runtime";
    std::filesystem::create_directories(taken);
    std::filesystem::create_directories(runtime);
    ::chmod(shared.c_str(), 01777);
    ::chmod(taken.c_str(), 0755);
    ::chmod(runtime.c_str(), 0700);
    // Changing a folder's owner takes root, so this step is made only then.
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(taken.c_str(), 65534, 65534), 0);
    }
    const KeptVariable keptRuntime("XDG_RUNTIME_DIR");
    const KeptVariable keptTemporary("TMPDIR");
    setenv("TMPDIR", shared.c_str(), 1);
    setTransport(Transport::inProcess);

    for (const bool withRuntime : {true, false}) {
        SCOPED_TRACE(withRuntime ? "with a runtime folder" : "without a runtime folder");
        if (withRuntime)
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        // start is not used here because it calls setTemporaryFolder, and the test is about the
        // folder chosen from the environment.
        ustring error;
        ASSERT_TRUE(createFarconControl(error)) << toUtf8(error);
        UI_farconnet_control& control = *farconControl();
        ASSERT_TRUE(control.registerServer(error)) << toUtf8(error);
        FakeSender sender;
        pushAndWait(control, sender, "{\"id\":\"PushFiles\",\"primaryFile\":\"t.scrivex\"}", 1);
        ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return control.hasReceivedFiles(); }));
        std::vector<ReceivedFile> taken_files;
        control.takeReceivedFiles(taken_files);
        ASSERT_EQ(taken_files.size(), 1u);
        const std::filesystem::path received = toUtf8(taken_files[0].path);
        // Two steps up from base / push folder / t.scrivex gives the base folder, whose own parent
        // must be private.
        const std::filesystem::path base = received.parent_path().parent_path();
        if (withRuntime) {
            EXPECT_EQ(base, runtime / UI_farconnet_control::kApplicationId);
        } else {
            // Made once per process, so perhaps by an earlier test.
            EXPECT_EQ(base.parent_path().filename().string().rfind("scrivo-", 0), 0u) << received;
        }
        EXPECT_NE(base, taken);
        struct stat info {};
        ASSERT_EQ(::stat(base.parent_path().c_str(), &info), 0);
        // 077 covers the group and other permission bits: 0700 & 077 is 0, whereas 0755 & 077
        // leaves 055.
        EXPECT_EQ(info.st_mode & 077, 0u) << base.parent_path() << " is open to others";
        // Without this the next round's creation would keep the present controller instead of
        // making one under the changed environment.
        destroyFarconControl();
    }
}

TEST_F(FarconControlTest, TheSharedTemporaryFolderGetsAFolderOfOursOnlyWhenAFileComes)
{
    const std::filesystem::path shared = m_folder / "shared";
    std::filesystem::create_directory(shared);
    const KeptVariable keptRuntime("XDG_RUNTIME_DIR");
    const KeptVariable keptTemporary("TMPDIR");
    setenv("TMPDIR", shared.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    setTransport(Transport::inProcess);
    ustring error;
    ASSERT_TRUE(createFarconControl(error)) << toUtf8(error);
    UI_farconnet_control& control = *farconControl();
    ASSERT_TRUE(control.registerServer(error)) << toUtf8(error);
    // Checked after registration but before a push, since running the server alone must leave
    // nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(shared)) << "a running server left a folder in the temporary folder";
    FakeSender sender;
    pushAndWait(control, sender, "{\"id\":\"PushFiles\",\"primaryFile\":\"t.scrivex\"}", 1);
    ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return control.hasReceivedFiles(); }));
    EXPECT_FALSE(std::filesystem::is_empty(shared));
}

TEST_F(FarconControlTest, AFileOverTheLimitIsRefusedAndLeftEmpty)
{
    setTransport(Transport::inProcess);
    UI_farconnet_control& control = start();
    control.setMaxReceivedFileBytes(5015);  // "s" is 5010 bytes, "big.scrivex" 5020
    FakeSender sender;
    pushAndWait(control, sender, "{\"id\":\"PushFiles\",\"primaryFile\":\"big.scrivex\",\"assetList\":[\"s\"]}", 2);
    ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return control.hasReceivedFiles(); }));
    std::vector<ReceivedFile> taken;
    control.takeReceivedFiles(taken);
    // The refused file keeps its entry and an empty file on disk, and it does not hold back
    // hasReceivedFiles or the other file of the push.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(std::filesystem::file_size(toUtf8(taken[0].path)), 0u);
    EXPECT_TRUE(logged(u"Refused a received file larger than the limit: big.scrivex"));
    // A file within the limit arrives whole.
    EXPECT_EQ(std::filesystem::file_size(toUtf8(taken[1].path)), contentOf("s").size());
}

TEST_F(FarconControlTest, UnsafeNamesDropTheWholeRequest)
{
    setTransport(Transport::inProcess);
    UI_farconnet_control& control = start();
    FakeSender sender;
    const std::string longName(300, 'n');
    // Each row breaks one rule: a step to the parent folder, an absolute path, a colon, more than
    // 255 characters, a backslash, an empty path part, an empty name, or a zero character that
    // would cut the name to "a" in a C string. In the first row Song.scrivex and ok.wav are fine
    // by themselves, yet they are not requested either.
    const std::string rows[] = {
        "{\"id\":\"PushFiles\",\"primaryFile\":\"Song.scrivex\",\"assetList\":[\"ok.wav\",\"../x.wav\"]}",
        "{\"id\":\"PushFiles\",\"primaryFile\":\"/etc/passwd\"}",
        "{\"id\":\"PushFiles\",\"primaryFile\":\"C:x\"}",
        "{\"id\":\"PushFiles\",\"primaryFile\":\"" + longName + "\"}",
        "{\"id\":\"PushFiles\",\"primaryFile\":\"a\\\\b.scrivex\"}",
        "{\"id\":\"PushFiles\",\"primaryFile\":\"Song.scrivex\",\"assetList\":[\"Media//a.wav\"]}",
        "{\"id\":\"PushFiles\",\"primaryFile\":\"Song.scrivex\",\"assetList\":[\"\"]}",
        "{\"id\":\"PushFiles\",\"primaryFile\":\"a\\u0000b\"}",
    };
    for (const std::string& row : rows) {
        // Cleared for each row, so an entry from the row before cannot satisfy the check.
        platform::CrashLog_test_access::clear();
        pushAndSettle(control, sender, row);
        EXPECT_TRUE(sender.requests.empty()) << row;
        EXPECT_TRUE(logged(u"Error reading FARCONNET message; ")) << row;
    }
    EXPECT_FALSE(control.hasReceivedFiles());
    EXPECT_FALSE(std::filesystem::exists("/tmp/x.wav"));
    // The other side of the limits: 255 characters still pass, a single slash may separate
    // folders, and two dots inside a longer name are not a step to the parent.
    const std::string safe[] = {"Song.scrivex", "a/b.scrivex", "x..y.wav", std::string(255, 'n')};
    for (const std::string& name : safe)
        EXPECT_TRUE(isSafeRemoteName(name)) << name;
}

TEST_F(FarconControlTest, FilesAskedOfScrivoAreNeverServed)
{
    setTransport(Transport::inProcess);
    UI_farconnet_control& control = start();
    FakeSender sender;
    ASSERT_NE(sender.scrivo, 0);
    // A received file that exists, by its path and by a relative name.
    pushAndWait(control, sender, "{\"id\":\"PushFiles\",\"primaryFile\":\"Song.scrivex\"}", 1);
    ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return control.hasReceivedFiles(); }));
    std::vector<ReceivedFile> taken;
    control.takeReceivedFiles(taken);
    ASSERT_EQ(taken.size(), 1u);
    // Three names times two commands makes six requests, now sent from the sender to Scrivo. The
    // first name is a file known to exist, so the lack of an answer cannot be put down to a
    // missing file.
    for (const std::string& name : {toUtf8(taken[0].path), std::string("Song.scrivex"), std::string("/etc/passwd")}) {
        for (const std::int32_t command : {kCommandRetrieve, kCommandRetrieveZipped}) {
            FileRequestRecord request = makeFileRequest(sender.id, sender.scrivo, command, name.c_str(), "");
            ASSERT_EQ(net().sendMessage(request.header, 0), kResultOk);
            for (int k = 0; k < 4; ++k)
                control.poll();
        }
    }
    EXPECT_EQ(sender.dataBlocks, 0);
}

TEST_F(FarconControlTest, ANameGivenTwiceIsFetchedOnceAndNeverOverwritten)
{
    setTransport(Transport::inProcess);
    UI_farconnet_control& control = start();
    FakeSender sender;
    // Four names are given but two are distinct, so the wait is for two requests; the comparison
    // of names below rules out a third.
    pushAndWait(control, sender,
                "{\"id\":\"PushFiles\",\"primaryFile\":\"Song.scrivex\","
                "\"assetList\":[\"Song.scrivex\",\"a.wav\",\"a.wav\"]}",
                2);
    ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return control.hasReceivedFiles(); }));
    EXPECT_EQ(sender.names(), (std::vector<std::string>{"Song.scrivex", "a.wav"}));
    // A repeated name is caught when its file is opened for writing: the file from the first
    // mention exists, the open fails, and the name is neither requested nor listed again.
    EXPECT_TRUE(logged(u"The file could not be opened: File exists"));
    // Listed once each, so the score is not opened twice.
    std::vector<ReceivedFile> taken;
    control.takeReceivedFiles(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_TRUE(taken[0].primary);
    EXPECT_FALSE(taken[1].primary);
    const std::filesystem::path folder = std::filesystem::path(toUtf8(taken[0].path)).parent_path();
    EXPECT_EQ(toUtf8(taken[1].path), (folder / "a.wav").string());
    for (const char* name : {"Song.scrivex", "a.wav"}) {
        std::ifstream in(folder / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, contentOf(name)) << name;
    }
}

// The sending program in a process of its own, over the local transport:
// finds Scrivo, pushes a score with two assets, serves them, and reports
// the names it was asked for through the pipe.
[[noreturn]] void runSender(int reportFd)
{
    // Runs in the forked child, so it leaves through _exit: a normal return or exit would carry on
    // with the parent's test run or its exit handlers. The codes 2 to 5 tell the parent which
    // stage failed.
    setTransport(Transport::local);
    if (net().startup(0) != kResultOk)
        _exit(2);
    {
        // The inner block ends the sender's life before net().shutdown(), because its destructor
        // still calls the network manager.
        FakeSender sender;
        auto poll = [] { net().process(); };
        if (!pollUntil(poll, [&] { return sender.scrivo != 0; }))
            _exit(3);
        sender.push("{\"id\":\"PushFiles\",\"primaryFile\":\"Song.scrivex\",\"mergeRequest\":true,"
                    "\"assetList\":[\"Media/a.wav\",\"Media/b.wav\"]}");
        if (!pollUntil(poll, [&] { return sender.requests.size() == 3; }))
            _exit(4);
        // Serve, then stay until Scrivo goes away.
        pollUntil(poll, [&] { return sender.scrivo == 0; });
        // Polling goes on until Scrivo leaves, since the transfers need it to move their data. The
        // report is therefore written once the pushing side is done.
        std::string names;
        for (const std::string& name : sender.names())
            names += name + "\n";
        // The three names with their line ends take 13 + 12 + 12 = 37 bytes, which fit in the
        // pipe, so the child can end before the parent reads.
        if (write(reportFd, names.data(), names.size()) != ssize_t(names.size()))
            _exit(5);
    }
    net().shutdown();
    _exit(0);
}

TEST_F(FarconControlTest, AFakeSenderInAnotherProcessPushesAScore)
{
    const std::filesystem::path runtime = m_folder / "runtime";
    std::filesystem::create_directory(runtime);
    // Set before the fork, so both processes inherit the same runtime folder and can meet there.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The fork comes before this test starts its controller, so the child gets no copy of it and
    // sets up its own side of the network. Either process may be ready first, as the child polls
    // until Scrivo appears.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        runSender(pipeFds[1]);
    }
    // The parent gives up its copy of the write end; otherwise a read would block, instead of
    // reporting the end, if the child wrote nothing.
    close(pipeFds[1]);
    setTransport(Transport::local);
    UI_farconnet_control& control = start();
    ASSERT_TRUE(pollUntil([&] { control.poll(); }, [&] { return control.hasReceivedFiles(); }));
    std::vector<ReceivedFile> taken;
    control.takeReceivedFiles(taken);
    control.clearReceivedFiles();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_TRUE(taken[0].merge);
    for (const ReceivedFile& entry : taken) {
        const std::string path = toUtf8(entry.path);
        // Recovers the pushed name from the end of the path, as contentOf needs it: "Song.scrivex"
        // has 12 characters, "Media/a.wav" and "Media/b.wav" have 11.
        const std::string name = path.substr(path.size() - (entry.primary ? 12 : 11));
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, contentOf(name)) << path;
    }
    // The sender sees Scrivo leave, reports and ends.
    destroyFarconControl();
    int status = 0;
    // The child stays until it sees the server go, so waiting for it before the controller is
    // destroyed would last until the child's own deadline.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Zero-filled and read with one byte to spare, so the text is terminated for the string
    // comparison.
    char report[256] = {};
    const ssize_t n = read(pipeFds[0], report, sizeof(report) - 1);
    close(pipeFds[0]);
    EXPECT_GT(n, 0);
    EXPECT_STREQ(report, "Song.scrivex\nMedia/a.wav\nMedia/b.wav\n");
}

}  // namespace
}  // namespace Korvanta::Farcon
