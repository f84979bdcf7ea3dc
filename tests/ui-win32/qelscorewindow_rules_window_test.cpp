// The score window's rule sets under a private X server: "Use Rules..."
// shows the Rules dialog, "New..." makes a rule set and opens its editor,
// the same set opened twice keeps one editor, a save (940) rebuilds and
// retitles it, an undo shows in it, 958 closes it as one undo step, and an
// editor whose set a redo removes is titled "Ruleset".
#include "ui-win32/qelscorewindow.h"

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
#include "ui-win32/qelscoredoc.h"
#include "ui/state/ui_state.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>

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
        readRulesNames(window.m_doc->model(), names);
        return names;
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
    ASSERT_TRUE(window.m_use_rules_dlg);
    QelUseRulesDlg& dialog = *window.m_use_rules_dlg;
    ASSERT_TRUE(display->runUntil([&] { return dialog.isVisible() && dialog.painted(); }, 5000));
    EXPECT_EQ(dialog.selectedRulesId(), 0u) << "no rule sets yet";
    // "Edit..." without a selection does nothing.
    dialog.controlAs<Button_control>(kUseRulesEdit)->click();
    EXPECT_TRUE(window.m_rules_editors.empty());

    dialog.controlAs<Button_control>(kUseRulesNew)->click();
    const auto sets = ruleSets(window);
    ASSERT_EQ(sets.size(), 1u);
    const std::uint32_t id = sets.begin()->first;
    EXPECT_FALSE(dialog.isVisible()) << "New... hides the dialog";
    ASSERT_EQ(window.m_rules_editors.size(), 1u);
    QelPanelView* view = *window.m_rules_editors.begin();
    UI_rules_editor* editor = editorOf(view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->m_rules_id, id);
    ASSERT_TRUE(display->runUntil([&] { return view->window() && view->window()->visible(); }, 5000));

    // The same set again, from the dialog's "Edit...": still one editor.
    window.performAction(ENUM_UI_COMMAND_OPUR, true);
    ASSERT_TRUE(display->runUntil([&] { return dialog.isVisible(); }, 5000));
    EXPECT_EQ(dialog.selectedRulesId(), id);
    dialog.controlAs<Button_control>(kUseRulesEdit)->click();
    EXPECT_EQ(window.m_rules_editors.size(), 1u);

    // A saved name retitles the window after the save's 940.
    const std::size_t undoBefore = window.m_doc->model().undoCount();
    editor->m_name_box->setText(u"Swing");
    editor->m_focus_area = editor->m_name_box;
    editor->applyControlValues();
    view->serviceRequests();
    EXPECT_EQ(window.m_doc->model().undoCount(), undoBefore + 1);
    EXPECT_EQ(ruleSets(window).at(id), u"Swing");
    EXPECT_TRUE(display->runUntil([&] { return wmName(server->displayName(), view->window()->id()) == "Swing"; },
                                  5000));

    // Undo in the score: the set is back to its template name, and the editor shows it.
    window.performAction(ENUM_UI_COMMAND_UNDO, true);
    EXPECT_EQ(editorOf(view)->m_name_box->m_text, ruleSets(window).at(id));

    // 958 deletes the set and closes its editor.
    window.m_ui_state->m_editrules_rules_id = id;
    window.performAction(ENUM_UI_COMMAND_DERS, true);
    EXPECT_TRUE(ruleSets(window).empty());
    EXPECT_TRUE(window.m_rules_editors.empty());
    window.performAction(ENUM_UI_COMMAND_UNDO, true);
    EXPECT_EQ(ruleSets(window).size(), 1u) << "the deletion is one undo step";

    // An editor whose set a redo takes away stays open, titled "Ruleset".
    window.performAction(ENUM_UI_COMMAND_OPRE, true);
    ASSERT_EQ(window.m_rules_editors.size(), 1u);
    QelPanelView* reopened = *window.m_rules_editors.begin();
    window.performAction(ENUM_UI_COMMAND_REDO, true);
    EXPECT_TRUE(ruleSets(window).empty());
    ASSERT_EQ(window.m_rules_editors.size(), 1u);
    EXPECT_TRUE(display->runUntil(
        [&] { return wmName(server->displayName(), reopened->window()->id()) == "Ruleset"; }, 5000));
}
