/*
 * Exercises the application object through its window set, main window, thread message queue and
 * static instance, without opening a real window. Fake windows register themselves by pointer and
 * record what reaches them, so a test can tell who was posted to, sent to or brought forward. The
 * threaded tests join their threads before they read any result, because the records are read
 * without a lock.
 */
#include "ui-products/qelappctl.h"
#include "util/app_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// The lock covers only posted and menuEntries, the records that several threads write at once in
// the threaded test. sent and fronted have no lock, so calls that change them belong in
// single-threaded tests.
class FakeWindow final : public QelAppWindow {
public:
    explicit FakeWindow(Window_handle frame, bool occupied = false) : m_frame(frame), m_occupied(occupied) {}
    // Window threads post to each other at once.
    void postMessage(std::uint32_t message, std::uint64_t, std::int64_t) override
    {
        std::lock_guard lock(m_lock);
        posted.push_back(message);
    }
    void sendMessage(std::uint32_t message, std::uint64_t, std::int64_t) override { sent.push_back(message); }
    bool isOccupied() const override { return m_occupied; }
    Window_handle frameWindow() const override { return m_frame; }
    bool bringToFront() override
    {
        ++fronted;
        return true;
    }
    void rebuildRecentMenu(const Qel_recent_documents& list) override
    {
        std::lock_guard lock(m_lock);
        menuEntries = list.entries().size();
    }

    std::vector<std::uint32_t> posted, sent;
    int fronted = 0;
    // Starts at a count the empty list can't give, so a later 0 proves that rebuildRecentMenu ran.
    std::size_t menuEntries = 99;

private:
    std::mutex m_lock;
    Window_handle m_frame;
    bool m_occupied;
};

TEST(AppObject, WindowSetCountsPostsAndSends)
{
    QelAppCtl app;
    FakeWindow a(11, true), b(12, false), c(13, true);
    app.registerWindow(&a);
    app.registerWindow(&b);
    app.registerWindow(&c);
    // The same pointer again must not add an entry: the counts below stay 3 and 2, not 4 and 3.
    app.registerWindow(&a);
    EXPECT_EQ(app.windowCount(), 3u);
    EXPECT_EQ(app.occupiedWindowCount(), 2u);
    // Registering rebuilt each window's recent menu from the (empty) list.
    EXPECT_EQ(a.menuEntries, 0u);

    FakeWindow stranger(99);
    app.unregisterWindow(&stranger);
    EXPECT_EQ(app.windowCount(), 3u);

    app.postToAllWindows(kWmUser + 8, 0, 0);
    app.stopPlayingInAllWindows();
    for (FakeWindow* w : {&a, &b, &c}) {
        // Comparing the whole vector also catches a double delivery to a, which was registered
        // twice.
        EXPECT_EQ(w->posted, (std::vector<std::uint32_t>{kWmUser + 8}));
        EXPECT_EQ(w->sent, (std::vector<std::uint32_t>{kMsgStopPlaying}));
    }
    app.unregisterWindow(&b);
    EXPECT_EQ(app.windowCount(), 2u);
    // Nothing reaches a video thread that was never made.
    app.postToVideoThread(kWmUser + 32, 1, 2);
}

TEST(AppObject, MainWindowIsNeverStale)
{
    QelAppCtl app;
    FakeWindow first(21), second(22);
    app.registerWindow(&first);
    app.registerWindow(&second);
    EXPECT_EQ(app.mainWindow(), kNoWindow);
    app.bringMainWindowToFront();
    // No main window: the first of the set comes to the front.
    EXPECT_EQ(first.fronted + second.fronted, 1);

    // The main window is named by its frame handle, not by pointer; 22 is the handle of second.
    app.setMainWindow(22);
    EXPECT_EQ(app.mainWindow(), Window_handle(22));
    const int firstBefore = first.fronted;
    const int before = second.fronted;
    app.bringMainWindowToFront();
    EXPECT_EQ(second.fronted, before + 1);
    EXPECT_EQ(first.fronted, firstBefore);

    app.unregisterWindow(&second);
    EXPECT_EQ(app.mainWindow(), kNoWindow);
}

TEST(AppObject, WindowThreadsRegisterAtOnceWithoutLosingWindows)
{
    QelAppCtl app;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::vector<std::unique_ptr<FakeWindow>> windows;
    for (int i = 0; i < kThreads * kPerThread; ++i)
        windows.push_back(std::make_unique<FakeWindow>(Window_handle(i + 1)));
    // Holds the threads back until all are started, so that their loops overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // Each thread has its own slice of windows: thread 2 at i = 5 takes index 405,
                // whose handle is 406.
                FakeWindow* w = windows[t * kPerThread + i].get();
                app.registerWindow(w);
                app.postToAllWindows(kWmUser + 9, 0, 0);
                // Odd turns take their window out again, so each thread leaves 100 of its 200 and
                // the eight leave 800.
                if (i % 2 == 1)
                    app.unregisterWindow(w);
            }
        });
    go = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(app.windowCount(), std::size_t(kThreads * kPerThread / 2));
}

TEST(AppObject, ThreadMessagesQueueInOrderFromAnyThread)
{
    QelAppCtl app;
    EXPECT_TRUE(app.isMainThread());
    // Starts as true so that the check for false can pass only if the thread stored its answer.
    bool otherIsMain = true;
    std::thread other([&] {
        otherIsMain = app.isMainThread();
        app.postToMainThread(kMsgOpenInNewWindow, 7, -1);
    });
    // Joining before the next post fixes the queue order and makes otherIsMain readable here
    // without a data race.
    other.join();
    EXPECT_FALSE(otherIsMain);
    app.postToMainThread(kMsgBringToFront, 0, 0);
    QelThreadMessage message;
    ASSERT_TRUE(app.takeThreadMessage(message));
    EXPECT_EQ(message.message, kMsgOpenInNewWindow);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.lParam, -1);
    ASSERT_TRUE(app.takeThreadMessage(message));
    EXPECT_EQ(message.message, kMsgBringToFront);
    EXPECT_FALSE(app.takeThreadMessage(message));
}

TEST(AppObject, InterfaceAnswersWithoutTheLaterServices)
{
    QelAppCtl app;
    QelAppCtl::setInstance(&app);
    QelAppPublic* reached = QelAppCtl::instance();
    ASSERT_EQ(reached, &app);
    ustring message = u"unchanged";
    EXPECT_TRUE(reached->canExit(message));
    // Only the prefix is compared, since the rest depends on the machine.
    EXPECT_EQ(reached->osVersionText().substr(0, 6), u"Linux ");
    EXPECT_FALSE(reached->isInstallingSoundPack());
    EXPECT_FLOAT_EQ(reached->dpiScaleForWindow(kNoWindow), 1.0f);
    ustring error;
    EXPECT_FALSE(reached->runElevatedCommandLine({u"true"}, error));
    EXPECT_FALSE(error.empty());
    // The setters are harmless before the events exist.
    reached->signalPositionEvent();
    reached->signalMidiInputEvent();
    // The instance is a plain pointer to a local, so it is cleared before app is destroyed.
    QelAppCtl::setInstance(nullptr);
    EXPECT_EQ(QelAppCtl::instance(), nullptr);
}

}  // namespace
