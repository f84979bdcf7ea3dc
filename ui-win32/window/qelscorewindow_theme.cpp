/*
 * Fills the command bar's colour record from an interface theme, one packed value per field. The
 * source table is read by index, so its order must follow the record's fields.
 */
#include "ui-win32/window/qelscorewindow_theme.h"

#include "graphics/canvas_output.h"
#include "graphics/canvas_resources.h"
#include "ui-interface/ui_theme.h"

namespace {

// Theme element and which of its two colours, field by field.
struct Colour_source {
    std::int32_t element;
    bool second;
};
constexpr Colour_source kSources[14] = {
    {113, false}, {113, true},  {121, true},  {123, true},  {117, false}, {117, true},  {119, true},
    {120, false}, {116, false}, {114, false}, {118, false}, {122, false}, {124, false}, {115, true},
};

std::uint32_t channel(float value)
{
    // Expects 0.0 to 1.0 and cuts off the fraction: 0.5 gives 127.5, stored as 127.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value * 255.0f)) & 0xFFu;
}

}  // namespace

std::uint32_t themeColourRgb(float red, float green, float blue)
{
    // Red goes in the lowest byte: (1.0, 0.5, 0.0) gives 0x007FFF.
    return channel(red) | (channel(green) << 8) | (channel(blue) << 16);
}

void fillCommandBarColours(Canvas_resources& theme, QelCommandBarColours& record)
{
    for (std::size_t i = 0; i < record.colours.size(); ++i) {
        const Colour_source source = kSources[i];
        // A missing element is added to the caller's theme with zero colours, so the lookup below
        // finds an entry.
        if (theme.findThemeColors(source.element) == nullptr)
            theme.setThemeColors(source.element, Canvas_color{0, 0, 0, 0}, Canvas_color{0, 0, 0, 0});
        const Canvas_theme_colors& colours = *theme.findThemeColors(source.element);
        const Canvas_color& c = source.second ? colours.m_fill : colours.m_stroke;
        record.colours[i] = themeColourRgb(c.red, c.green, c.blue);
    }
    record.loaded = true;
}

bool readCommandBarColours(QelCommandBarColours& record, ustring_view themeName, int bitsPerPixel)
{
    Canvas_resources theme;
    loadInterfaceTheme(nullptr, theme, themeName);
    // At 8 bits per pixel or fewer the record is left untouched.
    if (bitsPerPixel <= 8)
        return false;
    fillCommandBarColours(theme, record);
    return true;
}
