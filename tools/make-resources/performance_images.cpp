// Placeholders for the performance-commands panel on its dark ground: buttons
// with a lighter frame, the record dot and stop square at the left end, where
// the label leaves them room.
#include "tools/make-resources/performance_images.h"

#include "platform/graphics/gfx_path.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <system_error>

namespace gfx = platform::gfx;

namespace {

constexpr gfx::Argb kPanelButtonGround = 0xFF3A3A3Au;
constexpr gfx::Argb kPanelButtonRim = 0xFF6A6A6Au;
constexpr gfx::Argb kLearningGround = 0xFF7A1C1Cu;
constexpr gfx::Argb kLearningRim = 0xFFD04040u;
constexpr gfx::Argb kRecordDot = 0xFFE02828u;
constexpr gfx::Argb kStopSquare = 0xFFE0E0E0u;
constexpr gfx::Argb kHeaderGround = 0xFF202020u;
constexpr gfx::Argb kHeaderRim = 0xFF505050u;

// The names do more than label the files: drawPerformanceImage picks the ground, the rim and the
// mark by words found in them, so renaming an entry can change its picture. Width and height
// become the size of the surface.
constexpr Control_image kPanelImages[] = {
    {"performance_command_btn_record.png", 48, 16}, {"performance_command_btn_stop.png", 48, 16},
    {"performance_command_btn_cmd.png", 170, 16},   {"performance_command_btn_cmd_red.png", 170, 16},
    {"performance_command_btn_clear.png", 52, 16},  {"performance_command_btn_default.png", 56, 16},
    {"performance_command_btn_next.png", 60, 20},   {"performance_command_btn_restore.png", 180, 20},
    {"performance_command_btn_close.png", 60, 20},  {"performance_command_cur_note_bg.png", 260, 24},
};

using image_drawing::hasWord;

// The outline sits half a unit inside each edge: a 48 x 16 button runs from 0.5 to 47.5 across and
// 0.5 to 15.5 down, so a rim one unit wide lies wholly on the surface.
void framedButton(gfx::Canvas& c, int w, int h, gfx::Argb ground, gfx::Argb rim)
{
    gfx::Path shape;
    shape.addRect(0.5, 0.5, w - 1, h - 1);
    gfx::Paint paint;
    paint.color = ground;
    c.drawPath(shape, paint, gfx::PaintStyle::fill);
    // The rim goes on after the ground, since the fill reaches the middle of the rim's line and
    // would cover its inner half.
    paint.color = rim;
    c.drawPath(shape, paint, gfx::PaintStyle::stroke);
}

}  // namespace

std::span<const Control_image> performanceImages()
{
    return kPanelImages;
}

std::unique_ptr<gfx::RasterSurface> drawPerformanceImage(const Control_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    const int w = image.width, h = image.height;
    // The header has to leave here, or the button colours below would be painted over its own.
    if (hasWord(image.file, "cur_note_bg")) {
        framedButton(c, w, h, kHeaderGround, kHeaderRim);
        return surface;
    }
    // Of the names in the table, btn_cmd_red and btn_stop get the red colours; btn_record keeps
    // the grey ones and shows red only in its dot.
    const bool learning = hasWord(image.file, "_red") || hasWord(image.file, "_stop");
    framedButton(c, w, h, learning ? kLearningGround : kPanelButtonGround, learning ? kLearningRim : kPanelButtonRim);
    gfx::Paint paint;
    if (hasWord(image.file, "btn_record")) {
        gfx::Path dot;
        // The mark is 8 units square and centred by height: on a button 16 tall it starts at 16 /
        // 2 - 4 = 4 and covers 4 to 12 both ways. The stop square uses the same box.
        dot.addOval(4, h / 2.0 - 4, 8, 8);
        paint.color = kRecordDot;
        c.drawPath(dot, paint, gfx::PaintStyle::fill);
    } else if (hasWord(image.file, "btn_stop")) {
        image_drawing::fillRect(c, 4, h / 2.0 - 4, 8, 8, kStopSquare);
    }
    return surface;
}

bool writePerformanceImages(const std::filesystem::path& folder, ustring& error)
{
    const std::filesystem::path images = folder / "PerformanceCommands";
    std::error_code code;
    std::filesystem::create_directories(images, code);
    // The code is tested, not the call's result, which is also false when the folder already
    // exists.
    if (code) {
        error = utf8StringToWide(images.string() + ": " + code.message());
        return false;
    }
    for (const Control_image& image : kPanelImages) {
        auto surface = drawPerformanceImage(image);
        // The null test comes first because the write goes through the surface. The first failure
        // ends the loop and leaves the images already written in place.
        if (!surface || !surface->writePng(images / image.file)) {
            error = utf8StringToWide((images / image.file).string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}
