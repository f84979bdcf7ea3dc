#pragma once
// The notation palette's images ("Palette/...": the icon cells, the popup
// frames and overhangs), drawn in code; the family icons show symbols of the
// shipped music font, read from its file (never a font of the machine).
// Written at build time, never kept in the sources.

#include "platform/graphics/gfx_surfaces.h"
#include "platform/graphics/gfx_typeface.h"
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

// The shipped music font under a resources folder.
std::filesystem::path paletteMusicFontPath(const std::filesystem::path& folder);

// The image on a new surface of its size, its symbols in music; null when
// none can be made or an icon has no music font.
std::unique_ptr<platform::gfx::RasterSurface> drawPaletteImage(const Palette_image& image,
                                                               const platform::gfx::Typeface* music);

// Writes every image under folder (creating Palette), the icons in the music
// font of paletteMusicFontPath(folder). False with the reason in error.
bool writePaletteImages(const std::filesystem::path& folder, ustring& error);
