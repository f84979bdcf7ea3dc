// A rule row: a darker title strip over a lighter ground, both with a
// hairline at their lower edge; the gear: a toothed ring, light blue under
// the pointer.
#include "tools/make-resources/rules_editor_images.h"

#include "platform/graphics/gfx_path.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <cmath>
#include <numbers>
#include <system_error>

namespace gfx = platform::gfx;

namespace {

// Drawing is chosen by the words Gear, Hover and Title in these names. The gears must stay square,
// because drawRulesGear is given the width alone.
constexpr Rules_editor_image kRulesEditorImages[] = {
    {"CustomRulesTitleBkg.png", 16, 58},
    {"CustomRulesInfoBkg.png", 16, 16},
    {"CustomRulesGear.png", 20, 20},
    {"CustomRulesGearHover.png", 20, 20},
};

constexpr gfx::Argb kTitleGround = 0xFF4A5560u;
constexpr gfx::Argb kInfoGround = 0xFF56616Cu;
constexpr gfx::Argb kEdgeLine = 0xFF2E353Cu;
constexpr gfx::Argb kGearColor = 0xFFD8DDE2u;
constexpr gfx::Argb kGearHoverColor = 0xFF9CC8FFu;
constexpr int kRulesGearTeeth = 8;

using image_drawing::fillRect;
using image_drawing::hasWord;

void drawRulesGear(gfx::Canvas& c, int size, gfx::Argb color)
{
    const double centre = size / 2.0;
    const double outer = size * 0.46, inner = size * 0.33, hole = size * 0.14;
    gfx::Path teeth;
    for (int i = 0; i < kRulesGearTeeth * 2; ++i) {
        // Each edge spans pi / 8, or 22.5 degrees. Edge 0 runs from -11.25 to 11.25 degrees, which
        // centres a tooth on the x axis; each edge starts at the angle where the one before ended.
        const double from = (i - 0.5) * std::numbers::pi / kRulesGearTeeth;
        const double to = (i + 0.5) * std::numbers::pi / kRulesGearTeeth;
        const double r = i % 2 == 0 ? outer : inner;
        const double x0 = centre + r * std::cos(from), y0 = centre + r * std::sin(from);
        const double x1 = centre + r * std::cos(to), y1 = centre + r * std::sin(to);
        // Only the first point opens the outline. Later ones are joined by a line from the
        // previous radius to the new one at the same angle, which draws the side of a tooth.
        if (i == 0)
            teeth.moveTo(x0, y0);
        else
            teeth.lineTo(x0, y0);
        teeth.lineTo(x1, y1);
    }
    // Closing supplies the last tooth side, from the end of gap 15 back to the start of tooth 0.
    teeth.close();
    gfx::Paint paint;
    paint.color = color;
    c.drawPath(teeth, paint, gfx::PaintStyle::fill);
    gfx::Path centreHole;
    centreHole.addOval(centre - hole, centre - hole, 2 * hole, 2 * hole);
    // The hole is painted over the teeth in the row's ground colour, not cut out, so a change to
    // kInfoGround also changes both gear images.
    paint.color = kInfoGround;
    c.drawPath(centreHole, paint, gfx::PaintStyle::fill);
}

}  // namespace

std::span<const Rules_editor_image> rulesEditorImages()
{
    return kRulesEditorImages;
}

std::unique_ptr<gfx::RasterSurface> drawRulesEditorImage(const Rules_editor_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    if (hasWord(image.file, "Gear")) {
        // Whatever the gear doesn't cover stays transparent, so the row shows around the teeth.
        c.clear(0x00000000u);
        drawRulesGear(c, image.width, hasWord(image.file, "Hover") ? kGearHoverColor : kGearColor);
    } else {
        c.clear(hasWord(image.file, "Title") ? kTitleGround : kInfoGround);
        // The hairline takes the bottom pixel row: y 57 in the title strip, y 15 in the ground.
        fillRect(c, 0, image.height - 1, image.width, 1, kEdgeLine);
    }
    return surface;
}

bool writeRulesEditorImages(const std::filesystem::path& folder, ustring& error)
{
    const std::filesystem::path target = folder / "RulesEditor";
    std::error_code code;
    std::filesystem::create_directories(target, code);
    if (code) {
        error = utf8StringToWide(target.string() + ": " + code.message());
        return false;
    }
    for (const Rules_editor_image& image : kRulesEditorImages) {
        auto surface = drawRulesEditorImage(image);
        // Failing to make the surface and failing to write the file end in the same message, which
        // names the image's path.
        if (!surface || !surface->writePng(target / image.file)) {
            error = utf8StringToWide((target / image.file).string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}
