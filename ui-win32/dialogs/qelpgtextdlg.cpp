/*
 * Lets the user choose a kind of page text, its place and its pages, keeping one Pgtext_choice in
 * step with the controls. A handled event reads the controls into m_choice; a click on a place or
 * a change of kind then adjusts it and writes it back. The six check boxes act like radio buttons,
 * which works because m_choice.places still holds the state from before the click.
 */
#include "ui-win32/dialogs/qelpgtextdlg.h"

#include "core/core_enum_codes.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/qeldialogtables.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::size_t kTopLeft = 0, kTopCentre = 1, kTopRight = 2, kBottomLeft = 3, kBottomCentre = 4;
constexpr std::int32_t kFirstPageOnly = 2, kAllButFirst = 3, kBothPages = 1;

}  // namespace

void applyPgtextKindDefaults(Pgtext_choice& choice)
{
    for (bool& place : choice.places)
        place = false;
    // Shared defaults come first: the page numbers case overrides show_on, so this has to stand
    // before the switch.
    choice.show_on = kFirstPageOnly;
    choice.even_odd = kBothPages;
    switch (choice.kind) {
    case ENUM_STYLE_ID_TITLE:
    case ENUM_STYLE_ID_SUBTITLE:
    case ENUM_STYLE_ID_DEDICATION:
        choice.places[kTopCentre] = true;
        break;
    case ENUM_STYLE_ID_CREDIT:
    case ENUM_STYLE_ID_DATE:
        choice.places[kTopRight] = true;
        break;
    case ENUM_STYLE_ID_PART_NAME:
        choice.places[kTopLeft] = true;
        break;
    case ENUM_STYLE_ID_COPYRIGHT:
        choice.places[kBottomLeft] = true;
        break;
    case ENUM_STYLE_ID_PAGE_NUMBERS:
        choice.places[kBottomCentre] = true;
        choice.show_on = kAllButFirst;
        break;
    default:
        break;
    }
}

// With the second box checked, clicking the third reads as {0,1,1,0,0,0}; against {0,1,0,0,0,0}
// that leaves {0,0,1,0,0,0}. Clicking the second again reads as all clear and leaves it checked.
void mergePgtextPlaces(const bool (&remembered)[6], bool (&places)[6])
{
    // A click toggled one box: what differs from before is that box alone,
    // so only it stays checked, whether it was checked before or not.
    for (std::size_t i = 0; i < 6; ++i)
        places[i] = places[i] != remembered[i];
}

QelPgtextDlg::QelPgtextDlg() : QelDialogImpl(kPgtextTemplate) {}

bool QelPgtextDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    fillTextStyleList(*this);
    fillFirstPageList(*this);
    fillPageParityList(*this);
    // Reset so that a reopened dialog starts from the defaults. The lists are filled by now, as
    // writeControls selects their entries by data.
    m_choice = Pgtext_choice{};
    writeControls();
    return true;
}

// Fields are read in turn, and a missing list or one without a selection ends the read, so that
// field and the later ones keep their previous values.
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
    // The box ids run on from kPgtextTopLeft in the order of places: index 4 is id 4091, bottom
    // centre.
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
        // The copy must be made before readControls overwrites places.
        std::copy(std::begin(m_choice.places), std::end(m_choice.places), remembered);
        readControls();
        mergePgtextPlaces(remembered, m_choice.places);
        writeControls();
    } else if (id == kPgtextKind && code == kSelectionChanged) {
        readControls();
        applyPgtextKindDefaults(m_choice);
        writeControls();
    } else if (id == kPgtextAdd || id == kIdCancel) {
        // Cancel reads the controls as well, so a caller must go by the returned id, not by
        // choice(), to tell whether to add the text.
        readControls();
        endDialog(id);
    } else {
        Dialog::onCommand(id, code);
    }
}
