// The score window's menus and keys under a private X server: the File and
// Edit menus opened through the test extension (Undo greyed), View > Show
// Layout Handles and Ctrl+L, the accelerator tables with the packet editor
// in front and during in-place editing, and F11 there and back.
#include "ui-win32/window/qelscorewindow.h"

#include "platform/graphics/gfx_surfaces.h"
#include "score/model/score_model.h"
#include "tests/support/test_data.h"
#include "tests/support/window/display_settle.h"
#include "tests/ui-win32/dialogs/command_bar_test_access.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/frame/window_frame_test_access.h"
#include "tests/ui-win32/window_fakes.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/state/ui_state.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace win = platform::window;

namespace {

// Each golden allows well under the pixels its guarded change makes differ:
// Export MIDI greyed: 196 of 130,048
constexpr test_support::PixelTolerance kFileMenuTolerance{24, 0.0004};
// Undo enabled: 173 of 98,792
constexpr test_support::PixelTolerance kEditMenuTolerance{24, 0.0005};
// Show Layout Handles checked or not: 224 of 96,078
constexpr test_support::PixelTolerance kViewMenuTolerance{24, 0.0007};

// Notes each action's code and then performs it as usual, so a test can check both which action a
// key or menu item chose and what it did to the window.
class Recording_window final : public QelScoreWindow {
public:
    Action_result performAction(std::int32_t action, bool refresh) override
    {
        actions.push_back(action);
        return QelScoreWindow::performAction(action, refresh);
    }
    std::vector<std::int32_t> actions;
};

// A packet editor whose two answers the test sets: whether it is in front, and whether it acts on
// a command. A command is recorded even when it is refused, so a test can tell a key that was
// offered and declined from one that was never offered.
class Fake_packet_editor final : public QelPacketEditorKeys {
public:
    bool isFront() const override { return front; }
    bool editorCommand(std::int32_t command) override
    {
        commands.push_back(command);
        return acts;
    }
    // Never takes the key itself, so what happens to it is decided by the accelerator tables.
    bool preTranslateKey(const win::KeyEvent&) override { return false; }
    bool front = true;
    bool acts = true;
    std::vector<std::int32_t> commands;
};

win::KeyEvent key(std::uint32_t keysym, win::Modifiers modifiers)
{
    win::KeyEvent event;
    event.keysym = keysym;
    event.modifiers = modifiers;
    return event;
}

// Adds the score window's fakes to the dialog tests' fixture, which supplies the display, the
// input and the script of steps. Tests open their own window through openShown, because some need
// the recording kind and some open several in turn.
class ScoreWindowMenusXTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        resetLaunchScreenShown(true);
    }
    void TearDown() override
    {
        // A test's hook refers to that test's local variables, which no longer exist here, so it
        // is removed before the rest is taken down.
        Menu_tracker_test_access::setShownHook(nullptr);
        DialogWindowTest::TearDown();
    }
    // The window with the demo, shown at 640 x 400.
    void openShown(QelScoreWindow& window)
    {
        // The frame window must exist before the document is opened and the frame is placed. A
        // failed ASSERT in this helper returns to the calling test and does not end it.
        ASSERT_TRUE(window.onCreate(*display));
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        win::Window& frame = *window.frameWindow();
        ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
        // Placed away from the corner of the screen, so that a frame moved to 0 by full screen can
        // be told from one put back.
        frame.moveTo(20, 30);
        frame.resize(640, 400);
        // The X server answers a resize later, through an event, so the new size has to be waited
        // for before anything relies on it.
        ASSERT_TRUE(display->runUntil([&] { return frame.size().width == 640 && frame.size().height == 400; }, 5000));
        test_support::settle(*display);
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
};

}  // namespace

TEST_F(ScoreWindowMenusXTest, EditingKeysGoToThePacketEditorOrTextEditing)
{
    Recording_window window;
    openShown(window);
    Fake_packet_editor editor;
    // The window keeps only a pointer to this local, so it is set back to null further down,
    // before the editor goes out of scope.
    window.panels().setPacketEditorKeys(&editor);

    // The editor acts on its own list: the key is spent there.
    EXPECT_TRUE(window.commands().translateAccelerators(key('c', win::kControl)));
    editor.acts = false;
    // It does not: table 137 has no Ctrl+C, so nothing is copied from the score.
    EXPECT_FALSE(window.commands().translateAccelerators(key('c', win::kControl)));
    // Both presses arrived as the Copy command, 32786: the one the editor acted on and the one it
    // refused. The empty action list shows that neither reached the score.
    EXPECT_EQ(editor.commands, (std::vector<std::int32_t>{32786, 32786}));
    EXPECT_TRUE(window.actions.empty());

    // In-place text editing: table 138 stands aside, table 137 still serves.
    window.panels().setPacketEditorKeys(nullptr);
    window.uiState().entry().setInplaceActive(true);
    EXPECT_FALSE(window.commands().translateAccelerators(key('c', win::kControl)));
    EXPECT_FALSE(window.commands().translateAccelerators(key('1', win::kAlt)));
    // Storing flags adds an undo step, so Ctrl+Z has something it could undo. The steps are
    // counted after this.
    ASSERT_TRUE(window.document()->model().setDebuggingFlags(3));
    const std::size_t undoSteps = window.document()->model().undoStack().size();
    // Ctrl+Z is table 137's, but the undo leaves the text being edited alone.
    EXPECT_TRUE(window.commands().translateAccelerators(key('z', win::kControl)));
    // The key counts as handled, yet the number of steps is unchanged, so handling here means
    // spent and not undone.
    EXPECT_EQ(window.document()->model().undoStack().size(), undoSteps);
    EXPECT_TRUE(window.actions.empty());

    window.uiState().entry().setInplaceActive(false);
    EXPECT_TRUE(window.commands().translateAccelerators(key('z', win::kControl)));
    EXPECT_EQ(window.document()->model().undoStack().size(), undoSteps - 1) << "Ctrl+Z undid the edit";
    EXPECT_TRUE(window.commands().translateAccelerators(key('c', win::kControl)));
    EXPECT_TRUE(window.commands().translateAccelerators(key('1', win::kAlt)));
    // 66 comes from Ctrl+C and 442 from Alt+1. The earlier presses of the same keys left no entry,
    // so the list holds just the two made after editing ended.
    EXPECT_EQ(window.actions, (std::vector<std::int32_t>{66, 442}));
}

TEST_F(ScoreWindowMenusXTest, TheLoopsIdleWorkBringsTheMenuBarUpToDate)
{
    QelScoreWindow window;
    openShown(window);
    Flat_menu& edit = *window.commands().menus().bar->items()[1].submenu;
    // Looks the item up anew each time instead of keeping a reference. If it is missing, the test
    // is marked as failed and the first item is returned, so that the caller still has a valid
    // reference.
    const auto undo = [&]() -> Flat_menu::Item& {
        for (Flat_menu::Item& item : edit.items())
            if (item.command == 32782)
                return item;
        ADD_FAILURE() << "no Undo";
        return edit.items().front();
    };
    // A state changed outside a menu's opening reaches the bar once the
    // loop has nothing else to do.
    for (const bool enabled : {false, true, false}) {
        window.commands().menus().states.setEnabled(32782, enabled);
        // The change is only noted at this point. The bar's item follows when the loop below
        // becomes idle, and the note is then cleared.
        EXPECT_TRUE(window.commands().menus().states.dirty());
        EXPECT_TRUE(display->runUntil([&] { return undo().grayed == !enabled; }, 2000)) << enabled;
    }
    EXPECT_FALSE(window.commands().menus().states.dirty());
}

TEST_F(ScoreWindowMenusXTest, CloseQuitAndTheCloseBoxRunThePostedClosePath)
{
    // Hands the command to the window's message handler directly, the way the window's own
    // messages arrive, without going through a menu.
    const auto command = [](QelScoreWindow& window, std::int32_t id) {
        std::intptr_t result = 0;
        window.ProcessWindowMessage(window.frameWindow()->id(), kMsgCommand, commandParam(id), 0, result);
    };
    struct Case {
        const char* what;
        std::int32_t command;  // 0: the close box
        bool windowStays;
    };
    // The last window: Close keeps it with the launch screen over a new
    // score, Quit and the close box end it.
    const Case cases[] = {{"Close", 32805, true}, {"Quit", 32799, false}, {"close box", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so each one is the last window open when it is closed.
        QelScoreWindow window;
        openShown(window);
        // Marks the document as modified, without which closing would have no reason to ask about
        // saving. The scripted answer No then lets the close go on.
        window.document()->countChange();
        prompts.answers = {QelAnswer::No};
        prompts.asked.clear();
        if (c.command != 0)
            command(window, c.command);
        else
            input->closeBox(*window.frameWindow());
        // Nothing closes inside the command or the close box's handler.
        EXPECT_TRUE(window.hasDocument());
        EXPECT_TRUE(prompts.asked.empty());
        const auto launchScreen = [&] { return window.hasDocument() && window.uiState().modes().isLaunchMode(); };
        // Ends on either outcome, a window without a document or one showing the launch screen, so
        // a wrong result is reported by the checks below and not by a timeout.
        ASSERT_TRUE(display->runUntil([&] { return !window.hasDocument() || launchScreen(); }, 5000));
        EXPECT_EQ(prompts.asked.size(), 1u) << "the save question";
        EXPECT_EQ(launchScreen(), c.windowStays);
        // The result of this wait is left unused because the next line judges it. A window that
        // should stay is watched for 300 ms to see that it is not destroyed after all, and the
        // others get up to 5 seconds to go.
        display->runUntil([&] { return window.frame().frameDestroyed(); }, c.windowStays ? 300 : 5000);
        EXPECT_EQ(window.frame().frameDestroyed(), !c.windowStays);
    }
}

TEST_F(ScoreWindowMenusXTest, F11TwiceRestoresTheFrame)
{
    QelScoreWindow window;
    openShown(window);
    win::Window& frame = *window.frameWindow();
    const win::Point before = frame.positionOnRoot();
    const win::Size root = display->rootSize();
    // The key goes to whichever window has the focus, so the frame takes it and the server is
    // synchronised before F11 is sent.
    frame.focus();
    display->sync();
    input->moveToWindow(frame, 300, 200);
    input->tap(0xffc8);  // F11
    // Full screen arrives as a later change of size. Once the width equals the screen's, the
    // height and position can be checked.
    ASSERT_TRUE(display->runUntil([&] { return frame.size().width == root.width; }, 5000));
    EXPECT_TRUE(window.frame().isFullScreen());
    EXPECT_EQ(frame.size().height, root.height);
    EXPECT_EQ(frame.positionOnRoot().x, 0);
    // The frame now covers the screen, so the same point inside it lies elsewhere on the screen
    // and the pointer is moved again.
    input->moveToWindow(frame, 300, 200);
    input->tap(0xffc8);
    ASSERT_TRUE(display->runUntil([&] { return frame.size().width == 640; }, 5000));
    EXPECT_FALSE(window.frame().isFullScreen());
    EXPECT_EQ(frame.size().height, 400);
    // Compared with the position read before the first press and not with 20 and 30, so the test
    // does not depend on where the frame was actually put.
    EXPECT_EQ(frame.positionOnRoot().x, before.x);
    EXPECT_EQ(frame.positionOnRoot().y, before.y);
}

TEST_F(ScoreWindowMenusXTest, TheToolbarsAlertReachesTheUserAsAWarningBox)
{
    Recording_window window;
    openShown(window);
    ASSERT_NE(window.toolbarView(), nullptr);
    ASSERT_NE(window.toolbarView()->panel(), nullptr);
    UI_interface& toolbar = *window.toolbarView()->panel();
    // Raised on the toolbar's panel and then passed on by servicing the toolbar view by hand, so
    // this part needs no event loop.
    toolbar.showAlert(u"The file could not be written.", u"Audio Export", ustring());
    window.toolbarView()->serviceRequests();
    EXPECT_EQ(prompts.warnings, std::vector<ustring>{u"The file could not be written."});

    // The window's own prompts: the box with the warning sign.
    setWindowPrompts(nullptr);
    // The box holds up its caller until it is answered, so the steps are queued before the alert
    // is raised. The first waits for a box beyond those already counted, and the second reads it
    // and closes it with Return.
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        EXPECT_EQ(shown->caption(), u"Audio Export");
        EXPECT_EQ(shown->itemText(kMessageBoxText), u"The file could not be written.");
        EXPECT_GT(shown->control(kMessageBoxText)->frame().x, 32) << "the text makes room for the warning sign";
        input->tap(win::kKeyReturn);
        return true;
    });
    toolbar.showAlert(u"The file could not be written.", u"Audio Export", ustring());
    window.toolbarView()->serviceRequests();
    // The scripted prompts are put back before the checks, so nothing later in the test can stop
    // at a real box.
    setWindowPrompts(&prompts);
    EXPECT_TRUE(script->finished()) << "no box showed the toolbar's message";
}

TEST_F(ScoreWindowMenusXTest, ANarrowWindowPutsTheTitlesThatDoNotFitInTheChevron)
{
    Recording_window window;
    openShown(window);
    const CCommandBarXPCtrl& bar = *QelWindowFrame_test_access::commandBar(window.frame());
    win::Window& frame = *window.frameWindow();
    EXPECT_FALSE(bar.chevronShown()) << "every title fits 640 pixels";
    frame.resize(150, 400);
    // Waits for the bar's own width and not the frame's, because the bar is a separate window and
    // its layout is what the checks read.
    ASSERT_TRUE(display->runUntil([&] { return bar.window()->size().width == 150; }, 5000));
    EXPECT_TRUE(bar.chevronShown());
    // Fewer buttons shown than exist means the rest went to the chevron, which must end exactly at
    // the bar's right edge, at 150.
    EXPECT_LT(bar.shownButtons(), bar.buttonCount());
    EXPECT_EQ(bar.chevronRect().right(), 150);
    frame.resize(640, 400);
    ASSERT_TRUE(display->runUntil([&] { return bar.window()->size().width == 640; }, 5000));
    EXPECT_FALSE(bar.chevronShown()) << "the titles come back";
}

TEST_F(ScoreWindowMenusXTest, MenusOpenWithTheirStatesAndRunTheirCommands)
{
    Recording_window window;
    openShown(window);
    CCommandBarXPCtrl& bar = *QelWindowFrame_test_access::commandBar(window.frame());
    Menu_tracker* tracker = nullptr;
    int trackings = 0;
    // Runs each time a menu is shown. The count lets a step wait for a particular opening: 1 is
    // File, 2 Edit, 3 View, and 4 View again after the command.
    Menu_tracker_test_access::setShownHook([&](Menu_tracker& t) {
        tracker = &t;
        ++trackings;
    });
    // Clicks the middle of a title, as a user would, so the bar's own tracking opens the menu.
    const auto openTitle = [&](std::size_t index) {
        const win::Rect r = CCommandBarXPCtrl_test_access::buttonRect(bar, index);
        clickAt(*bar.window(), r.x + r.width / 2, r.y + r.height / 2);
    };
    // The first of the open menus is the one dropped from the bar. It may be used only once the
    // hook has set the tracker, so the steps wait for the count first.
    const auto openMenu = [&]() -> CFlatMenuWindow& { return *tracker->openMenus().front(); };
    // The bar's own menu behind the open one, whose items a twin changes.
    const auto barMenu = [&](std::size_t title) -> Flat_menu& {
        Flat_menu& menu = *bar.menu()->items()[title].submenu;
        // The open window must show this very menu object. Only then does changing an item of the
        // bar's menu change what the open window paints.
        EXPECT_EQ(&openMenu().menu(), &menu);
        return menu;
    };
    // Gives the item's place in the menu, which itemRect and the checks need. A missing command
    // fails the test and yields 0.
    const auto itemPosition = [&](const Flat_menu& menu, std::int32_t command) {
        for (std::size_t i = 0; i < menu.items().size(); ++i)
            if (menu.items()[i].command == command)
                return i;
        ADD_FAILURE() << "no item " << command;
        return std::size_t(0);
    };

    // Lives outside the steps because the picture is taken in the third menu and compared in the
    // fourth.
    std::unique_ptr<platform::gfx::RasterSurface> handlesOff;
    // A step that returns false is tried again, and one that returns true makes way for the next.
    // The steps are only queued here and run in the single wait near the end of the test.
    script->then([&] {
        openTitle(0);
        return true;
    });
    script->then([&] { return trackings == 1; });
    script->then([&] {
        display->sync();
        const Flat_menu& file = openMenu().menu();
        EXPECT_FALSE(file.items()[itemPosition(file, 32799)].grayed) << "Quit";
        EXPECT_FALSE(file.items()[itemPosition(file, 32803)].grayed) << "Open";
        EXPECT_FALSE(file.items()[itemPosition(file, 32938)].grayed) << "Export MIDI has its handler";
        EXPECT_FALSE(file.items()[itemPosition(file, 32937)].grayed) << "Export Audio has its handler";
        EXPECT_TRUE(matchesPicture(*openMenu().window(), "score_window_file_menu.png", kFileMenuTolerance));
        // Its twin: Export MIDI greyed.
        barMenu(0).items()[itemPosition(file, 32938)].grayed = true;
        // The item was changed behind the window's back, so it is told to repaint. The comparison
        // waits for the next step, which gives the loop a chance to paint.
        openMenu().window()->invalidateAll();
        return true;
    });
    script->then([&] {
        EXPECT_TRUE(differsFromPicture(*openMenu().window(), "score_window_file_menu.png", kFileMenuTolerance))
            << "guards Export MIDI enabled: the menu with it greyed must not match";
        // The bar's menu is the real one, so the item gets its state back before the test moves
        // on.
        barMenu(0).items()[itemPosition(openMenu().menu(), 32938)].grayed = false;
        // Along the bar to Edit.
        const win::Rect edit = CCommandBarXPCtrl_test_access::buttonRect(bar, 1);
        // While a menu is open, moving the pointer over another title is enough to open that one,
        // with no click. This starts the next tracking.
        input->moveToWindow(*bar.window(), edit.x + edit.width / 2, edit.y + edit.height / 2);
        return true;
    });
    script->then([&] { return trackings == 2; });
    script->then([&] {
        display->sync();
        const Flat_menu& edit = openMenu().menu();
        EXPECT_TRUE(edit.items()[itemPosition(edit, 32782)].grayed) << "nothing to undo";
        EXPECT_TRUE(edit.items()[itemPosition(edit, 32783)].grayed);
        // The submenu is found by its place, three items above command 32920. An item added
        // between the two would shift what this checks.
        EXPECT_FALSE(edit.items()[itemPosition(edit, 32920) - 3].grayed) << "the Select Special submenu";
        EXPECT_TRUE(matchesPicture(*openMenu().window(), "score_window_edit_menu.png", kEditMenuTolerance));
        // Its twin: Undo enabled.
        barMenu(1).items()[itemPosition(edit, 32782)].grayed = false;
        openMenu().window()->invalidateAll();
        return true;
    });
    script->then([&] {
        EXPECT_TRUE(differsFromPicture(*openMenu().window(), "score_window_edit_menu.png", kEditMenuTolerance))
            << "guards Undo greyed: the menu with it enabled must not match";
        barMenu(1).items()[itemPosition(openMenu().menu(), 32782)].grayed = true;
        const win::Rect view = CCommandBarXPCtrl_test_access::buttonRect(bar, 2);
        input->moveToWindow(*bar.window(), view.x + view.width / 2, view.y + view.height / 2);
        return true;
    });
    script->then([&] { return trackings == 3; });
    script->then([&] {
        display->sync();
        CFlatMenuWindow& view = openMenu();
        EXPECT_FALSE(view.menu().items()[itemPosition(view.menu(), 33609)].grayed) << "pages, not continuous";
        EXPECT_TRUE(matchesPicture(*view.window(), "score_window_view_menu.png", kViewMenuTolerance));
        // Taken before the pointer moves onto an item, so the picture holds no highlight and can
        // be compared with the stored one.
        handlesOff = view.window()->readPixels();
        const win::Rect r = view.itemRect(itemPosition(view.menu(), 33609));
        input->moveToWindow(*view.window(), r.x + r.width / 2, r.y + r.height / 2);
        input->click(win::Button::left);
        return true;
    });
    // The action is recorded just before it is performed, so its arrival shows that the click
    // reached the command.
    script->then([&] { return !window.actions.empty(); });
    script->then([&] {
        EXPECT_TRUE(window.uiState().modes().showDragHandles()) << "handles on";
        openTitle(2);
        return true;
    });
    script->then([&] { return trackings == 4; });
    script->then([&] {
        display->sync();
        const Flat_menu& view = openMenu().menu();
        EXPECT_TRUE(view.items()[itemPosition(view, 33609)].checked);
        EXPECT_TRUE(matchesPicture(*openMenu().window(), "score_window_view_menu_handles.png", kViewMenuTolerance));
        // Each of the two View menus is the other's twin.
        auto handlesOn = openMenu().window()->readPixels();
        EXPECT_TRUE(handlesOff && handlesOn);
        if (handlesOff && handlesOn) {
            // The two pictures are checked crosswise, each against the other's stored image, which
            // shows that the tolerance is tight enough to notice the check mark.
            EXPECT_TRUE(test_support::differsFromGolden(*handlesOn, testDataFolder() / "score_window_view_menu.png",
                                                        kViewMenuTolerance))
                << "guards Show Layout Handles unchecked: the menu with it checked must not match";
            EXPECT_TRUE(test_support::differsFromGolden(
                *handlesOff, testDataFolder() / "score_window_view_menu_handles.png", kViewMenuTolerance))
                << "guards Show Layout Handles checked: the menu with it unchecked must not match";
        }
        // Closes the menu, and the next step waits until no title is open, so that Ctrl+L goes to
        // the window and not to the menu.
        input->tap(win::kKeyEscape);
        return true;
    });
    script->then([&] { return bar.openButton() < 0; });
    script->then([&] {
        window.frameWindow()->focus();
        display->sync();
        input->moveToWindow(*window.frameWindow(), 300, 200);
        // Control is held down while L is tapped and then released, so that it does not remain
        // pressed for later input.
        input->key(win::kKeyControlL, true);
        input->tap('l');
        input->key(win::kKeyControlL, false);
        return true;
    });
    script->then([&] { return window.actions.size() == 2; });
    // Runs all the queued steps. The 60 seconds cover the whole script and not one step.
    ASSERT_TRUE(display->runUntil([&] { return script->finished(); }, 60000));
    EXPECT_EQ(window.actions, (std::vector<std::int32_t>{86, 86})) << "the menu item, then Ctrl+L";
    // The same action, 86, ran twice: the first turned the handles on and the second turned them
    // off, which shows that it toggles.
    EXPECT_FALSE(window.uiState().modes().showDragHandles()) << "handles off again";
}

TEST_F(ScoreWindowMenusXTest, ClientMessagesOfOtherClientsAreNoWindowMessages)
{
    Recording_window window;
    openShown(window);
    win::Window& frame = *window.frameWindow();
    int captions = 0;
    // Counts title changes, the visible effect that the second message would have if the window
    // accepted it.
    window.frame().setCaptionHandler([&](const ustring&) { ++captions; });
    // Another client sends what would be WM_COMMAND "Copy" and WM_USER+11.
    xcb_connection_t* conn = xcb_connect(server->displayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(conn), 0);
    for (const std::uint32_t message : {kMsgCommand, kMsgUpdateDocumentTitle}) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = frame.id();
        // A predefined atom gives the event a valid type, while the window's message number
        // travels in the first data word.
        event.type = XCB_ATOM_WM_COMMAND;
        event.data.data32[0] = message;
        // The second word is one the window could act on, Copy's command or the open document's
        // own id. A message that got through would therefore leave a trace.
        event.data.data32[1] = message == kMsgCommand ? 32786 : std::uint32_t(window.document()->model().documentId());
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client selected.
        xcb_send_event(conn, 0, frame.id(), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }
    // A round trip of the other client: the server has sent its events on
    // to us, ahead of the reply to our own round trip in settle.
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    xcb_disconnect(conn);
    test_support::settle(*display);
    // Neither message had an effect: no action was recorded and the title was not set.
    EXPECT_TRUE(window.actions.empty());
    EXPECT_EQ(captions, 0);
}
