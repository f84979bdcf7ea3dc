#pragma once
// The About box's picture (Images/About/about@2x.png of the data folder).
#include "platform/graphics/gfx_surfaces.h"

#include <filesystem>
#include <memory>

// Twice the About box's 405 x 223 logical pixels, rounded down to even.
inline constexpr int kAboutPictureWidth = 810;
inline constexpr int kAboutPictureHeight = 446;

// The grand staff the picture shows, in its pixels: the treble staff's top
// line, the bass staff's, the space between two lines, and the staves' ends.
inline constexpr double kAboutTrebleTop = 150;
inline constexpr double kAboutBassTop = 270;
inline constexpr double kAboutStaffSpace = 20;
inline constexpr double kAboutStaffLeft = 80;
inline constexpr double kAboutStaffRight = kAboutPictureWidth - 80;

// Two measures of music on a braced grand staff over a pale field, drawn in
// the music font (Bravura) from its file; null without the font.
std::unique_ptr<platform::gfx::RasterSurface> drawAboutPicture(const std::filesystem::path& musicFont);
// Writes the PNG; false when the font is missing or the file could not be
// written.
bool writeAboutPicture(const std::filesystem::path& file, const std::filesystem::path& musicFont);
