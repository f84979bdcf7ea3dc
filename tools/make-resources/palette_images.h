#pragma once
// The notation palette's images ("Palette/...": the icon cells, the popup
// frames and overhangs), drawn in code.
// Written at build time, never kept in the sources.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"

#include <filesystem>
#include <memory>
#include <span>

struct Palette_image {
    const char* file;  // under the resources folder
    int width;
    int height;
};

// Every image, in a fixed order.
std::span<const Palette_image> paletteImages();

// The image on a new surface of its size; null when none can be made.
std::unique_ptr<platform::gfx::RasterSurface> drawPaletteImage(const Palette_image& image);

// Writes every image under folder (creating Palette and UI). False with the
// reason in error.
bool writePaletteImages(const std::filesystem::path& folder, ustring& error);
