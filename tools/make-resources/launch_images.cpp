// A light plate with darker bands, framed blue-grey buttons (lighter lit),
// small page icons, the round help and network buttons each with its white
// mark, the store badge and the maker's name in lettering, and a light frame
// for the mode strip. Lettering is drawn in DejaVu Sans Bold, read from its
// file so that no font configuration changes the pixels.
#include "tools/make-resources/launch_images.h"

#include "platform/graphics/gfx_path.h"
#include "platform/graphics/gfx_typeface.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <algorithm>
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
constexpr gfx::Argb kMark = 0xFFFFFFFFu;
constexpr gfx::Argb kBadge = 0xFF101010u;
constexpr gfx::Argb kBadgeEdge = 0xFFA6A6A6u;
constexpr gfx::Argb kMakerInk = 0xFF2A3C5Au;
// Debian's fonts-dejavu-core (tools/packages.txt).
constexpr const char* kLetteringFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr char16_t kMakerName[] = u"KORVANTA";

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

const gfx::Typeface* letteringFace()
{
    static const gfx::TypefacePtr face = gfx::typefaceFromFile(kLetteringFont);
    return face.get();
}

// The text centred by its ink on (cx, cy), at most the size and at most
// maxWidth wide.
void drawCentred(gfx::Canvas& c, std::u16string_view text, double size, double maxWidth, double cx, double cy,
                 gfx::Argb color)
{
    const gfx::Typeface* face = letteringFace();
    if (face == nullptr)
        return;
    gfx::TextExtents ink = gfx::measureText(*face, size, text);
    const double width = ink.ink.right - ink.ink.left;
    if (width > maxWidth) {
        size *= maxWidth / width;
        ink = gfx::measureText(*face, size, text);
    }
    gfx::Paint paint;
    paint.color = color;
    c.drawText(*face, size, text, cx - (ink.ink.left + ink.ink.right) / 2, cy - (ink.ink.top + ink.ink.bottom) / 2,
               paint);
}

// The white mark of a round button: the help's question mark, the
// networks' letters, a play triangle for the video site.
void drawMark(gfx::Canvas& c, const char* file, int w, int h)
{
    const double cx = w / 2.0, cy = h / 2.0;
    if (hasWord(file, "youtube")) {
        gfx::Path play;
        play.moveTo(cx - w * 0.16, cy - h * 0.22);
        play.lineTo(cx + w * 0.24, cy);
        play.lineTo(cx - w * 0.16, cy + h * 0.22);
        play.close();
        gfx::Paint paint;
        paint.color = kMark;
        c.drawPath(play, paint, gfx::PaintStyle::fill);
        return;
    }
    const char16_t* letter = hasWord(file, "help")       ? u"?"
                             : hasWord(file, "facebook") ? u"f"
                             : hasWord(file, "twitter")  ? u"t"
                                                         : u"v";
    drawCentred(c, letter, h * 0.62, w * 0.6, cx, cy, kMark);
}

// A black badge with a grey edge and its two lines of white lettering.
void drawStoreBadge(gfx::Canvas& c, int w, int h)
{
    gfx::Path badge;
    const double r = 5;
    badge.moveTo(r + 0.5, 0.5);
    badge.lineTo(w - r - 0.5, 0.5);
    badge.quadTo(w - 0.5, 0.5, w - 0.5, r + 0.5);
    badge.lineTo(w - 0.5, h - r - 0.5);
    badge.quadTo(w - 0.5, h - 0.5, w - r - 0.5, h - 0.5);
    badge.lineTo(r + 0.5, h - 0.5);
    badge.quadTo(0.5, h - 0.5, 0.5, h - r - 0.5);
    badge.lineTo(0.5, r + 0.5);
    badge.quadTo(0.5, 0.5, r + 0.5, 0.5);
    badge.close();
    gfx::Paint fill;
    fill.color = kBadge;
    gfx::Paint edge;
    edge.color = kBadgeEdge;
    c.drawFilledAndStroked(badge, fill, edge);
    drawCentred(c, u"Download on the", 7, w - 16, w / 2.0, h * 0.3, kMark);
    drawCentred(c, u"App Store", 13, w - 12, w / 2.0, h * 0.66, kMark);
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
    } else if (hasWord(file, "badge")) {
        drawStoreBadge(c, w, h);
    } else if (hasWord(file, "logo")) {
        drawCentred(c, kMakerName, h * 0.6, w - 6, w / 2.0, h / 2.0, kMakerInk);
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
        drawMark(c, file, w, h);
    }
    return surface;
}

bool writeLaunchImages(const std::filesystem::path& folder, ustring& error)
{
    if (letteringFace() == nullptr) {
        error = utf8StringToWide(std::string(kLetteringFont) + ": no lettering font (tools/setup installs it)");
        return false;
    }
    return writeSet(folder / "Launch", kLaunch, error) && writeSet(folder / "InstrumentPalette", kStrip, error);
}
