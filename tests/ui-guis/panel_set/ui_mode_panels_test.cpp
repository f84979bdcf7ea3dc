// The panels the set shows for one mode: the mode strip of the parts-control
// mode and the recording panel of the recording-ready mode.
#include "tests/ui-guis/panels/ui_perform_hud_test_access.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "ui-guis/panel_set/ui_interfaces.h"
#include "ui-guis/panels/ui_launch_screen.h"
#include "ui-guis/panels/ui_mode_popup.h"
#include "ui-guis/panels/ui_perform_hud.h"
#include "ui-guis/panels/ui_pref_record.h"
#include "ui-interface/ui_background.h"
#include "ui-interface/ui_controls.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

// The tests drive a whole panel set against one UI_state, with no window. A test changes the
// state, enter() lets the set choose the visible panels, and serve() then carries out what the
// panels asked for, so every check reads a panel after its requests are done. Clicks take the same
// route: clickArea() sends them through the set and serves the panel afterwards.
class ModePanelsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_set.build(nullptr, &m_canvas);
        m_set.setSize(1000, 600);
        // The view is 1000 by 600 at scale 1, and the origins the tests expect follow from it.
        // Panel y is 0 at the view's top edge and falls to -600 at its foot, and a panel's origin
        // is its lower left corner.
        m_set.setViewTransform(0, 0, 1000, 600, 1);
        m_set.layout();
    }

    // What the window does with a panel's requests, without the actions.
    void serve(UI_interface& panel)
    {
        if (panel.m_want_host_relayout) {
            // The frame is read before the rebuild and put back after it, so the panel keeps the
            // place the set gave it.
            const float x = panel.m_origin_x, y = panel.m_origin_y, w = panel.m_width, h = panel.m_height;
            panel.rebuild(nullptr, &m_canvas);
            panel.setFrame(x, y, w, h);
        }
        if (panel.m_want_state_sync)
            panel.syncFromState(&m_state);
        panel.layout(&m_canvas);
        // Each request is tested only when its turn comes, so an apply raised during the sync or
        // the layout is still served in this pass.
        if (panel.m_want_apply_state)
            panel.applyToState(&m_state, &m_state.modes().mutableUiPreferences());
        // Cleared last, because the tests above read these flags. This also drops the requested
        // command, so a caller that needs the command must read it before serve().
        panel.clearRequests();
    }

    void enter(std::uint32_t mode)
    {
        m_state.modes().setMode(mode);
        m_set.updateVisibility(m_state);
        // Hidden panels are served too, so a request does not wait on a panel until it is shown.
        for (auto& panel : m_set.m_panels)
            serve(*panel);
    }

    // A press and release at the middle of an area, in view coordinates.
    std::int32_t clickArea(UI_interface& panel, const UI_interface_area& area)
    {
        UI_rect r;
        area.getBounds(r);
        float x = r.x + r.width / 2, y = r.y + r.height / 2;
        // Bounds are in panel coordinates while the set takes the pointer in view coordinates; x
        // and y are converted in place.
        m_set.panelToView(x, y);
        // Requests left from earlier steps are dropped, so the command read below can only come
        // from this click.
        panel.clearRequests();
        m_set.pointerDown(x, y, 1, 0);
        m_set.pointerUp(x, y);
        const std::int32_t command = panel.m_requested_command;
        serve(panel);
        return command;
    }

    Ui_test_canvas m_canvas;
    UI_interfaces m_set;
    UI_state m_state;
};

TEST_F(ModePanelsFixture, ScoreSetupShowsTheStripWhoseClickLeavesIt)
{
    UI_mode_popup& strip = *m_set.m_mode_popup;
    EXPECT_TRUE(strip.m_hidden);
    enter(kModePartsControl);
    ASSERT_FALSE(strip.m_hidden);
    EXPECT_EQ(strip.m_text, u"Exit Score Setup");
    EXPECT_EQ(strip.m_font.m_font_size, 12.0f);
    EXPECT_EQ(strip.m_command, 261);
    // The strip spans -23 to -23 + 18 = -5, which leaves 5 between it and the view's top edge.
    EXPECT_FLOAT_EQ(strip.m_origin_y, -23);
    EXPECT_FLOAT_EQ(strip.m_width, 1000);
    EXPECT_FLOAT_EQ(strip.m_height, 18);
    ASSERT_EQ(strip.m_panes.size(), 1u);
    ASSERT_EQ(strip.m_panes[0].m_areas.size(), 1u);
    const UI_interface_area& row = *strip.m_panes[0].m_areas[0];
    auto* text = dynamic_cast<UI_item_text*>(row.m_ui_items.at(0).get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_text, u"Exit Score Setup");

    // The pointer over the text lights the box; away it goes out.
    UI_rect r;
    row.getBounds(r);
    float x = r.x + r.width / 2, y = r.y + r.height / 2;
    m_set.panelToView(x, y);
    m_set.pointerMove(x, y);
    EXPECT_TRUE(text->m_highlighted);
    EXPECT_TRUE(text->m_highlighted_box_fill);
    EXPECT_EQ(text->m_highlighted_box_fill_color, (Canvas_color{1, 222.0f / 255.0f, 180.0f / 255.0f, 0.95f}));
    // This point is already in view coordinates, at the middle of the view and far below the
    // strip, so it needs no conversion.
    float fx = 500, fy = 300;
    m_set.pointerMove(fx, fy);
    EXPECT_FALSE(text->m_highlighted);

    // The click only posts the command. Nothing performs it here, so the state stays in the
    // parts-control mode until the next enter().
    EXPECT_EQ(clickArea(strip, row), 261);
    enter(kModeSelect);
    EXPECT_TRUE(strip.m_hidden) << "leaving the mode hides the strip";
    enter(kModeRecordEngaged);
    EXPECT_TRUE(strip.m_hidden);
}

TEST_F(ModePanelsFixture, RecordingPanelEditsTheEditingState)
{
    UI_pref_record& panel = *m_set.m_pref_record;
    EXPECT_TRUE(panel.m_hidden);
    // Set before the mode is entered, so that the panel has to pick the values up from the state
    // when it appears.
    m_state.modes().setCountInMeasures(2);
    m_state.modes().setPreroll(false);
    m_state.modes().setPrerollClick(false);
    enter(kModeRecordEngaged);
    ASSERT_FALSE(panel.m_hidden);
    // A panel 240 wide is centred in the view: (1000 - 240) / 2 = 380.
    EXPECT_FLOAT_EQ(panel.m_origin_x, (1000 - 240) / 2);
    EXPECT_FLOAT_EQ(panel.m_origin_y, -165);
    ASSERT_NE(panel.m_countin_pulldown, nullptr);
    EXPECT_EQ(panel.m_countin_pulldown->selectedValue(), 2) << "shows what the state holds";

    // A choice in the list as the window makes it: the value, then the
    // panel's apply request.
    const auto choose = [&](const ustring& text) {
        // Entries are found by their shown text and selected by their value. With a text that no
        // entry has, the selection stays and the apply below sends the present value again.
        for (const UI_pulldown_entry& entry : panel.m_countin_pulldown->m_entries)
            if (entry.m_list_text == text)
                panel.m_countin_pulldown->selectValue(entry.m_value);
        panel.m_focus_area = panel.m_countin_pulldown;
        panel.requestApplyToState();
        serve(panel);
    };
    choose(u"8 bars");
    EXPECT_EQ(m_state.modes().countInMeasures(), 8);
    choose(u"None");
    EXPECT_EQ(m_state.modes().countInMeasures(), 0);

    // A count-in offered by no entry leaves the list where it was.
    choose(u"3 bars");
    // The state moves to 5 behind the panel's back. The sync is called directly and not through
    // serve(), so no apply takes part; the list keeps the 3 chosen just before.
    m_state.modes().setCountInMeasures(5);
    panel.syncFromState(&m_state);
    EXPECT_EQ(panel.m_countin_pulldown->selectedValue(), 3);

    // Pre-roll click alone: the two boxes are not tied.
    EXPECT_EQ(clickArea(panel, *panel.m_preroll_click_checkbox), kCommandNone) << "the box's own click";
    EXPECT_TRUE(panel.m_preroll_click_checkbox->isChecked());
    EXPECT_FALSE(m_state.modes().preroll());
    EXPECT_TRUE(m_state.modes().prerollClick());

    // Start Recording posts the window's action 221.
    const UI_interface_area* start = nullptr;
    // The button is looked up by its command, so the test does not depend on its place in the
    // pane.
    for (const auto& area : panel.m_panes.at(0).m_areas)
        if (area->m_uicmd == 221)
            start = area.get();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(clickArea(panel, *start), 221);

    // Left and entered again it shows the state's values.
    enter(kModeSelect);
    EXPECT_TRUE(panel.m_hidden);
    // All three values differ from what the panel last showed: the list goes from 3 to 4, pre-roll
    // from off to on, its click from on to off. A control left stale fails its check.
    m_state.modes().setCountInMeasures(4);
    m_state.modes().setPreroll(true);
    m_state.modes().setPrerollClick(false);
    enter(kModeRecordEngaged);
    EXPECT_EQ(panel.m_countin_pulldown->selectedValue(), 4);
    EXPECT_TRUE(panel.m_preroll_checkbox->isChecked());
    EXPECT_FALSE(panel.m_preroll_click_checkbox->isChecked());
}

TEST_F(ModePanelsFixture, LaunchModeShowsTheLaunchScreenAlone)
{
    // Both are in the state before the mode is entered; the loop below shows that neither brings
    // up a further panel in this mode.
    m_state.modes().setShowDockedPalette(true);
    m_state.modes().setScoreEmpty(true);
    enter(kModeLaunch);
    // The comparison works both ways: the launch screen and the two shadows must be visible, and
    // every other panel in the set must be hidden.
    for (auto& panel : m_set.m_panels)
        EXPECT_EQ(panel->m_hidden, panel.get() != m_set.m_launch_screen && panel.get() != m_set.m_margin_shadow &&
                                       panel.get() != m_set.m_top_shadow);
    const UI_launch_screen& screen = *m_set.m_launch_screen;
    EXPECT_FLOAT_EQ(screen.m_origin_x, (1000 - 700) / 2);
    // Centred in height: -(600 + 550) / 2 = -575, so the screen reaches up to -25 and leaves 25
    // above and below.
    EXPECT_FLOAT_EQ(screen.m_origin_y, -(600 + 550) / 2);
    EXPECT_FLOAT_EQ(screen.m_width, 700);
    EXPECT_FLOAT_EQ(screen.m_height, 550);
    enter(kModePartsControl);
    EXPECT_TRUE(screen.m_hidden);
}

// "ShowHUD" 1: the display in the performance mode; 2: while playing, in
// any mode; other values never.
TEST_F(ModePanelsFixture, PerformanceDisplayFollowsTheSettingAndPlayback)
{
    UI_perform_hud& hud = *m_set.m_perform_hud;
    EXPECT_TRUE(hud.m_hidden);
    // Centred, its lower edge 5 above the view's: over the foot of the view.
    EXPECT_FLOAT_EQ(hud.m_origin_x, 500 - 200);
    EXPECT_FLOAT_EQ(hud.m_origin_y, -600 + 5);
    EXPECT_FLOAT_EQ(hud.m_width, 400);
    EXPECT_FLOAT_EQ(hud.m_height, 200);
    m_state.modes().setPerformanceDisplay(kPerformanceDisplayInPerformMode);
    enter(kModePerform);
    EXPECT_FALSE(hud.m_hidden);
    enter(kModeSelect);
    EXPECT_TRUE(hud.m_hidden);

    m_state.modes().setPerformanceDisplay(kPerformanceDisplayWhilePlaying);
    enter(kModePerform);
    EXPECT_TRUE(hud.m_hidden) << "2 shows it only while playing";
    enter(kModeSelect);
    m_state.modes().setPlaying(true);
    // Playback starts without a mode change, so visibility is brought up to date by
    // refreshVisible() and not through enter().
    m_set.refreshVisible(m_state);
    EXPECT_FALSE(hud.m_hidden) << "playback started";
    Ply_display record;
    record.measure_number_text.assign(u"7", 1);
    record.tempo = 100;
    m_set.showViewInfo(record, false);
    // The record reaches the display through the set; the display's requests are served before its
    // text is read.
    serve(hud);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(hud, UI_perform_hud::kMeasure), u"7");
    m_state.modes().setPlaying(false);
    m_set.refreshVisible(m_state);
    EXPECT_TRUE(hud.m_hidden) << "playback stopped";

    // With 0 the display stays hidden although the performance mode and playback, the conditions
    // of settings 1 and 2, both hold.
    m_state.modes().setPerformanceDisplay(0);
    m_state.modes().setPlaying(true);
    enter(kModePerform);
    m_set.refreshVisible(m_state);
    EXPECT_TRUE(hud.m_hidden);
}

}  // namespace
