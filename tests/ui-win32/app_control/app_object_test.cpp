/*
 * Runs a QelAppCtl against fake windows, menus and a printer that record what reaches them. A test
 * registers its windows, calls the application object and then reads the fakes' lists and
 * counters. Registering a window also rebuilds its recent-documents menu, so the first fill needs
 * no call of its own. The later tests cover the thread message queue, the public interface and the
 * refusal to quit during a print job. That last test works on print state shared by the whole
 * process and clears it at its end.
 */
#include "platform/print/print.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/text_convert.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/documents/qelprintjob.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "util/app_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Items as (id, text, greyed); a submenu item has id 0 and its menu.
class FakeMenu final : public QelMenu {
public:
    struct Item {
        std::int32_t id = 0;
        ustring text;
        bool greyed = false;
        // Not owned: the submenu is a local of the test and must outlive the item. A non-null
        // pointer alone makes the item a submenu, whatever its id says.
        FakeMenu* sub = nullptr;
    };
    std::vector<Item> items;

    std::size_t itemCount() const override { return items.size(); }
    std::int32_t commandId(std::size_t p) const override { return items[p].sub ? 0 : items[p].id; }
    QelMenu* subMenu(std::size_t p) override { return items[p].sub; }
    // Looks an item up by id, not by position. Submenus are skipped, since one with id 0 could
    // otherwise answer for a separator, which has id 0 too. When nothing matches, text keeps its
    // old value.
    bool commandText(std::int32_t id, ustring& text) const override
    {
        for (const Item& item : items)
            if (!item.sub && item.id == id) {
                text = item.text;
                return true;
            }
        return false;
    }
    void removeItem(std::size_t p) override { items.erase(items.begin() + std::ptrdiff_t(p)); }
    void insertItem(std::size_t p, std::int32_t id, const ustring& text, bool greyed) override
    {
        // A p equal to the item count appends; a larger one would lie outside the vector.
        items.insert(items.begin() + std::ptrdiff_t(p), Item{id, text, greyed, nullptr});
    }
    void replaceItem(std::size_t p, std::int32_t id, const ustring& text, bool greyed) override
    {
        // The whole item is overwritten, so a submenu pointer at p is dropped with it.
        items[p] = Item{id, text, greyed, nullptr};
    }
    // Greyed items carry a suffix, so that one comparison of vectors checks order, wording and
    // state together.
    std::vector<ustring> texts() const
    {
        std::vector<ustring> out;
        for (const Item& item : items)
            out.push_back(item.text + (item.greyed ? u" (grey)" : u""));
        return out;
    }
};

class FakeWindow final : public QelAppWindow {
public:
    explicit FakeWindow(Window_handle frame, bool occupied = false) : m_frame(frame), m_occupied(occupied) {}
    // Window threads post to each other at once.
    void postMessage(std::uint32_t message, std::uint64_t, std::int64_t) override
    {
        // Other threads may post to this window while its own thread is still working with it, and
        // an unguarded push_back would corrupt the vector.
        std::lock_guard lock(m_lock);
        posted.push_back(message);
    }
    // Takes no lock, unlike postMessage, so it suits tests that send from a single thread.
    void sendMessage(std::uint32_t message, std::uint64_t, std::int64_t) override { sent.push_back(message); }
    void handOverOpen(const std::filesystem::path&, bool) override {}
    bool isOccupied() const override { return m_occupied; }
    Window_handle frameWindow() const override { return m_frame; }
    bool bringToFront() override
    {
        ++fronted;
        return true;
    }
    QelMenu* fileMenu() override { return menu; }

    // The tests read these lists without m_lock, which holds only while no other thread is
    // posting.
    std::vector<std::uint32_t> posted, sent;
    int fronted = 0;
    // Not owned; null means that the window has no menu bar.
    QelMenu* menu = nullptr;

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
    // The second registration of the same window must not count: the set stays at three, and the
    // post below reaches this window once.
    app.registerWindow(&a);
    EXPECT_EQ(app.windowCount(), 3u);
    EXPECT_EQ(app.occupiedWindowCount(), 2u);

    // Removing a window that was never registered leaves the set as it was.
    FakeWindow stranger(99);
    app.unregisterWindow(&stranger);
    EXPECT_EQ(app.windowCount(), 3u);

    app.postToAllWindows(kMsgPlayPosition, 0, 0);
    app.stopPlayingInAllWindows();
    for (FakeWindow* w : {&a, &b, &c}) {
        // One entry in each list shows two things: every window was reached exactly once, and the
        // stop request went out by sendMessage while the position went out by postMessage.
        EXPECT_EQ(w->posted, (std::vector<std::uint32_t>{kMsgPlayPosition}));
        EXPECT_EQ(w->sent, (std::vector<std::uint32_t>{kMsgStopPlaying}));
    }
    app.unregisterWindow(&b);
    EXPECT_EQ(app.windowCount(), 2u);
    // Nothing reaches a video thread that was never made.
    app.postToVideoThread(platform::window::kUserMessage + 32, 1, 2);
}

TEST(AppObject, RecentMenusShowTheListOrTheWindowsEmptyText)
{
    QelAppCtl app;
    // File: New, a Templates submenu, then "Open Recent", whose first item
    // is in the recent range; Exit after it. An empty list puts "(empty)"
    // into the first slot before the rebuild reads its text.
    FakeMenu templates;
    templates.items = {{900, u"Orchestra"}};
    FakeMenu recent;
    // The first slot holds the menu's own empty text and the second an outdated document. The
    // separator and "Clear" lie outside the recent entries and must survive each rebuild.
    recent.items = {{57616, u"(leer)"}, {57617, u"&2 /stale.scrivo"}, {0, u"-"}, {57700, u"Clear"}};
    FakeMenu file;
    file.items = {
        {100, u"New"}, {0, u"Templates", false, &templates}, {0, u"Open Recent", false, &recent}, {101, u"Exit"}};
    FakeWindow window(31);
    window.menu = &file;

    app.registerWindow(&window);
    // Registration alone has rebuilt the menu: the outdated second entry is gone and the first
    // slot is greyed.
    EXPECT_EQ(recent.texts(), (std::vector<ustring>{u"(empty) (grey)", u"-", u"Clear"}));
    EXPECT_EQ(templates.texts(), std::vector<ustring>{u"Orchestra"});
    EXPECT_EQ(app.recentDocuments().copy().emptyText(), u"(empty)");

    {
        // The block ends the life of the locked list before rebuildRecentMenus runs; the lock
        // covers just these changes.
        const Locked_recent_documents list = app.recentDocuments().locked();
        list->setMaxEntries(7);
        list->add(u"/music/b.scrivo");
        list->add(u"/music/a.scrivo");
    }
    app.rebuildRecentMenus();
    // The document added last comes first, so a.scrivo is number 1 although b.scrivo went in
    // before it. Two entries now stand where one greyed slot was.
    EXPECT_EQ(recent.texts(), (std::vector<ustring>{u"&1 /music/a.scrivo", u"&2 /music/b.scrivo", u"-", u"Clear"}));
    // Ids count up with the position: the first entry has 57616, so the one at index 1 has 57617.
    EXPECT_EQ(recent.items[1].id, 57617);

    // A window without a menu bar is passed over.
    FakeWindow bare(32);
    app.registerWindow(&bare);
    EXPECT_EQ(app.windowCount(), 2u);
}

TEST(AppObject, MainWindowIsNeverStale)
{
    QelAppCtl app;
    FakeWindow first(21), second(22);
    app.registerWindow(&first);
    app.registerWindow(&second);
    // Registering windows doesn't choose a main window; only setMainWindow does that here.
    EXPECT_EQ(app.mainWindow(), kNoWindow);
    app.bringMainWindowToFront();
    // No main window: the first of the set comes to the front.
    EXPECT_EQ(first.fronted + second.fronted, 1);

    app.setMainWindow(22);
    EXPECT_EQ(app.mainWindow(), Window_handle(22));
    // The call without a main window has already raised one counter, so the next checks compare
    // against the values reached by now.
    const int firstBefore = first.fronted;
    const int before = second.fronted;
    app.bringMainWindowToFront();
    EXPECT_EQ(second.fronted, before + 1);
    EXPECT_EQ(first.fronted, firstBefore);

    // The main window is known by its frame handle, 22. Unregistering the window with that frame
    // must also clear the handle, or later calls would aim at a window that is gone.
    app.unregisterWindow(&second);
    EXPECT_EQ(app.mainWindow(), kNoWindow);
}

TEST(AppObject, WindowThreadsRegisterAtOnceWithoutLosingWindows)
{
    QelAppCtl app;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    // Filled before any thread starts and not changed afterwards, so the threads can index it
    // without a lock.
    std::vector<std::unique_ptr<FakeWindow>> windows;
    for (int i = 0; i < kThreads * kPerThread; ++i)
        windows.push_back(std::make_unique<FakeWindow>(Window_handle(i + 1)));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The threads wait here until all have been created, so that their registrations
            // really overlap instead of running one after another.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // Each thread has its own slice of the windows: thread 2 takes the indices 400 to
                // 599. No window is registered by two threads.
                FakeWindow* w = windows[t * kPerThread + i].get();
                app.registerWindow(w);
                // This post goes to the whole set while other threads add and remove windows, and
                // it reaches windows of other threads' slices.
                app.postToAllWindows(kMsgPlaybackState, 0, 0);
                // Every second window leaves again, so 100 of each thread's 200 stay and 8 * 100 =
                // 800 remain at the end.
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
    // Starts as true, so the check below fails unless the thread really stored false.
    bool otherIsMain = true;
    std::thread other([&] {
        otherIsMain = app.isMainThread();
        app.postToMainThread(kMsgOpenInNewWindow, 7, -1);
    });
    // Joining before the next post settles the order: the other thread's message is certainly
    // first in the queue.
    other.join();
    EXPECT_FALSE(otherIsMain);
    app.postToMainThread(kMsgBringToFront, 0, 0);
    QelThreadMessage message;
    ASSERT_TRUE(app.takeThreadMessage(message));
    EXPECT_EQ(message.message, kMsgOpenInNewWindow);
    EXPECT_EQ(message.wParam, 7u);
    // A negative value must come through with its sign.
    EXPECT_EQ(message.lParam, -1);
    ASSERT_TRUE(app.takeThreadMessage(message));
    EXPECT_EQ(message.message, kMsgBringToFront);
    // An empty queue answers false at once instead of waiting for a message.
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
    EXPECT_EQ(reached->osVersionText().substr(0, 6), u"Linux ");
    EXPECT_FALSE(reached->isInstallingSoundPack());
    EXPECT_FLOAT_EQ(reached->dpiScaleForWindow(kNoWindow), 1.0f);
    ustring error;
    // The command "true" would succeed if it were run, so a false result shows that it was
    // refused, and the error must then say something.
    EXPECT_FALSE(reached->runElevatedCommandLine({u"true"}, error));
    EXPECT_FALSE(error.empty());
    // The setters are harmless before the events exist.
    reached->signalPositionEvent();
    reached->signalMidiInputEvent();
    // The instance pointer refers to a local object, so it has to be cleared before that object
    // goes out of scope.
    QelAppCtl::setInstance(nullptr);
    EXPECT_EQ(QelAppCtl::instance(), nullptr);
}

}  // namespace

namespace {

// Holds each job until released.
class Held_printer final : public platform::print::PrintService {
public:
    std::vector<std::string> printers() override { return {"Held"}; }
    std::optional<std::string> defaultPrinter() override { return "Held"; }
    std::vector<platform::print::Paper> papers(const std::string&) override { return {}; }
    // Reports its arrival and then blocks the calling thread. The wait gives up m_lock, which lets
    // waitForSubmit and release take it. Both flags are kept under the lock, so a release that
    // comes before the wait isn't lost.
    platform::print::JobResult submit(const std::string&, const platform::print::JobOptions&,
                                      const std::filesystem::path&) override
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_submitted = true;
        m_changed.notify_all();
        m_changed.wait(hold, [&] { return m_released; });
        return {true, 1, {}};
    }
    bool waitForSubmit()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // After 60 seconds this returns false, so a job that doesn't reach the printer fails the
        // test instead of hanging it.
        return m_changed.wait_for(hold, std::chrono::seconds(60), [&] { return m_submitted; });
    }
    void release()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_submitted = false;
    bool m_released = false;
};

}  // namespace

TEST(AppObject, QuitIsRefusedWhileAPrintJobRuns)
{
    QelAppCtl app;
    auto service = std::make_unique<Held_printer>();
    // Taken before the pointer is moved away: ownership passes on, but the object stays at its
    // address and the test still has to release it.
    Held_printer& printer = *service;
    setPrintService(std::move(service));
    setCurrentPrinter("Held", Print_device_mode{});
    QelScoreDoc doc;
    ustring error;
    ASSERT_TRUE(doc.openScore(utf8StringToWide(SCRIVO_RESOURCES_FOLDER "/demo/etude-for-two.scrivo"), false, error))
        << toUtf8(error);
    QelPrintJob& job = acquirePrintJob();
    job.prepare(u"Etude", doc.model(), static_cast<std::uint32_t>(firstPageView(doc.model())));
    ASSERT_TRUE(job.start(0, 0));
    // The job is now known to be inside submit, so canExit is asked while it is certainly running.
    ASSERT_TRUE(printer.waitForSubmit());
    ustring message;
    EXPECT_FALSE(app.canExit(message));
    EXPECT_EQ(toUtf8(message), "The application can't exit because print jobs are still running.");
    // Must come before join: the job waits for this release, and join waits for the job.
    printer.release();
    job.join();
    message.clear();
    EXPECT_TRUE(app.canExit(message)) << "after the job ended";
    releasePrintSettings();
    setPrintService(nullptr);
}
