/*
 * Lets the user set a copy count for each part and passes the counts to a callback at OK. The list
 * rows and m_copies are filled together and stay in the same order, so a row number indexes both.
 * A typed or picked count goes through applyCount, which updates the field and then the selected
 * row, or all rows while the apply-to-all box is checked. Selecting a row goes the other way and
 * shows its count in the field.
 */
#include "ui-win32/dialogs/qelprintpartsdlg.h"

#include "text/text_convert.h"

#include <algorithm>
#include <string>

namespace {

ustring number(int value)
{
    return utf8StringToWide(std::to_string(value));
}

}  // namespace

int parsePartCopies(ustring_view text)
{
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Bounding inside the loop keeps the product at 1279 or less, so long input cannot
        // overflow: "200" goes 2, 20, 127. The result also fits the signed 8-bit elements of
        // m_copies.
        value = std::min(value * 10 + (c - u'0'), kPrintPartsMaxCopies);
    }
    return value;
}

QelPrintPartsDlg::QelPrintPartsDlg(std::vector<ustring> part_names, Print print)
    : QelDialogImpl(kPrintPartsTemplate), m_part_names(std::move(part_names)), m_print(std::move(print))
{}

bool QelPrintPartsDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    if (auto* combo = controlAs<Combo_control>(kPrintPartsCopies)) {
        // Row n holds the number n, which lets onCommand use the selected row directly as the
        // count.
        for (int i = 0; i <= 10; ++i)
            combo->addItem(number(i), i);
        combo->setSelection(1);
    }
    if (auto* list = controlAs<List_control>(kPrintPartsList)) {
        const int usable = std::max(0, list->frame().width - 16 - 4);
        list->setColumns({{u"Part", usable * 80 / 100}, {u"Copies", usable * 20 / 100}});
        list->clear();
        // Cleared together with the list so that the two stay the same length.
        m_copies.clear();
        for (const ustring& name : m_part_names) {
            const std::int32_t row = list->addItem(name);
            list->item(row)->sub_texts = {u"1"};
            m_copies.push_back(1);
        }
        if (list->count() > 0)
            list->setSelection(0);
        setFocus(list);
    }
    showSelectedRow();
    centerOver(parentWindow());
    if (auto* check = controlAs<Button_control>(kPrintPartsApplyAll))
        check->setCheckState(m_apply_all ? kChecked : kUnchecked);
    return false;
}

// Shows the selected part's name, cut to 29 characters, and its count. With no valid selection the
// fields keep what they show.
void QelPrintPartsDlg::showSelectedRow()
{
    auto* list = controlAs<List_control>(kPrintPartsList);
    if (!list || list->selection() < 0 || list->selection() >= list->count())
        return;
    const List_item* row = list->item(list->selection());
    setItemText(kPrintPartsName, ustring_view(row->text).substr(0, 29));
    if (auto* combo = controlAs<Combo_control>(kPrintPartsCopies))
        combo->setText(row->sub_texts.empty() ? ustring() : row->sub_texts[0].substr(0, 4));
}

void QelPrintPartsDlg::applyCount(int count, bool to_rows)
{
    if (auto* combo = controlAs<Combo_control>(kPrintPartsCopies)) {
        const ustring text = number(count);
        // The text is replaced when it differs from the parsed count: "5" stays as typed, "200"
        // becomes "127" and "3x" becomes "3".
        if (combo->text() != text)
            combo->setText(text);
    }
    auto* list = controlAs<List_control>(kPrintPartsList);
    if (!to_rows || !list)
        return;
    // Both lengths bound the loop, since the row number indexes the list and m_copies alike.
    for (std::int32_t row = 0; row < list->count() && row < std::int32_t(m_copies.size()); ++row) {
        if (!m_apply_all && row != list->selection())
            continue;
        list->item(row)->sub_texts = {number(count)};
        m_copies[static_cast<std::size_t>(row)] = static_cast<std::int8_t>(count);
    }
    list->invalidate();
}

void QelPrintPartsDlg::countTyped()
{
    const ustring text = itemText(kPrintPartsCopies);
    // An emptied field is not a count yet. Without this test, deleting the old number to type a
    // new one would set the row to 0 in between.
    if (text.empty())
        return;
    applyCount(parsePartCopies(text), true);
}

void QelPrintPartsDlg::onCommand(std::int32_t id, std::int32_t code)
{
    if (id == kIdCancel) {
        endDialog(kIdCancel);
    } else if (id == kIdOk) {
        endDialog(kIdOk);
        // The callback runs after endDialog and reads m_copies, so the object must still exist at
        // that point. The counts are widened to int for it.
        if (m_print)
            m_print(std::vector<int>(m_copies.begin(), m_copies.end()));
    } else if (id == kPrintPartsApplyAll) {
        auto* check = controlAs<Button_control>(kPrintPartsApplyAll);
        m_apply_all = check && check->checkState() == kChecked;
        // Checking the box gives the count now in the field to all rows at once, without waiting
        // for the next edit.
        countTyped();
    } else if (id == kPrintPartsCopies && code == kComboEditChange) {
        countTyped();
    } else if (id == kPrintPartsCopies && code == kEditKillFocus) {
        // Leaving the field tidies its text but passes false, so no row changes.
        applyCount(parsePartCopies(itemText(kPrintPartsCopies)), false);
    } else if (id == kPrintPartsCopies && code == kSelectionChanged) {
        auto* combo = controlAs<Combo_control>(kPrintPartsCopies);
        if (combo && combo->selection() >= 0)
            applyCount(combo->selection(), true);
    } else {
        Dialog::onCommand(id, code);
    }
}

std::intptr_t QelPrintPartsDlg::onNotify(std::int32_t id, std::int32_t code)
{
    if (id == kPrintPartsList && (code == kNotifyClick || code == kListViewItemChanged))
        showSelectedRow();
    return 0;
}
