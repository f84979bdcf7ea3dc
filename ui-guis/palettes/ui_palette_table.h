#pragma once
// The static table behind the notation palette: tier, UI command, glyph of
// the palette font, gap after the cell (eighths of the glyph size) and row
// (the order key in tier 12). Lookups stop at the first matching row.

#include <cstdint>
#include <span>

struct UI_palette_row {
    std::int32_t tier;
    std::int32_t command;
    std::uint16_t glyph;
    std::int32_t gap;
    std::uint32_t row;
};

inline constexpr std::int32_t kPaletteCommandNone = 1;

// Every row, without the ending row of tier 0.
std::span<const UI_palette_row> paletteTable();
// 0 for command 1 and for a command not in the table.
std::uint16_t paletteGlyphOf(std::int32_t command);
// 0 when absent.
std::uint32_t paletteOrderKeyOf(std::int32_t command);
bool paletteTierHasSecondRow(std::int32_t tier);
// 67 for a one-row tier, else 100 for a row-0 cell and 108 for a row-1 cell.
float paletteHeightStep(std::int32_t tier, std::uint32_t row);
