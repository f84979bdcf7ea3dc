/*
 * Answers font questions from two sources: the system's families, asked through gfx, and typefaces
 * read by the program itself, held in one record under a mutex. loadGlyphStyleFonts fills that
 * record's list, which findPrivateTypeface searches; programTypeface fills its map on demand, and
 * clearPrivateTypefaces empties both. The functions that add a folder's font files pass them to
 * gfx and leave the record alone, so findPrivateTypeface does not see those fonts.
 */
#include "graphics/canvas_fonts.h"

#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

namespace gfx = platform::gfx;

namespace {

// The bundle's leading bytes that are not read, then the sizes of its three fonts.
constexpr std::size_t kBundleSkipBytes = 860;
// In file order, as each font's start follows from the sizes before it: 860, 138260 and 288540.
constexpr std::size_t kBundleFontSizes[] = {137400, 150280, 136456};

constexpr const char16_t* kMusicFontNames[] = {u"QelJazzText", u"QelJazzText Extended", u"QelJazzPerc",
                                               u"QelJazzChord"};

// Metronome glyphs of the music font: whole, half, quarter, eighth and
// sixteenth notes with stems up, and the augmentation dot.
struct Tempo_character {
    char16_t tempo;
    char16_t music;
};
constexpr Tempo_character kTempoCharacters[] = {
    {u'B', 0xECA2}, {u'C', 0xECA3}, {u'D', 0xECA5}, {u'E', 0xECA7}, {u'F', 0xECA9}, {u'@', 0xECB7},
};

// Text styles drawn from a program font file whose face carries a family
// name of its own.
struct Program_text_font {
    const char* style_family;  // what the text style asks for
    const char* file_stem;  // <data folder>/Fonts/<stem>.otf or .ttf
    // Must equal the family name read from the file, or programTypeface turns the file down.
    const char* face_family;
};
constexpr Program_text_font kProgramTextFonts[] = {
    {"JazzText", "PetalumaScript", "Petaluma Script"},
};

// One mutex guards both containers; hold it for every read as well as every change.
struct Private_fonts {
    std::mutex mutex;
    std::vector<gfx::TypefacePtr> typefaces;
    // The program's font files by fonts folder and family; null for none.
    std::map<std::pair<std::filesystem::path, std::string>, gfx::TypefacePtr> program_typefaces;
};

Private_fonts& privateFonts()
{
    // Made by the first call; the language has racing first calls wait for that one construction.
    static Private_fonts fonts;
    return fonts;
}

// The font files of a folder, in name order.
std::vector<std::filesystem::path> privateFontFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With the error code a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // Compared with case, so a file ending in ".TTF" is passed over.
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file(error) && (extension == ".ttf" || extension == ".otf"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

Canvas_font_style styleEntry(const char16_t* name, std::int32_t weight, std::int32_t style)
{
    return Canvas_font_style{name, weight, style, gfx::kWidthNormal};
}

}  // namespace

std::filesystem::path graphicsDataFolder()
{
    // Asked again on every call, so a data folder set later takes effect at once.
    const ustring folder = appDataFolder();
    return folder.empty() ? std::filesystem::path(SCRIVO_DEFAULT_DATA_FOLDER) : std::filesystem::path(toUtf8(folder));
}

char16_t tempoMusicCharacter(char16_t c)
{
    for (const Tempo_character& entry : kTempoCharacters) {
        if (entry.tempo == c)
            return entry.music;
    }
    // No table entry maps to 0, so it can stand for "not a tempo character": u'E' gives 0xECA7,
    // u'x' gives 0.
    return 0;
}

bool fontExists(const ustring& family)
{
    // The cut counts 16-bit units and comes before the conversion to UTF-8; a shorter name passes
    // whole.
    return gfx::familyInstalled(toUtf8(ustring_view(family).substr(0, kFontLookupChars)));
}

const char16_t* fontSubstitute(ustring_view family)
{
    static constexpr std::pair<ustring_view, const char16_t*> kSubstitutes[] = {
        {u"Baskerville", u"Palatino Linotype"},
        {u"Lucida Grande", u"Lucida Sans Unicode"},
    };
    for (const auto& [name, substitute] : kSubstitutes)
        if (family == name)
            return substitute;
    return nullptr;
}

void listSystemFonts(std::vector<ustring>& families)
{
    families.clear();
    std::vector<std::string> names = gfx::installedFamilies();
    // Sorting puts equal names side by side, so comparing with the last one kept is enough to drop
    // repeats. The order is by bytes: "Zapf" comes before "arial".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        ustring wide = utf8StringToWide(name);
        // The empty test must come first, as front() needs a character.
        if (wide.empty() || wide.front() == u'@')
            continue;
        if (!families.empty() && families.back() == wide)
            continue;
        families.push_back(std::move(wide));
    }
}

// The names go in unconditionally, with no check for installed fonts or for names already in the
// list, and after whatever it holds; listSystemFonts clears the list, so call that one first.
void addMusicFontNames(std::vector<ustring>& families)
{
    for (const char16_t* name : kMusicFontNames)
        families.emplace_back(name);
}

bool listFamilyFonts(const ustring& family, std::vector<Canvas_font_style>& fonts)
{
    fonts.clear();
    for (const gfx::FaceInfo& face : gfx::familyFaces(toUtf8(family))) {
        Canvas_font_style entry;
        entry.m_face_name = utf8StringToWide(face.style_name).substr(0, kFaceNameMaxChars);
        entry.m_weight = face.style.weight;
        // Only an italic slant gives 2; every other slant counts as normal.
        entry.m_style = face.style.slant == gfx::Slant::italic ? 2 : 0;
        entry.m_stretch = face.style.width;
        fonts.push_back(std::move(entry));
    }
    return !fonts.empty();
}

void listFontStyles(const std::vector<Canvas_font_style>& fonts, std::vector<Canvas_font_style>& entries)
{
    if (!fonts.empty()) {
        entries = fonts;
        return;
    }
    entries = {styleEntry(u"Regular", 400, 0), styleEntry(u"Bold", 700, 0), styleEntry(u"Italic", 400, 2),
               styleEntry(u"Bold Italic", 700, 2)};
}

int addPrivateFontFiles(const std::filesystem::path& folder)
{
    int added = 0;
    // A file that gfx does not take is not counted and does not stop the rest.
    for (const auto& file : privateFontFiles(folder))
        added += gfx::addApplicationFontFile(file) ? 1 : 0;
    return added;
}

void addPrivateFontFilesOnFirstUse(const std::filesystem::path& folder)
{
    // The folder is listed now and only the adding waits, so a file put there later is not
    // included.
    gfx::addApplicationFontFilesOnFirstUse(privateFontFiles(folder));
}

int loadGlyphStyleFonts(const std::filesystem::path& bundle_file)
{
    std::ifstream in(bundle_file, std::ios::binary);
    if (!in)
        return 0;
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    // The least length that holds all three fonts: 860 + 137400 + 150280 + 136456 = 424996 bytes.
    // Checking it first keeps the slices below inside the buffer; bytes beyond it are ignored.
    std::size_t needed = kBundleSkipBytes;
    for (std::size_t size : kBundleFontSizes)
        needed += size;
    if (bytes.size() < needed)
        return 0;
    std::vector<gfx::TypefacePtr> made;
    std::size_t offset = kBundleSkipBytes;
    for (std::size_t size : kBundleFontSizes) {
        if (auto typeface = gfx::typefaceFromData(
                std::vector<std::uint8_t>(bytes.begin() + offset, bytes.begin() + offset + size))) {
            made.push_back(std::move(typeface));
        }
        // Moves on even when a font could not be made, so the next one is still read from its own
        // start.
        offset += size;
    }
    // The file is read and the typefaces are made before locking, so searches wait only for the
    // append. A second call appends again and does not replace the first call's typefaces.
    std::lock_guard<std::mutex> lock(privateFonts().mutex);
    auto& list = privateFonts().typefaces;
    list.insert(list.end(), made.begin(), made.end());
    return static_cast<int>(made.size());
}

void clearPrivateTypefaces()
{
    // Declared before the lock and so destroyed after it: the old typefaces are let go once the
    // mutex is free.
    std::vector<gfx::TypefacePtr> old;
    std::map<std::pair<std::filesystem::path, std::string>, gfx::TypefacePtr> old_program;
    std::lock_guard<std::mutex> lock(privateFonts().mutex);
    old = std::move(privateFonts().typefaces);
    privateFonts().typefaces.clear();
    old_program = std::move(privateFonts().program_typefaces);
    privateFonts().program_typefaces.clear();
}

gfx::TypefacePtr findPrivateTypeface(const std::string& family, const gfx::FontStyle& style)
{
    std::lock_guard<std::mutex> lock(privateFonts().mutex);
    for (const auto& typeface : privateFonts().typefaces) {
        if (typeface->familyName() == family && typeface->style() == style)
            return typeface;
    }
    return nullptr;
}

gfx::TypefacePtr programTypeface(const std::string& family)
{
    // The family becomes part of a file name, and a slash would make it name a file in another
    // folder.
    if (family.empty() || family.find('/') != std::string::npos)
        return nullptr;
    const std::filesystem::path folder = graphicsDataFolder() / kFontsFolderName;
    std::lock_guard<std::mutex> lock(privateFonts().mutex);
    // The entry is made before any file is tried and stays null when none fits, so a miss is
    // remembered too and the disk is not searched again until clearPrivateTypefaces. With the
    // folder in the key, a changed data folder gets a fresh search.
    auto [entry, added] = privateFonts().program_typefaces.try_emplace({folder, family});
    if (added) {
        // For "JazzText" the stem becomes "PetalumaScript" and the expected face "Petaluma
        // Script", while the map key stays "JazzText"; a family outside the table uses its own
        // name for all three.
        std::string stem = family;
        std::string face_family = family;
        for (const Program_text_font& font : kProgramTextFonts) {
            if (family == font.style_family) {
                stem = font.file_stem;
                face_family = font.face_family;
            }
        }
        for (const char* extension : {".otf", ".ttf"}) {
            std::error_code error;
            const std::filesystem::path file = folder / (stem + extension);
            if (!std::filesystem::is_regular_file(file, error))
                continue;
            // An .otf that cannot be read or has another family name does not end the search; the
            // .ttf is tried next.
            if (gfx::TypefacePtr face = gfx::typefaceFromFile(file); face && face->familyName() == face_family) {
                entry->second = std::move(face);
                break;
            }
        }
    }
    return entry->second;
}

// Only builds the path; whether the file exists is for the caller to find out.
std::filesystem::path skiaFontFile(const ustring& family)
{
    const ustring stem = family == u"QelJazzText Extended" ? ustring(u"QelJazzTextExt") : family;
    return graphicsDataFolder() / kFontsFolderName / (toUtf8(stem) + ".ttf");
}
