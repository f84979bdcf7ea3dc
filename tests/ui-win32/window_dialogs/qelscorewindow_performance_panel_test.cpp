// File > MIDI Device Commands... in a score window under a private X server:
// the panel in its own window, paged, learning notes played on a fake MIDI
// device, the held note shown, Close; checked on the panel's store, the
// user's file and the panel's pixels.
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "playback/destination/ply_midi_in.h"
#include "tests/support/platform/midi/midi_fake.h"
#include "tests/support/window/display_settle.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/setup/ui_performance_commands.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"

#include <cstdlib>

namespace fs = std::filesystem;
namespace win = platform::window;

namespace {

// The shipped resources, but a "Lists/ControllerActions.tpk" of the test's.
class Data_folder {
public:
    // Builds a private resources tree under the temporary folder: links to the shipped entries,
    // with "Lists" made as a real directory so that one file in it can be left out or written by a
    // test. The environment points at the new "home" from here on, but the application's data
    // folder changes only when use() is called.
    Data_folder()
    {
        // mkdtemp writes the unique name over the six X's in this buffer, so the string must be
        // modifiable, and root is taken from it only after the call succeeds.
        std::string pattern = (fs::temp_directory_path() / "scrivo-perf-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
        const fs::path resources(SCRIVO_RESOURCES_FOLDER);
        for (const fs::directory_entry& entry : fs::directory_iterator(resources))
            if (entry.path().filename() != "Lists")
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        fs::create_directories(root / "Lists");
        for (const fs::directory_entry& entry : fs::directory_iterator(resources / "Lists"))
            if (entry.path().filename() != "ControllerActions.tpk")
                fs::create_symlink(entry.path(), root / "Lists" / entry.path().filename());
        fs::create_directories(root / "home");
        const char* home = std::getenv("XDG_DATA_HOME");
        m_saved_home = home != nullptr ? home : "";
        m_had_home = home != nullptr;
        setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
        m_saved_folder = appDataFolder();
    }
    // Puts the process-wide settings back before the tree they point into is deleted. The links
    // are removed without being followed, so the shipped resources stay, and the error_code
    // overload keeps a failed removal from throwing out of the destructor.
    ~Data_folder()
    {
        setAppDataFolder(m_saved_folder);
        if (m_had_home)
            setenv("XDG_DATA_HOME", m_saved_home.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Binds the first count commands to consecutive notes from 30: index 0 gives command 169 note
    // 30, index 1 gives 171 note 31. The table has 24 entries, so count must not exceed 24.
    void writeDefaults(std::size_t count) const
    {
        static constexpr std::uint16_t kCommands[] = {169, 171, 172, 174, 176, 177, 178, 179, 180, 181, 182, 183,
                                                      184, 185, 186, 187, 188, 189, 194, 198, 199, 200, 201, 202};
        Core_packet_list list;
        for (std::size_t i = 0; i < count; ++i) {
            Core_packet packet(PACKET_CONTROLLER_ACTION);
            packet.setEnumCode(PROP_UI_COMMAND, kCommands[i]);
            packet.setUInt8(PROP_CONTROLLER_NOTE, static_cast<std::uint8_t>(30 + i));
            list.pushBack(packet);
        }
        Core_storage storage;
        storage.writePacketFile(utf8StringToWide((root / "Lists" / "ControllerActions.tpk").string()),
                                kStorageFormatXml, list);
    }
    // Writes one packet for each command and note pair, in the order given. The parent folder is
    // created first because the constructor makes only "home" itself.
    void writeUser(const std::vector<std::pair<std::uint16_t, std::uint8_t>>& actions) const
    {
        Core_packet_list list;
        for (const auto& [command, note] : actions) {
            Core_packet packet(PACKET_CONTROLLER_ACTION);
            packet.setEnumCode(PROP_UI_COMMAND, command);
            packet.setUInt8(PROP_CONTROLLER_NOTE, note);
            list.pushBack(packet);
        }
        fs::create_directories(userFile().parent_path());
        Core_storage storage;
        storage.writePacketFile(utf8StringToWide(userFile().string()), kStorageFormatXml, list);
    }
    fs::path userFile() const { return root / "home" / "Scrivo Music" / "ControllerActions.tpk"; }
    // Affects the whole process, so a call is paired with restore() as soon as the lists have been
    // read.
    void use() const { setAppDataFolder(utf8StringToWide(root.string())); }
    void restore() const { setAppDataFolder(m_saved_folder); }

    fs::path root;

private:
    ustring m_saved_folder;
    std::string m_saved_home;
    // Tells an unset variable from one set to an empty string; the destructor unsets it in the
    // first case.
    bool m_had_home = false;
};

// Records the actions the window runs.
class Action_recording_window final : public QelScoreWindow {
public:
    // Records the action before passing it on, so it is listed whatever the base class returns,
    // and the window still carries it out.
    Action_result performAction(std::int32_t action, bool refresh) override
    {
        actions.push_back(action);
        return QelScoreWindow::performAction(action, refresh);
    }
    std::vector<std::int32_t> actions;
};

// Drives a real window with a fake MIDI source: clicks go through the panel's window, notes
// through the fake port. The data folder is constructed before SetUp runs, so the user's folder is
// already the temporary one when the window is made.
class ScorePerformancePanelXTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        resetLaunchScreenShown(true);
        registerMidiInputMaker();
        owned = std::make_unique<Action_recording_window>();
        w = owned.get();
        ASSERT_TRUE(w->onCreate(*display));
        ASSERT_TRUE(w->openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        // The input present after the window opens gives way to one built on the fake sequencer.
        // The raw pointer is kept before ownership moves, since play() needs it later, and
        // openDevices names the port added here.
        destroyMidiInput();
        auto sequencer = std::make_unique<platform::FakeMidiSequencer>();
        ports = sequencer.get();
        keys.address = {24, 0};
        keys.name = "Keys";
        keys.isSource = true;
        ports->addPort(keys);
        createMidiInput(std::move(sequencer), std::make_unique<platform::FakeMidiSequencer>());
        ASSERT_TRUE(getMidiInput()->openDevices(u"Keys"));
    }
    // The window goes first, while the MIDI input and the display still exist; the maker is
    // cleared once nothing made through it is left.
    void TearDown() override
    {
        owned.reset();
        destroyMidiInput();
        setMidiInputMaker(nullptr);
        DialogWindowTest::TearDown();
    }

    void command(std::int32_t id)
    {
        std::intptr_t result = 0;
        w->ProcessWindowMessage(w->frameWindow()->id(), kMsgCommand, commandParam(id), 0, result, 0);
        test_support::settle(*display);
    }

    // Opens the panel over the data folder's defaults.
    UI_performance_commands* openPanel()
    {
        // The test's folder is in force just for the command that opens the panel. The result is
        // null if no panel opened or it is of another type.
        data.use();
        command(33203);
        data.restore();
        if (w->panels().performancePanel() == nullptr)
            return nullptr;
        test_support::settle(*display);
        return dynamic_cast<UI_performance_commands*>(w->panels().performancePanel()->panel());
    }

    win::Window& panelWindow() { return *w->panels().performancePanel()->window(); }

    // A press of the area's middle through the test extension.
    void click(const std::shared_ptr<UI_interface_area>& area)
    {
        ASSERT_TRUE(area);
        // The middle is the area's corner plus half its scaled size. The y axis is then turned
        // over for the window: with origin 0 and height 100, a middle at y 90 is pressed 10 below
        // the top.
        const float s = area->effectiveScale();
        const float x = area->m_internal_loc.x + s * area->m_width / 2;
        const float y = area->m_internal_loc.y + s * area->m_height / 2;
        UI_interface& panel = *w->panels().performancePanel()->panel();
        // Panel units: y upwards from the frame's bottom edge.
        clickAt(panelWindow(), int(x - panel.m_origin_x), int(panel.m_origin_y + panel.m_height - y));
        test_support::settle(*display);
    }

    // Queues the bytes on the fake port, then hands the window the message that input is waiting,
    // so the note has been handled when the call returns.
    void play(std::initializer_list<std::uint8_t> message)
    {
        ports->play(keys.address, message);
        std::intptr_t result = 0;
        w->ProcessWindowMessage(w->frameWindow()->id(), kMsgMidiInputWaits, 0, 0, result, 0);
        test_support::settle(*display);
    }

    // Held to differences of a few glyphs: a changed note list is larger.
    const test_support::PixelTolerance kTolerance{24, 0.00005};

    Support_folder support;
    Fake_app app;
    Scripted_prompts prompts;
    Data_folder data;
    // Made once the MIDI entry maker is registered: its state takes it.
    std::unique_ptr<Action_recording_window> owned;
    // Not owning; valid until TearDown resets the owner.
    Action_recording_window* w = nullptr;
    // Owned by the MIDI input after SetUp, and gone once that is destroyed.
    platform::FakeMidiSequencer* ports = nullptr;
    platform::MidiPortInfo keys;
};

// Neither list file is written here, so there are no commands to make rows from.
TEST_F(ScorePerformancePanelXTest, WithoutCommandsOnlyTheHeaderAndFooterShow)
{
    UI_performance_commands* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(w->uiState().entry().controllerLearn());
    EXPECT_TRUE(panel->m_row_items.empty());
    EXPECT_EQ(toUtf8(panel->title()), "MIDI Device Commands");
    EXPECT_TRUE(matchesPicture(panelWindow(), "performance_panel_empty.png", kTolerance));
}

TEST_F(ScorePerformancePanelXTest, PagesLearnsPlayedNotesShowsTheHeldNoteAndCloses)
{
    data.writeDefaults(23);
    data.writeUser({{171, 60}});
    UI_performance_commands* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // 23 commands fill a page of 22 and leave one for the next. The row map holds just the page
    // shown, so the test pages back before looking up rows by command.
    ASSERT_EQ(panel->m_row_items.size(), 22u);
    EXPECT_TRUE(matchesPicture(panelWindow(), "performance_panel_page.png", kTolerance));
    click(panel->m_next_area);
    ASSERT_EQ(panel->m_row_items.size(), 1u);
    click(panel->m_prev_area);
    ASSERT_EQ(panel->m_row_items.size(), 22u);

    // Learning on the first command: 60, bound to the second, is passed
    // over; 62 and 64 are taken; the other row's buttons and Close wait.
    click(panel->m_row_items.at(169)[0]);
    ASSERT_TRUE(panel->m_learning);
    play({0x90, 60, 100});
    play({0x80, 60, 0});
    play({0x90, 62, 100});
    play({0x80, 62, 0});
    play({0x90, 64, 100});
    // A note-on with velocity 0 counts as a release in MIDI, so this ends the 64 without an 0x80
    // message.
    play({0x90, 64, 0});
    click(panel->m_row_items.at(171)[0]);
    click(panel->m_close_area);
    // The panel surviving the click on Close, and the learned command still being 169, show that
    // both clicks were ignored.
    ASSERT_NE(w->panels().performancePanel(), nullptr);
    EXPECT_EQ(panel->m_learn_command, 169);
    EXPECT_TRUE(matchesPicture(panelWindow(), "performance_panel_learning.png", kTolerance));
    EXPECT_TRUE(differsFromPicture(panelWindow(), "performance_panel_page.png", kTolerance));
    // The button that started learning also ends it, and the two notes taken are kept together as
    // a set.
    click(panel->m_row_items.at(169)[0]);
    EXPECT_FALSE(panel->m_learning);
    EXPECT_EQ(panel->m_commands.at(169), (std::set<std::uint8_t>{62, 64}));
    EXPECT_EQ(panel->m_commands.at(171), (std::set<std::uint8_t>{60}));
    EXPECT_TRUE(fs::is_regular_file(data.userFile()));

    // "Default" on the second command: its 60 goes, its default note 31 is free.
    click(panel->m_row_items.at(171)[4]);
    // 31 comes from writeDefaults: 30 plus index 1 for command 171.
    EXPECT_EQ(panel->m_commands.at(171), (std::set<std::uint8_t>{31}));

    // A bound note held shows red in the header.
    play({0x90, 62, 90});
    EXPECT_TRUE(panel->m_note_held);
    EXPECT_EQ(panel->m_held_note, 62);
    EXPECT_TRUE(matchesPicture(panelWindow(), "performance_panel_held.png", kTolerance));
    play({0x80, 62, 0});
    // Only the header's note changed: "None" again, in grey.
    EXPECT_TRUE(differsFromPicture(panelWindow(), "performance_panel_held.png", kTolerance));

    click(panel->m_close_area);
    EXPECT_EQ(w->panels().performancePanel(), nullptr);
    EXPECT_FALSE(w->uiState().entry().controllerLearn());

    // Closed, the window's MIDI input has the new bindings: while the score
    // plays, 64 on the tempo channel runs the command it was taught.
    w->uiState().modes().setPlaying(true);
    // Channel 1 here matches the low nibble 0 of the status byte 0x90, the first MIDI channel.
    w->uiState().modes().setStempoChannel(1);
    // Actions recorded earlier in the test are dropped, so the final comparison also proves that
    // the release of 64 runs nothing more.
    w->actions.clear();
    play({0x90, 64, 127});
    play({0x80, 64, 0});
    w->uiState().modes().setPlaying(false);
    EXPECT_EQ(w->actions, std::vector<std::int32_t>{169});
}

}  // namespace
