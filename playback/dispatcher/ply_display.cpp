#include "playback/dispatcher/ply_display.h"

void Ply_display_text::assign(const char16_t* text, std::size_t length) noexcept
{
    std::size_t n = 0;
    if (text != nullptr) {
        while (n < length && n + 1 < kDisplayTextUnits && text[n] != 0) {
            units[n] = text[n];
            ++n;
        }
    }
    units[n] = 0;
}
