// Controls in a real host view under a private Xvfb: a check box toggled by
// the server's test extension writes and publishes the preference, a tooltip
// shows after the pointer rests, and the window, drawn with the shipped
// control images, matches a reviewed picture.
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_theme.h"
#include "ui-interface/ui_view_host.h"

#include "ui_counting_host.h"
#include "ui_view_fakes.h"

#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/display_settle.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/xvfb_server.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::window;

// Well under the tooltip it guards, which makes 2,764 of 18,000 pixels differ.
constexpr test_support::PixelTolerance kControlsPanelTolerance{24, 0.004};

constexpr std::int32_t kRulersPreference = 40;

// A check box bound to a preference.
class Controls_window_panel : public UI_interface {
public:
    Controls_window_panel() : UI_interface(false) {}
    float preferredWidth() const override { return 200; }
    float preferredHeight() const override { return 90; }
    void buildContents(const void*, Canvas_output* canvas) override
    {
        m_layout.m_layout_mode = kLayoutFixed;
        m_layout.m_fill = true;
        m_layout.m_fill_color = {0.93f, 0.93f, 0.92f, 1};
        checkbox = std::make_shared<UI_control_checkbox>(canvas, kRulersPreference, u"Show rulers");
        checkbox->setFixedPosition(12, -44);
        m_layout.addArea(checkbox);
        m_track_hover = true;
        setTooltipText(kCommandControlClick, u"Show rulers on the pages", canvas);
    }

    std::shared_ptr<UI_control_checkbox> checkbox;
};

// The view's drawing resources in the shipped Default theme.
struct Themed_owner : Fake_view_owner {
    void loadInterfaceTheme(Canvas_resources& resources) override
    {
        const ustring saved = appDataFolder();
        setAppDataFolder(SCRIVO_RESOURCES_FOLDER_U);
        themes_read = ::loadInterfaceTheme(nullptr, resources, kDefaultThemeName);
        setAppDataFolder(saved);
    }
    int themes_read = 0;
};

}  // namespace

TEST(UiControlsWindow, CheckBoxTakesInputAndMatchesItsPicture)
{
    std::string error;
    auto server = test_support::XvfbServer::start(error);
    ASSERT_TRUE(server) << error;
    auto display = Display::open(server->displayName().c_str(), error);
    ASSERT_TRUE(display) << error;
    auto input = test_support::TestInput::create(*display, error);
    ASSERT_TRUE(input) << error;

    auto owned = std::make_unique<Controls_window_panel>();
    Controls_window_panel& panel = *owned;
    Themed_owner owner;
    QelBaseInterfaceView view(std::move(owned));
    view.setOwner(&owner);
    view.resources().setImageFolder(SCRIVO_RESOURCES_FOLDER_U);
    Counting_host host(view);
    WindowOptions options;
    options.title = "controls";
    auto window = host.open(*display, options);
    ASSERT_TRUE(window);
    ASSERT_TRUE(display->runUntil([&] { return host.paints > 0; }, 5000));
    ASSERT_EQ(owner.themes_read, 1) << "Themes/Default.tpk";
    const auto pixelAt = [&](const UI_interface_area& area, float fx, float fy) {
        const UI_pixel_rect r = view.toPixels(area.m_bounds);
        return Point{r.left + int(float(r.width()) * fx), r.top + int(float(r.height()) * fy)};
    };
    const auto settle = [&] { test_support::settle(*display); };

    // The check box: a click checks it, and the release writes the
    // preference and publishes it.
    const Point box = pixelAt(*panel.checkbox, 0.05f, 0.5f);
    input->moveToWindow(*window, box.x, box.y);
    ASSERT_TRUE(display->runUntil([&] { return panel.checkbox->isHighlighted(); }, 5000));
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return owner.publishes > 0; }, 5000));
    EXPECT_TRUE(panel.checkbox->isChecked());
    EXPECT_TRUE(owner.preferences.flag(kRulersPreference));

    // Off the check box, below it, until a tick has seen the pointer there:
    // the press kept its tooltip back until then.
    const Point below = pixelAt(*panel.checkbox, 0.05f, 2.5f);
    input->moveToWindow(*window, below.x, below.y);
    ASSERT_TRUE(display->runUntil([&] { return panel.m_tooltip_suppressed == kCommandNone; }, 5000));
    settle();
    auto untipped = window->readPixels();
    ASSERT_TRUE(untipped);

    // Back over the top of the check box, still: its tooltip opens upward
    // on the second tick.
    const Point top = pixelAt(*panel.checkbox, 0.05f, 0.1f);
    input->moveToWindow(*window, top.x, top.y);
    ASSERT_TRUE(display->runUntil([&] { return panel.m_tooltip_shown; }, 5000));
    settle();
    auto pixels = window->readPixels();
    ASSERT_TRUE(pixels);
    // The golden: a light grey panel 200 by 90; the check box ticked in blue
    // on its light hover ground with "Show rulers" in the theme's label grey,
    // the orange one-line tooltip "Show rulers on the pages" just above it;
    // nothing below.
    const auto golden = testDataFolder() / "controls_panel.png";
    EXPECT_TRUE(test_support::matchesGolden(*pixels, golden, kControlsPanelTolerance));
    EXPECT_TRUE(test_support::differsFromGolden(*untipped, golden, kControlsPanelTolerance))
        << "guards the tooltip: the panel before it opened must not match";
}
