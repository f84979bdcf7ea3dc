#pragma once
// Drives a dialog's controls as a user would, without input devices: sets
// texts, checks, selections and trackbar positions, presses buttons; each
// change sends the notice the control sends for the user's change. For
// tests and scripted runs. Window thread of the dialog.

#include "text/ustring.h"

#include <cstdint>

class Dialog;

class Dialog_driver {
public:
    explicit Dialog_driver(Dialog& dialog) : m_dialog(dialog) {}

    // Each answers false when the dialog has no such control of that kind.
    bool setText(std::int32_t id, ustring_view text);
    bool setCheck(std::int32_t id, bool checked);
    bool select(std::int32_t id, std::int32_t index);
    bool setPosition(std::int32_t id, std::int32_t position);
    bool press(std::int32_t id);

    ustring text(std::int32_t id) const;
    bool checked(std::int32_t id) const;
    std::int32_t selection(std::int32_t id) const;

private:
    Dialog& m_dialog;
};
