// Light cells on a grey bar; each family's icon one or two symbols of the
// music font (the selection arrow drawn as a path); popups as framed light
// panels with a tab (the overhang) that joins them to their icon.
#include "tools/make-resources/palette_images.h"

#include "platform/graphics/gfx_path.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace gfx = platform::gfx;

namespace palette_drawing {

constexpr gfx::Argb kBarColor = 0xFF8E9398u;
constexpr gfx::Argb kCellColor = 0xFFE9ECEFu;
constexpr gfx::Argb kPanelColor = 0xFFF4F5F6u;
constexpr gfx::Argb kFrameColor = 0xFF5A5F66u;
constexpr gfx::Argb kIconColor = 0xFF2A3A55u;

// Sizes fitted to the palette's layout (panel units, y up): the bar's cells
// are 57 x 56; a popup pane starts 38 above the bar's foot and is 76 tall,
// its frame drawn down from its top (one row: 33 lower) to the bar's top.
// The overhang row, 98 tall and pulled 36 down, centres its copy of the icon
// on the bar's icon; its tab is the icon's cell joined to the popup.
constexpr int kCellWidth = 57;
constexpr int kBarHeight = 56;
constexpr int kPopupTop = 38 + 76;
constexpr int kOneRowBody = kPopupTop - 33 - kBarHeight;
constexpr int kTwoRowBody = kPopupTop - kBarHeight;
constexpr int kOverhangHeight = 98;
constexpr int kOverhangTop = kPopupTop - 36;
// The icon's centre sits 1.5 left of the overhang's middle: the tab is one
// cell wide around it. The techniques header spans the last, double cell.
constexpr int kOverhangWidth = 118;
constexpr int kTechniquesOverhangWidth = 172;
constexpr double kTabInset = 29;

constexpr Palette_image kPaletteImages[] = {
    {"Palette/palette_bottom_left.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_bg.png", kCellWidth, kBarHeight},
    {"Palette/palette_bottom_right.png", 2 * kCellWidth, kBarHeight},
    {"Palette/palette_icon_1.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_2.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_3.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_4.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_5.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_6.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_7.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_8.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_9.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_10.png", kCellWidth, kBarHeight},
    {"Palette/palette_icon_11.png", kCellWidth, kBarHeight},
    {"Palette/palette_2ndtier_left.png", 25, kOneRowBody},
    {"Palette/palette_2ndtier_middle.png", 8, kOneRowBody},
    {"Palette/palette_2ndtier_right.png", 33, kOneRowBody},
    {"Palette/palette_2ndtier_tall_left.png", 25, kTwoRowBody},
    {"Palette/palette_2ndtier_tall_middle.png", 8, kTwoRowBody},
    {"Palette/palette_2ndtier_tall_right.png", 33, kTwoRowBody},
    {"Palette/palette_2ndtier_overhang.png", kOverhangWidth, kOverhangHeight},
    {"Palette/palette_2ndtier_overhang_l.png", kOverhangWidth, kOverhangHeight},
    {"Palette/palette_2ndtier_overhang_r.png", kTechniquesOverhangWidth, kOverhangHeight},
    {"Palette/palette_2ndtier_tall_overhang.png", kOverhangWidth, kOverhangHeight},
    {"Palette/palette_2ndtier_tall_overhang_l.png", kOverhangWidth, kOverhangHeight},
    {"Palette/palette_2ndtier_tall_overhang_r.png", kTechniquesOverhangWidth, kOverhangHeight},
};

using image_drawing::fillRect;
using image_drawing::hasWord;

void strokeLine(gfx::Canvas& c, double x0, double y0, double x1, double y1, gfx::Argb color)
{
    gfx::Path line;
    line.moveTo(x0, y0);
    line.lineTo(x1, y1);
    gfx::Paint paint;
    paint.color = color;
    c.drawPath(line, paint, gfx::PaintStyle::stroke);
}

// The music font's symbols of each family's icon (tiers 2 to 11): sharp and
// flat; quarter and eighth note; accent with staccato; mf; pedal; a chord diagram's grid;
// the tablature clef; common time; the treble clef; the segno.
struct Icon_symbols {
    int tier;
    const char16_t* text;
};

constexpr Icon_symbols kIconSymbols[] = {
    {2, u"\uE260\uE262"}, {3, u"\uE1D5\uE1D7"}, {4, u"\uE4B0"}, {5, u"\uE52D"},  {6, u"\uE650"},
    {7, u"\uE856"},       {8, u"\uE06D"},       {9, u"\uE08A"}, {10, u"\uE050"}, {11, u"\uE047"},
};

// Largest font size at which the symbols' ink still fits a box of this side.
constexpr double kIconBox = 30;
constexpr double kIconMaxSize = 28;

void fillPath(gfx::Canvas& c, const gfx::Path& path, gfx::Argb color)
{
    gfx::Paint paint;
    paint.color = color;
    c.drawPath(path, paint, gfx::PaintStyle::fill);
}

// The selection arrow of tier 1, pointing up and left.
void drawArrow(gfx::Canvas& c, int w, int h)
{
    const double x = w / 2.0 - 7, y = h / 2.0 - 13;
    gfx::Path arrow;
    arrow.moveTo(x, y);
    arrow.lineTo(x, y + 22);
    arrow.lineTo(x + 5.5, y + 17);
    arrow.lineTo(x + 9.5, y + 26);
    arrow.lineTo(x + 13, y + 24.5);
    arrow.lineTo(x + 9, y + 15.5);
    arrow.lineTo(x + 16, y + 15.5);
    arrow.close();
    fillPath(c, arrow, kIconColor);
}

// Tier t's symbols centred by their ink. False when the face lacks one.
bool drawIcon(gfx::Canvas& c, int tier, int w, int h, const gfx::Typeface& music)
{
    const char16_t* text = nullptr;
    for (const Icon_symbols& icon : kIconSymbols)
        if (icon.tier == tier)
            text = icon.text;
    if (!text)
        return false;
    for (const gfx::CodePoint& point : gfx::codePointsOf(text))
        if (!music.hasCharacter(point.value))
            return false;
    const gfx::TextExtents probe = gfx::measureText(music, 100, text);
    const double inkW = probe.ink.right - probe.ink.left, inkH = probe.ink.bottom - probe.ink.top;
    if (inkW <= 0 || inkH <= 0)
        return false;
    const double size = std::min({kIconMaxSize, 100 * kIconBox / inkW, 100 * kIconBox / inkH});
    const gfx::TextExtents ink = gfx::measureText(music, size, text);
    const double x = (w - (ink.ink.right - ink.ink.left)) / 2 - ink.ink.left;
    const double y = (h - (ink.ink.bottom - ink.ink.top)) / 2 - ink.ink.top;
    gfx::Paint paint;
    paint.color = kIconColor;
    c.drawText(music, size, text, x, y, paint);
    return true;
}

// A popup's tab: the open icon's cell in the panel colour, its sides and
// foot edged up to the popup's body; clear elsewhere.
void drawOverhang(gfx::Canvas& c, int w)
{
    const double left = kTabInset, right = w - kTabInset;
    const double body = kOverhangTop - kBarHeight, foot = kOverhangTop - 1;
    fillRect(c, left, 0, right - left, foot, kPanelColor);
    strokeLine(c, left + 0.5, body, left + 0.5, foot, kFrameColor);
    strokeLine(c, right - 0.5, body, right - 0.5, foot, kFrameColor);
    strokeLine(c, left, foot - 0.5, right, foot - 0.5, kFrameColor);
}

// One column of a popup's top frame: the panel with its top edge and, on
// the sides, the outer edge.
void drawFrame(gfx::Canvas& c, int w, int h, bool left, bool right)
{
    fillRect(c, 0, 0, w, h, kPanelColor);
    strokeLine(c, 0, 0.5, w, 0.5, kFrameColor);
    if (left)
        strokeLine(c, 0.5, 0, 0.5, h, kFrameColor);
    if (right)
        strokeLine(c, w - 0.5, 0, w - 0.5, h, kFrameColor);
}

}  // namespace palette_drawing

std::span<const Palette_image> paletteImages()
{
    return palette_drawing::kPaletteImages;
}

std::filesystem::path paletteMusicFontPath(const std::filesystem::path& folder)
{
    return folder / "Fonts" / "Bravura.otf";
}

std::unique_ptr<gfx::RasterSurface> drawPaletteImage(const Palette_image& image, const gfx::Typeface* music)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    c.clear(0);
    const int w = image.width, h = image.height;
    if (palette_drawing::hasWord(image.file, "palette_icon_bg") ||
        palette_drawing::hasWord(image.file, "palette_bottom")) {
        palette_drawing::fillRect(c, 0, 0, w, h, palette_drawing::kBarColor);
        palette_drawing::fillRect(c, 3, 3, w - 6, h - 6, palette_drawing::kCellColor);
    } else if (palette_drawing::hasWord(image.file, "palette_icon_")) {
        const char* digits = std::strstr(image.file, "palette_icon_") + std::strlen("palette_icon_");
        const int tier = std::atoi(digits);
        if (tier == 1)
            palette_drawing::drawArrow(c, w, h);
        else if (!music || !palette_drawing::drawIcon(c, tier, w, h, *music))
            return nullptr;
    } else if (palette_drawing::hasWord(image.file, "overhang")) {
        palette_drawing::drawOverhang(c, w);
    } else {
        palette_drawing::drawFrame(c, w, h, palette_drawing::hasWord(image.file, "_left"),
                                   palette_drawing::hasWord(image.file, "_right"));
    }
    return surface;
}

bool writePaletteImages(const std::filesystem::path& folder, ustring& error)
{
    for (const char* sub : {"Palette"}) {
        std::error_code code;
        std::filesystem::create_directories(folder / sub, code);
        if (code) {
            error = utf8StringToWide((folder / sub).string() + ": " + code.message());
            return false;
        }
    }
    const std::filesystem::path fontPath = paletteMusicFontPath(folder);
    const gfx::TypefacePtr music = gfx::typefaceFromFile(fontPath);
    if (!music) {
        error = utf8StringToWide(fontPath.string() + ": no music font (tools/setup fetches it)");
        return false;
    }
    for (const Palette_image& image : palette_drawing::kPaletteImages) {
        const std::filesystem::path path = folder / image.file;
        const std::filesystem::path part = path.string() + ".part";
        auto surface = drawPaletteImage(image, music.get());
        std::error_code code;
        if (!surface || !surface->writePng(part) || (std::filesystem::rename(part, path, code), code)) {
            std::filesystem::remove(part, code);
            error = utf8StringToWide(path.string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}
