// The About box's picture: a pale blue field with a grand staff's ten lines
// and two braces of bar lines across it, drawn at twice the box's logical
// size. No text, so no font decides how it looks.
#include "tools/make-demo/about_picture.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_path.h"
#include "platform/graphics/gfx_surfaces.h"

namespace gfx = platform::gfx;

bool writeAboutPicture(const std::filesystem::path& file)
{
    auto surface = gfx::RasterSurface::create(kAboutPictureWidth, kAboutPictureHeight);
    if (!surface)
        return false;
    gfx::Canvas& canvas = surface->canvas();
    // Rows from white at the top to a pale blue at the bottom.
    for (int y = 0; y < kAboutPictureHeight; ++y) {
        const double t = double(y) / (kAboutPictureHeight - 1);
        const auto channel = [t](int top, int bottom) { return std::uint8_t(top + (bottom - top) * t); };
        gfx::Path row;
        row.moveTo(0, y);
        row.lineTo(kAboutPictureWidth, y);
        row.lineTo(kAboutPictureWidth, y + 1);
        row.lineTo(0, y + 1);
        row.close();
        gfx::Paint paint;
        paint.color = gfx::makeArgb(0xFF, channel(0xFF, 0xD6), channel(0xFF, 0xE4), channel(0xFF, 0xF2));
        paint.antialias = false;
        canvas.drawPath(row, paint, gfx::PaintStyle::fill);
    }
    gfx::Paint ink;
    ink.color = 0xFF5A6E8Cu;
    ink.stroke_width = 3.0;
    constexpr double kLeft = 80, kRight = kAboutPictureWidth - 80, kGap = 22;
    for (const double top : {120.0, 300.0}) {
        gfx::Path lines;
        for (int i = 0; i < 5; ++i) {
            lines.moveTo(kLeft, top + i * kGap);
            lines.lineTo(kRight, top + i * kGap);
        }
        canvas.drawPath(lines, ink, gfx::PaintStyle::stroke);
    }
    gfx::Path bars;
    for (const double x : {kLeft, kLeft + (kRight - kLeft) / 3, kLeft + 2 * (kRight - kLeft) / 3, kRight}) {
        bars.moveTo(x, 120);
        bars.lineTo(x, 300 + 4 * kGap);
    }
    canvas.drawPath(bars, ink, gfx::PaintStyle::stroke);
    return surface->writePng(file);
}
