#pragma once
// Small drawing steps the generated interface images share.

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_path.h"

#include <cstring>

namespace image_drawing {

// Whether an image's file name holds the word.
inline bool hasWord(const char* file, const char* word)
{
    return std::strstr(file, word) != nullptr;
}

inline void fillRect(platform::gfx::Canvas& c, double x, double y, double w, double h, platform::gfx::Argb color)
{
    platform::gfx::Path rect;
    rect.addRect(x, y, w, h);
    platform::gfx::Paint paint;
    paint.color = color;
    c.drawPath(rect, paint, platform::gfx::PaintStyle::fill);
}

// A w x h image filled with ground, framed by a one-pixel line on the pixel grid.
inline void framedBox(platform::gfx::Canvas& c, int w, int h, platform::gfx::Argb ground, platform::gfx::Argb line)
{
    platform::gfx::Path frame;
    frame.addRect(0.5, 0.5, w - 1, h - 1);
    platform::gfx::Paint paint;
    paint.color = ground;
    c.drawPath(frame, paint, platform::gfx::PaintStyle::fill);
    paint.color = line;
    c.drawPath(frame, paint, platform::gfx::PaintStyle::stroke);
}

// A field's downward arrow, filled, at the right end of a w x h image.
inline void drawDownArrow(platform::gfx::Canvas& c, int w, int h, platform::gfx::Argb color)
{
    const double right = w - 6, middle = h / 2.0;
    platform::gfx::Path arrow;
    arrow.moveTo(right - 8, middle - 2);
    arrow.lineTo(right, middle - 2);
    arrow.lineTo(right - 4, middle + 3);
    arrow.close();
    platform::gfx::Paint paint;
    paint.color = color;
    c.drawPath(arrow, paint, platform::gfx::PaintStyle::fill);
}

}  // namespace image_drawing
