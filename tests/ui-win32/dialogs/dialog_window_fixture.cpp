#include "dialog_window_fixture.h"

#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "ui-win32/dialogs/dialog_thread.h"

namespace win = platform::window;

Dialog_script::Dialog_script(win::Display& display) : m_display(display)
{
    win::WindowOptions options;
    options.visible = false;
    options.frame = {0, 0, 4, 4};
    m_window = display.createWindow(options, this);
    if (m_window)
        m_window->setTimer(1, 20);
}

Dialog_script::~Dialog_script() = default;

void Dialog_script::then(std::function<bool()> step)
{
    if (m_steps.empty())
        m_step_start = std::chrono::steady_clock::now();
    m_steps.push_back(std::move(step));
}

void Dialog_script::onTimer(win::Window&, std::uint32_t)
{
    if (m_failed) {
        m_display.endModal(-1);
        return;
    }
    if (m_steps.empty())
        return;
    if (m_steps.front()()) {
        m_steps.pop_front();
        ++m_steps_done;
        m_step_start = std::chrono::steady_clock::now();
        return;
    }
    if (std::chrono::steady_clock::now() - m_step_start > std::chrono::seconds(kStepSeconds)) {
        ADD_FAILURE() << "script step " << m_steps_done + 1 << " was not done within " << kStepSeconds << " s";
        m_failed = true;
        m_steps.clear();
        m_display.endModal(-1);
    }
}

void DialogWindowTest::SetUp()
{
    std::string error;
    server = test_support::XvfbServer::start(error, screenSize.width, screenSize.height);
    ASSERT_TRUE(server) << error;
    display = win::Display::open(server->displayName().c_str(), error);
    ASSERT_TRUE(display) << error;
    input = test_support::TestInput::create(*display, error);
    ASSERT_TRUE(input) << error;
    setDialogThreadDisplay(display.get());
    setDialogTemplateFile(SCRIVO_RESOURCES_FOLDER_U u"/Dialogs/templates.xml");
    script = std::make_unique<Dialog_script>(*display);
    Dialog_test_access::setShownHook([this](Dialog& d) {
        shown = &d;
        ++shownCount;
    });
}

void DialogWindowTest::TearDown()
{
    Dialog_test_access::setShownHook(nullptr);
    script.reset();
    setDialogThreadDisplay(nullptr);
    input.reset();
    display.reset();
    server.reset();
}

testing::AssertionResult DialogWindowTest::matchesPicture(win::Window& window, const char* name,
                                                          const test_support::PixelTolerance& tolerance)
{
    display->sync();
    auto pixels = window.readPixels();
    if (!pixels)
        return testing::AssertionFailure() << "the window is not viewable";
    return test_support::matchesGolden(*pixels, testDataFolder() / name, tolerance);
}

testing::AssertionResult DialogWindowTest::differsFromPicture(win::Window& window, const char* name,
                                                              const test_support::PixelTolerance& tolerance)
{
    display->sync();
    auto pixels = window.readPixels();
    if (!pixels)
        return testing::AssertionFailure() << "the window is not viewable";
    return test_support::differsFromGolden(*pixels, testDataFolder() / name, tolerance);
}

void DialogWindowTest::tapWhenShown(std::uint32_t keysym)
{
    const int before = shownCount;
    script->then([this, before] { return shownCount > before; });
    script->then([this] { return true; });  // one tick for the focus to settle
    script->then([this, keysym] {
        input->tap(keysym);
        return true;
    });
}

void DialogWindowTest::clickAt(win::Window& window, int x, int y)
{
    input->moveToWindow(window, x, y);
    input->click(win::Button::left);
}
