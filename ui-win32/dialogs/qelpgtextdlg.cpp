#include "ui-win32/dialogs/qelpgtextdlg.h"

#include "ui-win32/dialogs/dialog_controls.h"

#include <algorithm>
#include <iterator>

namespace {

struct List_entry {
    const char16_t* text;
    std::int32_t value;
};

constexpr List_entry kKinds[] = {{u"Title", 2},       {u"Subtitle", 3},         {u"Dedication", 4},
                                 {u"Composer/Lyricist", 5}, {u"Part name", 6}, {u"Date", 8},
                                 {u"Copyright notice", 7}, {u"Page number", 11}};
constexpr List_entry kShowOn[] = {{u"All pages", 1}, {u"First page only", 2}, {u"All except first page", 3}};
constexpr List_entry kEvenOdd[] = {{u"Both", 1}, {u"Odd pages only", 2}, {u"Even pages only", 3}};

constexpr std::size_t kTopLeft = 0, kTopCentre = 1, kTopRight = 2, kBottomLeft = 3, kBottomCentre = 4;
constexpr std::int32_t kFirstPageOnly = 2, kAllButFirst = 3, kBothPages = 1;

template <std::size_t N>
void fill(Combo_control* combo, const List_entry (&entries)[N])
{
    if (combo == nullptr)
        return;
    combo->clear();
    for (const List_entry& e : entries)
        combo->addItem(e.text, e.value);
}

}  // namespace

void applyPgtextKindDefaults(Pgtext_choice& choice)
{
    for (bool& place : choice.places)
        place = false;
    choice.show_on = kFirstPageOnly;
    choice.even_odd = kBothPages;
    switch (choice.kind) {
    case 2:
    case 3:
    case 4:
        choice.places[kTopCentre] = true;
        break;
    case 5:
    case 8:
        choice.places[kTopRight] = true;
        break;
    case 6:
        choice.places[kTopLeft] = true;
        break;
    case 7:
        choice.places[kBottomLeft] = true;
        break;
    case 11:
        choice.places[kBottomCentre] = true;
        choice.show_on = kAllButFirst;
        break;
    default:
        break;
    }
}

void mergePgtextPlaces(const bool (&remembered)[6], bool (&places)[6])
{
    // A click toggled one box: what differs from before is that box alone,
    // so only it stays checked, whether it was checked before or not.
    for (std::size_t i = 0; i < 6; ++i)
        places[i] = places[i] != remembered[i];
}

QelPgtextDlg::QelPgtextDlg() : QelDialogImpl(kPgtextTemplate)
{
}

bool QelPgtextDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    fill(controlAs<Combo_control>(kPgtextKind), kKinds);
    fill(controlAs<Combo_control>(kPgtextShowOn), kShowOn);
    fill(controlAs<Combo_control>(kPgtextEvenOdd), kEvenOdd);
    m_choice = Pgtext_choice{};
    writeControls();
    return true;
}

void QelPgtextDlg::readControls()
{
    auto* kind = controlAs<Combo_control>(kPgtextKind);
    if (kind == nullptr || kind->selection() < 0)
        return;
    m_choice.kind = static_cast<std::int32_t>(kind->selectedData());
    if (auto* link = controlAs<Button_control>(kPgtextLink))
        m_choice.link_to_metadata = link->checkState() == kChecked;
    auto* showOn = controlAs<Combo_control>(kPgtextShowOn);
    if (showOn == nullptr || showOn->selection() < 0)
        return;
    m_choice.show_on = static_cast<std::int32_t>(showOn->selectedData());
    auto* evenOdd = controlAs<Combo_control>(kPgtextEvenOdd);
    if (evenOdd == nullptr || evenOdd->selection() < 0)
        return;
    m_choice.even_odd = static_cast<std::int32_t>(evenOdd->selectedData());
    for (std::size_t i = 0; i < 6; ++i)
        if (auto* box = controlAs<Button_control>(kPgtextTopLeft + static_cast<std::int32_t>(i)))
            m_choice.places[i] = box->checkState() == kChecked;
}

void QelPgtextDlg::writeControls()
{
    if (auto* kind = controlAs<Combo_control>(kPgtextKind))
        kind->selectData(m_choice.kind);
    if (auto* showOn = controlAs<Combo_control>(kPgtextShowOn))
        showOn->selectData(m_choice.show_on);
    if (auto* evenOdd = controlAs<Combo_control>(kPgtextEvenOdd))
        evenOdd->selectData(m_choice.even_odd);
    if (auto* link = controlAs<Button_control>(kPgtextLink))
        link->setCheckState(m_choice.link_to_metadata ? kChecked : kUnchecked);
    for (std::size_t i = 0; i < 6; ++i)
        if (auto* box = controlAs<Button_control>(kPgtextTopLeft + static_cast<std::int32_t>(i)))
            box->setCheckState(m_choice.places[i] ? kChecked : kUnchecked);
}

void QelPgtextDlg::onCommand(std::int32_t id, std::int32_t code)
{
    if (id >= kPgtextTopLeft && id <= kPgtextBottomRight) {
        bool remembered[6];
        std::copy(std::begin(m_choice.places), std::end(m_choice.places), remembered);
        readControls();
        mergePgtextPlaces(remembered, m_choice.places);
        writeControls();
    } else if (id == kPgtextKind && code == kSelectionChanged) {
        readControls();
        applyPgtextKindDefaults(m_choice);
        writeControls();
    } else if (id == kPgtextAdd || id == kIdCancel) {
        readControls();
        endDialog(id);
    } else {
        Dialog::onCommand(id, code);
    }
}
