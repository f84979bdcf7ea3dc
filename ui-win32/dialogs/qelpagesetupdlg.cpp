/*
 * Shows a page's size, orientation and margins, and writes the user's answers back into the
 * caller's values. The dialog holds a reference to those values, so they must outlive it; filling
 * the controls just reads them, and OK is the step that changes them. On OK the paper is taken
 * before the margins, because the margins are limited by the new size. Two free functions convert
 * between thousandths of an inch and the text in the fields.
 */
#include "ui-win32/dialogs/qelpagesetupdlg.h"

#include "text/text_convert.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr std::intptr_t kOwnPaper = -2;
constexpr std::int32_t kMaxInches = 100;

}  // namespace

ustring inchesText(std::int32_t thousandths)
{
    const bool negative = thousandths < 0;
    // Widened to 64 bits before the sign is dropped, since the lowest 32-bit value has no positive
    // counterpart.
    const std::int64_t value = negative ? -std::int64_t(thousandths) : thousandths;
    std::string text = (negative ? "-" : "") + std::to_string(value / 1000);
    // Adding 1000 keeps the leading zeros: 50 becomes 1050, then "050", and the loop trims it to
    // "05", giving "0.05". A fraction of 0 is trimmed away whole, so 1000 gives "1".
    std::string fraction = std::to_string(1000 + value % 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return utf8StringToWide(text);
}

std::int32_t parseInches(ustring_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    std::int64_t whole = 0, fraction = 0, scale = 1;
    bool digits = false, point = false;
    for (char16_t c : text) {
        if (c == u'.' || c == u',') {
            if (point)
                return -1;
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            digits = true;
            if (!point) {
                whole = whole * 10 + (c - u'0');
                // Checked after each digit, so a long run of digits cannot overflow.
                if (whole > kMaxInches)
                    return -1;
            } else if (scale < 10000) {
                // Four decimals are kept and later ones ignored, which is enough to round to
                // thousandths.
                fraction = fraction * 10 + (c - u'0');
                scale *= 10;
            }
        } else {
            return -1;
        }
    }
    if (!digits)
        return -1;
    // Half the scale is added to round: "0.6255" gives fraction 6255 and scale 10000, so 6260000 /
    // 10000 = 626.
    return static_cast<std::int32_t>(whole * 1000 + (fraction * 1000 + scale / 2) / scale);
}

QelPageSetupDlg::QelPageSetupDlg(Page_setup_values& values) : QelDialogImpl(kPageSetupTemplate), m_values(values) {}

bool QelPageSetupDlg::landscape()
{
    const auto* button = controlAs<Button_control>(kPageSetupLandscape);
    return button && button->checkState() == kChecked;
}

bool QelPageSetupDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    const std::int32_t shortSide = std::min(m_values.width, m_values.height);
    const std::int32_t longSide = std::max(m_values.width, m_values.height);
    if (auto* papers = controlAs<Combo_control>(kPageSetupPaper)) {
        for (std::size_t i = 0; i < m_values.papers.size(); ++i)
            papers->addItem(m_values.papers[i].name, static_cast<std::intptr_t>(i));
        std::int32_t chosen = m_values.paper;
        // An index outside the list means the page's own size, which gets a further row marked
        // kOwnPaper, stored short side first.
        if (chosen < 0 || chosen >= papers->count()) {
            m_own = {inchesText(shortSide) + u" x " + inchesText(longSide) + u" in", shortSide, longSide};
            m_has_own = true;
            chosen = papers->addItem(m_own.name, kOwnPaper);
        }
        papers->setSelection(chosen);
        m_first_paper = chosen;
    }
    if (auto* portrait = controlAs<Button_control>(kPageSetupPortrait))
        portrait->setCheckState(m_values.landscape ? kUnchecked : kChecked);
    if (auto* landscapeButton = controlAs<Button_control>(kPageSetupLandscape))
        landscapeButton->setCheckState(m_values.landscape ? kChecked : kUnchecked);
    setItemText(kPageSetupLeft, inchesText(m_values.left));
    setItemText(kPageSetupRight, inchesText(m_values.right));
    setItemText(kPageSetupTop, inchesText(m_values.top));
    setItemText(kPageSetupBottom, inchesText(m_values.bottom));
    centerOver(parentWindow());
    focusControl(kPageSetupPaper);
    return false;
}

void QelPageSetupDlg::takePaper()
{
    auto* papers = controlAs<Combo_control>(kPageSetupPaper);
    if (!papers || papers->selection() < 0)
        return;
    // With the same row and orientation the size stays exactly as it came, even if it differs a
    // little from the listed paper.
    if (papers->selection() == m_first_paper && landscape() == m_values.landscape)
        return;
    const std::intptr_t data = papers->selectedData();
    const Page_setup_paper* paper = nullptr;
    if (data == kOwnPaper && m_has_own)
        paper = &m_own;
    else if (data >= 0 && static_cast<std::size_t>(data) < m_values.papers.size())
        paper = &m_values.papers[static_cast<std::size_t>(data)];
    if (paper == nullptr)
        return;
    m_values.landscape = landscape();
    // Listed sizes are portrait, so landscape swaps them: 8500 x 11000 becomes width 11000, height
    // 8500.
    m_values.width = m_values.landscape ? paper->height : paper->width;
    m_values.height = m_values.landscape ? paper->width : paper->height;
}

void QelPageSetupDlg::takeFields()
{
    takePaper();
    // A margin that is no number keeps its value; none may take more than
    // half the paper.
    const auto margin = [&](std::int32_t id, std::int32_t& value, std::int32_t side) {
        const std::int32_t typed = parseInches(itemText(id));
        if (typed >= 0)
            value = typed;
        // On a paper 8500 wide, a typed "5" gives 5000 and is cut to 4250. A value that was kept
        // is limited in the same way.
        value = std::clamp(value, 0, std::max(0, side / 2));
    };
    margin(kPageSetupLeft, m_values.left, m_values.width);
    margin(kPageSetupRight, m_values.right, m_values.width);
    margin(kPageSetupTop, m_values.top, m_values.height);
    margin(kPageSetupBottom, m_values.bottom, m_values.height);
}

void QelPageSetupDlg::onCommand(std::int32_t id, std::int32_t code)
{
    if (id == kIdOk) {
        takeFields();
        endDialog(kIdOk);
    } else if (id == kIdCancel) {
        endDialog(kIdCancel);
    } else {
        Dialog::onCommand(id, code);
    }
}
