#pragma once
// One pixel of a raster surface, as tests compare it with a colour.

#include "platform/graphics/gfx_surfaces.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace test_support {

// Not premultiplied; 0 outside the surface.
inline platform::gfx::Argb pixelAt(platform::gfx::RasterSurface& surface, int x, int y)
{
    if (x < 0 || y < 0 || x >= surface.width() || y >= surface.height())
        return 0;
    const std::uint32_t p = surface.pixels()[static_cast<std::size_t>(y) * surface.width() + x];
    const std::uint32_t a = p >> 24;
    if (a == 0)
        return 0;
    if (a == 255)
        return p;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

}  // namespace test_support
