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

}  // namespace image_drawing
