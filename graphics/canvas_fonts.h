#pragma once
// Font services shared by the surfaces and the font dialogs: whether a family
// is installed, the family lists with the program's music families, the
// styles of a family, the program's private font files and the glyph-style
// bundle of three fonts that the raster and PDF surfaces search first.
// The private lists are filled at start-up and read by any thread after.

#include "platform/graphics/gfx_typeface.h"
#include "text/ustring.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The program's data folder (appDataFolder, with its "Fonts" and "Glyphsets"
// folders); while none is set, the resources folder of the source tree.
std::filesystem::path graphicsDataFolder();

inline constexpr char kFontsFolderName[] = "Fonts";
inline constexpr char kGlyphsetsFolderName[] = "Glyphsets";
inline constexpr char16_t kGlyphStyleBundleName[] = u"QelStyle.tpk";
// Families are looked up by this many leading characters.
inline constexpr std::size_t kFontLookupChars = 29;
// Face names of style entries keep at most this many characters.
inline constexpr std::size_t kFaceNameMaxChars = 99;

// Font style entry of a family's style list. style: 0 normal, 2 italic;
// stretch 5 is normal.
struct Canvas_font_style {
    ustring m_face_name;
    std::int32_t m_weight = 400;
    std::int32_t m_style = 0;
    std::int32_t m_stretch = 5;

    bool operator==(const Canvas_font_style&) const = default;
};

// The tempo font of metronome marks is not shipped. Its note characters "B"
// (whole) to "F" (sixteenth) and its dot (code 64) are drawn with the music
// font's metronome glyphs, every other character with the text family at the
// tempo font's size and style; the text itself keeps the tempo characters.
inline constexpr char16_t kTempoFontFamily[] = u"QelTempo";
// The program's music font, a file of its "Fonts" folder, which the built-in
// glyph sets name.
inline constexpr char16_t kMusicFontFamily[] = u"Bravura";
inline constexpr char kTempoMusicFamily[] = "Bravura";
// The handwritten text style (the palette's technique names, jazz text),
// drawn from the program's font file Fonts/PetalumaScript.otf.
inline constexpr char16_t kJazzTextFamily[] = u"JazzText";
// The family every text style starts from.
inline constexpr char16_t kTempoTextFamily[] = u"Times New Roman";
// The music font's character that draws c of the tempo font; 0 for a
// character of the text family.
char16_t tempoMusicCharacter(char16_t c);

// Looked up by its first 29 characters.
bool fontExists(const ustring& family);
// The replacement family for one that is not installed: "Baskerville" gives
// "Palatino Linotype", "Lucida Grande" "Lucida Sans Unicode"; null for any
// other name (exact, case-sensitive).
const char16_t* fontSubstitute(ustring_view family);
// Installed families, sorted, without "@" names and repeats.
void listSystemFonts(std::vector<ustring>& families);
// Appends "QelJazzText", "QelJazzText Extended", "QelJazzPerc", "QelJazzChord".
void addMusicFontNames(std::vector<ustring>& families);
// The styles of an installed family; false, with the list empty, for a
// family that is not installed.
bool listFamilyFonts(const ustring& family, std::vector<Canvas_font_style>& fonts);
// The entries of a family's fonts; for no fonts the four defaults "Regular",
// "Bold", "Italic" and "Bold Italic".
void listFontStyles(const std::vector<Canvas_font_style>& fonts, std::vector<Canvas_font_style>& entries);

// Adds every ".ttf" (and ".otf") file of the folder to this process's fonts;
// the number added.
int addPrivateFontFiles(const std::filesystem::path& folder);
// The same files, added when a font is first looked up: a run that draws and
// measures no text never sets the font configuration up.
void addPrivateFontFilesOnFirstUse(const std::filesystem::path& folder);
// Reads the glyph-style bundle of the "Glyphsets" folder when it exists:
// bytes 0..859 are skipped, then three fonts of fixed sizes follow. A missing
// or short file leaves the list empty; a font that cannot be made is skipped.
// The number of typefaces made.
int loadGlyphStyleFonts(const std::filesystem::path& bundle_file);
// Forgets the bundle's typefaces and the program's font files read (programTypeface).
void clearPrivateTypefaces();
// The first private typeface with this family (UTF-8) and style.
platform::gfx::TypefacePtr findPrivateTypeface(const std::string& family, const platform::gfx::FontStyle& style);
// The face of the program's own font file of a family (UTF-8): <data
// folder>/Fonts/<family>.otf, else .ttf, when its face has that family name
// (for kJazzTextFamily, PetalumaScript.otf with the face "Petaluma Script");
// read once and kept. Null when the program has no such file. Drawn from the
// file, not matched through the system's fonts, which stand a text font in
// for a family they lack.
platform::gfx::TypefacePtr programTypeface(const std::string& family);
// <data folder>/Fonts/<family>.ttf ("QelJazzText Extended" has the stem "QelJazzTextExt").
std::filesystem::path skiaFontFile(const ustring& family);
