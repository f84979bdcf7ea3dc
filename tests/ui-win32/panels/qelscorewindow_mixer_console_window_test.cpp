// The mixer console's window under a private X server: shown, hidden and
// shown again as one window at its stored placement; a fader dragged and a
// mute clicked through the server change the track and add no undo step;
// a click on a reverb insert slot opens its effect window.
#include "core/core_packet.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "tests/playback/quiet_control.h"
#include "tests/support/alsa_null_default.h"
#include "tests/support/window/display_settle.h"
#include "tests/support/window/test_input.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "ui-guis/console/ui_mixer_console.h"
#include "ui-guis/console/ui_reverb.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/qeleffectwindow.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"

#include <list>
#include <utility>

namespace win = platform::window;

namespace {

// Under what a fader step of ten points or a mute button's look changes
// (hundreds of pixels): at most thirty pixels of the console's 600,000.
constexpr test_support::PixelTolerance kConsoleTolerance{24, 0.00005};

const ::testing::Environment* const kMixerAlsaNull = ::testing::AddGlobalTestEnvironment(new Alsa_null_default);

class MixerWindowXTest : public DialogWindowTest {
protected:
    // The whole console on the screen, whatever the frame's size.
    MixerWindowXTest() { screenSize = {1600, 1000}; }
    // The shipped default theme from the resources, whatever a test before left.
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        saved_folder = appDataFolder();
        setAppDataFolder(SCRIVO_RESOURCES_FOLDER_U);
        saved_theme = lockedAppPreferences()->m_theme;
        lockedAppPreferences()->m_theme = u"Default";
    }
    void TearDown() override
    {
        lockedAppPreferences()->m_theme = saved_theme;
        setAppDataFolder(saved_folder);
        DialogWindowTest::TearDown();
    }
    ustring saved_folder, saved_theme;
    // The score with the master and eight buses; the console opens at the
    // screen's top left, wholly on the screen.
    void open(QelScoreWindow& window)
    {
        ASSERT_TRUE(window.onCreate(*display));
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        ensureDefaultChannels(window.document()->model(), Core_packet_list());
        rebuildChannelTable(window.document()->model());
        app.storedPlacementName = u"MixerWindow";
        app.storedPlacement.left = 10;
        app.storedPlacement.top = 10;
        app.storedPlacement.right = 10 + 1200;
        app.storedPlacement.bottom = 10 + 750;
    }
    static std::uint32_t firstInstrument(QelScoreWindow& window)
    {
        std::list<Score_instrument> used;
        usedInstruments(window.document()->model(), used);
        return used.empty() ? 0 : used.front().m_track_ref;
    }
    static const UI_mixer_strip* stripOf(UI_mixer_console& console, std::uint32_t ref)
    {
        for (const UI_mixer_strip& strip : console.m_strips.m_strips)
            if (strip.trackRef() == ref)
                return &strip;
        return nullptr;
    }
    // The middle of an area's hit rectangle in the window's pixels (the
    // panel's y grows upward to its top edge at the window's top).
    static std::pair<int, int> pixelOf(const UI_mixer_console& console, const UI_interface_area& area)
    {
        const float top = console.m_origin_y + console.m_height;
        return {int(area.m_internal_loc.x - console.m_origin_x + area.m_width / 2),
                int(top - (area.m_internal_loc.y + area.m_height / 2))};
    }
    bool waitForSize(win::Window& window, int width, int height)
    {
        return display->runUntil([&] { return window.size().width == width && window.size().height == height; }, 5000);
    }

    Support_folder support;
    Fake_app app;
    Scripted_prompts prompts;
    Quiet_control control;
};

}  // namespace

TEST_F(MixerWindowXTest, ShowToggleShowKeepsOneWindowAtItsStoredPlacement)
{
    QelScoreWindow window;
    open(window);
    window.panels().showMixerCommand();
    QelPanelView* view = window.panels().mixerView();
    ASSERT_NE(view, nullptr);
    auto* console = dynamic_cast<UI_mixer_console*>(view->panel());
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->document(), &window.document()->model());
    ASSERT_NE(view->window(), nullptr);
    ASSERT_TRUE(display->runUntil([&] { return view->window()->visible(); }, 5000));
    EXPECT_TRUE(waitForSize(*view->window(), 1200, 750)) << "the stored placement";

    // Ctrl+/ hides it and stores where it lies; the panel stays.
    window.panels().toggleMixerCommand();
    EXPECT_FALSE(view->window()->visible());
    EXPECT_EQ(window.panels().mixerView(), view);
    ASSERT_FALSE(app.placements.empty());
    EXPECT_EQ(app.placements.back().first, u"MixerWindow");

    // Shown again: the same window, at the stored placement.
    app.storedPlacementName = u"MixerWindow";
    app.storedPlacement = app.placements.back().second;
    app.storedPlacement.left = 40;
    app.storedPlacement.top = 30;
    app.storedPlacement.right = 40 + 700;
    app.storedPlacement.bottom = 30 + 750;
    window.panels().showMixerCommand();
    EXPECT_EQ(window.panels().mixerView(), view);
    EXPECT_EQ(window.panels().openPanels().size(), 1u);
    EXPECT_TRUE(view->window()->visible());
    EXPECT_TRUE(waitForSize(*view->window(), 700, 750));

    // A second Show Mixer while shown: still one window.
    window.panels().toggleMixerCommand();
    window.panels().toggleMixerCommand();
    EXPECT_EQ(window.panels().mixerView(), view);
    EXPECT_EQ(window.panels().openPanels().size(), 1u);

    // The toolbar takes a copy of the load report of its own.
    auto* bar = dynamic_cast<UI_toolbar*>(window.toolbarView()->panel());
    ASSERT_NE(bar, nullptr);
    window.uiState().modes().mutableLoadReport().noteMissingTrack(77, u"Horn");
    window.setUpToolbar();
    window.uiState().modes().mutableLoadReport().clear();
    EXPECT_EQ(bar->loadReport().m_mixer_errors, (std::set<std::uint32_t>{77}));

    // Closing the document closes the console and stores its switches.
    console->setShowBuses(false);
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
    EXPECT_EQ(window.panels().mixerView(), nullptr);
    EXPECT_FALSE(lockedAppPreferences()->m_mixer_show_buses);
    lockedAppPreferences()->m_mixer_show_buses = true;
}

TEST_F(MixerWindowXTest, AFaderDragAndAMuteClickChangeTheTrackWithoutAnUndoStep)
{
    QelScoreWindow window;
    open(window);
    Score_model& model = window.document()->model();
    const std::uint32_t track = firstInstrument(window);
    ASSERT_NE(track, 0u);
    window.panels().showMixerCommand();
    QelPanelView* view = window.panels().mixerView();
    ASSERT_NE(view, nullptr);
    auto& console = *dynamic_cast<UI_mixer_console*>(view->panel());
    win::Window& frame = *view->window();
    ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width == 1200; }, 5000));
    test_support::settle(*display);
    EXPECT_TRUE(matchesPicture(frame, "mixer_console.png", kConsoleTolerance));

    const auto stored = [&] {
        Score_instrument instrument;
        getInstrument(model, track, instrument);
        return instrument;
    };
    const float gain = stored().m_track_gain;
    const UI_mixer_strip* strip = stripOf(console, track);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->m_fader);

    // The fader dragged up by ten points: the gain rises in the document.
    const auto [fx, fy] = pixelOf(console, *strip->m_fader);
    input->moveToWindow(frame, fx, fy);
    input->button(win::Button::left, true);
    for (int step = 1; step <= 10; ++step)
        input->moveToWindow(frame, fx, fy - step);
    ASSERT_TRUE(display->runUntil([&] { return stored().m_track_gain > gain; }, 5000)) << stored().m_track_gain;
    input->button(win::Button::left, false);
    EXPECT_EQ(model.undoCount(), 0u);
    ASSERT_TRUE(display->runUntil(
        [&] { return bool(differsFromPicture(frame, "mixer_console.png", kConsoleTolerance)); }, 10000));
    test_support::settle(*display);
    EXPECT_TRUE(matchesPicture(frame, "mixer_console_fader.png", kConsoleTolerance));

    // The mute clicked: the track is muted, still no undo step.
    strip = stripOf(console, track);
    ASSERT_FALSE(strip->m_mute_areas.empty());
    EXPECT_FALSE(stored().m_track_mute);
    const auto [mx, my] = pixelOf(console, *strip->m_mute_areas.front());
    input->moveToWindow(frame, mx, my);
    input->click(win::Button::left);
    ASSERT_TRUE(display->runUntil([&] { return stored().m_track_mute; }, 5000));
    EXPECT_EQ(model.undoCount(), 0u);
    EXPECT_TRUE(model.settingsChanged());
    ASSERT_TRUE(display->runUntil(
        [&] { return bool(differsFromPicture(frame, "mixer_console_fader.png", kConsoleTolerance)); }, 10000));
    test_support::settle(*display);
    EXPECT_TRUE(matchesPicture(frame, "mixer_console_muted.png", kConsoleTolerance));

    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
}

TEST_F(MixerWindowXTest, AClickOnAReverbSlotOpensItsEffectWindow)
{
    QelScoreWindow window;
    open(window);
    Score_model& model = window.document()->model();
    const std::int32_t id = model.documentId();
    // A reverb in the master's first slot; the window the store opens goes.
    window.popups().sources()->storeInsertEffect(id, kMasterTrackRef, 1, true, kEffectReverb);
    closeEffectWindowsOfSlot(id, kMasterTrackRef, 1);
    ASSERT_EQ(findEffectWindow(id, kMasterTrackRef, 1), nullptr);
    window.panels().showMixerCommand();
    QelPanelView* view = window.panels().mixerView();
    ASSERT_NE(view, nullptr);
    auto& console = *dynamic_cast<UI_mixer_console*>(view->panel());
    win::Window& frame = *view->window();
    ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width == 1200; }, 5000));
    test_support::settle(*display);
    const UI_mixer_strip* master = stripOf(console, kMasterTrackRef);
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(master->m_insert_enabled.at(1));
    const auto [sx, sy] = pixelOf(console, *master->m_insert_areas.at(1));
    input->moveToWindow(frame, sx, sy);
    input->click(win::Button::left);
    ASSERT_TRUE(display->runUntil([&] { return findEffectWindow(id, kMasterTrackRef, 1) != nullptr; }, 5000));
    QelPanelView* effect = findEffectWindow(id, kMasterTrackRef, 1);
    EXPECT_NE(dynamic_cast<UI_reverb*>(effect->panel()), nullptr);
    EXPECT_EQ(model.undoCount(), 0u);
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
}
