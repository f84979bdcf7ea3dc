/*
 * Checks how a second start of the program hands its command-line path to the instance already
 * running. The cleaning of the argument and the byte format of the message are tested as plain
 * functions over tables of cases. The socket tests publish a listener in a temporary session and
 * then play the sender from the same process. What arrives is gathered by polling the listener
 * directly, by a thread that waits and polls, or through a QelAppCtl whose main loop opens a
 * window thread for the path. The listener has to be published before anything is sent.
 */
#include "platform/local_socket.h"
#include "text/text_convert.h"
#include "ui-win32/app_control/app_hand_off.h"
#include "ui-win32/app_control/instance_handoff.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/qelappctl.h"

#include "tests/support/wait_until.h"
#include "tests/ui-win32/app_control/hand_off_listener_test_access.h"
#include "tests/ui-win32/app_control/shell_test_support.h"
#include "tests/ui-win32/application/qelappctl_test_access.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace shell_test;

// True while the process's thread of that name sleeps in a poll that has
// no time limit: nothing but what it watches can wake it.
bool sleepsWithoutTimeLimit(const std::string& name)
{
    // Linux lists each thread of the process as a folder here. Its comm file holds at most 15
    // characters of the name, so a longer name would never match.
    for (const fs::path& task : fs::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task / "comm"), comm);
        if (comm != name)
            continue;
        // The file gives the call number in decimal and its arguments in hex, hence std::hex only
        // after the number. A thread that is not blocked reads "running", which fails the
        // extraction and counts as not asleep.
        std::ifstream syscall(task / "syscall");
        long number = -1;
        unsigned long long args[3] = {};
        if (!(syscall >> number >> std::hex >> args[0] >> args[1] >> args[2]))
            return false;
#ifdef SYS_poll
        // The timeout is a 32-bit int in a wider register. Cutting it to 32 bits makes -1 match
        // whether or not the upper half is filled with ones.
        if (number == SYS_poll)
            return static_cast<std::uint32_t>(args[2]) == 0xffffffffu;  // timeout -1
#endif
        return number == SYS_ppoll && args[2] == 0;  // no timespec
    }
    return false;
}

TEST(HandOffCleaning, BlanksAndQuotesAloneBringToFrontOnly)
{
    struct Case {
        const char16_t* argument;
        std::uint32_t message;
        const char16_t* cleaned;
    };
    const Case cases[] = {
        {u"", kMsgBringToFront, u""},
        {u"   ", kMsgBringToFront, u""},
        {u"\t \r\n", kMsgBringToFront, u""},
        {u"\"\"", kMsgBringToFront, u""},
        {u" \" \" ", kMsgBringToFront, u""},
        {u"/home/a/score.scrivo", kMsgOpenHandedOffPath, u"/home/a/score.scrivo"},
        {u"  /home/a/my score.scrivo  ", kMsgOpenHandedOffPath, u"/home/a/my score.scrivo"},
        // Escaped quotes survive the splitting of the command line.
        {u"\"/home/a/quoted.scrivo\"", kMsgOpenHandedOffPath, u"/home/a/quoted.scrivo"},
        {u"say \"hi\".scrivo", kMsgOpenHandedOffPath, u"say hi.scrivo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handOffMessageFor(c.argument), c.message) << toUtf8(c.argument);
        EXPECT_EQ(cleanedHandOffPath(c.argument), c.cleaned) << toUtf8(c.argument);
    }
}

// Builds a message whose header lies about its length. Bytes 4 to 7 hold the length, lowest byte
// first, so 258 is written as 2, 1, 0, 0; the path bytes stay as given.
std::vector<std::uint8_t> rawMessage(std::uint32_t message, std::uint32_t length, std::string_view bytes)
{
    std::vector<std::uint8_t> out = encodeHandOffMessage(message, bytes);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return out;
}

// Incomplete means that more bytes could still finish the message, malformed that none could. A
// length over the bound is therefore malformed from the header alone, before a single path byte
// has come.
TEST(HandOffMessage, ReaderTakesWholeMessagesOnly)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Hand_off_parse expected;
    };
    const std::vector<std::uint8_t> good = encodeHandOffMessage(kMsgOpenHandedOffPath, "/tmp/é.scrivo");
    // The explicit size 4 keeps the zero byte in the path; without it the view would end after
    // "/a".
    const Case cases[] = {
        {"empty", {}, Hand_off_parse::incomplete},
        {"half a header", {0x01, 0x04}, Hand_off_parse::incomplete},
        {"unknown message", encodeHandOffMessage(1027, "/x"), Hand_off_parse::malformed},
        {"message zero", encodeHandOffMessage(0, ""), Hand_off_parse::malformed},
        {"length beyond the bound", rawMessage(kMsgOpenHandedOffPath, kMaxHandOffPathBytes + 1, ""),
         Hand_off_parse::malformed},
        {"cut path", std::vector<std::uint8_t>(good.begin(), good.end() - 1), Hand_off_parse::incomplete},
        {"not UTF-8", encodeHandOffMessage(kMsgOpenHandedOffPath, "/tmp/\xff\xfe.scrivo"), Hand_off_parse::malformed},
        {"zero inside", encodeHandOffMessage(kMsgOpenHandedOffPath, std::string_view("/a\0b", 4)),
         Hand_off_parse::malformed},
        {"whole", good, Hand_off_parse::complete},
        {"front with blanks", encodeHandOffMessage(kMsgBringToFront, "  "), Hand_off_parse::complete},
    };
    for (const Case& c : cases) {
        Hand_off_message message;
        // Starts at a value that is not the length of either complete case, so a parser that
        // leaves it untouched fails the check below.
        std::size_t consumed = 99;
        EXPECT_EQ(parseHandOffMessage(c.bytes.data(), c.bytes.size(), message, consumed), c.expected) << c.name;
        if (c.expected == Hand_off_parse::complete) {
            EXPECT_EQ(consumed, c.bytes.size()) << c.name;
        }
    }
    Hand_off_message message;
    std::size_t consumed = 0;
    ASSERT_EQ(parseHandOffMessage(good.data(), good.size(), message, consumed), Hand_off_parse::complete);
    EXPECT_EQ(message.message, kMsgOpenHandedOffPath);
    EXPECT_EQ(message.path, u"/tmp/\u00e9.scrivo");
}

// Each member is built from the one before it, so their order matters. They end in reverse: the
// environment objects go before the folder they depend on.
class HandOffSession : public testing::Test {
protected:
    TempFolder temp;
    Session session{temp};
    std::vector<std::unique_ptr<ScopedEnv>> env = session.applyHere();

    // Polls on the calling thread until count messages have come or the wait gives up. It can
    // return fewer, or more if one poll delivers several, so callers check the size first.
    std::vector<Hand_off_message> pollFor(Hand_off_listener& listener, std::size_t count)
    {
        std::vector<Hand_off_message> got;
        test_support::waitUntil([&] {
            listener.poll([&](Hand_off_message&& m) { got.push_back(std::move(m)); });
            return got.size() >= count;
        });
        return got;
    }
};

TEST_F(HandOffSession, LongPathArrivesWholeAndSocketIsPrivate)
{
    auto listener = Hand_off_listener::publish(u"Scrivo", u"0");
    ASSERT_TRUE(listener);
    EXPECT_EQ(instanceSocketPath(u"Scrivo", u"0"), session.runtime / "QelAppInfo10-Scrivo-0");
    struct stat info {};
    ASSERT_EQ(stat(instanceSocketPath(u"Scrivo", u"0").c_str(), &info), 0);
    // Nobody but the owner may reach it, and the owner only reads and writes.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Far longer than the 4000 units a fixed block could carry.
    std::string path = "/music/";
    // Each round adds 24 characters to the first 7, so the loop stops after 375 rounds at 9007;
    // the file name brings the path to 9019.
    while (path.size() < 9000)
        path += "a very long folder name/";
    path += "score.scrivo";
    ASSERT_TRUE(handOffToRunningInstance(u"Scrivo", u"0", path));
    // Both sends return before the test polls for the first time, so a sender does not depend on
    // an answer. The blanks and quotes choose the bring-to-front message but travel uncleaned.
    ASSERT_TRUE(handOffToRunningInstance(u"Scrivo", u"0", " \"\" "));
    const std::vector<Hand_off_message> got = pollFor(*listener, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, kMsgOpenHandedOffPath);
    EXPECT_EQ(toUtf8(got[0].path), path);
    EXPECT_EQ(got[1].message, kMsgBringToFront);
    EXPECT_EQ(got[1].path, u" \"\" ");
}

TEST_F(HandOffSession, MalformedSendersAreDroppedAndOthersStillHeard)
{
    auto listener = Hand_off_listener::publish(u"Scrivo", u"0");
    ASSERT_TRUE(listener);
    std::string error;
    // A sender that claims a huge path, one that stops half-way and stays
    // connected, and one that sends bytes that are no message.
    auto huge = platform::Local_socket::connect(instanceSocketPath(u"Scrivo", u"0"), error);
    auto stalled = platform::Local_socket::connect(instanceSocketPath(u"Scrivo", u"0"), error);
    auto garbage = platform::Local_socket::connect(instanceSocketPath(u"Scrivo", u"0"), error);
    ASSERT_TRUE(huge && stalled && garbage) << error;
    const auto hugeBytes = rawMessage(kMsgOpenHandedOffPath, 0xffffffffu, "");
    const auto half = encodeHandOffMessage(kMsgOpenHandedOffPath, "/half.scrivo");
    ASSERT_TRUE(huge->send(hugeBytes.data(), hugeBytes.size()));
    // The header announces 12 path bytes and only 9 follow, so this message stays incomplete for
    // as long as the connection is open.
    ASSERT_TRUE(stalled->send(half.data(), half.size() - 3));
    // Eight bytes reach to the end of the length field, enough for the header to be judged.
    const std::uint8_t noise[] = {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T'};
    ASSERT_TRUE(garbage->send(noise, sizeof noise));
    // The good sender connects last, when the three bad connections are already there, so its
    // message arrives only if none of them blocks the listener.
    ASSERT_TRUE(handOffToRunningInstance(u"Scrivo", u"0", "/good.scrivo"));

    const std::vector<Hand_off_message> got = pollFor(*listener, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, u"/good.scrivo");
}

TEST_F(HandOffSession, IdleListenerSleepsUntilASecondStartSends)
{
    QelAppCtl app;
    std::mutex lock;
    std::vector<std::filesystem::path> opened;
    platform::Event release{platform::EventReset::manual, false};
    // The body records the path and then blocks, which keeps its window thread, and with it the
    // main loop, alive. The lock is released before the wait; otherwise openedCount would hang.
    QelAppCtl_test_access::setWindowThreadBody(app, [&](const Window_thread_request& request) -> std::uint32_t {
        {
            std::lock_guard guard(lock);
            opened.push_back(request.path);
        }
        release.wait(platform::kWaitForever);
        return 0;
    });
    const auto openedCount = [&] {
        std::lock_guard guard(lock);
        return opened.size();
    };
    ASSERT_TRUE(app.handOff().publish(u"Scrivo", u"0"));
    auto loop = std::async(std::launch::async, [&] { return app.runMainLoop(true); });
    // The first entry comes from the loop's own first window, not from a hand-off.
    ASSERT_TRUE(test_support::waitUntil([&] { return openedCount() == 1; }));

    // Nothing to do: the listener's thread sleeps with no time limit, so it
    // never looks until a start sends.
    const Hand_off_listener& listener = *app.handOff().listener();
    EXPECT_TRUE(test_support::waitUntil([] { return sleepsWithoutTimeLimit("HandOff"); }))
        << "the idle listener wakes by itself";
    // Read only once the thread is asleep, so that polls made while starting up are not counted as
    // the answer to the send.
    const std::uint64_t before = Hand_off_listener_test_access::pollCount(listener);

    // A second start wakes it at once, and its path reaches a window.
    const fs::path score = temp.path() / "handed.scrivo";
    ASSERT_TRUE(handOffToRunningInstance(u"Scrivo", u"0", score.string()));
    EXPECT_TRUE(test_support::waitUntil([&] { return openedCount() == 2; }));
    EXPECT_GT(Hand_off_listener_test_access::pollCount(listener), before);
    {
        std::lock_guard guard(lock);
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[1].string(), score.string());
    }
    // Must come before loop.get(): the loop returns only after its window threads have ended, and
    // they wait for this event.
    release.set();
    EXPECT_EQ(loop.get(), 0);
}

TEST_F(HandOffSession, AStalledSenderIsDroppedWhileTheListenerSleeps)
{
    auto listener = Hand_off_listener::publish(u"Scrivo", u"0");
    ASSERT_TRUE(listener);
    std::vector<Hand_off_message> got;
    // Serves until stopWaiting makes waitForActivity return false. Only this thread touches got
    // until the join, so the list needs no lock.
    std::thread serving([&] {
        while (listener->waitForActivity())
            listener->poll([&](Hand_off_message&& m) { got.push_back(std::move(m)); });
    });
    std::string error;
    auto stalled = platform::Local_socket::connect(instanceSocketPath(u"Scrivo", u"0"), error);
    ASSERT_TRUE(stalled) << error;
    const auto half = encodeHandOffMessage(kMsgOpenHandedOffPath, "/half.scrivo");
    ASSERT_TRUE(stalled->send(half.data(), half.size() - 3));
    // The listener wakes for the stalled sender's time limit and hangs up.
    EXPECT_TRUE(test_support::waitUntil([&] { return !stalled->connected(); }));
    // Without this the thread would go on waiting and the join would never return.
    listener->stopWaiting();
    serving.join();
    EXPECT_TRUE(got.empty());
}

TEST_F(HandOffSession, NoListenerMeansNothingSent)
{
    // The session does have a runtime folder here; only the listener is absent, and the sender
    // learns that from the false.
    EXPECT_FALSE(handOffToRunningInstance(u"Scrivo", u"0", "/a.scrivo"));
}

// Does without the fixture, which would apply a session's environment.
TEST(HandOffPaths, NoRuntimeFolderNoLockOrSocket)
{
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_TRUE(instanceLockPath(u"Scrivo", u"0").empty());
    EXPECT_TRUE(instanceSocketPath(u"Scrivo", u"0").empty());
    // The run carries on as the only instance.
    EXPECT_TRUE(takeInstanceMutex(u"Scrivo", u"0"));
    // Taking the mutex returned true although no lock is held: true there means that the run may
    // go on, and only this call tells whether the lock is really owned.
    EXPECT_FALSE(holdsInstanceMutex());
    EXPECT_FALSE(Hand_off_listener::publish(u"Scrivo", u"0"));
}

}  // namespace
