#pragma once
// What the notation palette shows, for the tests and the test build's cell
// list.

#include "ui-guis/palettes/ui_palette.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A cell as drawn: its tier, its command (0 for a first-tier icon) and
// its box in panel units (y grows upward).
struct UI_palette_cell_box {
    std::int32_t tier = 0;
    std::int32_t command = 0;
    UI_rect box;
};

struct UI_palette_test_access {
    // The first-tier icons, then the cells of the open popup, as laid out.
    static std::vector<UI_palette_cell_box> shownCells(const UI_palette& palette)
    {
        std::vector<UI_palette_cell_box> cells;
        if (palette.m_hidden)
            return cells;
        for (std::size_t i = 0; i < palette.m_tier_cells.size(); ++i)
            cells.push_back({palette.m_tiers[i], 0, palette.m_tier_cells[i]->outerBounds(false)});
        const std::int32_t index = palette.cellIndexOfTier(palette.m_open_tier);
        if (index < 0)
            return cells;
        const std::uint32_t layer = palette.m_tier_layers[std::size_t(index)];
        if (layer >= palette.m_panes.size() || palette.m_panes[layer].m_hidden)
            return cells;
        for (const auto& area : palette.m_panes[layer].m_areas)
            if (area->m_uicmd != kCommandNone)
                cells.push_back({palette.m_open_tier, area->m_uicmd, area->outerBounds(false)});
        return cells;
    }
};
