#include "platform/graphics/gfx_internal.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gfx {

namespace {

// Bounds of the cache: the fonts a view draws in, and the distinct texts of
// one font (glyphs of a music font, words of a text font).
constexpr std::size_t kMostFonts = 16;
constexpr std::size_t kMostRunsPerFont = 4096;
constexpr int kHeldGlyphs = 32;
// Room round a glyph's ink box in its mask, pixels; the largest mask's
// side (a larger glyph is left to cairo); the memory all masks of a thread
// may hold.
constexpr int kMaskMargin = 2;
constexpr int kLargestMask = 256;
constexpr std::size_t kMostMaskBytes = std::size_t{16} << 20;
// Beyond this a glyph's place is not taken onto whole pixels here.
constexpr double kFarthestGlyph = 1 << 22;

// A glyph and the pen's move after it, in user space, as cairo's lookup of
// the text gives them.
struct Glyph_step {
    unsigned long index = 0;
    double x_advance = 0;
    double y_advance = 0;
};

// A text's glyphs, and the user-space ink extents of the run from the
// origin.
struct Glyph_run {
    std::vector<Glyph_step> steps;
    Box ink;
};

// The coverage a glyph leaves on device pixels, as cairo composites it: from
// its place rounded to whole pixels, left and top of the rounded place.
struct Glyph_mask {
    // A glyph with colours of its own has none.
    bool usable = false;
    int left = 0, top = 0, width = 0, height = 0;
    // Per pixel, the coverage of each channel (alpha, red, green, blue).
    std::vector<std::uint32_t> coverage;
};

struct Cached_font {
    cairo_font_face_t* face = nullptr;
    double size = 0;
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    double xx = 0, yx = 0, xy = 0, yy = 0;
    // Referenced; it holds the face, so no other face can take its address.
    cairo_scaled_font_t* scaled = nullptr;
    std::unordered_map<std::u16string, Glyph_run> runs;
    std::unordered_map<unsigned long, Glyph_mask> masks;
    std::size_t mask_bytes = 0;
};

// Per thread, as canvases are: every raster canvas of the thread shares it.
class Glyph_run_cache {
public:
    Glyph_run_cache() = default;
    Glyph_run_cache(const Glyph_run_cache&) = delete;
    Glyph_run_cache& operator=(const Glyph_run_cache&) = delete;
    ~Glyph_run_cache()
    {
        for (Cached_font& font : m_fonts)
            cairo_scaled_font_destroy(font.scaled);
    }

    // The scaled font the context would draw the face in; null when cairo
    // cannot make it. May leave the face, size and options set on the
    // context.
    Cached_font* font(cairo_t* cr, cairo_font_face_t* face, double size, cairo_antialias_t antialias)
    {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        for (Cached_font& font : m_fonts) {
            if (font.face == face && font.size == size && font.antialias == antialias && font.xx == m.xx &&
                font.yx == m.yx && font.xy == m.xy && font.yy == m.yy)
                return &font;
        }
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, size);
        cairo_set_font_options(cr, sharedTextOptions(antialias));
        cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
        if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        if (m_fonts.size() >= kMostFonts) {
            cairo_scaled_font_destroy(m_fonts.front().scaled);
            m_mask_bytes -= m_fonts.front().mask_bytes;
            m_fonts.erase(m_fonts.begin());
        }
        Cached_font font;
        font.face = face;
        font.size = size;
        font.antialias = antialias;
        font.xx = m.xx;
        font.yx = m.yx;
        font.xy = m.xy;
        font.yy = m.yy;
        font.scaled = cairo_scaled_font_reference(scaled);
        m_fonts.push_back(std::move(font));
        return &m_fonts.back();
    }

    // The text's glyphs in the font; null when cairo cannot map the text.
    const Glyph_run* run(Cached_font& font, std::u16string_view text)
    {
        const auto found = font.runs.find(std::u16string(text));
        if (found != font.runs.end())
            return &found->second;
        const std::string utf8 = toUtf8(text);
        if (utf8.empty())
            return nullptr;
        cairo_glyph_t* glyphs = nullptr;
        int glyph_count = 0;
        if (cairo_scaled_font_text_to_glyphs(font.scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                             &glyph_count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        Glyph_run run;
        run.steps.resize(static_cast<std::size_t>(glyph_count));
        double pen_x = 0, pen_y = 0;
        for (int i = 0; i < glyph_count; ++i) {
            // One glyph's extents at the origin advance by exactly its own
            // metrics: the same numbers the text's lookup adds up.
            cairo_glyph_t one{glyphs[i].index, 0, 0};
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(font.scaled, &one, 1, &extents);
            run.steps[static_cast<std::size_t>(i)] = Glyph_step{glyphs[i].index, extents.x_advance, extents.y_advance};
            // Placed as showCachedGlyphs places them.
            glyphs[i].x = pen_x;
            glyphs[i].y = pen_y;
            pen_x += extents.x_advance;
            pen_y += extents.y_advance;
        }
        cairo_text_extents_t ink;
        cairo_scaled_font_glyph_extents(font.scaled, glyphs, glyph_count, &ink);
        run.ink = Box{ink.x_bearing, ink.y_bearing, ink.x_bearing + ink.width, ink.y_bearing + ink.height};
        cairo_glyph_free(glyphs);
        if (cairo_scaled_font_status(font.scaled) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        if (font.runs.size() >= kMostRunsPerFont)
            font.runs.clear();
        return &font.runs.emplace(std::u16string(text), std::move(run)).first->second;
    }

    // The glyph's mask in the font, drawn by cairo once.
    const Glyph_mask& mask(Cached_font& font, unsigned long index)
    {
        const auto found = font.masks.find(index);
        if (found != font.masks.end())
            return found->second;
        Glyph_mask made = drawMask(font, index);
        const std::size_t bytes = made.coverage.size() * sizeof(std::uint32_t);
        if (font.masks.size() >= kMostRunsPerFont || m_mask_bytes + bytes > kMostMaskBytes) {
            for (Cached_font& each : m_fonts) {
                each.masks.clear();
                each.mask_bytes = 0;
            }
            m_mask_bytes = 0;
        }
        font.mask_bytes += bytes;
        m_mask_bytes += bytes;
        return font.masks.emplace(index, std::move(made)).first->second;
    }

private:
    // The caller asks only for fonts without rotation.
    static Glyph_mask drawMask(const Cached_font& font, unsigned long index)
    {
        Glyph_mask mask;
        cairo_glyph_t one{index, 0, 0};
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(font.scaled, &one, 1, &e);
        double x0 = font.xx * e.x_bearing, x1 = font.xx * (e.x_bearing + e.width);
        double y0 = font.yy * e.y_bearing, y1 = font.yy * (e.y_bearing + e.height);
        if (x0 > x1)
            std::swap(x0, x1);
        if (y0 > y1)
            std::swap(y0, y1);
        if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1) ||
            x1 - x0 > kLargestMask || y1 - y0 > kLargestMask || std::abs(x0) > kLargestMask ||
            std::abs(y0) > kLargestMask)
            return mask;
        const int left = static_cast<int>(std::floor(x0)) - kMaskMargin;
        const int top = static_cast<int>(std::floor(y0)) - kMaskMargin;
        const int width = static_cast<int>(std::ceil(x1)) + kMaskMargin - left;
        const int height = static_cast<int>(std::ceil(y1)) + kMaskMargin - top;
        // Opaque white over nothing leaves the glyph's coverage of each
        // channel (the same in each, but for subpixel text); opaque black
        // leaves none in the colours, but for a glyph with colours of its
        // own.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        const int stride = cairo_image_surface_get_stride(surface);
        mask.usable = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        mask.coverage.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (const double source : {0.0, 1.0}) {
            cairo_t* cr = cairo_create(surface);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            const cairo_matrix_t place{font.xx, 0, 0, font.yy, static_cast<double>(-left), static_cast<double>(-top)};
            cairo_set_matrix(cr, &place);
            cairo_set_scaled_font(cr, font.scaled);
            cairo_set_source_rgb(cr, source, source, source);
            cairo_show_glyphs(cr, &one, 1);
            cairo_surface_flush(surface);
            mask.usable = mask.usable && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
            cairo_destroy(cr);
            const std::uint8_t* data = cairo_image_surface_get_data(surface);
            if (data == nullptr)
                mask.usable = false;
            for (int y = 0; y < height && mask.usable; ++y) {
                const auto* row =
                    reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
                for (int x = 0; x < width && mask.usable; ++x) {
                    const std::uint32_t p = row[x];
                    if (source == 0.0)
                        mask.usable = (p & 0x00ffffffu) == 0;
                    else
                        mask.usable = p == 0 || (p & 0x00ffffffu) != 0;
                    mask.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)] = p;
                }
            }
        }
        mask.left = left;
        mask.top = top;
        mask.width = width;
        mask.height = height;
        cairo_surface_destroy(surface);
        if (!mask.usable)
            mask.coverage.clear();
        return mask;
    }

    std::vector<Cached_font> m_fonts;
    std::size_t m_mask_bytes = 0;
};

thread_local Glyph_run_cache t_glyph_runs;

// An 8-bit channel times a coverage, as pixman rounds it.
std::uint32_t mulChannel(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t t = a * b + 0x80u;
    return (t + (t >> 8)) >> 8;
}

// An opaque premultiplied pixel over another through a coverage of each
// channel, as pixman composites a glyph: each channel of the source times
// its coverage, added to the one under it times the rest.
std::uint32_t overByCoverage(std::uint32_t src, std::uint32_t cover, std::uint32_t dst)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = (cover >> shift) & 0xffu;
        const std::uint32_t v = mulChannel((src >> shift) & 0xffu, c) + mulChannel((dst >> shift) & 0xffu, 255 - c);
        out |= std::min<std::uint32_t>(v, 0xffu) << shift;
    }
    return out;
}

// A glyph composited straight onto an image target's pixels, as cairo
// composites an opaque glyph shown alone: its mask at its device place
// rounded to whole pixels, within a clip of whole pixels; false, drawing
// nothing, for any other target, clip, font or glyph. (cairo bounds a run of
// several glyphs by extents that can cut the fringe of subpixel text at its
// ends: those are left to cairo.)
bool showGlyphInPlace(Canvas::Impl& canvas, Cached_font& font, const cairo_glyph_t& glyph, Argb color)
{
    if (alphaOf(color) != 0xFF ||
        (font.antialias != CAIRO_ANTIALIAS_GRAY && font.antialias != CAIRO_ANTIALIAS_SUBPIXEL) || font.xy != 0 ||
        font.yx != 0)
        return false;
    const Raster_target& raster = rasterTarget(canvas);
    if (!raster.image || raster.format != CAIRO_FORMAT_ARGB32)
        return false;
    Pixel_box clip;
    if (!pixelClipInPlace(canvas, clip))
        return false;
    // The font was found for the context's matrix: only its translation is
    // the context's own.
    cairo_t* cr = canvas.cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const Glyph_mask& mask = t_glyph_runs.mask(font, glyph.index);
    const double dx = font.xx * glyph.x + m.x0 + raster.offset_x;
    const double dy = font.yy * glyph.y + m.y0 + raster.offset_y;
    if (!mask.usable || !std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx) > kFarthestGlyph ||
        std::abs(dy) > kFarthestGlyph)
        return false;
    const int left = static_cast<int>(std::floor(dx + 0.5)) + mask.left;
    const int top = static_cast<int>(std::floor(dy + 0.5)) + mask.top;
    const int x0 = std::max({left, clip.left, 0}), x1 = std::min({left + mask.width, clip.right, raster.width});
    const int y0 = std::max({top, clip.top, 0}), y1 = std::min({top + mask.height, clip.bottom, raster.height});
    if (x1 <= x0 || y1 <= y0)
        return true;
    cairo_surface_t* target = cairo_get_target(cr);
    int stride = 0;
    std::uint8_t* data = pixelsToWrite(target, stride);
    if (data == nullptr)
        return false;
    const std::uint32_t pixel = color;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint32_t* cover =
            mask.coverage.data() + static_cast<std::ptrdiff_t>(y - top) * mask.width + (x0 - left);
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t c = cover[x - x0];
            if (c == 0xffffffffu)
                row[x] = pixel;
            else if (c != 0)
                row[x] = overByCoverage(pixel, c, row[x]);
        }
    }
    cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
    return true;
}

}  // namespace

bool showCachedGlyphs(Canvas::Impl& canvas, cairo_font_face_t* face, double size, cairo_antialias_t antialias,
                      std::u16string_view text, double x, double y, Argb color)
{
    cairo_t* cr = canvas.cr;
    Cached_font* font = t_glyph_runs.font(cr, face, size, antialias);
    if (font == nullptr)
        return false;
    const Glyph_run* found = t_glyph_runs.run(*font, text);
    if (found == nullptr)
        return false;
    const std::vector<Glyph_step>* run = &found->steps;
    cairo_glyph_t held[kHeldGlyphs];
    std::vector<cairo_glyph_t> more;
    cairo_glyph_t* glyphs = held;
    if (run->size() > static_cast<std::size_t>(kHeldGlyphs)) {
        more.resize(run->size());
        glyphs = more.data();
    }
    // The pen moves as in cairo's own lookup, from the text's origin on.
    double pen_x = x, pen_y = y;
    for (std::size_t i = 0; i < run->size(); ++i) {
        const Glyph_step& step = (*run)[i];
        glyphs[i] = cairo_glyph_t{step.index, pen_x, pen_y};
        pen_x += step.x_advance;
        pen_y += step.y_advance;
    }
    if (run->size() == 1 && showGlyphInPlace(canvas, *font, glyphs[0], color))
        return true;
    setSource(cr, color);
    cairo_set_scaled_font(cr, font->scaled);
    const Box& ink = found->ink;
    showGlyphsUncut(canvas, glyphs, static_cast<int>(run->size()),
                    Box{x + ink.left, y + ink.top, x + ink.right, y + ink.bottom});
    return true;
}

}  // namespace platform::gfx
