#include "util/app_thread_win.h"

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <sched.h>

namespace {

constexpr std::uint32_t kPatience = 5000;
// Long enough that a pass waits on its events rather than on its timer.
constexpr std::uint32_t kLongInterval = 100000;

// A worker whose passes the test scripts and whose calls it records.
class ScriptedThread : public App_thread_win {
public:
    std::function<bool()> startHook = [] { return true; };
    // Given the pass number (from 0), answers the interval.
    std::function<std::uint32_t(int)> passHook = [](int) { return kLongInterval; };

    // Any thread.
    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls;
    }
    int count(const std::string& call)
    {
        int n = 0;
        for (const std::string& c : calls())
            n += c == call;
        return n;
    }
    bool waitRunEnded() { return m_runEnded.wait(kPatience); }
    bool loopResult() const { return m_loopResult; }

protected:
    bool onThreadStart() override
    {
        record("onThreadStart");
        return startHook();
    }
    bool run() override
    {
        record("run");
        m_loopResult = runIntervalLoop();
        m_runEnded.set();
        return m_loopResult;
    }
    void cleanup() override { record("cleanup"); }
    std::uint32_t runOnce() override
    {
        const int pass = m_passes++;
        record("runOnce");
        return passHook(pass);
    }
    void onWake() override { record("onWake"); }
    void onMessage() override { record("onMessage"); }

private:
    void record(const char* call)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.push_back(call);
    }

    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    int m_passes = 0;
    std::atomic<bool> m_loopResult{false};
    platform::Event m_runEnded{platform::EventReset::manual};
};

class AppThreadTest : public ::testing::Test {
protected:
    void SetUp() override { platform::CrashLog_test_access::clear(); }

    static std::vector<ustring> logTexts(platform::LogLevel level)
    {
        std::vector<ustring> texts;
        for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries()) {
            if (entry.level == level)
                texts.push_back(entry.text);
        }
        return texts;
    }
};

using Calls = std::vector<std::string>;

// Waits until the thread sleeps in a wait, seen twice a little apart.
bool waitUntilBlocked(platform::ThreadId id)
{
    auto state = [id] {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%u/stat", unsigned(id));
        std::FILE* file = std::fopen(path, "r");
        if (file == nullptr)
            return char(0);
        char line[512] = {};
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        const char* end = read ? std::strrchr(line, ')') : nullptr;
        return end != nullptr && end[1] == ' ' ? end[2] : char(0);
    };
    const std::uint32_t start = platform::millisecondClock();
    while (std::uint32_t(platform::millisecondClock() - start) < kPatience) {
        if (state() == 'S') {
            platform::sleepMilliseconds(2);
            if (state() == 'S')
                return true;
        }
        platform::yieldThread();
    }
    return false;
}

TEST_F(AppThreadTest, FailedThreadStartRunsCleanupAndStartAnswersFalse)
{
    ScriptedThread thread;
    thread.startHook = [] { return false; };
    EXPECT_FALSE(thread.start(u"Failing"));
    thread.stop();
    EXPECT_EQ(thread.calls(), (Calls{"onThreadStart", "cleanup"}));
    const auto texts = logTexts(platform::LogLevel::warning);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], formatWideString(u"Thread started: %s, ID %d", u"Failing", int(thread.threadId())));
}

TEST_F(AppThreadTest, StopOnANeverStartedObjectReturnsAtOnce)
{
    ScriptedThread thread;
    thread.stop();
    thread.wake();
    EXPECT_EQ(thread.messageEvent(), nullptr);
    EXPECT_TRUE(thread.calls().empty());
}

TEST_F(AppThreadTest, RunsThenStopsWithTheLogLinesInOrder)
{
    ScriptedThread thread;
    ASSERT_TRUE(thread.start(u"Dispatcher"));
    EXPECT_NE(thread.threadId(), 0u);
    EXPECT_EQ(thread.counterFrequency(), platform::performanceFrequency());
    thread.stop();
    EXPECT_TRUE(thread.loopResult());
    EXPECT_EQ(thread.calls(), (Calls{"onThreadStart", "run", "runOnce", "cleanup"}));
    EXPECT_EQ(logTexts(platform::LogLevel::warning),
              (std::vector<ustring>{formatWideString(u"Thread started: Dispatcher, ID %d", int(thread.threadId())),
                                    u"Thread cleanup: Dispatcher", u"Thread leaving: Dispatcher"}));
    thread.stop();  // the thread has ended: returns at once
}

TEST_F(AppThreadTest, KeepsANameOfThirtyOneCharacters)
{
    const char16_t* name = u"abcdefghijklmnopqrstuvwxyz01234";
    ScriptedThread thread;
    std::string seenName;
    thread.startHook = [&] {
        seenName = platform::currentThreadName();
        return true;
    };
    ASSERT_TRUE(thread.start(name));
    thread.stop();
    EXPECT_EQ(ustring(thread.name()), name);
    EXPECT_EQ(seenName, "abcdefghijklmnopqrstuvwxyz01234");
}

// A pass that blocks in runOnce until the test has set what it wants set.
struct Gate {
    platform::Event inPass{platform::EventReset::manual};
    platform::Event release{platform::EventReset::manual};

    std::uint32_t hold(std::uint32_t interval)
    {
        inPass.set();
        release.wait(kPatience);
        return interval;
    }
};

TEST_F(AppThreadTest, StopWithAPendingWakeEndsWithoutOnWake)
{
    ScriptedThread thread;
    Gate gate;
    thread.passHook = [&](int) { return gate.hold(kLongInterval); };
    ASSERT_TRUE(thread.start(u"StopAndWake"));
    ASSERT_TRUE(gate.inPass.wait(kPatience));
    thread.wake();
    platform::Thread stopper;
    ASSERT_TRUE(stopper.start("stopper", [&] {
        thread.stop();
        return 0u;
    }));
    // The stopper sleeps in stop once the stop event is set.
    ASSERT_TRUE(waitUntilBlocked(stopper.id()));
    gate.release.set();
    ASSERT_TRUE(stopper.join(kPatience));
    EXPECT_EQ(thread.count("onWake"), 0);
    EXPECT_EQ(thread.calls(), (Calls{"onThreadStart", "run", "runOnce", "cleanup"}));
}

TEST_F(AppThreadTest, WakeGoesBeforeAMessageSetWithIt)
{
    ScriptedThread thread;
    Gate gate;
    thread.passHook = [&](int pass) { return pass == 0 ? gate.hold(kLongInterval) : kLongInterval; };
    ASSERT_TRUE(thread.start(u"WakeAndMessage"));
    ASSERT_TRUE(gate.inPass.wait(kPatience));
    thread.messageEvent()->set();
    thread.wake();
    thread.wake();  // several wakes before the wait: one onWake
    gate.release.set();
    // Wait for the third pass, which sits in its wait.
    const std::uint32_t start = platform::millisecondClock();
    while (thread.count("runOnce") < 3 && std::uint32_t(platform::millisecondClock() - start) < kPatience)
        platform::sleepMilliseconds(1);
    thread.stop();
    EXPECT_EQ(thread.calls(),
              (Calls{"onThreadStart", "run", "runOnce", "onWake", "runOnce", "onMessage", "runOnce", "cleanup"}));
}

TEST_F(AppThreadTest, StopReturnsWhileRunOnceOverruns)
{
    struct Case {
        std::uint32_t interval;
        std::uint32_t workMs;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 3}}) {
        ScriptedThread thread;
        std::atomic<bool> giveUp{false};
        thread.passHook = [&](int) {
            if (giveUp)
                return kLongInterval;
            platform::sleepMilliseconds(c.workMs);
            return c.interval;
        };
        ASSERT_TRUE(thread.start(u"Overrun"));
        // Let it overrun a few passes first.
        while (thread.count("runOnce") < 5)
            platform::yieldThread();
        platform::Thread stopper;
        ASSERT_TRUE(stopper.start("stopper", [&] {
            thread.stop();
            return 0u;
        }));
        const bool stopped = stopper.join(kPatience);
        EXPECT_TRUE(stopped) << "stop hangs while runOnce overruns (interval " << c.interval << ")";
        if (!stopped) {
            // Let the loop wait once, so that the thread can end.
            giveUp = true;
            stopper.join(platform::kWaitForever);
        }
        EXPECT_TRUE(thread.loopResult());
    }
}

constexpr std::int64_t kNoAnchor = -1;
std::atomic<std::int64_t> g_clockAnchor{kNoAnchor};
// Reads 40 ms before the 32-bit clock wraps when first called, then runs on
// in real time, so the passes cross the wrap however late the thread starts.
std::uint32_t wrappingClock()
{
    const std::int64_t now = platform::performanceCounter() / 1000000;
    std::int64_t anchor = kNoAnchor;
    if (!g_clockAnchor.compare_exchange_strong(anchor, now))
        return std::uint32_t(0xFFFFFFFFu - 40 + std::uint32_t(now - anchor));
    return 0xFFFFFFFFu - 40;
}

TEST_F(AppThreadTest, PassesStartAtTheirIntervalAlsoAcrossTheClockWrap)
{
    constexpr std::uint32_t kInterval = 20;
    constexpr int kPasses = 5;
    for (bool acrossWrap : {false, true}) {
        if (acrossWrap) {
            g_clockAnchor = kNoAnchor;
            platform::setMillisecondSource(&wrappingClock);
        }
        ScriptedThread thread;
        std::vector<std::uint32_t> starts;
        platform::Event done(platform::EventReset::manual);
        thread.passHook = [&](int pass) {
            starts.push_back(platform::millisecondClock());
            if (pass + 1 == kPasses)
                done.set();
            return kInterval;
        };
        ASSERT_TRUE(thread.start(u"Interval"));
        ASSERT_TRUE(done.wait(kPatience));
        thread.stop();
        platform::setMillisecondSource(nullptr);
        ASSERT_GE(starts.size(), std::size_t(kPasses));
        for (int i = 1; i < kPasses; ++i) {
            const std::uint32_t gap = starts[i] - starts[i - 1];
            // Never early (the clock reads whole milliseconds); late only
            // within what a busy machine may add.
            EXPECT_GE(gap, kInterval - 1) << "pass " << i << (acrossWrap ? " across the wrap" : "");
            EXPECT_LT(gap, kInterval + 3000) << "pass " << i;
        }
        if (acrossWrap) {
            EXPECT_GT(starts.front(), starts.back()) << "the passes did not cross the wrap";
        }
    }
}

TEST_F(AppThreadTest, TraceLogsEveryPassAndZerosOnTheFirst)
{
    ScriptedThread thread;
    thread.setTrace(true);
    platform::Event second(platform::EventReset::manual);
    thread.passHook = [&](int pass) {
        if (pass == 1)
            second.set();
        return pass == 0 ? 1u : kLongInterval;
    };
    ASSERT_TRUE(thread.start(u"Traced"));
    ASSERT_TRUE(second.wait(kPatience));
    thread.stop();
    const auto texts = logTexts(platform::LogLevel::warning);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1], u"Traced interval call    0, requested:0, waited:0, diff:0");
    EXPECT_EQ(texts[2].rfind(u"Traced interval call    1, requested:0.001, waited:", 0), 0u) << toUtf8(texts[2]);
}

TEST_F(AppThreadTest, AudioRealtimeRequestAppliesOrLogsTheFailure)
{
    ScriptedThread thread;
    int policy = -1;
    platform::ThreadPriority priority = platform::ThreadPriority::normal;
    thread.startHook = [&] {
        App_thread_win::raiseToZuvAudio();
        policy = sched_getscheduler(0);
        priority = platform::currentThreadPriority();
        return false;
    };
    EXPECT_FALSE(thread.start(u"Mixer"));
    EXPECT_EQ(priority, platform::ThreadPriority::highest);
    const auto errors = logTexts(platform::LogLevel::error);
    if (policy == SCHED_FIFO)
        EXPECT_TRUE(errors.empty());
    else
        EXPECT_EQ(errors, (std::vector<ustring>{u"Error calling AvSetMmThreadCharacteristicsW()"}));
}

TEST_F(AppThreadTest, BailOutEndsEveryLoopAtItsNextPass)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The flag is never cleared, so this runs in a child process.
    EXPECT_EXIT(
        {
            platform::CrashLog_test_access::clear();
            ScriptedThread waiting;
            ScriptedThread busy;
            waiting.passHook = [](int) { return 20u; };
            busy.passHook = [](int) { return 0u; };
            bool ok = waiting.start(u"Waiting") && busy.start(u"Busy");
            setThreadBailOut();
            ok = ok && waiting.waitRunEnded() && busy.waitRunEnded();
            ok = ok && waiting.loopResult() && busy.loopResult();
            waiting.stop();
            busy.stop();
            const auto errors = logTexts(platform::LogLevel::error);
            ok = ok && errors.size() == 2;
            for (const ustring& text : errors)
                ok = ok && (text == u"Thread bailing: Waiting" || text == u"Thread bailing: Busy");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(isThreadBailOut());
}

TEST(SystemErrorTextTest, AnswersTheSystemsMessage)
{
    EXPECT_EQ(systemErrorText(ENOENT), u"No such file or directory");
    EXPECT_FALSE(systemErrorText(987654).empty());
}

}  // namespace
