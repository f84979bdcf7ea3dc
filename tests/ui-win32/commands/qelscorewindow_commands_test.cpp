// The score window's command map, menus and pop-ups without a display: the
// command table, the accelerator tables, private messages, the run-time
// menus, the states a menu shows when it opens and the pop-up menus built
// from fake lists.
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_packet.h"
#include "platform/window/window_events.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "tests/ui-win32/commands/command_states_test_access.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window/qelscorewindow_accelerators.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/ui_score_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
namespace win = platform::window;

namespace {

// Records what the map hands on instead of performing it.
class Recording_window final : public QelScoreWindow {
public:
    // The number is stored before anything else happens, so an action that throws or nests still
    // shows up in the list. An action that gets past both branches goes on to the base class, so
    // its effects on the window are real.
    Action_result performAction(std::int32_t action, bool refresh) override
    {
        actions.push_back(action);
        if (action == throwingAction)
            throw Core_packet_error(5);
        // Handling a second message inside the first is what puts the window's handled flag at
        // risk: the inner call changes it while the outer command is still being processed.
        if (action == nestingAction) {
            // A menu opened while this message is handled; it clears its flag.
            Flat_menu menu;
            runInitMenuPopup(menu);
        }
        return QelScoreWindow::performAction(action, refresh);
    }
    // Unlike performAction, this one stops here: it counts the call and never reaches the base
    // class, so edit commands leave the document as it was.
    bool applyEditCommand(UI_edit_command& command, bool refresh) override
    {
        (void)command;
        (void)refresh;
        ++editCommands;
        return false;
    }
    // Sends the id the way a menu or key would, through the window's message map, and returns
    // whether the map consumed it. The message's result value is dropped, since the tests using
    // this helper only ask whether the command was handled.
    bool command(std::int32_t id)
    {
        std::intptr_t result = 0;
        return ProcessWindowMessage(0, kMsgCommand, commandParam(id), 0, result);
    }

    std::vector<std::int32_t> actions;
    int editCommands = 0;
    // Both triggers hold an action number, not a command id. The default of -1 matches none of the
    // actions these tests expect, so a window throws or nests only when a test asks for it.
    std::int32_t throwingAction = -1;
    std::int32_t nestingAction = -1;
};

// The fixture's members exist before the test body creates its windows and outlive them, since the
// windows are locals of that body. The order of the three members is also their order of
// construction.
class CommandMapTest : public ::testing::Test {
protected:
    // Runs before the test body, so the launch screen already counts as shown when the first
    // window is made.
    void SetUp() override { resetLaunchScreenShown(true); }
    void open(QelScoreWindow& window)
    {
        // A fatal assertion in a helper leaves only the helper. If the document fails to open, the
        // test is marked as failed but its body carries on without a document.
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
};

// The menu of the bar (texts may be translated) that holds the command.
Flat_menu& menuHolding(Flat_menu& bar, std::int32_t command)
{
    // Looks exactly one level down: at the direct items of each submenu of the menu passed in. A
    // command nested deeper is found by passing its parent menu as the bar, as the undo state test
    // does to get from Edit to Select Special.
    for (Flat_menu::Item& top : bar.items())
        if (top.submenu)
            for (const Flat_menu::Item& item : top.submenu->items())
                if (item.command == command)
                    return *top.submenu;
    // The failure is not fatal, so something valid must still be returned; handing back the bar
    // keeps the caller's reference usable.
    ADD_FAILURE() << "no menu holds " << command;
    return bar;
}

// Items that open a submenu are passed over even when their command number matches. The result is
// never null: a missing item gives a static blank one, so callers may dereference it directly
// inside an expectation.
const Flat_menu::Item* itemWithCommand(const Flat_menu& menu, std::int32_t command)
{
    for (const Flat_menu::Item& item : menu.items())
        if (item.command == command && !item.submenu)
            return &item;
    ADD_FAILURE() << "no item " << command;
    static const Flat_menu::Item kMissing;
    return &kMissing;
}

// The down flag keeps its default, and a test that needs a key release clears it itself.
win::KeyEvent key(std::uint32_t keysym, win::Modifiers modifiers)
{
    win::KeyEvent event;
    event.keysym = keysym;
    event.modifiers = modifiers;
    return event;
}

}  // namespace

TEST(CommandTableTest, EachIdGivesItsActionKindOrHandler)
{
    struct Case {
        std::int32_t id;
        Command_effect effect;
        std::int32_t value;
        bool needsDocument;
    };
    // Several ids can share one rule, so values near each other show how it counts. 32881 gives
    // 442 and 32889, eight ids later, gives 450, while 32878 gives 442 as well. The order can also
    // run backwards: 32991 gives 60 and 32992 gives 59. A handler's value may pack two numbers, as
    // 33 does with 3 in the tens and 3 in the units.
    const Case cases[] = {
        {33606, Command_effect::action, 114, true},  // Articulation Default
        {33604, Command_effect::action, 115, true},
        {32878, Command_effect::action, 442, true},  // Alt+0
        {32881, Command_effect::action, 442, true},  // Alt+1
        {32889, Command_effect::action, 450, true},  // Alt+9
        {33213, Command_effect::action, 93, true},
        {33220, Command_effect::action, 100, true},
        {32991, Command_effect::action, 60, true},
        {32992, Command_effect::action, 59, true},
        {33609, Command_effect::action, 86, true},  // Show Layout Handles
        {33619, Command_effect::action, 220, true},
        {33622, Command_effect::action, 256, false},
        {32995, Command_effect::action, 275, false},
        {32343, Command_effect::edit_kind, 57, true},
        {32346, Command_effect::edit_kind, 60, true},
        {32999, Command_effect::edit_kind, 39, true},
        {33653, Command_effect::edit_kind, 69, true},
        {33229, Command_effect::handler, 33, true},  // Bottom Right: vertical 3, horizontal 3
        {33208, Command_effect::handler, 204, true},
        {32806, Command_effect::handler, 0, true},  // Save: its Part's handler
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The ASSERT on the next line matters: the checks after it dereference the entry, so an
        // unknown id must end the test here.
        const Window_command* entry = findWindowCommand(c.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->effect, c.effect);
        // The value is asked for by id, not read from the entry, because it can depend on which id
        // was looked up.
        EXPECT_EQ(entry->valueFor(c.id), c.value);
        EXPECT_EQ(entry->needs_document, c.needsDocument);
    }
    EXPECT_EQ(findWindowCommand(32847), nullptr) << "the debug heading has no handler";
    EXPECT_EQ(findWindowCommand(40000), nullptr);
    EXPECT_EQ(findWindowCommand(32651), nullptr) << "past the scores list";
}

TEST(CommandTableTest, AcceleratorsMatchUsLayoutKeysyms)
{
    struct Case {
        int table;
        std::uint32_t keysym;
        win::Modifiers modifiers;
        std::int32_t command;
    };
    // An expected command of 0 means that no accelerator matches. Modifiers must agree exactly
    // apart from locks: Ctrl+S gives 32806 in table 137, Ctrl+Alt+S gives 0, and Ctrl+L with Caps
    // Lock on still gives 33609. The same key can differ between tables, as Ctrl+C does.
    const Case cases[] = {
        {138, '0', win::kAlt, 32878},
        {138, '1', win::kAlt, 32881},
        {138, 'l', win::kControl, 33609},
        {138, '{', win::kControl | win::kShift, 33205},  // Shift+[ types a brace
        {138, '[', win::kControl, 33207},
        {138, '+', win::kControl | win::kShift, 32785},  // Ctrl+Shift+=
        {138, '=', win::kControl, 32814},
        {138, ',', win::kControl, 32810},
        {138, 0xffc8, 0, 32936},  // F11
        {138, 'c', win::kControl, 32786},
        {137, 'c', win::kControl, 0},  // table 137 has no Ctrl+C
        {137, 'S', win::kControl | win::kShift, 32807},
        {137, 's', win::kControl, 32806},
        {137, 'Z', win::kControl | win::kShift, 32783},
        {137, '`', win::kControl, 33600},
        {137, ';', win::kControl, 32995},
        {137, 's', win::kControl | win::kAlt, 0},
        {138, 'l', win::kControl | win::kCapsLock, 33609},  // locks do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(matchAccelerator(acceleratorTable(c.table), key(c.keysym, c.modifiers)), c.command);
    }
    // This key matches 33609 in table 138 when pressed, so the 0 below can come only from the
    // release.
    win::KeyEvent release = key('l', win::kControl);
    release.down = false;
    EXPECT_EQ(matchAccelerator(acceleratorTable(138), release), 0);
}

TEST_F(CommandMapTest, CommandsReachActionsAndNeedADocument)
{
    Recording_window window;
    // Without a document: consumed, nothing run.
    EXPECT_TRUE(window.command(33606));
    // 32975 is an edit command, as the counter shows once a document is open, so both routes out
    // of the map are tried without a document.
    EXPECT_TRUE(window.command(32975));
    EXPECT_TRUE(window.actions.empty());
    EXPECT_EQ(window.editCommands, 0);
    EXPECT_FALSE(window.command(40000)) << "unknown ids pass on";

    open(window);
    for (const std::int32_t id : {33606, 32878, 32881, 33609})
        EXPECT_TRUE(window.command(id));
    // 32878 and 32881 both arrive as 442, so the list keeps repeats and the order in which the
    // commands were sent.
    EXPECT_EQ(window.actions, (std::vector<std::int32_t>{114, 442, 442, 86}));
    window.actions.clear();
    // This command does two things: it sets the special voice to 2 and runs action 70, which is
    // the first entry in the list checked below.
    EXPECT_TRUE(window.command(33572));
    EXPECT_EQ(window.uiState().selection().selectSpecialVoice(), 2);
    EXPECT_TRUE(window.command(33205));  // not playing: the editing twin
    EXPECT_TRUE(window.command(33261));  // not in step entry
    // One action for each of the three commands above: 33572 ran 70, 33205 ran 211 and 33261 ran
    // 26. The last two depend on the state of the window, which here is neither playing nor in
    // step entry.
    EXPECT_EQ(window.actions, (std::vector<std::int32_t>{70, 211, 26}));
    EXPECT_TRUE(window.command(32975));
    EXPECT_EQ(window.editCommands, 1);

    std::intptr_t result = 0;
    // The same message was consumed above through the default map id, so the refusal is due to the
    // last argument alone.
    EXPECT_FALSE(window.ProcessWindowMessage(0, kMsgCommand, commandParam(33606), 0, result, 1)) << "map id 1";
}

TEST_F(CommandMapTest, ErrorsAndNestedMessagesLeaveTheMapWorking)
{
    Recording_window window;
    open(window);
    // 32786 maps to action 66, so the fake throws in the middle of handling that command. The
    // trigger stays set for the rest of the test but matches neither of the later actions.
    window.throwingAction = 66;
    EXPECT_TRUE(window.command(32786)) << "the packet error is caught and logged";
    window.nestingAction = 65;
    // The nested menu message clears the handled flag, and the outer command must still report
    // true. That holds only if the outer call's flag is kept apart from the inner one's.
    EXPECT_TRUE(window.command(32784)) << "the nested message's cleared flag does not leak out";
    EXPECT_TRUE(window.command(33606));
    // The throwing and the nesting action were both recorded before they misbehaved, and 114 shows
    // that an ordinary command still gets through afterwards.
    EXPECT_EQ(window.actions, (std::vector<std::int32_t>{66, 65, 114}));
}

TEST_F(CommandMapTest, PrivateMessagesForAnotherDocumentDoNothing)
{
    QelScoreWindow window;
    open(window);
    int captions = 0;
    int fronts = 0;
    // The handlers are set after the document is open, so captions and calls to the front caused
    // by opening it are not counted.
    window.frame().setCaptionHandler([&](const ustring&) { ++captions; });
    window.frame().setBringToFrontHandler([&] { ++fronts; });
    const std::intptr_t own = window.document()->model().documentId();
    std::intptr_t result = 0;
    // The first parameter of these messages names the document they are meant for. With own + 1
    // they are still consumed, but neither handler may run.
    for (const std::uint32_t message :
         {kMsgUpdateDocumentTitle, kMsgBringDocumentToFront, kMsgDocumentChangedElsewhere})
        EXPECT_TRUE(window.ProcessWindowMessage(0, message, own + 1, 0, result));
    EXPECT_EQ(captions, 0);
    EXPECT_EQ(fronts, 0);
    EXPECT_TRUE(window.ProcessWindowMessage(0, kMsgUpdateDocumentTitle, own, 0, result));
    EXPECT_TRUE(window.ProcessWindowMessage(0, kMsgBringDocumentToFront, own, 0, result));
    EXPECT_EQ(captions, 1);
    EXPECT_EQ(fronts, 1);
    // This message is answered through its result value, so returning true is not enough and the
    // value is checked too.
    EXPECT_TRUE(window.ProcessWindowMessage(0, kMsgMoving, 0, 0, result));
    EXPECT_EQ(result, 1);
}

TEST_F(CommandMapTest, RunTimeListsStopAtTheirRanges)
{
    // The user's Scores folder.
    const fs::path user = fs::path(toUtf8(support.root)) / "user";
    fs::create_directories(user / "Scores");
    // The user data folder must be set before setUpMainMenu runs, because the score lists are
    // built there.
    support.userData = utf8StringToWide(user.string());
    // Replaces the folder walk with made-up names, so the lists do not depend on the files on the
    // machine. Each count is larger than its menu can take: 60 templates for 50 places, 12 demos
    // for 10 and 120 scores for 51.
    setScoreFolderWalk([](const ustring& folder, std::vector<ustring>& names, ustring&) {
        const int count = folder.ends_with(u"Templates") ? 60 : folder.ends_with(u"demo") ? 12 : 120;
        for (int i = 0; i < count; ++i)
            names.push_back(utf8StringToWide((i < 10 ? "s0" : "s") + std::to_string(i) + ".scrivo"));
        return true;
    });
    // The developers' preference adds the Debug menu at the bar's end.
    const bool developerTools = appPreferencesCopy().m_developer_tools;
    lockedAppPreferences()->m_developer_tools = true;
    QelScoreWindow window;
    window.commands().setUpMainMenu();
    lockedAppPreferences()->m_developer_tools = developerTools;
    // The lists are already in the menus by now, so the fake walk is removed before any assertion
    // below can end the test early.
    setScoreFolderWalk(nullptr);
    Flat_menu& bar = *window.commands().menus().bar;
    Flat_menu& file = menuHolding(bar, 32802);
    int recent = -1;
    // Finds the submenu by the command of its last item, 32812, and not by its text, which may be
    // translated. The empty check must come before back(), which is undefined on an empty list.
    for (std::size_t i = 0; i < file.items().size(); ++i)
        if (file.items()[i].submenu && !file.items()[i].submenu->items().empty() &&
            file.items()[i].submenu->items().back().command == 32812)
            recent = int(i);
    ASSERT_GE(recent, 0);
    // The checks from here on rely on position: the scores list comes directly after the submenu
    // found above, and the video lessons item directly after the scores.
    const Flat_menu::Item& scores = file.items().at(std::size_t(recent) + 1);
    ASSERT_TRUE(scores.submenu);
    EXPECT_EQ(toUtf8(scores.text), "Bundled Scores");
    // The walk returned 120 names, yet the list stops at 51. With consecutive ids that is 32600 to
    // 32650, and 32651 is an id the command table does not know.
    EXPECT_EQ(scores.submenu->itemCount(), 51u) << "the ids the map serves, not into 32651 and beyond";
    EXPECT_EQ(scores.submenu->items().back().command, 32650);
    EXPECT_EQ(file.items().at(std::size_t(recent) + 2).command, kCommandVideoLessons);

    // The templates are the second item of the File menu. Their 50 entries fill 32700 to 32749
    // exactly, although the walk offered 60.
    const Flat_menu& templates = *file.items().at(1).submenu;
    EXPECT_EQ(templates.itemCount(), 50u);
    EXPECT_EQ(templates.items().front().command, 32700);
    EXPECT_EQ(templates.items().back().command, 32749);
    const Flat_menu& help = menuHolding(bar, 32840);
    // The demos sit second from the end of the Help menu, so adding or removing an item after them
    // breaks this lookup.
    const Flat_menu& demos = *help.items().at(help.itemCount() - 2).submenu;
    EXPECT_EQ(demos.itemCount(), 10u);
    EXPECT_EQ(demos.items().back().command, 33289);
    // The path lookup must stop where the menu stops: the tenth demo has a path, and the next id
    // has none even though the walk returned 12 names.
    EXPECT_FALSE(window.commands().menuItemPath(33289).empty());
    EXPECT_TRUE(window.commands().menuItemPath(33290).empty());

    const Flat_menu& debug = *bar.items().back().submenu;
    EXPECT_EQ(debug.items().front().command, 32781);
    // The end of the Debug menu is checked by counting back from its last item, so the number of
    // items before that does not matter.
    const std::size_t last = debug.itemCount() - 1;
    EXPECT_EQ(debug.items().at(last - 3).command, 32849);
    EXPECT_TRUE(debug.items().at(last - 2).separator);
    EXPECT_EQ(debug.items().at(last - 1).command, 32826) << "the pickle commands close the menu";
    EXPECT_EQ(debug.items().at(last).command, 32827);
    // A null menu is accepted and gives -1, the same answer as a text that is not found.
    EXPECT_EQ(findMenuItemByText(nullptr, u"&File"), -1);
}

// Without the developers' preference the bar ends at Help and holds none of
// the Debug menu's commands.
TEST_F(CommandMapTest, MenuBarHasNoDebugMenuWithoutTheDevelopersPreference)
{
    const bool developerTools = appPreferencesCopy().m_developer_tools;
    lockedAppPreferences()->m_developer_tools = false;
    QelScoreWindow window;
    window.commands().setUpMainMenu();
    lockedAppPreferences()->m_developer_tools = developerTools;
    Flat_menu& bar = *window.commands().menus().bar;
    ASSERT_FALSE(bar.items().empty());
    EXPECT_EQ(toUtf8(bar.items().back().text), "Help");
    EXPECT_EQ(findMenuItemByText(&bar, u"Debug"), -1);
    // The list of menus grows while it is being walked, so submenus at every depth are visited.
    // The outer loop uses an index because push_back may move the vector's storage and would
    // invalidate an iterator.
    std::vector<const Flat_menu*> menus{&bar};
    for (std::size_t i = 0; i < menus.size(); ++i)
        for (const Flat_menu::Item& item : menus[i]->items()) {
            EXPECT_NE(item.command, 32781) << "Packet Editor";
            EXPECT_NE(item.command, 32849) << "Flash Screen Updates";
            EXPECT_NE(item.command, 32826) << "Pickle Layout View";
            EXPECT_NE(item.command, 32827) << "Unpickle Layout View";
            if (item.submenu)
                menus.push_back(item.submenu.get());
        }
}

TEST(MenuBuilderTest, SeparatorsAreTidiedInEverySubmenu)
{
    Flat_menu bar;
    auto menu = std::make_shared<Flat_menu>();
    // The two menus start out as "-x-" and "-x--x-", with x for an item. Between them they cover a
    // leading, a trailing and a doubled separator, and the inner menu shows that tidying goes
    // below the first level.
    auto inner = std::make_shared<Flat_menu>();
    inner->appendSeparator();
    inner->append(u"a", 1);
    inner->appendSeparator();
    menu->appendSeparator();
    menu->append(u"b", 2);
    menu->appendSeparator();
    menu->appendSeparator();
    menu->appendSubmenu(u"inner", inner);
    menu->appendSeparator();
    bar.appendSeparator();  // the top level stays as it is
    bar.appendSubmenu(u"m", menu);
    tidyMenuSeparators(bar);
    // Writes one character for each item, so a menu's layout can be compared as a string. An item
    // that opens a submenu counts as an x like any other.
    const auto shape = [](const Flat_menu& m) {
        std::string s;
        for (const Flat_menu::Item& item : m.items())
            s += item.separator ? '-' : 'x';
        return s;
    };
    // The bar keeps its leading separator, which the same call removed from the menus below it.
    EXPECT_EQ(shape(bar), "-x");
    EXPECT_EQ(shape(*menu), "x-x");
    EXPECT_EQ(shape(*inner), "x");
}

TEST(MenuBuilderTest, DynamicPartsListFullScoreAndPartsByGroup)
{
    std::shared_ptr<Flat_menu> bar = loadMainMenu();
    // The second number is the id that the shown list refers to, and the third is the group: a
    // separator appears where it changes from 0 to 2. The layout flagged true gets no menu item
    // even though its id, 14, is in the shown list.
    const std::vector<Dynamic_part_layout> layouts = {
        {u"Score", 0, 0, false}, {u"Flute", 11, 0, false}, {u"Oboe", 12, 2, false},
        {u"Horn", 13, 2, false}, {u"iPad", 14, 2, true},
    };
    const std::vector<std::int32_t> shown = {11, 12, 14, 13};
    buildDynamicPartsMenu(*bar, layouts, shown, u"Full Score");
    Flat_menu* parts = findDynamicPartsMenu(*bar);
    ASSERT_NE(parts, nullptr);
    std::vector<std::string> texts;
    for (const Flat_menu::Item& item : parts->items())
        texts.push_back(item.separator ? "-" : toUtf8(item.text) + ":" + std::to_string(item.command));
    // The first entry takes the title passed in, not the layout's own name "Score". Command ids
    // run on from 33001 without a gap: neither the separator nor the omitted layout uses one up.
    EXPECT_EQ(texts, (std::vector<std::string>{"Full Score:33001", "Flute:33002", "-", "Oboe:33003", "Horn:33004"}));
    // The last argument counts layouts, not menu rows. Layout 2 is Oboe, with command 33003, but
    // the separator before it puts it at position 3 in the menu.
    checkDynamicPartsMenu(*bar, layouts.size(), 2);
    EXPECT_TRUE(parts->items()[3].checked);
    EXPECT_FALSE(parts->items()[0].checked);
    resetDynamicPartsMenu(*bar);
    ASSERT_EQ(parts->itemCount(), 1u);
    EXPECT_EQ(toUtf8(parts->items()[0].text), "...");
    // The placeholder keeps the first command id of the list, and the emptied menu can still be
    // found afterwards. A later rebuild needs that.
    EXPECT_EQ(parts->items()[0].command, 33001);
    EXPECT_EQ(findDynamicPartsMenu(*bar), parts);
}

TEST_F(CommandMapTest, MenusShowUndoStateModeAndUnboundCommands)
{
    QelScoreWindow window;
    window.commands().setUpMainMenu();
    Flat_menu& edit = menuHolding(*window.commands().menus().bar, 32782);
    Flat_menu& file = menuHolding(*window.commands().menus().bar, 32802);
    Flat_menu& special = menuHolding(edit, 33570);  // Select Special
    // With no document the two steps are called by hand: the first works on the stored command
    // states, the second copies them to the items of this menu.
    for (Flat_menu* menu : {&edit, &special}) {
        window.commands().onInitMenuPopup(*menu);
        window.commands().menus().states.applyTo(*menu);
    }
    EXPECT_TRUE(itemWithCommand(edit, 32782)->grayed) << "no document: the set-up's disabled states";
    EXPECT_TRUE(itemWithCommand(special, 33570)->grayed);

    open(window);  // showing a document enables its commands
    // From here on the menus go through the window's own entry for an opening menu, the one
    // Recording_window uses for its nested message.
    const auto opened = [&](Flat_menu& menu) { window.runInitMenuPopup(menu); };
    opened(edit);
    EXPECT_TRUE(itemWithCommand(edit, 32782)->grayed) << "nothing to undo";
    EXPECT_TRUE(itemWithCommand(edit, 32783)->grayed);
    opened(special);
    EXPECT_FALSE(itemWithCommand(special, 33570)->grayed);
    // Serves as a cheap edit that can be undone: it must report success, and afterwards Undo is
    // available while Redo stays grayed.
    ASSERT_TRUE(window.document()->model().setDebuggingFlags(5));
    opened(edit);
    EXPECT_FALSE(itemWithCommand(edit, 32782)->grayed) << "after an edit";
    EXPECT_TRUE(itemWithCommand(edit, 32783)->grayed);

    opened(file);
    EXPECT_FALSE(itemWithCommand(file, 32938)->grayed) << "Export MIDI... is bound";
    EXPECT_FALSE(itemWithCommand(file, 32937)->grayed) << "Export Audio... is bound";
    EXPECT_FALSE(itemWithCommand(file, 32803)->grayed) << "Open... is bound";
    EXPECT_FALSE(itemWithCommand(file, 32799)->grayed);
    // Window > Show Mixer opens the mixer console.
    Flat_menu& windows = menuHolding(*window.commands().menus().bar, 33231);
    opened(windows);
    EXPECT_FALSE(itemWithCommand(windows, 33231)->grayed) << "Show Mixer is bound";
    // Tools > Record Performance and Velocity Overdub run the overdubs.
    Flat_menu& tools = menuHolding(*window.commands().menus().bar, 33643);
    opened(tools);
    EXPECT_FALSE(itemWithCommand(tools, 33643)->grayed);
    EXPECT_FALSE(itemWithCommand(tools, 33644)->grayed);
    window.uiState().modes().setMode(kModePartsControl);
    for (const std::int32_t id : {32806, 32807, 32937, 32938, 32939, 33614}) {
        // Each command must be enabled beforehand, or finding it disabled after the update would
        // prove nothing about the mode.
        ASSERT_TRUE(Command_states_test_access::enabled(window.commands().menus().states, id));
        window.commands().updateCommandState(id);
        EXPECT_FALSE(Command_states_test_access::enabled(window.commands().menus().states, id))
            << id << " in parts control";
    }
    window.uiState().modes().setMode(kModeSelect);
    // Changing the mode does not by itself refresh the stored states in this test; each command is
    // updated by its own call before it is read.
    window.commands().updateCommandState(32806);
    EXPECT_TRUE(Command_states_test_access::enabled(window.commands().menus().states, 32806));

    // Check marks: the layout handles follow the switch unless continuous.
    window.uiState().modes().setShowDragHandles(true);
    window.commands().updateCommandState(33609);
    // The expected value comes from the layout that is open, so the check holds whether or not the
    // scratch document's layout is continuous.
    EXPECT_EQ(Command_states_test_access::checked(window.commands().menus().states, 33609),
              !window.currentLayout()->isContinuous());
}

TEST_F(CommandMapTest, MenuStatesStayWithoutADocument)
{
    QelScoreWindow window;
    window.commands().setUpMainMenu();
    // Undo starts out disabled when the menu is set up, so enabling it by hand gives a state that
    // a refresh would visibly undo.
    window.commands().menus().states.setEnabled(32782, true);
    window.commands().menus().states.setChecked(33238, true);
    Flat_menu& edit = menuHolding(*window.commands().menus().bar, 32782);
    window.commands().onInitMenuPopup(edit);
    EXPECT_TRUE(Command_states_test_access::enabled(window.commands().menus().states, 32782));
    EXPECT_TRUE(Command_states_test_access::checked(window.commands().menus().states, 33238));
}

namespace {

// Stands in for everything the pop-ups read or change. Tests fill the public fields with the lists
// to show, and read back what the menus asked for.
class Fake_sources final : public QelPopupSources {
public:
    std::vector<Output_channel_entry> outputChannels(std::int32_t) override { return outputs; }
    void chooseOutput(std::int32_t, std::uint32_t channel, std::size_t index) override
    {
        chosen.push_back({channel, index});
    }
    void deleteChannel(std::int32_t, std::uint32_t channel) override { deleted.push_back(channel); }
    std::vector<Rehearsal_entry> rehearsalMarks(std::int32_t) override { return marks; }
    void goToMarker(std::uint32_t marker) override { wentTo.push_back(marker); }
    bool presetsAtPointer(std::vector<Preset_entry>&) override { return false; }
    bool availablePlugins(std::vector<Available_plugin>& out) override
    {
        out = plugins;
        return true;
    }
    // The slot asked for is ignored, so every slot reports the same contents.
    Insert_slot_contents slotContents(std::int32_t, std::uint32_t, std::int32_t) override { return contents; }
    void storeInsertEffect(std::int32_t, std::uint32_t, std::int32_t, bool builtin, std::int32_t value) override
    {
        stored.push_back({builtin, value});
    }
    bool showEffectEditor(std::int32_t, std::uint32_t, std::int32_t) override
    {
        ++editors;
        return true;
    }
    void runPluginManager() override { ++managers; }
    bool trackRouting(std::int32_t, std::uint32_t track, Track_routing& out, bool& instrument) override
    {
        out = routing;
        // Tracks above 428 count as instruments here, so 501 is one and 100 is not.
        instrument = track > 428;
        return true;
    }
    // The change is written back to the field that trackRouting reads, so a menu opened or
    // answered later sees it.
    void storeTrackRouting(std::int32_t, std::uint32_t, const Track_routing& changed) override
    {
        routing = changed;
        ++routingWrites;
    }
    std::int32_t outputChannelCount() override { return 8; }
    bool outputsAreReWirePairs() override { return false; }
    void refreshMixerConsole() override { ++consoleRefreshes; }
    bool instrumentTrackAtCursor(std::uint32_t&) override { return false; }

    std::vector<Output_channel_entry> outputs;
    std::vector<std::pair<std::uint32_t, std::size_t>> chosen;
    std::vector<std::uint32_t> deleted;
    std::vector<Rehearsal_entry> marks;
    std::vector<std::uint32_t> wentTo;
    std::vector<Available_plugin> plugins;
    Insert_slot_contents contents;
    std::vector<std::pair<bool, std::int32_t>> stored;
    int editors = 0;
    int managers = 0;
    Track_routing routing;
    int routingWrites = 0;
    int consoleRefreshes = 0;
};

// Turns a menu into one string per row: "-" for a separator, a leading "*" for a checked item and
// a trailing ">" for an item with a submenu.
std::vector<std::string> shapeOf(const Flat_menu& menu)
{
    std::vector<std::string> rows;
    for (const Flat_menu::Item& item : menu.items()) {
        if (item.separator)
            rows.push_back("-");
        else
            rows.push_back((item.checked ? "*" : "") + toUtf8(item.text) + (item.submenu ? ">" : ""));
    }
    return rows;
}

// Gives the row that onMenuCommand expects, which is a position with separators counted and not a
// command id. The first match wins, and a missing text gives 0 after reporting the failure.
std::size_t positionOf(const Flat_menu& menu, std::string_view text)
{
    for (std::size_t i = 0; i < menu.items().size(); ++i)
        if (toUtf8(menu.items()[i].text) == text)
            return i;
    ADD_FAILURE() << "no item " << text;
    return 0;
}

}  // namespace

TEST_F(CommandMapTest, OutputsMenuGroupsInstrumentsAndOffersDelete)
{
    QelScoreWindow window;
    Fake_sources sources;
    window.popups().setSources(&sources);
    open(window);
    // The first number is matched against the kind the menu is opened for, so the Rack row, a 4,
    // is left out of menu 3. The two rows for 501 share one submenu, and 502 has no name and gets
    // a substitute. Channels count from zero: {2, 3} becomes "Ch 3-4".
    sources.outputs = {
        {3, 501, u"", u"Strings", {0, 1}},
        {3, 501, u"", u"Strings", {2, 3}},
        {3, 502, u"", u"", {0}},
        {4, 0, u"Rack", u"Rack", {0, 1}},
    };
    window.popups().showOutputsMenu(3);
    const Flat_menu& menu = *window.commands().popupSlot().menu;
    EXPECT_EQ(menu.menu_data, kPopupOutputs);
    EXPECT_EQ(shapeOf(menu), (std::vector<std::string>{"Strings>", "Unknown VSTi>"}));
    EXPECT_EQ(shapeOf(*menu.items()[0].submenu), (std::vector<std::string>{"Ch 1-2", "Ch 3-4"}));
    EXPECT_EQ(shapeOf(*menu.items()[1].submenu), (std::vector<std::string>{"Ch 1"}));
    // A choice inside a submenu is reported with that submenu and the position within it. Position
    // 1 under Strings is also index 1 of the outputs list, the number the fake receives.
    window.popups().onMenuCommand(1, menu.items()[0].submenu.get());
    EXPECT_EQ(sources.chosen, (std::vector<std::pair<std::uint32_t, std::size_t>>{{0, 1}}));

    sources.outputs.clear();
    // A nonzero channel here is what adds the Delete Channel row, and it is also the number handed
    // to deleteChannel. Setting it back to 0 further down removes the row along with its
    // separator.
    window.uiState().entry().setCustomDataFromUi(301);
    window.popups().showOutputsMenu(4);
    // The slot holds the menu shown last, so it is read again after each call that shows one.
    const Flat_menu& none = *window.commands().popupSlot().menu;
    EXPECT_EQ(shapeOf(none), (std::vector<std::string>{"No ReWire outputs available", "-", "Delete Channel"}));
    window.popups().onMenuCommand(0, &none);
    EXPECT_EQ(sources.chosen.size(), 1u) << "the no-outputs item does nothing";
    window.popups().onMenuCommand(2, &none);
    EXPECT_EQ(sources.deleted, (std::vector<std::uint32_t>{301}));
    window.uiState().entry().setCustomDataFromUi(0);
    window.popups().showOutputsMenu(3);
    EXPECT_EQ(shapeOf(*window.commands().popupSlot().menu), (std::vector<std::string>{"No VSTi outputs available"}));
}

TEST_F(CommandMapTest, GoToAndMetronomeMenus)
{
    Recording_window window;
    Fake_sources sources;
    window.popups().setSources(&sources);
    window.popups().showGoToMenu();
    EXPECT_FALSE(window.commands().popupSlot().menu) << "no document, no menu";
    open(window);
    // A mark without a name is listed as "<Beginning>" wherever it stands, not only in first
    // place.
    sources.marks = {{1, u""}, {5, u"A"}, {9, u""}};
    window.popups().showGoToMenu();
    const Flat_menu& marks = *window.commands().popupSlot().menu;
    EXPECT_EQ(shapeOf(marks), (std::vector<std::string>{"<Beginning>", "A", "<Beginning>"}));
    window.popups().onMenuCommand(1, &marks);
    // Choosing row 1 passes on the marker's own number, 5, and not the row.
    EXPECT_EQ(sources.wentTo, (std::vector<std::uint32_t>{5}));

    window.uiState().modes().setMetronomeInRecord(true);
    window.popups().showMetronomeMenu();
    const Flat_menu& metronome = *window.commands().popupSlot().menu;
    EXPECT_EQ(shapeOf(metronome), (std::vector<std::string>{"Metronome During Playback", "*Metronome During Record"}));
    window.popups().onMenuCommand(0, &metronome);
    window.popups().onMenuCommand(1, &metronome);
    // The rows map to actions by position: 0 runs 228 and 1 runs 229.
    EXPECT_EQ(window.actions, (std::vector<std::int32_t>{228, 229}));
}

// The smallest panel that can be created: it builds no contents, because the test only needs its
// focus area and its request flags.
class Pulldown_panel final : public UI_interface {
public:
    Pulldown_panel() : UI_interface(false) {}
    void buildContents(const void*, Canvas_output*) override {}
};

TEST_F(CommandMapTest, PulldownMenuListsTheActivePulldownAndSetsTheChoice)
{
    Recording_window window;
    Pulldown_panel panel;
    UI_control_pulldown pulldown(nullptr, 7, false);
    pulldown.addEntry(u"Short", u"S", 10);
    pulldown.addEntry(u"Long", u"L", 20);
    pulldown.addEntry(u"Longest", u"LL", 30);
    pulldown.m_selected_index = 1;

    // No pull-down took the last press: no menu.
    window.popups().showPulldownMenu(&panel);
    window.popups().showPulldownMenu(nullptr);
    EXPECT_FALSE(window.commands().popupSlot().menu);

    // The focus area decides which control the menu is built for. While it was unset, the same
    // call showed nothing.
    panel.m_focus_area = &pulldown;
    window.popups().showPulldownMenu(&panel);
    ASSERT_TRUE(window.commands().popupSlot().menu);
    const Flat_menu& menu = *window.commands().popupSlot().menu;
    EXPECT_EQ(shapeOf(menu), (std::vector<std::string>{"Short", "*Long", "Longest"}));
    window.popups().onMenuCommand(2, &menu);
    EXPECT_EQ(pulldown.m_selected_index, 2u);
    // Choosing an entry changes the control directly, so the panel must be told to redraw, lay
    // itself out again and apply the new state.
    EXPECT_TRUE(panel.m_want_area_update);
    EXPECT_TRUE(panel.m_want_layout);
    EXPECT_TRUE(panel.m_want_apply_state);

    // The choice ended the owner's turn: a second answer changes nothing.
    panel.clearRequests();
    window.popups().onMenuCommand(0, &menu);
    EXPECT_EQ(pulldown.m_selected_index, 2u);
    EXPECT_FALSE(panel.m_want_layout);
    EXPECT_TRUE(window.actions.empty());
}

TEST(PopupMenuTest, InsertEffectsByTrackKindAndPluginFolders)
{
    struct Case {
        std::uint32_t track;
        bool instrumentEffects;
    };
    // Synth and Gone carry extra flags set to false and must not be listed. Delay and Chorus share
    // folder A, Flanger is in B and Phaser is in A again, so a new submenu starts whenever the
    // folder changes and A appears twice.
    const std::vector<Available_plugin> plugins = {
        {1, u"Delay", u"A"},
        {2, u"Chorus", u"A"},
        {3, u"Flanger", u"B"},
        {4, u"Phaser", u"A"},
        {5, u"Synth", u"A", false},
        {6, u"Gone", u"A", true, false, false},
        {kBuiltinPluginId, u"Amp", u""},
    };
    for (const Case c : {Case{100, false}, Case{210, false}, Case{501, true}}) {
        SCOPED_TRACE(c.track);
        Popup_slot slot;
        // The slot names both built-in effect 3, Reverb, and plug-in 2, Chorus. The built-in
        // effect wins, and Chorus stays unchecked in its submenu.
        buildInsertEffectMenu(slot, c.track, {3, 2}, plugins);
        std::vector<std::string> expected = {"None", "-", "EQ", "Compressor", "Limiter", "-", "*Reverb"};
        if (c.instrumentEffects) {
            expected.push_back("iPad Distortion");
            expected.push_back("Amp Simulator");
        }
        // The built-in plug-in gets its own row at the top level, under a fixed text and not the
        // "Amp" from the list.
        for (const char* tail : {"-", "Ampvolta Mk II (built-in)", "-", "A>", "B>", "A>", "Plug-in Manager...", "-"})
            expected.push_back(tail);
        EXPECT_EQ(shapeOf(*slot.menu), expected) << "Reverb alone is checked";
        ASSERT_EQ(slot.submenus.size(), 3u);
        EXPECT_EQ(shapeOf(*slot.submenus[0]), (std::vector<std::string>{"Delay", "Chorus"}));
        EXPECT_EQ(slot.submenus[2]->menu_data, kPopupInsertEffect);
    }
    Popup_slot slot;
    // With the built-in effect at 0, the plug-in number counts: 3 is Flanger, the only item of the
    // second submenu, which is also marked as the default.
    buildInsertEffectMenu(slot, 501, {0, 3}, plugins);
    EXPECT_EQ(shapeOf(*slot.submenus[1]), (std::vector<std::string>{"*Flanger"}));
    EXPECT_TRUE(slot.submenus[1]->items()[0].is_default);
}

TEST_F(CommandMapTest, ChoosingEffectsAndOutputs)
{
    QelScoreWindow window;
    Fake_sources sources;
    window.popups().setSources(&sources);
    EXPECT_FALSE(window.popups().showInsertEffectMenu(501, 0)) << "no document";
    open(window);
    ASSERT_TRUE(window.popups().showInsertEffectMenu(501, 1));
    const Flat_menu& effects = *window.commands().popupSlot().menu;
    // The fake's plug-in list is empty here, yet the built-in plug-in row below must still be
    // found, so it does not depend on that list.
    window.popups().onMenuCommand(positionOf(effects, "Reverb"), &effects);
    window.popups().onMenuCommand(positionOf(effects, "Ampvolta Mk II (built-in)"), &effects);
    window.popups().onMenuCommand(positionOf(effects, "Plug-in Manager..."), &effects);
    // Reverb is stored as a built-in effect with value 3, while the built-in plug-in goes in as a
    // plug-in under its own id. The manager row stores nothing and opens no editor.
    EXPECT_EQ(sources.stored, (std::vector<std::pair<bool, std::int32_t>>{{true, 3}, {false, kBuiltinPluginId}}));
    EXPECT_EQ(sources.managers, 1);
    EXPECT_EQ(sources.editors, 2) << "the editor opens after each effect";

    // Master: "Default", no "Sends Only", four pairs of eight channels.
    sources.routing = {true, {2, 3}};
    window.popups().showTrackOutputsMenu(100);
    const Flat_menu& master = *window.commands().popupSlot().menu;
    EXPECT_EQ(shapeOf(master), (std::vector<std::string>{"Default", "-", "Channels 1-2", "*Channels 3-4",
                                                         "Channels 5-6", "Channels 7-8"}));
    // The number is taken first because earlier calls may already have refreshed the console; only
    // the increase counts.
    const int refreshes = sources.consoleRefreshes;
    window.popups().onMenuCommand(positionOf(master, "Channels 3-4"), &master);
    EXPECT_EQ(sources.routingWrites, 0) << "an unchanged output marks nothing";
    EXPECT_EQ(sources.consoleRefreshes, refreshes + 1) << "but the console is drawn again";

    // Track 501 is an instrument for the fake, so the first row reads "Master" instead of
    // "Default" and "Sends Only" is added.
    window.popups().showTrackOutputsMenu(501);
    const Flat_menu& instrument = *window.commands().popupSlot().menu;
    EXPECT_EQ(shapeOf(instrument)[0], "Master");
    EXPECT_EQ(shapeOf(instrument)[1], "Sends Only");
    window.popups().onMenuCommand(positionOf(instrument, "Sends Only"), &instrument);
    EXPECT_EQ(sources.routingWrites, 1);
    // Sends Only is an explicit routing with no channels, and Master clears the flag as well. The
    // two differ only in that flag, so an empty channel list alone does not tell them apart.
    EXPECT_EQ(sources.routing, (Track_routing{true, {}}));
    window.popups().onMenuCommand(positionOf(instrument, "Master"), &instrument);
    EXPECT_EQ(sources.routing, (Track_routing{false, {}}));
}
