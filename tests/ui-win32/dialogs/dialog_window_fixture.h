#pragma once
// A private X server, its display as the dialog layer's thread display, the
// shipped dialog templates, the test extension's input, and a script: steps
// that a timer runs one after the other inside whatever loop is running
// (also a dialog's or a menu's modal loop), so a test can drive a modal
// dialog from outside. A step that is not done within kStepSeconds fails
// the test and ends every modal loop from then on, so a lost click cannot
// leave a dialog open for ever.

#include "platform/window/window.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/xvfb_server.h"
#include "ui-win32/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class Dialog_script final : public platform::window::WindowListener {
public:
    explicit Dialog_script(platform::window::Display& display);
    ~Dialog_script() override;
    // A step answers true when it is done; the next starts at the next tick.
    void then(std::function<bool()> step);
    bool finished() const { return m_steps.empty(); }
    void onTimer(platform::window::Window& window, std::uint32_t timerId) override;

    static constexpr int kStepSeconds = 30;

private:
    platform::window::Display& m_display;
    std::unique_ptr<platform::window::Window> m_window;
    std::deque<std::function<bool()>> m_steps;
    std::chrono::steady_clock::time_point m_step_start;
    int m_steps_done = 0;
    bool m_failed = false;
};

class DialogWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The window's pixels against data/<name>, under the tolerance that
    // golden is held to.
    testing::AssertionResult matchesPicture(platform::window::Window& window, const char* name,
                                            const test_support::PixelTolerance& tolerance);
    // The window's pixels without the change the golden guards: they must
    // fail the comparison under the same tolerance.
    testing::AssertionResult differsFromPicture(platform::window::Window& window, const char* name,
                                                const test_support::PixelTolerance& tolerance);
    // Taps keysym once the dialog was shown (or at once without one).
    void tapWhenShown(std::uint32_t keysym);
    void clickAt(platform::window::Window& window, int x, int y);

    // The server's screen; a test may set it before SetUp.
    platform::window::Size screenSize{1024, 768};
    std::unique_ptr<test_support::XvfbServer> server;
    std::unique_ptr<platform::window::Display> display;
    std::unique_ptr<test_support::TestInput> input;
    std::unique_ptr<Dialog_script> script;
    // The dialog whose first paint came last.
    Dialog* shown = nullptr;
    int shownCount = 0;
};
