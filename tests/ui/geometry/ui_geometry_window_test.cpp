// The demo's first page drawn on screen in a real window under a private
// Xvfb: drawAreaScreen paints it through a raster canvas in the Default
// theme with the editing state in note mode; pointer motion from the
// server's test extension moves the cursor object, a click moves the
// insertion bar, and the window matches a reviewed picture.
#include "ui/geometry/ui_area_screen.h"
#include "ui/geometry/ui_cursor_object.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"

#include "app/app_startup.h"
#include "core/core_storage.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/window/window.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/support/test_data.h"
#include "tests/support/window/display_settle.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/xvfb_server.h"
#include "tests/ui/geometry/demo_first_page.h"
#include "text/text_convert.h"
#include "ui-interface/ui_theme.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::window;

constexpr int kWidth = 660;
constexpr int kHeight = 420;
// Page units shown at window pixel (0, 0); one unit a pixel.
constexpr int kOriginX = 20;
constexpr int kOriginY = 10;
// Each golden allows well under the change it guards, of 277,200 pixels:
// the cursor moved and the click made 3,724 differ, the slur preview 320.
constexpr test_support::PixelTolerance kCursorTolerance{24, 0.004};
constexpr test_support::PixelTolerance kSlurTolerance{24, 0.0003};

// A score view reduced to what the test needs: it paints the area through
// a raster canvas and turns pointer events into the editing state's cursor.
class Score_window : public WindowListener {
public:
    Score_window(Score_model& model, Score_layout& layout, Canvas_resources& resources)
        : m_model(model), m_layout(layout), m_resources(resources)
    {}

    void onPaint(Window&, PaintContext& paint) override
    {
        const Rect& d = paint.damage;
        Canvas_skia_win canvas(
            &m_resources, &paint.canvas,
            Canvas_device_rect{d.x + kOriginX, d.y + kOriginY, d.right() + kOriginX, d.bottom() + kOriginY}, 1.0f);
        canvas.setDevicePixel(1.0f);
        // The theme's colours, as the view takes them after loading the theme.
        canvas.resetOutelemColors();
        canvas.clearToColor(200, 200, 200);
        const TRect area = unitsOf(d.x, d.y, d.right(), d.bottom());
        Area_view view;
        view.visible = unitsOf(0, 0, kWidth, kHeight);
        drawAreaScreen(&m_model, m_layout, canvas, state, area, view, false);
        canvas.raster().copyInto(paint.canvas, d.x, d.y);
        ++paints;
    }

    void onPointer(Window& window, const PointerEvent& event) override
    {
        const float x = static_cast<float>(event.x + kOriginX);
        const float y = -static_cast<float>(event.y + kOriginY);
        setCursorInfo(state, &m_model, &m_layout, x, y);
        if (event.action == PointerAction::down && state.pointer().hasPointerInfo()) {
            const TPoint_info& info = state.pointer().pointerInfo();
            state.modes().setPlayPos(info.m_over_pos.m_marker != 0 ? info.m_over_pos : info.m_upcoming_pos);
            state.selection().setStart(state.modes().playPos());
            state.selection().setEnd(state.selection().start());
            ++clicks;
        }
        makeCursorObject(nullptr, m_layout, state, &m_model);
        ++moves;
        window.invalidateAll();
    }

    static TRect unitsOf(int left, int top, int right, int bottom)
    {
        return TRect{static_cast<float>(left + kOriginX), -static_cast<float>(bottom + kOriginY),
                     static_cast<float>(right - left), static_cast<float>(bottom - top)};
    }

    UI_state state;
    int paints = 0;
    int moves = 0;
    int clicks = 0;

private:
    Score_model& m_model;
    Score_layout& m_layout;
    Canvas_resources& m_resources;
};

TEST(UiGeometryWindow, DemoPageFollowsThePointerInNoteMode)
{
    Score_model model;
    Score_layout* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDemoFirstPage(model, opened));
    Score_layout& layout = *opened;
    ASSERT_FALSE(layout.m_systems.empty());
    const Score_system& system = layout.m_systems.front();
    ASSERT_GE(system.m_staves.size(), 1u);

    Canvas_resources resources;
    ASSERT_GT(loadInterfaceTheme(nullptr, resources, kDefaultThemeName), 0);

    std::string failure;
    auto server = test_support::XvfbServer::start(failure);
    ASSERT_TRUE(server) << failure;
    auto display = Display::open(server->displayName().c_str(), failure);
    ASSERT_TRUE(display) << failure;
    auto input = test_support::TestInput::create(*display, failure);
    ASSERT_TRUE(input) << failure;

    Score_window listener(model, layout, resources);
    UI_state& state = listener.state;
    state.selection().setPartId(system.m_staves.front().m_part_id);
    state.initSelection(model, layout);
    state.setUIMode(kModeNote);
    state.pointer().setVisibleRect(Score_window::unitsOf(0, 0, kWidth, kHeight));
    WindowOptions options;
    options.title = "score";
    options.frame = Rect{0, 0, kWidth, kHeight};
    auto window = display->createWindow(options, &listener);
    ASSERT_TRUE(window);
    ASSERT_TRUE(display->runUntil([&] { return listener.paints > 0; }, 5000));
    window->focus();

    // Window pixels of a page point.
    const auto pixelOf = [](float x, float y) {
        return Point{static_cast<int>(x) - kOriginX, static_cast<int>(-y) - kOriginY};
    };
    const Score_sys_staff& staff = system.m_staves.front();
    const Score_frame* second = nullptr;
    for (const Score_frame& frame : system.m_frames)
        if (frame.m_marker == system.m_first_marker + 1)
            second = &frame;
    ASSERT_NE(second, nullptr);

    // Over the first staff in the second measure, a space above the centre.
    const Point first_point = pixelOf(second->m_x + second->actualWidth() * 0.3f, staff.m_center + staff.m_spc);
    input->moveToWindow(*window, first_point.x, first_point.y);
    ASSERT_TRUE(
        display->runUntil([&] { return state.pointer().infoFound() && state.pointer().hasCursorObject(); }, 5000));
    EXPECT_EQ(state.pointer().pointerInfo().m_bound_pos.m_marker, static_cast<std::uint32_t>(second->m_marker));
    EXPECT_EQ(state.pointer().pointerInfo().m_staff_deg, 2);
    test_support::settle(*display);
    auto first_cursor = window->readPixels();
    ASSERT_TRUE(first_cursor);

    // Further right and lower: the cursor object follows; a click moves the
    // insertion bar there.
    const Point second_point = pixelOf(second->m_x + second->actualWidth() * 0.7f, staff.m_center - 2.0f * staff.m_spc);
    const int moves_before = listener.moves;
    input->moveToWindow(*window, second_point.x, second_point.y);
    ASSERT_TRUE(display->runUntil(
        [&] { return listener.moves > moves_before && state.pointer().pointerInfo().m_staff_deg == -4; }, 5000));
    EXPECT_TRUE(state.pointer().hasCursorObject());
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return listener.clicks > 0; }, 5000));
    EXPECT_EQ(state.selection().start().m_marker, static_cast<std::uint32_t>(second->m_marker));
    test_support::settle(*display);

    auto pixels = window->readPixels();
    ASSERT_TRUE(pixels);
    // The golden: the white page on grey with the title "Etude for Two" and
    // its one system (flute and cello, four measures, tempo marks); at the
    // pointer, late in the second measure two spaces below the flute staff's
    // centre, a blue quarter note inside the grey staff highlight, whose
    // band runs down through the cello staff; just left of the second
    // barline the grey insertion bar and part box where the click put the
    // selection start (the measure's end).
    const auto cursorGolden = testDataFolder() / "demo_page_note_cursor.png";
    EXPECT_TRUE(test_support::matchesGolden(*pixels, cursorGolden, kCursorTolerance));
    EXPECT_TRUE(test_support::differsFromGolden(*first_cursor, cursorGolden, kCursorTolerance))
        << "guards the cursor's move and the click: the picture before them must not match";

    // Placing a slur: from the first click in the second measure, the
    // preview follows the pointer into the third.
    const Score_frame* third = nullptr;
    for (const Score_frame& frame : system.m_frames)
        if (frame.m_marker == system.m_first_marker + 2)
            third = &frame;
    ASSERT_NE(third, nullptr);
    state.setUIMode(kModeSlurSecond);
    input->moveToWindow(*window, first_point.x, first_point.y);
    ASSERT_TRUE(display->runUntil([&] { return state.pointer().pointerInfo().m_staff_deg == 2; }, 5000));
    state.entry().setStretchStart(state.pointer().pointerInfo());
    const Point third_point = pixelOf(third->m_x + third->actualWidth() * 0.6f, staff.m_center + staff.m_spc);
    const int moves_then = listener.moves;
    input->moveToWindow(*window, third_point.x, third_point.y);
    ASSERT_TRUE(display->runUntil(
        [&] {
            return listener.moves > moves_then &&
                   state.pointer().pointerInfo().m_bound_pos.m_marker == static_cast<std::uint32_t>(third->m_marker);
        },
        5000));
    test_support::settle(*display);
    auto preview = window->readPixels();
    ASSERT_TRUE(preview);
    // Its twin: the pointer where it is, the slur started there too, so
    // there is no range to preview.
    const TPoint_info slur_start = state.entry().stretchStart();
    state.entry().setStretchStart(state.pointer().pointerInfo());
    window->invalidateAll();
    test_support::settle(*display);
    auto no_preview = window->readPixels();
    ASSERT_TRUE(no_preview);
    state.entry().setStretchStart(slur_start);
    // The golden: the same page, with a slur arching over the flute staff
    // from the second measure's second beat into the third measure; no
    // cursor object in this mode.
    const auto slurGolden = testDataFolder() / "demo_page_slur_preview.png";
    EXPECT_TRUE(test_support::matchesGolden(*preview, slurGolden, kSlurTolerance));
    EXPECT_TRUE(test_support::differsFromGolden(*no_preview, slurGolden, kSlurTolerance))
        << "guards the slur preview: the picture without it must not match";
}

}  // namespace
