// The Score Parts dialog under a private Xvfb: the rows from the view's
// order, the "Show" boxes, dragging a gapped selection, adding, editing and
// removing parts, and OK's one delta with its one undo step.
#include "dialog_window_fixture.h"
#include "part_dialogs_fixture.h"

#include "tests/ui-win32/dialogs/dialog_controls_test_access.h"
#include "ui-win32/dialogs/qelscoresetupdlg.h"

namespace {

using namespace part_dialogs_test;

class ScorePartsTest : public DialogWindowTest {
protected:
    List_control& rows(QelScoreSetupDlg& dialog) { return *dialog.controlAs<List_control>(kScoreSetupList); }
    // Each row's data holds its part's id, so this list shows the order of the parts however the
    // rows were moved.
    std::vector<std::intptr_t> rowIds(QelScoreSetupDlg& dialog)
    {
        std::vector<std::intptr_t> ids;
        for (std::int32_t i = 0; i < rows(dialog).count(); ++i)
            ids.push_back(rows(dialog).item(i)->data);
        return ids;
    }
    // Runs the dialog; body runs once it was painted and ends it.
    int run(QelScoreSetupDlg& dialog, std::function<void()> body)
    {
        script->then([&] { return dialog.painted(); });
        // The body is copied into the step, which runs later, inside runModal. It has to press OK
        // or Cancel itself, since otherwise the dialog stays open and runModal does not return.
        script->then([body] {
            body();
            return true;
        });
        const int result = dialog.runModal(*display, nullptr);
        EXPECT_TRUE(script->finished());
        return result;
    }
    void press(QelScoreSetupDlg& dialog, std::int32_t id) { dialog.controlAs<Button_control>(id)->click(); }

    Shipped_data data;
};

// The parts get the ids 1 to 5 in this order, one instrument each. The expected lists below are
// written in these ids, while rows count from 0, so row 1 is Oboe with id 2.
std::vector<Part_plan> fiveParts()
{
    return {{u"Flute", {kFirstRef}},
            {u"Oboe", {kFirstRef + 1}},
            {u"Clarinet", {kFirstRef + 2}},
            {u"Horn", {kFirstRef + 3}},
            {u"Cello", {kFirstRef + 4}}};
}

TEST_F(ScorePartsTest, WithoutAStoredOrderThePartsComeInDocumentOrderAndOkWritesTheOrder)
{
    auto model = scoreWith(fiveParts());
    ASSERT_FALSE(layoutHas(*model, PROP_PART_ORDER));
    QelScoreSetupDlg dialog(*model, 0);
    int changes = 0;
    // Counts how often the dialog reports a change; one OK must report once, however many
    // properties it wrote.
    dialog.m_after_change = [&] { ++changes; };
    EXPECT_EQ(run(dialog,
                  [&] {
                      EXPECT_EQ(rowIds(dialog), (std::vector<std::intptr_t>{1, 2, 3, 4, 5}));
                      EXPECT_EQ(rows(dialog).item(0)->sub_texts.at(0), u"Flute");
                      for (std::int32_t i = 0; i < 5; ++i)
                          EXPECT_TRUE(rows(dialog).item(i)->checked);
                      press(dialog, kIdOk);
                  }),
              kIdOk);
    // OK stores the order even though nothing was moved. The hidden list is not written while
    // every part is shown.
    EXPECT_EQ(layoutList(*model, PROP_PART_ORDER), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(layoutHas(*model, PROP_PART_HIDDEN));
    EXPECT_EQ(changes, 1);
    // The first undo takes back all that OK wrote. The second finds nothing left, which proves
    // that OK made a single undo step.
    ASSERT_TRUE(model->undo());
    EXPECT_FALSE(layoutHas(*model, PROP_PART_ORDER));
    EXPECT_FALSE(model->undo());
}

TEST_F(ScorePartsTest, AnUncheckedPartIsHiddenInTheCurrentViewOnlyUntilAllAreShownAgain)
{
    auto model = scoreWith(fiveParts());
    // A second view, which the dialog does not touch.
    Core_packet second = *model->layoutControlPacket(0);
    // The copy becomes layout 1, while the dialog is opened on layout 0. The check with index 1
    // further down reads this one.
    model->headerPackets().pushBack(second);
    QelScoreSetupDlg dialog(*model, 0);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        const platform::window::Rect row = List_control_test_access::rowRect(rows(dialog), 1);
        // A real click through the window: 6 pixels into the row lies on its "Show" box, not on
        // the name.
        clickAt(*dialog.window(), row.x + 6, row.y + row.height / 2);
        return true;
    });
    // Waits until the click has been handled. Asking for the hidden parts in the same step as the
    // click could still see the old state.
    script->then([&] { return !rows(dialog).item(1)->checked; });
    script->then([&] {
        EXPECT_EQ(dialog.hiddenParts(), (std::vector<std::int32_t>{2}));
        press(dialog, kIdOk);
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_EQ(layoutList(*model, PROP_PART_HIDDEN), (std::vector<std::uint32_t>{2}));
    EXPECT_FALSE(layoutHas(*model, PROP_PART_HIDDEN, 1));

    QelScoreSetupDlg again(*model, 0);
    run(again, [&] {
        EXPECT_FALSE(rows(again).item(1)->checked);
        // Setting the flag directly tells the dialog nothing, so the notice that a user's click
        // would cause is sent by hand after it.
        rows(again).item(1)->checked = true;
        again.controlNotify(rows(again), kListViewItemChanged);
        press(again, kIdOk);
    });
    // With all parts shown again the property is removed rather than kept as an empty list.
    EXPECT_FALSE(layoutHas(*model, PROP_PART_HIDDEN));
}

TEST_F(ScorePartsTest, DraggingRowsOneAndThreeOntoFiveGathersThemAfterIt)
{
    auto model = scoreWith(fiveParts());
    QelScoreSetupDlg dialog(*model, 0);
    run(dialog, [&] {
        List_control& list = rows(dialog);
        // setSelection picks one row alone and setItemSelected adds another, giving rows 0 and 2
        // with a gap between them.
        list.setSelection(0);
        list.setItemSelected(2, true);
        // Over a selected row nothing moves.
        const platform::window::Rect selected = List_control_test_access::rowRect(list, 2);
        dialog.dragRowsTo(selected.x + 40, selected.y + 4);
        EXPECT_EQ(rowIds(dialog), (std::vector<std::intptr_t>{1, 2, 3, 4, 5}));
        const platform::window::Rect target = List_control_test_access::rowRect(list, 4);
        // The target lies below the first moved row, so the rows go in after it. Taking 1 and 3
        // out leaves 2, 4, 5, and placing them behind 5 gives 2, 4, 5, 1, 3. The selection moves
        // along to rows 3 and 4.
        dialog.dragRowsTo(target.x + 40, target.y + 4);
        EXPECT_EQ(rowIds(dialog), (std::vector<std::intptr_t>{2, 4, 5, 1, 3}));
        EXPECT_EQ(list.selectedRows(), (std::vector<std::int32_t>{3, 4}));
        EXPECT_EQ(dialog.partOrder(), (std::vector<std::int32_t>{2, 4, 5, 1, 3}));
        // Back up before row 2: the first moved row lies below it.
        const platform::window::Rect top = List_control_test_access::rowRect(list, 0);
        // Now the target, part 2 in row 0, lies above the moved rows, so they go in before it: 1,
        // 3, 2, 4, 5.
        dialog.dragRowsTo(top.x + 40, top.y + 4);
        EXPECT_EQ(rowIds(dialog), (std::vector<std::intptr_t>{1, 3, 2, 4, 5}));
        press(dialog, kIdOk);
    });
    EXPECT_EQ(layoutList(*model, PROP_PART_ORDER), (std::vector<std::uint32_t>{1, 3, 2, 4, 5}));
}

TEST_F(ScorePartsTest, AddThenCancelEditOrRemoveDecidesWhatOkWrites)
{
    const struct {
        const char* name;
        bool accept;  // the part setup dialog's answer for Add
        bool edit;  // then Edit of the new row, renamed
        bool remove;  // then Remove of the new row
        std::size_t parts;  // parts after OK
    } cases[] = {
        {"add, cancel", false, false, false, 2},
        {"add, edit", true, true, false, 3},
        {"add, remove", true, false, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = scoreWith({{u"Flute", {kFirstRef}}, {u"Oboe", {kFirstRef + 1}}});
        const std::uint32_t next_before = model->nextPartId();
        QelScoreSetupDlg dialog(*model, 0);
        int setups = 0;
        // Replaces the part setup dialog. The first call comes from Add and gets the case's
        // answer. A second call can come only from Edit; it renames the part and accepts.
        dialog.m_run_part_setup = [&](UI_part_setup& record) {
            ++setups;
            if (setups == 2)
                record.setPartNames(u"Alto Flute", u"A. Fl.");
            return setups == 1 ? c.accept : true;
        };
        run(dialog, [&] {
            press(dialog, kScoreSetupAdd);
            // Edit and Remove are pressed without choosing a row first, so they rely on Add having
            // left the new row selected.
            EXPECT_EQ(rows(dialog).count(), c.accept ? 3 : 2);
            if (c.edit)
                press(dialog, kScoreSetupEdit);
            if (c.remove)
                press(dialog, kScoreSetupRemove);
            press(dialog, kIdOk);
        });
        EXPECT_EQ(model->partCount(), c.parts);
        if (c.edit) {
            // The new part is found under the id one above the counter's earlier value. It was not
            // placed by hand, so it also stands last in the stored order.
            const Score_part* added = model->findPart(std::int32_t(next_before + 1));
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added->partName(), u"Alto Flute");
            EXPECT_EQ(layoutList(*model, PROP_PART_ORDER).back(), next_before + 1);
        }
        // The part-id counter moved on with Add, whatever came after.
        EXPECT_GT(model->nextPartId(), next_before + 1);
    }
}

TEST_F(ScorePartsTest, RemovingAPartDeletesItAndOneUndoBringsBackEverything)
{
    auto model = scoreWith(fiveParts());
    QelScoreSetupDlg dialog(*model, 0);
    run(dialog, [&] {
        List_control& list = rows(dialog);
        // Rows 1 and 3 are parts 2 and 4. Part 1 is hidden before they are removed, so one OK has
        // to carry a removal, an order and a hidden list together.
        list.setSelection(1);
        list.setItemSelected(3, true);
        list.item(0)->checked = false;
        dialog.controlNotify(list, kListViewItemChanged);
        press(dialog, kScoreSetupRemove);
        EXPECT_EQ(rowIds(dialog), (std::vector<std::intptr_t>{1, 3, 5}));
        press(dialog, kIdOk);
    });
    EXPECT_EQ(model->partCount(), 3u);
    EXPECT_EQ(model->findPart(2), nullptr);
    EXPECT_EQ(layoutList(*model, PROP_PART_ORDER), (std::vector<std::uint32_t>{1, 3, 5}));
    EXPECT_EQ(layoutList(*model, PROP_PART_HIDDEN), (std::vector<std::uint32_t>{1}));
    // A single undo must restore the deleted parts and clear both layout properties; the second
    // undo below finds no further step.
    ASSERT_TRUE(model->undo());
    EXPECT_EQ(model->partCount(), 5u);
    EXPECT_NE(model->findPart(2), nullptr);
    EXPECT_NE(model->findPart(4), nullptr);
    EXPECT_FALSE(layoutHas(*model, PROP_PART_ORDER));
    EXPECT_FALSE(layoutHas(*model, PROP_PART_HIDDEN));
    EXPECT_FALSE(model->undo());
}

TEST_F(ScorePartsTest, ButtonsFollowTheSelectionAndATriggerPartIsNotEdited)
{
    // The last argument makes the second instrument the silent trigger, so the "Click" part is the
    // one that must not open for editing.
    auto model = scoreWith({{u"Flute", {kFirstRef}}, {u"Click", {kFirstRef + 1}}}, {}, kFirstRef + 1);
    QelScoreSetupDlg dialog(*model, 0);
    int setups = 0;
    // Answering false cancels each setup, so the counter shows whether the dialog was asked for
    // and the parts stay as they are.
    dialog.m_run_part_setup = [&](UI_part_setup&) {
        ++setups;
        return false;
    };
    run(dialog, [&] {
        List_control& list = rows(dialog);
        list.setSelection(0);
        list.setItemSelected(1, true);
        // Edit works on one part and is off while two rows are selected. Remove takes any number
        // of selected rows, so it stays on.
        EXPECT_FALSE(dialog.control(kScoreSetupEdit)->enabled());
        EXPECT_TRUE(dialog.control(kScoreSetupRemove)->enabled());
        EXPECT_TRUE(dialog.control(kIdOk)->enabled());
        // A double click on the silent instrument's row does nothing.
        list.setSelection(1);
        dialog.controlNotify(list, kNotifyDoubleClick);
        EXPECT_EQ(setups, 0);
        list.setSelection(0);
        dialog.controlNotify(list, kNotifyDoubleClick);
        EXPECT_EQ(setups, 1);
        list.setSelection(0);
        list.setItemSelected(1, true);
        // With the last row gone there is nothing to accept, edit or remove, so Add and Cancel are
        // the ways on. Cancel then drops the removal, and the score keeps both parts.
        press(dialog, kScoreSetupRemove);
        EXPECT_EQ(list.count(), 0);
        EXPECT_FALSE(dialog.control(kIdOk)->enabled());
        EXPECT_FALSE(dialog.control(kScoreSetupRemove)->enabled());
        EXPECT_FALSE(dialog.control(kScoreSetupEdit)->enabled());
        EXPECT_TRUE(dialog.control(kScoreSetupAdd)->enabled());
        press(dialog, kIdCancel);
    });
    EXPECT_EQ(model->partCount(), 2u);
}

}  // namespace
