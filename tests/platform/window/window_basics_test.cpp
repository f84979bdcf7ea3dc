// Windows under a private Xvfb: opening, painting and reading back,
// resizing, pop-ups, screens, the pointer, and what happens without a
// display.

#include "window_test_fixture.h"

#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/pixel_at.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window/window_read_back.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace window_tests {

using platform::gfx::Argb;

namespace {

// Reads the whole window back for one pixel. A failed read gives 0, which is transparent and so
// differs from the opaque colours the tests expect: it shows up as a mismatch, not as a crash.
Argb pixelOf(Window& window, int x, int y)
{
    const auto pixels = window.readPixels();
    return pixels ? test_support::pixelAt(*pixels, x, y) : 0;
}

}  // namespace

// With a null name the display comes from DISPLAY, so the variable is taken away for the first
// half. The second half passes a name itself and does not depend on it.
TEST(WindowDisplay, OpeningWithoutDisplayGivesClearError)
{
    const char* saved = std::getenv("DISPLAY");
    // Copied, because the pointer from getenv need not stay valid once the environment is changed.
    const std::string kept = saved ? saved : "";
    ::unsetenv("DISPLAY");
    std::string error;
    EXPECT_EQ(Display::open(nullptr, error), nullptr);
    EXPECT_EQ(error, "No X display: DISPLAY is not set");
    // Put back only if it was set before, so that later tests in this process find the environment
    // as it was.
    if (saved)
        ::setenv("DISPLAY", kept.c_str(), 1);

    error.clear();
    EXPECT_EQ(Display::open("not a display", error), nullptr);
    EXPECT_NE(error.find("Cannot open the X display \"not a display\""), std::string::npos) << error;
}

TEST(WindowDisplay, OpeningDisplayWithNoServerGivesClearError)
{
    // A freed display number can be taken at once by a server another test
    // starts, so the number tried here lies far above the ones servers pick.
    int number = 7000 + static_cast<int>(::getpid() % 1000);
    // The process id spreads tests running at the same time over a thousand numbers: process 12345
    // starts at 7345. From there the search steps past numbers that have a lock file or a socket.
    while (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const std::string name = ":" + std::to_string(number);
    std::string error;
    EXPECT_EQ(Display::open(name.c_str(), error), nullptr);
    // rfind with position 0 asks whether the message starts with this text. What follows the colon
    // is left open.
    EXPECT_EQ(error.rfind("Cannot open the X display \"" + name + "\": ", 0), 0u) << error;
}

// The fill is set before the window opens, since its first paint already uses it. The two pixels
// read are opposite corners, so a paint that falls short of the 200 x 150 area on either side is
// noticed.
TEST_F(XvfbTest, WindowOpensPaintsAndReadsBack)
{
    // Declared before the window, here and in the tests below, so that it is destroyed after it:
    // the window reports to the recorder for as long as it lives.
    Recorder recorder;
    recorder.fill = 0xFF2080C0;
    auto window = openWindow(recorder);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size().width, 200);
    EXPECT_EQ(window->size().height, 150);
    ASSERT_FALSE(recorder.paints.empty());
    EXPECT_EQ(recorder.paints.front().width, 200);
    EXPECT_EQ(recorder.paints.front().height, 150);
    EXPECT_EQ(pixelOf(*window, 0, 0), 0xFF2080C0u);
    EXPECT_EQ(pixelOf(*window, 199, 149), 0xFF2080C0u);
    // No window manager: the window sits where it was asked to.
    EXPECT_EQ(window->positionOnRoot().x, 40);
    EXPECT_EQ(window->positionOnRoot().y, 30);
}

TEST_F(XvfbTest, InvalidatedRectangleAloneIsRepainted)
{
    Recorder recorder;
    recorder.fill = platform::gfx::kOpaqueWhite;
    auto window = openWindow(recorder);
    // Changed after the first paint, so red marks what the next paint touched and white what it
    // left alone.
    recorder.fill = 0xFFFF0000;
    window->invalidate({10, 20, 30, 40});
    window->invalidate({50, 20, 10, 10});
    // The count can be taken after both calls because invalidate only notes the damage; the paint
    // comes when the loop runs.
    const std::size_t before = recorder.paints.size();
    ASSERT_TRUE(display->runUntil([&] { return recorder.paints.size() > before; }, 2000));
    // Damage collects into one paint of its bounding box.
    ASSERT_EQ(recorder.paints.size(), before + 1);
    // The rectangles span x 10 to 39 and 50 to 59, and y 20 to 59 and 20 to 29. Their bounding box
    // starts at x 10 and is 50 wide and 40 high, including the gap between them.
    EXPECT_EQ(recorder.paints.back().x, 10);
    EXPECT_EQ(recorder.paints.back().width, 50);
    EXPECT_EQ(recorder.paints.back().height, 40);
    EXPECT_EQ(pixelOf(*window, 15, 25), 0xFFFF0000u);
    // One pixel left of the box and one below it keep the old white.
    EXPECT_EQ(pixelOf(*window, 5, 25), platform::gfx::kOpaqueWhite);
    EXPECT_EQ(pixelOf(*window, 15, 65), platform::gfx::kOpaqueWhite);
}

// The window grows from 200 to 320 in width and shrinks from 150 to 90 in height. Pixel (300, 80)
// lies in the part that is new, so its colour can only come from a paint after the resize. It is
// polled, as that paint may follow the size report.
TEST_F(XvfbTest, ResizeReportsNewSizeAndRepaints)
{
    Recorder recorder;
    recorder.fill = 0xFF00FF00;
    auto window = openWindow(recorder);
    window->resize(320, 90);
    ASSERT_TRUE(display->runUntil([&] { return !recorder.resizes.empty(); }, 2000));
    EXPECT_EQ(recorder.resizes.back().width, 320);
    EXPECT_EQ(recorder.resizes.back().height, 90);
    EXPECT_EQ(window->size().width, 320);
    // Growing exposes the new part, which gets painted.
    ASSERT_TRUE(display->runUntil([&] { return pixelOf(*window, 300, 80) == 0xFF00FF00u; }, 2000));
}

TEST_F(XvfbTest, DrawNowAndPaintOffsetPlaceCanvasPixels)
{
    Recorder recorder;
    recorder.fill = platform::gfx::kOpaqueBlack;
    auto window = openWindow(recorder);
    // The offset is the canvas point shown at the window's top left corner, so it is subtracted:
    // canvas (110, 60) less (100, 50) gives (10, 10).
    window->setPaintOffset(100, 50);
    window->drawNow([](platform::gfx::Canvas& canvas) {
        platform::gfx::Path square;
        square.addRect(110, 60, 10, 10);
        platform::gfx::Paint paint;
        paint.color = 0xFFFFFF00;
        paint.antialias = false;
        canvas.drawPath(square, paint, platform::gfx::PaintStyle::fill);
    });
    display->sync();
    // Canvas (110, 60) is window pixel (10, 10).
    EXPECT_EQ(pixelOf(*window, 12, 12), 0xFFFFFF00u);
    // Where the square would reach had the offset been ignored; it must still show the fill.
    EXPECT_EQ(pixelOf(*window, 112, 62), platform::gfx::kOpaqueBlack);
}

TEST_F(XvfbTest, WindowWritesItsPixelsAsPng)
{
    Recorder recorder;
    recorder.fill = 0xFF336699;
    auto window = openWindow(recorder, {0, 0, 64, 32});
    const test_support::TempFolder folder("scrivo-window-readback");
    const std::filesystem::path file = folder.path() / "window.png";
    ASSERT_TRUE(test_support::writePng(*window, file));
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

TEST_F(XvfbTest, PopupSitsAtItsRootPositionOverOtherWindows)
{
    Recorder mainRecorder;
    mainRecorder.fill = platform::gfx::kOpaqueWhite;
    auto main = openWindow(mainRecorder, {0, 0, 300, 200});
    Recorder popupRecorder;
    popupRecorder.fill = 0xFF800080;
    // A pop-up's frame is given in root coordinates even though it has an owner. The main window
    // starts at (0, 0), so root and main window coordinates agree in this test.
    auto popup = openWindow(popupRecorder, {50, 60, 80, 40}, WindowKind::popup, main.get());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->positionOnRoot().x, 50);
    EXPECT_EQ(popup->positionOnRoot().y, 60);
    EXPECT_EQ(pixelOf(*popup, 5, 5), 0xFF800080u);
    popup.reset();
    // The main window repaints what the pop-up covered.
    settle();
    // Pixel (60, 70) lay under the pop-up, which covered x 50 to 129 and y 60 to 99. It is polled
    // because the repaint arrives through the loop.
    EXPECT_TRUE(display->runUntil([&] { return pixelOf(*main, 60, 70) == platform::gfx::kOpaqueWhite; }, 2000));
}

TEST_F(XvfbTest, GrabbingPopupTakesPressesOutsideIt)
{
    Recorder mainRecorder;
    auto main = openWindow(mainRecorder, {0, 0, 300, 200});
    Recorder popupRecorder;
    auto popup = openWindow(popupRecorder, {100, 50, 80, 40}, WindowKind::popup, main.get());
    ASSERT_TRUE(popup->grabInput());
    // Over the main window and outside the pop-up, so without the grab the press would go to the
    // main window.
    input->moveTo(20, 20);
    input->click(Button::left);
    input->tap('x');
    // Waits for the release, the last event of the click, so that the presses can then be counted.
    ASSERT_TRUE(display->runUntil([&] { return !popupRecorder.ofAction(PointerAction::up).empty(); }, 2000));
    const auto downs = popupRecorder.ofAction(PointerAction::down);
    ASSERT_EQ(downs.size(), 1u);
    // Positions stay relative to the pop-up even outside it: 20 - 100 = -80 and 20 - 50 = -30.
    EXPECT_EQ(downs[0].x, -80);
    EXPECT_EQ(downs[0].y, -30);
    EXPECT_TRUE(mainRecorder.ofAction(PointerAction::down).empty());
    // One tap is two key events, the press and the release.
    ASSERT_TRUE(display->runUntil([&] { return popupRecorder.keys.size() == 2; }, 2000));
    popup->releaseInput();
    // The pointer has not moved since the grab, so the same click now reaches the main window.
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return !mainRecorder.ofAction(PointerAction::up).empty(); }, 2000));
}

// Another client's button held down when the pop-up opens: the server
// refuses its pointer grab. The pop-up keeps the keyboard, takes the pointer
// once that button is up, and lets both go however it closes.
TEST_F(XvfbTest, PopupTakesRefusedPointerGrabOnceTheOtherButtonIsUp)
{
    // The three ways a pop-up can let go of its input; each pass builds its windows anew.
    enum class Close { release, hide, destroy };
    for (const Close close : {Close::release, Close::hide, Close::destroy}) {
        SCOPED_TRACE(static_cast<int>(close));
        std::string error;
        // A second connection counts as another client for the server. A button pressed over its
        // window grabs the pointer for that client until the button is released.
        auto other = Display::open(server->displayName().c_str(), error);
        ASSERT_TRUE(other) << error;
        Recorder otherRecorder;
        WindowOptions otherOptions;
        otherOptions.frame = {400, 0, 200, 150};
        auto otherWindow = other->createWindow(otherOptions, &otherRecorder);
        // The other connection has its own loop, which must run here: the window has to be on the
        // screen before the button goes down over it.
        ASSERT_TRUE(other->runUntil([&] { return !otherRecorder.paints.empty(); }, 5000));
        Recorder mainRecorder;
        auto main = openWindow(mainRecorder, {0, 0, 300, 200});
        Recorder popupRecorder;
        auto popup = openWindow(popupRecorder, {100, 50, 80, 40}, WindowKind::popup, main.get());
        // The press reaches the server before the grab: both go out on this
        // connection, in order.
        input->moveTo(450, 50);
        input->button(Button::left, true);
        // False reports the refused pointer. The keyboard was still taken, as the two key events
        // below show.
        EXPECT_FALSE(popup->grabInput());
        ASSERT_TRUE(input->tap('x'));
        ASSERT_TRUE(display->runUntil([&] { return popupRecorder.keys.size() == 2; }, 5000));

        // This ends the other client's hold on the pointer. grabInput is not called a second time:
        // the pop-up has to get the pointer by itself, and the click outside it proves that it
        // did.
        input->button(Button::left, false);
        input->moveTo(20, 20);
        input->click(Button::left);
        ASSERT_TRUE(display->runUntil([&] { return !popupRecorder.ofAction(PointerAction::up).empty(); }, 5000));
        const auto downs = popupRecorder.ofAction(PointerAction::down);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].x, -80);
        EXPECT_EQ(downs[0].y, -30);
        EXPECT_TRUE(mainRecorder.ofAction(PointerAction::down).empty());

        // After reset the pop-up is gone, but its recorder lives on, so what it received can still
        // be read.
        if (close == Close::release)
            popup->releaseInput();
        else if (close == Close::hide)
            popup->hide();
        else
            popup.reset();
        // Taken before 'y' is tapped; the same count at the end shows that no key reached the
        // closed pop-up.
        const std::size_t popupKeys = popupRecorder.keys.size();
        input->click(Button::left);
        ASSERT_TRUE(display->runUntil([&] { return !mainRecorder.ofAction(PointerAction::up).empty(); }, 5000));
        ASSERT_TRUE(input->tap('y'));
        // The keyboard is free: another client can take it.
        xcb_connection_t* raw = xcb_connect(server->displayName().c_str(), nullptr);
        // xcb_connect returns a connection object even when it fails, so the error is asked for
        // separately.
        ASSERT_FALSE(xcb_connection_has_error(raw));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(raw)).data->root;
        auto* reply = xcb_grab_keyboard_reply(
            raw, xcb_grab_keyboard(raw, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        ASSERT_NE(reply, nullptr);
        // The server would answer that the keyboard is already grabbed if the pop-up's connection
        // still held it.
        EXPECT_EQ(reply->status, XCB_GRAB_STATUS_SUCCESS);
        // An xcb reply belongs to the caller and is released with free. Disconnecting then gives
        // up this grab too, which leaves the keyboard free for the next pass.
        std::free(reply);
        xcb_disconnect(raw);
        // Lets late events arrive first, so that a key sent to the wrong place would be counted.
        settle();
        EXPECT_EQ(popupRecorder.keys.size(), popupKeys);
    }
}

// A grab refused and the pop-up closed before the other button is up: the
// loop asks for nothing more, and clicks reach the window beneath.
TEST_F(XvfbTest, ClosedPopupAsksForNoGrabAgain)
{
    std::string error;
    auto other = Display::open(server->displayName().c_str(), error);
    ASSERT_TRUE(other) << error;
    Recorder otherRecorder;
    WindowOptions otherOptions;
    otherOptions.frame = {400, 0, 200, 150};
    auto otherWindow = other->createWindow(otherOptions, &otherRecorder);
    ASSERT_TRUE(other->runUntil([&] { return !otherRecorder.paints.empty(); }, 5000));
    Recorder mainRecorder;
    auto main = openWindow(mainRecorder, {0, 0, 300, 200});
    Recorder popupRecorder;
    auto popup = openWindow(popupRecorder, {100, 50, 80, 40}, WindowKind::popup, main.get());
    input->moveTo(450, 50);
    input->button(Button::left, true);
    EXPECT_FALSE(popup->grabInput());
    // Closed while the other button is still down, so the refused grab is still outstanding. If it
    // were asked for again after the release, the click at (20, 20) would go to the pop-up and the
    // main window would see nothing.
    popup->hide();
    input->button(Button::left, false);
    input->moveTo(20, 20);
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return !mainRecorder.ofAction(PointerAction::up).empty(); }, 5000));
    EXPECT_TRUE(popupRecorder.ofAction(PointerAction::down).empty());
}

// Both ways to set a size are covered: the frame 0 x -5 opens as 1 x 1, and a resize to -3 x 40
// gives 1 x 40. The good side is kept as it is.
TEST_F(XvfbTest, SidesBelowOnePixelBecomeOne)
{
    Recorder recorder;
    auto window = openWindow(recorder, {0, 0, 0, -5});
    EXPECT_EQ(window->size().width, 1);
    EXPECT_EQ(window->size().height, 1);
    window->resize(-3, 40);
    ASSERT_TRUE(display->runUntil([&] { return !recorder.resizes.empty(); }, 2000));
    EXPECT_EQ(window->size().width, 1);
    EXPECT_EQ(window->size().height, 40);
}

TEST_F(XvfbTest, ChildAndTransientWindowsOpenOnTheirParent)
{
    Recorder parentRecorder;
    auto parent = openWindow(parentRecorder, {100, 100, 300, 200});
    Recorder childRecorder;
    childRecorder.fill = 0xFF102030;
    // A child's frame is relative to its parent, unlike a pop-up's: 100 + 10 = 110 and 100 + 20 =
    // 120 on the root.
    auto child = openWindow(childRecorder, {10, 20, 50, 40}, WindowKind::child, parent.get());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->positionOnRoot().x, 110);
    EXPECT_EQ(child->positionOnRoot().y, 120);
    // Reading the parent back includes its children: (15, 25) lies inside the child and shows the
    // child's fill.
    EXPECT_EQ(pixelOf(*parent, 15, 25), 0xFF102030u);

    Recorder dialogRecorder;
    auto dialog = openWindow(dialogRecorder, {150, 150, 120, 80}, WindowKind::transient, parent.get());
    EXPECT_TRUE(dialog);
    // A child without a parent has nowhere to open, so creation gives null.
    WindowOptions orphan;
    orphan.kind = WindowKind::child;
    EXPECT_EQ(display->createWindow(orphan, &childRecorder), nullptr);
}

TEST_F(XvfbTest, FocusMovesBetweenWindows)
{
    Recorder first;
    auto one = openWindow(first, {0, 0, 100, 100});
    Recorder second;
    auto two = openWindow(second, {200, 0, 100, 100});
    one->focus();
    ASSERT_TRUE(display->runUntil([&] { return !first.focus.empty(); }, 2000));
    two->focus();
    // Losing and gaining the focus are separate events to two listeners, so the wait asks for both
    // before the histories are compared.
    ASSERT_TRUE(display->runUntil([&] { return !second.focus.empty() && first.focus.size() == 2; }, 2000));
    EXPECT_EQ(first.focus, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.focus, (std::vector<bool>{true}));
}

// A listener may drop the last owner of its window while that window is still calling it. The test
// does so once from a paint and once from a pointer press, the second time with a timer and a
// message outstanding.
TEST_F(XvfbTest, ListenerMayDestroyItsWindowInsideHandlers)
{
    Recorder painted;
    std::unique_ptr<Window> doomed;
    painted.after_paint = [&](Window& window) {
        EXPECT_EQ(&window, doomed.get());
        doomed.reset();
    };
    WindowOptions options;
    options.frame = {0, 0, 100, 100};
    // Created directly because openWindow returns after the first paint. The handler would then
    // run before doomed was assigned and would have nothing to destroy.
    doomed = display->createWindow(options, &painted);
    ASSERT_TRUE(display->runUntil([&] { return !doomed; }, 2000));

    Recorder pressed;
    std::unique_ptr<Window> clicked = openWindow(pressed, {0, 0, 100, 100});
    pressed.on_pointer = [&](Window&, const PointerEvent& e) {
        if (e.action == PointerAction::down) {
            // Both are due at the next turn of the loop, after the window is gone. They must be
            // dropped and not delivered to the listener of a destroyed window.
            clicked->setTimer(1, 0);
            display->messagePort()->post(clicked->id(), {5, 0, 0});
            clicked.reset();
        }
    };
    input->moveTo(50, 50);
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return !clicked; }, 2000));
    // Gives the timer and the message the time to arrive, without which the two empty lists would
    // prove little.
    settle();
    EXPECT_TRUE(pressed.messages.empty());
    EXPECT_TRUE(pressed.timers.empty());
    EXPECT_FALSE(test_support::connectionFailed(*display));
}

// The close box is a request. The window stays registered with its display until its owner
// destroys it.
TEST_F(XvfbTest, CloseBoxAsksListenerAndKeepsWindow)
{
    Recorder recorder;
    auto window = openWindow(recorder);
    input->closeBox(*window);
    ASSERT_TRUE(display->runUntil([&] { return recorder.close_requests == 1; }, 2000));
    EXPECT_EQ(display->findWindow(window->id()), window.get());
}

TEST_F(XvfbTest, ScreensCoverRootAndPointerWarps)
{
    const auto screens = display->screens();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front().bounds.width, 1024);
    EXPECT_EQ(screens.front().bounds.height, 768);
    EXPECT_EQ(display->rootSize().width, 1024);

    Recorder recorder;
    auto window = openWindow(recorder, {200, 100, 100, 100});
    window->warpPointer(30, 40);
    // The warp is relative to the window, the answer to the root: 200 + 30 = 230 and 100 + 40 =
    // 140.
    EXPECT_EQ(display->pointerOnRoot().x, 230);
    EXPECT_EQ(display->pointerOnRoot().y, 140);
}

TEST_F(XvfbTest, EveryCursorShapeCanBeSet)
{
    Recorder recorder;
    auto window = openWindow(recorder);
    for (const Cursor cursor : {Cursor::arrow, Cursor::text, Cursor::hand, Cursor::crosshair, Cursor::wait,
                                Cursor::resize_horizontal, Cursor::resize_vertical, Cursor::move, Cursor::hidden})
        window->setCursor(cursor);
    settle();
    // The connection must have survived each of the shapes.
    EXPECT_FALSE(test_support::connectionFailed(*display));
}

// The display goes first, against the usual order. Calls on the window must then do nothing or
// report failure, with false from the grab and null from the read-back, and its destructor must
// cope as well.
TEST_F(XvfbTest, WindowOutlivingItsDisplayIsInert)
{
    Recorder recorder;
    auto window = openWindow(recorder);
    display.reset();
    window->setTitle("after");
    window->resize(10, 10);
    window->invalidateAll();
    window->update();
    window->setTimer(1, 100);
    window->drawNow([](platform::gfx::Canvas& canvas) { canvas.clear(0xFF000000); });
    EXPECT_FALSE(window->grabInput());
    EXPECT_EQ(window->readPixels(), nullptr);
    window.reset();
}

// Window threads open their connections at once. Without XAUTHORITY the
// authority look-up writes the file's name from HOME into a buffer of its
// own that every connection shares.
TEST_F(XvfbTest, ThreadsOpeningConnectionsAtOnceAllConnect)
{
    constexpr int kThreads = 6;
    constexpr int kOpensPerThread = 4;
    const char* authority = std::getenv("XAUTHORITY");
    const std::string saved = authority != nullptr ? authority : "";
    ::unsetenv("XAUTHORITY");
    // Holds the threads back until all six have arrived, so that their first connections really
    // overlap.
    std::latch start(kThreads);
    std::atomic<int> opened{0};
    // One slot for each thread, so the strings need no lock; the success counter is shared and
    // therefore atomic.
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the threads are joined before those variables
        // go.
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kOpensPerThread; ++i) {
                std::string error;
                if (Display::open(server->displayName().c_str(), error))
                    ++opened;
                else
                    errors[t] = error;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Restored after the joins, as changing the environment while other threads read it is a data
    // race.
    if (authority != nullptr)
        ::setenv("XAUTHORITY", saved.c_str(), 1);
    // Six threads with four connections each make 24.
    EXPECT_EQ(opened.load(), kThreads * kOpensPerThread);
    for (const std::string& error : errors)
        EXPECT_EQ(error, "");
}

TEST_F(XvfbTest, LosingServerEndsLoopWithoutCrash)
{
    Recorder recorder;
    auto window = openWindow(recorder);
    // Ends the server while the window and its connection are still open. The loop has to notice
    // the loss, after which dispatch gives false and run returns at once instead of waiting for
    // events that cannot come.
    server.reset();
    EXPECT_TRUE(display->runUntil([&] { return test_support::connectionFailed(*display); }, 3000));
    EXPECT_FALSE(display->dispatch(0));
    EXPECT_EQ(display->run(), 0);
    // Drawing requests and the destructor must still be harmless on the lost connection.
    window->invalidateAll();
    window.reset();
}

namespace {

// Paints its damage with a fill and a yellow square at canvas (110, 60).
struct SquarePainter : Recorder {
    void onPaint(Window& window, PaintContext& paint) override
    {
        // The base records the paint and fills first; drawn before it, the square would be covered
        // by the fill.
        Recorder::onPaint(window, paint);
        platform::gfx::Path square;
        square.addRect(110, 60, 10, 10);
        platform::gfx::Paint yellow;
        yellow.color = 0xFFFFFF00;
        yellow.antialias = false;
        paint.canvas.drawPath(square, yellow, platform::gfx::PaintStyle::fill);
    }
};

}  // namespace

// Paints drawn in memory shared with the server reach the window as the
// ones sent to it do: the damage alone, at the paint offset, after a resize.
TEST_F(XvfbTest, PaintsInSharedMemoryShowAsPaintsSentToTheServer)
{
    // The same steps run with both ways of painting and meet the same expectations, so a
    // difference between them fails under the name of the way that caused it.
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared memory" : "sent");
        SquarePainter painter;
        painter.fill = 0xFF2080C0;
        auto window = openWindow(painter);
        window->setPaintsInSharedMemory(shared);
        window->setPaintOffset(100, 50);
        // Invalidates one rectangle and waits for its paint. The count is taken before the call so
        // that only a new paint ends the wait. A failed ASSERT inside returns from this lambda,
        // not from the test.
        const auto paintOf = [&](const Rect& rect) {
            const std::size_t before = painter.paints.size();
            window->invalidate(rect);
            ASSERT_TRUE(display->runUntil([&] { return painter.paints.size() > before; }, 2000));
            display->sync();
        };
        // The window was first painted before the offset was set. Repainting its whole 200 x 150
        // area replaces that picture, square included.
        paintOf({0, 0, 200, 150});
        EXPECT_EQ(pixelOf(*window, 0, 0), 0xFF2080C0u);
        EXPECT_EQ(pixelOf(*window, 12, 12), 0xFFFFFF00u) << "canvas (110, 60) is window pixel (10, 10)";

        painter.fill = 0xFFFF0000;
        // Damage from x 30 to 59 and y 20 to 59. The three pixels that follow lie inside it, left
        // of it and below it; the square at 10 to 19 is outside and must stay yellow.
        paintOf({30, 20, 30, 40});
        EXPECT_EQ(pixelOf(*window, 35, 25), 0xFFFF0000u);
        EXPECT_EQ(pixelOf(*window, 25, 25), 0xFF2080C0u) << "left of the damage";
        EXPECT_EQ(pixelOf(*window, 35, 65), 0xFF2080C0u) << "below the damage";
        EXPECT_EQ(pixelOf(*window, 12, 12), 0xFFFFFF00u);

        painter.fill = 0xFF00FF00;
        // Wider than any paint before it, so memory sized for the old 200 pixels would not do.
        window->resize(320, 90);
        ASSERT_TRUE(display->runUntil([&] { return pixelOf(*window, 300, 80) == 0xFF00FF00u; }, 2000));
        paintOf({0, 0, 320, 90});
        // The last pixel of the new size, followed by the square, which shows that the offset
        // outlasts a resize.
        EXPECT_EQ(pixelOf(*window, 319, 89), 0xFF00FF00u);
        EXPECT_EQ(pixelOf(*window, 12, 12), 0xFFFFFF00u);
    }
}

}  // namespace window_tests
