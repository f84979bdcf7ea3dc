// A drawing that the clip cuts must leave inside the clip exactly the pixels
// it leaves drawn whole, and nothing outside: text runs, antialiased fills
// and strokes, under clips that cut them by a pixel on each side, through
// the middle, or come within their fringe without cutting them.

#include "platform/graphics/gfx_internal.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gfx = platform::gfx;

// Named apart from the other files' helpers, which share a unity build.
namespace uncut_test {
namespace {

constexpr int kSide = 72;
constexpr std::uint32_t kGround = 0xFFFFFFFFu;

struct Pixel_rect {
    int left, top, right, bottom;
};

using Drawing = std::function<void(gfx::Canvas&)>;

// Where the canvas's user space starts on its image: a window scrolled by
// whole pixels paints through the image's device offset.
struct Scroll {
    int x, y;
};

std::vector<std::uint32_t> paint(const Drawing& draw, const Pixel_rect* clip, const Scroll& scroll = {0, 0})
{
    std::vector<std::uint32_t> pixels(kSide * kSide, 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, kSide, kSide, kSide * 4);
    cairo_surface_set_device_offset(surface, -scroll.x, -scroll.y);
    cairo_t* cr = cairo_create(surface);
    {
        const auto canvas = gfx::makeCanvas(cr);
        canvas->clear(kGround);
        if (clip != nullptr)
            canvas->clipRect(clip->left + scroll.x, clip->top + scroll.y, clip->right - clip->left,
                             clip->bottom - clip->top);
        // Off the pixel grid and upside down, as the score view draws.
        canvas->setMatrix(gfx::Matrix{0.93, 0, 0, -0.93, 1.37 + scroll.x, 70.61 + scroll.y});
        draw(*canvas);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

Pixel_rect inkBounds(const std::vector<std::uint32_t>& pixels)
{
    Pixel_rect ink{kSide, kSide, 0, 0};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (pixels[static_cast<std::size_t>(y * kSide + x)] != kGround) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

// Pixels that differ from the whole paint inside the clip, or from the
// ground outside it.
int misdrawnPixels(const std::vector<std::uint32_t>& part, const std::vector<std::uint32_t>& whole,
                   const Pixel_rect& clip)
{
    int count = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            const std::size_t i = static_cast<std::size_t>(y * kSide + x);
            count += part[i] != (inside ? whole[i] : kGround);
        }
    return count;
}

struct Drawing_case {
    std::string name;
    Drawing draw;
};

struct Clip_case {
    std::string name;
    // Moves of the ink bounds' left, top, right and bottom edges, outwards
    // in pixels.
    int left, top, right, bottom;
};

TEST(RasterUncut, ADrawingTheClipCutsShowsInsideItAsDrawnWhole)
{
    gfx::TypefacePtr sans = gfx::matchFamilyStyle("Liberation Sans", gfx::FontStyle{});
    gfx::TypefacePtr serif = gfx::matchFamilyStyle("Liberation Serif", gfx::FontStyle{});
    ASSERT_NE(sans, nullptr);
    ASSERT_NE(serif, nullptr);
    const auto text = [](const gfx::Typeface& face, double size, bool subpixel, double x) {
        return [&face, size, subpixel, x](gfx::Canvas& canvas) {
            canvas.save();
            canvas.translate(x, 40.44);
            canvas.scale(1, -1);
            gfx::Paint paint;
            paint.subpixel_text = subpixel;
            canvas.drawText(face, size, u"Wavy g", 0, 0, paint);
            canvas.restore();
        };
    };
    gfx::Path curve;
    curve.moveTo(8.2, 20.3);
    curve.cubicTo(20.1, 52.7, 44.6, 55.1, 62.4, 24.9);
    curve.cubicTo(45.3, 47.2, 22.8, 45.6, 8.2, 20.3);
    curve.close();
    gfx::Path line;
    line.moveTo(10.6, 12.2);
    line.lineTo(60.3, 57.9);
    gfx::Paint soft;
    soft.color = 0xFF203040u;
    soft.antialias = true;
    gfx::Paint pen = soft;
    pen.stroke_width = 3.3;
    pen.cap = gfx::LineCap::round;
    const std::vector<Drawing_case> drawings = {
        {"small subpixel text", text(*sans, 9.3, true, 3.1)},
        {"large subpixel text", text(*serif, 21.7, true, 3.41)},
        {"grey text", text(*sans, 21.7, false, 3.1)},
        {"filled curve", [&](gfx::Canvas& c) { c.drawPath(curve, soft, gfx::PaintStyle::fill); }},
        {"slanted stroke", [&](gfx::Canvas& c) { c.drawPath(line, pen, gfx::PaintStyle::stroke); }},
    };
    const std::vector<Clip_case> clips = {
        {"left edge cut by a pixel", -1, 0, 0, 0},
        {"top edge cut by a pixel", 0, -1, 0, 0},
        {"right edge cut by a pixel", 0, 0, -1, 0},
        {"bottom edge cut by a pixel", 0, 0, 0, -1},
        {"every edge cut by a pixel", -1, -1, -1, -1},
        {"at the ink", 0, 0, 0, 0},
        {"a pixel beyond the ink", 1, 1, 1, 1},
        {"within the fringe", 3, 2, 3, 2},
        {"beyond the fringe", 6, 6, 6, 6},
    };
    for (const Drawing_case& d : drawings) {
        const std::vector<std::uint32_t> whole = paint(d.draw, nullptr);
        const Pixel_rect ink = inkBounds(whole);
        ASSERT_LT(ink.left + 4, ink.right) << d.name;
        ASSERT_LT(ink.top + 4, ink.bottom) << d.name;
        std::vector<Clip_case> cases = clips;
        const int middle_x = (ink.left + ink.right) / 2, middle_y = (ink.top + ink.bottom) / 2;
        cases.push_back({"left half", 0, 0, middle_x - ink.right, 0});
        cases.push_back({"lower half", 0, ink.top - middle_y, 0, 0});
        cases.push_back({"beside the ink", ink.left - ink.right - 2, 0, 10, 0});
        for (const Clip_case& c : cases) {
            const Pixel_rect clip{ink.left - c.left, ink.top - c.top, ink.right + c.right, ink.bottom + c.bottom};
            for (const Scroll scroll : {Scroll{0, 0}, Scroll{37, 21}}) {
                SCOPED_TRACE(d.name + ", " + c.name + (scroll.x != 0 ? ", scrolled" : ""));
                EXPECT_EQ(misdrawnPixels(paint(d.draw, &clip, scroll), whole, clip), 0);
            }
        }
    }
}

}  // namespace
}  // namespace uncut_test
