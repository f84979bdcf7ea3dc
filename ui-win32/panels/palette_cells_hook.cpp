#include "ui-win32/panels/palette_cells_hook.h"

#ifdef SCRIVO_TEST_HOOKS
// The test build's lists read the palettes through the tests' peers.
#include "tests/ui-guis/palettes/ui_drumpad_test_access.h"
#include "tests/ui-guis/palettes/ui_palette_test_access.h"
#include "text/text_convert.h"
#include "ui-guis/palettes/ui_drumpad.h"
#include "ui-guis/palettes/ui_palette.h"
#include "ui-guis/panel_set/ui_interfaces.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_item.h"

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
    for (const UI_palette_cell_box& cell : UI_palette_test_access::shownCells(palette)) {
        // Panel units are the view's pixels, y upward from the view's top.
        const float x = cell.box.x + cell.box.width / 2, y = -(cell.box.y + cell.box.height / 2);
        char line[64];
        std::snprintf(line, sizeof line, "%d %d %.1f %.1f ", cell.tier, cell.command, x, y);
        text += line;
        text += cell.command != 0 ? tooltipTitle(palette, cell.command) : std::string();
        text += '\n';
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
    for (const UI_drumpad_shown_pad& pad : UI_drumpad_test_access::shownPads(pads)) {
        const float x = pad.box.x + pad.box.width / 2, y = -(pad.box.y + pad.box.height / 2);
        char line[80];
        std::snprintf(line, sizeof line, "pad %d %d %d %.1f %.1f ", pad.index, pad.command, pad.value, x, y);
        text += line + toUtf8(pad.label) + '\n';
    }
    for (const ustring& hint : UI_drumpad_test_access::shownHint(pads))
        text += "hint " + toUtf8(hint) + '\n';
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
