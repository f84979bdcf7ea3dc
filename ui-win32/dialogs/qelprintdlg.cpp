/*
 * Runs the print dialog on a values struct that the caller owns. Opening copies the struct into
 * the controls; OK reads the controls back, bounds them and writes them into the same struct,
 * while Cancel ends the dialog without writing. The caller's struct must therefore outlive the
 * dialog.
 */
#include "ui-win32/dialogs/qelprintdlg.h"

#include "text/text_convert.h"

#include <algorithm>
#include <string>

namespace {

ustring numberText(std::int32_t value)
{
    return utf8StringToWide(std::to_string(value));
}

}  // namespace

// Skips leading blanks and tabs, then reads digits up to the first other character: " 12abc" gives
// 12, while "-3" and "abc" give the fallback.
std::int32_t parseDialogNumber(ustring_view text, std::int32_t fallback)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    if (at == text.size() || text[at] < u'0' || text[at] > u'9')
        return fallback;
    std::int64_t value = 0;
    // The cap is applied after each digit, so the 64-bit value never passes 10000000009 before it
    // is cut, and the result fits the 32-bit return type however many digits are typed.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = std::min<std::int64_t>(value * 10 + (text[at] - u'0'), 1000000000);
    return static_cast<std::int32_t>(value);
}

QelPrintDlg::QelPrintDlg(Print_dialog_values& values) : QelDialogImpl(kPrintDialogTemplate), m_values(values) {}

bool QelPrintDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    if (auto* printers = controlAs<Combo_control>(kPrintDialogPrinter)) {
        for (std::size_t i = 0; i < m_values.printers.size(); ++i)
            printers->addItem(m_values.printers[i], static_cast<std::intptr_t>(i));
        // An empty list is skipped because the upper bound would be -1, below the lower one, which
        // std::clamp does not allow.
        if (!m_values.printers.empty())
            printers->setSelection(
                std::clamp<std::int32_t>(m_values.printer, 0, std::int32_t(m_values.printers.size()) - 1));
    }
    if (auto* all = controlAs<Button_control>(kPrintDialogAll))
        all->setCheckState(m_values.page_numbers ? kUnchecked : kChecked);
    if (auto* pages = controlAs<Button_control>(kPrintDialogPages))
        pages->setCheckState(m_values.page_numbers ? kChecked : kUnchecked);
    // Without a chosen range the fields show the whole span, so switching to a range starts from
    // all pages.
    setItemText(kPrintDialogFrom, numberText(m_values.page_numbers ? m_values.from : m_values.min_page));
    setItemText(kPrintDialogTo, numberText(m_values.page_numbers ? m_values.to : m_values.max_page));
    setItemText(kPrintDialogCopies, numberText(std::max(1, m_values.copies)));
    centerOver(parentWindow());
    // The focus is set here by hand, and onInitDialog then returns false.
    focusControl(kIdOk);
    return false;
}

void QelPrintDlg::takeFields()
{
    if (auto* printers = controlAs<Combo_control>(kPrintDialogPrinter))
        m_values.printer = static_cast<std::int32_t>(printers->selectedData(0));
    auto* pages = controlAs<Button_control>(kPrintDialogPages);
    m_values.page_numbers = pages && pages->checkState() == kChecked;
    // The bounds are put in order first, so that the clamps below get a valid span even when
    // max_page is below min_page.
    const std::int32_t low = std::max(1, m_values.min_page);
    const std::int32_t high = std::max(low, m_values.max_page);
    std::int32_t from = parseDialogNumber(itemText(kPrintDialogFrom), low);
    std::int32_t to = parseDialogNumber(itemText(kPrintDialogTo), high);
    from = std::clamp(from, low, high);
    // The end is bounded by the start already clamped. With pages 1 to 20, typing 8 to 3 gives 8
    // to 8, and typing 0 to 99 gives 1 to 20.
    to = std::clamp(to, from, high);
    m_values.from = from;
    m_values.to = to;
    m_values.copies = std::clamp(parseDialogNumber(itemText(kPrintDialogCopies), 1), 1, kPrintDialogMaxCopies);
}

void QelPrintDlg::onCommand(std::int32_t id, std::int32_t code)
{
    if (id == kIdOk) {
        takeFields();
        endDialog(kIdOk);
    } else if (id == kIdCancel) {
        endDialog(kIdCancel);
    } else if ((id == kPrintDialogFrom || id == kPrintDialogTo) && code == kEditSetFocus) {
        // Typing a range chooses it.
        if (auto* pages = controlAs<Button_control>(kPrintDialogPages); pages && pages->checkState() != kChecked)
            pages->click();
    } else {
        Dialog::onCommand(id, code);
    }
}
