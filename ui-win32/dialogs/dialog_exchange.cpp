#include "ui-win32/dialogs/dialog_exchange.h"

#include "text/format.h"
#include "ui-win32/dialogs/dialog.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

void refuse(Dialog& dialog, std::int32_t id)
{
    Dialog::beep();
    dialog.focusControl(id);
}

}  // namespace

bool textToControl(Dialog& dialog, std::int32_t id, ustring_view value)
{
    if (dialog.setItemText(id, value))
        return true;
    refuse(dialog, id);
    return false;
}

ustring textFromControl(const Dialog& dialog, std::int32_t id)
{
    return dialog.itemText(id);
}

bool floatToControl(Dialog& dialog, std::int32_t id, double value, int precision)
{
    return textToControl(dialog, id, formatWideString(u"%.*g", precision, value));
}

bool parseDialogFloat(ustring_view text, double& value)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const std::size_t start = i;
    std::string number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number += char(text[i++]);
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        number += char(text[i++]);
        ++digits;
    }
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            number += char(text[i++]);
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++]);
        std::size_t expDigits = 0;
        while (j < text.size() && isDigit(text[j])) {
            exponent += char(text[j++]);
            ++expDigits;
        }
        if (expDigits > 0) {
            number += exponent;
            i = j;
        }
    }
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i != text.size())
        return false;
    double parsed = 0;
    const char* first = number.data();
    if (*first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, number.data() + number.size(), parsed);
    if (error != std::errc() || end != number.data() + number.size())
        return false;
    if (parsed == 0 && text[start] != u'0')
        return false;
    value = parsed;
    return true;
}

bool floatFromControl(Dialog& dialog, std::int32_t id, double& value)
{
    if (dialog.control(id) != nullptr && parseDialogFloat(dialog.itemText(id), value))
        return true;
    refuse(dialog, id);
    return false;
}

void checkToControl(Dialog& dialog, std::int32_t id, bool value)
{
    if (auto* button = dialog.controlAs<Button_control>(id))
        button->setCheckState(value ? kChecked : kUnchecked);
}

bool checkFromControl(const Dialog& dialog, std::int32_t id)
{
    const auto* button = dialog.controlAs<Button_control>(id);
    return button != nullptr && button->checkState() == kChecked;
}

void comboDataToControl(Dialog& dialog, std::int32_t id, std::intptr_t value)
{
    if (auto* combo = dialog.controlAs<Combo_control>(id))
        combo->selectData(value);
}

bool comboDataFromControl(const Dialog& dialog, std::int32_t id, std::intptr_t& value)
{
    const auto* combo = dialog.controlAs<Combo_control>(id);
    if (combo == nullptr || combo->selection() < 0)
        return false;
    value = combo->selectedData();
    return true;
}

bool exchangeRadioGroup(Dialog& dialog, std::int32_t firstId, std::uint8_t& code, const std::uint8_t* codes,
                        std::size_t count, bool save)
{
    std::vector<Button_control*> group;
    bool started = false;
    for (const auto& control : dialog.controls()) {
        if (!started) {
            started = control->id() == firstId;
            if (!started)
                continue;
        } else if (control->groupStart()) {
            break;
        }
        if (control->kind() == Control_kind::radio_button)
            group.push_back(static_cast<Button_control*>(control.get()));
    }
    if (save) {
        std::size_t found = group.size();
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->checkState() == kChecked)
                found = i;
        if (found == group.size() || found >= count)
            return false;
        code = codes[found];
        return true;
    }
    std::size_t match = count;
    for (std::size_t i = 0; i < count; ++i)
        if (codes[i] == code)
            match = i;
    if (match == count)
        return false;
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i]->setCheckState(i == match ? kChecked : kUnchecked);
    return true;
}
