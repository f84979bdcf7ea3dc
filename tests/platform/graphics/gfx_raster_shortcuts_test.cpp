// The raster canvas's shortcuts must give exactly the pixels of cairo's own
// way: strokes filled as boxes against cairo's stroker, text drawn from
// glyphs looked up once against cairo's lookup of each text. Each case is
// drawn both ways and compared word for word, off the pixel grid so
// antialiasing shows.

#include "platform/graphics/gfx_internal.h"
#include "platform/graphics/gfx_surfaces.h"
#include "text/text_convert.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx = platform::gfx;

namespace {

constexpr int kSide = 48;

// One line as a subpath of its own, in user space. When closed, it runs back to its start and has
// joins at both ends in place of caps.
struct Segment {
    double x0, y0, x1, y1;
    bool closed;
};

// One drawing as both strokedByCairo and strokedByCanvas take it. All segments go into a single
// path and are stroked at once, so where they meet or overlap the ink counts once.
struct Stroke_case {
    std::string name;
    gfx::Matrix matrix;
    double width;
    gfx::LineCap cap;
    gfx::LineJoin join;
    std::vector<Segment> segments;
    // In user space, with hard edges; none when empty.
    std::vector<double> clip = {};
};

// A cap that is neither square nor round becomes butt, as in joinOf a join that is neither bevel
// nor round becomes miter. A new kind of either has to be added here, or the reference would be
// drawn with the wrong one.
cairo_line_cap_t capOf(gfx::LineCap cap)
{
    return cap == gfx::LineCap::square  ? CAIRO_LINE_CAP_SQUARE
           : cap == gfx::LineCap::round ? CAIRO_LINE_CAP_ROUND
                                        : CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t joinOf(gfx::LineJoin join)
{
    return join == gfx::LineJoin::bevel   ? CAIRO_LINE_JOIN_BEVEL
           : join == gfx::LineJoin::round ? CAIRO_LINE_JOIN_ROUND
                                          : CAIRO_LINE_JOIN_MITER;
}

// An opaque ground of many colours, so blending meets every kind of byte.
std::vector<std::uint32_t> ground()
{
    // The casts keep the low byte of each sum, so the colours wrap round and neighbours differ
    // strongly: at x = 10, y = 5 red is 370 + 55 = 425, kept as 169, green 275, kept as 19, and
    // blue 85. With full alpha, premultiplied and plain colours are the same.
    std::vector<std::uint32_t> pixels(kSide * kSide);
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x)
            pixels[y * kSide + x] =
                gfx::makeArgb(0xFF, static_cast<std::uint8_t>(x * 37 + y * 11),
                              static_cast<std::uint8_t>(x * 13 + y * 29), static_cast<std::uint8_t>(x * 7 + y * 3));
    }
    return pixels;
}

// A surface's device offset by whole pixels, as a scrolled window paints,
// and the matrix moved back by as many.
struct Scroll {
    int x = 0, y = 0;
};

// What cairo's stroker draws for the case.
std::vector<std::uint32_t> strokedByCairo(const Stroke_case& c, gfx::Argb color, const Scroll& scroll)
{
    std::vector<std::uint32_t> pixels = ground();
    // Cairo draws straight into the vector's memory, 4 bytes a pixel and kSide * 4 = 192 bytes a
    // row. The vector must therefore be neither resized nor freed while the surface is in use.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, kSide, kSide, kSide * 4);
    cairo_surface_set_device_offset(surface, -scroll.x, -scroll.y);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t m;
    // Cairo takes the coefficients column by column, xx and yx before xy and yy, so they are
    // handed over by name. The scroll is added to the translation alone and is thus in whole
    // device pixels, whatever the scale.
    cairo_matrix_init(&m, c.matrix.xx, c.matrix.yx, c.matrix.xy, c.matrix.yy, c.matrix.x0 + scroll.x,
                      c.matrix.y0 + scroll.y);
    cairo_set_matrix(cr, &m);
    // The four numbers are x, y, width and height. The clip is set after the matrix, here and in
    // strokedByCanvas, so both put it through the same transformation.
    if (!c.clip.empty()) {
        // Without antialiasing the clip takes or leaves whole pixels. The setting also governs the
        // stroke, so it has to go back to the default before the line is drawn, or the reference
        // would lose its soft edges.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cr, c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        cairo_clip(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    }
    // Cairo wants colour and alpha as fractions, not premultiplied: alpha 0x80 becomes 128 / 255,
    // about 0.5.
    cairo_set_source_rgba(cr, gfx::redOf(color) / 255.0, gfx::greenOf(color) / 255.0, gfx::blueOf(color) / 255.0,
                          gfx::alphaOf(color) / 255.0);
    for (const Segment& s : c.segments) {
        cairo_move_to(cr, s.x0, s.y0);
        cairo_line_to(cr, s.x1, s.y1);
        if (s.closed)
            cairo_close_path(cr);
    }
    cairo_set_line_width(cr, c.width);
    cairo_set_line_cap(cr, capOf(c.cap));
    cairo_set_line_join(cr, joinOf(c.join));
    // Cairo's own default is 10, so the limit has to be set here for the reference to use 4.
    cairo_set_miter_limit(cr, 4.0);
    cairo_stroke(cr);
    cairo_destroy(cr);
    // Finishing the surface completes any drawing still pending and ends cairo's use of the
    // vector's memory, so the pixels are final when they are returned.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

// Compares the whole 32-bit word, so a difference of one in a single channel counts as a differing
// pixel. Words beyond the shorter vector are not counted, which is why the stroke test compares
// the sizes first.
int differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int differing = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

// Repeats strokedByCairo step by step, with the same ground, device offset, matrix, clip and
// segments, but through gfx::Canvas. A change to the setup of one has to be made in the other too,
// or the comparison fails for a reason that is not the stroker's.
std::vector<std::uint32_t> strokedByCanvas(const Stroke_case& c, gfx::Argb color, const Scroll& scroll)
{
    std::vector<std::uint32_t> pixels = ground();
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, kSide, kSide, kSide * 4);
    cairo_surface_set_device_offset(surface, -scroll.x, -scroll.y);
    cairo_t* cr = cairo_create(surface);
    const auto drawn = gfx::makeCanvas(cr);
    gfx::Canvas& canvas = *drawn;
    // Moves a copy of the matrix by the scroll in device pixels, as the reference does when it
    // builds its matrix.
    gfx::Matrix moved = c.matrix;
    moved.x0 += scroll.x;
    moved.y0 += scroll.y;
    canvas.setMatrix(moved);
    if (!c.clip.empty())
        canvas.clipRect(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
    gfx::Path path;
    for (const Segment& s : c.segments) {
        path.moveTo(s.x0, s.y0);
        path.lineTo(s.x1, s.y1);
        if (s.closed)
            path.close();
    }
    gfx::Paint pen;
    pen.color = color;
    pen.stroke_width = c.width;
    pen.cap = c.cap;
    pen.join = c.join;
    canvas.drawPath(path, pen, gfx::PaintStyle::stroke);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

// Draws every case with cairo and with the canvas, in three colours and both unscrolled and
// scrolled, and allows no pixel to differ.
TEST(RasterStrokes, AxisAlignedLinesMatchCairosStrokerPixelForPixel)
{
    const gfx::Matrix identity{};
    // The score view's: scaled, y up, moved by a fraction of a pixel.
    const gfx::Matrix view{0.9, 0, 0, -0.9, 3.3, 44.7};
    // Unequal scales make the pen's thickness depend on the direction: a width of 1.9 is 1.9 *
    // 1.41 = 2.68 pixels for a horizontal line and 1.9 * 2.37 = 4.5 for a vertical one.
    const gfx::Matrix stretched{2.37, 0, 0, 1.41, -0.6, 0.15};
    // The coordinates avoid whole pixels so that edges are partly covered. The five staff lines
    // lie 7.5 * 0.9 = 6.75 pixels apart, each at another fraction of a pixel. In "sharing a pixel"
    // the lines cover x 10.05 to 10.35 and 10.65 to 10.95, both in column 10: blended one after
    // the other they would give another value than their joint coverage. "Beyond the surface" runs
    // past the edges on both sides.
    const std::vector<Stroke_case> cases = {
        {"horizontal butt", identity, 1.3, gfx::LineCap::butt, gfx::LineJoin::miter, {{2.2, 10.4, 40.7, 10.4, false}}},
        {"vertical butt", identity, 0.7, gfx::LineCap::butt, gfx::LineJoin::miter, {{7.45, 3.1, 7.45, 30.9, false}}},
        {"reversed square",
         identity,
         2.1,
         gfx::LineCap::square,
         gfx::LineJoin::miter,
         {{30.6, 20.2, 5.3, 20.2, false}}},
        {"thin hairline", identity, 0.1, gfx::LineCap::butt, gfx::LineJoin::miter, {{4.1, 4.6, 4.1, 40.3, false}}},
        {"five staff lines",
         view,
         1.1,
         gfx::LineCap::butt,
         gfx::LineJoin::miter,
         {{2.1, 10.3, 44.9, 10.3, false},
          {2.1, 17.8, 44.9, 17.8, false},
          {2.1, 25.3, 44.9, 25.3, false},
          {2.1, 32.8, 44.9, 32.8, false},
          {2.1, 40.3, 44.9, 40.3, false}}},
        {"stem in the view", view, 1.3, gfx::LineCap::square, gfx::LineJoin::miter, {{20.37, 8.2, 20.37, 35.6, false}}},
        {"ledger line closed back",
         view,
         1.2,
         gfx::LineCap::butt,
         gfx::LineJoin::miter,
         {{10.2, 12.6, 30.9, 12.6, true}}},
        {"stretched",
         stretched,
         1.9,
         gfx::LineCap::butt,
         gfx::LineJoin::miter,
         {{1.3, 6.2, 15.8, 6.2, false}, {12.4, 9.7, 12.4, 28.1, false}}},
        {"clipped",
         identity,
         2.3,
         gfx::LineCap::butt,
         gfx::LineJoin::miter,
         {{2.2, 10.4, 40.7, 10.4, false}, {20.45, 3.1, 20.45, 8.2, false}},
         {10.3, 6.6, 17.2, 30.1}},
        {"clipped in the view",
         view,
         1.1,
         gfx::LineCap::square,
         gfx::LineJoin::miter,
         {{2.1, 10.3, 44.9, 10.3, false}, {2.1, 17.8, 44.9, 17.8, false}},
         {5.5, 5.5, 20.2, 20.2}},
        {"clipped to a column",
         identity,
         1.3,
         gfx::LineCap::butt,
         gfx::LineJoin::miter,
         {{2.2, 10.4, 40.7, 10.4, false}},
         {20.4, 2.5, 0.7, 20}},
        {"beyond the surface",
         identity,
         3.3,
         gfx::LineCap::square,
         gfx::LineJoin::miter,
         {{-10.2, 1.4, 60.7, 1.4, false}, {46.9, -5.5, 46.9, 60.2, false}}},
        // Not taken as boxes, or not filled in place; drawn by cairo as before.
        {"sharing a pixel",
         identity,
         0.3,
         gfx::LineCap::butt,
         gfx::LineJoin::miter,
         {{10.2, 3.1, 10.2, 30.9, false}, {10.8, 3.1, 10.8, 30.9, false}}},
        {"closed with square caps and bevels",
         identity,
         1.7,
         gfx::LineCap::square,
         gfx::LineJoin::bevel,
         {{6.3, 30.55, 33.1, 30.55, true}}},
        {"closed with square caps",
         identity,
         1.7,
         gfx::LineCap::square,
         gfx::LineJoin::miter,
         {{6.3, 30.55, 33.1, 30.55, true}}},
        {"closed with bevels",
         identity,
         1.7,
         gfx::LineCap::butt,
         gfx::LineJoin::bevel,
         {{6.3, 30.55, 33.1, 30.55, true}}},
        {"round caps", identity, 3.2, gfx::LineCap::round, gfx::LineJoin::miter, {{8.5, 8.5, 30.2, 8.5, false}}},
        {"crossing lines",
         identity,
         1.5,
         gfx::LineCap::butt,
         gfx::LineJoin::miter,
         {{4.2, 20.3, 40.1, 20.3, false}, {22.6, 5.1, 22.6, 40.4, false}}},
        {"slanted", identity, 1.5, gfx::LineCap::butt, gfx::LineJoin::miter, {{4.2, 5.3, 40.1, 30.4, false}}},
        {"rotated",
         gfx::Matrix{0, 1, -1, 0, 46, 1},
         1.5,
         gfx::LineCap::butt,
         gfx::LineJoin::miter,
         {{4.2, 5.3, 40.1, 5.3, false}}},
    };
    // The two opaque colours replace what they fully cover, while the one with alpha 0x80 mixes
    // with the ground in every pixel, so an error in blending shows there even inside a line.
    for (const Scroll scroll : {Scroll{}, Scroll{37, 21}})
        for (const gfx::Argb color : {0xFF000000u, 0xFF2060D0u, 0x80C02040u}) {
            for (const Stroke_case& c : cases) {
                SCOPED_TRACE(c.name + (scroll.x != 0 ? " (scrolled)" : ""));
                const std::vector<std::uint32_t> expected = strokedByCairo(c, color, scroll);
                const std::vector<std::uint32_t> drawn = strokedByCanvas(c, color, scroll);
                ASSERT_EQ(drawn.size(), expected.size());
                EXPECT_EQ(differingPixels(drawn, expected), 0);
                // The case drew something: the comparison is not of two grounds.
                EXPECT_NE(differingPixels(expected, ground()), 0);
            }
            // The line at y = 10.4 lies wholly above the clip, which starts at y = 20. The case
            // stays out of the list because the check there that something was drawn would fail
            // for it.
            const Stroke_case hidden{"clipped away",
                                     identity,
                                     1.3,
                                     gfx::LineCap::butt,
                                     gfx::LineJoin::miter,
                                     {{2.2, 10.4, 40.7, 10.4, false}},
                                     {20, 20, 10, 10}};
            EXPECT_EQ(differingPixels(strokedByCanvas(hidden, color, scroll), strokedByCairo(hidden, color, scroll)),
                      0);
        }
}

// One text with its font size, the start of its baseline in user space and the kind of
// antialiasing, as textByCairo and textByCanvas both take it.
struct Text_case {
    std::string name;
    gfx::Matrix matrix;
    double size;
    std::u16string text;
    double x, y;
    bool subpixel;
};

std::vector<std::uint32_t> textByCairo(const gfx::Typeface& face, const Text_case& c)
{
    // The text images are twice as wide and twice as high as the stroke images: 96 * 96 pixels,
    // which is kSide * kSide * 4 = 9216 words. The 4 counts pixels here, whereas in the row length
    // it counts bytes.
    std::vector<std::uint32_t> pixels(kSide * kSide * 4, 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, kSide * 2, kSide * 2, kSide * 2 * 4);
    cairo_t* cr = cairo_create(surface);
    // The buffer starts out transparent, so it is painted opaque white first, to match the clear
    // in textByCanvas.
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_paint(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, c.matrix.xx, c.matrix.yx, c.matrix.xy, c.matrix.yy, c.matrix.x0, c.matrix.y0);
    cairo_set_matrix(cr, &m);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_font_face(cr, face.impl().face);
    cairo_set_font_size(cr, c.size);
    // Takes the options from the library's own textOptions, so that the glyphs are rasterized
    // alike in both images and a difference points to which glyphs are drawn, or where. Cairo
    // copies the options, so they can be freed at once.
    cairo_font_options_t* options = gfx::textOptions(c.subpixel ? CAIRO_ANTIALIAS_SUBPIXEL : CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    const std::string utf8 = toUtf8(c.text);
    // A null array makes cairo allocate one for the glyphs, which cairo_glyph_free releases below.
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // The scaled font depends on the matrix, face, size and options set above, so it is fetched
    // only after all of them. The text length is in UTF-8 bytes, not characters: each accented
    // letter of the cases takes two.
    EXPECT_EQ(cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), c.x, c.y, utf8.data(),
                                               static_cast<int>(utf8.size()), &glyphs, &count, nullptr, nullptr,
                                               nullptr),
              CAIRO_STATUS_SUCCESS);
    cairo_show_glyphs(cr, glyphs, count);
    cairo_glyph_free(glyphs);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

std::vector<std::uint32_t> textByCanvas(const gfx::Typeface& face, const Text_case& c)
{
    auto surface = gfx::RasterSurface::create(kSide * 2, kSide * 2);
    gfx::Canvas& canvas = surface->canvas();
    canvas.clear(0xFFFFFFFFu);
    canvas.setMatrix(c.matrix);
    // The colour stays at the paint's default. The images can only match if that is the opaque
    // black which textByCairo sets.
    gfx::Paint paint;
    paint.subpixel_text = c.subpixel;
    canvas.drawText(face, c.size, c.text, c.x, c.y, paint);
    // The pixels belong to the surface, which goes away when the function returns, so they are
    // copied out. The copy reads 9216 words in a row and so relies on rows without padding.
    const std::uint32_t* pixels = surface->pixels();
    return std::vector<std::uint32_t>(pixels, pixels + kSide * kSide * 4);
}

TEST(RasterText, GlyphsLookedUpOnceDrawAsCairosOwnLookup)
{
    gfx::TypefacePtr sans = gfx::matchFamilyStyle("Liberation Sans", gfx::FontStyle{});
    // The face is dereferenced for every case, so the test stops here when the font is not
    // installed.
    ASSERT_NE(sans, nullptr);
    // Text drawn upright in the score view's y-up space.
    const gfx::Matrix view{0.9, 0, 0, 0.9, 2.3, 1.7};
    // Turns by about 40 degrees and also shrinks to about 0.78, the root of 0.6 * 0.6 + 0.5 * 0.5,
    // so the glyphs' advances run along both axes.
    const gfx::Matrix turned{0.6, -0.5, 0.5, 0.6, 10.2, 40.6};
    // The first three cases share one text on purpose: the second changes its size, the third only
    // its position, with another fraction of a pixel. Glyphs kept from the first case must not
    // bring its size or place along.
    const std::vector<Text_case> cases = {
        {"word", gfx::Matrix{}, 13.7, u"Hello, world", 3.37, 20.81, false},
        {"same word larger", gfx::Matrix{}, 21.3, u"Hello, world", 3.37, 40.81, false},
        {"same word elsewhere", gfx::Matrix{}, 13.7, u"Hello, world", 5.91, 60.13, false},
        {"accents and ligature letters", view, 17.1, u"\u00C4\u00D6\u00FC fi ffl \u2013 x", 4.6, 50.2, true},
        {"one glyph", view, 30.5, u"Q", 40.45, 70.05, true},
        {"turned", turned, 15.2, u"Andante 120", 6.2, 12.9, false},
        {"long run", gfx::Matrix{}, 6.3, u"a run of more glyphs than the canvas holds on its stack, drawn small", 0.6,
         90.4, false},
    };
    // Twice: the second time every text is already looked up.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Text_case& c : cases) {
            SCOPED_TRACE(c.name + (pass == 0 ? " (first)" : " (again)"));
            const std::vector<std::uint32_t> expected = textByCairo(*sans, c);
            EXPECT_EQ(differingPixels(textByCanvas(*sans, c), expected), 0);
            // At least one pixel has to differ from white, so two blank images cannot pass as a
            // match.
            EXPECT_NE(std::count(expected.begin(), expected.end(), 0xFFFFFFFFu),
                      static_cast<std::ptrdiff_t>(expected.size()));
        }
    }
}

}  // namespace
