/*
 * Checks a panel as a whole: how it shares its frame among panes, how presses and releases turn
 * into selection, focus and commands, when tooltips appear, and how a background band is built
 * from images. A panel is given a frame and then laid out, because pane frames and area positions
 * come from that step and pointer calls depend on them. Pointer and timer calls leave their
 * outcome in the panel's fields, which the tests read directly. The clock and the glyph loader are
 * static and shared between panels, so tests that replace them put the old ones back.
 */
#include "ui-interface/ui_background.h"
#include "ui-interface/ui_interface.h"

#include "core/core_property_ids.h"

#include "ui_test_canvas.h"

#include <gtest/gtest.h>

namespace {

class Test_panel : public UI_interface {
public:
    // The flag chooses the direction: false stacks the panes from top to bottom, true places them
    // side by side.
    explicit Test_panel(bool horizontal = false) : UI_interface(horizontal) {}
    void buildContents(const void*, Canvas_output*) override {}
};

UI_interface_layout weightedPane(float weight)
{
    UI_interface_layout pane;
    pane.m_weight = weight;
    return pane;
}

// A selectable area with a command at a fixed place of a layout in fixed mode.
std::shared_ptr<UI_interface_area> commandArea(UI_interface_layout& layout, std::int32_t command, float x, float y,
                                               float w = 20, float h = 20)
{
    // The layout keeps the returned pointer as well, so a test sees selection changes on the very
    // area the panel works with. The fixed position takes effect when the layout is placed, so
    // areas are added before panel.layout.
    auto area = std::make_shared<UI_interface_area>();
    area->setBounds(nullptr, {0, 0, w, h});
    area->setFixedPosition(x, y);
    area->m_uicmd = command;
    area->m_selectable = true;
    layout.m_layout_mode = kLayoutFixed;
    layout.addArea(area);
    return area;
}

}  // namespace

TEST(UiPanel, StackedPanesShareTheFreeHeightByWeight)
{
    Test_panel panel;
    panel.m_panes = {weightedPane(1), weightedPane(3)};
    panel.setFrame(0, -400, 100, 400);
    panel.layout(nullptr);
    // The weights 1 and 3 split 400 into 100 and 300. The first pane is the upper one, so it spans
    // -100 to 0 and the second lies below it.
    EXPECT_EQ(panel.m_panes[0].m_frame, (UI_rect{0, -100, 100, 100}));
    EXPECT_EQ(panel.m_panes[1].m_frame, (UI_rect{0, -400, 100, 300}));
}

TEST(UiPanel, ALimitedPanePassesItsSurplusOn)
{
    Test_panel panel;
    panel.m_panes = {weightedPane(1), weightedPane(1), weightedPane(3)};
    // By weight the panes would get 100, 100 and 300. The limit cuts the first to 50, and the 50
    // left over is shared between the other two in the ratio 1 to 3, so the three still fill 500.
    panel.m_panes[0].m_has_height_limits = true;
    panel.m_panes[0].m_max_height = 50;
    panel.setFrame(0, -500, 100, 500);
    panel.layout(nullptr);
    EXPECT_FLOAT_EQ(panel.m_panes[0].m_frame.height, 50);
    EXPECT_FLOAT_EQ(panel.m_panes[1].m_frame.height, 112.5f) << "100 + 50 x 1/4";
    EXPECT_FLOAT_EQ(panel.m_panes[2].m_frame.height, 337.5f) << "300 + 50 x 3/4";
}

TEST(UiPanel, FloatingPanesTakeNoShareAndMarginsApply)
{
    Test_panel panel(true);
    panel.m_panes = {weightedPane(1), weightedPane(1), weightedPane(1)};
    panel.m_panes[2].m_floating = true;
    panel.m_panes[2].m_float_x = 0.5f;
    panel.m_panes[2].m_float_width = 0.5f;
    panel.m_panes[2].m_float_height = 1;
    // Index 0 is the left margin, index 2 the right and index 3 the bottom. A fraction is taken of
    // the panel's size and an offset is in units.
    panel.m_edge_fraction = {0.1f, 0, 0, 0};
    panel.m_edge_offset = {0, 0, 20, 10};
    panel.setFrame(0, -100, 200, 100);
    panel.layout(nullptr);
    // Left margin 0.1 x 200, right 20, bottom 10: free width 160, free height 90.
    EXPECT_EQ(panel.m_panes[0].m_frame, (UI_rect{20, -90, 80, 90}));
    // The third pane floats, so the free width of 160 is split between two panes only, 80 each.
    EXPECT_EQ(panel.m_panes[1].m_frame, (UI_rect{100, -90, 80, 90}));
    // The floating pane is measured against the whole panel and not the space inside the margins:
    // x is 0.5 x 200 = 100, and its height is the full 100.
    EXPECT_EQ(panel.m_panes[2].m_frame, (UI_rect{100, -100, 100, 100}));
    EXPECT_EQ(panel.m_layout.m_frame, (UI_rect{0, -100, 200, 100})) << "margins do not apply to the main layout";
}

TEST(UiPanel, RightPressSelectsTheGroupOfTheMainLayout)
{
    Test_panel panel;
    auto a = commandArea(panel.m_layout, 10, 0, -20);
    auto b = commandArea(panel.m_layout, 11, 30, -20);
    auto c = commandArea(panel.m_layout, 12, 60, -20);
    a->m_group_command = b->m_group_command = 5;
    c->m_group_command = 6;
    panel.m_panes.push_back(UI_interface_layout());
    // The reference into m_panes is taken after the push_back, since growing the vector could move
    // its layouts.
    auto paneArea = commandArea(panel.m_panes[0], 13, 0, -20);
    paneArea->m_group_command = 5;
    panel.setFrame(0, -100, 200, 100);
    panel.layout(nullptr);
    // The pane is framed again by hand after the panel's layout, so that paneArea lies exactly
    // over a whatever share the pane was given. The same point then hits either one, depending on
    // the mode.
    panel.m_panes[0].setFrame(0, -100, 200, 100);
    panel.m_panes[0].scaleAndPlace(nullptr);

    panel.onPointerDown(5, -10, 1, 1);
    EXPECT_EQ(panel.m_pressed_area, a.get()) << "mode 1 presses only areas of the main layout";
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(paneArea->isSelected()) << "visible panes' areas of the group too";
    EXPECT_FALSE(c->isSelected());
    // The changed selection has to be repainted, so the press leaves dirty rectangles in the
    // request record.
    EXPECT_FALSE(panel.m_requests.m_dirty_rects.empty());

    // The first press is ended and its requests are cleared, so the second press starts from a
    // clean state.
    panel.onPointerUp(5, -10, 1);
    panel.clearRequests();
    panel.onPointerDown(5, -10, 1, 0);
    EXPECT_EQ(panel.m_pressed_area, paneArea.get()) << "mode 0 searches the panes first";
}

TEST(UiPanel, MissedReleaseRequestsNothingAndRestoresTheSelection)
{
    Test_panel panel;
    auto a = commandArea(panel.m_layout, 10, 0, -20);
    auto standing = commandArea(panel.m_layout, 12, 60, -20);
    panel.setFrame(0, -100, 200, 100);
    panel.layout(nullptr);
    // This sets the selection that was in force before the press and that the panel must be able
    // to bring back.
    panel.applySelectedCommands({12});
    ASSERT_TRUE(standing->isSelected());

    panel.onPointerDown(5, -10, 1, 0);
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(standing->isSelected()) << "exclusive selection";
    // The release is far outside the pressed area. The press is undone: no command is requested
    // and the earlier selection returns.
    panel.onPointerUp(150, -50, 1);
    EXPECT_EQ(panel.m_requested_command, kCommandNone);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(standing->isSelected());
    EXPECT_EQ(panel.m_focus_area, a.get()) << "the focus is the pressed area even when missed";

    a->m_uicmd_value = 4;
    panel.onPointerDown(5, -10, 1, 0);
    // The release may differ from the press point as long as it stays inside the area, here 0 to
    // 20 by -20 to 0. The area's value travels along with its command.
    panel.onPointerUp(6, -11, 1);
    EXPECT_EQ(panel.m_requested_command, 10);
    EXPECT_TRUE(panel.m_command_has_value);
    EXPECT_EQ(panel.m_command_value, 4);
}

TEST(UiPanel, TooltipShowsOnTheSecondStillTick)
{
    // The variable is static so that the lambda can read it without a capture. It is never
    // advanced, so the test depends on the number of ticks and not on elapsed time.
    static double now = 0;
    const auto savedClock = UI_interface::s_clock;
    UI_interface::s_clock = [] { return now; };
    struct Case {
        bool above;
        std::int32_t left;
        float x, y;
    };
    // The tooltip is 30 by 12; the pointer rests at (45, -5).
    for (const Case& c : {Case{false, 0, 55, -25}, Case{false, 1, 10, -25}, Case{true, 0, 55, -5}}) {
        Test_panel panel;
        auto area = commandArea(panel.m_layout, 20, 40, -20);
        area->m_tooltip_left = c.left;
        UI_interface_layout tip;
        // The tooltip starts hidden, and showing it has to clear the flag.
        tip.m_hidden = true;
        auto text = std::make_shared<UI_interface_area>();
        text->setBounds(nullptr, {0, 0, 30, 12});
        tip.addArea(text);
        // The key is the command of the area the tooltip belongs to. The map holds a copy of the
        // layout, so the checks below read the map entry and not tip.
        panel.m_tooltips[20] = tip;
        panel.setFrame(0, -100, 200, 100);
        panel.layout(nullptr);
        panel.m_tooltips_above = c.above;
        panel.onPointerMove(45, -5, 1);
        // This tick comes straight after the move and does not count as still. The next one is the
        // first still tick, and the third call shows the tooltip.
        panel.onTimer();
        panel.onTimer();
        EXPECT_FALSE(panel.m_tooltip_shown) << "first still tick";
        panel.onTimer();
        ASSERT_TRUE(panel.m_tooltip_shown);
        const UI_rect& frame = panel.m_tooltips[20].m_frame;
        EXPECT_EQ(frame, (UI_rect{c.x, c.y, 30, 12})) << c.above << " " << c.left;
        EXPECT_FALSE(panel.m_tooltips[20].m_hidden);
    }
    Test_panel pressed;
    commandArea(pressed.m_layout, 20, 0, -20);
    pressed.m_tooltips[20] = UI_interface_layout();
    pressed.setFrame(0, -100, 200, 100);
    pressed.layout(nullptr);
    pressed.onPointerDown(5, -5, 1, 0);
    pressed.onPointerUp(5, -5, 1);
    // Four ticks are more than the three that sufficed above, so the missing tooltip is due to the
    // press.
    for (int i = 0; i < 4; ++i)
        pressed.onTimer();
    EXPECT_FALSE(pressed.m_tooltip_shown) << "pressing an area keeps its tooltip away";
    UI_interface::s_clock = savedClock;
}

TEST(UiPanel, ConstructionHandsTheGlyphPacketsToTheRegisteredLoader)
{
    const UI_glyphset_loader saved = UI_interface::s_glyphset_loader;
    UI_interface::s_glyphset_loader = nullptr;
    {
        Test_panel panel;
        EXPECT_TRUE(panel.m_glyph_packets.empty()) << "no loader registered";
        EXPECT_EQ(panel.m_glyphs.m_glyphs.size(), 1u) << "the fallback glyph alone";
    }
    // The variable is static for the same reason as the clock value: the loader lambda captures
    // nothing.
    static std::int32_t asked = 0;
    UI_interface::s_glyphset_loader = [](std::int32_t glyphset_id, Core_packet_list& out) {
        asked = glyphset_id;
        out.pushBack(Core_packet(PACKET_TEXT_STYLE));
        return true;
    };
    Test_panel panel;
    // The loader runs during construction, so the saved one can return at once. That happens
    // before the ASSERT below, which would leave the function early on failure.
    UI_interface::s_glyphset_loader = saved;
    EXPECT_EQ(asked, 2) << "every panel loads glyph set 2";
    ASSERT_EQ(panel.m_glyph_packets.count(), 1u);
    EXPECT_EQ(panel.m_glyph_packets.firstNode()->m_packet.type(), PACKET_TEXT_STYLE);
}

TEST(UiPanel, HiddenPanelNeitherDrawsNorHits)
{
    Test_panel panel;
    commandArea(panel.m_layout, 10, 0, -20);
    panel.setFrame(0, -100, 200, 100);
    panel.layout(nullptr);
    EXPECT_TRUE(panel.hitTest(5, -5));
    EXPECT_TRUE(panel.hitTestAreas(5, -10));
    // The same two points hit before hiding, so the misses below come from the hidden state alone.
    panel.hide();
    EXPECT_FALSE(panel.hitTest(5, -5));
    EXPECT_FALSE(panel.hitTestAreas(5, -10));
    Ui_test_canvas canvas;
    panel.draw(&canvas, {0, -100, 200, 100}, false);
    EXPECT_TRUE(canvas.m_calls.empty());
}

TEST(UiBackground, BandOfCapsAndTiles)
{
    Ui_test_canvas canvas;
    const Canvas_image_record* start = canvas.addImage(u"UI/start.png", 20, 10);
    const Canvas_image_record* middle = canvas.addImage(u"UI/middle.png", 40, 10);
    const Canvas_image_record* end = canvas.addImage(u"UI/end.png", 30, 10);
    // The last argument sets the direction: 1 makes a horizontal band, 0 a vertical one.
    UI_background band(start, middle, end, 1);
    band.setFrame(0, -10, 300, 10);
    // The panes are created by rebuild from the frame and the image sizes, so setFrame comes first
    // and draw last.
    band.rebuild(nullptr, &canvas);
    band.draw(&canvas, {0, -10, 300, 10}, false);
    std::vector<float> startXs, middleXs, endXs;
    // The conditional yields one of the three vectors itself and not a copy, so push_back adds to
    // the right list.
    for (const Drawn_image& d : canvas.m_images)
        (d.image == start ? startXs : d.image == end ? endXs : middleXs).push_back(d.x);
    EXPECT_EQ(startXs, (std::vector<float>{0}));
    // The end cap is 30 wide and ends at 300, so it starts at 270. Tiles of 40 starting at 20 put
    // the last one at 260, where it would reach 300 if it were not cut at 270.
    EXPECT_EQ(endXs, (std::vector<float>{270}));
    ASSERT_FALSE(middleXs.empty());
    EXPECT_EQ(middleXs.front(), 20);
    EXPECT_LT(middleXs.back(), 270) << "the last tile starts before the end cap and is cut";
    EXPECT_GT(middleXs.back() + 40, 270);

    Ui_test_canvas empty;
    // Without images there is nothing to build: rebuild creates no panes, and drawing is still
    // allowed.
    UI_background nothing(nullptr, nullptr, nullptr, 1);
    nothing.setFrame(0, -10, 300, 10);
    nothing.rebuild(nullptr, &empty);
    nothing.draw(&empty, {0, -10, 300, 10}, false);
    EXPECT_TRUE(empty.m_images.empty());
    EXPECT_TRUE(nothing.m_panes.empty());
}

TEST(UiBackground, VerticalBandPutsItsCapsAtTopAndBottom)
{
    Ui_test_canvas canvas;
    const Canvas_image_record* start = canvas.addImage(u"UI/top.png", 10, 20);
    const Canvas_image_record* middle = canvas.addImage(u"UI/middle.png", 10, 40);
    const Canvas_image_record* end = canvas.addImage(u"UI/bottom.png", 10, 30);
    UI_background band(start, middle, end, 0);
    band.setFrame(0, -200, 10, 200);
    band.rebuild(nullptr, &canvas);
    // The panes are in the order start cap, end cap, middle, which the indices below rely on.
    ASSERT_EQ(band.m_panes.size(), 3u);
    EXPECT_EQ(band.m_panes[0].m_frame, (UI_rect{0, -20, 10, 20})) << "start cap at the top";
    EXPECT_EQ(band.m_panes[1].m_frame, (UI_rect{0, -200, 10, 30})) << "end cap at the bottom";
    EXPECT_EQ(band.m_panes[2].m_frame, (UI_rect{0, -200, 10, 200})) << "the middle covers the band";
    // The middle pane covers the whole band, and the insets keep its tiles off the caps. They
    // equal the cap heights, so tiles show between -20 and -170.
    EXPECT_EQ(band.m_panes[2].m_inset_top, 20);
    EXPECT_EQ(band.m_panes[2].m_inset_bottom, 30);
    band.draw(&canvas, {0, -200, 10, 200}, false);
    float lowest = 0;
    for (const Drawn_image& d : canvas.m_images)
        if (d.image == middle)
            lowest = std::min(lowest, d.y);
    // Rows of 40 counted down from -20 reach -60, -100, -140 and -180. The last one passes the end
    // cap's upper edge at -170 and has to be cut there.
    EXPECT_LT(lowest, -170) << "middle rows run down to the end cap, the last one cut";
    EXPECT_FALSE(band.hitTestAreas(5, -100)) << "no areas, no clicks";
}
