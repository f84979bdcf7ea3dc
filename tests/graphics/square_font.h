#pragma once
// A TrueType font made by a test: each given character is one filled square
// an em wide (1000 units, from -200 to 800), the .notdef glyph is empty; the
// family as named, style Regular.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::vector<std::uint8_t> squareFont(const std::string& family, std::vector<char32_t> characters);
// False when the file cannot be written.
bool writeSquareFont(const std::filesystem::path& file, const std::string& family,
                     const std::vector<char32_t>& characters);
