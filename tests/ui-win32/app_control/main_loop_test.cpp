// The main loop with fake windows and window threads: where each event and
// thread message goes, the limit of window threads, and the end of the run.
#include "platform/crash_log.h"
#include "platform/threads.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/support/wait_until.h"
#include "tests/ui-win32/application/qelappctl_test_access.h"
#include "ui-win32/application/qelappctl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

// A registered window that records what reaches it. Any thread.
class Loop_window final : public QelAppWindow {
public:
    explicit Loop_window(Window_handle frame) : m_frame(frame) {}
    void postMessage(std::uint32_t message, std::uint64_t, std::int64_t) override
    {
        std::lock_guard lock(m_lock);
        m_posted.push_back(message);
    }
    void sendMessage(std::uint32_t message, std::uint64_t, std::int64_t) override { postMessage(message, 0, 0); }
    void handOverOpen(const std::filesystem::path&, bool) override {}
    bool isOccupied() const override { return true; }
    Window_handle frameWindow() const override { return m_frame; }
    bool bringToFront() override
    {
        ++fronted;
        return true;
    }
    QelMenu* fileMenu() override { return nullptr; }
    std::vector<std::uint32_t> posted() const
    {
        std::lock_guard lock(m_lock);
        return m_posted;
    }
    std::atomic<int> fronted{0};

private:
    mutable std::mutex m_lock;
    std::vector<std::uint32_t> m_posted;
    Window_handle m_frame;
};

// The program's millisecond clock held by the test: it reads `now` until the
// test sets another value, and counts its readings.
struct Manual_clock {
    static inline std::atomic<std::uint32_t> now{0};
    static inline std::atomic<std::uint64_t> readings{0};

    static std::uint32_t read()
    {
        readings.fetch_add(1);
        return now.load();
    }
    static void start(std::uint32_t at)
    {
        now = at;
        platform::setMillisecondSource(&read);
    }
    static void set(std::uint32_t at) { now = at; }
    static void stop() { platform::setMillisecondSource(nullptr); }
    // True once the clock was read `count` more times, within the deadline.
    static bool waitForReadings(std::uint64_t count)
    {
        const std::uint64_t target = readings.load() + count;
        return test_support::waitUntil([&] { return readings.load() >= target; });
    }
};

bool eventually(const std::function<bool()>& done)
{
    return test_support::waitUntil(done);
}

// Window-thread bodies that run until the test lets them end, and record
// what they were asked to open.
class Fake_threads {
public:
    explicit Fake_threads(QelAppCtl& app)
    {
        QelAppCtl_test_access::setWindowThreadBody(app, [this](const Window_thread_request& request) -> std::uint32_t {
            {
                std::lock_guard lock(m_lock);
                m_requests.push_back(request);
            }
            m_release.wait(platform::kWaitForever);
            return 0;
        });
    }
    ~Fake_threads() { m_release.set(); }
    void releaseAll() { m_release.set(); }
    std::vector<Window_thread_request> requests() const
    {
        std::lock_guard lock(m_lock);
        return m_requests;
    }

private:
    mutable std::mutex m_lock;
    std::vector<Window_thread_request> m_requests;
    platform::Event m_release{platform::EventReset::manual, false};
};

class MainLoop : public testing::Test {
protected:
    void SetUp() override
    {
        app.registerWindow(&first);
        app.registerWindow(&second);
        app.setMainWindow(second.frameWindow());
    }
    void TearDown() override
    {
        threads.releaseAll();
        if (loop.valid())
            loop.wait();
    }
    void startLoop()
    {
        loop = std::async(std::launch::async, [this] { return app.runMainLoop(true); });
    }

    QelAppCtl app;
    Fake_threads threads{app};
    Loop_window first{101}, second{102};
    std::future<int> loop;
};

TEST_F(MainLoop, EventsAndThreadMessagesReachTheirTargets)
{
    // Set twice before the loop runs: one message.
    app.signalPositionEvent();
    app.signalPositionEvent();
    startLoop();
    ASSERT_TRUE(eventually([&] { return threads.requests().size() == 1; }));
    const Window_thread_request firstRequest = threads.requests()[0];
    EXPECT_TRUE(firstRequest.firstWindow);
    EXPECT_TRUE(firstRequest.openOrNew);
    EXPECT_FALSE(firstRequest.fromPending);
    ASSERT_TRUE(eventually([&] { return !first.posted().empty(); }));

    app.signalRefreshEvent();
    ASSERT_TRUE(eventually([&] { return first.posted().size() == 2 && second.posted().size() == 2; }));
    const std::vector<std::uint32_t> both = {kMsgPlayPosition, kMsgPlaybackState};
    EXPECT_EQ(first.posted(), both);
    EXPECT_EQ(second.posted(), both);

    // MIDI input goes to the main window only, nothing playing.
    app.signalMidiInputEvent();
    ASSERT_TRUE(eventually([&] { return second.posted().size() == 3; }));
    EXPECT_EQ(second.posted().back(), kMsgMidiInputWaits);
    EXPECT_EQ(first.posted().size(), 2u);

    // The device reopen holds the loop for a second of the program's clock:
    // the clock stands still (each reading counted) until the test moves it.
    Manual_clock::start(5000);
    app.signalDeviceEvent();
    app.postToMainThread(kMsgBringToFront, 0, 0);
    ASSERT_TRUE(Manual_clock::waitForReadings(3)) << "the reopen waits on the clock";
    Manual_clock::set(5999);
    ASSERT_TRUE(Manual_clock::waitForReadings(3));
    EXPECT_EQ(second.fronted.load(), 0) << "held 999 ms of the clock: the loop still waits";
    Manual_clock::set(6000);
    ASSERT_TRUE(eventually([&] { return second.fronted.load() == 1; }));
    Manual_clock::stop();
    EXPECT_EQ(first.fronted.load(), 0);

    // A new window thread with the path text and the pending flag.
    QelThreadMessage open;
    open.message = kMsgOpenInNewWindow;
    open.wParam = 1;
    open.text = u"/music/long path/" + ustring(400, u'n') + u".scrivo";
    app.postToMainThread(open);
    // Left over from a window: taken and dropped.
    app.postToMainThread(platform::window::kUserMessage + 77, 5, 6);
    ASSERT_TRUE(eventually([&] { return threads.requests().size() == 2; }));
    const Window_thread_request added = threads.requests()[1];
    EXPECT_EQ(added.path, open.text);
    EXPECT_TRUE(added.fromPending);
    EXPECT_FALSE(added.firstWindow);
    EXPECT_FALSE(added.untitled);
    // And one whose path opens untitled.
    open.wParam = kNewWindowUntitled;
    app.postToMainThread(open);
    ASSERT_TRUE(eventually([&] { return threads.requests().size() == 3; }));
    EXPECT_EQ(threads.requests()[2].path, open.text);
    EXPECT_TRUE(threads.requests()[2].untitled);
    EXPECT_FALSE(threads.requests()[2].fromPending);
    // Messages are taken in order: once a later one has arrived, the
    // left-over one was handled.
    app.postToMainThread(kMsgBringToFront, 0, 0);
    ASSERT_TRUE(eventually([&] { return second.fronted.load() == 2; }));
    EXPECT_EQ(threads.requests().size(), 3u);
    EXPECT_EQ(first.posted().size(), 2u);
    EXPECT_EQ(second.posted().size(), 3u);

    // The last window's end ends the run with 0.
    threads.releaseAll();
    ASSERT_EQ(loop.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(loop.get(), 0);
}

TEST(MainLoopThreads, TheFiftyEighthWindowIsRefusedAndTheRunEndsWithTheLast)
{
    QelAppCtl app;
    Fake_threads threads(app);
    platform::CrashLog_test_access::clear();
    for (std::size_t i = 0; i < kMaxWindowThreads; ++i)
        ASSERT_NE(app.addWindowThread(u"/music/a.scrivo", 1, true, false, i == 0), 0u) << i;
    EXPECT_EQ(app.addWindowThread(u"/music/refused.scrivo", 1, true, false, false), 0u);
    EXPECT_EQ(QelAppCtl_test_access::windowThreadCount(app), kMaxWindowThreads);
    bool refusalShown = false;
    for (const auto& entry : platform::CrashLog::instance().entries())
        refusalShown = refusalShown || entry.text.find(u"ERROR: Cannot create any more threads.") != ustring::npos;
    EXPECT_TRUE(refusalShown);

    Loop_window window{101};
    app.registerWindow(&window);
    app.setMainWindow(window.frameWindow());
    auto loop = std::async(std::launch::async, [&] { return app.runMainLoop(false); });
    // Every slot holds an event: the loop still serves its own, and goes on
    // until the windows end.
    app.postToMainThread(kMsgBringToFront, 0, 0);
    EXPECT_TRUE(eventually([&] { return window.fronted.load() == 1; }));
    EXPECT_EQ(loop.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    threads.releaseAll();
    ASSERT_EQ(loop.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(loop.get(), 0);
    EXPECT_EQ(QelAppCtl_test_access::windowThreadCount(app), 0u);
    app.unregisterWindow(&window);
}

}  // namespace
