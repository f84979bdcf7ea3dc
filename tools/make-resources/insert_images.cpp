// Plain placeholders: dark slate panels with a title band (the normal ones
// framed, the square ones filled to the edge), round power buttons grey when
// off and green when on, and small switches grey when off and light blue
// when on.
#include "tools/make-resources/insert_images.h"

#include "platform/graphics/gfx_path.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <system_error>

namespace gfx = platform::gfx;

namespace {

using image_drawing::fillRect;
using image_drawing::hasWord;

// The names steer the drawing: drawInsertImage picks shape and colour by the words Bkg, Square,
// Power and On.png in them. An entry with neither Bkg nor Power in its name is drawn as a switch.
constexpr Control_image kInserts[] = {
    {"AmpSimBkg.png", 400, 300},       {"AmpSimSquareBkg.png", 400, 300},  {"ReverbBkg.png", 575, 200},
    {"ReverbSquareBkg.png", 575, 200}, {"CompressorBkg.png", 575, 200},    {"CompressorSquareBkg.png", 575, 200},
    {"LimiterBkg.png", 200, 150},      {"LimiterSquareBkg.png", 200, 150}, {"EQBkg.png", 600, 200},
    {"EQSquareBkg.png", 600, 200},     {"PowerOff.png", 20, 20},           {"PowerOn.png", 20, 20},
    {"SoftKneeOff.png", 24, 14},       {"SoftKneeOn.png", 24, 14},         {"BandPowerOff.png", 14, 14},
    {"BandPowerOn.png", 14, 14},
};

constexpr gfx::Argb kPanel = 0xFF23272Du;
constexpr gfx::Argb kTitleBand = 0xFF2E343Cu;
constexpr gfx::Argb kEdge = 0xFF14171Bu;
constexpr gfx::Argb kOff = 0xFF5A6068u;
constexpr gfx::Argb kPowerOn = 0xFF4CC24Cu;
constexpr gfx::Argb kSwitchOn = 0xFF74D5F8u;

// The fill goes first, because the edge line is centred on the path and a later fill would cover
// its inner half.
void outlined(gfx::Canvas& c, const gfx::Path& path, gfx::Argb fill, gfx::Argb edge)
{
    gfx::Paint paint;
    paint.color = fill;
    c.drawPath(path, paint, gfx::PaintStyle::fill);
    paint.color = edge;
    c.drawPath(path, paint, gfx::PaintStyle::stroke);
}

bool writeSet(const std::filesystem::path& folder, ustring& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    // The error_code overload reports failure here instead of throwing; a folder that already
    // exists is no error.
    if (code) {
        error = utf8StringToWide(folder.string() + ": " + code.message());
        return false;
    }
    for (const Control_image& image : kInserts) {
        auto surface = drawInsertImage(image);
        if (!surface || !surface->writePng(folder / image.file)) {
            error = utf8StringToWide((folder / image.file).string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const Control_image> insertImages()
{
    // Views the constant array, so the span stays valid for the whole run.
    return kInserts;
}

std::unique_ptr<gfx::RasterSurface> drawInsertImage(const Control_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    // Starts fully transparent, so the corners around a round button stay see-through.
    c.clear(0x00000000u);
    const int w = image.width, h = image.height;
    const char* file = image.file;
    const bool on = hasWord(file, "On.png");
    if (hasWord(file, "Bkg")) {
        if (hasWord(file, "Square")) {
            c.clear(kPanel);
            fillRect(c, 0, 0, w, 40, kTitleBand);
        } else {
            gfx::Path plate;
            // The half-pixel offsets put a one-pixel stroke on whole pixels: at w = 400 the
            // outline runs from 0.5 to 399.5 and covers columns 0 and 399.
            plate.addRect(0.5, 0.5, w - 1, h - 1);
            outlined(c, plate, kPanel, kEdge);
            // Starts one row down and 8 in from each side, so the edge line stays visible; at w =
            // 400 the band spans x 8 to 392 and y 1 to 40.
            fillRect(c, 8, 1, w - 16, 39, kTitleBand);
        }
    } else if (hasWord(file, "Power")) {
        gfx::Path round;
        round.addOval(1.5, 1.5, w - 3, h - 3);
        outlined(c, round, on ? kPowerOn : kOff, kEdge);
        // The power mark's bar ends just past the middle at both sizes: y 4 to 11 at 20 x 20, y 4
        // to 8 at 14 x 14.
        fillRect(c, w / 2.0 - 1, 4, 2, h / 2.0 - 3, kEdge);
    } else {
        gfx::Path key;
        key.addRect(0.5, 0.5, w - 1, h - 1);
        outlined(c, key, on ? kSwitchOn : kOff, kEdge);
    }
    return surface;
}

bool writeInsertImages(const std::filesystem::path& folder, ustring& error)
{
    return writeSet(folder / "Inserts", error);
}
