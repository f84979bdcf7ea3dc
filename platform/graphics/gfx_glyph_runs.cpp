#include "platform/graphics/gfx_internal.h"
#include "text/text_convert.h"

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

struct Cached_font {
    cairo_font_face_t* face = nullptr;
    double size = 0;
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    double xx = 0, yx = 0, xy = 0, yy = 0;
    // Referenced; it holds the face, so no other face can take its address.
    cairo_scaled_font_t* scaled = nullptr;
    std::unordered_map<std::u16string, Glyph_run> runs;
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

private:
    std::vector<Cached_font> m_fonts;
};

thread_local Glyph_run_cache t_glyph_runs;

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
    setSource(cr, color);
    cairo_set_scaled_font(cr, font->scaled);
    const Box& ink = found->ink;
    showGlyphsUncut(canvas, glyphs, static_cast<int>(run->size()),
                    Box{x + ink.left, y + ink.top, x + ink.right, y + ink.bottom});
    return true;
}

}  // namespace platform::gfx
