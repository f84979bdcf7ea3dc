#pragma once
// The choice lists of the small notation dialogs (labels, order and the
// stored property codes their items carry), the key-signature dialog's OK
// rule and its coupling of two check boxes, and the item data of a
// list-view row. Window thread of the dialog.

#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <span>

// One row of a choice table: its English label and the stored code.
struct Dialog_choice {
    const char16_t* label;
    std::int32_t code;
};

// The tables in the order they are shown.
std::span<const Dialog_choice> articulationChoices();
std::span<const Dialog_choice> tonicChoices();
std::span<const Dialog_choice> modeChoices();
std::span<const Dialog_choice> textStyleChoices();
std::span<const Dialog_choice> firstPageChoices();
std::span<const Dialog_choice> pageParityChoices();

// Control ids of the lists the fillers append to.
inline constexpr std::int32_t kArticulationList = 4041;
inline constexpr std::int32_t kTonicList = 4036;
inline constexpr std::int32_t kModeList = 4037;
inline constexpr std::int32_t kTextStyleList = 4095;
inline constexpr std::int32_t kFirstPageList = 4096;
inline constexpr std::int32_t kPageParityList = 4097;

// Appends the table's rows, translated, at the end of the dialog's list
// (whatever a sort style says); nothing when the dialog lacks the list.
void fillArticulationList(Dialog& dialog);
void fillTonicList(Dialog& dialog);
void fillModeList(Dialog& dialog);
void fillTextStyleList(Dialog& dialog);
void fillFirstPageList(Dialog& dialog);
void fillPageParityList(Dialog& dialog);
// The rows of a table into any combo box of the dialog.
void fillChoiceList(Dialog& dialog, std::int32_t id, std::span<const Dialog_choice> choices, const char* source);

class QelEditKeysigDlg;

// A selection change of the tonic or mode list: the selections (and, with
// both, the check boxes) into the fields, then updateKeyOkButton. Answers 0.
std::intptr_t onKeySelectionChanged(QelEditKeysigDlg& dialog);
// OK enabled exactly when the fields' key lies within 7 flats and 7 sharps.
void updateKeyOkButton(QelEditKeysigDlg& dialog);
// "Enter for all staves" checked checks and disables "Concert key";
// unchecked enables it and leaves its check.
void updateConcertKeyBox(QelEditKeysigDlg& dialog);

// The data of a list-view row as a signed 32-bit number; 0 when the control
// is no list or the row does not exist.
std::int32_t listViewItemData(const Dialog& dialog, std::int32_t listId, std::int32_t row);
