#include "tests/ui-win32/dialogs/dialog_driver.h"

#include "ui-win32/dialogs/dialog.h"

bool Dialog_driver::setText(std::int32_t id, ustring_view text)
{
    Dialog_control* c = m_dialog.control(id);
    if (c == nullptr)
        return false;
    if (auto* combo = dynamic_cast<Combo_control*>(c)) {
        combo->setText(text);
        m_dialog.controlCommand(*combo, kComboEditChange);
        return true;
    }
    c->setText(text);
    return true;
}

bool Dialog_driver::setCheck(std::int32_t id, bool checked)
{
    auto* button = m_dialog.controlAs<Button_control>(id);
    if (button == nullptr ||
        (button->kind() != Control_kind::check_box && button->kind() != Control_kind::radio_button))
        return false;
    if ((button->checkState() == kChecked) != checked)
        button->click();
    return true;
}

bool Dialog_driver::select(std::int32_t id, std::int32_t index)
{
    if (auto* list = m_dialog.controlAs<List_control>(id)) {
        list->userSelect(index);
        return true;
    }
    if (auto* combo = m_dialog.controlAs<Combo_control>(id)) {
        combo->choose(index);
        return true;
    }
    return false;
}

bool Dialog_driver::setPosition(std::int32_t id, std::int32_t position)
{
    auto* bar = m_dialog.controlAs<Trackbar_control>(id);
    if (bar == nullptr)
        return false;
    bar->userMove(position);
    return true;
}

bool Dialog_driver::press(std::int32_t id)
{
    auto* button = m_dialog.controlAs<Button_control>(id);
    if (button == nullptr || !button->enabled() || !button->visible())
        return false;
    button->click();
    return true;
}

ustring Dialog_driver::text(std::int32_t id) const
{
    return m_dialog.itemText(id);
}

bool Dialog_driver::checked(std::int32_t id) const
{
    const auto* button = m_dialog.controlAs<Button_control>(id);
    return button != nullptr && button->checkState() == kChecked;
}

std::int32_t Dialog_driver::selection(std::int32_t id) const
{
    if (const auto* list = m_dialog.controlAs<List_control>(id))
        return list->selection();
    if (const auto* combo = m_dialog.controlAs<Combo_control>(id))
        return combo->selection();
    return -1;
}
