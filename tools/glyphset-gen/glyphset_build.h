#pragma once
// Builds the program's glyph-set files from the music font's metadata
// (glyph boxes, advances, engraving defaults in staff spaces) and the font
// itself, which every glyph's code point is checked against.

#include <filesystem>
#include <string>

// Writes QelDidod.tpk and QelJazz.tpk into out_folder. False, with the
// reason, when the metadata cannot be read or a glyph does not match.
bool buildGlyphsetFiles(const std::filesystem::path& metadata_json, const std::filesystem::path& font_file,
                        const std::filesystem::path& out_folder, std::string& error);
