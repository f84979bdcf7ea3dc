// Plain placeholders: a light plate with darker bands, framed blue-grey
// buttons (lighter lit), small page icons, round network buttons in flat
// colours, and a light frame for the mode strip.
#include "tools/make-resources/launch_images.h"

#include "platform/graphics/gfx_path.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <system_error>

namespace gfx = platform::gfx;

namespace {

using image_drawing::fillRect;
using image_drawing::hasWord;

constexpr Control_image kLaunch[] = {
    {"launch_bgplate.png", 700, 550},     {"new_open_import_off.png", 110, 60},
    {"new_open_import_on.png", 110, 60},  {"launch_miniscore_normal.png", 18, 22},
    {"launch_miniscore_lit.png", 18, 22}, {"launch_miniscore_pressed.png", 18, 22},
    {"help_icon_off.png", 28, 28},        {"help_icon_on.png", 28, 28},
    {"app_store_badge.png", 100, 30},     {"korvanta_logo.png", 90, 30},
    {"facebook_icon_off.png", 28, 28},    {"facebook_icon_on.png", 28, 28},
    {"twitter_icon_off.png", 28, 28},     {"twitter_icon_on.png", 28, 28},
    {"youtube_icon_off.png", 28, 28},     {"youtube_icon_on.png", 28, 28},
    {"vimeo_icon_off.png", 28, 28},       {"vimeo_icon_on.png", 28, 28},
};

constexpr Control_image kStrip[] = {
    {"instpal_exp_top_left.png", 14, 5},    {"instpal_exp_top_middle.png", 8, 5},
    {"instpal_exp_top_right.png", 4, 5},    {"instpal_exp_middle_left.png", 14, 8},
    {"instpal_exp_center.png", 8, 8},       {"instpal_exp_middle_right.png", 4, 8},
    {"instpal_exp_lower_left.png", 14, 10}, {"instpal_exp_lower_middle.png", 8, 10},
    {"instpal_exp_lower_right.png", 4, 10},
};

constexpr gfx::Argb kPlate = 0xFFE9EDF1u;
constexpr gfx::Argb kPlateBand = 0xFFD3DBE3u;
constexpr gfx::Argb kButton = 0xFFC4D3E2u;
constexpr gfx::Argb kButtonLit = 0xFFDDE9F6u;
constexpr gfx::Argb kFrame = 0xFF303030u;
constexpr gfx::Argb kPage = 0xFFF4F4F4u;
constexpr gfx::Argb kPageLit = 0xFFFFF0C8u;
constexpr gfx::Argb kPagePressed = 0xFFC8D8F0u;
constexpr gfx::Argb kStripGround = 0xE0F0F0F0u;

void framed(gfx::Canvas& c, double x, double y, double w, double h, gfx::Argb ground)
{
    gfx::Path frame;
    frame.addRect(x + 0.5, y + 0.5, w - 1, h - 1);
    gfx::Paint paint;
    paint.color = ground;
    c.drawPath(frame, paint, gfx::PaintStyle::fill);
    paint.color = kFrame;
    c.drawPath(frame, paint, gfx::PaintStyle::stroke);
}

void disc(gfx::Canvas& c, int w, int h, gfx::Argb color)
{
    gfx::Path round;
    round.addOval(1, 1, w - 2, h - 2);
    gfx::Paint paint;
    paint.color = color;
    c.drawPath(round, paint, gfx::PaintStyle::fill);
}

gfx::Argb networkColor(const char* file, bool lit)
{
    gfx::Argb color = 0xFF808080u;
    if (hasWord(file, "facebook"))
        color = 0xFF3B5998u;
    else if (hasWord(file, "twitter"))
        color = 0xFF1DA1F2u;
    else if (hasWord(file, "youtube"))
        color = 0xFFCC1010u;
    else if (hasWord(file, "vimeo"))
        color = 0xFF1AB7EAu;
    else if (hasWord(file, "help"))
        color = 0xFF3A7A3Au;
    return lit ? (color | 0xFF202020u) : color;
}

bool writeSet(const std::filesystem::path& folder, std::span<const Control_image> images, ustring& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = utf8StringToWide(folder.string() + ": " + code.message());
        return false;
    }
    for (const Control_image& image : images) {
        auto surface = drawLaunchImage(image);
        if (!surface || !surface->writePng(folder / image.file)) {
            error = utf8StringToWide((folder / image.file).string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const Control_image> launchImages()
{
    return kLaunch;
}

std::span<const Control_image> modeStripImages()
{
    return kStrip;
}

std::unique_ptr<gfx::RasterSurface> drawLaunchImage(const Control_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    c.clear(0x00000000u);
    const int w = image.width, h = image.height;
    const char* file = image.file;
    const bool lit = hasWord(file, "_on") || hasWord(file, "_lit");
    if (hasWord(file, "bgplate")) {
        c.clear(kPlate);
        fillRect(c, 0, 0, w, 40, kPlateBand);
        fillRect(c, 0, h - 70, w, 70, kPlateBand);
    } else if (hasWord(file, "new_open_import")) {
        framed(c, 0, 0, w, h, lit ? kButtonLit : kButton);
    } else if (hasWord(file, "miniscore")) {
        framed(c, 1, 0, w - 2, h, hasWord(file, "pressed") ? kPagePressed : lit ? kPageLit : kPage);
        for (int line = 0; line < 4; ++line)
            fillRect(c, 4, 5 + line * 4, w - 8, 1, kFrame);
    } else if (hasWord(file, "badge") || hasWord(file, "logo")) {
        framed(c, 0, 0, w, h, hasWord(file, "badge") ? 0xFF101010u : 0xFFE8E8E8u);
    } else if (hasWord(file, "instpal_exp")) {
        c.clear(kStripGround);
        if (hasWord(file, "top"))
            fillRect(c, 0, 0, w, 1, kFrame);
        if (hasWord(file, "lower"))
            fillRect(c, 0, h - 1, w, 1, kFrame);
        if (hasWord(file, "left"))
            fillRect(c, 0, 0, 1, h, kFrame);
        if (hasWord(file, "right"))
            fillRect(c, w - 1, 0, 1, h, kFrame);
    } else {
        disc(c, w, h, networkColor(file, lit));
    }
    return surface;
}

bool writeLaunchImages(const std::filesystem::path& folder, ustring& error)
{
    return writeSet(folder / "Launch", kLaunch, error) && writeSet(folder / "InstrumentPalette", kStrip, error);
}
