// A sample panel in a real host view under a private Xvfb: pointer input made
// by the server's test extension reaches the panel as hover, press, double
// click and release, gives the commands and repaints, and the window's
// pixels match a reviewed picture.
#include "ui-interface/ui_view_host.h"

#include "ui_counting_host.h"
#include "ui_view_fakes.h"

#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/display_settle.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/xvfb_server.h"

#include <gtest/gtest.h>

using namespace platform::window;

namespace {

// Well under the hover moved back to Play, which makes 3,343 of 9,600 pixels differ.
constexpr test_support::PixelTolerance kSamplePanelTolerance{24, 0.004};

}  // namespace

TEST(UiViewWindow, SamplePanelTakesPointerInputAndMatchesItsPicture)
{
    std::string error;
    auto server = test_support::XvfbServer::start(error);
    ASSERT_TRUE(server) << error;
    auto display = Display::open(server->displayName().c_str(), error);
    ASSERT_TRUE(display) << error;
    auto input = test_support::TestInput::create(*display, error);
    ASSERT_TRUE(input) << error;

    auto owned = std::make_unique<Sample_panel>();
    Sample_panel& panel = *owned;
    Fake_view_owner owner;
    QelBaseInterfaceView view(std::move(owned));
    view.setOwner(&owner);
    Counting_host host(view);
    WindowOptions options;
    options.title = "sample panel";
    options.frame = {0, 0, 0, 0};
    auto window = host.open(*display, options);
    ASSERT_TRUE(window);
    ASSERT_TRUE(display->runUntil([&] { return host.paints > 0; }, 5000));
    ASSERT_EQ(panel.buttons.size(), 2u);
    const auto centre = [&](int i) {
        const UI_pixel_rect r = view.toPixels(panel.buttons[i]->m_bounds);
        return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const auto settle = [&] { test_support::settle(*display); };

    // Hover: the first button lights up and its rectangle is repainted.
    int paints = host.paints;
    input->moveToWindow(*window, centre(0).x, centre(0).y);
    ASSERT_TRUE(display->runUntil([&] { return panel.buttons[0]->m_highlighted; }, 5000));
    EXPECT_TRUE(display->runUntil([&] { return host.paints > paints; }, 5000)) << "the hover repaints";

    // Press and release: selected, then the command with its value.
    input->button(Button::left, true);
    ASSERT_TRUE(display->runUntil([&] { return panel.buttons[0]->isSelected(); }, 5000));
    input->button(Button::left, false);
    ASSERT_TRUE(display->runUntil([&] { return !owner.actions.empty(); }, 5000));
    EXPECT_EQ(owner.actions[0], (std::pair<std::int32_t, std::int32_t>{501, 1}));
    EXPECT_EQ(owner.arguments, (std::vector<std::int32_t>{7}));

    // A double click on the second button reaches it once; its first press
    // and release give its command, the second press no drag.
    input->moveToWindow(*window, centre(1).x, centre(1).y);
    ASSERT_TRUE(display->runUntil([&] { return panel.buttons[1]->m_highlighted; }, 5000));
    input->click(Button::left);
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return panel.double_clicks == 1; }, 5000));
    settle();
    EXPECT_FALSE(panel.m_press_active);
    EXPECT_EQ(owner.actions.back().first, 502);

    // Back to the first button: it is selected again and the second keeps
    // only its selection mark until the pointer leaves it.
    input->click(Button::left);
    settle();
    auto onSecond = window->readPixels();
    ASSERT_TRUE(onSecond);
    input->moveToWindow(*window, centre(0).x, centre(0).y);
    ASSERT_TRUE(display->runUntil([&] { return panel.buttons[0]->m_highlighted; }, 5000));
    paints = host.paints;
    ASSERT_TRUE(display->runUntil([&] { return host.paints > paints || !panel.m_requests.m_dirty; }, 2000));
    settle();
    auto pixels = window->readPixels();
    ASSERT_TRUE(pixels);
    // The golden: a light grey panel 160 by 60 with two rounded, black-edged
    // buttons across its middle: "Play" on the left in yellow (under the
    // pointer, black label) and "Stop" on the right in green (selected by the
    // last click, white label).
    const auto golden = testDataFolder() / "sample_panel.png";
    EXPECT_TRUE(test_support::matchesGolden(*pixels, golden, kSamplePanelTolerance));
    EXPECT_TRUE(test_support::differsFromGolden(*onSecond, golden, kSamplePanelTolerance))
        << "guards the move back to Play: the panel with the pointer still on Stop must not match";
}
