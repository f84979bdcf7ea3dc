// The tablature tuning, Clear Special, Go To, Zoom To, Tweak Dynamics and
// Randomize Events dialogs under a private Xvfb: what they open with, what
// they read back on OK and Cancel, and what they remember for the next run.
#include "dialog_window_fixture.h"

#include "text/text_convert.h"

#include "tests/ui-win32/dialogs/dialog_memory_reset.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/qeldialogmemory.h"
#include "ui-win32/dialogs/qeleditselectspecialdlg.h"
#include "ui-win32/dialogs/qelgotodlg.h"
#include "ui-win32/dialogs/qelrandomizeeventsdlg.h"
#include "ui-win32/dialogs/qeltabtuningdlg.h"
#include "ui-win32/dialogs/qeltweakdynamicsdlg.h"
#include "ui-win32/dialogs/qelzoomdlg.h"

#include <string>
#include <vector>

namespace {

// Each test opens one or more dialogs and drives each from a single step, handed to run. That
// method queues a wait for the first paint and then the step, and blocks in runModal, so the step
// must end by clicking a button that closes the dialog. Later dialogs in a test show what earlier
// ones left in memory kept outside the dialog objects, which makes the order of the runs matter.
// For the same reason that memory is cleared both before and after each test.
class ToolDialogTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        forgetDialogMemory();
    }
    void TearDown() override
    {
        // Clearing on the way out as well keeps these values from later tests in the same process
        // that use another fixture.
        forgetDialogMemory();
        DialogWindowTest::TearDown();
    }
    static bool checked(Dialog& dialog, std::int32_t id)
    {
        // Only kChecked counts as checked; any other state gives false. The id must name a button
        // control of this dialog.
        return dialog.controlAs<Button_control>(id)->checkState() == kChecked;
    }
    static void click(Dialog& dialog, std::int32_t id) { dialog.controlAs<Button_control>(id)->click(); }
    // Runs the dialog; the step sees it painted and ends it.
    int run(Dialog& dialog, const std::function<void()>& step)
    {
        script->then([&] { return dialog.painted(); });
        // The wrapper supplies the true that marks the step as done, so the tests can pass plain
        // void lambdas. Those may capture locals by reference, since the dialog has closed before
        // run returns.
        script->then([step] {
            step();
            return true;
        });
        const int result = dialog.runModal(*display, nullptr);
        // This catches a dialog that closed before its step had run, when the checks inside the
        // step would have been skipped silently.
        EXPECT_TRUE(script->finished());
        return result;
    }
};

TEST_F(ToolDialogTest, TabTuningOpensWithTheStringsLastFirstAndStaysOpenOnAFault)
{
    Score_tab_tuning guitar;
    guitar.setStandardGuitarTuning();
    std::vector<std::string> faults;
    QelTabTuningDlg dialog;
    dialog.loadTuning(guitar);
    // Set to false on purpose: the box must open checked all the same, as the step verifies.
    dialog.m_showCapoText = false;
    // Faults are collected in a list, so the step can check both their text and that no further
    // one was added.
    dialog.m_show_fault = [&](QelTabTuningDlg&, const ustring& text) { faults.push_back(toUtf8(text)); };
    const int result = run(dialog, [&] {
        EXPECT_EQ(dialog.itemText(kTabTuningText), u"E2 A2 D3 G3 B3 E4");
        EXPECT_EQ(dialog.itemText(kTabTuningCapo), u"0");
        EXPECT_FALSE(checked(dialog, kTabTuningShowTuning));
        EXPECT_TRUE(checked(dialog, kTabTuningShowCapo)) << "checked whatever it was";

        // Only the last pitch is wrong, as H4 is no pitch name here, and that is enough to refuse
        // the whole text.
        dialog.setItemText(kTabTuningText, u"E2 A2 D3 G3 B3 H4");
        click(dialog, kIdOk);
        EXPECT_EQ(faults, std::vector<std::string>{"Tablature tuning is not valid."});
        EXPECT_TRUE(dialog.modalRunning()) << "the dialog stays open";

        // Show Tuning is already unchecked, so this click leaves both boxes off.
        click(dialog, kTabTuningShowCapo);
        click(dialog, kIdOk);
        // The text still ends in H4, yet no second fault comes: with both boxes off, OK stops
        // before the tuning is checked.
        EXPECT_EQ(faults.size(), 1u) << "both boxes unchecked: OK does nothing";
        EXPECT_TRUE(dialog.modalRunning());

        click(dialog, kTabTuningShowTuning);
        // The separators are mixed and one is doubled, which must not produce an empty string. E-4
        // is another spelling of E flat 4.
        dialog.setItemText(kTabTuningText, u"D2,A2;D3\tG3  B3 E-4");
        dialog.setItemText(kTabTuningCapo, u"2");
        click(dialog, kIdOk);
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(faults.size(), 1u);
    // An assertion, since the lines below index strings 1 to 6.
    ASSERT_EQ(dialog.m_tuning.stringCount(), 6u);
    // The text runs from the last string to the first, so E-4, typed last, becomes string 1, and
    // D2, typed first, becomes string 6.
    EXPECT_EQ(toUtf8(dialog.m_tuning.tabPitch(1).toString()), "Eb4") << "string 1 first";
    EXPECT_EQ(toUtf8(dialog.m_tuning.tabPitch(6).toString()), "D2");
    EXPECT_EQ(dialog.m_tuning.capo(), 2);
    EXPECT_TRUE(dialog.m_showStringTuning);
    EXPECT_FALSE(dialog.m_showCapoText);

    QelTabTuningDlg again;
    again.loadTuning(dialog.m_tuning);
    again.m_showCapoText = false;
    EXPECT_EQ(run(again,
                  [&] {
                      EXPECT_TRUE(checked(again, kTabTuningShowCapo)) << "reopened: Show Capo Text checked again";
                      // The text is written afresh from the stored pitches: single spaces
                      // throughout, and Eb4 where E-4 was typed.
                      EXPECT_EQ(again.itemText(kTabTuningText), u"D2 A2 D3 G3 B3 Eb4");
                      click(again, kTabTuningShowCapo);
                      // The rule that one box must be checked holds back OK only; Cancel has to
                      // get out of the same state.
                      click(again, kIdCancel);
                  }),
              kIdCancel)
        << "Cancel closes with both boxes unchecked";
}

TEST_F(ToolDialogTest, ClearSpecialShowsItsRecordAndReadsItBackOnCancel)
{
    // The dialog starts from the remembered flags, which SetUp has just cleared to their first
    // state.
    QelEditSelectSpecialDlg dialog(rememberedClearSpecial());
    EXPECT_EQ(run(dialog,
                  [&] {
                      EXPECT_TRUE(checked(dialog, kClearSpecialLowerVoice));
                      EXPECT_TRUE(checked(dialog, kClearSpecialUpperVoice));
                      EXPECT_FALSE(checked(dialog, 4264)) << "Dynamics";
                      click(dialog, 4264);
                      click(dialog, kClearSpecialUpperVoice);
                      click(dialog, kIdCancel);
                  }),
              kIdCancel);
    // Control 4264 and flag 5 are the same item. As the flags change on Cancel too, a caller can
    // tell the two endings apart only by the result of runModal.
    EXPECT_TRUE(dialog.m_flags[5]) << "Dynamics read back after Cancel";
    EXPECT_FALSE(dialog.m_flags[kSpecialUpperVoice]);
    EXPECT_TRUE(anySpecialItem(dialog.m_flags));
    EXPECT_FALSE(anySpecialItem(initialSpecialFlags()));
}

TEST_F(ToolDialogTest, GoToRemembersTheTextsOfTheLastGo)
{
    QelGoToDlg first;
    EXPECT_EQ(run(first,
                  [&] {
                      // Empty because SetUp cleared the memory; a text left by another test would
                      // show up here.
                      EXPECT_EQ(first.itemText(kGoToMeasure), u"");
                      first.setItemText(kGoToMeasure, u"12");
                      first.setItemText(kGoToRehearsal, u"B");
                      click(first, kIdOk);
                  }),
              kIdOk);
    EXPECT_EQ(first.m_measure, u"12");
    EXPECT_EQ(first.m_rehearsal, u"B");

    QelGoToDlg second;
    EXPECT_EQ(run(second,
                  [&] {
                      EXPECT_EQ(second.itemText(kGoToMeasure), u"12");
                      EXPECT_EQ(second.itemText(kGoToRehearsal), u"B");
                      // This 5 is typed and then cancelled, so the third dialog must show 12 and
                      // not 5.
                      second.setItemText(kGoToMeasure, u"5");
                      click(second, kIdCancel);
                  }),
              kIdCancel);

    QelGoToDlg third;
    EXPECT_EQ(run(third,
                  [&] {
                      EXPECT_EQ(third.itemText(kGoToMeasure), u"12") << "Cancel kept the texts of the last Go";
                      click(third, kIdCancel);
                  }),
              kIdCancel);
}

// A text that is no number does not keep the dialog open: OK closes it with one beep and the old
// zoom. So "abc" leaves 123.4, while "150" gives 150.0 without a beep.
TEST_F(ToolDialogTest, ZoomKeepsItsValueForTextThatIsNoNumber)
{
    const struct {
        const char16_t* typed;
        double zoom;
        int beeps;
    } cases[] = {{u"abc", 123.4, 1}, {u"150", 150.0, 0}};
    for (const auto& c : cases) {
        QelZoomDlg dialog;
        dialog.m_zoomPercent = 123.4;
        int beepsBefore = 0;
        EXPECT_EQ(run(dialog,
                      [&] {
                          EXPECT_EQ(dialog.itemText(kZoomPercent), u"123.4");
                          EXPECT_FALSE(dialog.control(kZoomAdjustToStaffLines)->visible());
                          dialog.setItemText(kZoomPercent, c.typed);
                          // beepCount() is compared as a difference, so it is read just before OK;
                          // beeps from the other case or from opening the dialog do not count.
                          beepsBefore = Dialog_test_access::beepCount();
                          click(dialog, kIdOk);
                      }),
                  kIdOk);
        EXPECT_DOUBLE_EQ(dialog.m_zoomPercent, c.zoom) << toUtf8(c.typed);
        EXPECT_EQ(Dialog_test_access::beepCount() - beepsBefore, c.beeps);
    }
}

// The percent box says what it holds: a label before it, the unit after it,
// both on its row and clear of the box and the button.
TEST_F(ToolDialogTest, ZoomBoxHasALabelBeforeItAndItsUnitAfterIt)
{
    QelZoomDlg dialog;
    dialog.m_zoomPercent = 100.0;
    std::vector<std::u16string> before, after;
    EXPECT_EQ(run(dialog,
                  [&] {
                      const Dialog_control* box = dialog.control(kZoomPercent);
                      const Dialog_control* ok = dialog.control(kIdOk);
                      // If either control is missing, both lists stay empty and the comparisons
                      // after the run fail, without a null pointer being used.
                      if (box != nullptr && ok != nullptr) {
                          const platform::window::Rect edit = box->frame();
                          for (const auto& c : dialog.controls()) {
                              const platform::window::Rect f = c->frame();
                              // Two frames share a row when their vertical spans overlap; touching
                              // edges are not enough. With a box from 10 to 22, a text starting at
                              // 22 is off the row, and one starting at 21 is on it.
                              const bool onRow = f.y < edit.bottom() && edit.y < f.bottom();
                              if (c->kind() != Control_kind::static_text || !c->visible() || !onRow)
                                  continue;
                              // A text that overlaps the box fits neither branch, so it is missing
                              // from both lists and the test fails.
                              if (f.right() <= edit.x)
                                  before.push_back(c->text());
                              else if (f.x >= edit.right() && f.right() <= ok->frame().x)
                                  after.push_back(c->text());
                          }
                      }
                      click(dialog, kIdOk);
                  }),
              kIdOk);
    // The whole list is compared, so a second visible text on the row to the left of the box would
    // fail as well.
    EXPECT_EQ(before, std::vector<std::u16string>{u"Zoom:"}) << "a label left of the box";
    EXPECT_EQ(after, std::vector<std::u16string>{u"%"}) << "the unit between the box and OK";
}

TEST_F(ToolDialogTest, TweakRemembersTheTextOfTheLastOk)
{
    QelTweakDynamicsDlg first;
    EXPECT_EQ(run(first,
                  [&] {
                      first.setItemText(kTweakText, u".5");
                      click(first, kIdOk);
                  }),
              kIdOk);
    EXPECT_EQ(first.m_tweak, u".5");
    QelTweakDynamicsDlg second;
    EXPECT_EQ(run(second,
                  [&] {
                      // The text is remembered as typed, not as a number, so it comes back as .5
                      // and not as 0.5.
                      EXPECT_EQ(second.itemText(kTweakText), u".5");
                      EXPECT_EQ(second.caption(), u"") << "no title";
                      click(second, kIdCancel);
                  }),
              kIdCancel);
}

TEST_F(ToolDialogTest, RandomizeSlidersFollowTypedVelocitiesAndTheEnableRule)
{
    QelRandomizeEventsDlg dialog;
    EXPECT_EQ(run(dialog,
                  [&] {
                      EXPECT_EQ(dialog.itemText(kRandomizeLowestText), u"80");
                      EXPECT_EQ(dialog.itemText(kRandomizeHighestText), u"90");
                      EXPECT_EQ(dialog.itemText(kRandomizeBeginNumber), u"0");
                      EXPECT_FALSE(dialog.control(kRandomizeKeepDurations)->enabled());

                      // A typed velocity moves its slider when the edit loses the focus.
                      dialog.setItemText(kRandomizeLowestText, u"200");
                      dialog.setItemText(kRandomizeHighestText, u"abc");
                      // The lowest edit takes the focus only to lose it on the next line, and that
                      // loss is what moves the sliders.
                      dialog.focusControl(kRandomizeLowestText);
                      dialog.focusControl(kRandomizeBeginnings);
                      // The typed 200 is held at 127, the top of the range, and "abc" in the other
                      // edit counts as 0. That slider follows too, though the step never focuses
                      // its edit.
                      EXPECT_EQ(dialog.controlAs<Trackbar_control>(kRandomizeLowestSlider)->position(), 127);
                      EXPECT_EQ(dialog.controlAs<Trackbar_control>(kRandomizeHighestSlider)->position(), 0);

                      click(dialog, kRandomizeBeginnings);
                      EXPECT_TRUE(dialog.control(kRandomizeKeepDurations)->enabled());
                      // Keeping the durations leaves the endings nothing of their own to set, so
                      // their box and slider are disabled.
                      click(dialog, kRandomizeKeepDurations);
                      EXPECT_FALSE(dialog.control(kRandomizeEndings)->enabled());
                      EXPECT_FALSE(dialog.control(kRandomizeEndSlider)->enabled());
                      // Unchecking the beginnings disables Keep Durations but does not uncheck it,
                      // so the endings stay disabled. After OK m_keepDurations is still true.
                      click(dialog, kRandomizeBeginnings);
                      EXPECT_FALSE(dialog.control(kRandomizeKeepDurations)->enabled());
                      EXPECT_FALSE(dialog.control(kRandomizeEndings)->enabled()) << "stays disabled";

                      // One slider's move rewrites all the number texts, so the 200 still standing
                      // in the lowest edit becomes 127 before OK reads it.
                      dialog.controlAs<Trackbar_control>(kRandomizeBeginSlider)->userMove(40);
                      EXPECT_EQ(dialog.itemText(kRandomizeBeginNumber), u"40");
                      click(dialog, kRandomizeVelocities);
                      click(dialog, kIdOk);
                  }),
              kIdOk);
    EXPECT_TRUE(dialog.m_velocities);
    // Clicked twice, so off again, yet its slider's 40 is still remembered below: the percentage
    // does not depend on the box.
    EXPECT_FALSE(dialog.m_beginnings);
    EXPECT_TRUE(dialog.m_keepDurations);
    EXPECT_EQ(dialog.m_lowestText, u"127") << "a slider's move wrote every number from its slider";
    EXPECT_EQ(rememberedRandomize().beginnings_percent, 40);
    EXPECT_EQ(rememberedRandomize().lowest_velocity, 127);

    // Another run, as from another window: the sliders where this one left them,
    // the boxes unchecked.
    QelRandomizeEventsDlg next;
    EXPECT_EQ(run(next,
                  [&] {
                      EXPECT_EQ(next.controlAs<Trackbar_control>(kRandomizeBeginSlider)->position(), 40);
                      EXPECT_EQ(next.itemText(kRandomizeLowestText), u"127");
                      // This box was checked when OK was clicked in the first run, so finding it
                      // unchecked shows that the boxes are not remembered with the sliders.
                      EXPECT_FALSE(checked(next, kRandomizeVelocities));
                      click(next, kIdCancel);
                  }),
              kIdCancel);
}

}  // namespace
