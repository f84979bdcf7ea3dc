#pragma once
// Typefaces and the system font manager, over FreeType and fontconfig.
// A Typeface is immutable once made and may be shared by any threads; the
// font manager's functions may be called from any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {

// CSS-style weights.
inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;
// The width of an ordinary (not condensed, not expanded) face.
inline constexpr int kWidthNormal = 5;

enum class Slant { upright, italic };

struct FontStyle {
    int weight = kWeightNormal;
    int width = kWidthNormal;
    Slant slant = Slant::upright;

    bool operator==(const FontStyle&) const = default;
};

class Typeface {
public:
    struct Impl;
    explicit Typeface(std::unique_ptr<Impl> impl);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    const std::string& familyName() const;
    // Style of the face as its file declares it.
    FontStyle style() const;
    // Whether the face maps the code point to a glyph.
    bool hasCharacter(char32_t code_point) const;
    // The same face with outlines emboldened and/or slanted by the renderer,
    // for a face that lacks the asked style. Itself when neither is asked.
    std::shared_ptr<Typeface> synthesized(bool bold, bool italic) const;

    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

using TypefacePtr = std::shared_ptr<Typeface>;

// A face read from a font file; null when the file is not a font. index
// selects a face inside a collection.
TypefacePtr typefaceFromFile(const std::filesystem::path& path, int index = 0);
// A face read from bytes, which the typeface keeps; null when they are not a font.
TypefacePtr typefaceFromData(std::vector<std::uint8_t> bytes, int index = 0);

// The system's best match for a family (UTF-8) and style; null only when the
// system has no font at all. Results are cached per family and style.
TypefacePtr matchFamilyStyle(const std::string& family, const FontStyle& style);
// A face of the family at the given style that has the character, else the
// system's best face for the character; null when no installed face has it.
TypefacePtr matchFamilyStyleCharacter(const std::string& family, const FontStyle& style, char32_t code_point);

// Makes a font file known to this process's font matching. False when the
// file is not a font.
bool addApplicationFontFile(const std::filesystem::path& path);
// Makes font files known to this process's font matching when a match or a
// font list is first asked for (at once when one already was), so that a run
// which looks no font up never reads the system's font configuration.
void addApplicationFontFilesOnFirstUse(const std::vector<std::filesystem::path>& paths);

// Reads the system's font configuration and adds the waiting font files
// now, as the first match would: a program that will look fonts up may do
// it on another thread while it reads its input. Any thread.
void prepareFontConfiguration();

// Writes the font matches this run added for later runs now, as the process
// otherwise does at exit: for a program that ends without running its exit
// handlers. Any thread.
void keepFontAnswersNow();

// Installed families (UTF-8), each once, unsorted.
std::vector<std::string> installedFamilies();
// True when some installed face has exactly this family name.
bool familyInstalled(const std::string& family);

// One face of an installed family.
struct FaceInfo {
    std::string style_name;  // "Regular", "Bold Italic", ...
    FontStyle style;
};
// The faces of the family; empty when it is not installed.
std::vector<FaceInfo> familyFaces(const std::string& family);

}  // namespace platform::gfx
