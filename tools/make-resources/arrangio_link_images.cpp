// Plain placeholders: a dark logo strip with three level bars, a framed
// picture of coloured track lanes, a framed field with an arrow, framed
// buttons (lighter when on).
#include "tools/make-resources/arrangio_link_images.h"

#include "platform/graphics/gfx_path.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <system_error>

namespace gfx = platform::gfx;

namespace {

using image_drawing::drawDownArrow;
using image_drawing::fillRect;
using image_drawing::hasWord;

// The file name also selects the drawing: drawArrangioLinkImage looks for a word in it, so a new
// row needs a name that leads to the right branch. The numbers are width and height in pixels.
constexpr Control_image kImages[] = {
    {"ArrangioLogo.png", 150, 34},    {"AR5KesShot.png", 160, 224},    {"AR3DialogDropDown.png", 200, 22},
    {"AR3DialogBtnOff.png", 110, 24}, {"AR3DialogBtnOn.png", 110, 24},
};

constexpr gfx::Argb kFrame = 0xFF303030u;
constexpr gfx::Argb kLogoGround = 0xFF202A36u;
constexpr gfx::Argb kLogoBar = 0xFFE0A020u;
constexpr gfx::Argb kPictureGround = 0xFF2E3440u;
// drawPicture draws one lane for each colour with a fixed count of 4, so the two must change
// together.
constexpr gfx::Argb kLanes[] = {0xFF5E81ACu, 0xFFA3BE8Cu, 0xFFD08770u, 0xFFB48EADu};
constexpr gfx::Argb kField = 0xFFFFFFFFu;
constexpr gfx::Argb kButtonOff = 0xFFE4E4E4u;
constexpr gfx::Argb kButtonOn = 0xFFF6F6F6u;
constexpr gfx::Argb kArrow = 0xFF404040u;

void framed(gfx::Canvas& c, int w, int h, gfx::Argb ground)
{
    image_drawing::framedBox(c, w, h, ground, kFrame);
}

void drawLogo(gfx::Canvas& c, int w, int h)
{
    fillRect(c, 0, 0, w, h, kLogoGround);
    // The bars share a bottom edge 6 above the strip's own: at height 34 they all end at 28, and
    // the tallest starts at 34 - 6 - 22 = 6. A step of 9 and a width of 6 leave gaps of 3.
    const int heights[] = {12, 22, 16};
    for (int bar = 0; bar < 3; ++bar)
        fillRect(c, 8 + bar * 9, h - 6 - heights[bar], 6, heights[bar], kLogoBar);
}

void drawPicture(gfx::Canvas& c, int w, int h)
{
    framed(c, w, h, kPictureGround);
    for (int lane = 0; lane < 4; ++lane) {
        const double y = 24 + lane * 48;
        // The width shrinks by as much as the left edge moves in, so all lanes end at w - 30,
        // which is 130 in a picture 160 wide. The last one covers y 168 to 196.
        fillRect(c, 10 + lane * 12, y, w - 40 - lane * 12, 28, kLanes[lane]);
    }
}

void drawDropDown(gfx::Canvas& c, int w, int h)
{
    framed(c, w, h, kField);
    drawDownArrow(c, w, h, kArrow);
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const Control_image> arrangioLinkImages()
{
    return kImages;
}

std::unique_ptr<gfx::RasterSurface> drawArrangioLinkImage(const Control_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    // The first word that matches decides, and a name with none of the three is drawn as a button,
    // whose ground depends on "On".
    if (hasWord(image.file, "Logo"))
        drawLogo(c, image.width, image.height);
    else if (hasWord(image.file, "Shot"))
        drawPicture(c, image.width, image.height);
    else if (hasWord(image.file, "DropDown"))
        drawDropDown(c, image.width, image.height);
    else
        framed(c, image.width, image.height, hasWord(image.file, "On") ? kButtonOn : kButtonOff);
    return surface;
}

bool writeArrangioLinkImages(const std::filesystem::path& folder, ustring& error)
{
    const std::filesystem::path target = folder / "ArrangioLink";
    std::error_code code;
    std::filesystem::create_directories(target, code);
    if (code) {
        error = utf8StringToWide(target.string() + ": " + code.message());
        return false;
    }
    for (const Control_image& image : kImages) {
        auto surface = drawArrangioLinkImage(image);
        // A surface that could not be created is reported like a failed write. The loop ends
        // there, and images already written remain.
        if (!surface || !surface->writePng(target / image.file)) {
            error = utf8StringToWide((target / image.file).string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}
