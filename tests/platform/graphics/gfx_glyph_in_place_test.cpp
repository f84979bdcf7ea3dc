// A text of one glyph drawn on a raster canvas leaves exactly the pixels
// cairo's own drawing of the text leaves: grey and subpixel antialiasing,
// off the pixel grid, zoomed and upside down as the score view draws, under
// a clip that cuts it, in a scrolled window's image.

#include "platform/graphics/gfx_internal.h"
#include "platform/graphics/gfx_typeface.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gfx = platform::gfx;

// Named apart from the other files' helpers, which share a unity build.
namespace glyph_in_place_test {
namespace {

constexpr int kSide = 64;
constexpr std::uint32_t kGround = 0xFFF4F0E8u;
constexpr gfx::Argb kInk = 0xFF1A33B2u;
constexpr double kSize = 22;

struct Case {
    const char* name;
    bool subpixel;
    gfx::Matrix matrix;
    // A clip of whole pixels cutting the glyph, or none (right <= left).
    int clip_left, clip_top, clip_right, clip_bottom;
    int scroll_x, scroll_y;
};

// The text drawn at (x, y) in user space: through the canvas, or by cairo
// itself with the canvas's font options, whole (cairo rounds a drawing the
// clip cuts otherwise: the canvas shows inside the clip what the whole
// drawing shows there), the pixels outside the clip then put back.
std::vector<std::uint32_t> paint(const Case& c, const gfx::Typeface& face, double size, const char16_t* text,
                                 const char* utf8, double x, double y, bool by_cairo)
{
    std::vector<std::uint32_t> pixels(kSide * kSide, kGround);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, kSide, kSide, kSide * 4);
    cairo_surface_set_device_offset(surface, -c.scroll_x, -c.scroll_y);
    cairo_t* cr = cairo_create(surface);
    const bool clipped = c.clip_right > c.clip_left;
    if (by_cairo) {
        const cairo_matrix_t m{c.matrix.xx, c.matrix.yx, c.matrix.xy, c.matrix.yy, c.matrix.x0, c.matrix.y0};
        cairo_set_matrix(cr, &m);
        cairo_set_font_face(cr, face.impl().face);
        cairo_set_font_size(cr, size);
        cairo_set_font_options(cr,
                               gfx::sharedTextOptions(c.subpixel ? CAIRO_ANTIALIAS_SUBPIXEL : CAIRO_ANTIALIAS_GRAY));
        gfx::setSource(cr, kInk);
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, utf8);
    } else {
        const auto canvas = gfx::makeCanvas(cr);
        if (clipped)
            canvas->clipRect(c.clip_left + c.scroll_x, c.clip_top + c.scroll_y, c.clip_right - c.clip_left,
                             c.clip_bottom - c.clip_top);
        canvas->setMatrix(c.matrix);
        gfx::Paint paint;
        paint.color = kInk;
        paint.subpixel_text = c.subpixel;
        canvas->drawText(face, size, text, x, y, paint);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    if (by_cairo && clipped) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (x < c.clip_left || x >= c.clip_right || y < c.clip_top || y >= c.clip_bottom)
                    pixels[static_cast<std::size_t>(y * kSide + x)] = kGround;
    }
    return pixels;
}

TEST(GlyphInPlace, OneGlyphLeavesThePixelsCairoLeaves)
{
    gfx::TypefacePtr serif = gfx::matchFamilyStyle("Liberation Serif", gfx::FontStyle{});
    ASSERT_NE(serif, nullptr);
    const Case cases[] = {
        {"grey, on the grid", false, gfx::Matrix{1, 0, 0, 1, 0, 0}, 0, 0, 0, 0, 0, 0},
        {"subpixel, off the grid", true, gfx::Matrix{1, 0, 0, 1, 0.37, 0.61}, 0, 0, 0, 0, 0, 0},
        {"subpixel, zoomed and upside down", true, gfx::Matrix{0.93, 0, 0, -0.93, 1.37, 60.61}, 0, 0, 0, 0, 0, 0},
        {"grey, zoomed in", false, gfx::Matrix{2.37, 0, 0, 2.37, 0.5, 0.25}, 0, 0, 0, 0, 0, 0},
        {"subpixel, cut by the clip", true, gfx::Matrix{1, 0, 0, 1, 0.37, 0.61}, 20, 18, 31, 36, 0, 0},
        {"subpixel, scrolled and cut", true, gfx::Matrix{0.93, 0, 0, -0.93, 1.37, 60.61}, 14, 10, 29, 40, 3, -2},
    };
    struct Text {
        const char16_t* text;
        const char* utf8;
    };
    const Text texts[] = {{u"g", "g"}, {u"W", "W"}, {u"7", "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Text& t : texts) {
            // Places a quarter and a half pixel apart, where rounding to
            // whole pixels goes either way.
            for (int step = 0; step < 8; ++step) {
                const double x = 18 + step * 0.25, y = 36 + step * 0.125;
                SCOPED_TRACE(std::string(t.utf8) + " at step " + std::to_string(step));
                const std::vector<std::uint32_t> mine = paint(c, *serif, kSize, t.text, t.utf8, x, y, false);
                const std::vector<std::uint32_t> cairos = paint(c, *serif, kSize, t.text, t.utf8, x, y, true);
                int ink = 0, differing = 0;
                for (std::size_t i = 0; i < mine.size(); ++i) {
                    ink += cairos[i] != kGround ? 1 : 0;
                    differing += mine[i] != cairos[i] ? 1 : 0;
                }
                EXPECT_GT(ink, 5);
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

}  // namespace
}  // namespace glyph_in_place_test
