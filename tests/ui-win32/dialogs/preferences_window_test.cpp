// The Preferences dialog under a private Xvfb, over a fake program: what it
// opens with, what OK stores, saves, sends and posts, and what its pages do
// while it is open.
#include "dialog_window_fixture.h"

#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_tab_ctrl.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/dialogs/qelprefsdlg.h"
#include "util/app_data_folder.h"
#include "util/log.h"

#include <atomic>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stands in for the program behind the dialog. Each setter or command appends its argument to a
// vector or raises a counter, so a test can check what was sent, how often and in which order. The
// plain members further down are switches a test sets before opening the dialog, such as failing
// or reWireOk.
class Fake_host final : public QelPrefsHost {
public:
    ustring productName() const override { return u"Scrivo Test"; }
    void setStempoSensitivity(float amount) override { stempo.push_back(amount); }
    void setGlobalTuning(float cents) override { tuning.push_back(cents); }
    bool openDestination(std::int32_t kind, const ustring& name, ustring& error) override
    {
        // The attempt is recorded before the failure check, so a refused device still appears in
        // opened. The device tests rely on this to see the failed open followed by the reopen of
        // the previous device.
        opened.push_back(std::to_string(kind) + ":" + toUtf8(name));
        if (name == failing) {
            error = u"The device is busy.";
            return false;
        }
        return true;
    }
    bool hasDriverPanel() const override { return panel; }
    void showDriverPanel() override { ++panelsShown; }
    void resetPlayback() override { ++resets; }
    // Kind 5 has two devices, kind 7 has one and other kinds have none. A list entry that appears
    // for another kind, such as kind 2, therefore comes from the dialog and not from the host.
    std::vector<ustring> audioDevices(std::int32_t kind) override
    {
        if (kind == 5)
            return {u"hw:0", u"hw:1"};
        if (kind == 7)
            return {u"system"};
        return {};
    }
    std::vector<ustring> midiInputs() override { return inputs; }
    std::vector<ustring> midiOutputs() override { return outputs; }
    void openInputDevices() override { ++inputReopens; }
    // The result is true when there was a failure to report, not when ReWire works. With reWireOk
    // set it returns false and leaves messages untouched.
    bool reportReWireFailure() override
    {
        if (reWireOk)
            return false;
        messages.push_back("ReWire could not be opened.");
        return true;
    }
    bool reWireUsable() override { return reWireOk; }
    void updateSamplerPaths() override { ++samplerUpdates; }
    void postToAllWindows(std::uint32_t message) override { posted.push_back(message); }
    void savePreferences(const QelAppPrefs& record) override { saved.push_back(record); }
    bool writeSamplesFolder(const ustring& folder) override
    {
        samplesWritten.push_back(toUtf8(folder));
        return true;
    }
    // An empty chosenFolder acts as a cancelled folder picker: folder is still assigned, but the
    // result is false.
    bool chooseFolder(ustring_view, const std::filesystem::path&, std::filesystem::path& folder) override
    {
        folder = chosenFolder;
        return !folder.empty();
    }
    // Turning discovery on is always refused with an error text, and turning it off always
    // succeeds. One fake thus covers both the plain path and the message path.
    bool registerDiscovery(bool on, ustring& error) override
    {
        discovery.push_back(on);
        if (on) {
            error = u"Remote control is not available.";
            return false;
        }
        return true;
    }
    void showMessage(const ustring& text) override { messages.push_back(toUtf8(text)); }

    ustring failing;
    bool panel = false, reWireOk = true;
    std::vector<ustring> inputs{u"Keys In"}, outputs{u"Synth Out"};
    ustring chosenFolder;
    std::vector<float> stempo, tuning;
    std::vector<std::string> opened, messages, samplesWritten;
    std::vector<std::uint32_t> posted;
    std::vector<QelAppPrefs> saved;
    std::vector<bool> discovery;
    int panelsShown = 0, resets = 0, inputReopens = 0, samplerUpdates = 0;
};

// Creates a file with a single "x" in it, along with its parent folders. The tests look only at
// the names the dialog lists, so the content need not be a real key map or theme.
void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// Gives each test a default preferences record and a data folder of its own, and puts the previous
// record and folder back afterwards. Both are process-wide state, so a test that skipped this
// would leak its settings into the next one.
class PreferencesTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        m_saved_record = appPreferencesCopy();
        // The process id keeps test processes running at the same time out of each other's folder.
        // The remove_all that follows clears what an earlier run with the same id may have left
        // behind.
        m_data = fs::temp_directory_path() / ("prefs-dialog-" + std::to_string(::getpid()));
        fs::remove_all(m_data);
        // The dialog offers these files by name without the extension, so "Other Shortcuts.tpk" is
        // stored and shown as "Other Shortcuts". Tests that need a missing map use a name that is
        // not created here.
        touch(m_data / "Keymaps" / "English (US) Shortcuts.tpk");
        touch(m_data / "Keymaps" / "Other Shortcuts.tpk");
        touch(m_data / "Numpads" / "Default Numpad.tpk");
        touch(m_data / "StepEntryMaps" / "Default.tpk");
        touch(m_data / "Themes" / "Dark.tpk");
        touch(m_data / "Themes" / "Default.tpk");
        m_saved_folder = appDataFolder();
        setAppDataFolder(utf8StringToWide(m_data.string()));
        QelAppPrefs fresh;
        fresh.setDefaultPreferences();
        *lockedAppPreferences() = fresh;
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT leaves its dialog open. It has to go before the
        // record is restored and the folder deleted, and while the fixture's display still exists
        // to run its events.
        if (QelPrefsDlg* open = openPreferencesDialog())
            open->destroyWindow();
        display->runUntil([] { return openPreferencesDialog() == nullptr; }, 2000);
        *lockedAppPreferences() = m_saved_record;
        setAppDataFolder(m_saved_folder);
        fs::remove_all(m_data);
        DialogWindowTest::TearDown();
    }

    // Shows the dialog without an owner and runs events until it has painted, since
    // showPreferencesDialog returns while the dialog stays open. It can return null, and an ASSERT
    // cannot be used in a function with a return value, so each caller asserts on the result
    // itself.
    QelPrefsDlg* open()
    {
        showPreferencesDialog(*display, nullptr, host);
        QelPrefsDlg* dialog = openPreferencesDialog();
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_TRUE(display->runUntil([dialog] { return dialog->painted(); }, 10000));
        }
        return dialog;
    }
    // Presses OK or Cancel by its id. The dialog must be gone as soon as the click returns, with
    // no events run in between. The tests do not use the dialog or its pages after this call.
    void close(QelPrefsDlg* dialog, std::int32_t id)
    {
        dialog->controlAs<Button_control>(id)->click();
        EXPECT_EQ(openPreferencesDialog(), nullptr);
        // The condition is never true, so this simply runs events for the whole interval and lets
        // anything still queued by the closing arrive before the test checks results.
        display->runUntil([] { return false; }, 50);
    }
    static void click(Dialog& page, std::int32_t id) { page.controlAs<Button_control>(id)->click(); }
    static bool checked(Dialog& page, std::int32_t id)
    {
        return page.controlAs<Button_control>(id)->checkState() == kChecked;
    }
    static ustring comboText(Dialog& page, std::int32_t id) { return page.controlAs<Combo_control>(id)->text(); }
    static Trackbar_control& slider(Dialog& page, std::int32_t id) { return *page.controlAs<Trackbar_control>(id); }
    // Focuses the field first, as a user would, then replaces its whole text in one step. The page
    // sees "470" at once and never the partial "4" or "47".
    static void type(Dialog& page, std::int32_t id, const char16_t* text)
    {
        page.focusControl(id);
        page.setItemText(id, text);
    }

    Fake_host host;
    fs::path m_data;
    ustring m_saved_folder;
    QelAppPrefs m_saved_record;
};

TEST_F(PreferencesTest, OkStoresTheRecordBackWithItsConversionsAndTellsPlayback)
{
    {
        Locked_preferences prefs = lockedAppPreferences();
        prefs->m_developer_tools = true;  // the Debugging page's conversions too
        prefs->m_sample_rate = 48000.0f;
        prefs->m_screen_gamma = 1.23456;
        prefs->m_screen_blackness = 0.995;
        prefs->m_app_log_mask = 1u | (1u << 6) | (1u << 8) | (1u << 14) | (1u << 20);
        prefs->m_language = u"de";
        prefs->m_keyboard_map = u"Other Shortcuts";
        prefs->m_stempo_sensitivity = 0.4567f;
        prefs->m_stempo_channel = 3;
        prefs->m_global_tuning = 12.5f;
        prefs->m_theme = u"Dark";
    }
    // Copied before the dialog opens, so it holds the seeded values. The test then changes just
    // the fields that a trip through the controls alters, and any other difference is an unwanted
    // change.
    QelAppPrefs expected = appPreferencesCopy();
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption(), u"Scrivo Test") << "the product name, not the template's caption";
    EXPECT_EQ(dialog->m_debug.itemText(kPrefsGamma), u"1.23");
    EXPECT_EQ(comboText(dialog->m_general, kPrefsLanguage), u"Deutsch");
    EXPECT_EQ(comboText(dialog->m_general, kPrefsKeyboardMap), u"Other Shortcuts");
    // The slider counts in thousandths and the value is cut, not rounded: 0.4567 becomes 456,
    // where rounding would give 457. OK then stores 456 / 1000 = 0.456.
    EXPECT_EQ(slider(dialog->m_midiIo, kPrefsStempoDynamics).position(), 456);
    EXPECT_EQ(comboText(dialog->m_audio, kPrefsSampleRate), u"48 kHz");
    close(dialog, kIdOk);

    // The gamma field shows two decimals, so 1.23456 comes back as 1.23 even though nobody edited
    // it.
    expected.m_screen_gamma = 1.23;
    expected.m_screen_blackness = 1.0;
    // Of the seeded bits 0, 6, 8, 14 and 20 only 0 and 8 survive, which makes 1 + 256 = 257. OK
    // with the Debugging page present drops the other three.
    expected.m_app_log_mask = 1u | (1u << 8);
    expected.m_stempo_sensitivity = 0.456f;
    expected.m_midi_input_a = u"None";
    ASSERT_EQ(host.saved.size(), 1u);
    // Compares whole records, so a field the dialog changed by mistake fails here too. The checks
    // on single fields below show which value was wrong when this one fails.
    EXPECT_TRUE(host.saved[0] == expected);
    EXPECT_TRUE(appPreferencesCopy() == expected);
    EXPECT_EQ(host.saved[0].m_app_log_mask, expected.m_app_log_mask);
    EXPECT_EQ(host.saved[0].m_language, u"de");
    EXPECT_EQ(host.stempo, std::vector<float>{0.456f});
    EXPECT_EQ(host.tuning, std::vector<float>{12.5f});
    EXPECT_EQ(host.posted, std::vector<std::uint32_t>{kPrefsChangedMessage}) << "no theme change";
    // Storing "None" over the default record's input does not count as a new input. Replacing a
    // named port does, as MidiPortsChannelAndReopen shows.
    EXPECT_EQ(host.inputReopens, 0);
}

TEST_F(PreferencesTest, OneDialogAtATimeAndANewOneAfterItsOwnerClosed)
{
    auto owner = display->createWindow(platform::window::WindowOptions{}, nullptr);
    ASSERT_TRUE(owner);
    showPreferencesDialog(*display, owner.get(), host);
    QelPrefsDlg* first = openPreferencesDialog();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(display->runUntil([first] { return first->painted(); }, 10000));
    const int shownBefore = shownCount;
    showPreferencesDialog(*display, nullptr, host);
    EXPECT_EQ(openPreferencesDialog(), first) << "a second command opens nothing";
    // Runs events for a while so that a wrongly opened second dialog would have time to be shown
    // and raise shownCount.
    display->runUntil([] { return false; }, 100);
    EXPECT_EQ(shownCount, shownBefore);

    // The owner goes first: its dialog goes with it.
    closePreferencesDialogOf(owner.get());
    // The owner is destroyed only after its dialog was closed through the same pointer. After that
    // a new dialog must open normally, so no trace of the old one may block it.
    owner.reset();
    EXPECT_EQ(openPreferencesDialog(), nullptr);
    QelPrefsDlg* second = open();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(openPreferencesDialog(), nullptr);
    close(second, kIdCancel);
    // Neither way of closing used here, with the owner or by Cancel, may save the record.
    EXPECT_TRUE(host.saved.empty());
}

TEST_F(PreferencesTest, TwoWindowThreadsAtTheSameMomentOpenOneDialog)
{
    // Each thread has a display of its own, as each score window has.
    std::atomic<int> painted{0};
    // The hook can run on either window thread, hence the atomic counter. It counts only
    // preferences dialogs.
    Dialog_test_access::setShownHook([&](Dialog& d) {
        if (dynamic_cast<QelPrefsDlg*>(&d) != nullptr)
            ++painted;
    });
    // The three barriers order the two threads. The first makes them ask for the dialog at the
    // same moment, the second holds back closing until both have finished watching for a second
    // dialog, and the third holds it back until both have found out whose dialog it is.
    std::barrier start(2);
    std::barrier looked(2);
    std::barrier decided(2);
    auto windowThread = [&] {
        std::string error;
        std::unique_ptr<platform::window::Display> own =
            platform::window::Display::open(server->displayName().c_str(), error);
        ASSERT_TRUE(own) << error;
        setDialogThreadDisplay(own.get());
        start.arrive_and_wait();
        showPreferencesDialog(*own, nullptr, host);
        // The counter is shared, so the thread that got no dialog also stops waiting once the
        // other one's is shown. The further 200 that follow give a second dialog time to appear
        // and be counted.
        own->runUntil([&] { return painted.load() > 0; }, 10000);
        own->runUntil([] { return false; }, 200);
        looked.arrive_and_wait();
        // The thread whose dialog it is closes it, once both have asked whose it is.
        QelPrefsDlg* dialog = openPreferencesDialog();
        const bool mine = dialog != nullptr && dialog->display() == own.get();
        // Without this wait the owning thread could destroy the dialog while the other one is
        // still calling display() on it.
        decided.arrive_and_wait();
        if (mine) {
            // Only the thread whose display the dialog belongs to destroys it and runs the events
            // that finish the closing.
            dialog->destroyWindow();
            own->runUntil([] { return openPreferencesDialog() == nullptr; }, 2000);
        }
        // The thread's display is unregistered before own goes out of scope, so no pointer to a
        // destroyed display stays behind.
        setDialogThreadDisplay(nullptr);
    };
    std::thread a(windowThread), b(windowThread);
    a.join();
    b.join();
    EXPECT_EQ(painted.load(), 1);
    EXPECT_EQ(openPreferencesDialog(), nullptr);
}

// The lists treat an unknown stored value in different ways. Language and numpad map fall back to
// a default entry, which OK then stores, while the keyboard map is left without a selection and OK
// keeps the unknown name.
TEST_F(PreferencesTest, GeneralPageFallbacksAndAListWithoutSelection)
{
    {
        Locked_preferences prefs = lockedAppPreferences();
        prefs->m_language = u"xx-YY";
        prefs->m_numpad_map = u"Gone Numpad";
        prefs->m_keyboard_map = u"Deleted Shortcuts";
    }
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    QelPrefsTabGeneral& page = dialog->m_general;
    EXPECT_EQ(comboText(page, kPrefsLanguage), u"English (US)");
    EXPECT_EQ(comboText(page, kPrefsNumpadMap), u"Default Numpad");
    EXPECT_EQ(page.controlAs<Combo_control>(kPrefsKeyboardMap)->selection(), -1);
    EXPECT_FALSE(page.control(kPrefsKeepVideoOnTop)->visible());
    // Changes after the list without a selection are still read.
    auto* theme = page.controlAs<Combo_control>(kPrefsTheme);
    theme->choose(0);
    ASSERT_EQ(theme->text(), u"Dark");
    click(page, kPrefsCheckUpdates);
    close(dialog, kIdOk);

    const QelAppPrefs stored = appPreferencesCopy();
    EXPECT_EQ(stored.m_language, u"en-US");
    EXPECT_EQ(stored.m_numpad_map, u"Default Numpad");
    EXPECT_EQ(stored.m_keyboard_map, u"Deleted Shortcuts") << "a list without a selection keeps its value";
    EXPECT_EQ(stored.m_theme, u"Dark");
    EXPECT_FALSE(stored.m_check_for_updates);
    // The theme message is sent in addition to the general one and after it.
    // OkStoresTheRecordBackWithItsConversionsAndTellsPlayback sees only the general message,
    // because its theme stays the same.
    EXPECT_EQ(host.posted, (std::vector<std::uint32_t>{kPrefsChangedMessage, kPrefsThemeChangedMessage}));
}

TEST_F(PreferencesTest, ReWireNoticeOncePerDialogAndDiscoveryActsAtOnce)
{
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Four clicks turn the box on twice and leave it as it was, yet the notice must appear just
    // once.
    for (int i = 0; i < 4; ++i)
        click(dialog->m_general, kPrefsEnableReWire);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Quit and start the application again to start using ReWire."});
    host.messages.clear();
    ASSERT_TRUE(checked(dialog->m_general, kPrefsAllowDiscovery));
    click(dialog->m_general, kPrefsAllowDiscovery);
    click(dialog->m_general, kPrefsAllowDiscovery);
    // Each click reaches the host at once, without waiting for OK: first off, which succeeds, then
    // on, which the fake refuses with its message.
    EXPECT_EQ(host.discovery, (std::vector<bool>{false, true}));
    EXPECT_EQ(host.messages, std::vector<std::string>{"Remote control is not available."});
    EXPECT_TRUE(checked(dialog->m_general, kPrefsAllowDiscovery)) << "the box stays as clicked";
    // Leaves the box unchecked before Cancel, so the final check can tell a kept record, still
    // true, from one that took over the box.
    click(dialog->m_general, kPrefsAllowDiscovery);
    close(dialog, kIdCancel);
    EXPECT_TRUE(appPreferencesCopy().m_allow_discovery) << "Cancel keeps the stored value";
}

TEST_F(PreferencesTest, UnusableReWireOpensUncheckedAndShowsNoNotice)
{
    lockedAppPreferences()->m_enable_rewire = true;
    host.reWireOk = false;
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(checked(dialog->m_general, kPrefsEnableReWire));
    click(dialog->m_general, kPrefsEnableReWire);
    // The host's own failure report is the only message. The notice about restarting the
    // application, which a usable ReWire gets, must not be added to it.
    EXPECT_EQ(host.messages, std::vector<std::string>{"ReWire could not be opened."});
    click(dialog->m_general, kPrefsEnableReWire);
    close(dialog, kIdOk);
    EXPECT_FALSE(appPreferencesCopy().m_enable_rewire);
}

TEST_F(PreferencesTest, TuningSliderAndTypedFrequency)
{
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    QelPrefsTabAudio& page = dialog->m_audio;
    EXPECT_EQ(page.itemText(kPrefsTuningHz), u"440") << "no tuning is concert pitch, A at 440 Hz";
    Trackbar_control& tuning = slider(page, kPrefsTuning);
    tuning.userMove(2000);
    // Positions are tenths of a cent. The upper end is 990, or 99 cents, which gives 440 *
    // 2^(99/1200) = 465.9 Hz. The lower end is a full 100 cents down, 415.3 Hz, so the range is
    // not symmetric.
    EXPECT_EQ(tuning.position(), 990);
    EXPECT_EQ(page.itemText(kPrefsTuningHz), u"465.9");
    tuning.userMove(-5000);
    EXPECT_EQ(page.itemText(kPrefsTuningHz), u"415.3");
    EXPECT_EQ(host.tuning, (std::vector<float>{99.0f, -100.0f})) << "slider moves retune at once";

    struct Typed {
        const char16_t* text;
        std::int32_t position;
        const char16_t* shown;
    };
    // The position is cut to whole tenths: 460 Hz is 76.96 cents and gives 769, 442 Hz is 7.85
    // cents and gives 78. 470 Hz is about 114 cents, so the text is limited to 100 cents, 466.2
    // Hz, while the slider stops at 990. The order matters, since "95" moves nothing and expects
    // the 769 left by "460".
    const Typed cases[] = {
        {u"470", 990, u"466.2"}, {u"460", 769, u"460"}, {u"95", 769, u"95"}, {u"442", 78, u"442"}, {u"440", 0, u"440"}};
    for (const Typed& c : cases) {
        type(page, kPrefsTuningHz, c.text);
        EXPECT_EQ(tuning.position(), c.position) << toUtf8(c.text);
        EXPECT_EQ(page.itemText(kPrefsTuningHz), c.shown) << toUtf8(c.text);
    }
    type(page, kPrefsTuningHz, u"470");
    EXPECT_EQ(host.tuning.size(), 2u) << "typing does not retune";
    close(dialog, kIdOk);
    EXPECT_EQ(appPreferencesCopy().m_global_tuning, 99.0f);
    // Typing only moved the slider; the tuning reaches playback when OK is pressed, as the
    // slider's 99 cents and not the 100 cents shown in the field.
    EXPECT_EQ(host.tuning.back(), 99.0f);
}

TEST_F(PreferencesTest, PickedDevicesOpenAtOnceAndAFailureReopensThePrevious)
{
    {
        Locked_preferences prefs = lockedAppPreferences();
        prefs->m_audio_api = 5;
        prefs->m_audio_device_name = u"hw:0";
    }
    host.failing = u"hw:1";
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    QelPrefsTabAudio& page = dialog->m_audio;
    auto* devices = page.controlAs<List_control>(kPrefsDevices);
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->selection(), 0);
    EXPECT_FALSE(page.control(kPrefsControlPanel)->enabled()) << "the open destination has no panel";

    std::string boxText;
    QelMessageBox* box = nullptr;
    int notices = 0;
    // Two kinds of message box appear during an open. The modeless ones are notices and are
    // counted; the other kind is the error box, which waits for an answer and is kept for the
    // script step below.
    Dialog_test_access::setShownHook([&](Dialog& d) {
        if (auto* b = dynamic_cast<QelMessageBox*>(&d))
            b->m_modeless ? void(++notices) : void(box = b);
    });
    // Has to be queued before the selection, because userSelect does not return until the error
    // box is answered. The step returns false while there is no box yet and is tried again.
    script->then([&] {
        if (box == nullptr)
            return false;
        boxText = toUtf8(box->m_message);
        box->endDialog(kIdOk);
        return true;
    });
    devices->userSelect(1);
    EXPECT_EQ(boxText, "hw:1 could not be opened.\n\nThe device is busy.");
    EXPECT_EQ(notices, 2) << "an opening notice for each open";
    EXPECT_EQ(host.opened, (std::vector<std::string>{"5:hw:1", "5:hw:0"})) << "the previous one reopened";
    EXPECT_EQ(devices->selection(), 0);

    // The open device picked again does nothing; another kind opens its device.
    host.opened.clear();
    // Clears the selection first, so that picking row 0 again is a real change of selection and
    // not a repeat of the current one.
    devices->userSelect(-1);
    devices->userSelect(0);
    EXPECT_TRUE(host.opened.empty());
    click(page, kPrefsDriverJack);
    ASSERT_EQ(devices->count(), 1);
    // Switching the kind only refills the list. No device is selected or opened until the user
    // picks one.
    EXPECT_EQ(devices->selection(), -1);
    devices->userSelect(0);
    EXPECT_EQ(host.opened, std::vector<std::string>{"7:system"});
    close(dialog, kIdCancel);
    EXPECT_EQ(appPreferencesCopy().m_audio_device_name, u"hw:0") << "Cancel: the record keeps the old device";
    // Cancel does not go back to hw:0, which would have shown up as a second entry. The record and
    // the device that is playing can therefore differ after Cancel.
    EXPECT_EQ(host.opened.size(), 1u) << "and the new one keeps playing";
}

TEST_F(PreferencesTest, DriverKindsListTheirDevicesAndThePanelFollowsTheOpenOne)
{
    {
        Locked_preferences prefs = lockedAppPreferences();
        prefs->m_audio_api = 7;
        prefs->m_audio_device_name = u"system";
    }
    host.panel = true;
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    QelPrefsTabAudio& page = dialog->m_audio;
    auto* devices = page.controlAs<List_control>(kPrefsDevices);
    EXPECT_TRUE(page.control(kPrefsControlPanel)->enabled());
    click(page, kPrefsControlPanel);
    EXPECT_EQ(host.panelsShown, 1);
    // Another kind only lists its devices; nothing is opened and the panel
    // of the open device is no longer offered.
    click(page, kPrefsDriverAlsa);
    EXPECT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->selection(), -1);
    // The host still reports a panel here, so it is the change of kind that disables the button.
    EXPECT_FALSE(page.control(kPrefsControlPanel)->enabled());
    EXPECT_TRUE(host.opened.empty());
    // "Default" lists the system's default output alone; picking it opens
    // it and names it the device.
    click(page, kPrefsDriverDefault);
    ASSERT_EQ(devices->count(), 1);
    EXPECT_EQ(devices->item(0)->text, u"System Default");
    devices->userSelect(0);
    EXPECT_EQ(host.opened, std::vector<std::string>{"2:System Default"});
    close(dialog, kIdOk);
    EXPECT_EQ(appPreferencesCopy().m_audio_api, 2);
    EXPECT_EQ(appPreferencesCopy().m_audio_device_name, u"System Default");
}

TEST_F(PreferencesTest, SamplesFolderIsWrittenWhenChosen)
{
    host.chosenFolder = u"/tmp/my sounds";
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    click(dialog->m_audio, kPrefsChooseFolder);
    EXPECT_EQ(host.samplesWritten, std::vector<std::string>{"/tmp/my sounds"});
    EXPECT_EQ(dialog->m_audio.itemText(kPrefsSamplesFolder), u"/tmp/my sounds");
    // A new folder is passed to the sampler and playback is reset, once each and before the dialog
    // is closed.
    EXPECT_EQ(host.samplerUpdates, 1);
    EXPECT_EQ(host.resets, 1);
    close(dialog, kIdCancel);
    EXPECT_EQ(appPreferencesCopy().m_sample_folder, u"/tmp/my sounds") << "Cancel does not undo it";
}

TEST_F(PreferencesTest, MidiPortsChannelAndReopen)
{
    {
        Locked_preferences prefs = lockedAppPreferences();
        prefs->m_midi_input_a = u"Unplugged Keys";
        prefs->m_midi_output[1] = u"Synth Out";
        prefs->m_stempo_channel = 17;
        prefs->m_stempo_sensitivity = 0.25f;
    }
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    QelPrefsTabMIDIIO& page = dialog->m_midiIo;
    // "Unplugged Keys" is not among the host's inputs, so the list falls back to "None", and OK
    // then stores that in place of the old name.
    EXPECT_EQ(comboText(page, kPrefsInputPort), u"None");
    EXPECT_EQ(comboText(page, kPrefsOutputPortA), u"-");
    // Output port controls have consecutive ids, so entry 1 of m_midi_output belongs to
    // kPrefsOutputPortA + 1.
    EXPECT_EQ(comboText(page, kPrefsOutputPortA + 1), u"Synth Out");
    EXPECT_EQ(page.controlAs<Combo_control>(kPrefsStempoChannel)->selection(), -1);
    // Moves the slider to show that the new dynamics are dropped: channel 17 has no entry in its
    // list, and without a channel selection OK stores neither value.
    slider(page, kPrefsStempoDynamics).userMove(900);
    close(dialog, kIdOk);
    QelAppPrefs stored = appPreferencesCopy();
    EXPECT_EQ(stored.m_midi_input_a, u"None");
    EXPECT_FALSE(stored.m_midi_input_all);
    EXPECT_EQ(host.inputReopens, 1) << "the stored name changed";
    EXPECT_EQ(stored.m_stempo_channel, 17) << "no channel selection: channel and dynamics keep their values";
    EXPECT_EQ(stored.m_stempo_sensitivity, 0.25f);

    // The same name again reopens nothing; without devices only "None" and "-".
    host.inputs.clear();
    host.outputs.clear();
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_midiIo.controlAs<Combo_control>(kPrefsInputPort)->count(), 1);
    EXPECT_EQ(dialog->m_midiIo.controlAs<Combo_control>(kPrefsOutputPortA + 3)->count(), 1);
    EXPECT_EQ(comboText(dialog->m_midiIo, kPrefsOutputPortA + 1), u"-");
    close(dialog, kIdOk);
    // Still the one reopen from the first OK, since "None" was stored then and is stored again
    // now.
    EXPECT_EQ(host.inputReopens, 1);
}

TEST_F(PreferencesTest, RecordAndImportLabelsFollowTheirSliders)
{
    lockedAppPreferences()->m_record_chord_looseness = 40;
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    QelPrefsTabRecording& rec = dialog->m_recording;
    EXPECT_EQ(rec.itemText(kPrefsMinDurationLabel), u"20ms");
    EXPECT_EQ(rec.itemText(kPrefsRecordSplitLabel), u"C4");
    // The stored 40 lies beyond the slider's end at 10, so label and slider disagree on opening.
    // Pressing OK without touching the slider replaces 40 with 10.
    EXPECT_EQ(rec.itemText(kPrefsRecordLoosenessLabel), u"40") << "the stored value until the slider moves";
    EXPECT_EQ(slider(rec, kPrefsRecordLooseness).position(), 10);
    // Note 60 is shown as C4, and each 12 notes move the name by an octave, so 48 is C3 and 72 is
    // C5. The last entry also sets the 72 that is expected in the stored record.
    const std::pair<std::int32_t, const char16_t*> splits[] = {{48, u"C3"}, {60, u"C4"}, {72, u"C5"}};
    for (const auto& [note, name] : splits) {
        slider(rec, kPrefsRecordSplit).userMove(note);
        EXPECT_EQ(rec.itemText(kPrefsRecordSplitLabel), name);
    }
    slider(dialog->m_import, kPrefsImportSplit).userMove(48);
    EXPECT_EQ(dialog->m_import.itemText(kPrefsImportSplitLabel), u"C3");
    slider(rec, kPrefsMinVelocity).userMove(9);
    close(dialog, kIdOk);
    const QelAppPrefs stored = appPreferencesCopy();
    EXPECT_EQ(stored.m_record_chord_looseness, 10) << "OK stores the slider's position";
    EXPECT_EQ(stored.m_record_split_point, 72);
    EXPECT_EQ(stored.m_import_split_point, 48);
    EXPECT_EQ(stored.m_record_minimum_velocity, 9);

    dialog = open();
    ASSERT_NE(dialog, nullptr);
    slider(dialog->m_recording, kPrefsMinVelocity).userMove(20);
    close(dialog, kIdCancel);
    EXPECT_EQ(appPreferencesCopy().m_record_minimum_velocity, 9) << "Cancel keeps it";
}

// The Debugging page is the developers': without their preference the
// dialog has five pages, and OK keeps the values only that page edits.
TEST_F(PreferencesTest, DebuggingPageOnlyForDevelopers)
{
    {
        Locked_preferences prefs = lockedAppPreferences();
        prefs->m_app_log_mask = 1u | 512u;
        prefs->m_prop_exceptions = 0;
        // 2.5 survives the two-decimal gamma field unchanged, and both mask bits have a box on the
        // page. The same values can therefore be expected whether the page was made or not.
        prefs->m_screen_gamma = 2.5;
    }
    struct Case {
        bool developer;
        std::int32_t pages;
    };
    for (const Case c : {Case{false, 5}, Case{true, 6}}) {
        lockedAppPreferences()->m_developer_tools = c.developer;
        QelPrefsDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        auto* tabs = dialog->controlAs<CDialogTabCtrl>(kPrefsTabs);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->itemCount(), c.pages) << c.developer;
        // The page object is a member of the dialog in both cases; only its window tells whether
        // the page was made.
        EXPECT_EQ(dialog->m_debug.window() != nullptr, c.developer) << "the Debugging page is made";
        close(dialog, kIdOk);
        const QelAppPrefs stored = appPreferencesCopy();
        EXPECT_EQ(stored.m_app_log_mask, 1u | 512u) << c.developer;
        EXPECT_EQ(stored.m_prop_exceptions, 0) << c.developer;
        EXPECT_EQ(stored.m_screen_gamma, 2.5) << c.developer;
        EXPECT_EQ(stored.m_developer_tools, c.developer) << "the dialog keeps the preference";
    }
}

TEST_F(PreferencesTest, DebugPageEmptyGammaAndErrorsCleared)
{
    lockedAppPreferences()->m_developer_tools = true;
    lockedAppPreferences()->m_screen_gamma = 1.23456;
    QelPrefsDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    QelPrefsTabDebug& page = dialog->m_debug;
    EXPECT_TRUE(checked(page, 4009)) << "Skia";
    // An empty gamma cannot be read, so OK beeps once and stops reading this page there. The
    // dialog still closes and saves: exceptions, read earlier, take the click, while the log
    // categories, read later, keep their old mask.
    page.setItemText(kPrefsGamma, u"");
    click(page, kPrefsLogErrors);
    click(page, kPrefsPropExceptions);
    // The count runs on across dialogs, so the test compares against the value just before OK.
    const int beeps = Dialog_test_access::beepCount();
    close(dialog, kIdOk);
    EXPECT_EQ(Dialog_test_access::beepCount(), beeps + 1);
    QelAppPrefs stored = appPreferencesCopy();
    // Neither the empty text nor the seeded 1.23456 is stored, but the two-decimal value the field
    // had on opening.
    EXPECT_EQ(stored.m_screen_gamma, 1.23);
    EXPECT_EQ(stored.m_app_log_mask, 1u) << "the categories were not read";
    EXPECT_EQ(stored.m_prop_exceptions, 0) << "read before the gamma";

    dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The same click as before, now with a readable gamma, does reach the record and clears the
    // mask.
    click(dialog->m_debug, kPrefsLogErrors);
    close(dialog, kIdOk);
    EXPECT_EQ(appPreferencesCopy().m_app_log_mask, 0u);
    EXPECT_TRUE(isLogCategoryEnabled(kLogErrors)) << "category 1 is always written";
}

}  // namespace
