#pragma once
// Where a list control draws a row, for clicks on it.
#include "platform/window/window.h"
#include "ui-win32/dialogs/dialog_controls.h"

#include <cstdint>

struct List_control_test_access {
    // The row's rectangle in the dialog window while it is scrolled into view.
    static platform::window::Rect rowRect(const List_control& list, std::int32_t index)
    {
        const platform::window::Rect area = list.rowsArea();
        return {area.x, area.y + (index - list.m_top) * list.rowHeight(), area.width, list.rowHeight()};
    }
};
