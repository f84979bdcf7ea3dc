// The score window under a private X server: the frame with its command bar
// and the score view showing the demo, its caption, the close question answered through the test
// extension, and the command-bar colours.
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/prefs/app_preferences.h"

#include "app/app_engine.h"
#include "app/app_startup.h"
#include "graphics/canvas_output.h"
#include "graphics/canvas_resources.h"
#include "platform/graphics/gfx_surfaces.h"
#include "playback/dispatcher/ply_display.h"
#include "playback/dispatcher/ply_play_options.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "tests/support/alsa_null_default.h"
#include "tests/support/test_data.h"
#include "tests/support/window/display_settle.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/frame/window_frame_test_access.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_timeline.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_theme.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace win = platform::window;

namespace {

// Each golden allows a third of the pixels its guarded change makes differ
// at most: the insertion bar at the first note painted over makes 812 of
// 256,000 differ; the window as drawn differs in about 50.
constexpr test_support::PixelTolerance kDemoWindowTolerance{24, 150.0 / (640.0 * 400.0)};
// The grey insertion bar at the demo's first note, in frame pixels.
constexpr win::Rect kInsertionBar{134, 231, 11, 69};

// The frame's WM_NAME as the server holds it, read on a connection of our own.
std::string serverTitle(const std::string& displayName, win::WindowId id)
{
    xcb_connection_t* conn = xcb_connect(displayName.c_str(), nullptr);
    if (conn == nullptr || xcb_connection_has_error(conn) != 0)
        return "<no connection>";
    std::string title = "<no title>";
    xcb_get_property_cookie_t cookie =
        xcb_get_property(conn, 0, static_cast<xcb_window_t>(id), XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(conn, cookie, nullptr)) {
        title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    xcb_disconnect(conn);
    return title;
}

std::string text(const Score_pos& p)
{
    return std::to_string(p.m_marker) + ":" + std::to_string(p.m_count) + "/" + std::to_string(p.m_divis);
}

const ::testing::Environment* const kAlsaNull = ::testing::AddGlobalTestEnvironment(new Alsa_null_default);

class ScoreWindowXTest : public DialogWindowTest {
protected:
    Support_folder support;
    Fake_app app;
};

}  // namespace

TEST_F(ScoreWindowXTest, DemoWindowShowsItsNameAndAsksBeforeClosing)
{
    resetLaunchScreenShown(true);
    // The first window's engine: the default PCM, which is ALSA's null PCM here.
    App_engine_guard engine;
    std::string engineError;
    app.engineStart = [&](ustring& error) {
        App_engine_settings settings;
        settings.data_folder = utf8StringToWide(SCRIVO_RESOURCES_FOLDER);
        settings.sound_folder = support.scratch;
        settings.metronome_folder = support.scratch;
        settings.destination_type = 2;  // the system's default PCM
        if (!startAudioEngine(settings, error))
            engineError = toUtf8(error);
        return true;  // a failure is reported above, not in a box nobody answers
    };
    // The engine has no sounds: the open's warning about the instruments
    // without them is not what this test answers.
    const bool alerted = lockedAppPreferences()->m_alert_mixer_errors;
    lockedAppPreferences()->m_alert_mixer_errors = false;
    struct Alert_restore {
        bool value;
        ~Alert_restore() { lockedAppPreferences()->m_alert_mixer_errors = value; }
    } restore{alerted};
    QelScoreWindow window;
    window.setFirstWindow(true);
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_NE(window.frameWindow(), nullptr);
    ASSERT_NE(QelWindowFrame_test_access::commandBar(window.frame()), nullptr);
    EXPECT_FALSE(window.frameWindow()->visible()) << "hidden until a document opens";

    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    EXPECT_EQ(app.engineStarts, 1);
    EXPECT_TRUE(engineError.empty()) << engineError;
    float volume = 0;
    EXPECT_TRUE(engineMasterVolume(volume)) << "the engine runs";
    win::Window& frame = *window.frameWindow();
    ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
    frame.resize(640, 400);
    ASSERT_TRUE(display->runUntil([&] { return frame.size().width == 640 && frame.size().height == 400; }, 5000));
    test_support::settle(*display);
    EXPECT_EQ(serverTitle(server->displayName(), frame.id()), "etude-for-two - Scrivo");
    ASSERT_NE(window.scoreClient(), nullptr);
    EXPECT_EQ(window.scoreClient()->size().width, 640);
    EXPECT_EQ(window.scoreClient()->size().height, 400 - QelWindowFrame_test_access::scoreClientTop(window.frame()));
    // The command bar with "File" over the score view at zoom 0.9: the demo's
    // white page with "Étude for Two", flute and cello with their clefs,
    // tempo marks and the grey insertion bar at the first note; the
    // vertical bar enabled, the horizontal one disabled (the page fits).
    EXPECT_TRUE(matchesPicture(frame, "score_window_demo.png", kDemoWindowTolerance));
    // Its twin: the same picture with the insertion bar painted over.
    {
        display->sync();
        auto twin = frame.readPixels();
        ASSERT_TRUE(twin);
        test_support::blankRect(*twin, kInsertionBar.x, kInsertionBar.y, kInsertionBar.width, kInsertionBar.height,
                                0xFFFFFFFF);
        EXPECT_TRUE(
            test_support::differsFromGolden(*twin, ::testDataFolder() / "score_window_demo.png", kDemoWindowTolerance))
            << "guards the insertion bar at the first note: the window without it must not match";
    }

    window.document()->countChange();
    window.updateWindowTitle();
    display->sync();
    EXPECT_EQ(serverTitle(server->displayName(), frame.id()), "etude-for-two* - Scrivo");

    // Esc cancels the question: nothing closes.
    tapWhenShown(0xff1b);  // XK_Escape
    EXPECT_FALSE(window.closeDocument(kCloseWindow));
    EXPECT_TRUE(window.hasDocument());
    EXPECT_TRUE(script->finished());

    // No closes without saving; the frame goes on the posted close.
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([] { return true; });
    script->then([&] {
        const win::Rect r = shown->control(kMessageBoxButton2)->frame();
        clickAt(*shown->window(), r.x + r.width / 2, r.y + r.height / 2);
        return true;
    });
    EXPECT_TRUE(window.closeDocument(kCloseWindow));
    EXPECT_TRUE(script->finished());
    EXPECT_FALSE(window.hasDocument());
    EXPECT_TRUE(display->runUntil([&] { return window.frame().frameDestroyed(); }, 5000));
}

// Records the messages it gets and whether samples were still loading then.
class Probe final : public win::WindowListener {
public:
    explicit Probe(const Recording_playback& playback) : m_playback(playback) {}
    void onMessage(win::Window&, const win::Message&) override
    {
        ++received;
        if (m_playback.loadingPolls > 0)
            ++duringLoad;
    }
    int received = 0;
    int duringLoad = 0;

private:
    const Recording_playback& m_playback;
};

TEST_F(ScoreWindowXTest, OpeningAnnouncesEachStepAndShowsWhatWasPassedOver)
{
    resetLaunchScreenShown(true);
    Scripted_prompts prompts;
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    std::vector<std::string> texts;
    window.frame().setProgressTextHandler([&](const ustring& text) { texts.push_back(toUtf8(text)); });
    // The demo with the cello's part chunk under a tag no reader knows.
    const ustring path = support.scratchCopy("Damaged.scrivo");
    {
        std::fstream file(toUtf8(path), std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t second = bytes.find("part", bytes.find("part") + 4);
        ASSERT_NE(second, std::string::npos);
        file.seekp(std::streamoff(second));
        file.write("pzrt", 4);
    }
    ASSERT_TRUE(window.openDocument(path, false, false));
    EXPECT_EQ(texts, (std::vector<std::string>{"Unpacking score...", "Updating score...", "Making layouts...",
                                               "Unpacking layouts...", "Loading plug-ins...", "Loading instruments...",
                                               "Creating systems...", "Warnings...", "Loading presets...",
                                               "Setting up toolbar...", "Finishing..."}));
    ASSERT_EQ(prompts.warnings.size(), 1u) << "every warning in one box";
    EXPECT_NE(toUtf8(prompts.warnings[0]).find("A chunk of unknown kind \"pzrt\""), std::string::npos)
        << toUtf8(prompts.warnings[0]);
    EXPECT_EQ(window.document()->model().partCount(), 1u) << "the flute stays";

    // An unchanged file opens with the same steps and no warning.
    texts.clear();
    QelScoreWindow second;
    ASSERT_TRUE(second.onCreate(*display));
    second.frame().setProgressTextHandler([&](const ustring& text) { texts.push_back(toUtf8(text)); });
    ASSERT_TRUE(second.openDocument(support.scratchCopy("Clean.scrivo"), false, false));
    EXPECT_EQ(texts.size(), 10u);
    EXPECT_EQ(prompts.warnings.size(), 1u);
}

// The toolbar keeps the current part's name: the selected part's, the
// metapart's in parts-control mode.
TEST_F(ScoreWindowXTest, ToolbarKeepsTheCurrentPartsName)
{
    resetLaunchScreenShown(true);
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Parts.scrivo"), false, false));
    ASSERT_NE(window.toolbarView(), nullptr);
    auto* bar = dynamic_cast<UI_toolbar*>(window.toolbarView()->panel());
    ASSERT_NE(bar, nullptr);
    Score_model& model = window.document()->model();
    ASSERT_EQ(model.partCount(), 2u);
    UI_state& state = window.uiState();
    EXPECT_EQ(toUtf8(bar->partName()), "Flute") << "the caret's part on opening";

    state.selection().setPartId(std::int32_t(model.partAt(1)->partId()));
    window.updateToolbarFromState();
    EXPECT_EQ(toUtf8(bar->partName()), "Cello");

    // The metapart's name, the demo's "Part control" of it or none.
    state.setUIMode(kModePartsControl);
    window.updateToolbarFromState();
    EXPECT_EQ(bar->partName(), model.metapart().partName());
    EXPECT_NE(toUtf8(bar->partName()), "Cello");

    state.setUIMode(kModeSelect);
    state.selection().setPartId(std::int32_t(model.partAt(0)->partId()));
    window.updateToolbarFromState();
    EXPECT_EQ(toUtf8(bar->partName()), "Flute");
    state.selection().setPartId(9999);
    window.updateToolbarFromState();
    EXPECT_EQ(bar->partName(), u"") << "no part, no name";
}

// What the playback found missing reaches the toolbar as its information
// text with the next transport refresh, and while playing the needle follows
// the record's position; a document with nothing missing shows no text.
TEST_F(ScoreWindowXTest, ToolbarShowsWhatThePlaybackFoundMissing)
{
    resetLaunchScreenShown(true);
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Parts.scrivo"), false, false));
    ASSERT_NE(window.toolbarView(), nullptr);
    auto* bar = dynamic_cast<UI_toolbar*>(window.toolbarView()->panel());
    ASSERT_NE(bar, nullptr);
    window.updateToolbarFromState();
    EXPECT_EQ(bar->infoText(), u"");

    const auto& instruments = window.document()->model().trackTables().m_instruments;
    ASSERT_FALSE(instruments.empty());
    Ply_play_options options;
    options.missing_tracks.insert(std::int32_t(instruments.front().m_track_ref));
    window.panels().noteMissingInstruments(options);
    window.updateToolbarFromState();
    EXPECT_EQ(toUtf8(bar->infoText()), "Plug-ins/Instruments missing or disabled.");

    // Playing: the needle stands at the record's measure, not the caret's.
    ASSERT_NE(bar->m_timeline, nullptr);
    // Laid out as the frame would, at a width that gives every measure a tick.
    const std::unique_ptr<Canvas_output> canvas = window.makeMeasuringCanvas();
    ASSERT_NE(canvas, nullptr);
    bar->setFrame(0, -50, 1200, 50);
    bar->layout(canvas.get());
    window.updateToolbarFromState();
    ASSERT_GE(bar->m_timeline->m_tick_positions.size(), 2u);
    const float atCaret = bar->m_timeline->m_current_x;
    Ply_display record;
    record.tempo = 120;
    record.display_position = window.uiState().selection().start();
    const auto& markers = window.document()->model().metapart().markerCache();
    ASSERT_GE(markers.size(), 2u);
    record.display_position.m_marker = std::next(markers.begin())->first;
    window.toolbarView()->showTransport(record, true);
    EXPECT_EQ(bar->m_timeline->m_current_x, atCaret) << "stopped: the state's position";
    window.uiState().modes().setPlaying(true);
    window.toolbarView()->showTransport(record, true);
    EXPECT_GT(bar->m_timeline->m_current_x, atCaret);
    window.uiState().modes().setPlaying(false);
}

TEST_F(ScoreWindowXTest, SampleLoadingWaitServesMessages)
{
    Recording_playback playback;
    Probe probe(playback);
    win::WindowOptions options;
    options.visible = false;
    auto probeWindow = display->createWindow(options, &probe);
    ASSERT_TRUE(probeWindow);
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    playback.loadingPolls = 5;
    display->messagePort()->post(probeWindow->id(), win::Message{kMsgPlaybackState, 0, 0});
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Loading.scrivo"), false, false));
    EXPECT_EQ(playback.loadingPolls, 0);
    EXPECT_EQ(playback.loadedFor, window.document()->model().documentId());
    EXPECT_EQ(probe.received, 1);
    EXPECT_EQ(probe.duringLoad, 1) << "the message waited for the loader";
}

// A panel with the sizes it is given, in panel units.
class Sized_panel final : public UI_interface {
public:
    Sized_panel(ustring title, float width, float height, float minW, float minH, float maxW, float maxH)
        : UI_interface(false), m_title(std::move(title)), m_w(width), m_h(height), m_min_w(minW), m_min_h(minH),
          m_max_w(maxW), m_max_h(maxH)
    {}
    ustring title() const override { return m_title; }
    bool isResizableX() const override { return m_min_w != m_max_w; }
    bool isResizableY() const override { return m_min_h != m_max_h; }
    float preferredWidth() const override { return m_w; }
    float preferredHeight() const override { return m_h; }
    float minWidth() const override { return m_min_w; }
    float minHeight() const override { return m_min_h; }
    float maxWidth() const override { return m_max_w; }
    float maxHeight() const override { return m_max_h; }
    void buildContents(const void*, Canvas_output*) override {}

private:
    ustring m_title;
    float m_w, m_h, m_min_w, m_min_h, m_max_w, m_max_h;
};

TEST_F(ScoreWindowXTest, FloatingPanelsOpenSizedAndGoWhenClosed)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Panels.scrivo"), false, false));
    auto fixed = [](const char16_t* title) {
        return std::make_unique<Sized_panel>(title, 200, 100, 200, 100, 200, 100);
    };
    QelPanelView* first = window.panels().openPanel(fixed(u"Export"), true, true, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window.panels().toolPanel(), first);
    QelPanelView* second = window.panels().openPanel(fixed(u"Export again"), false, true, true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(window.panels().toolPanel(), second) << "a second exclusive panel replaces the first";
    ASSERT_TRUE(display->runUntil([&] { return second->window()->size().width == 200; }, 5000));
    EXPECT_EQ(second->window()->size().height, 100);
    EXPECT_EQ(serverTitle(server->displayName(), second->window()->id()), "Export again");

    QelPanelView* sizable = window.panels().openPanel(
        std::make_unique<Sized_panel>(u"Mixer", 300, 200, 100, 50, 600, 400), false, false, false);
    ASSERT_NE(sizable, nullptr);
    EXPECT_EQ(window.panels().openPanels().count(sizable), 1u);
    // Its close box: the panel's window goes and the score window forgets it.
    win::Window* sizableWindow = sizable->window();
    sizableWindow->listener()->onCloseRequest(*sizableWindow);
    // Closed once the event is done, not inside it.
    EXPECT_EQ(window.panels().openPanels().count(sizable), 1u);
    ASSERT_TRUE(display->runUntil([&] { return window.panels().openPanels().empty(); }, 5000));
    QelPanelView* again = window.panels().openPanel(
        std::make_unique<Sized_panel>(u"Mixer", 300, 200, 100, 50, 600, 400), false, false, false);
    ASSERT_NE(again, nullptr);
    // As the mixer console its place is kept, read while its window stands.
    window.panels().setMixerView(again);
    ASSERT_TRUE(display->runUntil([&] { return again->window()->size().width == 300; }, 5000));
    window.panels().closePanel(again);
    EXPECT_TRUE(window.panels().openPanels().empty());
    EXPECT_EQ(window.panels().mixerView(), nullptr);
    ASSERT_EQ(app.placements.size(), 1u);
    EXPECT_EQ(app.placements[0].first, u"MixerWindow");
    EXPECT_EQ(app.placements[0].second.right - app.placements[0].second.left, 300);
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
    EXPECT_EQ(window.panels().toolPanel(), nullptr);
}

// A panel's close box queues its closing by number; when the panel has
// closed before the message comes, the message finds no panel and closes
// nothing, not even a panel opened since (which may take the old one's place
// in memory).
TEST_F(ScoreWindowXTest, ClosingMessageForAPanelClosedMeanwhileIsIgnored)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Panels.scrivo"), false, false));
    const auto sized = [] { return std::make_unique<Sized_panel>(u"Mixer", 300, 200, 100, 50, 600, 400); };
    QelPanelView* first = window.panels().openPanel(sized(), false, false, false);
    ASSERT_NE(first, nullptr);
    const std::uint32_t firstId = window.panels().panelIdOf(first);
    EXPECT_NE(firstId, 0u);
    win::Window* firstWindow = first->window();
    firstWindow->listener()->onCloseRequest(*firstWindow);
    window.panels().closePanel(first);
    EXPECT_EQ(window.panels().panelWithId(firstId), nullptr);

    QelPanelView* second = window.panels().openPanel(sized(), false, false, false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(window.panels().panelIdOf(second), firstId) << "a number is never given twice";
    QelPanelView* third = window.panels().openPanel(sized(), false, false, false);
    ASSERT_NE(third, nullptr);
    // Messages come in order: once the third panel's close is done, the
    // first panel's message has come too.
    win::Window* thirdWindow = third->window();
    thirdWindow->listener()->onCloseRequest(*thirdWindow);
    ASSERT_TRUE(display->runUntil([&] { return window.panels().openPanels().count(third) == 0; }, 5000));
    EXPECT_EQ(window.panels().openPanels().count(second), 1u);
    EXPECT_EQ(window.panels().openPanels().size(), 1u);
    EXPECT_EQ(window.panels().panelWithId(window.panels().panelIdOf(second)), second);
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
    EXPECT_TRUE(!window.panels().hasPanelNumbers());
}

// Keys typed while a panel has the focus act on the score: the view's keys,
// the window's shortcuts, and no character after a shortcut.
TEST_F(ScoreWindowXTest, KeysAPanelDoesNotUseActOnTheScore)
{
    // The shipped key maps.
    startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Keys.scrivo"), false, false));
    ASSERT_TRUE(window.finishWindowSetup());
    QelPanelView* panel = window.panels().openPanel(
        std::make_unique<Sized_panel>(u"Keys", 200, 100, 200, 100, 200, 100), false, false, false);
    ASSERT_NE(panel, nullptr);
    win::Window& panelWindow = *panel->window();
    auto press = [&](std::uint32_t keysym, win::Modifiers modifiers, char32_t character) {
        win::KeyEvent event;
        event.keysym = keysym;
        event.modifiers = modifiers;
        event.character = character;
        panelWindow.listener()->onKey(panelWindow, event);
        event.down = false;
        event.character = 0;
        panelWindow.listener()->onKey(panelWindow, event);
    };
    UI_state& state = window.uiState();
    const std::string before = text(state.modes().playPos());
    press(win::kKeyRight, 0, 0);
    EXPECT_NE(text(state.modes().playPos()), before) << "the cursor moves as it does for the view's own Right";

    ASSERT_EQ(text(state.selection().start()), text(state.selection().end()));
    press('a', win::kControl, 0x01);
    EXPECT_NE(text(state.selection().start()), text(state.selection().end())) << "Ctrl+A selects the score";
    window.panels().closePanel(panel);
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}

TEST_F(ScoreWindowXTest, CommandBarColoursComeFromTheTheme)
{
    Canvas_resources theme;
    theme.setThemeColors(113, Canvas_color{1.0f, 0.5f, 0.0f, 1.0f}, Canvas_color{0.0f, 0.0f, 1.0f, 1.0f});
    QelCommandBarColours record;
    fillCommandBarColours(theme, record);
    EXPECT_TRUE(record.loaded);
    EXPECT_EQ(record.colours[0], 0x00007FFFu) << "red 255, green 127, blue 0";
    EXPECT_EQ(record.colours[1], 0x00FF0000u);
    EXPECT_EQ(record.colours[13], 0u) << "an element the theme lacks is black";
    ASSERT_NE(theme.findThemeColors(115), nullptr) << "and is added to the theme";

    QelCommandBarColours kept;
    kept.colours.fill(0x123456);
    EXPECT_FALSE(readCommandBarColours(kept, u"Default", 8));
    EXPECT_FALSE(kept.loaded);
    EXPECT_EQ(kept.colours[0], 0x123456u);
    EXPECT_TRUE(readCommandBarColours(kept, u"Default", 24));
    EXPECT_TRUE(kept.loaded);
}
