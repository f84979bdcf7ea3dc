#pragma once
// The command bar's colours from the interface theme. Calling window thread.
#include "text/ustring.h"

#include <array>
#include <cstdint>

class Canvas_resources;

// Fourteen colours, red in the lowest byte, blue in the third, top byte 0.
struct QelCommandBarColours {
    std::array<std::uint32_t, 14> colours{};
    bool loaded = false;
};

// Loads the theme of that name (the default under it) and fills the record
// when the screen has more than 8 bits a pixel; false leaves it as it was.
bool readCommandBarColours(QelCommandBarColours& record, ustring_view themeName, int bitsPerPixel);
// The fourteen colours from a loaded theme; an element the theme lacks is
// added to it as black.
void fillCommandBarColours(Canvas_resources& theme, QelCommandBarColours& record);
// A theme colour channel (0..1) as a byte: times 255, cut, low 8 bits.
std::uint32_t themeColourRgb(float red, float green, float blue);
