/*
 * Holds the choice tables, puts them into combo boxes and keeps the key-signature dialog's
 * controls and fields in step. Each row's stored code travels as the item's data, so a selection
 * is read back as a code and never as a row number. For the key, selections go into the dialog's
 * fields first, and the OK button is then decided from the fields alone.
 */
#include "ui-win32/dialogs/qeldialogtables.h"

#include "score/values/key_spelling.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/qeleditkeysigdlg.h"
#include "util/util_localization.h"

namespace {

// The source name handed to translate with the labels of this file's own lists; callers of
// fillChoiceList give their own.
constexpr char kTablesSource[] = "qeldialogtables";
constexpr std::int32_t kMostFifths = 7;

// Codes start at 1, so they are not row numbers: "Staccato" is row 2 with code 3.
constexpr Dialog_choice kArticulations[] = {
    {u"No articulation", 1},
    {u"Dash", 2},
    {u"Staccato", 3},
    {u"Staccatissimo", 4},
    {u"Mezzo-staccato", 5},
    {u"Accent", 6},
    {u"Legato accent", 7},
    {u"Staccato with accent", 8},
    {u"Staccatissimo with accent", 9},
    {u"Strong accent", 10},
    {u"Legato strong accent", 11},
    {u"Staccato with strong accent", 12},
    {u"Staccatissimo with strong accent", 13},
    {u"Soft attack", 14},
};

// "C" first, then the other names from C flat upwards.
constexpr Dialog_choice kTonics[] = {
    {u"C", 2},       {u"C flat", 1}, {u"C sharp", 3},  {u"D flat", 4},  {u"D", 5},  {u"D sharp", 6},
    {u"E flat", 7},  {u"E", 8},      {u"E sharp", 9},  {u"F flat", 10}, {u"F", 11}, {u"F sharp", 12},
    {u"G flat", 13}, {u"G", 14},     {u"G sharp", 15}, {u"A flat", 16}, {u"A", 17}, {u"A sharp", 18},
    {u"B flat", 19}, {u"B", 20},     {u"B sharp", 21},
};

constexpr Dialog_choice kModes[] = {
    {u"Major", 1},  {u"Minor", 2},      {u"Ionian", 3},  {u"Dorian", 4},  {u"Phrygian", 5},
    {u"Lydian", 6}, {u"Mixolydian", 7}, {u"Aeolian", 8}, {u"Locrian", 9},
};

// "Date" before "Copyright notice"; codes 9 and 10 are not offered.
constexpr Dialog_choice kTextStyles[] = {
    {u"Title", 2},     {u"Subtitle", 3}, {u"Dedication", 4},       {u"Composer/Lyricist", 5},
    {u"Part name", 6}, {u"Date", 8},     {u"Copyright notice", 7}, {u"Page number", 11},
};

constexpr Dialog_choice kFirstPage[] = {{u"All pages", 1}, {u"First page only", 2}, {u"All except first page", 3}};

// The fourth stored value, alternate sides, is not offered.
constexpr Dialog_choice kPageParity[] = {{u"Both", 1}, {u"Odd pages only", 2}, {u"Even pages only", 3}};

// False for a missing box too, and for any state other than kChecked.
bool checked(const Dialog& dialog, std::int32_t id)
{
    const auto* box = dialog.controlAs<Button_control>(id);
    return box != nullptr && box->checkState() == kChecked;
}

}  // namespace

// The spans view constant tables that last as long as the program, so callers may keep them.
std::span<const Dialog_choice> articulationChoices()
{
    return kArticulations;
}
std::span<const Dialog_choice> tonicChoices()
{
    return kTonics;
}
std::span<const Dialog_choice> modeChoices()
{
    return kModes;
}
std::span<const Dialog_choice> textStyleChoices()
{
    return kTextStyles;
}
std::span<const Dialog_choice> firstPageChoices()
{
    return kFirstPage;
}
std::span<const Dialog_choice> pageParityChoices()
{
    return kPageParity;
}

// Row and code can differ: "C" is row 0 of the tonics but carries code 2, and "C flat" below it
// carries 1. Nothing is cleared first, so filling the same list twice doubles its rows.
void fillChoiceList(Dialog& dialog, std::int32_t id, std::span<const Dialog_choice> choices, const char* source)
{
    auto* combo = dialog.controlAs<Combo_control>(id);
    if (combo == nullptr)
        return;
    for (const Dialog_choice& choice : choices)
        combo->addItem(translate(choice.label, source), choice.code);
}

void fillArticulationList(Dialog& dialog)
{
    fillChoiceList(dialog, kArticulationList, kArticulations, kTablesSource);
}
void fillTonicList(Dialog& dialog)
{
    fillChoiceList(dialog, kTonicList, kTonics, kTablesSource);
}
void fillModeList(Dialog& dialog)
{
    fillChoiceList(dialog, kModeList, kModes, kTablesSource);
}
void fillTextStyleList(Dialog& dialog)
{
    fillChoiceList(dialog, kTextStyleList, kTextStyles, kTablesSource);
}
void fillFirstPageList(Dialog& dialog)
{
    fillChoiceList(dialog, kFirstPageList, kFirstPage, kTablesSource);
}
void fillPageParityList(Dialog& dialog)
{
    fillChoiceList(dialog, kPageParityList, kPageParity, kTablesSource);
}

std::intptr_t onKeySelectionChanged(QelEditKeysigDlg& dialog)
{
    const auto* tonic = dialog.controlAs<Combo_control>(kTonicList);
    // A negative selection means that nothing is chosen; the field then keeps its earlier value.
    if (tonic != nullptr && tonic->selection() >= 0) {
        dialog.m_tonic = static_cast<std::int32_t>(tonic->selectedData());
        const auto* mode = dialog.controlAs<Combo_control>(kModeList);
        // The tonic is already stored at this point, even when no mode is chosen. The mode and the
        // three check boxes are taken over only when both lists have a selection.
        if (mode != nullptr && mode->selection() >= 0) {
            dialog.m_mode = static_cast<std::int32_t>(mode->selectedData());
            dialog.m_concertKey = checked(dialog, kKeysigConcertKey);
            dialog.m_allStaves = checked(dialog, kKeysigAllStaves);
            dialog.m_cancellationNaturals = checked(dialog, kKeysigNaturals);
        }
    }
    // Runs on every path and after the fields are written, since it reads them and not the lists.
    updateKeyOkButton(dialog);
    return 0;
}

void updateKeyOkButton(QelEditKeysigDlg& dialog)
{
    // Counts in fifths, flats negative. C flat major has seven flats and keeps OK enabled; G sharp
    // major would need eight sharps and disables it.
    const std::int32_t fifths = keyFifthsForMode(dialog.m_tonic, dialog.m_mode);
    if (Dialog_control* ok = dialog.control(kIdOk))
        ok->setEnabled(fifths >= -kMostFifths && fifths <= kMostFifths);
}

void updateConcertKeyBox(QelEditKeysigDlg& dialog)
{
    auto* concert = dialog.controlAs<Button_control>(kKeysigConcertKey);
    if (concert == nullptr)
        return;
    // The check is set before the box is disabled, so the user sees it on and cannot clear it.
    // Unchecking "all staves" does not bring back the state the box had before.
    if (checked(dialog, kKeysigAllStaves)) {
        concert->setCheckState(kChecked);
        concert->setEnabled(false);
    } else {
        concert->setEnabled(true);
    }
}

std::int32_t listViewItemData(const Dialog& dialog, std::int32_t listId, std::int32_t row)
{
    auto* list = dialog.controlAs<List_control>(listId);
    // The row is tested against the count before item is called. The answer 0 can also be a row's
    // real data, so it does not prove that the row is missing.
    if (list == nullptr || row < 0 || row >= list->count())
        return 0;
    return static_cast<std::int32_t>(list->item(row)->data);
}
