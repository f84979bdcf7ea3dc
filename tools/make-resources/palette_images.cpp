// Plain placeholders: light rounded cells on a grey bar, each family's icon a
// row of dots counting its tier, popups as framed light panels with a tab
// (the overhang) that joins them to their icon.
#include "tools/make-resources/palette_images.h"

#include "platform/graphics/gfx_path.h"
#include "tools/make-resources/image_drawing.h"
#include "text/text_convert.h"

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

constexpr Palette_image kPaletteImages[] = {
    {"Palette/palette_bottom_left.png", 57, 56},
    {"Palette/palette_icon_bg.png", 57, 56},
    {"Palette/palette_bottom_right.png", 114, 56},
    {"Palette/palette_icon_1.png", 40, 40},
    {"Palette/palette_icon_2.png", 40, 40},
    {"Palette/palette_icon_3.png", 40, 40},
    {"Palette/palette_icon_4.png", 40, 40},
    {"Palette/palette_icon_5.png", 40, 40},
    {"Palette/palette_icon_6.png", 40, 40},
    {"Palette/palette_icon_7.png", 40, 40},
    {"Palette/palette_icon_8.png", 40, 40},
    {"Palette/palette_icon_9.png", 40, 40},
    {"Palette/palette_icon_10.png", 40, 40},
    {"Palette/palette_icon_11.png", 40, 40},
    {"Palette/palette_2ndtier_left.png", 25, 90},
    {"Palette/palette_2ndtier_middle.png", 8, 90},
    {"Palette/palette_2ndtier_right.png", 33, 90},
    {"Palette/palette_2ndtier_tall_left.png", 25, 130},
    {"Palette/palette_2ndtier_tall_middle.png", 8, 130},
    {"Palette/palette_2ndtier_tall_right.png", 33, 130},
    {"Palette/palette_2ndtier_overhang.png", 58, 40},
    {"Palette/palette_2ndtier_overhang_l.png", 58, 40},
    {"Palette/palette_2ndtier_overhang_r.png", 58, 40},
    {"Palette/palette_2ndtier_tall_overhang.png", 58, 40},
    {"Palette/palette_2ndtier_tall_overhang_l.png", 58, 40},
    {"Palette/palette_2ndtier_tall_overhang_r.png", 58, 40},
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

// Tier t: t dots in rows of four.
void drawIcon(gfx::Canvas& c, int tier)
{
    for (int i = 0; i < tier; ++i) {
        gfx::Path dot;
        dot.addOval(4 + (i % 4) * 8.5, 8 + (i / 4) * 9, 6, 6);
        gfx::Paint paint;
        paint.color = kIconColor;
        c.drawPath(dot, paint, gfx::PaintStyle::fill);
    }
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

std::unique_ptr<gfx::RasterSurface> drawPaletteImage(const Palette_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    c.clear(0);
    const int w = image.width, h = image.height;
    if (palette_drawing::hasWord(image.file, "palette_icon_bg") || palette_drawing::hasWord(image.file, "palette_bottom")) {
        palette_drawing::fillRect(c, 0, 0, w, h, palette_drawing::kBarColor);
        palette_drawing::fillRect(c, 3, 3, w - 6, h - 6, palette_drawing::kCellColor);
    } else if (palette_drawing::hasWord(image.file, "palette_icon_")) {
        const char* digits = std::strstr(image.file, "palette_icon_") + std::strlen("palette_icon_");
        palette_drawing::drawIcon(c, std::atoi(digits));
    } else if (palette_drawing::hasWord(image.file, "overhang")) {
        palette_drawing::fillRect(c, 0, 0, w, h, palette_drawing::kPanelColor);
        palette_drawing::strokeLine(c, 0.5, 0, 0.5, h, palette_drawing::kFrameColor);
        palette_drawing::strokeLine(c, w - 0.5, 0, w - 0.5, h, palette_drawing::kFrameColor);
    } else {
        palette_drawing::drawFrame(c, w, h, palette_drawing::hasWord(image.file, "_left"), palette_drawing::hasWord(image.file, "_right"));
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
    for (const Palette_image& image : palette_drawing::kPaletteImages) {
        const std::filesystem::path path = folder / image.file;
        const std::filesystem::path part = path.string() + ".part";
        auto surface = drawPaletteImage(image);
        std::error_code code;
        if (!surface || !surface->writePng(part) || (std::filesystem::rename(part, path, code), code)) {
            std::filesystem::remove(part, code);
            error = utf8StringToWide(path.string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}
