// The Change Instrument dialog under a private Xvfb: the list filtered by
// the part's instruments, the instrument at the play position, a new
// instrument through Staff Settings, and the three choices OK hands on.
#include "dialog_window_fixture.h"
#include "part_dialogs_fixture.h"

#include "text/format.h"
#include "ui-win32/dialogs/qeluseinstrumentdlg.h"

#include <set>

namespace {

using namespace part_dialogs_test;

// Reads the dialog's list through the reference number kept in a row's data, and runs one body of
// checks while the dialog is open. The tests build a model, construct the dialog for a part and a
// position, and pass run a body that closes the dialog at its end.
class ChangeInstrumentTest : public DialogWindowTest {
protected:
    List_control& rows(QelUseInstrumentDlg& dialog) { return *dialog.controlAs<List_control>(kUseInstrumentList); }
    std::set<std::intptr_t> refs(QelUseInstrumentDlg& dialog)
    {
        // A set ignores the order of the rows and would hide duplicates, so tests that care about
        // rows use count() instead.
        std::set<std::intptr_t> out;
        for (std::int32_t i = 0; i < rows(dialog).count(); ++i)
            out.insert(rows(dialog).item(i)->data);
        return out;
    }
    std::intptr_t selectedRef(QelUseInstrumentDlg& dialog)
    {
        const std::int32_t row = rows(dialog).selection();
        // Row -1 means nothing is selected and comes back as 0, the number that also stands for no
        // instrument in the scores built here.
        return row < 0 ? 0 : rows(dialog).item(row)->data;
    }
    // The body runs as one step once the dialog has painted. It has to click OK or Cancel, since
    // runModal returns only when the dialog ends; its button's id is the result.
    int run(QelUseInstrumentDlg& dialog, std::function<void()> body)
    {
        script->then([&] { return dialog.painted(); });
        script->then([body] {
            body();
            return true;
        });
        return dialog.runModal(*display, nullptr);
    }
    static Score_pos at(std::uint32_t marker)
    {
        Score_pos pos;
        pos.m_marker = marker;
        return pos;
    }

    Shipped_data data;
};

// Part 1 plays A from measure 1 and B from measure 2; part 2 plays C from
// measure 2 only; D is used by no part; part 3 has no instrument at all.
std::unique_ptr<Score_model> fourInstruments()
{
    // A part's list has one entry per measure, and 0 leaves that measure without an instrument. So
    // A to D are kFirstRef to kFirstRef + 3, with D in the second argument because no part plays
    // it.
    return scoreWith({{u"Guitar", {kFirstRef, kFirstRef + 1}}, {u"Bass", {0, kFirstRef + 2}}, {u"Empty", {}}},
                     {kFirstRef + 3});
}

TEST_F(ChangeInstrumentTest, APartsOwnInstrumentsUntilShowAllIsChecked)
{
    auto model = fourInstruments();
    QelUseInstrumentDlg dialog(*model, 1, at(1));
    run(dialog, [&] {
        EXPECT_EQ(refs(dialog), (std::set<std::intptr_t>{kFirstRef, kFirstRef + 1}));
        dialog.controlAs<Button_control>(kUseInstrumentShowAll)->click();
        EXPECT_EQ(refs(dialog).size(), 4u);
        // Refilling the list for Show All keeps A selected, although the rows around it change.
        EXPECT_EQ(selectedRef(dialog), kFirstRef);
        dialog.controlAs<Button_control>(kUseInstrumentShowAll)->click();
        EXPECT_EQ(refs(dialog).size(), 2u);
        dialog.controlAs<Button_control>(kIdCancel)->click();
    });
}

TEST_F(ChangeInstrumentTest, APartWithoutInstrumentsListsThemAll)
{
    auto model = fourInstruments();
    QelUseInstrumentDlg empty(*model, 3, at(1));
    run(empty, [&] {
        EXPECT_EQ(refs(empty).size(), 4u);
        EXPECT_EQ(selectedRef(empty), 0);
        empty.controlAs<Button_control>(kIdCancel)->click();
    });
    // Part 42 is not in the model and is treated like a part with no instruments: the whole list
    // is shown.
    QelUseInstrumentDlg gone(*model, 42, at(1));
    run(gone, [&] {
        EXPECT_EQ(refs(gone).size(), 4u);
        gone.controlAs<Button_control>(kIdCancel)->click();
    });
}

TEST_F(ChangeInstrumentTest, TheInstrumentAtThePlayPositionIsPreselectedAndNoneBeforeAny)
{
    auto model = fourInstruments();
    QelUseInstrumentDlg second(*model, 1, at(2));
    run(second, [&] {
        EXPECT_EQ(second.currentTrackRef(), kFirstRef + 1);
        EXPECT_EQ(selectedRef(second), kFirstRef + 1);
        second.controlAs<Button_control>(kIdCancel)->click();
    });
    // Part 2 starts playing in measure 2, so at marker 1 there is no instrument yet: reference 0
    // and row -1.
    QelUseInstrumentDlg before(*model, 2, at(1));
    run(before, [&] {
        EXPECT_EQ(before.currentTrackRef(), 0u);
        EXPECT_EQ(rows(before).selection(), -1);
        before.controlAs<Button_control>(kIdCancel)->click();
    });
}

TEST_F(ChangeInstrumentTest, NewInstrumentCancelledOrUnnamedAndWhatOkHandsOn)
{
    auto model = fourInstruments();
    QelUseInstrumentDlg dialog(*model, 1, at(1));
    int runs = 0;
    // Takes the place of Staff Settings. The first run is cancelled, the second is accepted with
    // both names cleared.
    dialog.m_run_part_setup = [&](UI_part_setup& record) {
        ++runs;
        if (runs == 1)
            return false;
        record.setTrackNames(u"", u"");
        return true;
    };
    const std::uint32_t next_before = model->nextPartId();
    std::uint32_t added = 0;
    EXPECT_EQ(run(dialog,
                  [&] {
                      dialog.controlAs<Button_control>(kUseInstrumentNew)->click();
                      EXPECT_EQ(rows(dialog).count(), 2);
                      // The cancelled run adds no row but still uses up two part numbers; they are
                      // not handed out again.
                      EXPECT_EQ(model->nextPartId(), next_before + 2);
                      dialog.controlAs<Button_control>(kUseInstrumentNew)->click();
                      ASSERT_EQ(rows(dialog).count(), 3);
                      added = std::uint32_t(selectedRef(dialog));
                      // Without a name the row is labelled by its reference number twice, so 7
                      // would read "Ref. 7 (7)".
                      EXPECT_EQ(rows(dialog).item(2)->text, formatWideString(u"Ref. %u (%u)", added, added));
                      // Rows and codes differ here: row 3 of the voices comes out as voiceScope 5,
                      // while row 5 of the channels comes out as channel 5.
                      dialog.controlAs<Combo_control>(kUseInstrumentVoices)->choose(3);  // Staff voice 2
                      dialog.controlAs<Combo_control>(kUseInstrumentChannel)->choose(5);  // Channel 5
                      dialog.controlAs<Button_control>(kIdOk)->click();
                  }),
              kIdOk);
    // Still 0 if the body stopped before the new row was selected.
    EXPECT_NE(added, 0u);
    Score_instrument instrument;
    EXPECT_TRUE(getInstrument(*model, added, instrument));
    EXPECT_EQ(dialog.chosenTrackRef(), added);
    EXPECT_EQ(dialog.voiceScope(), 5);
    EXPECT_EQ(dialog.channel(), 5);
}

}  // namespace
