// The Print Parts dialog under a private Xvfb: rows and counts, the count
// typed or chosen, "Apply to all parts", and what OK hands on.
#include "dialog_window_fixture.h"

#include "text/text_convert.h"
#include "ui-win32/dialogs/qelprintpartsdlg.h"

#include <optional>

namespace {

// The result stays within 0 to 127, the range of the int8_t counts that copies() returns. Reading
// stops at the first character that is no digit, so "7x" gives 7, while "x7", "-3" and the empty
// text have no leading digit and give 0. The eleven-digit case is larger than 32 bits hold, so the
// limit must apply while digits are read, not after.
TEST(PrintPartsCount, ReadsTheLeadingDigitsWithinWhatACountHolds)
{
    const struct {
        const char16_t* text;
        int count;
    } cases[] = {{u"7x", 7}, {u"x7", 0}, {u"", 0}, {u"10", 10}, {u"127", 127}, {u"200", 127}, {u"99999999999", 127},
                 {u"-3", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(parsePartCopies(c.text), c.count) << toUtf8(c.text);
}

class PrintPartsDialogTest : public DialogWindowTest {
protected:
    ustring copiesText(QelPrintPartsDlg& dialog, std::int32_t row)
    {
        return dialog.controlAs<List_control>(kPrintPartsList)->item(row)->sub_texts.at(0);
    }
    // Sets the text and then sends the edit-change command by hand, so the dialog's own handler
    // parses it, stores the count and writes the cleaned text back into the box.
    void type(QelPrintPartsDlg& dialog, const char16_t* text)
    {
        auto* combo = dialog.controlAs<Combo_control>(kPrintPartsCopies);
        combo->setText(text);
        dialog.controlCommand(*combo, kComboEditChange);
    }
};

TEST_F(PrintPartsDialogTest, CountsGoToTheSelectedRowOrToAllAndOkPrintsThem)
{
    // An optional tells "the callback did not run" apart from "it ran with an empty list".
    std::optional<std::vector<int>> printed;
    QelPrintPartsDlg dialog({u"Flute", u"Oboe", u"Cello"}, [&](const std::vector<int>& c) { printed = c; });
    // Steps are queued before runModal, which returns only once a button ends the dialog. A step
    // that returns false is tried again, so this one waits for the first paint.
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        auto* list = dialog.controlAs<List_control>(kPrintPartsList);
        auto* combo = dialog.controlAs<Combo_control>(kPrintPartsCopies);
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->selection(), 0);
        EXPECT_EQ(dialog.copies(), (std::vector<std::int8_t>{1, 1, 1}));
        EXPECT_EQ(dialog.itemText(kPrintPartsName), u"Flute");
        EXPECT_EQ(combo->count(), 11);
        EXPECT_EQ(combo->text(), u"1");

        // In this list the index chosen is also the count: entry 3 gives 3 and, further down,
        // entry 0 gives 0.
        combo->choose(3);  // only the selected row
        EXPECT_EQ(dialog.copies(), (std::vector<std::int8_t>{3, 1, 1}));
        EXPECT_EQ(copiesText(dialog, 0), u"3");

        list->userSelect(1);
        EXPECT_EQ(dialog.itemText(kPrintPartsName), u"Oboe");
        EXPECT_EQ(combo->text(), u"1");
        type(dialog, u"7x");
        EXPECT_EQ(combo->text(), u"7");
        EXPECT_EQ(dialog.copies(), (std::vector<std::int8_t>{3, 7, 1}));
        type(dialog, u"200");  // beyond what a count holds: never negative
        EXPECT_EQ(combo->text(), u"127");
        EXPECT_EQ(dialog.copies(), (std::vector<std::int8_t>{3, 127, 1}));

        // Turning the box on spreads the selected row's count at once: Oboe's 127 replaces 3 and 1
        // without another edit.
        dialog.controlAs<Button_control>(kPrintPartsApplyAll)->click();
        EXPECT_TRUE(dialog.applyToAll());
        EXPECT_EQ(dialog.copies(), (std::vector<std::int8_t>{127, 127, 127}));
        combo->choose(0);
        EXPECT_EQ(dialog.copies(), (std::vector<std::int8_t>{0, 0, 0}));
        // The second click turns the box off again. The counts stay at 0, and the next choice
        // reaches row 2 alone.
        dialog.controlAs<Button_control>(kPrintPartsApplyAll)->click();
        list->userSelect(2);
        combo->choose(2);
        EXPECT_EQ(dialog.copies(), (std::vector<std::int8_t>{0, 0, 2}));
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_TRUE(script->finished());
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(*printed, (std::vector<int>{0, 0, 2}));
}

TEST_F(PrintPartsDialogTest, CancelPrintsNothingAndNoPartsGiveAnEmptyList)
{
    bool printed = false;
    // With no parts there is no row to select, and the dialog must still open, paint and close.
    QelPrintPartsDlg dialog({}, [&](const std::vector<int>&) { printed = true; });
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        EXPECT_EQ(dialog.controlAs<List_control>(kPrintPartsList)->count(), 0);
        dialog.controlAs<Button_control>(kIdCancel)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdCancel);
    EXPECT_FALSE(printed);
}

}  // namespace
