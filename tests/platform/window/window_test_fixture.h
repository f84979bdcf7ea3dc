/*
 * Gives each test fresh objects in SetUp and lets its windows report to a Recorder that the test
 * owns. Callbacks append to the Recorder's lists in order of arrival, and some then run an
 * optional hook. A test acts, runs the display's loop through openWindow or settle, and compares
 * the lists. Several windows may share one Recorder, whose lists then mix their events.
 */
#pragma once
// A private X server, a display on it and the test input extension, and a
// listener that records what its windows hear.

#include "platform/graphics/gfx_canvas.h"
#include "platform/window/window.h"
#include "tests/support/window/display_settle.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/xvfb_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace window_tests {

using namespace platform::window;

struct Recorder : WindowListener {
    std::vector<PointerEvent> pointers;
    std::vector<WheelEvent> wheels;
    std::vector<KeyEvent> keys;
    std::vector<Message> messages;
    std::vector<Size> resizes;
    std::vector<Rect> paints;
    std::vector<std::uint32_t> timers;
    std::vector<bool> focus;
    int close_requests = 0;
    platform::gfx::Argb fill = platform::gfx::kOpaqueWhite;
    // The hooks are empty by default and are tested before each call, since calling an empty
    // std::function throws.
    std::function<void(Window&, const Message&)> on_message;
    std::function<void(Window&, const PointerEvent&)> on_pointer;
    std::function<void(Window&)> after_paint;

    void onPaint(Window& window, PaintContext& paint) override
    {
        // The damage is stored before the hook runs, so after_paint already finds this paint in
        // the list.
        paints.push_back(paint.damage);
        paint.canvas.clear(fill);
        if (after_paint)
            after_paint(window);
    }
    void onResize(Window&, Size size) override { resizes.push_back(size); }
    void onFocus(Window&, bool focused) override { focus.push_back(focused); }
    void onPointer(Window& window, const PointerEvent& event) override
    {
        pointers.push_back(event);
        if (on_pointer)
            on_pointer(window, event);
    }
    void onWheel(Window&, const WheelEvent& event) override { wheels.push_back(event); }
    void onKey(Window&, const KeyEvent& event) override { keys.push_back(event); }
    void onCloseRequest(Window&) override { ++close_requests; }
    void onTimer(Window&, std::uint32_t id) override { timers.push_back(id); }
    void onMessage(Window& window, const Message& message) override
    {
        messages.push_back(message);
        if (on_message)
            on_message(window, message);
    }

    // Returns copies in order of arrival; events that come later do not change the result.
    std::vector<PointerEvent> ofAction(PointerAction action) const
    {
        std::vector<PointerEvent> found;
        for (const auto& p : pointers) {
            if (p.action == action)
                found.push_back(p);
        }
        return found;
    }
};

class XvfbTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each step needs the one before it. A failed ASSERT leaves SetUp, and gtest then skips
        // the test body, so tests may use all three pointers unchecked.
        std::string error;
        server = test_support::XvfbServer::start(error);
        ASSERT_TRUE(server) << error;
        display = Display::open(server->displayName().c_str(), error);
        ASSERT_TRUE(display) << error;
        input = test_support::TestInput::create(*display, error);
        ASSERT_TRUE(input) << error;
    }

    // A shown window that has had its first paint.
    std::unique_ptr<Window> openWindow(Recorder& recorder, Rect frame = {40, 30, 200, 150},
                                       WindowKind kind = WindowKind::normal, Window* parent = nullptr)
    {
        WindowOptions options;
        options.kind = kind;
        options.parent = parent;
        options.title = "test window";
        options.frame = frame;
        auto window = display->createWindow(options, &recorder);
        // Compared with the earlier count, not with zero, because the recorder may be shared: with
        // one paint already listed, the wait is for a second.
        const std::size_t before = recorder.paints.size();
        // ASSERT cannot be used in a function that returns a value, so after a timeout the test is
        // marked failed but still gets its window.
        EXPECT_TRUE(display->runUntil([&] { return recorder.paints.size() > before; }, 5000));
        return window;
    }

    // Runs the loop until the server has handled everything sent so far and
    // its events are dispatched.
    void settle() { test_support::settle(*display); }

    // Members are destroyed in reverse order, so the input helper and the display go while their
    // server is still there.
    std::unique_ptr<test_support::XvfbServer> server;
    std::unique_ptr<Display> display;
    std::unique_ptr<test_support::TestInput> input;
};

}  // namespace window_tests
