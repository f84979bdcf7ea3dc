#include "ui-win32/panels/palette_cells_hook.h"

#ifdef SCRIVO_TEST_HOOKS
#include "text/text_convert.h"
#include "ui-guis/palettes/ui_drumpad.h"
#include "ui-guis/palettes/ui_palette.h"
#include "ui-guis/panel_set/ui_interfaces.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_item.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace {

constexpr char kCellsFileVariable[] = "SCRIVO_PALETTE_CELLS";
constexpr char kPadsFileVariable[] = "SCRIVO_DRUM_PADS";

// Every window thread draws its palette; one at a time writes the list.
std::mutex s_lock;
const UI_interfaces* s_watched = nullptr;
std::string s_last_written;
std::string s_last_pads_written;

// The text whole into a file beside the path, then renamed over it, so a
// reader never sees half a list.
bool replaceFile(const char* path, const std::string& text)
{
    const std::string temporary = std::string(path) + ".part";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path) == 0;
}

// The title the palette's tooltip for the command shows: its first text.
std::string tooltipTitle(const UI_palette& palette, std::int32_t command)
{
    const auto tooltip = palette.m_tooltips.find(command);
    if (tooltip == palette.m_tooltips.end())
        return {};
    for (const auto& area : tooltip->second.m_areas)
        if (const UI_item_text* text = area->firstTextItem())
            return toUtf8(text->m_text);
    return {};
}

// One line per cell: tier, command (0 for an icon), the centre of its box in
// the view's pixels (from its top left corner),
// then the title of the tooltip the palette shows for it.
void writeCells(const UI_palette& palette)
{
    const char* path = std::getenv(kCellsFileVariable);
    const std::lock_guard<std::mutex> hold(s_lock);
    if (path == nullptr || *path == 0 || s_watched == nullptr)
        return;
    if (palette.m_hidden || s_watched->m_palette != &palette)
        return;
    std::string text;
    const auto addCell = [&](std::int32_t tier, std::int32_t command, const UI_interface_area& area) {
        // Panel units are the view's pixels, y upward from the view's top.
        const UI_rect box = area.outerBounds(false);
        const float x = box.x + box.width / 2, y = -(box.y + box.height / 2);
        char line[64];
        std::snprintf(line, sizeof line, "%d %d %.1f %.1f ", tier, command, x, y);
        text += line;
        text += command != 0 ? tooltipTitle(palette, command) : std::string();
        text += '\n';
    };
    // The first-tier icons, then the cells of the open popup.
    for (std::size_t i = 0; i < palette.m_tier_cells.size() && i < palette.m_tiers.size(); ++i)
        addCell(palette.m_tiers[i], 0, *palette.m_tier_cells[i]);
    const auto open = std::find(palette.m_tiers.begin(), palette.m_tiers.end(), palette.m_open_tier);
    const std::size_t index = std::size_t(open - palette.m_tiers.begin());
    if (open != palette.m_tiers.end() && index < palette.m_tier_layers.size()) {
        const std::uint32_t layer = palette.m_tier_layers[index];
        if (layer < palette.m_panes.size() && !palette.m_panes[layer].m_hidden)
            for (const auto& area : palette.m_panes[layer].m_areas)
                if (area->m_uicmd != kCommandNone)
                    addCell(palette.m_open_tier, area->m_uicmd, *area);
    }
    if (text == s_last_written)
        return;
    if (replaceFile(path, text))
        s_last_written = text;
}

// One line per pad: "pad", its index, command, command value, the centre of
// its box as for the cells, then its label; then "hint" and each line of the
// hint while the pad pane shows it.
void writePads(const UI_drumpad& pads)
{
    const char* path = std::getenv(kPadsFileVariable);
    const std::lock_guard<std::mutex> hold(s_lock);
    if (path == nullptr || *path == 0 || s_watched == nullptr || s_watched->m_drumpad != &pads || pads.m_hidden)
        return;
    std::string text;
    for (const auto& [index, area] : pads.m_pad_index_areas) {
        // The label is the pad's second item.
        const auto items = pads.m_pad_items.find(index);
        const auto* label = items == pads.m_pad_items.end() || items->second.size() < 2
                                ? nullptr
                                : static_cast<const UI_item_text*>(items->second[1].get());
        const UI_rect box = area->outerBounds(false);
        const float x = box.x + box.width / 2, y = -(box.y + box.height / 2);
        char line[80];
        std::snprintf(line, sizeof line, "pad %d %d %d %.1f %.1f ", index, area->m_uicmd, area->m_uicmd_value, x, y);
        text += line + (label ? toUtf8(label->m_text) : std::string()) + '\n';
    }
    if (pads.m_hint_pane < pads.m_panes.size() && !pads.m_panes[pads.m_hint_pane].m_hidden)
        for (const auto& hint : pads.m_hint_lines)
            text += "hint " + toUtf8(hint->m_text) + '\n';
    if (text != s_last_pads_written && replaceFile(path, text))
        s_last_pads_written = text;
}

}  // namespace

void watchPaletteCells(const UI_interfaces& set)
{
    const std::lock_guard<std::mutex> hold(s_lock);
    s_watched = &set;
    UI_palette::s_drawn_observer.store(writeCells, std::memory_order_release);
    UI_drumpad::s_drawn_observer.store(writePads, std::memory_order_release);
}

void unwatchPaletteCells(const UI_interfaces& set)
{
    const std::lock_guard<std::mutex> hold(s_lock);
    if (s_watched == &set)
        s_watched = nullptr;
}
#else
void watchPaletteCells(const UI_interfaces&) {}
void unwatchPaletteCells(const UI_interfaces&) {}
#endif
