#pragma once
// A drawing canvas over a raster surface or a PDF page. One thread at a time.
// A PDF page's canvas holds opaque drawing of one colour back and joins it
// into few calls, which reach the page by endPage at the latest; the page
// looks as if each call had been drawn at once.
// User space starts as the device's space (y down, one unit per pixel or per
// PDF point); the matrix operations change it.

#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_path.h"
#include "platform/graphics/gfx_typeface.h"
#include "platform/graphics/gfx_types.h"

#include <functional>
#include <memory>
#include <string_view>

namespace platform::gfx {

class Canvas {
public:
    struct Impl;
    explicit Canvas(std::unique_ptr<Impl> impl);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Matrix and clip.
    void save();
    // Nothing when nothing is saved.
    void restore();
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void setMatrix(const Matrix& matrix);
    Matrix matrix() const;
    // Intersects the clip with the rectangle, with hard (not antialiased) edges.
    void clipRect(double x, double y, double w, double h);

    void drawPath(const Path& path, const Paint& paint, PaintStyle style);
    // The path filled with one paint, then stroked with the other. On a
    // raster target a closed figure of curves in one opaque colour, stroked
    // with round joins, is drawn as one fill of what both cover.
    void drawFilledAndStroked(const Path& path, const Paint& fill, const Paint& stroke);
    // Replaces every pixel inside the clip with the colour.
    void clear(Argb color);
    // The image scaled into the rectangle.
    void drawImage(const Image& image, double x, double y, double w, double h, Filter filter);

    // UTF-16 text with its left end of the baseline at (x, y), upright in user
    // space, in the paint's colour. Characters the face lacks show as its
    // missing glyph.
    void drawText(const Typeface& face, double size, std::u16string_view text, double x, double y, const Paint& paint);

    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// Ink box (y down, relative to the baseline origin) and pen advance of a text
// in a face at a size, without hinting.
struct TextExtents {
    Box ink;
    double advance = 0;
};
TextExtents measureText(const Typeface& face, double size, std::u16string_view text);

// Unicode code points of UTF-16 text; an unpaired surrogate reads as U+FFFD.
// Each entry also gives the index of its first unit.
struct CodePoint {
    char32_t value;
    std::size_t unit_index;
    std::size_t unit_count;
};
std::vector<CodePoint> codePointsOf(std::u16string_view text);
// The same, one at a time, while visit answers true; false when it stopped.
bool everyCodePoint(std::u16string_view text, const std::function<bool(const CodePoint&)>& visit);

}  // namespace platform::gfx
