// Plain placeholders: framed boxes with a tick, a grooved track and a thumb,
// framed buttons, pull-down fields with an arrow. Hover images are the same
// drawing on a light blue ground.
#include "tools/make-resources/control_images.h"

#include "platform/graphics/gfx_path.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <cstring>
#include <system_error>

namespace gfx = platform::gfx;

namespace {

constexpr gfx::Argb kFrameColor = 0xFF303030u;
constexpr gfx::Argb kHoverGround = 0xFFDDEEFFu;
constexpr gfx::Argb kTickColor = 0xFF1050A0u;
constexpr gfx::Argb kButtonGround = 0xFFF2F2F2u;
constexpr gfx::Argb kRecordColor = 0xFFC02020u;
constexpr gfx::Argb kArrowColor = 0xFF404040u;

// Widths a button's label size depends on: 83 or less takes the small label.
constexpr Control_image kImages[] = {
    {"ui_checkbox_off.png", 16, 16},
    {"ui_checkbox_off_hover.png", 16, 16},
    {"ui_checkbox_on.png", 16, 16},
    {"ui_checkbox_on_hover.png", 16, 16},
    {"ui_button.png", 120, 24},
    {"ui_button_hover.png", 120, 24},
    {"ui_long_button.png", 180, 24},
    {"ui_long_button_hover.png", 180, 24},
    {"ui_sm_button.png", 60, 20},
    {"ui_sm_button_hover.png", 60, 20},
    {"ui_sm_medium_button.png", 80, 20},
    {"ui_sm_medium_button_hover.png", 80, 20},
    {"ui_sm_long_button.png", 110, 20},
    {"ui_sm_long_button_hover.png", 110, 20},
    {"ui_specific_rec_button.png", 24, 24},
    {"ui_specific_rec_button_hover.png", 24, 24},
    {"ui_pulldown.png", 120, 22},
    {"ui_pulldown_hover.png", 120, 22},
    {"ui_pulldown_wide.png", 200, 22},
    {"ui_pulldown_hover_wide.png", 200, 22},
};

using image_drawing::drawDownArrow;
using image_drawing::fillRect;
using image_drawing::hasWord;

// A filled field with a one-pixel frame on the pixel grid.
void framedField(gfx::Canvas& c, int w, int h, gfx::Argb ground)
{
    // The size comes in whole pixels and the frame colour is fixed here, so buttons and pull-downs
    // differ only in their ground and in what is drawn on top.
    image_drawing::framedBox(c, w, h, ground, kFrameColor);
}

void drawCheckBox(gfx::Canvas& c, bool on, bool hover)
{
    gfx::Path frame;
    // Half-pixel coordinates let a one-pixel stroke cover whole pixels: the edges at 1.5 and 14.5
    // fall on columns 1 and 14. The numbers assume a 16 by 16 image, since no size is passed in.
    frame.addRect(1.5, 1.5, 13, 13);
    gfx::Paint paint;
    paint.color = hover ? kHoverGround : gfx::kOpaqueWhite;
    // Filled before it is stroked, because the inner half of the stroke lies over the fill and
    // would be painted over otherwise.
    c.drawPath(frame, paint, gfx::PaintStyle::fill);
    paint.color = kFrameColor;
    c.drawPath(frame, paint, gfx::PaintStyle::stroke);
    if (on) {
        gfx::Path tick;
        tick.moveTo(4, 8);
        tick.lineTo(7, 11.5);
        tick.lineTo(12, 4);
        // Widened only now, after the frame has been stroked with the same paint object; set
        // earlier, it would thicken the frame too.
        paint.stroke_width = 2;
        paint.color = kTickColor;
        c.drawPath(tick, paint, gfx::PaintStyle::stroke);
    }
}

void drawButton(gfx::Canvas& c, int w, int h, bool hover, bool record)
{
    framedField(c, w, h, hover ? kHoverGround : kButtonGround);
    if (record) {
        gfx::Path dot;
        // Dividing by 2.0 keeps the half pixel for odd sizes. On the 24 by 24 button the dot spans
        // 6 to 18 both ways.
        dot.addOval(w / 2.0 - 6, h / 2.0 - 6, 12, 12);
        gfx::Paint paint;
        paint.color = kRecordColor;
        c.drawPath(dot, paint, gfx::PaintStyle::fill);
    }
}

// The field with a downward arrow at its right end, where the label leaves room.
void drawPulldown(gfx::Canvas& c, int w, int h, bool hover)
{
    framedField(c, w, h, hover ? kHoverGround : gfx::kOpaqueWhite);
    drawDownArrow(c, w, h, kArrowColor);
}

}  // namespace

std::span<const Control_image> controlImages()
{
    return kImages;
}

// Returns null if the surface cannot be made; otherwise the caller owns the result. Any name
// without "checkbox" or "pulldown" is drawn as a button, so a new control needs its own branch
// here.
std::unique_ptr<gfx::RasterSurface> drawControlImage(const Control_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    // Looked for anywhere in the name, because "ui_pulldown_hover_wide.png" does not have the word
    // at its end.
    const bool hover = hasWord(image.file, "hover");
    if (hasWord(image.file, "checkbox"))
        drawCheckBox(c, hasWord(image.file, "_on"), hover);
    else if (hasWord(image.file, "pulldown"))
        drawPulldown(c, image.width, image.height, hover);
    else
        drawButton(c, image.width, image.height, hover, hasWord(image.file, "rec_"));
    return surface;
}

bool writeControlImages(const std::filesystem::path& folder, ustring& error)
{
    const std::filesystem::path ui = folder / "UI";
    std::error_code code;
    // Succeeds without an error if the folder is already there, so a second run simply goes on to
    // the images.
    std::filesystem::create_directories(ui, code);
    if (code) {
        error = utf8StringToWide(ui.string() + ": " + code.message());
        return false;
    }
    for (const Control_image& image : kImages) {
        auto surface = drawControlImage(image);
        // Stops at the first image that cannot be drawn or saved; both cases give the same
        // message, and the files already written remain.
        if (!surface || !surface->writePng(ui / image.file)) {
            error = utf8StringToWide((ui / image.file).string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}

namespace {

constexpr int kBackgroundWidth = 320;
constexpr int kBackgroundHeight = 200;
constexpr gfx::Argb kBackgroundGround = 0xFF1E1E1Eu;
constexpr gfx::Argb kBackgroundStaff = 0xFF2C2C2Cu;
constexpr int kStaffLineGap = 8;

}  // namespace

std::unique_ptr<gfx::RasterSurface> drawUnloadedBackground()
{
    auto surface = gfx::RasterSurface::create(kBackgroundWidth, kBackgroundHeight);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    c.clear(kBackgroundGround);
    // Two gaps above the centre, so the middle line falls on it: 100 - 16 = 84, and the five lines
    // lie at 84, 92, 100, 108 and 116.
    const int top = kBackgroundHeight / 2 - 2 * kStaffLineGap;
    // The margin of 40 on each side must match the 80 taken off the width; the lines run from x 40
    // to 280.
    for (int line = 0; line < 5; ++line)
        fillRect(c, 40, top + line * kStaffLineGap, kBackgroundWidth - 80, 1, kBackgroundStaff);
    return surface;
}

bool writeUnloadedBackground(const std::filesystem::path& folder, ustring& error)
{
    const std::filesystem::path file = folder / kUnloadedBackgroundFile;
    std::error_code code;
    // The folder comes from the file constant itself, so changing the path there needs no change
    // here.
    std::filesystem::create_directories(file.parent_path(), code);
    auto surface = drawUnloadedBackground();
    // The folder's error code is looked at only here, after drawing, and it prevents the write.
    // All three failures share one message, so the text does not tell them apart.
    if (code || !surface || !surface->writePng(file)) {
        error = utf8StringToWide(file.string() + ": cannot write the image");
        return false;
    }
    return true;
}
