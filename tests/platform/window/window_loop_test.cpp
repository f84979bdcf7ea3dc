// The loop: messages posted from other threads, nested modal loops, timers
// on the injectable clock, and two window threads at once.

#include "window_test_fixture.h"

#include "platform/graphics/gfx_surfaces.h"
#include "platform/threads.h"
#include "tests/support/pixel_at.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace window_tests {

namespace {

// The clock is a global because the millisecond source is a plain function that carries no state.
// It moves only when a test changes it, and a test that installs it passes nullptr as the source
// at its end.
std::atomic<std::uint32_t> g_fake_clock{1000};
std::uint32_t fakeClock()
{
    return g_fake_clock.load();
}

}  // namespace

// The poster holds only its own copy of the port and the window's id, so it does not touch the
// display or window that this thread is using. Every 500th round also posts to id 0, which reaches
// the thread handler: i = 0, 500, 1000 and 1500, hence four messages with 1500 last.
TEST_F(XvfbTest, MessagesFromOtherThreadsArriveInOrder)
{
    Recorder recorder;
    auto window = openWindow(recorder);
    std::vector<Message> threadMessages;
    display->setThreadMessageHandler([&](const Message& m) { threadMessages.push_back(m); });
    auto port = display->messagePort();
    constexpr int kCount = 2000;
    std::thread poster([port, id = window->id()] {
        for (int i = 0; i < kCount; ++i) {
            port->post(id, {kUserMessage + static_cast<std::uint32_t>(i % 7), i, -i});
            if (i % 500 == 0)
                port->post(0, {9, i, 0});
        }
    });
    ASSERT_TRUE(display->runUntil([&] { return recorder.messages.size() == kCount; }, 10000));
    // Joined before the checks below, because a failing ASSERT leaves the function, and destroying
    // a thread that is still joinable ends the program.
    poster.join();
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(recorder.messages[i].first, i);
        ASSERT_EQ(recorder.messages[i].second, -i);
        ASSERT_EQ(recorder.messages[i].number, kUserMessage + static_cast<std::uint32_t>(i % 7));
    }
    display->dispatch(0);
    ASSERT_EQ(threadMessages.size(), 4u);
    EXPECT_EQ(threadMessages[3].first, 1500);

    // A message for a window that has gone is dropped; a closed display refuses.
    const WindowId gone = window->id();
    window.reset();
    // A post to a window that has gone still returns true, and dispatch then drops the message.
    // The port itself outlives the display, as the shared pointer held here keeps it.
    EXPECT_TRUE(port->post(gone, {1, 2, 3}));
    display->dispatch(0);
    display.reset();
    EXPECT_FALSE(port->post(0, {1, 2, 3}));
    EXPECT_FALSE(port->wake());
}

TEST_F(XvfbTest, NestedModalLoopsEndInnermostFirst)
{
    Recorder recorder;
    auto window = openWindow(recorder);
    auto port = display->messagePort();
    std::vector<std::string> trace;
    // Each handler posts the next message before it enters its modal loop, since that loop is what
    // has to deliver it. Message 3 ends the inner loop with 20, the handler of message 2 then ends
    // the outer one with 10, and the handler of message 1 makes run() return 7. endModal thus acts
    // on the innermost running loop.
    recorder.on_message = [&](Window&, const Message& m) {
        trace.push_back("message " + std::to_string(m.number));
        if (m.number == 1) {
            port->post(window->id(), {2, 0, 0});
            const int result = display->runModal(nullptr);
            trace.push_back("outer returned " + std::to_string(result));
            display->quit(7);
        } else if (m.number == 2) {
            port->post(window->id(), {3, 0, 0});
            const int result = display->runModal(nullptr);
            trace.push_back("inner returned " + std::to_string(result));
            display->endModal(10);
        } else if (m.number == 3) {
            display->endModal(20);
        }
    };
    port->post(window->id(), {1, 0, 0});
    EXPECT_EQ(display->run(), 7);
    const std::vector<std::string> expected = {"message 1", "message 2", "message 3", "inner returned 20",
                                               "outer returned 10"};
    EXPECT_EQ(trace, expected);
}

TEST_F(XvfbTest, ModalLoopKeepsInputFromOtherWindows)
{
    Recorder ownerRecorder;
    auto owner = openWindow(ownerRecorder, {0, 0, 200, 200});
    Recorder dialogRecorder;
    auto dialog = openWindow(dialogRecorder, {300, 0, 200, 200}, WindowKind::transient, owner.get());
    dialogRecorder.on_pointer = [&](Window&, const PointerEvent& e) {
        if (e.action == PointerAction::up)
            display->endModal(5);
    };
    auto port = display->messagePort();
    // All the input is made before the modal loop starts, while this handler still holds up the
    // outer loop. The click on the owner comes first and must not reach it; the release on the
    // dialog then ends the modal loop with 5.
    ownerRecorder.on_message = [&](Window&, const Message&) {
        input->moveToWindow(*owner, 50, 50);
        input->click(Button::left);
        input->moveToWindow(*dialog, 50, 50);
        input->click(Button::left);
        EXPECT_EQ(display->runModal(dialog.get()), 5);
    };
    port->post(owner->id(), {1, 0, 0});
    ASSERT_TRUE(display->runUntil([&] { return !dialogRecorder.ofAction(PointerAction::up).empty(); }, 3000));
    EXPECT_TRUE(ownerRecorder.ofAction(PointerAction::down).empty());
    EXPECT_EQ(dialogRecorder.ofAction(PointerAction::down).size(), 1u);
}

TEST_F(XvfbTest, TimersFollowTheInjectedClock)
{
    Recorder recorder;
    auto window = openWindow(recorder);
    g_fake_clock = 0xFFFFFF00u;  // across the wrap
    // The source is changed before the timers are set, so that their due times count from the fake
    // clock. From 0xFFFFFF00 the 1000 ms timer falls due at 744, past the wrap, and a plain
    // comparison of the two numbers would fire it at once.
    platform::setMillisecondSource(&fakeClock);
    window->setTimer(7, 250);
    window->setTimer(8, 1000);
    auto port = display->messagePort();
    g_fake_clock += 249;
    port->wake();
    display->dispatch(50);
    display->dispatch(0);
    EXPECT_TRUE(recorder.timers.empty());
    g_fake_clock += 1;
    port->wake();
    display->dispatch(50);
    ASSERT_EQ(recorder.timers.size(), 1u);
    EXPECT_EQ(recorder.timers[0], 7u);
    g_fake_clock += 250;
    display->dispatch(0);
    EXPECT_EQ(recorder.timers.size(), 2u);
    window->killTimer(7);
    // This brings the total to 1100 ms: timer 8 is 100 ms late and fires once, while timer 7,
    // killed after its ticks at 250 and 500, stays silent.
    g_fake_clock += 600;
    display->dispatch(0);
    platform::setMillisecondSource(nullptr);
    const std::vector<std::uint32_t> expected = {7, 7, 8};
    EXPECT_EQ(recorder.timers, expected);
}

// A resting timer stops once no event, message or held button has come for
// the rest period, and fires at once when the next one comes; a plain timer
// keeps its ticks throughout.
TEST_F(XvfbTest, RestingTimersStopWhileTheDisplayRestsAndWakeWithTheNextInput)
{
    Recorder recorder;
    auto window = openWindow(recorder);
    auto port = display->messagePort();
    g_fake_clock = 0xFFFFF000u;  // across the wrap
    platform::setMillisecondSource(&fakeClock);
    window->setRestingTimer(7, 250);
    window->setTimer(8, 1000);
    const auto countOf = [&](std::uint32_t id) {
        return std::count(recorder.timers.begin(), recorder.timers.end(), id);
    };
    // Time moves in steps of 250 ms with a dispatch after each, so timer 7 gets the chance to fire
    // at every one of its periods. An ms that is no multiple of 250 is rounded up to the next
    // step.
    const auto advance = [&](std::uint32_t ms) {
        for (std::uint32_t step = 0; step < ms; step += 250) {
            g_fake_clock += 250;
            display->dispatch(0);
        }
    };

    port->post(window->id(), {kUserMessage, 0, 0});
    display->dispatch(0);
    advance(Window::kTimerRestAfterMs - 250);
    const auto awake = countOf(7);
    EXPECT_GE(awake, 10);
    // These 3000 ms are twelve periods of timer 7. At most one more tick is allowed, for the
    // period in which the rest begins.
    advance(3000);
    EXPECT_LE(countOf(7), awake + 1) << "the resting timer kept firing with nothing to do";
    EXPECT_GE(countOf(8), 5) << "a plain timer stopped with the resting one";

    const auto rested = countOf(7);
    port->post(window->id(), {kUserMessage, 1, 0});
    display->dispatch(0);
    EXPECT_EQ(countOf(7), rested + 1) << "the first message after the rest did not fire the timer at once";

    // A held button keeps it awake past the rest period.
    advance(Window::kTimerRestAfterMs + 1000);
    ASSERT_TRUE(input);
    input->moveToWindow(*window, 20, 20);
    input->button(Button::left, true);
    ASSERT_TRUE(display->runUntil([&] { return !recorder.ofAction(PointerAction::down).empty(); }, 3000));
    const auto pressed = countOf(7);
    advance(Window::kTimerRestAfterMs + 2000);
    EXPECT_GE(countOf(7), pressed + 15) << "the timer rested while a button was held";
    input->button(Button::left, false);
    ASSERT_TRUE(display->runUntil([&] { return !recorder.ofAction(PointerAction::up).empty(); }, 3000));
    advance(Window::kTimerRestAfterMs);
    const auto released = countOf(7);
    // With the rest period after the release over, these 2000 ms would bring eight ticks to a
    // timer that was still awake.
    advance(2000);
    EXPECT_LE(countOf(7), released + 1);
    platform::setMillisecondSource(nullptr);
}

TEST_F(XvfbTest, TwoWindowThreadsRunTheirOwnLoopsAtOnce)
{
    using platform::gfx::Argb;
    struct Side {
        Argb fill = 0;
        std::shared_ptr<MessagePort> port;
        WindowId window = 0;
        Argb seen = 0;
        std::vector<std::intptr_t> got;
        std::string error;
    };
    Side sides[2];
    sides[0].fill = 0xFFAA0000;
    sides[1].fill = 0xFF00AA00;
    std::atomic<int> ready{0};
    const std::string name = server->displayName();
    // The two threads meet through ready. At 2 both have stored their port and window id, written
    // before the increment and so visible to the other thread; at 4 both have read their messages
    // and pixels, and each display may close.
    auto body = [&](int index) {
        Side& me = sides[index];
        Side& other = sides[1 - index];
        auto own = Display::open(name.c_str(), me.error);
        if (!own)
            return;
        Recorder recorder;
        recorder.fill = me.fill;
        WindowOptions options;
        // Windows 120 wide at x 0 and 300 do not overlap, so neither can cover the pixel read at
        // 60,40, the middle of each.
        options.frame = {index * 300, 0, 120, 80};
        auto window = own->createWindow(options, &recorder);
        own->runUntil([&] { return !recorder.paints.empty(); }, 5000);
        me.port = own->messagePort();
        me.window = window->id();
        ++ready;
        own->runUntil([&] { return ready.load() == 2; }, 5000);
        for (int i = 0; i < 50; ++i)
            other.port->post(other.window, {1, i, index});
        own->runUntil([&] { return recorder.messages.size() == 50; }, 5000);
        for (const auto& m : recorder.messages)
            me.got.push_back(m.first);
        const auto pixels = window->readPixels();
        me.seen = pixels ? test_support::pixelAt(*pixels, 60, 40) : 0;
        ++ready;
        // Stay open until both have read their messages: the other posts here.
        own->runUntil([&] { return ready.load() == 4; }, 5000);
    };
    std::thread first(body, 0);
    std::thread second(body, 1);
    first.join();
    second.join();
    for (const Side& side : sides) {
        EXPECT_TRUE(side.error.empty()) << side.error;
        EXPECT_EQ(side.seen, side.fill);
        ASSERT_EQ(side.got.size(), 50u);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(side.got[i], i);
    }
}

}  // namespace window_tests

namespace window_tests {

// The expected log has one idle pass before the two messages already posted are taken, then one
// when they are used up. That second pass posts message 3, which quits with 7, and no further pass
// follows.
TEST_F(XvfbTest, IdleHandlersRunEachTimeTheQueueEmpties)
{
    std::vector<std::string> log;
    auto port = display->messagePort();
    int idleCalls = 0;
    display->setThreadMessageHandler([&](const Message& m) {
        log.push_back("m" + std::to_string(m.first));
        if (m.first == 3)
            display->quit(7);
    });
    display->addIdleHandler([&] {
        log.push_back("idle");
        // The second emptying brings one more message, which ends the loop.
        if (++idleCalls == 2)
            port->post(0, {1, 3, 0});
        return false;
    });
    port->post(0, {1, 1, 0});
    port->post(0, {1, 2, 0});
    EXPECT_EQ(display->run(), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"idle", "m1", "m2", "idle", "m3"}));
}

TEST_F(XvfbTest, IdleHandlerWithMoreWorkRunsAgainBeforeTheLoopWaits)
{
    std::atomic<int> calls{0};
    bool quitSeen = false;
    display->setThreadMessageHandler([&](const Message&) {
        quitSeen = true;
        display->quit(0);
    });
    // The handler answers true on calls 1 to 3 and false on call 4. True has to bring the next
    // call without any message, and false has to stop the calls: a fifth one would fail the count
    // below.
    display->addIdleHandler([&] { return ++calls < 4; });
    auto port = display->messagePort();
    // The message comes once the handler has said it is done.
    std::thread later([port, &calls] {
        test_support::waitUntil([&] { return calls.load() >= 4; });
        port->post(0, {1, 0, 0});
    });
    EXPECT_EQ(display->run(), 0);
    later.join();
    EXPECT_TRUE(quitSeen);
    EXPECT_EQ(calls, 4) << "three answers of more work, then the wait until the message";
}

TEST_F(XvfbTest, IdleHandlersMayRemoveHandlersAndModalLoopsRunNone)
{
    std::vector<std::string> log;
    std::uint32_t second = 0;
    bool inModal = false;
    auto port = display->messagePort();
    // Removes a handler whose turn in the same pass is still to come, so "second" must not appear
    // even once. The next pass asks to remove the same id again, which has to leave the other
    // handlers alone. The id is captured by reference because it is set only further down.
    const std::uint32_t first = display->addIdleHandler([&] {
        log.push_back("first");
        display->removeIdleHandler(second);
        return false;
    });
    second = display->addIdleHandler([&] {
        log.push_back("second");
        return false;
    });
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // Message 1 nests a modal loop, in which message 2 is delivered and ends it. Message 9 is
    // posted after that and quits the outer loop, but one idle pass comes first, which is where
    // the second "first" and "third" in the expected log come from.
    display->setThreadMessageHandler([&](const Message& m) {
        if (m.first == 1) {
            // A modal loop inside a handler: no idle work until it ends.
            port->post(0, {1, 2, 0});
            inModal = true;
            display->runModal(nullptr);
            inModal = false;
            port->post(0, {1, 9, 0});
        } else if (m.first == 2) {
            log.push_back(inModal ? "end modal" : "stray");
            display->endModal(0);
        } else {
            display->quit(0);
        }
    });
    const std::uint32_t third = display->addIdleHandler([&] {
        log.push_back(inModal ? "idle in modal" : "third");
        return false;
    });
    port->post(0, {1, 1, 0});
    display->run();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "end modal", "first", "third"}));
    display->removeIdleHandler(third);
    display->removeIdleHandler(first);
    log.clear();
    // A handler of its own shows that idle work ran again.
    bool idled = false;
    // An empty log proves something only if an idle pass took place after the removals, and the
    // probe's flag is the evidence of that.
    const std::uint32_t probe = display->addIdleHandler([&] {
        idled = true;
        return false;
    });
    EXPECT_TRUE(display->runUntil([&] { return idled; }, 20000));
    display->removeIdleHandler(probe);
    EXPECT_TRUE(log.empty());
}

}  // namespace window_tests
