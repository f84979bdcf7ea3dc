#pragma once
// Small value types of the 2D drawing layer: colours, matrices, rectangles
// and paints. Coordinates are doubles in the user space of a canvas; y grows
// downwards unless a canvas's matrix flips it.

#include <cstdint>

namespace platform::gfx {

// 0xAARRGGBB, not premultiplied.
using Argb = std::uint32_t;

inline constexpr Argb kOpaqueBlack = 0xFF000000u;
inline constexpr Argb kOpaqueWhite = 0xFFFFFFFFu;

inline constexpr std::uint8_t alphaOf(Argb c)
{
    return static_cast<std::uint8_t>(c >> 24);
}
inline constexpr std::uint8_t redOf(Argb c)
{
    return static_cast<std::uint8_t>(c >> 16);
}
inline constexpr std::uint8_t greenOf(Argb c)
{
    return static_cast<std::uint8_t>(c >> 8);
}
inline constexpr std::uint8_t blueOf(Argb c)
{
    return static_cast<std::uint8_t>(c);
}
inline constexpr Argb makeArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (Argb{a} << 24) | (Argb{r} << 16) | (Argb{g} << 8) | Argb{b};
}

// Affine map (x, y) -> (xx x + xy y + x0, yx x + yy y + y0).
struct Matrix {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    void map(double& x, double& y) const
    {
        const double nx = xx * x + xy * y + x0;
        y = yx * x + yy * y + y0;
        x = nx;
    }
};

// Left/top/right/bottom box in the y-down space of the text or canvas.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

enum class LineCap { butt, square, round };
enum class LineJoin { bevel, miter, round };

struct Paint {
    Argb color = kOpaqueBlack;
    bool antialias = true;
    // Text only: coloured subpixel smoothing instead of grey antialiasing.
    bool subpixel_text = false;
    double stroke_width = 1.0;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
};

enum class PaintStyle { fill, stroke };

// Image scaling filter.
enum class Filter { fast, good, best };

}  // namespace platform::gfx
