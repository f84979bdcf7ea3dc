// The host view without a window server: its pixel mapping, frames, the
// panel's pointer modes, the update step's commands and invalidations, the
// scroll window and the zoom steps.
#include "ui-interface/ui_interface_view.h"
#include "ui-interface/ui_scroll_window.h"
#include "ui-interface/ui_zoom_steps.h"

#include "ui_view_fakes.h"

#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/pixel_at.h"

#include <gtest/gtest.h>

namespace {

// Records the pointer calls it gets.
class Probe_panel : public UI_interface {
public:
    Probe_panel() : UI_interface(false) {}
    void buildContents(const void*, Canvas_output*) override {}
    // Does not call the base class, so a press only leaves a record and no area is pressed or
    // selected. The modifier fields are overwritten by each press, so a test sees those of the
    // last one.
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override
    {
        downs.push_back({x, y, float(clicks), float(mode)});
        shift_at_press = m_shift_down;
        count_at_press = m_modifier_count;
    }
    std::vector<std::array<float, 4>> downs;
    bool shift_at_press = false;
    std::uint32_t count_at_press = 0;
};

// Connects a view to a fake window and a fake owner. Both are declared before the view, which is
// handed their addresses, so they are destroyed after it.
struct View_rig {
    explicit View_rig(std::unique_ptr<UI_interface> panel) : view(std::move(panel))
    {
        view.setOwner(&owner);
        view.setWindow(&window);
    }
    Fake_view_window window;
    Fake_view_owner owner;
    QelBaseInterfaceView view;
};

}  // namespace

TEST(UiView, ResizeFramesThePanelInUnits)
{
    View_rig rig(std::make_unique<Probe_panel>());
    rig.view.setZoom(2);
    rig.view.onSize(201, 100);
    UI_interface& panel = *rig.view.panel();
    // The panel's top is at 0 and y points up, so its origin is minus the height: 100 / 2 = 50
    // units down.
    EXPECT_EQ(panel.m_origin_y, -50);
    EXPECT_EQ(panel.m_width, 101) << "201 / 2 rounded up";
    EXPECT_EQ(panel.m_height, 50);
    // If the zero width were ignored and the height used, the panel would be 80 / 2 = 40 units
    // high.
    rig.view.onSize(0, 80);
    EXPECT_EQ(panel.m_height, 50) << "a zero size leaves the frame";
    EXPECT_GE(rig.window.invalidated_all, 1) << "the layout request repaints the whole window";
}

TEST(UiView, PointerModesClicksAndModifiers)
{
    auto probe = std::make_unique<Probe_panel>();
    // The rig takes ownership in the next step. The raw pointer stays usable for as long as the
    // rig holds the panel.
    Probe_panel* panel = probe.get();
    View_rig rig(std::move(probe));
    rig.view.setZoom(2);
    rig.view.onSize(200, 100);
    // The content must be larger than the client area of 200 by 100, otherwise the scroll offset
    // would be pulled back to 0.
    rig.view.scrollWindow().setContentSize(400, 300);
    rig.view.scrollWindow().scrollTo(10, 20);
    UI_modifier_keys keys;
    keys.shift = true;
    keys.alt = true;
    rig.view.onButtonDown(30, 40, 1, 1, keys);
    rig.view.onButtonDown(30, 40, 1, 2, {});
    rig.view.onButtonDown(30, 40, 3, 1, {});
    ASSERT_EQ(panel->downs.size(), 3u);
    // Traced with the scroll offset (10, 20) and zoom 2: x = (30 + 10) / 2 = 20 and y = -(40 + 20)
    // / 2 = -30.
    EXPECT_EQ(panel->downs[0], (std::array<float, 4>{20, -30, 1, 0})) << "x = (px + sx) / s, y = -(py + sy) / s";
    EXPECT_EQ(panel->downs[1][2], 2);
    EXPECT_EQ(panel->downs[2][3], 1) << "a right press is mode 1";
    // The first press had shift down, and the later ones passed no keys. A false value here shows
    // that old modifiers do not linger.
    EXPECT_FALSE(panel->shift_at_press) << "modifiers stored before each press";
    EXPECT_EQ(rig.window.captures, 2) << "left presses capture the mouse";
}

TEST(UiView, CommandsGoToTheOwnerOrTheView)
{
    struct Case {
        std::int32_t command;
        std::size_t actions;
        int closes, messages;
    };
    // Of these commands only 500 reaches the owner as an action. 870 and 872 arrive as a close and
    // a message, while 1 and 866 cause none of the three.
    for (const Case& c :
         {Case{1, 0, 0, 0}, Case{866, 0, 0, 0}, Case{500, 1, 0, 0}, Case{870, 0, 1, 0}, Case{872, 0, 0, 1}}) {
        View_rig rig(std::make_unique<Probe_panel>());
        rig.view.panel()->requestCommand(c.command);
        rig.view.processRequests();
        ASSERT_EQ(rig.owner.actions.size(), c.actions) << c.command;
        if (c.actions) {
            EXPECT_EQ(rig.owner.actions[0], (std::pair<std::int32_t, std::int32_t>{c.command, 1}));
        }
        EXPECT_EQ(rig.owner.closes, c.closes) << c.command;
        EXPECT_EQ(rig.owner.messages, c.messages) << c.command;
        EXPECT_EQ(rig.view.panel()->m_requested_command, kCommandNone) << "the request record is cleared";
    }
    View_rig valued(std::make_unique<Probe_panel>());
    // A command with a value is still a single action, and the value reaches the owner as its
    // argument.
    valued.view.panel()->requestCommandWithValue(640, 9);
    valued.view.processRequests();
    EXPECT_EQ(valued.owner.arguments, (std::vector<std::int32_t>{9}));
    EXPECT_EQ(valued.owner.actions.size(), 1u);
}

TEST(UiView, DirtyRectanglesBecomeWindowPixels)
{
    View_rig rig(std::make_unique<Probe_panel>());
    rig.view.setZoom(2);
    rig.view.onSize(200, 100);
    // Resizing may already have invalidated parts of the window, so the list is emptied before the
    // rectangles under test are added.
    rig.window.invalidated.clear();
    UI_interface& panel = *rig.view.panel();
    panel.invalidateRect({10, -20, 5, 4});
    panel.invalidateRect({10, -20, 0, 4});
    rig.view.processRequests();
    ASSERT_EQ(rig.window.invalidated.size(), 1u) << "an empty rectangle invalidates nothing";
    // Pixel y runs downwards, so the rectangle's upper edge at -20 + 4 = -16 becomes the top: 16 x
    // 2 = 32. The lower edge at -20 becomes 40.
    EXPECT_EQ(rig.window.invalidated[0], (UI_pixel_rect{20, 32, 30, 40}));
    panel.invalidateOverlayRect({10, -20, 5, 4});
    rig.view.processRequests();
    EXPECT_EQ(rig.window.direct_draws, 1) << "overlays are drawn at once";
}

TEST(UiView, ResizeRequestSizesTheContent)
{
    View_rig rig(std::make_unique<Probe_panel>());
    rig.view.onSize(100, 50);
    UI_interface& panel = *rig.view.panel();
    panel.m_min_width = 300;
    panel.m_min_height = 20;
    // The content takes the larger of the panel's minimum and the client size on each axis: 300
    // over 100 in width, 50 over 20 in height. The panel is then framed to the same width.
    panel.requestResize();
    rig.view.processRequests();
    EXPECT_EQ(rig.view.scrollWindow().contentWidth(), 300);
    EXPECT_EQ(rig.view.scrollWindow().contentHeight(), 50) << "never below the client size";
    EXPECT_EQ(panel.m_width, 300);
}

TEST(UiView, PaintsThroughOneRasterCanvas)
{
    View_rig rig(std::make_unique<Sample_panel>());
    // The panel's contents are built before the view is sized, so the resize has areas to place
    // and the bounds read below are valid.
    rig.view.buildPanel();
    rig.view.onSize(160, 60);
    auto surface = platform::gfx::RasterSurface::create(160, 60);
    rig.view.paint(surface->canvas(), {0, 0, 160, 60});
    EXPECT_EQ(test_support::pixelAt(*surface, 2, 2), 0xFFEAEAE5u) << "the layout's fill";
    // The cast holds because the rig was created with a Sample_panel.
    auto* sample = static_cast<Sample_panel*>(rig.view.panel());
    const UI_rect b = sample->buttons[1]->m_bounds;
    // The sample point is derived from the button's placed bounds, so the check follows the button
    // if the layout moves it.
    const UI_pixel_rect px = rig.view.toPixels(b);
    EXPECT_EQ(test_support::pixelAt(*surface, (px.left + px.right) / 2, px.top + 4), 0xFF598CE5u) << "the blue button";
}

TEST(UiScrollWindow, StepsWheelAndBars)
{
    UI_scroll_window scroll;
    scroll.setClientSize(200, 100);
    scroll.setContentSize(50, 40);
    // A line is a hundredth of the content size, and 50 / 100 would round down to 0, which would
    // make line scrolling do nothing.
    EXPECT_EQ(scroll.lineStepX(), 1) << "at least 1";
    EXPECT_FALSE(scroll.horizontalBarShown());
    scroll.setBars(true, true);
    EXPECT_TRUE(scroll.verticalBarShown());
    EXPECT_FALSE(scroll.verticalBarEnabled()) << "permanent bars are disabled while all fits";
    // A bar is 16 pixels wide. The vertical one stops 16 short of the bottom, at 84, to leave room
    // for the horizontal bar.
    EXPECT_EQ(scroll.verticalBarRect(), (UI_pixel_rect{184, 0, 200, 84}));

    scroll.setContentSize(1000, 2000);
    EXPECT_EQ(scroll.lineStepY(), 20);
    EXPECT_EQ(scroll.pageStepY(), 200);
    EXPECT_TRUE(scroll.verticalBarEnabled());
    // A notch is 120, so -60 is kept and completed by the next call. Three lines of 2000 / 100 =
    // 20 then give the offset 60.
    EXPECT_FALSE(scroll.wheel(-60, false)) << "half a notch waits";
    EXPECT_TRUE(scroll.wheel(-60, false));
    EXPECT_EQ(scroll.offsetY(), 60) << "three lines a notch";
    scroll.scrollTo(5000, 5000);
    // The bars take 16 pixels from each side of the client area, so the visible part is 184 by 84
    // and the largest offsets are 1916 and 816.
    EXPECT_EQ(scroll.offsetY(), 2000 - 84) << "kept inside the content";
    EXPECT_EQ(scroll.offsetX(), 1000 - 184);
    // Shrinking the content pulls the offset back into range at once: 100 - 84 = 16.
    scroll.setContentSize(100, 100);
    EXPECT_EQ(scroll.offsetY(), 16);
}

TEST(UiZoomSteps, WholePixelSteps)
{
    struct Case {
        double u, r, z, up, down;
    };
    // The last case has 2 x 144 / 72 = 4 pixels at zoom 1, so a step of one pixel is 0.25. In the
    // first case 10 x 1.1 gives 11, and 10 / 1.1 is about 9.09 and lands on 9. Zoom 0.5 is the
    // lowest step: going down from it stays there.
    for (const Case& c : {Case{1, 72, 10, 11, 9}, Case{1, 72, 1.5, 2, 1}, Case{1, 72, 1, 2, 0.5},
                          Case{1, 72, 0.5, 1, 0.5}, Case{2, 144, 1, 1.25, 0.75}}) {
        EXPECT_DOUBLE_EQ(zoomStepUp(c.u, c.r, c.z, 1.1), c.up) << c.z;
        EXPECT_DOUBLE_EQ(zoomStepDown(c.u, c.r, c.z, 1.1), c.down) << c.z;
    }
    EXPECT_DOUBLE_EQ(zoomSnapToPixels(1, 72, 10.5), 11) << "a tie goes to the larger zoom";
    EXPECT_DOUBLE_EQ(zoomSnapToPixels(1, 72, 10.4), 10);
}

namespace {

// One editable number area (value 0..10 shown as 0..10 dB) at (0, -30, 60, 30).
class Edit_panel : public UI_interface {
public:
    Edit_panel() : UI_interface(false) {}
    void buildContents(const void*, Canvas_output*) override {}
    // Counts the calls, so a test can tell an accepted edit from a rejected one.
    void onPopupChoice() override { ++choices; }
    std::shared_ptr<UI_interface_area> area = std::make_shared<UI_interface_area>();
    int choices = 0;
};

}  // namespace

TEST(UiView, DoubleClickEditsTheNumberInPlace)
{
    auto owned = std::make_unique<Edit_panel>();
    // The reference is taken before the pointer is moved into the rig, and the panel itself does
    // not move.
    Edit_panel& panel = *owned;
    View_rig rig(std::move(owned));
    UI_interface_area& area = *panel.area;
    area.setBounds(nullptr, {0, 0, 60, 30});
    area.setFixedPosition(0, -30);
    area.m_uicmd = 700;
    area.m_min_value = 0;
    area.m_max_value = 10;
    // Input 0 to 10 maps to 0 to 10 with exponent 1, so the number shown equals the value.
    area.m_value_to_user = {0, 10, 0, 10, 1, {}};
    area.setEditable(&panel, u" dB");
    area.setValue(2.5f);
    panel.m_layout.m_layout_mode = kLayoutFixed;
    panel.m_layout.addArea(panel.area);
    // Sizing the view also lays out the panel. The area must already be in the layout, or the
    // click would find nothing there.
    rig.view.onSize(100, 50);

    rig.view.onButtonDown(30, 15, 1, 2, {});
    ASSERT_TRUE(rig.window.edit_open) << "command 302 opens the field";
    EXPECT_EQ(rig.window.edit_text, u"2.5 dB");
    // The box: 32 wide, centred on the area; the field starts 3 pixels left of it.
    EXPECT_EQ(rig.window.edit_box.left, 30 - 16 - 3);
    EXPECT_FALSE(panel.m_press_active) << "no drag follows a double click";

    rig.window.edit_text = u"7.25 dB";
    // The test plays the window's part: it changes the field's text and then requests the command
    // that closes the field, which the view handles in processRequests.
    panel.requestCommand(kCommandEditBoxQuit);
    rig.view.processRequests();
    EXPECT_FALSE(rig.window.edit_open);
    EXPECT_FLOAT_EQ(area.value(), 7.25f);
    EXPECT_EQ(panel.choices, 1);

    rig.view.onButtonDown(30, 15, 1, 2, {});
    rig.window.edit_text = u"dB";
    panel.requestCommand(kCommandEditBoxQuit);
    rig.view.processRequests();
    // The field is closed without a usable number, so the value and the call count from the first
    // edit both stand.
    EXPECT_FLOAT_EQ(area.value(), 7.25f) << "no number in front: nothing changes";
    EXPECT_EQ(panel.choices, 1);
}

TEST(UiView, ControlClickWritesThePreferencesAndPublishesThem)
{
    const UI_control_writer saved = UI_interface::s_control_writer;
    UI_interface::s_control_writer = [](UI_interface_area& area, UI_preferences& preferences) {
        preferences.setInteger(area.m_uicmd_value, 1);
    };
    auto owned = std::make_unique<Edit_panel>();
    Edit_panel& panel = *owned;
    View_rig rig(std::move(owned));
    panel.area->setBounds(nullptr, {0, 0, 60, 30});
    panel.area->setFixedPosition(0, -30);
    panel.area->m_uicmd = kCommandControlClick;
    panel.area->m_uicmd_value = 12;
    panel.m_layout.m_layout_mode = kLayoutFixed;
    panel.m_layout.addArea(panel.area);
    rig.view.onSize(100, 50);
    rig.view.onButtonDown(30, 15, 1, 1, {});
    // The command is requested on release, and the view processes it within this call, since the
    // test does not run processRequests itself.
    rig.view.onButtonUp(30, 15, 1);
    EXPECT_EQ(rig.owner.preferences.integer(12), 1) << "the focus area's control wrote its value";
    EXPECT_EQ(rig.owner.publishes, 1);
    EXPECT_TRUE(rig.owner.actions.empty()) << "866 is not performed as an action";
    UI_interface::s_control_writer = saved;
}
