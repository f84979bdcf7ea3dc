// The score window's rule sets under a private X server: "Use Rules..."
// shows the Rules dialog, "New..." makes a rule set and opens its editor,
// the same set opened twice keeps one editor, a save (940) rebuilds and
// retitles it, an undo shows in it, 958 closes it as one undo step, and an
// editor whose set a redo removes is titled "Ruleset". ".prules" files are
// imported all or nothing and exported under the set's name; the dialog's
// list follows the document and "Use" starts the use-rules mode.
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "tests/support/window/display_settle.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_editor.h"
#include "ui-win32/dialogs/qeluserulesdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui/actions/ui_action_rules.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace win = platform::window;

namespace {

std::string wmName(const std::string& displayName, win::WindowId id)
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

class RulesWindowXTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        resetLaunchScreenShown(true);
    }
    void openShown(QelScoreWindow& window)
    {
        ASSERT_TRUE(window.onCreate(*display));
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        win::Window& frame = *window.frameWindow();
        ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
        test_support::settle(*display);
    }
    static UI_rules_editor* editorOf(QelPanelView* view)
    {
        return view ? dynamic_cast<UI_rules_editor*>(view->panel()) : nullptr;
    }
    static std::map<std::uint32_t, ustring> ruleSets(QelScoreWindow& window)
    {
        std::map<std::uint32_t, ustring> names;
        readRulesNames(window.document()->model(), names);
        return names;
    }

    // A ".prules" file at scratch/<relative>; its path.
    ustring writeRules(const std::string& relative, const std::string& bytes)
    {
        const std::filesystem::path path = std::filesystem::path(toUtf8(support.scratch)) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return utf8StringToWide(path.string());
    }
    static std::string templateBytes() { return toUtf8(ruleSetTemplate()); }
    static std::vector<std::uint32_t> listedIds(QelUseRulesDlg& dialog)
    {
        std::vector<std::uint32_t> ids;
        auto* list = dialog.controlAs<List_control>(kUseRulesList);
        for (std::int32_t i = 0; i < list->count(); ++i)
            ids.push_back(static_cast<std::uint32_t>(list->item(i)->data));
        return ids;
    }
    static std::vector<std::string> listedNames(QelUseRulesDlg& dialog)
    {
        std::vector<std::string> names;
        auto* list = dialog.controlAs<List_control>(kUseRulesList);
        for (std::int32_t i = 0; i < list->count(); ++i)
            names.push_back(toUtf8(list->item(i)->text));
        return names;
    }
    static std::string fileText(const ustring& path)
    {
        std::ifstream in(std::filesystem::path(toUtf8(path)), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
};

}  // namespace

TEST_F(RulesWindowXTest, UseRulesNewEditTitleUndoAndDelete)
{
    QelScoreWindow window;
    openShown(window);
    window.performAction(ENUM_UI_COMMAND_OPUR, true);
    ASSERT_TRUE(window.panels().useRulesDialog());
    QelUseRulesDlg& dialog = *window.panels().useRulesDialog();
    ASSERT_TRUE(display->runUntil([&] { return dialog.isVisible() && dialog.painted(); }, 5000));
    EXPECT_EQ(dialog.selectedRulesId(), 0u) << "no rule sets yet";
    // "Edit..." without a selection does nothing.
    dialog.controlAs<Button_control>(kUseRulesEdit)->click();
    EXPECT_TRUE(window.panels().rulesEditors().empty());

    dialog.controlAs<Button_control>(kUseRulesNew)->click();
    const auto sets = ruleSets(window);
    ASSERT_EQ(sets.size(), 1u);
    const std::uint32_t id = sets.begin()->first;
    EXPECT_FALSE(dialog.isVisible()) << "New... hides the dialog";
    ASSERT_EQ(window.panels().rulesEditors().size(), 1u);
    QelPanelView* view = *window.panels().rulesEditors().begin();
    UI_rules_editor* editor = editorOf(view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->m_rules_id, id);
    ASSERT_TRUE(display->runUntil([&] { return view->window() && view->window()->visible(); }, 5000));

    // The same set again, from the dialog's "Edit...": still one editor.
    window.performAction(ENUM_UI_COMMAND_OPUR, true);
    ASSERT_TRUE(display->runUntil([&] { return dialog.isVisible(); }, 5000));
    EXPECT_EQ(dialog.selectedRulesId(), id);
    dialog.controlAs<Button_control>(kUseRulesEdit)->click();
    EXPECT_EQ(window.panels().rulesEditors().size(), 1u);

    // A saved name retitles the window after the save's 940.
    const std::size_t undoBefore = window.document()->model().undoCount();
    editor->m_name_box->setText(u"Swing");
    editor->m_focus_area = editor->m_name_box;
    editor->applyControlValues();
    view->serviceRequests();
    EXPECT_EQ(window.document()->model().undoCount(), undoBefore + 1);
    EXPECT_EQ(ruleSets(window).at(id), u"Swing");
    EXPECT_TRUE(
        display->runUntil([&] { return wmName(server->displayName(), view->window()->id()) == "Swing"; }, 5000));

    // Undo in the score: the set is back to its template name, and the editor shows it.
    window.performAction(ENUM_UI_COMMAND_UNDO, true);
    EXPECT_EQ(editorOf(view)->m_name_box->m_text, ruleSets(window).at(id));

    // 958 deletes the set and closes its editor.
    window.uiState().selection().setEditRulesId(id);
    window.performAction(ENUM_UI_COMMAND_DERS, true);
    EXPECT_TRUE(ruleSets(window).empty());
    EXPECT_TRUE(window.panels().rulesEditors().empty());
    window.performAction(ENUM_UI_COMMAND_UNDO, true);
    EXPECT_EQ(ruleSets(window).size(), 1u) << "the deletion is one undo step";

    // An editor whose set a redo takes away stays open, titled "Ruleset".
    window.performAction(ENUM_UI_COMMAND_OPRE, true);
    ASSERT_EQ(window.panels().rulesEditors().size(), 1u);
    QelPanelView* reopened = *window.panels().rulesEditors().begin();
    window.performAction(ENUM_UI_COMMAND_REDO, true);
    EXPECT_TRUE(ruleSets(window).empty());
    ASSERT_EQ(window.panels().rulesEditors().size(), 1u);
    EXPECT_TRUE(
        display->runUntil([&] { return wmName(server->displayName(), reopened->window()->id()) == "Ruleset"; }, 5000));
}

TEST_F(RulesWindowXTest, ImportIsAllOrNothingAndExportReportsItsFailure)
{
    QelScoreWindow window;
    openShown(window);
    Score_model& model = window.document()->model();
    const std::size_t undoBefore = model.undoCount();
    const ustring swing = writeRules("in/Swing.prules", templateBytes());
    const ustring straight = writeRules("in/Straight.prules", templateBytes());
    const ustring broken = writeRules("in/Broken.prules", "<rule-set><rules>");

    // Two readable and a third broken: nothing added, one message.
    prompts.openPathLists.push_back({swing, straight, broken});
    window.performAction(ENUM_UI_COMMAND_IMRU, true);
    ASSERT_EQ(prompts.openFilters.size(), 1u);
    EXPECT_EQ(prompts.openFilters[0], "Rules|*.prules|prules");
    EXPECT_TRUE(ruleSets(window).empty());
    EXPECT_EQ(model.undoCount(), undoBefore);
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_NE(toUtf8(prompts.warnings[0]).find("Broken"), std::string::npos) << toUtf8(prompts.warnings[0]);

    // A cancelled dialog changes nothing; two readable files are one undo step.
    prompts.openPathLists.push_back({});
    window.performAction(ENUM_UI_COMMAND_IMRU, true);
    EXPECT_TRUE(ruleSets(window).empty());
    prompts.openPathLists.push_back({swing, straight});
    window.performAction(ENUM_UI_COMMAND_IMRU, true);
    const auto sets = ruleSets(window);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(model.undoCount(), undoBefore + 1);
    EXPECT_EQ(prompts.warnings.size(), 1u);
    const std::uint32_t swingId = sets.begin()->first;
    EXPECT_EQ(sets.begin()->second, u"Swing");

    // Export proposes the set's name and writes its rules text.
    window.uiState().selection().setEditRulesId(swingId);
    const ustring out = support.scratch + u"/out/Exported.prules";
    std::filesystem::create_directories(std::filesystem::path(toUtf8(support.scratch)) / "out");
    prompts.savePaths.push_back(out);
    window.performAction(ENUM_UI_COMMAND_EXRS, true);
    ASSERT_EQ(prompts.offeredPaths.size(), 1u);
    const std::string offered = prompts.offeredPaths[0].string();
    EXPECT_EQ(offered.substr(offered.find_last_of('/') + 1), "Swing.prules") << offered;
    EXPECT_EQ(fileText(out), templateBytes());
    EXPECT_EQ(prompts.warnings.size(), 1u) << "a written file is not reported";

    // An unwritable destination is reported, never taken for written.
    const std::filesystem::path scratch(toUtf8(support.scratch));
    const std::filesystem::path locked = scratch / "locked";
    std::filesystem::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
    std::ofstream(scratch / "plain.txt") << "x";
    std::vector<std::filesystem::path> unwritable = {scratch / "plain.txt" / "Swing.prules"};
    // A read-only folder stops everyone but the superuser; sysfs refuses new
    // files to the superuser too.
    unwritable.push_back(::geteuid() != 0 ? locked / "Swing.prules" : std::filesystem::path("/sys/Swing.prules"));
    for (const std::filesystem::path& target : unwritable) {
        const std::size_t warned = prompts.warnings.size();
        prompts.savePaths.push_back(utf8StringToWide(target.string()));
        window.performAction(ENUM_UI_COMMAND_EXRS, true);
        ASSERT_EQ(prompts.warnings.size(), warned + 1) << target;
        EXPECT_NE(toUtf8(prompts.warnings.back()).find(target.string()), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    ::chmod(locked.c_str(), 0755);

    // No set with the id: no dialog at all.
    window.uiState().selection().setEditRulesId(9999);
    window.performAction(ENUM_UI_COMMAND_EXRS, true);
    EXPECT_EQ(prompts.offeredPaths.size(), 1u + unwritable.size());

    // An editor of an imported set is titled "Ruleset" once an undo takes the set away.
    window.uiState().selection().setEditRulesId(swingId);
    window.performAction(ENUM_UI_COMMAND_OPRE, true);
    ASSERT_EQ(window.panels().rulesEditors().size(), 1u);
    QelPanelView* view = *window.panels().rulesEditors().begin();
    ASSERT_TRUE(display->runUntil([&] { return view->window() && view->window()->visible(); }, 5000));
    EXPECT_TRUE(
        display->runUntil([&] { return wmName(server->displayName(), view->window()->id()) == "Swing"; }, 5000));
    window.performAction(ENUM_UI_COMMAND_UNDO, true);
    EXPECT_TRUE(ruleSets(window).empty());
    EXPECT_TRUE(
        display->runUntil([&] { return wmName(server->displayName(), view->window()->id()) == "Ruleset"; }, 5000));
}

TEST_F(RulesWindowXTest, DialogListFollowsTheDocumentAndUseStartsTheMode)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    window.performAction(ENUM_UI_COMMAND_OPUR, true);
    ASSERT_TRUE(window.panels().useRulesDialog());
    QelUseRulesDlg& dialog = *window.panels().useRulesDialog();
    ASSERT_TRUE(display->runUntil([&] { return dialog.isVisible() && dialog.painted(); }, 5000));

    // No rule sets: an empty list, and "Use" only hides the dialog.
    EXPECT_TRUE(listedIds(dialog).empty());
    const std::uint32_t modeBefore = state.modes().mode();
    dialog.controlAs<Button_control>(kIdOk)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(state.modes().mode(), modeBefore);
    // Export and Delete without a selection do nothing; no dialog is scripted.
    dialog.controlAs<Button_control>(kUseRulesExport)->click();
    dialog.controlAs<Button_control>(kUseRulesDelete)->click();
    EXPECT_TRUE(prompts.offeredPaths.empty());

    // "Import..." hides the dialog; shown again it lists the new sets, the
    // two of one name both, in id order.
    window.performAction(ENUM_UI_COMMAND_OPUR, true);
    ASSERT_TRUE(display->runUntil([&] { return dialog.isVisible(); }, 5000));
    prompts.openPathLists.push_back({writeRules("a/Same.prules", templateBytes()),
                                     writeRules("Alpha.prules", templateBytes()),
                                     writeRules("b/Same.prules", templateBytes())});
    dialog.controlAs<Button_control>(kUseRulesImport)->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(ruleSets(window).size(), 3u);
    window.performAction(ENUM_UI_COMMAND_OPUR, true);
    ASSERT_TRUE(display->runUntil([&] { return dialog.isVisible(); }, 5000));
    const std::vector<std::uint32_t> ids = listedIds(dialog);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(ids[0] < ids[1] && ids[1] < ids[2]);
    EXPECT_EQ(listedNames(dialog), (std::vector<std::string>{"Same", "Alpha", "Same"}));
    EXPECT_EQ(dialog.selectedRulesId(), ids[0]);

    // Delete the selected set: the dialog stays, the first remaining is selected.
    auto* list = dialog.controlAs<List_control>(kUseRulesList);
    list->setSelection(1);
    dialog.controlAs<Button_control>(kUseRulesDelete)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(listedIds(dialog), (std::vector<std::uint32_t>{ids[0], ids[2]}));
    EXPECT_EQ(dialog.selectedRulesId(), ids[0]);
    // "Export..." runs on the selected set and leaves the dialog shown.
    list->setSelection(1);
    prompts.savePaths.push_back(ustring());
    dialog.controlAs<Button_control>(kUseRulesExport)->click();
    ASSERT_EQ(prompts.offeredPaths.size(), 1u);
    EXPECT_EQ(state.selection().editRulesId(), ids[2]);
    EXPECT_TRUE(dialog.isVisible());
    list->setSelection(0);
    // Undo and redo refill the visible list.
    window.performAction(ENUM_UI_COMMAND_UNDO, true);
    EXPECT_EQ(listedIds(dialog), ids);
    window.performAction(ENUM_UI_COMMAND_REDO, true);
    EXPECT_EQ(listedIds(dialog), (std::vector<std::uint32_t>{ids[0], ids[2]}));

    // The voice scope keeps its choice between showings.
    auto* voices = dialog.controlAs<Combo_control>(kUseRulesVoices);
    ASSERT_EQ(voices->count(), 6);
    voices->setSelection(2);
    dialog.controlAs<Button_control>(kIdCancel)->click();
    EXPECT_FALSE(dialog.isVisible());
    window.performAction(ENUM_UI_COMMAND_OPUR, true);
    ASSERT_TRUE(display->runUntil([&] { return dialog.isVisible(); }, 5000));
    EXPECT_EQ(voices->selection(), 2);

    // "Use" on the second set: the use-rules mode with its id, scope and name.
    list->setSelection(1);
    dialog.controlAs<Button_control>(kIdOk)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(state.modes().mode(), kModeUseRules);
    EXPECT_EQ(state.entry().userulesRulesId(), ids[2]);
    EXPECT_EQ(state.entry().userulesApply(), 4) << "\"Staff voice 1\"";
    EXPECT_EQ(toUtf8(state.entry().userulesName()), "Same");
}
