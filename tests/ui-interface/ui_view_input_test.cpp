// The host view's own set-up and its pen, touch and gesture input, driven by
// fake owners, application objects and pointer records.
#include "ui-interface/ui_interface_view.h"

#include "ui_view_fakes.h"

#include "graphics/canvas_fontspec.h"
#include "graphics/canvas_skia_win.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Answers the view's questions about the machine from plain fields, which a test sets before the
// call that reads them.
struct Fake_application : UI_view_application {
    float scale = 1.0f;
    bool pen = false;
    bool single_touch = false;
    // Mutable because the query that records the window ids is const.
    mutable std::vector<std::uint32_t> asked;
    float dpiScaleForWindow(std::uint32_t windowId) const override
    {
        asked.push_back(windowId);
        return scale;
    }
    bool hasIntegratedPen() const override { return pen; }
    bool singleTouchEntry() const override { return single_touch; }
};

struct App_owner : Fake_view_owner {
    Fake_application app;
    int themes_loaded = 0;
    // Set on the view: performAction makes the panel ask for a redraw.
    UI_interface* panel_to_dirty = nullptr;
    UI_view_application* application() override { return &app; }
    void loadInterfaceTheme(Canvas_resources& resources) override
    {
        // Counts one load for each record handed in and marks that record with a name, so a test
        // can tell that both were reached.
        ++themes_loaded;
        resources.setThemeName(u"Loaded");
    }
    void performAction(std::int32_t command, std::int32_t argument) override
    {
        // The base still records the action, so tests that set panel_to_dirty can check the
        // actions as usual.
        Fake_view_owner::performAction(command, argument);
        if (panel_to_dirty)
            panel_to_dirty->m_full_redraw = true;
    }
};

struct Numbered_window : Fake_view_window {
    // A distinctive id, so the set-up test can show that the scale was asked for this very window.
    std::uint32_t id = 0x2a;
    int pans_configured = 0;
    bool pan_on = false, pan_h = false, pan_v = false;
    std::uint32_t windowId() const override { return id; }
    void configurePan(bool on, bool h, bool v) override
    {
        ++pans_configured;
        pan_on = on;
        pan_h = h;
        pan_v = v;
    }
};

// Records what reaches the panel, in order, and every canvas it is prepared with.
class Trace_panel : public UI_interface {
public:
    Trace_panel() : UI_interface(false) {}
    float preferredWidth() const override { return 100; }
    float preferredHeight() const override { return 50; }
    void buildContents(const void*, Canvas_output*) override { ++builds; }
    void prepareCanvas(Canvas_output* canvas) override
    {
        auto* raster = dynamic_cast<Canvas_skia_win*>(canvas);
        // A canvas of another type is recorded as -1, which no expected scale equals, so it shows
        // up as a mismatch.
        prepared_scales.push_back(raster ? raster->scale() : -1.0f);
    }
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override
    {
        // Writes the position, the click count and the mode, as in "down 10,-20 1 0".
        calls.push_back("down " + point(x, y) + " " + std::to_string(clicks) + " " + std::to_string(mode));
    }
    void onPointerMove(float x, float y, float) override { calls.push_back("move " + point(x, y)); }
    void onPointerUp(float x, float y, float) override { calls.push_back("up " + point(x, y)); }
    void mouseLeave() override { calls.push_back("leave"); }

    // Rounds to whole units so that small floating-point differences do not break the string
    // comparisons.
    static std::string point(float x, float y)
    {
        return std::to_string(int(std::lround(x))) + "," + std::to_string(int(std::lround(y)));
    }
    std::vector<std::string> calls;
    std::vector<float> prepared_scales;
    int builds = 0;
};

// logGesture is a protected hook of the view; overriding it catches the lines in a list.
class Logging_view : public QelBaseInterfaceView {
public:
    using QelBaseInterfaceView::QelBaseInterfaceView;
    std::vector<ustring> lines;

protected:
    void logGesture(const ustring& line) override { lines.push_back(line); }
};

// Ties a view to its fakes. The view is declared last and so destroyed first, while the window and
// owner it points to are still there.
struct Input_rig {
    Input_rig() : view(std::make_unique<Trace_panel>())
    {
        view.setOwner(&owner);
        view.setWindow(&window);
    }
    // The cast holds because the constructor always gives the view a Trace_panel.
    Trace_panel& panel() { return static_cast<Trace_panel&>(*view.panel()); }
    // Makes a plain contact record with both flags off; a test that needs the barrel button calls
    // readPointer itself.
    TPointer_event at(std::int32_t kind, std::int32_t id, float px, float py) const
    {
        return view.readPointer(kind, id, px, py, false, false);
    }
    Numbered_window window;
    App_owner owner;
    Logging_view view;
};

}  // namespace

TEST(UiViewSetup, InterfaceInfoFillsBothRecordsAndNullChangesNothing)
{
    Input_rig rig;
    // A colour the score view's theme does not name stays.
    rig.view.resources().setThemeColors(9, {0, 0, 1, 1}, {0, 0, 1, 1});
    rig.view.resources().setThemeColors(10, {0, 1, 0, 1}, {0, 1, 0, 1});
    Canvas_resources score;
    score.setThemeName(u"Dark");
    score.themeColors(10);  // a look-up's stand-in, no theme colour
    score.setThemeColors(7, {0.1f, 0.2f, 0.3f, 1.0f}, {0.4f, 0.5f, 0.6f, 1.0f});
    score.themeAdjustments().m_image_brightness = 0.25f;
    rig.view.setInterfaceInfo(&score);
    for (Canvas_resources* record : {&rig.view.resources(), &rig.view.gdiplusResources()}) {
        EXPECT_EQ(record->themeName(), u"Dark");
        ASSERT_NE(record->findThemeColors(7), nullptr);
        // The fill is the second colour given, so its green is 0.5 and not the 0.2 of the first.
        EXPECT_FLOAT_EQ(record->findThemeColors(7)->m_fill.green, 0.5f);
        EXPECT_FLOAT_EQ(record->themeAdjustments().m_image_brightness, 0.25f);
    }
    ASSERT_NE(rig.view.resources().findThemeColors(9), nullptr);
    EXPECT_FLOAT_EQ(rig.view.resources().findThemeColors(9)->m_fill.blue, 1.0f);
    EXPECT_FLOAT_EQ(rig.view.resources().findThemeColors(10)->m_fill.green, 1.0f);
    // Null must leave the records as they are, so the name from the call before is still there.
    rig.view.setInterfaceInfo(nullptr);
    EXPECT_EQ(rig.view.gdiplusResources().themeName(), u"Dark");
}

TEST(UiViewSetup, TheSecondCanvasMeasuresAtThreeQuartersOfTheZoom)
{
    Input_rig rig;
    rig.view.setZoom(2.0f);
    rig.view.setDisplayScale(1.5f);
    // The first canvas takes both factors: zoom 2.0 x display scale 1.5 = 3.0. The second gives
    // 2.0 x 0.75 = 1.5.
    EXPECT_FLOAT_EQ(rig.view.makeRasterCanvas()->scale(), 3.0f);
    EXPECT_FLOAT_EQ(rig.view.makeGdiplusCanvas()->scale(), 1.5f) << "zoom x 0.75, no display scale";
    // The build and every relayout prepare the panel with both.
    rig.view.buildPanel();
    rig.view.rebuildPanel();
    // The order matters too: each build prepares the panel with the raster canvas first and the
    // measuring one second, which gives the pair twice.
    EXPECT_EQ(rig.panel().prepared_scales, (std::vector<float>{3.0f, 1.5f, 3.0f, 1.5f}));
    EXPECT_EQ(rig.panel().builds, 2);
}

TEST(UiViewSetup, CreateTakesTheWindowsScaleThePenAndTheThemeInBoth)
{
    Input_rig rig;
    // The fake's answers are set before onCreate, since that is when the view asks for them.
    rig.owner.app.scale = 1.25f;
    rig.owner.app.pen = true;
    rig.view.onCreate();
    EXPECT_FLOAT_EQ(rig.view.displayScale(), 1.25f);
    EXPECT_EQ(rig.owner.app.asked, (std::vector<std::uint32_t>{0x2a})) << "the view's own window";
    EXPECT_TRUE(rig.view.penDigitizer());
    EXPECT_EQ(rig.owner.themes_loaded, 2);
    EXPECT_EQ(rig.view.gdiplusResources().themeName(), u"Loaded");

    Input_rig bare;
    // A scale of 0 must not be taken over, so the view stays at 1.0.
    bare.owner.app.scale = 0.0f;  // an unusable answer
    bare.view.onCreate();
    EXPECT_FLOAT_EQ(bare.view.displayScale(), 1.0f);
    EXPECT_FALSE(bare.view.penDigitizer());
}

TEST(UiViewSetup, RescaleFramesAgainAndRedrawsAll)
{
    Input_rig rig;
    rig.view.onCreate();
    rig.view.onSize(200, 100);
    EXPECT_FLOAT_EQ(rig.view.panel()->m_width, 200);
    EXPECT_FLOAT_EQ(rig.view.panel()->m_height, 100);
    rig.owner.app.scale = 2.0f;
    // Read after the first sizing, so only redraws caused by the change of scale can raise the
    // count.
    const int before = rig.window.invalidated_all;
    rig.view.onDpiChanged();
    // The window keeps its 200 by 100 pixels; at scale 2 that is 100 by 50 panel units. The origin
    // follows as minus the new height.
    EXPECT_FLOAT_EQ(rig.view.panel()->m_width, 100);
    EXPECT_FLOAT_EQ(rig.view.panel()->m_height, 50);
    EXPECT_FLOAT_EQ(rig.view.panel()->m_origin_y, -50);
    EXPECT_GT(rig.window.invalidated_all, before);
}

TEST(UiViewSetup, DestroyReleasesBothRecordsStyleReferences)
{
    Input_rig rig;
    Canvas_fontspec font;
    font.m_font_family = u"Sans";
    font.m_font_size = 12;
    // Each canvas registers the font in the record it was made with, so both counts stand at 1
    // until onDestroy lets the references go.
    rig.view.makeRasterCanvas()->getStyleRef(font);
    rig.view.makeGdiplusCanvas()->getStyleRef(font);
    ASSERT_EQ(rig.view.resources().styleRefCount(), 1u);
    ASSERT_EQ(rig.view.gdiplusResources().styleRefCount(), 1u);
    rig.view.onDestroy();
    EXPECT_EQ(rig.view.resources().styleRefCount(), 0u);
    EXPECT_EQ(rig.view.gdiplusResources().styleRefCount(), 0u);
}

TEST(UiViewContacts, PenStrokeArrivesOnceAsDownMovesUp)
{
    Input_rig rig;
    rig.view.onContactDown(rig.at(kPointerPen, 9, 10, 20));
    rig.view.onContactUpdate(rig.at(kPointerPen, 9, 14, 24));
    rig.view.onContactUp(rig.at(kPointerPen, 9, 14, 24));
    // Panel y runs opposite to pixel y, so pixel 20 arrives as -20. A pen is passed on at once,
    // with no holding back as for a finger.
    EXPECT_EQ(rig.panel().calls, (std::vector<std::string>{"down 10,-20 1 0", "move 14,-24", "up 14,-24"}));
    EXPECT_TRUE(rig.view.activeContacts().empty());
    // A barrel press is the secondary mode.
    rig.view.onContactDown(rig.view.readPointer(kPointerPen, 9, 1, 1, true, false));
    EXPECT_EQ(rig.panel().calls.back(), "down 1,-1 1 1");
    EXPECT_EQ(rig.owner.updates, 1) << "the owner updated after the move";
}

TEST(UiViewContacts, FingerHeldBackUntilItMovesMoreThanTenUnitsVertically)
{
    struct Case {
        // Vertical travel in pixels from the first point at (10, 20); at scale 1 a pixel is one
        // unit.
        float dy;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // 10 up and 80 sideways: a tap where it lifted.
        {-10, {"down 90,-10 1 0", "up 90,-10"}},
        // 11 down: a down at its first point, then moves.
        {11, {"down 10,-20 1 0", "move 90,-31", "up 90,-31"}},
    };
    for (const Case& c : cases) {
        Input_rig rig;
        rig.view.onContactDown(rig.at(kPointerTouch, 4, 10, 20));
        // A finger that has just landed is kept pending, and the panel must not hear of it yet.
        EXPECT_TRUE(rig.panel().calls.empty());
        // Ends at pixel y 10 for -10 and 31 for 11. Exactly 10 does not pass the limit, however
        // far the finger went sideways.
        rig.view.onContactUpdate(rig.at(kPointerTouch, 4, 90, 20 + c.dy));
        rig.view.onContactUp(rig.at(kPointerTouch, 4, 90, 20 + c.dy));
        EXPECT_EQ(rig.panel().calls, c.expected) << "dy " << c.dy;
        EXPECT_TRUE(rig.view.pendingTouches().empty());
        EXPECT_TRUE(rig.view.activeContacts().empty());
    }
    Input_rig promoted;
    promoted.view.onContactDown(promoted.at(kPointerTouch, 4, 0, 0));
    // 30 units down passes the limit of 10, so the touch leaves the pending list and becomes an
    // active contact marked as promoted.
    promoted.view.onContactUpdate(promoted.at(kPointerTouch, 4, 0, 30));
    ASSERT_EQ(promoted.view.activeContacts().size(), 1u);
    EXPECT_TRUE(promoted.view.activeContacts()[0].promoted);
}

TEST(UiViewContacts, PalmRuleOnAPenOnlyViewOfAPenMachine)
{
    struct Case {
        bool pen_only, pen_machine, single_touch;
        bool arrives;
    };
    // A touch is ignored only when the view is pen-only, the machine has a pen and single-touch
    // entry is off. Each further row changes one of these, and the touch arrives.
    const Case cases[] = {
        {true, true, false, false},
        {true, true, true, true},
        {true, false, false, true},
        {false, true, false, true},
    };
    for (const Case& c : cases) {
        Input_rig rig;
        rig.owner.app.pen = c.pen_machine;
        rig.owner.app.single_touch = c.single_touch;
        rig.view.setPenOnly(c.pen_only);
        // Comes after the fake's fields are set, because onCreate is where the view learns whether
        // the machine has a pen.
        rig.view.onCreate();
        rig.view.onContactDown(rig.at(kPointerTouch, 1, 5, 5));
        // Moves 35 units down, enough to be promoted, so an accepted touch makes exactly three
        // calls: down, move and up.
        rig.view.onContactUpdate(rig.at(kPointerTouch, 1, 5, 40));
        rig.view.onContactUp(rig.at(kPointerTouch, 1, 5, 40));
        EXPECT_EQ(rig.panel().calls.size(), c.arrives ? 3u : 0u) << c.pen_only << c.pen_machine << c.single_touch;
    }
}

TEST(UiViewGestures, PanFollowsTheAxesTheViewScrollsAndNeverAfterAPen)
{
    Input_rig rig;
    rig.view.setScrollFlags(true, false);
    rig.view.onCreate();
    rig.view.onSize(100, 50);
    // The content is 400 wide in a view of 100, so there is room to scroll sideways; its height
    // equals the view's.
    rig.view.scrollWindow().setContentSize(400, 50);
    rig.view.onContactDown(rig.at(kPointerTouch, 2, 50, 20));
    rig.view.onGestureNotify();
    EXPECT_TRUE(rig.window.pan_on);
    EXPECT_TRUE(rig.window.pan_h);
    EXPECT_FALSE(rig.window.pan_v);

    // The begin step returns false and the later steps true. It sets x = 300 as the point that the
    // pan is measured from.
    EXPECT_FALSE(rig.view.onGesture({kGesturePan, kGestureFlagBegin, 300, 200, 0}));
    EXPECT_TRUE(rig.view.pendingTouches().empty()) << "the held touch is dropped";
    EXPECT_TRUE(rig.view.onGesture({kGesturePan, 0, 260, 200, 0}));
    // The finger went from 300 to 260, and the content moves with it: the offset grows by 40.
    EXPECT_EQ(rig.view.scrollWindow().offsetX(), 40);
    EXPECT_EQ(rig.view.scrollWindow().offsetY(), 0);
    EXPECT_TRUE(rig.view.onGesture({kGesturePan, kGestureFlagEnd, 250, 200, 0}));
    EXPECT_FALSE(rig.view.gestureActive());
    // The lift comes after the pan has dropped this touch, so it must not turn into a tap.
    rig.view.onContactUp(rig.at(kPointerTouch, 2, 0, 20));
    EXPECT_EQ(rig.panel().calls, (std::vector<std::string>{"leave", "leave", "leave"}))
        << "the touch that began the pan never arrives";

    // A pen last: no pan.
    rig.view.onContactDown(rig.at(kPointerPen, 7, 1, 1));
    rig.view.onContactUp(rig.at(kPointerPen, 7, 1, 1));
    // The last contact was a pen, so the view now switches panning off although its content can
    // still scroll.
    rig.view.onGestureNotify();
    EXPECT_FALSE(rig.window.pan_on);
}

TEST(UiViewGestures, EveryGestureWritesOneLogLine)
{
    Input_rig rig;
    // Only the low 32 bits of the argument are printed: 0x100000005 shows as 5.
    rig.view.onGesture({kGesturePan, kGestureFlagBegin, 3, 4, 0x100000005ull});
    rig.view.onGesture({kGestureZoom, kGestureFlagBegin | kGestureFlagEnd, -1, 2, 7});
    rig.view.onGesture({42, kGestureFlagInertia, 0, 0, 0});
    EXPECT_EQ(rig.view.lines,
              (std::vector<ustring>{u"Gesture GID_PAN GF_BEGIN (3,4 5)", u"Gesture GID_ZOOM GF_??? (-1,2 7)",
                                    u"Gesture GID_??? GF_INERTIA (0,0 0)"}));
    // A touch while a gesture runs is dropped; the zoom's end closed it.
    EXPECT_FALSE(rig.view.gestureActive());
    // A begin without an end leaves this pan running, so the touch that follows must not be held
    // as pending.
    rig.view.onGesture({kGesturePan, kGestureFlagBegin, 0, 0, 0});
    rig.view.onContactDown(rig.at(kPointerTouch, 3, 1, 1));
    EXPECT_TRUE(rig.view.pendingTouches().empty());
}
