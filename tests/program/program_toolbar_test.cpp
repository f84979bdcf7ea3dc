// The built program on a private X server wide enough for the toolbar's time
// counter, with the null destination: clicks on the toolbar's buttons, found
// where the toolbar lays them out at the window's width. On the demo a
// timeline tick moves the cursor, the rehearsal button lists the marks, the
// piano button shows the docked piano; on a score minutes long play lights
// its button and runs the counter and the meter with the performance display
// over the score, stop ends it long before the end.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/program/program_toolbar_boxes.h"
#include "tests/support/pixel_at.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "ui-guis/panels/ui_timeline.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui-win32/dialogs/command_bar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>

#include <unistd.h>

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

// Pixels of the play button that change when it lights: some 650 measured.
constexpr std::size_t kPlayLit = 300;
// Pixels inside black boxes over the playing score: the display drawn
// without its colours makes thousands (some 7000 measured), the still score none.
constexpr std::size_t kBlackBoxPixels = 100;
// A crop of the transport buttons allows half the least change of the play
// button; the lit crop differs from the idle one, its twin, in some 650.
test_support::PixelTolerance buttonsTolerance(const Surface& crop)
{
    return {24, double(kPlayLit) / 2 / (double(crop.width()) * double(crop.height()))};
}

using Toolbar_box = program_tests::Window_box;
using program_tests::changedIn;
using program_tests::toolbarBoxOf;

// Where the program's toolbar puts its areas at a window width: the same
// panel laid out with the same images, its y axis turned down and placed
// under the menu bar.
struct Toolbar_layout {
    Toolbar_box play, stop, rehearsal, piano, meter;
    // The buttons from the performance button to record, the counter and
    // the meter left out.
    Toolbar_box buttons;
    std::vector<Toolbar_box> counter;
    std::vector<int> ticks;
};

Toolbar_layout toolbarAt(int width)
{
    program_tests::Laid_out_toolbar toolbar(width);
    UI_toolbar& bar = toolbar.bar;
    std::vector<std::int32_t> markers(kDemoMeasures);
    std::iota(markers.begin(), markers.end(), 1);
    bar.setTimelineMarkers(markers, {});
    Toolbar_layout out;
    out.play = toolbarBoxOf(*bar.m_play_button);
    out.stop = toolbarBoxOf(*bar.m_stop_button);
    out.rehearsal = toolbarBoxOf(*bar.m_rehearsal_button);
    out.piano = toolbarBoxOf(*bar.m_piano_button);
    out.meter = toolbarBoxOf(*bar.m_meter);
    const Toolbar_box perform = toolbarBoxOf(*bar.m_perform_button), record = toolbarBoxOf(*bar.m_record_button);
    out.buttons = {perform.left, std::min(perform.top, record.top), record.right,
                   std::max(perform.bottom, record.bottom)};
    for (const auto& field : bar.m_counter)
        if (field && !field->m_hidden)
            out.counter.push_back(toolbarBoxOf(*field));
    const Toolbar_box timeline = toolbarBoxOf(*bar.m_timeline);
    for (const float x : bar.m_timeline->m_tick_positions)
        out.ticks.push_back(timeline.left + int(x));
    return out;
}

// Pixels of the score view, under the toolbar, inside solid near-black
// boxes: dark with their eight neighbours 4 pixels away. The score's glyphs
// and the display's texts are thinner strokes.
std::size_t toolbarBlackBoxPixels(Surface& picture)
{
    const auto dark = [&](int x, int y) {
        const std::uint32_t p = test_support::pixelAt(picture, x, y);
        return ((p >> 24) & 0xFF) != 0 && ((p >> 16) & 0xFF) < 16 && ((p >> 8) & 0xFF) < 16 && (p & 0xFF) < 16;
    };
    std::size_t n = 0;
    for (int y = CCommandBarXPCtrl::kBarHeight + program_tests::kToolbarStrip + 4; y < picture.height() - 4; ++y)
        for (int x = 4; x < picture.width() - 4; ++x) {
            bool solid = true;
            for (int dy = -4; dy <= 4 && solid; dy += 4)
                for (int dx = -4; dx <= 4 && solid; dx += 4)
                    solid = dark(x + dx, y + dy);
            n += solid ? 1 : 0;
        }
    return n;
}

// The box of the picture as a picture of its own.
std::unique_ptr<Surface> toolbarCrop(Surface& picture, const Toolbar_box& box)
{
    auto crop = Surface::create(box.right - box.left, box.bottom - box.top);
    if (crop)
        picture.copyInto(crop->canvas(), -box.left, -box.top);
    return crop;
}

std::size_t toolbarChangedInAny(Surface& a, Surface& b, const std::vector<Toolbar_box>& boxes)
{
    std::size_t n = 0;
    for (const Toolbar_box& box : boxes)
        n += changedIn(a, b, box);
    return n;
}

// A score that plays for minutes: 40 whole-note measures at 40 beats a
// minute, written as MusicXML and converted for the session.
std::string toolbarLongScore()
{
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <direction placement="above"><direction-type><metronome><beat-unit>quarter</beat-unit>
        <per-minute>40</per-minute></metronome></direction-type><sound tempo="40"/></direction>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note>
    </measure>
)";
    for (int measure = 2; measure <= 40; ++measure)
        xml += "    <measure number=\"" + std::to_string(measure) +
               "\"><note><pitch><step>D</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice>"
               "<type>whole</type></note></measure>\n";
    return xml + "  </part>\n</score-partwise>\n";
}

class ProgramToolbar : public testing::Test {
protected:
    void start(const std::filesystem::path& score)
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {score};
        options.screen_width = kToolbarScreenWidth;
        options.screen_height = kToolbarScreenHeight;
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        still = session->settledPicture();
        ASSERT_TRUE(still);
        layout = toolbarAt(still->width());
    }
    // The long score converted into a folder of the test's own.
    std::filesystem::path longScore()
    {
        const std::filesystem::path folder =
            std::filesystem::path(testing::TempDir()) / ("scrivo-toolbar-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "long.musicxml") << toolbarLongScore();
        std::string output;
        EXPECT_TRUE(runTool(
            {SCRIVO_CONVERT_TOOL, (folder / "long.musicxml").string(), (folder / "long.scrivo").string()}, output))
            << output;
        m_folder = folder;
        return folder / "long.scrivo";
    }
    void TearDown() override
    {
        if (session) {
            session->requestClose();
            session->waitForExit(5000);
        }
        session.reset();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    void click(const Toolbar_box& box)
    {
        const win::Point at = box.centre();
        session->click(at.x, at.y);
    }

    std::unique_ptr<ProgramSession> session;
    std::unique_ptr<Surface> still;
    Toolbar_layout layout;
    std::filesystem::path m_folder;
};

TEST_F(ProgramToolbar, TimelineTickRehearsalMarksAndPiano)
{
    start(test_support::demoScore());
    ASSERT_FALSE(HasFatalFailure());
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
    ASSERT_TRUE(session->waitForScreen([&](Surface& s) {
        return test_support::differingPixels(s, *beforeMenu, 24) < 50;
    })) << "the list stays open";

    // The piano button shows the docked piano and is lit.
    click(layout.piano);
    ASSERT_TRUE(session->waitForPicture([&](Surface& s) {
        return test_support::differingPixels(s, *jumped, 24) > 20000;
    })) << "no piano";
    std::unique_ptr<Surface> piano;
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_toolbar_piano.png", kToolbarStep, *jumped, &piano));
    ASSERT_TRUE(piano);
    EXPECT_GT(changedIn(*piano, *jumped, layout.piano), 20u) << "the piano button lights";
}

// On the long score: the stop comes minutes before the end.
TEST_F(ProgramToolbar, PlayRunsTheCounterAndTheMeterAndStopEndsIt)
{
    start(longScore());
    ASSERT_FALSE(HasFatalFailure());
    click(layout.play);
    // The counter runs, two pictures apart, and the master meter has left
    // its rest (a held note keeps it at one level, however late the
    // pictures come).
    auto playing =
        session->waitForFirstPicture([&](Surface& s) { return toolbarChangedInAny(s, *still, layout.counter) > 0; });
    ASSERT_TRUE(playing) << "no playback; " << session->errorOutput();
    auto later = session->waitForFirstPicture([&](Surface& s) {
        return toolbarChangedInAny(s, *playing, layout.counter) > 0 && changedIn(s, *still, layout.meter) > 0;
    });
    EXPECT_TRUE(later) << "the counter or the meter stands still";

    // Over the playing score the performance display shows in the theme's
    // colours: no boxes of black.
    EXPECT_LT(toolbarBlackBoxPixels(*playing), kBlackBoxPixels) << "black boxes over the score";

    // Play is lit, the performance button and tempo recording are not.
    EXPECT_GT(changedIn(*playing, *still, layout.play), kPlayLit) << "the play button stays dark";
    auto buttons = toolbarCrop(*playing, layout.buttons), idle = toolbarCrop(*still, layout.buttons);
    ASSERT_TRUE(buttons && idle);
    EXPECT_TRUE(test_support::matchesGolden(*buttons, testDataFolder() / "program_toolbar_playing.png",
                                            buttonsTolerance(*buttons)));
    EXPECT_TRUE(test_support::differsFromGolden(*idle, testDataFolder() / "program_toolbar_playing.png",
                                                buttonsTolerance(*buttons)));

    click(layout.stop);
    // Long before the end: the whole window, the counter and the play
    // cursor among it, holds still; play goes dark, the meter falls back.
    ASSERT_TRUE(session->holdsStill(1500)) << "playback goes on";
    auto last = session->screenshot();
    ASSERT_TRUE(last);
    EXPECT_EQ(changedIn(*last, *still, layout.play), 0u) << "play stays lit";
    EXPECT_EQ(changedIn(*last, *still, layout.meter), 0u) << "the meter falls back";
}

}  // namespace
