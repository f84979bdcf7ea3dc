// The built program on the demo, on a private X server wide enough for the
// toolbar's time counter, with the null destination: clicks on the toolbar's
// buttons, found where the toolbar lays them out at the window's width. A
// timeline tick moves the cursor, the rehearsal button lists the marks, the
// piano button shows the docked piano, play lights its button and runs the
// counter and the meter, stop ends it.
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_timeline.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui-win32/dialogs/command_bar.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramSession;

// The screen: the window (20 pixels less each way) is wider than the
// width below which the counter is hidden.
constexpr int kToolbarScreenWidth = 1300, kToolbarScreenHeight = 800;
constexpr double kToolbarWindowPixels = 1280.0 * 780.0;
// The demo's measures, one timeline tick each.
constexpr int kDemoMeasures = 4;

test_support::PixelTolerance toolbarTolerance(double pixels)
{
    return program_tests::atMost(pixels, 24, kToolbarWindowPixels);
}

// Measured at channel 24: the cursor's jump to measure 3 changes some 1500
// pixels, the marks' menu some 4000, the docked piano tens of thousands; the
// goldens allow under half of the smallest of them.
const test_support::PixelTolerance kToolbarStep = toolbarTolerance(600);

// A box of window pixels.
struct Toolbar_box {
    int left = 0, top = 0, right = 0, bottom = 0;
    win::Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

// Where the program's toolbar puts its areas at a window width: the same
// panel laid out with the same images, its y axis turned down and placed
// under the menu bar.
struct Toolbar_layout {
    Toolbar_box play, stop, rehearsal, piano, meter;
    std::vector<Toolbar_box> counter;
    std::vector<int> ticks;
};

Toolbar_box toolbarBoxOf(const UI_interface_area& area)
{
    const int top = CCommandBarXPCtrl::kBarHeight + int(-(area.m_internal_loc.y + area.m_height));
    const int left = int(area.m_internal_loc.x);
    return {left, top, left + int(area.m_width), top + int(area.m_height)};
}

Toolbar_layout toolbarAt(int width)
{
    Canvas_resources resources;
    resources.setImageFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    Canvas_skia_win canvas(&resources, nullptr, {0, -std::int32_t(kToolbarHeight), width, 0}, 1.0f);
    UI_toolbar bar;
    bar.buildContents(nullptr, &canvas);
    bar.setFrame(0, -kToolbarHeight, float(width), kToolbarHeight);
    bar.layout(&canvas);
    std::vector<std::int32_t> markers(kDemoMeasures);
    std::iota(markers.begin(), markers.end(), 1);
    bar.setTimelineMarkers(markers, {});
    Toolbar_layout out;
    out.play = toolbarBoxOf(*bar.m_play_button);
    out.stop = toolbarBoxOf(*bar.m_stop_button);
    out.rehearsal = toolbarBoxOf(*bar.m_rehearsal_button);
    out.piano = toolbarBoxOf(*bar.m_piano_button);
    out.meter = toolbarBoxOf(*bar.m_meter);
    for (const auto& field : bar.m_counter)
        if (field && !field->m_hidden)
            out.counter.push_back(toolbarBoxOf(*field));
    const Toolbar_box timeline = toolbarBoxOf(*bar.m_timeline);
    for (const float x : bar.m_timeline->m_tick_positions)
        out.ticks.push_back(timeline.left + int(x));
    return out;
}

// Pixels of the box that differ between two pictures by more than 24.
std::size_t toolbarChangedIn(Surface& a, Surface& b, const Toolbar_box& box)
{
    std::size_t n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const std::uint32_t p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 24) {
                    ++n;
                    break;
                }
        }
    return n;
}

std::size_t toolbarChangedInAny(Surface& a, Surface& b, const std::vector<Toolbar_box>& boxes)
{
    std::size_t n = 0;
    for (const Toolbar_box& box : boxes)
        n += toolbarChangedIn(a, b, box);
    return n;
}

class ProgramToolbar : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.screen_width = kToolbarScreenWidth;
        options.screen_height = kToolbarScreenHeight;
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        still = session->settledPicture();
        ASSERT_TRUE(still);
        layout = toolbarAt(still->width());
    }
    void TearDown() override
    {
        if (!session)
            return;
        session->requestClose();
        session->waitForExit(5000);
    }
    void click(const Toolbar_box& box)
    {
        const win::Point at = box.centre();
        session->click(at.x, at.y);
    }

    std::unique_ptr<ProgramSession> session;
    std::unique_ptr<Surface> still;
    Toolbar_layout layout;
};

TEST_F(ProgramToolbar, TimelineTickRehearsalMarksAndPiano)
{
    ASSERT_EQ(layout.ticks.size(), std::size_t(kDemoMeasures));
    ASSERT_FALSE(layout.counter.empty()) << "the counter is shown at this width";

    // A click just right of measure 3's tick: the cursor jumps there, the
    // needle with it.
    session->click(layout.ticks[2] + 2, layout.play.centre().y);
    auto jumped = session->waitForChange(*still);
    ASSERT_TRUE(jumped) << "the cursor stays; " << session->errorOutput();
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_toolbar_tick.png", kToolbarStep, *still, &jumped));

    // The rehearsal button lists the marks at the pointer, the beginning
    // first; Escape closes the list.
    auto beforeMenu = session->screenshotScreen();
    ASSERT_TRUE(beforeMenu);
    click(layout.rehearsal);
    EXPECT_TRUE(
        program_tests::showsGolden(*session, "program_toolbar_marks.png", kToolbarStep, *beforeMenu, nullptr, true));
    session->key(0xff1b);
    ASSERT_TRUE(session->waitForScreen([&](Surface& s) { return test_support::differingPixels(s, *beforeMenu, 24) < 50; }))
        << "the list stays open";

    // The piano button shows the docked piano and is lit.
    click(layout.piano);
    ASSERT_TRUE(session->waitForPicture([&](Surface& s) { return test_support::differingPixels(s, *jumped, 24) > 20000; }))
        << "no piano";
    std::unique_ptr<Surface> piano;
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_toolbar_piano.png", kToolbarStep, *jumped, &piano));
    ASSERT_TRUE(piano);
    EXPECT_GT(toolbarChangedIn(*piano, *jumped, layout.piano), 20u) << "the piano button lights";
}

TEST_F(ProgramToolbar, PlayRunsTheCounterAndTheMeterAndStopEndsIt)
{
    click(layout.play);
    // The counter runs and the master meter moves: two pictures apart.
    auto playing =
        session->waitForFirstPicture([&](Surface& s) { return toolbarChangedInAny(s, *still, layout.counter) > 0; });
    ASSERT_TRUE(playing) << "no playback; " << session->errorOutput();
    auto later = session->waitForFirstPicture([&](Surface& s) {
        return toolbarChangedInAny(s, *playing, layout.counter) > 0 && toolbarChangedIn(s, *playing, layout.meter) > 0;
    });
    EXPECT_TRUE(later) << "the counter or the meter stands still";

    click(layout.stop);
    ASSERT_TRUE(session->holdsStill(1500)) << "playback goes on";
    auto last = session->screenshot();
    ASSERT_TRUE(last);
    EXPECT_EQ(toolbarChangedIn(*last, *still, layout.meter), 0u) << "the meter falls back";
}

}  // namespace
