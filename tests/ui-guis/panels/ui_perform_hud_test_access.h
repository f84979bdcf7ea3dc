#pragma once
// What the performance display shows, for the tests.

#include "text/ustring.h"
#include "ui-guis/panels/ui_perform_hud.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_item.h"

struct UI_perform_hud_test_access {
    // The text the field shows now.
    static ustring fieldText(const UI_perform_hud& hud, UI_perform_hud::Field field)
    {
        const UI_interface_area* area = hud.m_fields[field].get();
        const UI_item_text* item = area ? area->firstTextItem() : nullptr;
        return item ? item->m_text : ustring();
    }
};
