// The message boxes and the rich message dialogs under a private Xvfb,
// driven by keys and clicks of the server's test extension.
#include "dialog_window_fixture.h"
#include "tests/support/window/display_settle.h"

#include "text/text_convert.h"
#include "ui-win32/dialogs/crash_guard.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/drawn_presenter.h"
#include "ui-win32/dialogs/file_dialog.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/dialogs/qelrtfmsgdlg.h"
#include "util/app_messages.h"
#include "util/file_dialogs.h"
#include "util/util_localization.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace platform::window;

namespace {

// Each golden allows well under the pixels its guarded change makes differ:
// the focus on the default button: 642 of 42,090 pixels
constexpr test_support::PixelTolerance kMessageBoxTolerance{24, 0.004};

// A control that is missing counts as not shown, so EXPECT_FALSE on this passes for a hidden
// button and for an id the dialog does not have.
bool buttonShown(const Dialog& d, std::int32_t id)
{
    const Dialog_control* c = d.control(id);
    return c != nullptr && c->visible();
}

bool isDefault(const Dialog& d, std::int32_t id)
{
    const auto* b = d.controlAs<Button_control>(id);
    return b != nullptr && b->defaultStyle();
}

}  // namespace

// The steps are queued before runModal, because runModal returns only once the box has ended; the
// script works on the box in the meantime.
TEST_F(DialogWindowTest, MessageBoxAnswersEnterEscapeAndClicks)
{
    struct Case {
        const char* what;
        std::uint32_t key;  // 0: click the third button
        int result;
    };
    // Enter ends the box with the id of the default button (4082), a click with the id of the
    // button hit (4083), and Esc with 2. The result therefore tells Esc and a click on "&Cancel"
    // apart.
    const Case cases[] = {{"Enter", kKeyReturn, 4082}, {"Esc", kKeyEscape, 2}, {"click on &Cancel", 0, 4083}};
    for (const Case& c : cases) {
        QelMessageBox box;
        box.m_message = u"Do you want to revert to the most recently saved version of \"Song\"?";
        bool defaultsSeen = false;
        // Taken anew in each pass, since shownCount keeps growing: the first step must wait for
        // this pass's box and not be satisfied by the one before.
        const int before = shownCount;
        script->then([&] { return shownCount > before; });
        script->then([&] {
            EXPECT_FALSE(buttonShown(box, 4081)) << "no first label, no first button";
            EXPECT_EQ(box.itemText(4082), u"&OK");
            EXPECT_EQ(box.itemText(4083), u"&Cancel");
            EXPECT_TRUE(isDefault(box, 4082));
            EXPECT_FALSE(isDefault(box, 4083));
            EXPECT_EQ(box.focusedControl(), box.control(4082));
            EXPECT_EQ(box.caption(), u"Scrivo");
            // Checked after the run. If the box ended before this step, the expectations above
            // would not have run, and only this flag would show it.
            defaultsSeen = true;
            if (c.key != 0) {
                input->tap(c.key);
            } else {
                // Half the width and height added to the button's corner give its middle: a button
                // at x 100 that is 80 wide is clicked at x 140.
                const Rect r = box.control(4083)->frame();
                clickAt(*box.window(), r.x + r.width / 2, r.y + r.height / 2);
            }
            return true;
        });
        EXPECT_EQ(box.runModal(*display, nullptr), c.result) << c.what;
        EXPECT_TRUE(defaultsSeen) << c.what;
    }
}

TEST_F(DialogWindowTest, MessageBoxLooksAsReviewed)
{
    // One picture: the centred question over "Revert" (default) and "&Cancel".
    QelMessageBox box;
    box.m_message = u"Do you want to revert to the most recently saved version of \"Song\"?";
    // Only the label changes; the button keeps the id 4082 and stays the default one.
    box.m_button2 = u"Revert";
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] { return true; });
    script->then([&] {
        EXPECT_TRUE(matchesPicture(*box.window(), "message_box.png", kMessageBoxTolerance));
        input->tap(kKeyTab);
        return true;
    });
    // The tap only sends Tab. The picture is compared once the box has handled it and the focus
    // has arrived on 4083, otherwise the old look could still be on screen.
    script->then([&] { return box.focusedControl() == box.control(4083); });
    script->then([&] {
        // A share of 0.004 lets about 168 of the 42,090 pixels differ. The moved focus changes
        // 642, so this comparison has to fail; if it matched, the picture would no longer guard
        // the focus.
        EXPECT_TRUE(differsFromPicture(*box.window(), "message_box.png", kMessageBoxTolerance))
            << "guards the focus on the default button: the box with the focus on \"&Cancel\" must not match";
        input->tap(kKeyEscape);
        return true;
    });
    EXPECT_EQ(box.runModal(*display, nullptr), 2);
}

TEST_F(DialogWindowTest, MessageBoxButtonsFollowTheirLabelsAndDefault)
{
    // Without a third label the box has the single "&OK"; with no default
    // button Enter sends IDOK, which the box leaves alone, so it stays open.
    QelMessageBox box;
    box.m_message = u"The audio device could not be opened.";
    // The first label is empty to begin with, so clearing the third hides 4083 as well and leaves
    // 4082 as the one button shown.
    box.m_button3.clear();
    box.m_defaultButton = 0;
    const int before = shownCount;
    bool stillOpen = false;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        EXPECT_FALSE(buttonShown(box, 4081));
        EXPECT_TRUE(buttonShown(box, 4082));
        EXPECT_FALSE(buttonShown(box, 4083));
        for (std::int32_t id : {4081, 4082, 4083})
            EXPECT_FALSE(isDefault(box, id)) << id;
        input->tap(kKeyReturn);
        return true;
    });
    // Syncs with the display between the Enter and the check. Without this step the box could look
    // open merely because the key had not come in yet.
    script->then([&] {
        display->sync();
        return true;
    });
    script->then([&] {
        // Read before Esc is sent, since Esc ends the box. The flag starts as false, so a step
        // that is not reached fails the test too.
        stillOpen = box.window() != nullptr && box.modalRunning();
        input->tap(kKeyEscape);
        return true;
    });
    EXPECT_EQ(box.runModal(*display, nullptr), 2);
    EXPECT_TRUE(stillOpen) << "Enter without a default button leaves the box open";
}

namespace {

// Makes the deletion of the box visible to the test. The destructor writes through the reference,
// so the flag must outlive the box.
struct Counted_box final : QelModelessBox {
    explicit Counted_box(bool& freed) : m_freed(freed) {}
    ~Counted_box() override { m_freed = true; }
    bool& m_freed;
};

}  // namespace

TEST_F(DialogWindowTest, ModelessBoxClosedByItsPollFreesItself)
{
    bool freed = false;
    int polls = 0;
    // Made with new and not deleted here: m_deleteOnFinalMessage hands the box to itself. Once
    // freed is true the pointer dangles and must not be used.
    auto* box = new Counted_box(freed);
    box->m_button1.clear();
    box->m_button2.clear();
    box->m_button3.clear();
    box->m_message = u"Loading samples...";
    box->m_deleteOnFinalMessage = true;
    // The return value decides whether the box goes on: false closes it. The captured counter and
    // flag live in the test, which waits for the box to be gone before they go out of scope.
    box->m_pollFunction = [&](QelMessageBox&, std::intptr_t, std::intptr_t) {
        ++polls;
        return false;
    };
    ASSERT_TRUE(box->showModeless(*display, nullptr, u"Scrivo"));
    // Has to be read before runUntil, because the box no longer exists after its first tick.
    EXPECT_EQ(box->m_timerId, kMessageBoxPollTimer);
    ASSERT_TRUE(display->runUntil([&] { return freed; }, 3000)) << "the first tick's false closes and frees it";
    // A second poll would mean that the timer kept ticking after the function had answered false.
    EXPECT_EQ(polls, 1);
}

TEST_F(DialogWindowTest, ModelessBoxTakesNewTextsAndEscape)
{
    // Lives on the stack and leaves m_deleteOnFinalMessage alone, so the object outlasts its
    // window and window() can still be asked after Esc.
    QelModelessBox box;
    box.m_button1.clear();
    box.m_button2.clear();
    box.m_button3.clear();
    box.m_message = u"Opening Song...";
    ASSERT_TRUE(box.showModeless(*display, nullptr, u"Scrivo"));
    EXPECT_EQ(box.caption(), u"Scrivo");
    // showModeless returns while the box is open, so the test has to run the display's loop itself
    // until the box has been shown.
    ASSERT_TRUE(display->runUntil([&] { return shown == &box; }, 3000));
    // setText has to reach both the control and m_message. The empty text is tried as well, since
    // it must replace the old one and not be skipped as nothing to set.
    box.setText(u"Finishing...");
    EXPECT_EQ(box.itemText(kMessageBoxText), u"Finishing...");
    box.setText(u"");
    EXPECT_EQ(box.itemText(kMessageBoxText), u"");
    EXPECT_EQ(box.m_message, u"");
    for (std::int32_t id : {4081, 4082, 4083})
        EXPECT_FALSE(buttonShown(box, id)) << "the buttons stay as they were";
    // Every label empty: Esc (the hidden cancel button) still ends it.
    test_support::settle(*display);
    input->tap(kKeyEscape);
    ASSERT_TRUE(display->runUntil([&] { return box.window() == nullptr; }, 3000));
}

TEST_F(DialogWindowTest, RichMessageBindsTheCheckBoxToTheFlag)
{
    // One run of the dialog: flag is what the caller passes, start its value before, untick
    // whether the check box gets a click, key what ends the dialog, boxShown whether the check box
    // is visible, and end the flag's value afterwards.
    struct Case {
        const char* what;
        bool* flag;
        bool start;
        bool untick;
        std::uint32_t key;
        bool boxShown;
        bool end;
    };
    // Each case has a flag of its own, because the dialog writes into it; a shared one would carry
    // the false of one case into the start of the next.
    bool ticked = true, tickedEsc = true, kept = true;
    // A null flag hides the check box. Esc stores the unticked box just as Enter does, so the key
    // that closes the dialog makes no difference to the flag.
    const Case cases[] = {
        {"null flag", nullptr, false, false, kKeyReturn, false, false},
        {"unticked with Enter", &ticked, true, true, kKeyReturn, true, false},
        {"unticked with Esc", &tickedEsc, true, true, kKeyEscape, true, false},
        {"left ticked", &kept, true, false, kKeyReturn, true, true},
    };
    for (const Case& c : cases) {
        const int before = shownCount;
        script->then([&] { return shownCount > before; });
        script->then([&] {
            // showRichMessage makes the dialog itself, so the test reaches it through the
            // fixture's shown pointer.
            Dialog& d = *shown;
            EXPECT_EQ(d.control(kRichMessageAlwaysShow)->visible(), c.boxShown) << c.what;
            auto* box = d.controlAs<Button_control>(kRichMessageAlwaysShow);
            // Without a flag the hidden box must be unchecked too, which is why the expected value
            // is false for null whatever start says.
            EXPECT_EQ(box->checkState() == kChecked, c.flag != nullptr && c.start) << c.what;
            EXPECT_EQ(d.itemText(kRichMessageText),
                      u"Plug-ins/Instruments missing or disabled.\n{\\rtf1 kept as text}");
            if (c.untick) {
                // Clicks 6 in from the left edge at half the height, not in the middle as for the
                // push buttons.
                const Rect r = box->frame();
                clickAt(*d.window(), r.x + 6, r.y + r.height / 2);
            }
            return true;
        });
        // Lets the click come in before the next step sends the key that ends the dialog;
        // otherwise the flag could be stored with the tick still set.
        script->then([&] {
            display->sync();
            return true;
        });
        script->then([&] {
            input->tap(c.key);
            return true;
        });
        showRichMessage(u"Scrivo", u"Plug-ins/Instruments missing or disabled.\n{\\rtf1 kept as text}", c.flag);
        if (c.flag != nullptr) {
            // Compared after showRichMessage has returned, when the dialog has ended and the flag
            // has its final value.
            EXPECT_EQ(*c.flag, c.end) << c.what;
        }
    }
}

TEST_F(DialogWindowTest, RichMessageWrapsAndScrollsALongText)
{
    // Forty lines must come out as more than 80 rows, so on average each has to take at least
    // about two. A view that did not wrap would count about 40.
    ustring text;
    for (int i = 1; i <= 40; ++i)
        text += u"Warning " + utf8StringToWide(std::to_string(i)) +
                u": an instrument of this score could not be found in the sound library, so it plays silently.\n";
    QelRTFMsgDlg dialog;
    dialog.m_caption = u"Warnings...";
    dialog.m_text = text;
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        auto* view = dialog.controlAs<Text_view_control>(kRichMessageText);
        EXPECT_GT(view->lineCount(), 80) << "each long line wraps at the control's width";
        EXPECT_LT(view->visibleLines(), view->lineCount());
        // The target lies past the last possible top row, so the view has to stop where the last
        // page is full: with 120 rows and 20 visible, the first visible one is 100.
        view->scrollTo(view->lineCount());
        EXPECT_EQ(view->firstVisibleLine(), view->lineCount() - view->visibleLines());
        input->tap(kKeyReturn);
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
}

TEST_F(DialogWindowTest, RichActionDialogStaysOpenUntilClose)
{
    QelRTFMsgActionDlg dialog;
    dialog.m_caption = u"Scrivo";
    dialog.m_text = u"New sounds are available.";
    setAccountPageAddress(u"not-a-web-address");
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        input->tap(kKeyEscape);  // not handled: nothing happens
        return true;
    });
    script->then([&] {
        display->sync();
        return true;
    });
    // Runs after a sync, so an Esc that did end the dialog would have taken effect by now.
    script->then([&] {
        EXPECT_TRUE(dialog.modalRunning()) << "Esc does not end it";
        const Rect r = dialog.control(kRichActionClose)->frame();
        clickAt(*dialog.window(), r.x + r.width / 2, r.y + r.height / 2);
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kRichActionClose);
    EXPECT_FALSE(dialog.m_pageVisited);
}

namespace {

// A dialog whose command handler throws, or runs a second such dialog.
class Throwing_dialog final : public QelDialogImpl<Throwing_dialog> {
public:
    // Uses the message box's template, so it has the button 4082 and an Esc that arrives as
    // kIdCancel. The inner dialog is borrowed, not owned, and must outlive this one's run.
    explicit Throwing_dialog(Throwing_dialog* inner = nullptr)
        : QelDialogImpl<Throwing_dialog>(kMessageBoxTemplate), m_inner(inner)
    {}
    bool afterInner = false;

protected:
    // The button 4082 does one of two things: with an inner dialog it runs that one inside this
    // handler, without one it throws. So a press in the outer dialog and then in the inner one
    // makes an exception that has two modal runs to pass.
    void onCommand(std::int32_t id, std::int32_t) override
    {
        if (id == 4082 && m_inner != nullptr) {
            m_inner->runModal(*display(), window());
            // Reached only if the inner run returns normally; an exception from it skips this
            // line, which is how the test sees that the handler was left.
            afterInner = true;
        } else if (id == 4082) {
            throw std::runtime_error("broken handler");
        } else if (id == kIdCancel) {
            endDialog(kIdCancel);
        }
    }

private:
    Throwing_dialog* m_inner;
};

}  // namespace

TEST_F(DialogWindowTest, CrashGuardRecordsAHandlersExceptionAndHandsItToTheCaller)
{
    // The exception ends the modal runs it passes and reaches the code that
    // ran the outer dialog; the window layer's loop never sees it.
    crash_guard::reset();
    // Declared before outer, which holds a pointer to it, so inner is destroyed last.
    Throwing_dialog inner;
    Throwing_dialog outer(&inner);
    // Returns true so that a script step can end with the press and count as done.
    const auto pressOk = [&](Dialog& d) {
        const Rect r = d.control(4082)->frame();
        clickAt(*d.window(), r.x + r.width / 2, r.y + r.height / 2);
        return true;
    };
    int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        // Moved up to the present count before the click. The next wait then needs one more
        // dialog, the inner one, and is not met by the outer.
        before = shownCount;
        return pressOk(outer);
    });
    // Also waits for the paint, so the click goes to an inner dialog that is already on screen.
    script->then([&] { return shownCount > before && inner.painted(); });
    script->then([&] { return pressOk(inner); });
    bool thrown = false;
    try {
        outer.runModal(*display, nullptr);
    } catch (const std::runtime_error& e) {
        thrown = true;
        EXPECT_STREQ(e.what(), "broken handler");
    }
    EXPECT_TRUE(thrown) << "the exception reaches the caller of the outer dialog";
    EXPECT_FALSE(outer.afterInner) << "the handler that ran the inner dialog did not go on";
    EXPECT_EQ(inner.window(), nullptr) << "both runs ended and their windows are gone";
    EXPECT_EQ(outer.window(), nullptr);
    EXPECT_FALSE(outer.modalRunning());
    // The guard has kept the text although the exception was caught above: it records and passes
    // on, it does not swallow.
    EXPECT_EQ(crash_guard::userMessage(), u"broken handler");
    EXPECT_TRUE(crash_guard::cppFilterActive());
    EXPECT_TRUE(script->finished());

    // Afterwards the display runs dialogs as before.
    Throwing_dialog again;
    tapWhenShown(kKeyEscape);
    EXPECT_EQ(again.runModal(*display, nullptr), kIdCancel);
}

TEST_F(DialogWindowTest, PresenterShowsTheBoxOfShowMessage)
{
    // The presenter is set for the whole process, so the test takes it out again at its end;
    // otherwise later tests would show their messages through it.
    installDialogPresenter();
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        Dialog& d = *shown;
        EXPECT_EQ(d.itemText(kMessageBoxText), u"The score was saved.");
        EXPECT_EQ(d.caption(), u"Scrivo");
        EXPECT_FALSE(buttonShown(d, 4081));
        EXPECT_TRUE(buttonShown(d, 4082));
        EXPECT_FALSE(buttonShown(d, 4083)) << "one OK button";
        input->tap(kKeyReturn);
        return true;
    });
    // Returns after the box has been closed, so the script must have finished by the next line.
    showMessage(u"The score was saved.");
    EXPECT_TRUE(script->finished());
    setDialogPresenter(nullptr);
}

TEST_F(DialogWindowTest, MissingTemplateFailsTheRun)
{
    // No template has the id 4242. The run has to come back by itself with kDialogFailed, as no
    // script step is there to end it, and must leave no window behind.
    Dialog dialog(4242);
    EXPECT_EQ(dialog.runModal(*display, nullptr), kDialogFailed);
    EXPECT_EQ(dialog.window(), nullptr);
}

TEST_F(DialogWindowTest, DialogTextsAreTranslatedBeforeShowingAndKeptWithoutTranslation)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrivo-dialog-po-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "de");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the catalogue is loaded from it.
    std::ofstream(folder / "de" / "scorewindow.po") << "msgid \"Cancel\"\nmsgstr \"Abbrechen\"\n\n"
                                                       "msgid \"File &name:\"\nmsgstr \"Datei&name:\"\n";
    setLocalizationFolder(utf8StringToWide(folder.string()));
    loadLanguageCatalog(u"de");
    installDialogPresenter();
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        EXPECT_EQ(shown->itemText(kIdCancel), u"Abbrechen");
        // The access key comes from the translation: the mark stands before "name" in "File
        // &name:" and inside the word in "Datei&name:".
        EXPECT_EQ(shown->itemText(30012), u"Datei&name:");
        EXPECT_EQ(shown->itemText(30014), u"Files of &type:") << "no translation: the English text stays";
        input->tap(kKeyEscape);
        return true;
    });
    std::filesystem::path path;
    // Blocks until Esc closes the dialog, and a cancelled dialog answers false.
    EXPECT_FALSE(showOpenFileDialog(u"Scrivo Files", u"*.scrivo", u".scrivo", path));
    setDialogPresenter(nullptr);
    setLocalizationFolder(u"");
    std::filesystem::remove_all(folder);
}

namespace {

// A top-level window the user types in: the keys it gets and its focus.
struct Typing_window final : WindowListener {
    // Takes the press and drops the release, so one tap adds one entry.
    void onKey(Window&, const KeyEvent& event) override
    {
        if (event.down)
            keys.push_back(event.keysym);
    }
    // The parameter hides the member of the same name, hence the this.
    void onFocus(Window&, bool focused) override { this->focused = focused; }
    void onPaint(Window&, PaintContext&) override { painted = true; }
    std::vector<std::uint32_t> keys;
    bool focused = false;
    bool painted = false;
};

}  // namespace

// A box shown while the user types keeps the keyboard only when it has a
// control for keys: a notice without buttons leaves the keys to the window
// that had them, a box with a button takes them. The pointer stays off both
// windows, so only the keyboard focus decides where a key goes.
TEST_F(DialogWindowTest, ABoxTakesTheKeyboardOnlyWithAControlForKeys)
{
    struct Case {
        const char* what;
        bool button;
    };
    for (const Case c : {Case{"a notice without buttons", false}, Case{"a box with a button", true}}) {
        SCOPED_TRACE(c.what);
        Typing_window typing;
        WindowOptions options;
        options.title = "typing";
        options.frame = {0, 0, 240, 160};
        // Declared after typing, so the window is destroyed first and its listener is still there
        // while it closes.
        std::unique_ptr<Window> window = display->createWindow(options, &typing);
        ASSERT_TRUE(window);
        input->moveTo(screenSize.width - 2, screenSize.height - 2);
        ASSERT_TRUE(display->runUntil([&] { return typing.painted; }, 10000));
        // The typing window must really hold the keyboard before the box appears. Without the wait
        // below, the notice case could fail, or the button case pass, for want of any focus to
        // take.
        window->focus();
        ASSERT_TRUE(display->runUntil([&] { return typing.focused; }, 10000));

        QelModelessBox box;
        box.m_button2.clear();
        box.m_button3.clear();
        box.m_button1 = c.button ? u"Cancel" : u"";
        box.m_defaultButton = 1;
        box.m_message = u"Locating samples...";
        const int before = shownCount;
        ASSERT_TRUE(box.showModeless(*display, nullptr, u"Scrivo"));
        // Both conditions are needed. The box of the second pass may lie at the same stack address
        // as the first, so shown == &box alone could be met by the earlier one; the count rules
        // that out.
        ASSERT_TRUE(display->runUntil([&] { return shownCount > before && shown == &box; }, 10000));
        test_support::settle(*display);
        if (c.button) {
            input->tap(kKeyEscape);
            EXPECT_TRUE(display->runUntil([&] { return box.window() == nullptr; }, 10000)) << "Esc reaches the box";
            // Esc must reach the box alone and not the typing window as well.
            EXPECT_TRUE(typing.keys.empty());
        } else {
            input->tap('a');
            EXPECT_TRUE(display->runUntil([&] { return !typing.keys.empty(); }, 10000))
                << "the key reaches the window the user types in";
            // The expectation above does not stop the test when it fails, and front() on an empty
            // vector is undefined.
            if (!typing.keys.empty()) {
                EXPECT_EQ(typing.keys.front(), static_cast<std::uint32_t>('a'));
            }
            // The key went to the other window, so nothing has closed the notice; the test ends it
            // before the next pass.
            box.destroyWindow();
        }
    }
}
