// The Plug-in Manager under a private Xvfb, over a host whose plug-in
// folder holds the tests' own modules and files that are no plug-in: the
// states, the failures' texts in one message, enabling twice, the rows kept
// selected across a refresh, and the built-in effect left out.
#include "dialog_window_fixture.h"

#include "part_dialogs_fixture.h"
#include "playback/plugs/ply_vst_host.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/qeleditvstenabledlg.h"
#include "ui-win32/dialogs/qelptsetupdlg.h"
#include "ui-win32/dialogs/size_grip.h"
#include "ui/setup/ui_device_lists.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Gives each test a plug-in folder and a host of its own. The helpers find rows by file path,
// because a refresh builds the list again and a row number noted earlier may no longer fit.
class PluginManagerTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        // The process id and the test's name keep runs side by side out of each other's folder;
        // leftovers under the same name are removed first.
        folder = fs::temp_directory_path() / ("scrivo-plugin-manager-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "plugins");
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        // The modules are copied under new names, so the names in the list and in the messages
        // come from these files and not from the test modules' own.
        fs::copy_file(fs::path(SCRIVO_TEST_PLUGIN_DIR) / "test_synth.so", folder / "plugins" / "synth.so");
        fs::copy_file(fs::path(SCRIVO_TEST_PLUGIN_DIR) / "test_bad_magic.so", folder / "plugins" / "magic.so");
        // Has the suffix of a module but is plain text, so it is listed like the others and fails
        // when it is loaded.
        std::ofstream(folder / "plugins" / "broken.so") << "no module";
        // Carries the built-in effect's file name, which is what keeps it out of the list: four
        // files lie in the folder and three rows are shown.
        std::ofstream(folder / "plugins" / "Ampvolta Mk II (built-in).so") << "no module";
        host = std::make_unique<Ply_vst_host>();
        host->setProbeProgram(SCRIVO_PLUGIN_PROBE);
        host->setFolders({utf8StringToWide((folder / "plugins").string())});
    }
    void TearDown() override
    {
        // The host goes before the folder that it was pointed at is deleted.
        host.reset();
        fs::remove_all(folder);
        DialogWindowTest::TearDown();
    }
    List_control& rows(QelEditVstEnableDlg& dialog) { return *dialog.controlAs<List_control>(kVstEnableList); }
    // Compares the full path in the second sub text, which the list shows with a blank behind it;
    // without that blank nothing would match. Returns -1 for a file that is not listed.
    std::int32_t rowOf(QelEditVstEnableDlg& dialog, const char* file)
    {
        const ustring path = utf8StringToWide((folder / "plugins" / file).string()) + u" ";
        for (std::int32_t i = 0; i < rows(dialog).count(); ++i)
            if (rows(dialog).item(i)->sub_texts.at(1) == path)
                return i;
        return -1;
    }
    // The state is the first sub text. A missing row gives a text of its own, so a failed
    // comparison shows that the row was absent and no item is read at -1.
    ustring stateOf(QelEditVstEnableDlg& dialog, const char* file)
    {
        const std::int32_t row = rowOf(dialog, file);
        return row < 0 ? ustring(u"(no row)") : rows(dialog).item(row)->sub_texts.at(0);
    }
    // Clears the selection and then adds the rows one by one. The files must be listed, because a
    // -1 from rowOf would be passed on.
    void selectOnly(QelEditVstEnableDlg& dialog, std::initializer_list<const char*> files)
    {
        rows(dialog).setSelection(-1);
        for (const char* file : files)
            rows(dialog).setItemSelected(rowOf(dialog, file), true);
    }

    fs::path folder;
    std::unique_ptr<Ply_vst_host> host;
    std::vector<ustring> messages;
};

TEST_F(PluginManagerTest, StatesFailuresAndTheRowsKeptSelected)
{
    QelEditVstEnableDlg dialog(host.get());
    dialog.m_show_message = [&](const ustring& text) { messages.push_back(text); };
    // Counts the rebuilds of the instrument lists in place of doing them.
    int rebuilds = 0;
    dialog.m_rebuild_instruments = [&] { ++rebuilds; };
    script->then([&] { return dialog.painted(); });
    // Runs as a step inside runModal below, where a click's effects can be checked on the next
    // line. The steps use EXPECT throughout: an ASSERT returns without a value, which a lambda
    // returning bool does not allow.
    script->then([&] {
        EXPECT_EQ(rows(dialog).count(), 3);
        EXPECT_EQ(rowOf(dialog, "Ampvolta Mk II (built-in).so"), -1);
        for (const char* file : {"synth.so", "magic.so", "broken.so"})
            EXPECT_EQ(stateOf(dialog, file), u"Not enabled") << file;
        EXPECT_EQ(rows(dialog).selectedRows().size(), 1u);
        // The name is the file's name without its suffix, followed by a blank as in the path
        // column.
        EXPECT_EQ(rows(dialog).item(rowOf(dialog, "broken.so"))->text, u"broken ");

        // A file that cannot be loaded: its name and the host's text.
        selectOnly(dialog, {"broken.so"});
        dialog.controlAs<Button_control>(kVstEnableEnable)->click();
        EXPECT_EQ(messages.size(), 1u);
        // The size check above does not stop the test, so the first message is read just when
        // there is one.
        EXPECT_EQ(messages.empty() ? ustring() : messages[0], u"broken: The plug-in could not be loaded.");
        EXPECT_EQ(stateOf(dialog, "broken.so"), u"Not enabled");
        // Selected again after the refresh, by its path.
        EXPECT_EQ(rows(dialog).selectedRows(), (std::vector<std::int32_t>{rowOf(dialog, "broken.so")}));

        // Two failures in one use of Enable: one message, both texts run together.
        selectOnly(dialog, {"broken.so", "magic.so"});
        dialog.controlAs<Button_control>(kVstEnableEnable)->click();
        EXPECT_EQ(messages.size(), 2u);
        // Top to bottom, without a separator.
        const ustring broken = u"broken: The plug-in could not be loaded.";
        // This module does load, but its entry point yields no plug-in, hence a text different
        // from that for the broken file.
        const ustring magic = u"magic: The plug-in could not be created from the entry point function.";
        // The texts follow the order of the rows, whichever file comes first, and not the order in
        // which the files were selected.
        EXPECT_EQ(messages.back(),
                  rowOf(dialog, "broken.so") < rowOf(dialog, "magic.so") ? broken + magic : magic + broken);
        EXPECT_EQ(rows(dialog).selectedRows().size(), 2u);

        // The synthesizer enables; enabling it again is a success without a message.
        selectOnly(dialog, {"synth.so"});
        dialog.controlAs<Button_control>(kVstEnableEnable)->click();
        EXPECT_EQ(stateOf(dialog, "synth.so"), u"Enabled instrument");
        dialog.controlAs<Button_control>(kVstEnableEnable)->click();
        // Still the two messages from the failures above, so neither use of Enable on the
        // synthesizer added one.
        EXPECT_EQ(messages.size(), 2u);
        EXPECT_EQ(rows(dialog).selectedRows(), (std::vector<std::int32_t>{rowOf(dialog, "synth.so")}));

        // Disable on a row never enabled changes nothing; on the synthesizer it
        // makes it "Not enabled" again.
        selectOnly(dialog, {"broken.so"});
        // The synthesizer is enabled but not selected here, so its state also shows that Disable
        // keeps to the selected rows.
        dialog.controlAs<Button_control>(kVstEnableDisable)->click();
        EXPECT_EQ(stateOf(dialog, "synth.so"), u"Enabled instrument");
        selectOnly(dialog, {"synth.so"});
        dialog.controlAs<Button_control>(kVstEnableDisable)->click();
        EXPECT_EQ(stateOf(dialog, "synth.so"), u"Not enabled");
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    // One rebuild for the whole run of the dialog, not one for each use of Enable or Disable.
    EXPECT_EQ(rebuilds, 1);
    std::vector<Ply_plugin_info> enabled;
    // Asks the host and not the list: the failed files were never enabled, and the synthesizer was
    // disabled again last.
    host->getAvailablePlugins(enabled);
    EXPECT_TRUE(enabled.empty());
}

TEST_F(PluginManagerTest, BrowseEnablesTheChosenFilesAndCancelOnlyFocusesTheList)
{
    QelEditVstEnableDlg dialog(host.get());
    dialog.m_show_message = [&](const ustring& text) { messages.push_back(text); };
    int asked = 0;
    dialog.m_choose_files = [&](std::vector<std::filesystem::path>& paths) {
        // The first call acts as a cancelled file dialog, the second one returns a path.
        if (++asked == 1)
            return false;
        paths = {utf8StringToWide((folder / "plugins" / "synth.so").string())};
        return true;
    };
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        dialog.controlAs<Button_control>(kVstEnableBrowse)->click();
        EXPECT_EQ(stateOf(dialog, "synth.so"), u"Not enabled");
        // Cancelling changes no state but moves the focus from the button to the list.
        EXPECT_EQ(dialog.focusedControl(), dialog.control(kVstEnableList));
        dialog.controlAs<Button_control>(kVstEnableBrowse)->click();
        EXPECT_EQ(stateOf(dialog, "synth.so"), u"Enabled instrument");
        EXPECT_TRUE(messages.empty());
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
}

// Files picked outside the plug-in folders: a good one is probed, enabled
// and listed where it lies, and loads; one whose entry point kills its
// process and one that is no module are refused in one message, while the
// dialog goes on, and neither is listed.
TEST_F(PluginManagerTest, BrowseEnablesAFileOutsideTheFoldersAndRefusesBadOnes)
{
    // Lies beside "plugins", the one folder that the host was given, so a scan does not find these
    // files; it is still inside the test's folder and goes away with it in TearDown.
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    fs::copy_file(fs::path(SCRIVO_TEST_PLUGIN_DIR) / "test_synth.so", elsewhere / "picked.so");
    fs::copy_file(fs::path(SCRIVO_TEST_PLUGIN_DIR) / "test_crash.so", elsewhere / "crash.so");
    std::ofstream(elsewhere / "text.so") << "no module";
    QelEditVstEnableDlg dialog(host.get());
    dialog.m_show_message = [&](const ustring& text) { messages.push_back(text); };
    // The function below reads this list when it is called, so the test can change the picks
    // between two clicks on Browse.
    std::vector<fs::path> picks = {elsewhere / "crash.so", elsewhere / "text.so"};
    dialog.m_choose_files = [&](std::vector<fs::path>& paths) {
        paths = picks;
        return true;
    };
    const ustring picked = utf8StringToWide((elsewhere / "picked.so").string());
    // The fixture's rowOf looks for paths inside "plugins" and cannot find a file picked
    // elsewhere.
    const auto pickedRow = [&] {
        for (std::int32_t i = 0; i < rows(dialog).count(); ++i)
            if (rows(dialog).item(i)->sub_texts.at(1) == picked + u" ")
                return i;
        return -1;
    };
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        dialog.controlAs<Button_control>(kVstEnableBrowse)->click();
        // One message for both files, in the order picked and without a separator. The crashing
        // file does not keep the next one from being tried.
        EXPECT_EQ(messages, (std::vector<ustring>{u"crash: A system error stopped the plug-in from loading."
                                                  u"text: The plug-in could not be loaded."}));
        EXPECT_EQ(rows(dialog).count(), 3) << "neither refused file is listed";
        picks = {elsewhere / "picked.so"};
        dialog.controlAs<Button_control>(kVstEnableBrowse)->click();
        // The good file adds no message; the count is still that of the refused pair.
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(rows(dialog).count(), 4);
        const std::int32_t row = pickedRow();
        EXPECT_GE(row, 0);
        // The check above does not end the step, so the row is not read at -1.
        if (row >= 0) {
            EXPECT_EQ(rows(dialog).item(row)->sub_texts.at(0), u"Enabled instrument");
        }
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    std::vector<Ply_plugin_info> enabled;
    host->getAvailablePlugins(enabled);
    // Fatal on a mismatch, because the entry is read by index below.
    ASSERT_EQ(enabled.size(), 1u);
    EXPECT_EQ(enabled[0].m_path, picked);
    Ply_vst_instance instance = host->loadInstance(enabled[0].m_plugin_id);
    EXPECT_TRUE(instance.isLive()) << "a picked file loads from where it lies";
    // The loaded instance is given back before TearDown destroys the host.
    releasePlugin(instance);
}

TEST_F(PluginManagerTest, TheGripGrowsTheListAndMovesTheButtonsWithTheCorner)
{
    using platform::window::Button;
    using platform::window::Point;
    using platform::window::Rect;
    using platform::window::Size;
    QelEditVstEnableDlg dialog(host.get());
    // Resizing has nothing to do with instruments, so the rebuild is replaced by nothing.
    dialog.m_rebuild_instruments = [] {};
    // Declared outside the steps because the first one fills them and later ones compare with
    // them.
    Size start, wanted;
    Rect list, enable, close;
    Point pressed;
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        Size_grip* grip = dialog.sizeGrip();
        EXPECT_NE(grip, nullptr);
        if (grip == nullptr) {
            // Ends the modal run, which would otherwise wait for a drag that cannot start.
            dialog.endDialog(kIdCancel);
            return true;
        }
        start = dialog.window()->size();
        wanted = {start.width + 50, start.height + 30};
        list = rows(dialog).frame();
        enable = dialog.control(kVstEnableEnable)->frame();
        close = dialog.control(kIdOk)->frame();
        const Point origin = dialog.window()->positionOnRoot();
        // Root coordinates: the window's origin plus the grip's place in the window, 6 pixels in
        // from its corner.
        pressed = {origin.x + grip->frame().x + 6, origin.y + grip->frame().y + 6};
        input->moveTo(pressed.x, pressed.y);
        input->button(Button::left, true);
        return true;
    });
    // The drag is measured from the press, so the pointer does not move on until the grip has seen
    // it.
    script->then([&] { return dialog.sizeGrip()->dragging(); });
    script->then([&] {
        input->moveTo(pressed.x + 50, pressed.y + 30);
        input->button(Button::left, false);
        return true;
    });
    script->then([&] {
        const Size now = dialog.window()->size();
        // The new size arrives some time after the release; returning false has this step tried
        // again until it is there.
        if (now.width != wanted.width || now.height != wanted.height)
            return false;
        // The list grows both ways. Enable is tied to the left edge and moves down by 30 only,
        // while Close follows the corner by 50 and 30.
        EXPECT_EQ(rows(dialog).frame().width, list.width + 50);
        EXPECT_EQ(rows(dialog).frame().height, list.height + 30);
        EXPECT_EQ(dialog.control(kVstEnableEnable)->frame().y, enable.y + 30);
        EXPECT_EQ(dialog.control(kVstEnableEnable)->frame().x, enable.x);
        EXPECT_EQ(dialog.control(kIdOk)->frame().x, close.x + 50);
        EXPECT_EQ(dialog.control(kIdOk)->frame().y, close.y + 30);
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    // Together with the result this shows that the steps ran to the end and that the dialog was
    // not left by the early exit.
    EXPECT_TRUE(script->finished());
}

// Staff Settings on the VST library: the manager opened from its button over
// the process's host, the synthesizer enabled, Close; the category list is
// built again from the rescanned instruments.
TEST_F(PluginManagerTest, StaffSettingsListsAnInstrumentEnabledInTheManagerAfterClose)
{
    // The process's host, not the fixture's own: the instrument lists behind Staff Settings are
    // built from this one. It outlives the test, so its state is undone at the end.
    Ply_vst_host* process = getVstHost();
    process->setProbeProgram(SCRIVO_PLUGIN_PROBE);
    process->setFolders({utf8StringToWide((folder / "plugins").string())});
    // Builds the lists from the new folder before the dialog reads them; nothing in it is enabled
    // yet, so they start empty.
    rescanVstInstruments();
    part_dialogs_test::Shipped_data data;
    auto model = part_dialogs_test::scoreWith({{u"Flute", {part_dialogs_test::kFirstRef}}});
    UI_part_setup record;
    record.readFromPart(*model, *model->partAt(0));
    // Kind 5 is the VST library, the same number that listOfKind is asked for below. It is set
    // before the dialog is made from the record.
    record.setPlaybackLink(5);
    QelPtsetupDlg staff(record);
    List_control* categories = nullptr;
    // Not null just while the manager's modal run lasts, so the steps can tell from it whether the
    // manager is open or has returned.
    QelEditVstEnableDlg* manager = nullptr;
    // The button's own run, over the test's display; its Close rescans.
    staff.m_run_plugin_manager = [&] {
        QelEditVstEnableDlg dialog(process);
        manager = &dialog;
        dialog.runModal(*display, staff.window());
        // Cleared as soon as the run returns, before the dialog goes out of scope, so no step
        // meets a dangling pointer.
        manager = nullptr;
    };
    script->then([&] { return staff.painted(); });
    script->then([&] {
        categories = staff.instrumentPage().controlAs<List_control>(kPtsetupCategories);
        EXPECT_EQ(categories->count(), 0) << "nothing enabled yet";
        // A real click: the manager's modal run must not sit inside this step.
        const auto frame = staff.control(kPtsetupPluginManager)->frame();
        clickAt(*staff.window(), frame.x + frame.width / 2, frame.y + frame.height / 2);
        return true;
    });
    // Also waits for the click to arrive: until then the manager does not exist.
    script->then([&] { return manager != nullptr && manager->painted(); });
    script->then([&] {
        if (manager == nullptr)
            return true;
        selectOnly(*manager, {"synth.so"});
        manager->controlAs<Button_control>(kVstEnableEnable)->click();
        EXPECT_EQ(stateOf(*manager, "synth.so"), u"Enabled instrument");
        const auto close = manager->control(kIdOk)->frame();
        // Close is clicked through the X server too, so this step has returned before the
        // manager's run ends.
        clickAt(*manager->window(), close.x + close.width / 2, close.y + close.height / 2);
        return true;
    });
    // Staff Settings builds its categories again after the manager has closed, so they are not
    // read before that.
    script->then([&] { return manager == nullptr; });
    script->then([&] {
        EXPECT_EQ(categories->count(), 1);
        const UI_instrument_list& vst = UI_instrument_list::listOfKind(5);
        EXPECT_EQ(vst.m_groups.size(), 1u);
        // Both checks above let the step go on, so the first category and the first group are
        // compared just when they exist.
        if (categories->count() > 0 && !vst.m_groups.empty()) {
            EXPECT_EQ(categories->item(0)->text, ustring(vst.m_groups[0].m_name.begin(), vst.m_groups[0].m_name.end()));
        }
        staff.controlAs<Button_control>(kIdCancel)->click();
        return true;
    });
    EXPECT_EQ(staff.runModal(*display, nullptr), kIdCancel);
    // Undoes the process-wide state, which TearDown does not touch: first the instances, then the
    // host that owns them, then a rescan so that later tests find no instrument from this folder.
    process->closeAllInstances();
    destroyVstHost();
    rescanVstInstruments();
    EXPECT_TRUE(UI_instrument_list::listOfKind(5).m_groups.empty());
}

}  // namespace
