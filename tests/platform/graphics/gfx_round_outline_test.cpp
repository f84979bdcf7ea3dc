// A closed figure of curves filled and stroked with a round pen, drawn as one
// fill of its widened outline.

#include "platform/graphics/gfx_internal.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/pixel_at.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

namespace gfx = platform::gfx;

namespace {

constexpr gfx::Argb kInk = 0xFF000000u;
constexpr int kFigureSide = 160;

// A crescent as slurs and ties draw it: an outer curve from one end to the
// other and an inner one back, their control points `thickness` apart.
gfx::Path crescent(double x0, double y0, double x1, double y1, double height, double thickness)
{
    const double dx = x1 - x0, dy = y1 - y0;
    gfx::Path path;
    path.moveTo(x0, y0);
    path.cubicTo(x0 + dx * 0.2, y0 + dy * 0.2 - height, x0 + dx * 0.8, y0 + dy * 0.8 - height, x1, y1);
    path.cubicTo(x0 + dx * 0.8, y0 + dy * 0.8 - height + thickness, x0 + dx * 0.2, y0 + dy * 0.2 - height + thickness,
                 x0, y0);
    path.close();
    return path;
}

gfx::Paint pen(double width, gfx::LineJoin join = gfx::LineJoin::round)
{
    gfx::Paint paint;
    paint.color = kInk;
    paint.stroke_width = width;
    paint.join = join;
    paint.cap = gfx::LineCap::round;
    return paint;
}

struct Coverage_difference {
    int largest = 0;
    long total = 0;
    long ink = 0;
};

// The per-pixel alpha of the figure filled then stroked, beside its one fill.
Coverage_difference compareWithFillThenStroke(const gfx::Path& path, double width, double zoom, double dx, double dy)
{
    auto apart = gfx::RasterSurface::create(kFigureSide, kFigureSide);
    auto together = gfx::RasterSurface::create(kFigureSide, kFigureSide);
    gfx::Paint fill;
    fill.color = kInk;
    for (gfx::RasterSurface* surface : {apart.get(), together.get()}) {
        surface->canvas().translate(dx, dy);
        surface->canvas().scale(zoom, zoom);
    }
    apart->canvas().drawPath(path, fill, gfx::PaintStyle::fill);
    apart->canvas().drawPath(path, pen(width), gfx::PaintStyle::stroke);
    together->canvas().drawFilledAndStroked(path, fill, pen(width));
    Coverage_difference d;
    for (int y = 0; y < kFigureSide; ++y) {
        for (int x = 0; x < kFigureSide; ++x) {
            const int a = int(test_support::pixelAt(*apart, x, y) >> 24),
                      b = int(test_support::pixelAt(*together, x, y) >> 24);
            d.largest = std::max(d.largest, std::abs(a - b));
            d.total += std::abs(a - b);
            d.ink += a;
        }
    }

    return d;
}

TEST(RoundOutline, OneFillCoversWhatTheFillAndTheStrokeCovered)
{
    struct Case {
        const char* name;
        gfx::Path path;
        double width, zoom, dx, dy;
    };
    const Case cases[] = {
        {"thin slur above", crescent(10, 80, 150, 80, 30, 3), 0.8, 1, 0.3, 0.6},
        {"slur below, drawn the other way round", crescent(150, 60, 10, 70, -40, -4), 0.8, 1, 0, 0},
        {"rising slur in page units, zoomed", crescent(2, 30, 36, 14, 6, 0.6), 0.1, 4.1, 1.37, 2.81},
        {"tie at a high zoom, a thick pen", crescent(5, 20, 35, 20, 5, 1.2), 0.35, 4.6, 0.5, 0.25},
        {"short steep slur", crescent(60, 100, 80, 100, 30, 4), 1.2, 1, 0.1, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::Path outline;
        ASSERT_TRUE(gfx::roundStrokedOutline(c.path, c.width / 2, outline));
        const Coverage_difference d = compareWithFillThenStroke(c.path, c.width, c.zoom, c.dx, c.dy);
        ASSERT_GT(d.ink, 255 * 100);
        // Drawn apart, the fill's and the stroke's partial coverages of one
        // edge pixel are composited one over the other, lighter or darker
        // than the one coverage of what both cover: up to a quarter of an
        // edge pixel, some 5-8 % of the ink in all.
        EXPECT_LE(d.largest, 64);
        EXPECT_LE(d.total * 10, d.ink);
    }
}

TEST(RoundOutline, OtherFiguresAndPensAreDrawnAsBefore)
{
    gfx::Path open;
    open.moveTo(10, 10);
    open.cubicTo(20, 0, 40, 0, 50, 10);
    gfx::Path with_line = crescent(10, 80, 150, 80, 30, 3);
    with_line.lineTo(20, 90);
    with_line.close();
    // The second curve comes back into the start from below it: the corner
    // there turns inward.
    gfx::Path notched;
    notched.moveTo(10, 50);
    notched.cubicTo(40, 0, 120, 0, 150, 50);
    notched.cubicTo(120, 100, -20, 20, 10, 50);
    notched.close();
    gfx::Path outline;
    const gfx::Path* refused[] = {&open, &with_line, &notched};
    for (std::size_t i = 0; i < std::size(refused); ++i)
        EXPECT_FALSE(gfx::roundStrokedOutline(*refused[i], 0.5, outline)) << i;
    EXPECT_FALSE(gfx::roundStrokedOutline(crescent(10, 80, 150, 80, 30, 3), 0, outline));

    // A mitred pen, another stroke colour, a PDF page: fill, then stroke.
    const gfx::Path slur = crescent(10, 80, 150, 80, 30, 3);
    gfx::Paint fill;
    fill.color = kInk;
    struct Case {
        const char* name;
        gfx::Paint stroke;
    };
    gfx::Paint red = pen(3);
    red.color = 0xFFFF0000u;
    const Case cases[] = {{"mitred", pen(3, gfx::LineJoin::miter)}, {"another colour", red}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto apart = gfx::RasterSurface::create(kFigureSide, kFigureSide);
        auto together = gfx::RasterSurface::create(kFigureSide, kFigureSide);
        apart->canvas().drawPath(slur, fill, gfx::PaintStyle::fill);
        apart->canvas().drawPath(slur, c.stroke, gfx::PaintStyle::stroke);
        together->canvas().drawFilledAndStroked(slur, fill, c.stroke);
        for (int y = 0; y < kFigureSide; ++y)
            for (int x = 0; x < kFigureSide; ++x)
                ASSERT_EQ(test_support::pixelAt(*apart, x, y), test_support::pixelAt(*together, x, y)) << x << "," << y;
    }
}

}  // namespace
