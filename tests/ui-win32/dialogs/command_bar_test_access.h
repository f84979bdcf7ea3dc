#pragma once
// Where the command bar draws a title, for clicks on it.
#include "platform/window/window.h"
#include "ui-win32/dialogs/command_bar.h"

#include <cstddef>

struct CCommandBarXPCtrl_test_access {
    static platform::window::Rect buttonRect(const CCommandBarXPCtrl& bar, std::size_t index)
    {
        return index < bar.m_buttons.size() ? bar.m_buttons[index].rect : platform::window::Rect{};
    }
};
