// The print and page-setup dialogs under a private Xvfb: what they offer,
// what typing does and what OK hands back.
#include "dialog_window_fixture.h"

#include "text/text_convert.h"
#include "ui-win32/dialogs/qelpagesetupdlg.h"
#include "ui-win32/dialogs/qelprintdlg.h"

namespace {

// Each golden allows well under the pixels its guarded change makes differ:
// "All" against "Pages": 50 of 77,400 pixels
constexpr test_support::PixelTolerance kPrintTolerance{24, 0.0002};
// "Portrait" against "Landscape": 50 of 92,232
constexpr test_support::PixelTolerance kPageSetupTolerance{24, 0.00015};

// The second argument comes back when no number can be read, and a minus sign counts as
// unreadable, so "-2" gives the fallback and not -2. Leading blanks are skipped and trailing
// letters ignored. Values too large stop at 1000000000, which still fits an int32.
TEST(PrintDialogNumbers, LeadingDigitsOrTheFallback)
{
    const struct {
        const char16_t* text;
        std::int32_t value;
    } cases[] = {{u"3", 3}, {u" 12x", 12}, {u"x", -1}, {u"", -1}, {u"-2", -1}, {u"99999999999999", 1000000000}};
    for (const auto& c : cases)
        EXPECT_EQ(parseDialogNumber(c.text, -1), c.value) << toUtf8(c.text);
}

class PrintSetupDialogTest : public DialogWindowTest {};

// The dialog works on the caller's struct: values supplies the starting state, and after OK the
// same object is read for the answers.
TEST_F(PrintSetupDialogTest, PrintOffersPrintersAllOrARangeAndCopies)
{
    Print_dialog_values values;
    values.printers = {u"Office", u"Studio"};
    values.printer = 1;
    // The last page is both the upper limit and the starting end of the range. The first page is
    // left at its default, which the dialog shows as 1.
    values.max_page = 5;
    values.to = 5;
    QelPrintDlg dialog(values);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        EXPECT_EQ(dialog.controlAs<Combo_control>(kPrintDialogPrinter)->text(), u"Studio");
        EXPECT_EQ(dialog.controlAs<Button_control>(kPrintDialogAll)->checkState(), kChecked);
        EXPECT_EQ(dialog.itemText(kPrintDialogFrom), u"1");
        EXPECT_EQ(dialog.itemText(kPrintDialogTo), u"5");
        // Pages and copies only: no selection, no current page.
        for (const char16_t* refused : {u"Selection", u"Current Page"})
            for (std::size_t i = 0; i < dialog.childCount(); ++i)
                EXPECT_EQ(dialog.child(i)->text().find(refused), ustring::npos) << toUtf8(refused);
        // The picture shows "All" checked, so it has to be compared before the click on "Pages"
        // changes the dialog.
        EXPECT_TRUE(matchesPicture(*dialog.window(), "print_dialog.png", kPrintTolerance));
        dialog.controlAs<Button_control>(kPrintDialogPages)->click();
        return true;
    });
    script->then([&] {
        // The same picture must now fail to match. This proves the tolerance is tight enough to
        // notice a moved radio mark, which changes just a few pixels.
        EXPECT_TRUE(differsFromPicture(*dialog.window(), "print_dialog.png", kPrintTolerance))
            << "guards \"All\" checked: the dialog with \"Pages\" checked must not match";
        // These entries are out of order or out of range on purpose. From 4 to 2 becomes 4 to 4,
        // since the end is raised to the start, and 5000 copies are cut to kPrintDialogMaxCopies.
        // The corrections are checked in values after OK.
        dialog.setItemText(kPrintDialogFrom, u"4");
        dialog.setItemText(kPrintDialogTo, u"2");  // before the first: the first
        dialog.setItemText(kPrintDialogCopies, u"5000");
        dialog.controlAs<Combo_control>(kPrintDialogPrinter)->choose(0);
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(values.printer, 0);
    EXPECT_TRUE(values.page_numbers);
    EXPECT_EQ(values.from, 4);
    EXPECT_EQ(values.to, 4);
    EXPECT_EQ(values.copies, kPrintDialogMaxCopies);
}

// Sizes and margins are held as whole thousandths of an inch and shown as decimal inches without
// trailing zeros: 625 reads "0.625", 1000 reads "1" and 500 reads "0.5". OK converts the text
// back, so "0.75" returns as 750.
TEST_F(PrintSetupDialogTest, PageSetupShowsInchesAndHandsBackThousandths)
{
    Page_setup_values values;
    // Each paper is listed by name, width and height in portrait. Landscape is not a separate
    // entry; it swaps the two numbers on the way out.
    values.papers = {{u"Letter", 8500, 11000}, {u"A4", 8263, 11694}};
    values.paper = 1;
    values.width = 8263;
    values.height = 11694;
    values.left = 625;
    values.right = 625;
    values.top = 1000;
    values.bottom = 500;
    QelPageSetupDlg dialog(values);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        EXPECT_EQ(dialog.controlAs<Combo_control>(kPageSetupPaper)->text(), u"A4");
        EXPECT_EQ(dialog.controlAs<Button_control>(kPageSetupPortrait)->checkState(), kChecked);
        EXPECT_EQ(dialog.itemText(kPageSetupLeft), u"0.625");
        EXPECT_EQ(dialog.itemText(kPageSetupTop), u"1");
        EXPECT_EQ(dialog.itemText(kPageSetupBottom), u"0.5");
        EXPECT_TRUE(matchesPicture(*dialog.window(), "page_setup_dialog.png", kPageSetupTolerance));
        dialog.controlAs<Button_control>(kPageSetupLandscape)->click();
        return true;
    });
    script->then([&] {
        EXPECT_TRUE(differsFromPicture(*dialog.window(), "page_setup_dialog.png", kPageSetupTolerance))
            << "guards \"Portrait\" checked: the dialog with \"Landscape\" checked must not match";
        // Changing the paper after the orientation checks that both are combined at OK: Letter's
        // 8500 by 11000 comes back as 11000 by 8500.
        dialog.controlAs<Combo_control>(kPageSetupPaper)->choose(0);
        dialog.setItemText(kPageSetupLeft, u"0.75");
        dialog.setItemText(kPageSetupRight, u"many");  // no number: kept
        // The limit is taken from the paper as turned. Landscape Letter is 8500 high, so 9 inches
        // is cut to 4250; half of the portrait height would have been 5500.
        dialog.setItemText(kPageSetupTop, u"9");  // more than half the paper
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_TRUE(script->finished());
    EXPECT_TRUE(values.landscape);
    EXPECT_EQ(values.width, 11000) << "Letter, landscape";
    EXPECT_EQ(values.height, 8500);
    EXPECT_EQ(values.left, 750);
    EXPECT_EQ(values.right, 625);
    EXPECT_EQ(values.top, 4250);
    EXPECT_EQ(values.bottom, 500);
}

// 7000 by 9000 matches no listed paper, so the box shows the size itself as "7 x 9 in". OK without
// a choice must hand the same size back and not fall to Letter, the one listed entry.
TEST_F(PrintSetupDialogTest, PageSetupKeepsAnUnlistedPaperUnlessAnotherIsChosen)
{
    Page_setup_values values;
    values.papers = {{u"Letter", 8500, 11000}};
    values.width = 7000;
    values.height = 9000;
    QelPageSetupDlg dialog(values);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        EXPECT_EQ(dialog.controlAs<Combo_control>(kPageSetupPaper)->text(), u"7 x 9 in");
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_EQ(values.width, 7000);
    EXPECT_EQ(values.height, 9000);
}

}  // namespace
