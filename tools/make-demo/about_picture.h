#pragma once
// The About box's picture (Images/About/about@2x.png of the data folder).
#include <filesystem>

// Twice the About box's 405 x 223 logical pixels, rounded down to even.
inline constexpr int kAboutPictureWidth = 810;
inline constexpr int kAboutPictureHeight = 446;

// Writes the PNG; false when the file could not be written.
bool writeAboutPicture(const std::filesystem::path& file);
