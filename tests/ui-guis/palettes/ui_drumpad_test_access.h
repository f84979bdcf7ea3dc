#pragma once
// What the drum pad pane shows, for the tests and the test build's pad list.

#include "text/ustring.h"
#include "ui-guis/palettes/ui_drumpad.h"
#include "ui-interface/ui_item.h"

#include <cstdint>
#include <vector>

// A pad as drawn: its index (1 to 10), command, command value (the drum's
// written pitch), label and box in panel units (y grows upward).
struct UI_drumpad_shown_pad {
    std::int32_t index = 0;
    std::int32_t command = 0;
    std::int32_t value = 0;
    ustring label;
    UI_rect box;
};

struct UI_drumpad_test_access {
    // True while the pad pane shows the hint in place of the pads.
    static bool hintShown(const UI_drumpad& pad)
    {
        return pad.m_hint_pane < pad.m_panes.size() && !pad.m_panes[pad.m_hint_pane].m_hidden;
    }

    static std::vector<UI_drumpad_shown_pad> shownPads(const UI_drumpad& pad)
    {
        std::vector<UI_drumpad_shown_pad> pads;
        for (const auto& [index, area] : pad.m_pad_index_areas) {
            const auto items = pad.m_pad_items.find(index);
            const auto* label = items == pad.m_pad_items.end() || items->second.size() < 2
                                    ? nullptr
                                    : static_cast<const UI_item_text*>(items->second[1].get());
            pads.push_back({index, area->m_uicmd, area->m_uicmd_value, label ? label->m_text : ustring(),
                            area->outerBounds(false)});
        }
        return pads;
    }

    // The hint's lines while it is shown.
    static std::vector<ustring> shownHint(const UI_drumpad& pad)
    {
        std::vector<ustring> lines;
        if (hintShown(pad))
            for (const auto& line : pad.m_hint_lines)
                lines.push_back(line->m_text);
        return lines;
    }
};
