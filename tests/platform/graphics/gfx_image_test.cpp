// Image decoding: every format from bytes made here with the formats' own
// encoders, and the classic bad inputs.

#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_surfaces.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace gfx = platform::gfx;

namespace {

// Encodes one small red and blue picture in each format, hands the bytes to gfx::decodeImage and
// compares single pixels, then feeds it empty, unknown and cut data. The later tests build images
// with Image::fromPixels, draw them scaled through a raster canvas and compare the whole target
// with a picture cairo draws directly under the same transform. Both sides start from the same
// background colour, so pixels outside the image must agree too. Stretching must match exactly,
// while shrinking is allowed a small difference per channel.
constexpr int kWidth = 6, kHeight = 4;

// A red left half and a blue right half; BGRA bytes.
std::vector<std::uint8_t> testBgra(std::uint8_t alpha = 255)
{
    std::vector<std::uint8_t> bgra;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool left = x < kWidth / 2;
            // Blue comes first in memory, so a left pixel is 0, 0, 255, alpha. The colour is not
            // scaled by alpha, which is what the premultiplying test depends on.
            bgra.insert(bgra.end(), {std::uint8_t(left ? 0 : 255), 0, std::uint8_t(left ? 255 : 0), alpha});
        }
    }
    return bgra;
}

// Draws the picture on a raster surface and takes the PNG from its writePng, so a failure here can
// also come from drawing or writing, not just decoding.
std::vector<std::uint8_t> pngBytes()
{
    auto surface = gfx::RasterSurface::create(kWidth, kHeight);
    gfx::Paint paint;
    paint.antialias = false;
    gfx::Path half;
    half.addRect(0, 0, kWidth / 2, kHeight);
    paint.color = 0xFFFF0000u;
    surface->canvas().drawPath(half, paint, gfx::PaintStyle::fill);
    // Without the reset the path would still hold the left rectangle, and the blue fill would
    // cover the red half.
    half.reset();
    half.addRect(kWidth / 2, 0, kWidth / 2, kHeight);
    paint.color = 0xFF0000FFu;
    surface->canvas().drawPath(half, paint, gfx::PaintStyle::fill);
    // The process id keeps test processes running at the same time off each other's file. Calls
    // within one process reuse the name, which works because the file is removed before returning.
    const auto path =
        std::filesystem::temp_directory_path() / ("scrivo-gfx-test-" + std::to_string(::getpid()) + ".png");
    // An ASSERT cannot be used in a function that returns a value, so a failed write is recorded
    // and the function carries on.
    EXPECT_TRUE(surface->writePng(path));
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators read raw bytes; formatted extraction would skip those that look like
    // white space.
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    return bytes;
}

std::vector<std::uint8_t> jpegBytes()
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one with malloc and enlarges it as needed; the caller
    // owns it afterwards.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRA;
    // The defaults are derived from the input colour space, so this must follow the in_color_space
    // assignment and precede the quality setting.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> bgra = testBgra();
    // jpeg_write_scanlines advances next_scanline itself, which is what moves the row pointer on
    // and ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = bgra.data() + cinfo.next_scanline * kWidth * 4;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing flushes the last data and sets the final buffer and size, so the copy into the
    // vector has to wait until after it.
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

// Lossless encoding lets the tests compare exact values. The encoder allocates the output, which
// is copied and then released with WebPFree.
std::vector<std::uint8_t> webpBytes(std::uint8_t alpha)
{
    std::vector<std::uint8_t> bgra = testBgra(alpha);
    std::uint8_t* output = nullptr;
    const std::size_t size = WebPEncodeLosslessBGRA(bgra.data(), kWidth, kHeight, kWidth * 4, &output);
    std::vector<std::uint8_t> bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

struct Gif_sink {
    std::vector<std::uint8_t> bytes;
};

// The write callback giflib calls for each piece of output. UserData is the sink pointer given to
// EGifOpen, and returning the full length tells giflib the write succeeded.
int gifWrite(GifFileType* gif, const GifByteType* data, int length)
{
    auto* sink = static_cast<Gif_sink*>(gif->UserData);
    sink->bytes.insert(sink->bytes.end(), data, data + length);
    return length;
}

// Palette red, blue, and a transparent third colour in the last column.
std::vector<std::uint8_t> gifBytes()
{
    Gif_sink sink;
    int error = 0;
    GifFileType* gif = EGifOpen(&sink, gifWrite, &error);
    // giflib wants a power of two for the palette size, hence the unused fourth entry. Index 2 is
    // green, so a decoder that ignored transparency would show a green column instead of an empty
    // one.
    GifColorType colors[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, kWidth, kHeight, 2, 0, map);
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = 2;
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&gcb, extension);
    // A graphics control block applies to the image that follows it, so it must be written before
    // the image descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
    // Each row holds the indices 0 0 0 1 1 2.
    for (int y = 0; y < kHeight; ++y) {
        GifPixelType row[kWidth];
        for (int x = 0; x < kWidth; ++x)
            row[x] = x == kWidth - 1 ? 2 : (x < kWidth / 2 ? 0 : 1);
        EGifPutLine(gif, row, kWidth);
    }
    // Closing writes the trailer and frees the GIF handle, so the sink is complete only after
    // this. The colour map is still ours to free, since giflib made its own copy.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return sink.bytes;
}

// The ASSERTs leave just this helper, not the test that called it.
void expectRedLeftBlueRight(const gfx::ImagePtr& image, int tolerance)
{
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), kWidth);
    ASSERT_EQ(image->height(), kHeight);
    // Compares alpha and each colour channel separately; the casts to int keep a negative
    // difference from wrapping around.
    auto near = [tolerance](std::uint32_t pixel, std::uint32_t want) {
        for (int shift : {0, 8, 16, 24}) {
            if (std::abs(int((pixel >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance)
                return false;
        }
        return true;
    };
    // Looks at columns 0 and 4 of the top row. The last column is passed over because it is
    // transparent in the GIF.
    EXPECT_TRUE(near(image->pixels()[0], 0xFFFF0000u)) << std::hex << image->pixels()[0];
    EXPECT_TRUE(near(image->pixels()[kWidth - 2], 0xFF0000FFu)) << std::hex << image->pixels()[kWidth - 2];
}

TEST(DecodeImage, ReadsEveryFormat)
{
    const auto png = pngBytes();
    expectRedLeftBlueRight(gfx::decodeImage(png.data(), png.size()), 0);
    const auto jpeg = jpegBytes();
    // JPEG is lossy even at quality 100, and the default settings store colour at half resolution,
    // so red and blue mix near the middle. The other formats must match exactly.
    expectRedLeftBlueRight(gfx::decodeImage(jpeg.data(), jpeg.size()), 40);
    const auto webp = webpBytes(255);
    expectRedLeftBlueRight(gfx::decodeImage(webp.data(), webp.size()), 0);
    const auto gif = gifBytes();
    gfx::ImagePtr image = gfx::decodeImage(gif.data(), gif.size());
    expectRedLeftBlueRight(image, 0);
    EXPECT_EQ(image->pixels()[kWidth - 1], 0u) << "the transparent colour index";
}

TEST(DecodeImage, PremultipliesAlpha)
{
    const auto webp = webpBytes(128);
    gfx::ImagePtr image = gfx::decodeImage(webp.data(), webp.size());
    ASSERT_NE(image, nullptr);
    // Red 255 at alpha 128 becomes 255 * 128 / 255 = 128, so both alpha and red read 0x80.
    EXPECT_EQ(image->pixels()[0], 0x80800000u);
}

TEST(DecodeImage, RefusesEmptyUnknownAndTruncatedData)
{
    std::string error;
    EXPECT_EQ(gfx::decodeImage(nullptr, 0, &error), nullptr);
    EXPECT_EQ(error, "no image data");
    const std::uint8_t text[] = "not an image";
    EXPECT_EQ(gfx::decodeImage(text, sizeof text, &error), nullptr);
    EXPECT_EQ(error, "unknown image format");
    for (const auto& bytes : {pngBytes(), jpegBytes(), webpBytes(255), gifBytes()}) {
        // Twelve bytes cover the eight-byte PNG signature and the whole RIFF and WEBP header, so
        // the data can be recognised by format and still has to be refused for what is missing.
        for (std::size_t keep : {bytes.size() / 2, std::size_t(12)}) {
            // Cleared each time, so a message left by an earlier refusal cannot satisfy the check
            // below.
            error.clear();
            EXPECT_EQ(gfx::decodeImage(bytes.data(), keep, &error), nullptr) << keep << " of " << bytes.size();
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ImageFromPixels, RefusesWrongCountsAndSizes)
{
    EXPECT_EQ(gfx::Image::fromPixels(2, 2, std::vector<std::uint32_t>(3)), nullptr);
    // No pixels is the right count for a width of zero, so the size itself must be refused. The
    // next case likewise passes a matching count and exceeds just the side limit.
    EXPECT_EQ(gfx::Image::fromPixels(0, 2, {}), nullptr);
    EXPECT_EQ(gfx::Image::fromPixels(gfx::kMaxImageSide + 1, 1, std::vector<std::uint32_t>(gfx::kMaxImageSide + 1)),
              nullptr);
    EXPECT_NE(gfx::Image::fromPixels(1, 1, {0xFFFFFFFFu}), nullptr);
}

}  // namespace

namespace {

// The image drawn by cairo itself with the filter and the same transform:
// what Canvas::drawImage must give, however it gets there.
std::vector<std::uint32_t> cairoStretch(const std::vector<std::uint32_t>& source, int iw, int ih, int width, int height,
                                        double tx, double ty, bool flip, double w, cairo_filter_t filter, double h = 0)
{
    // The same colour the tests clear their canvas to; the two must be changed together.
    std::vector<std::uint32_t> out(std::size_t(width) * std::size_t(height), 0xFF336699u);
    cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.data()),
                                                                  CAIRO_FORMAT_ARGB32, width, height, width * 4);
    // cairo wants writable memory and does not take ownership of it, so the copy must outlive the
    // image surface.
    std::vector<std::uint32_t> copy = source;
    cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy.data()),
                                                                 CAIRO_FORMAT_ARGB32, iw, ih, iw * 4);
    cairo_t* cr = cairo_create(target);
    cairo_translate(cr, tx, ty);
    // After the flip, y lands at ty + height - y: the image covers the same device rows as
    // upright, with its first row at the bottom.
    if (flip) {
        cairo_scale(cr, 1, -1);
        cairo_translate(cr, 0, -(h > 0 ? h : ih));
    }
    // Maps the source rectangle onto w by h: 8 columns drawn 560 wide are scaled by 70. A height
    // of 0 leaves the rows at their own size.
    cairo_scale(cr, w / iw, h > 0 ? h / ih : 1.0);
    cairo_set_source_surface(cr, image, 0, 0);
    // Padding repeats the border pixels where the filter reaches past the image; otherwise the
    // edges would fade towards transparent. Extend and filter belong to the pattern, so they are
    // set after the source that creates it.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    cairo_surface_destroy(target);
    return out;
}

}  // namespace

// An image stretched along its rows (a popup's frame band) draws exactly as
// cairo's filter draws it, whether each row is one colour (opaque or
// translucent) or not, at fractional left edges and widths, upright or
// flipped, and also when its rows miss the device rows.
TEST(ImageDrawing, StretchAlongRowsMatchesTheFilteredPicture)
{
    constexpr int kIw = 8, kIh = 12, kWidth = 640, kHeight = 40;
    std::vector<std::uint32_t> uniform, translucent, uneven;
    for (int y = 0; y < kIh; ++y) {
        const std::uint32_t grey = std::uint32_t(40 + 17 * y);
        // Alpha runs from 30 to 239 over the 12 rows. The level is grey already multiplied by
        // alpha, so no channel of the translucent image exceeds its alpha.
        const std::uint32_t alpha = std::uint32_t(30 + 19 * y), level = grey * alpha / 255;
        for (int x = 0; x < kIw; ++x) {
            uniform.push_back(0xFF000000u | grey << 16 | (grey / 2) << 8 | (255 - grey));
            translucent.push_back(alpha << 24 | level << 16 | (level / 3) << 8 | level / 2);
            // Red grows with the column, from 0 to 140, so these rows are not one colour and must
            // really be filtered across.
            uneven.push_back(0xFF000000u | std::uint32_t(20 * x) << 16 | grey << 8 | 0x40u);
        }
    }
    // Fractional x and w put the side edges between pixels; y values of 2.5 and 9.25 make the
    // image rows straddle device rows.
    struct Case {
        double x, y, w;
        bool flip;
    } cases[] = {{10, 5, 560, false}, {10.25, 5, 561.3, true}, {13.7, 20, 100.5, true},
                 {3.5, 7, 24, false}, {0, 2.5, 300, false},    {4, 9.25, 200.75, true}};
    for (const auto* pixels : {&uniform, &translucent, &uneven}) {
        const gfx::ImagePtr image = gfx::Image::fromPixels(kIw, kIh, *pixels);
        ASSERT_NE(image, nullptr);
        for (const Case& c : cases) {
            for (const auto& [filter, cairoFilter] :
                 {std::pair{gfx::Filter::best, CAIRO_FILTER_BEST}, std::pair{gfx::Filter::good, CAIRO_FILTER_GOOD}}) {
                SCOPED_TRACE(testing::Message()
                             << "image "
                             << (pixels == &uniform       ? "uniform"
                                 : pixels == &translucent ? "translucent"
                                                          : "uneven")
                             << " at " << c.x << ", " << c.y << " width " << c.w << (c.flip ? " flipped" : ""));
                auto surface = gfx::RasterSurface::create(kWidth, kHeight);
                ASSERT_NE(surface, nullptr);
                gfx::Canvas& canvas = surface->canvas();
                canvas.clear(0xFF336699u);
                canvas.save();
                canvas.translate(c.x, c.y);
                if (c.flip) {
                    canvas.scale(1, -1);
                    canvas.translate(0, -kIh);
                }
                canvas.drawImage(*image, 0, 0, c.w, kIh, filter);
                canvas.restore();
                const std::vector<std::uint32_t> expected =
                    cairoStretch(*pixels, kIw, kIh, kWidth, kHeight, c.x, c.y, c.flip, c.w, cairoFilter);
                const std::uint32_t* drawn = surface->pixels();
                // Counting the differences gives one failure per case instead of up to 25600. The
                // plain index relies on the surface's rows following each other without padding.
                std::size_t differing = 0;
                for (std::size_t i = 0; i < expected.size(); ++i)
                    differing += drawn[i] != expected[i];
                EXPECT_EQ(differing, 0u);
            }
        }
    }
}

// An image shrunk onto a raster canvas draws as cairo's filter draws it, the
// first time and again (from the copy kept at that size), upright or
// flipped, at whole and fractional edges, at several sizes in turn: each
// channel within the rounding of cairo's fixed-point source positions.
TEST(ImageDrawing, ShrinkMatchesTheFilteredPicture)
{
    constexpr int kIw = 48, kIh = 36, kWidth = 80, kHeight = 60;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kIh; ++y)
        for (int x = 0; x < kIw; ++x) {
            // Mixes opaque pixels with translucent ones: at x = 1, y = 1 the product is not a
            // multiple of 3, so alpha is 60 + 4 = 64.
            const std::uint32_t alpha = std::uint32_t(x * y % 3 == 0 ? 255 : 60 + 4 * x);
            const std::uint32_t r = std::uint32_t(37 * x + 11 * y) % 256 * alpha / 255;
            const std::uint32_t g = std::uint32_t(90 + 5 * y) * alpha / 255,
                                b = std::uint32_t(13 * x % 256) * alpha / 255;
            pixels.push_back(alpha << 24 | r << 16 | g << 8 | b);
        }
    // One image serves all the cases and both filters, so anything kept from an earlier drawing is
    // still there for the later ones.
    const gfx::ImagePtr image = gfx::Image::fromPixels(kIw, kIh, pixels);
    ASSERT_NE(image, nullptr);
    // The 24 by 18 case at (10, 5) and the flipped 17 by 29 one come twice with other sizes
    // between, to exercise repeated drawing. Two cases shrink along one axis alone, and the
    // flipped one at y = 40 runs past the bottom of the 60-row target.
    struct Case {
        double x, y, w, h;
        bool flip;
    } cases[] = {{10, 5, 24, 18, false}, {3, 40, 17, 29, true},   {10, 5, 24, 18, false},  {0, 0, 48, 20, false},
                 {7, 8, 30, 36, true},   {2.5, 5, 24, 18, false}, {4, 9.25, 20, 11, true}, {3, 40, 17, 29, true}};
    for (const auto& [filter, cairoFilter] :
         {std::pair{gfx::Filter::best, CAIRO_FILTER_BEST}, std::pair{gfx::Filter::good, CAIRO_FILTER_GOOD}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y << " size " << c.w << " x " << c.h
                                            << (c.flip ? " flipped" : "") << " filter " << int(cairoFilter));
            auto surface = gfx::RasterSurface::create(kWidth, kHeight);
            ASSERT_NE(surface, nullptr);
            gfx::Canvas& canvas = surface->canvas();
            canvas.clear(0xFF336699u);
            canvas.save();
            canvas.translate(c.x, c.y);
            if (c.flip) {
                canvas.scale(1, -1);
                canvas.translate(0, -c.h);
            }
            canvas.drawImage(*image, 0, 0, c.w, c.h, filter);
            canvas.restore();
            const std::vector<std::uint32_t> expected =
                cairoStretch(pixels, kIw, kIh, kWidth, kHeight, c.x, c.y, c.flip, c.w, cairoFilter, c.h);
            const std::uint32_t* drawn = surface->pixels();
            constexpr int kRounding = 2;
            // Counts channels rather than pixels, so one pixel can add up to four. A difference of
            // 2 passes and 3 is counted.
            std::size_t differing = 0;
            for (std::size_t i = 0; i < expected.size(); ++i)
                for (int shift : {0, 8, 16, 24})
                    differing += std::abs(int(drawn[i] >> shift & 0xFF) - int(expected[i] >> shift & 0xFF)) > kRounding;
            EXPECT_EQ(differing, 0u);
        }
    }
}
