// The score window's messages from the shell under a private X server: a
// path handed over and then opened, the document closed to make room, and
// the close that ends the frame (with a document, through the close path).
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/window/qelscorewindow.h"

#include "graphics/canvas_resources.h"
#include "platform/threads.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "tests/support/platform/midi/midi_fake.h"
#include "tests/support/window/display_settle.h"
#include "tests/support/window/xdnd_source.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "tests/ui/actions/ui_recording_control.h"
#include "tests/util/desktop_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace win = platform::window;

namespace {

// Records the commands that reach the map and the actions it runs.
class Command_recording_window final : public QelScoreWindow {
public:
    // Logs the command before passing the message on, so a command the window then refuses is
    // still listed. The id is the low 16 bits of wParam; the mask drops whatever the high bits
    // carry.
    bool ProcessWindowMessage(std::uint32_t window, std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam,
                              std::intptr_t& result, std::uint32_t mapId) override
    {
        if (message == kMsgCommand)
            commands.push_back(std::int32_t(wParam & 0xFFFF));
        return QelScoreWindow::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
    }
    // Logged before the base class runs it, so an empty list proves that the command was stopped
    // before it reached an action.
    Action_result performAction(std::int32_t action, bool refresh) override
    {
        actions.push_back(action);
        return QelScoreWindow::performAction(action, refresh);
    }
    std::vector<std::int32_t> commands;
    std::vector<std::int32_t> actions;
};

// Scripted_prompts stands in for the user: a test queues its answers and afterwards reads the
// questions in asked and the messages in warnings.
class ScoreWindowMessagesXTest : public DialogWindowTest {
protected:
    Support_folder support;
    Fake_app app;
    Scripted_prompts prompts;
};

TEST_F(ScoreWindowMessagesXTest, HandedOverPathOpensAndTheCloseModesKeepOrEndTheWindow)
{
    resetLaunchScreenShown(true);
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    EXPECT_FALSE(window.onWindowMessage(kMsgPlayPosition, 0, 0)) << "served once the window follows playback";

    // The text is the sender's: the window keeps a copy.
    {
        const ustring path = support.scratchCopy("etude-for-two.scrivo");
        window.documents().takeHandOver(path, false);
        // The hand-over only stores the path. Nothing is opened until kMsgOpenHandedOver arrives,
        // by which time the local string is gone.
        EXPECT_TRUE(window.documents().hasPendingOpen());
        EXPECT_FALSE(window.hasDocument());
    }
    EXPECT_TRUE(window.onWindowMessage(kMsgOpenHandedOver, 0, 0));
    ASSERT_TRUE(window.hasDocument());
    EXPECT_FALSE(window.documents().hasPendingOpen());
    // The display name is the file name without its extension.
    EXPECT_EQ(window.document()->displayName(), u"etude-for-two");

    EXPECT_FALSE(window.document()->path().empty());

    // wParam 1: the path is the base of a new untitled document.
    {
        const ustring listed = support.scratchCopy("listed.scrivo");
        // The first document is still open here, so this message also has to give it up before the
        // new one takes its place.
        window.documents().takeHandOver(listed, false);
        EXPECT_TRUE(window.onWindowMessage(kMsgOpenHandedOver, 1, 0));
        ASSERT_TRUE(window.hasDocument());
        EXPECT_TRUE(window.document()->path().empty()) << "saving asks for a path";
        EXPECT_NE(window.document()->displayName(), u"listed");
    }

    // Mode 2 gives up the document and keeps the window.
    EXPECT_TRUE(window.onWindowMessage(kMsgCloseDocument, kCloseKeepWindow, 0));
    EXPECT_FALSE(window.hasDocument());
    EXPECT_FALSE(window.frame().frameDestroyed());

    // With a document the close goes through the close path, posted.
    window.documents().takeHandOver(support.demo, false);
    window.onWindowMessage(kMsgOpenHandedOver, 0, 0);
    ASSERT_TRUE(window.hasDocument());
    // The message counts as handled although the document is still there. The frame goes only when
    // runUntil below pumps the posted close, with 5000 ms as the limit.
    EXPECT_TRUE(window.onWindowMessage(kMsgFrameClose, 0, 0));
    EXPECT_TRUE(window.hasDocument()) << "the close path runs from the posted message";
    EXPECT_TRUE(display->runUntil([&] { return window.frame().frameDestroyed(); }, 5000));
    EXPECT_FALSE(window.hasDocument());
    EXPECT_TRUE(prompts.asked.empty()) << "an unchanged document closes without a question";
}

TEST_F(ScoreWindowMessagesXTest, MirroredSettingsComeFromThePreferencesAndGoBackAtTheLastClose)
{
    // The preferences are one record shared by the whole process, so the test puts this copy back
    // at its end.
    const QelAppPrefs saved = appPreferencesCopy();
    {
        // The lock is held for this block only and is released before the window is created, which
        // reads the same record.
        const Locked_preferences prefs = lockedAppPreferences();
        prefs->m_show_docked_palette = false;
        prefs->m_show_docked_piano = true;
        prefs->m_show_handwriting_area = true;
        prefs->m_metronome_in_record = false;
        prefs->m_metronome_in_playback = true;
        prefs->m_count_in_measures = 2;
        prefs->m_preroll_in_record = true;
        prefs->m_preroll_click = true;
        prefs->m_merge_to_arrangio = true;
    }
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    const UI_state& state = window.uiState();
    EXPECT_TRUE(state.modes().showDockedPiano());
    EXPECT_FALSE(state.modes().showDockedPalette());
    EXPECT_TRUE(state.modes().showHandwritingPanel());
    EXPECT_FALSE(state.modes().metronomeInRecord());
    EXPECT_TRUE(state.modes().metronomeInPlayback());
    EXPECT_EQ(state.modes().countInMeasures(), 2);
    EXPECT_TRUE(state.modes().preroll());
    EXPECT_TRUE(state.modes().prerollClick());
    EXPECT_TRUE(window.documents().mergeToArrangio());

    // Four settings are changed and the rest are left alone. After the close the record must show
    // the four new values, and also the pre-roll and merge values that went through the window
    // unchanged.
    window.uiState().modes().setShowDockedPiano(false);
    window.uiState().modes().setShowDockedFretboard(true);
    window.uiState().modes().setCountInMeasures(4);
    window.uiState().modes().setMetronomeInRecord(true);
    // Without a document WM_CLOSE copies them back before the window goes.
    EXPECT_TRUE(window.onWindowMessage(kMsgFrameClose, 0, 0));
    EXPECT_TRUE(window.frame().frameDestroyed());
    const QelAppPrefs prefs = appPreferencesCopy();
    EXPECT_FALSE(prefs.m_show_docked_piano);
    EXPECT_TRUE(prefs.m_show_docked_fretboard);
    EXPECT_EQ(prefs.m_count_in_measures, 4);
    EXPECT_TRUE(prefs.m_metronome_in_record);
    EXPECT_TRUE(prefs.m_preroll_in_record);
    EXPECT_TRUE(prefs.m_merge_to_arrangio);
    *lockedAppPreferences() = saved;
}

// The fills of the theme elements the view's drawing resources hold.
std::vector<Canvas_color> themeFills(const QelScoreWindow& window)
{
    std::vector<Canvas_color> fills;
    // Tries the element ids 0 to 511 and skips those without colours. The fills come out in id
    // order, so the vectors of two windows, or of one window before and after a change, can be
    // compared directly.
    for (std::int32_t element = 0; element < 512; ++element)
        if (const Canvas_theme_colors* colors = window.view()->screenResources().findThemeColors(element))
            fills.push_back(colors->m_fill);
    return fills;
}

// Keeps the recording thresholds the window hands it.
class Threshold_recording_input final : public UI_midi_ctl {
public:
    void setMinimumVelocity(std::uint8_t velocity) override { min_velocity = velocity; }
    void setMinimumDuration(std::uint32_t milliseconds) override { min_duration = milliseconds; }
    // Both fields start at -1, which the unsigned arguments of the setters cannot produce, so a
    // threshold that was not handed over is told apart from one that was 0.
    int min_velocity = -1;
    std::int64_t min_duration = -1;
};

TEST_F(ScoreWindowMessagesXTest, PreferencesAndThemeMessagesApplyTheRecordInEveryWindow)
{
    const QelAppPrefs saved = appPreferencesCopy();
    const ustring savedFolder = appDataFolder();
    // The theme is looked up by name in the application data folder, so the folder must point at
    // the resources before a window loads "Default" or "Dark".
    setAppDataFolder(SCRIVO_RESOURCES_FOLDER_U);
    // The lock is a temporary here and lasts for this one statement.
    lockedAppPreferences()->m_theme = u"Default";
    QelScoreWindow first, second;
    ASSERT_TRUE(first.onCreate(*display));
    ASSERT_TRUE(second.onCreate(*display));
    std::intptr_t result = 0;
    // The baseline is loaded through the same message as the later change, so the two sets of
    // fills differ by the theme and not by the way they were loaded.
    EXPECT_TRUE(first.ProcessWindowMessage(first.frameWindow()->id(), kMsgThemeChanged, 0, 0, result, 0));
    const std::vector<Canvas_color> before = themeFills(first);
    // With an empty baseline the later "not equal" check would pass even if "Default" had given no
    // colours.
    ASSERT_FALSE(before.empty());
    {
        // What the Preferences dialog's OK leaves in the record.
        const Locked_preferences prefs = lockedAppPreferences();
        prefs->m_keyboard_map = u"Custom Shortcuts";
        prefs->m_echo_note_entry = false;
        prefs->m_theme = u"Dark";
        // 300 does not fit the setter's 8-bit argument: a plain conversion would give 300 - 256 =
        // 44. The limit to 127 must therefore come before the conversion.
        prefs->m_record_minimum_velocity = 300;
        prefs->m_record_minimum_duration = 120;
    }
    for (QelScoreWindow* window : {&first, &second}) {
        // The recording input has to be in place before the message is sent, because the
        // thresholds are handed to whatever controller the state holds at that moment.
        window->uiState().modes().setMidiInput(std::make_unique<Threshold_recording_input>());
        const std::uint32_t id = window->frameWindow()->id();
        EXPECT_TRUE(window->ProcessWindowMessage(id, kMsgPreferencesChanged, 0, 0, result, 0));
        EXPECT_TRUE(window->ProcessWindowMessage(id, kMsgThemeChanged, 0, 0, result, 0));
    }
    for (QelScoreWindow* window : {&first, &second}) {
        EXPECT_EQ(window->uiState().keys().keyboardMapName(), u"Custom Shortcuts");
        EXPECT_FALSE(window->uiState().entry().echoEntry());
        EXPECT_NE(themeFills(*window), before) << "the dark theme is loaded";
        // The cast is to a reference, so it throws if the window has replaced the controller with
        // one of another type.
        const auto& input = dynamic_cast<const Threshold_recording_input&>(*window->uiState().modes().midiInput());
        EXPECT_EQ(input.min_velocity, 127) << "a velocity past MIDI's range is clamped";
        EXPECT_EQ(input.min_duration, 120);
        // The state owns the recording input, so the reference above must not be used after this
        // call.
        window->uiState().modes().resetMidiInput();
    }
    EXPECT_EQ(themeFills(first), themeFills(second));
    *lockedAppPreferences() = saved;
    setAppDataFolder(savedFolder);
}

// A panel with a real window of its own, so that the place kept on closing can be compared with a
// position and size reported by the display.
class Fake_panel final : public QelPanelView {
public:
    Fake_panel(win::Display& display, win::Rect frame, bool console) : m_console(console)
    {
        win::WindowOptions options;
        options.frame = frame;
        m_window = display.createWindow(options, nullptr);
    }
    // Nothing to do: the window belongs to m_window and goes with the panel object, which lets the
    // test still ask for its position after onPanelClosed.
    void destroy() override {}
    win::Window* window() const override { return m_window.get(); }
    // The result says whether this panel has mixer switches at all. The two values it fills in are
    // the opposite of what the test puts in the preferences, so a copy that did not happen is
    // noticed.
    bool mixerSwitches(bool& showBuses, bool& showMaster) const override
    {
        showBuses = false;
        showMaster = true;
        return m_console;
    }

private:
    bool m_console;
    std::unique_ptr<win::Window> m_window;
};

TEST_F(ScoreWindowMessagesXTest, ClosedMixerAndRulesPanelsKeepTheirPlacesAndSwitches)
{
    const QelAppPrefs saved = appPreferencesCopy();
    {
        const Locked_preferences prefs = lockedAppPreferences();
        prefs->m_mixer_show_buses = true;
        prefs->m_mixer_show_master = false;
    }
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    Fake_panel mixer(*display, {30, 40, 300, 200}, true);
    Fake_panel rules(*display, {50, 60, 250, 150}, false);
    Fake_panel other(*display, {70, 80, 100, 100}, false);
    // The size comes from the display and may arrive late, so the test waits for the asked width
    // of 300 before it closes a panel.
    ASSERT_TRUE(display->runUntil([&] { return mixer.window()->size().width == 300; }, 3000));
    // The panel list holds the addresses of these locals. All three are closed below, and the list
    // is checked to be empty before they go out of scope.
    for (Fake_panel* panel : {&mixer, &rules, &other})
        window.panels().addPanel(panel, false);
    // Besides the general list, the mixer and the rules editor are registered in places of their
    // own, which closing must clear as well. The third panel is in the general list alone.
    window.panels().setMixerView(&mixer);
    window.panels().addRulesEditor(&rules);

    // The plain panel is closed first, while no place has been kept yet, so the empty list can be
    // put down to it.
    window.panels().onPanelClosed(&other);
    EXPECT_TRUE(app.placements.empty()) << "a plain panel keeps no place";
    window.panels().onPanelClosed(&mixer);
    window.panels().onPanelClosed(&rules);
    EXPECT_EQ(window.panels().mixerView(), nullptr);
    EXPECT_TRUE(window.panels().openPanels().empty());
    EXPECT_TRUE(window.panels().rulesEditors().empty());
    const QelAppPrefs prefs = appPreferencesCopy();
    EXPECT_FALSE(prefs.m_mixer_show_buses);
    EXPECT_TRUE(prefs.m_mixer_show_master);
    ASSERT_EQ(app.placements.size(), 2u);
    EXPECT_EQ(app.placements[0].first, u"MixerWindow");
    // The kept left edge is compared with the window's real position on the root and not with the
    // 30 it was created at, since the display may put it elsewhere.
    const win::Point at = mixer.window()->positionOnRoot();
    EXPECT_EQ(app.placements[0].second.left, at.x);
    // The place is kept as edges, so right minus left gives back the width of 300 and bottom minus
    // top the height of 200.
    EXPECT_EQ(app.placements[0].second.right - app.placements[0].second.left, 300);
    EXPECT_EQ(app.placements[0].second.bottom - app.placements[0].second.top, 200);
    EXPECT_EQ(app.placements[1].first, u"RulesEditor");
    EXPECT_EQ(app.placements[1].second.right - app.placements[1].second.left, 250);
    *lockedAppPreferences() = saved;
}

TEST_F(ScoreWindowMessagesXTest, FilesDroppedOnTheFrameOpenInTheirOrder)
{
    resetLaunchScreenShown(true);
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    win::Window& frame = *window.frameWindow();
    // The drop is aimed with root coordinates, which mean something only once the frame is visible
    // and has a size.
    ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
    display->sync();
    std::string error;
    auto source = test_support::XdndSource::connect(server->displayName(), error);
    ASSERT_TRUE(source) << error;
    const win::Point at = frame.positionOnRoot();
    // The source looks for a window that accepts drops under the point, 200 pixels in from the
    // frame's corner. The messages that follow are addressed to the frame, so it must be the one
    // found.
    ASSERT_EQ(source->awareWindowAt(at.x + 200, at.y + 200), frame.id()) << "the frame takes drops";
    // Files of this machine open in the drop's order; another host's does not.
    const std::string second = toUtf8(support.scratch) + "/Second Score.scrivo";
    const std::string first = toUtf8(support.scratch) + "/first.xml";
    // One byte is enough: the fake application notes the paths it is asked to open and the content
    // is not checked.
    std::ofstream(second) << "x";
    std::ofstream(first) << "x";
    // In the list of URIs each entry ends with CR LF and a space is written as %20, so the name
    // must be decoded before it matches the file on disk.
    std::string uris = "file://" + toUtf8(support.scratch) + "/Second%20Score.scrivo\r\n";
    uris += "file://elsewhere/tmp/x.scrivo\r\nfile://" + first + "\r\n";
    source->setData(uris);
    // The protocol fixes this order: enter offers the types, position names the spot, and drop
    // makes the target ask for the data.
    source->enter(frame.id(), {"text/uri-list"});
    source->position(at.x + 200, at.y + 200);
    source->drop();
    // Source and window share this thread. The source has to be served inside the wait, or the
    // frame's request for the URI list would go unanswered and the drop would not finish.
    ASSERT_TRUE(display->runUntil(
        [&] {
            source->serve();
            return source->finished && app.opened.size() == 2;
        },
        5000));
    EXPECT_TRUE(source->succeeded);
    // The refused entry stood between the two local files, so this also shows that a refusal does
    // not stop the ones after it.
    EXPECT_EQ(app.opened, (std::vector<ustring>{utf8StringToWide(second), utf8StringToWide(first)}));
    ASSERT_EQ(prompts.warnings.size(), 1u) << "the other host's file is refused with a message";
    EXPECT_NE(toUtf8(prompts.warnings[0]).find("Only files on this computer"), std::string::npos);
}

// A dropped name with a byte that is no UTF-8 ("%FF") reaches the
// application with its bytes.
TEST_F(ScoreWindowMessagesXTest, ADroppedNameThatIsNotUtf8KeepsItsBytes)
{
    resetLaunchScreenShown(true);
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    win::Window& frame = *window.frameWindow();
    ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
    display->sync();
    std::string error;
    auto source = test_support::XdndSource::connect(server->displayName(), error);
    ASSERT_TRUE(source) << error;
    const win::Point at = frame.positionOnRoot();
    // The path is built from raw bytes, with 0xFF in the name. In the URI below the same byte is
    // written as %FF.
    const std::filesystem::path odd = std::filesystem::path(toUtf8(support.scratch)) / std::string("tune-\xff.scrivo");
    std::ofstream(odd) << "x";
    source->setData("file://" + toUtf8(support.scratch) + "/tune-%FF.scrivo\r\n");
    source->enter(frame.id(), {"text/uri-list"});
    source->position(at.x + 200, at.y + 200);
    source->drop();
    ASSERT_TRUE(display->runUntil(
        [&] {
            source->serve();
            return source->finished && !app.openedPaths.empty();
        },
        5000));
    // The comparison is made on file system paths, which can carry the byte 0xFF. Text converted
    // to UTF-8 could not hold it as it is.
    EXPECT_EQ(app.openedPaths, std::vector<std::filesystem::path>{odd});
    EXPECT_TRUE(prompts.warnings.empty());
}

TEST_F(ScoreWindowMessagesXTest, MidiCommandsRunOnlyWithMidiInputAndSayWhyNot)
{
    resetLaunchScreenShown(true);
    Recording_presenter presenter;
    Command_recording_window window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    // Starts from empty logs, sends command 32927 through the message map as the menu would, and
    // lets the display settle so that follow-up messages are logged too.
    const auto record = [&] {
        std::intptr_t result = 0;
        window.commands.clear();
        window.actions.clear();
        window.ProcessWindowMessage(window.frameWindow()->id(), kMsgCommand, commandParam(32927), 0, result, 0);
        test_support::settle(*display);
    };
    // Hands out the texts of the boxes shown so far and empties the presenter, so each check sees
    // only what came after the one before.
    const auto boxTexts = [&] {
        std::vector<std::string> texts;
        for (const auto& box : presenter.boxes)
            texts.push_back(toUtf8(box.text));
        presenter.boxes.clear();
        return texts;
    };

    // No MIDI input object: the command says so and does nothing.
    destroyMidiInput();
    record();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"MIDI input could not be initialized."});
    EXPECT_TRUE(window.actions.empty());

    auto sequencer = std::make_unique<platform::FakeMidiSequencer>();
    // Ownership moves into the MIDI input below. This reference stays usable for adding ports
    // until destroyMidiInput is called.
    platform::FakeMidiSequencer& ports = *sequencer;
    createMidiInput(std::move(sequencer), std::make_unique<platform::FakeMidiSequencer>());
    ASSERT_NE(getMidiInput(), nullptr);
    // Opening succeeds even with no port at all, so a true result does not mean that a device is
    // connected. That is why the command still has to look for itself.
    ASSERT_TRUE(getMidiInput()->openDevices(u"Keys"));
    record();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No MIDI input devices are connected."});
    EXPECT_TRUE(window.actions.empty());

    // Devices known, none open: the question; Yes opens the preferences,
    // No and Cancel leave the command without effect.
    platform::MidiPortInfo keys;
    keys.address = {24, 0};
    keys.name = "Keys";
    keys.isSource = true;
    ports.addPort(keys);
    // The only port is called "Keys", so asking for "Another" finds one device and opens none: the
    // state in which the user is asked.
    ASSERT_TRUE(getMidiInput()->openDevices(u"Another"));
    ASSERT_EQ(getMidiInput()->deviceCount(), 1);
    ASSERT_EQ(getMidiInput()->openDeviceCount(), 0);
    // Used up in this order, one for each round of the loop.
    prompts.answers = {QelAnswer::No, QelAnswer::Cancel, QelAnswer::Yes};
    // No and Cancel leave 32927 alone in the log. After Yes the window sends itself 32810, which
    // passes through the same message map and is logged second.
    for (const std::vector<std::int32_t>& expected : {std::vector<std::int32_t>{32927}, {32927}, {32927, 32810}}) {
        prompts.asked.clear();
        record();
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(toUtf8(prompts.asked[0]), "No MIDI input device is selected.  Choose one now?");
        EXPECT_EQ(window.commands, expected);
        EXPECT_TRUE(window.actions.empty());
    }
    EXPECT_TRUE(boxTexts().empty());

    // A device open: the action runs.
    ASSERT_TRUE(getMidiInput()->openDevices(u"Keys"));
    ASSERT_EQ(getMidiInput()->openDeviceCount(), 1);
    record();
    // 223 is the action that command 32927 turns into once a device is open.
    EXPECT_EQ(window.actions, std::vector<std::int32_t>{223});
    destroyMidiInput();
}

}  // namespace

namespace {

// The clock function takes no argument, so the time it reports has to live outside the test. It is
// atomic so that it may be read from another thread.
std::atomic<std::uint32_t> g_played_at{0};

std::uint32_t playedAt()
{
    return g_played_at.load();
}

}  // namespace

TEST_F(ScoreWindowMessagesXTest, CtrlEThenAPlayedChordIsStepEnteredWhenTheMidiMessageArrives)
{
    resetLaunchScreenShown(true);
    Recording_presenter presenter;
    // The window's state takes its controller while the window is constructed, so the maker must
    // be registered before that line. It is cleared right after, and later windows do not pick it
    // up.
    registerMidiInputMaker();
    Command_recording_window window;
    setMidiInputMaker(nullptr);
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    UI_state& state = window.uiState();
    auto* entry = dynamic_cast<UI_midi_input*>(state.modes().midiInput().get());
    ASSERT_NE(entry, nullptr) << "the window's state takes the registered controller";
    Score_model& model = window.document()->model();
    Score_part& part = *model.partAt(0);
    const auto part_id = static_cast<std::int32_t>(part.partId());
    state.entry().setDuration({1, 4});

    // Drops any MIDI input left from earlier, so the one created below is the one in use.
    destroyMidiInput();
    auto sequencer = std::make_unique<platform::FakeMidiSequencer>();
    platform::FakeMidiSequencer& ports = *sequencer;
    platform::MidiPortInfo keys;
    keys.address = {24, 0};
    keys.name = "Keys";
    keys.isSource = true;
    // The port must be known before openDevices looks for the name "Keys".
    ports.addPort(keys);
    createMidiInput(std::move(sequencer), std::make_unique<platform::FakeMidiSequencer>());
    ASSERT_TRUE(getMidiInput()->openDevices(u"Keys"));
    // Ctrl+E's command with the caret at the first measure of the first part.
    const Score_pos caret(firstMarkerInList(part), 0, 1, 0);
    state.clearSelection();
    state.selection().setPartId(part_id);
    state.selection().setStaffNum(1);
    state.selection().setStart(caret);
    state.selection().setEnd(caret);
    std::intptr_t result = 0;
    window.ProcessWindowMessage(window.frameWindow()->id(), kMsgCommand, commandParam(32928), 0, result, 0);
    test_support::settle(*display);
    ASSERT_EQ(state.modes().mode(), kModeStep) << "Ctrl+E engages step entry";
    // Kept before anything is played, because step entry moves on afterwards and the chord must be
    // looked up where it began.
    const Score_pos at = entry->entryPosition();
    ASSERT_TRUE(positionsEqual(at, caret));

    // C, E and G down together, up 300 ms later, on a clock of the test's.
    platform::setMillisecondSource(&playedAt);
    g_played_at = 5000;
    // 0x90 is a note-on for the first channel, followed by key and velocity. Keys 60, 64 and 67
    // are C4, E4 and G4.
    ports.play(keys.address, {0x90, 60, 100});
    ports.play(keys.address, {0x90, 64, 100});
    ports.play(keys.address, {0x90, 67, 100});
    g_played_at = 5300;
    ports.play(keys.address, {0x80, 60, 0});
    // A note-on with velocity 0 is a note-off in MIDI. One of the three releases is sent this way
    // so that both forms are covered.
    ports.play(keys.address, {0x90, 64, 0});
    ports.play(keys.address, {0x80, 67, 0});
    // The test's clock covers just the six messages. Everything from here on runs on the usual one
    // again.
    platform::setMillisecondSource(nullptr);

    // The queued notes reach the score when this message is handled, so the test sends it itself
    // and then checks that the queue is empty.
    window.ProcessWindowMessage(window.frameWindow()->id(), kMsgMidiInputWaits, 0, 0, result, 0);
    test_support::settle(*display);
    Ply_midi_in_record left;
    EXPECT_FALSE(getMidiInput()->peekInput(left)) << "the drain empties the queue";

    std::size_t index = 0;
    bool missing = false;
    ASSERT_TRUE(indexOfTypeAtPos(part, at, 1, PACKET_NOTES, index, missing));
    std::vector<std::uint16_t> codes;
    part.packetList().packetAt(index).getUInt16Vector(PROP_PITCHES, codes);
    std::vector<std::uint16_t> expected;
    // The expected codes are made from note names by the score's own pitch class, so the test does
    // not depend on how a pitch is packed into 16 bits. The comparison includes the order, low to
    // high.
    for (const char16_t* name : {u"C4", u"E4", u"G4"}) {
        Score_pitch p;
        p.parseName(name);
        expected.push_back(p.toCode());
    }
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(state.modes().mode(), kModeStep);
    EXPECT_TRUE(at < entry->entryPosition()) << "entry moved on past the chord";
    destroyMidiInput();
}

namespace {

// The dispatcher's play position is the test's; no time pairs.
class Playing_at_control final : public Recording_control {
public:
    // Recording asks here for the score time of a played note, so the test decides where in the
    // measure each message falls.
    double audioScoreTime() const override { return rtime; }
    double rtime = 0.0;
};

}  // namespace

TEST_F(ScoreWindowMessagesXTest, CtrlRThenAPlayedNoteIsRecordedIntoThePartWhenRecordingStops)
{
    resetLaunchScreenShown(true);
    // The note is played faster than a hand could: no shortest note.
    struct Restored_preferences {
        // The copy is taken when the guard is created and written back by its destructor, which
        // also runs when an ASSERT leaves the test early.
        QelAppPrefs saved = appPreferencesCopy();
        ~Restored_preferences() { *lockedAppPreferences() = saved; }
    } restored;
    lockedAppPreferences()->m_record_minimum_duration = 0;
    Recording_presenter presenter;
    registerMidiInputMaker();
    // Declared before the window and so destroyed after it: the control outlives the window that
    // calls it.
    Playing_at_control control;
    Command_recording_window window;
    setMidiInputMaker(nullptr);
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    UI_state& state = window.uiState();
    Score_model& model = window.document()->model();
    // The take goes into the first measure, emptied of its notes and rests.
    Score_part& part = *model.partAt(0);
    const std::uint32_t marker = firstMarkerInList(part);
    {
        std::set<std::uint32_t> doomed;
        // The cursor moves before it looks and stops as soon as the marker changes, so only this
        // measure is searched. What is collected are step numbers, which the deletions below use.
        for (Score_part_cursor c = part.cursorAtMarker(marker); c.stepForward() && c.currentMarker() == marker;)
            if (c.packet()->type() == PACKET_NOTES || c.packet()->type() == PACKET_REST)
                doomed.insert(c.steps());
        ASSERT_FALSE(doomed.empty());
        Core_packet_list delta;
        // The control packet goes first, since it names the part to which the deletions after it
        // apply.
        Core_packet select(PACKET_DELTA_CONTROL);
        select.setUInt32(PROP_DELTA_EDIT_PART, part.partId());
        delta.pushBack(select);
        appendPacketDeletions(doomed, 0u, delta);
        Core_packet_list inverse;
        // The inverse is not kept: emptying the measure is preparation, and the undo at the end is
        // meant for the recording alone.
        model.applyDelta(delta, inverse, true);
    }
    const auto part_id = static_cast<std::int32_t>(part.partId());

    destroyMidiInput();
    auto sequencer = std::make_unique<platform::FakeMidiSequencer>();
    platform::FakeMidiSequencer& ports = *sequencer;
    platform::MidiPortInfo keys;
    keys.address = {24, 0};
    keys.name = "Keys";
    keys.isSource = true;
    ports.addPort(keys);
    createMidiInput(std::move(sequencer), std::make_unique<platform::FakeMidiSequencer>());
    ASSERT_TRUE(getMidiInput()->openDevices(u"Keys"));
    const Score_pos caret(marker, 0, 1, 0);
    // The score time of the caret. The played times are offsets from it, so they stay right
    // wherever the measure starts.
    const double from = scoreTimeAtPos(model, caret);
    state.clearSelection();
    state.selection().setPartId(part_id);
    state.selection().setStaffNum(1);
    state.selection().setStart(caret);
    state.selection().setEnd(caret);
    // Gives an empty list when no notes stand at the caret, so the emptied measure and the
    // recorded one can be compared in the same way.
    const auto pitchesAtCaret = [&] {
        std::size_t at = 0;
        bool none = false;
        std::vector<std::uint16_t> found;
        if (indexOfTypeAtPos(part, caret, 1, PACKET_NOTES, at, none))
            part.packetList().packetAt(at).getUInt16Vector(PROP_PITCHES, found);
        return found;
    };
    // Read after the measure was emptied, so this is the state that undo must bring back.
    const std::vector<std::uint16_t> before = pitchesAtCaret();
    std::intptr_t result = 0;
    // Ctrl+R's command engages; Start record plays.
    window.ProcessWindowMessage(window.frameWindow()->id(), kMsgCommand, commandParam(32927), 0, result, 0);
    test_support::settle(*display);
    ASSERT_EQ(state.modes().mode(), kModeRecordEngaged);
    // Engaging must already ask playback to move to the caret, before recording starts.
    EXPECT_EQ(control.callsStartingWith("requestReposition"),
              std::vector<std::string>{"requestReposition " + Recording_control::pos(caret)});
    window.performAction(ENUM_UI_COMMAND_STRC, true);
    ASSERT_EQ(state.modes().mode(), kModeRecord);

    // A quarter-note D from the start, each message drained as it arrives.
    const auto playAt = [&](double rtime, std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
        // The time is set before the message is played and drained, because the note gets its
        // place from the play position.
        control.rtime = rtime;
        ports.play(keys.address, {status, key, velocity});
        window.ProcessWindowMessage(window.frameWindow()->id(), kMsgMidiInputWaits, 0, 0, result, 0);
        test_support::settle(*display);
    };
    // Key 62 is D4. It goes down at the caret's time and up 0.25 later, a quarter of a whole note.
    playAt(from, 0x90, 62, 100);
    playAt(from + 0.25, 0x80, 62, 0);
    // The play position moves past the release before recording stops, so the note lies wholly
    // inside the take.
    control.rtime = from + 0.5;
    auto* entry = dynamic_cast<UI_midi_input*>(state.modes().midiInput().get());
    ASSERT_NE(entry, nullptr);
    // The press and the release have been joined into one entry, which is still waiting in the
    // controller.
    ASSERT_EQ(entry->recordedTake().size(), 1u) << "the note is taken";
    // Stopping writes the take into the part and returns to select mode, so the pitches are read
    // only after this.
    window.performAction(ENUM_UI_COMMAND_STPC, true);
    EXPECT_EQ(state.modes().mode(), kModeSelect);

    Score_pitch d;
    d.parseName(u"D4");
    const std::vector<std::uint16_t> recorded = pitchesAtCaret();
    EXPECT_EQ(recorded, std::vector<std::uint16_t>{d.toCode()});
    EXPECT_NE(recorded, before);
    // One undo step takes the take back.
    window.document()->model().undo();
    EXPECT_EQ(pitchesAtCaret(), before);
    destroyMidiInput();
}
