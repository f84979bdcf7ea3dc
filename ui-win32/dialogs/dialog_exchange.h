#pragma once
// Moving values between a dialog's fields and its controls, as every dialog
// does. A value that cannot be put into or read from a control beeps and
// moves the focus to that control; the field then keeps its value. Window
// thread of the dialog.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>

class Dialog;

// False (beep, focus) when the dialog has no such control.
bool textToControl(Dialog& dialog, std::int32_t id, ustring_view value);
// The control's whole text.
ustring textFromControl(const Dialog& dialog, std::int32_t id);

// "%.*g" with the precision.
bool floatToControl(Dialog& dialog, std::int32_t id, double value, int precision);
// The decimal number of the text: leading and trailing blanks and tabs are
// allowed, nothing else may follow the number, and 0 counts only when the
// text (after its leading blanks) starts with "0". False leaves value alone.
bool parseDialogFloat(ustring_view text, double& value);
// parseDialogFloat of the control's text; false (beep, focus) leaves value.
bool floatFromControl(Dialog& dialog, std::int32_t id, double& value);

void checkToControl(Dialog& dialog, std::int32_t id, bool value);
bool checkFromControl(const Dialog& dialog, std::int32_t id);

// Combo boxes whose items carry values: the first item of that value is
// selected, none when no item has it; read back, the selected item's value
// (false without a selection, value untouched).
void comboDataToControl(Dialog& dialog, std::int32_t id, std::intptr_t value);
bool comboDataFromControl(const Dialog& dialog, std::int32_t id, std::intptr_t& value);

// The radio buttons from the control firstId up to the next group start.
// save: the last checked button's code into code (false when none is on or
// its number is not below count). Load: checks the last button whose code
// equals code and clears the others (false when no code matches).
bool exchangeRadioGroup(Dialog& dialog, std::int32_t firstId, std::uint8_t& code, const std::uint8_t* codes,
                        std::size_t count, bool save);
