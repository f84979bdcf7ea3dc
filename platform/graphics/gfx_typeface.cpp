/*
 * Makes Typeface objects in two ways: openFace has FreeType open a file or a byte buffer, and the
 * match functions have fontconfig pick a face that typefaceFromPattern wraps. A match looks first
 * in an in-process cache, then in answers kept from earlier runs, and last in the live font
 * configuration, which is read as late as possible. The FreeType library, the configuration state
 * and both caches share one non-recursive mutex, fontMutex. Helpers either expect it held or take
 * it themselves, so a new call between them must respect which kind it reaches.
 */
#include "platform/graphics/gfx_font_answers.h"
#include "platform/graphics/gfx_internal.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fcfreetype.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace platform::gfx {

namespace {

// Made by library() on first use and kept from then on; guarded by fontMutex.
FT_Library g_library = nullptr;

// Owns what a FreeType face needs for as long as cairo keeps the face.
struct FaceHolder {
    // Owned: destroyFaceHolder releases it.
    FT_Face face = nullptr;
    // Null for a face opened by path. FT_New_Memory_Face reads from the caller's buffer without
    // copying it, so this reference must last until FT_Done_Face.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// cairo tells user data apart by the address of the key, so the content is irrelevant but there
// must be just this one object.
const cairo_user_data_key_t kFaceHolderKey{};

// Run by cairo when the last reference to the font face goes, and by hand when attaching the
// holder fails. It locks fontMutex, so a thread that already holds the mutex must not drop the
// last reference to such a face: it would deadlock on itself.
void destroyFaceHolder(void* data)
{
    auto* holder = static_cast<FaceHolder*>(data);
    {
        // FT_Done_Face changes the library's list of faces, as opening a face does, so both run
        // under the same lock.
        std::lock_guard<std::mutex> lock(fontMutex());
        FT_Done_Face(holder->face);
    }
    // After FT_Done_Face, because this may free the bytes the face was reading.
    delete holder;
}

// Caller holds fontMutex.
FT_Library library()
{
    // A failed start leaves null, so the next call tries again.
    if (!g_library && FT_Init_FreeType(&g_library) != 0)
        g_library = nullptr;
    return g_library;
}

// fontconfig widths (50 .. 200) on the 1 .. 9 scale of font files.
int widthClassFromFontconfig(int fc_width)
{
    // Each bound lies about halfway between two neighbours in fontconfigWidth's table, so
    // in-between widths go to the nearest class. Width 100 passes 56, 69, 81 and 94 and gives
    // class 5; 50 passes none and gives 1; 200 passes all eight and gives 9.
    static constexpr int kBounds[] = {56, 69, 81, 94, 106, 119, 137, 175};
    int width_class = 1;
    for (int bound : kBounds) {
        if (fc_width >= bound)
            ++width_class;
    }
    return width_class;
}

// The way back from widthClassFromFontconfig. Classes outside 1 .. 9 are clamped first to keep the
// index inside the table: 0 becomes 1 and gives 50, 12 becomes 9 and gives 200. A class from 1 to
// 9 survives the round trip, as 4 gives 87 and 87 gives 4.
int fontconfigWidth(int width_class)
{
    static constexpr int kWidths[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};
    if (width_class < 1)
        width_class = 1;
    if (width_class > 9)
        width_class = 9;
    return kWidths[width_class - 1];
}

// Takes ownership of ft, on failure too. Call it without fontMutex, which it locks itself, also
// through destroyFaceHolder on the failure path. bold and italic ask for synthetic effects and
// leave the recorded style alone: a 400 face made bold this way still reports 400.
TypefacePtr typefaceFromFtFace(FT_Face ft, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                               const std::filesystem::path& file, int index, bool bold, bool italic)
{
    auto* holder = new FaceHolder{ft, bytes};
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // From success on, the holder lives as long as the cairo face, which may outlast the Typeface
    // if cairo objects still refer to it.
    if (cairo_font_face_set_user_data(face, &kFaceHolderKey, holder, destroyFaceHolder) != CAIRO_STATUS_SUCCESS) {
        // The holder was not attached, so it is freed by hand, after the cairo face that uses its
        // FT_Face.
        cairo_font_face_destroy(face);
        destroyFaceHolder(holder);
        return nullptr;
    }
    unsigned int synth = (bold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) | (italic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
    if (synth != 0)
        cairo_ft_font_face_set_synthesize(face, synth);

    auto impl = std::make_unique<Typeface::Impl>();
    impl->face = face;
    {
        std::lock_guard<std::mutex> lock(fontMutex());
        impl->charset = FcFreeTypeCharSet(ft, nullptr);
        noteCffKind(ft, face);
    }
    // FreeType gives a null family name when the font has none, and a std::string must not be
    // built from null.
    impl->family = ft->family_name ? ft->family_name : "";
    impl->style.slant = (ft->style_flags & FT_STYLE_FLAG_ITALIC) ? Slant::italic : Slant::upright;
    // A coarse first value from the style flags; a usable OS/2 table refines it below.
    impl->style.weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? kWeightBold : kWeightNormal;
    // FreeType reports version 0xFFFF for a missing OS/2 table. Values out of range are ignored
    // one by one: a weight of 0 leaves the 400 or 700 from the flags, and a width class of 0
    // leaves the default width.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
            impl->style.weight = os2->usWeightClass;
        if (os2->usWidthClass >= 1 && os2->usWidthClass <= 9)
            impl->style.width = os2->usWidthClass;
    }
    impl->file = file;
    impl->bytes = std::move(bytes);
    impl->index = index;
    return std::make_shared<Typeface>(std::move(impl));
}

// Reads from bytes when given, else from file. Null when FreeType cannot open the face or the face
// has no scalable outlines.
TypefacePtr openFace(const std::filesystem::path& file, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                     int index, bool bold, bool italic)
{
    FT_Face ft = nullptr;
    {
        // The lock ends with this block because typefaceFromFtFace takes it again.
        std::lock_guard<std::mutex> lock(fontMutex());
        FT_Library lib = library();
        if (!lib)
            return nullptr;
        FT_Error error = bytes ? FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), index, &ft)
                               : FT_New_Face(lib, file.c_str(), index, &ft);
        if (error != 0)
            return nullptr;
        // Faces with bitmap strikes alone are refused. No holder exists yet, so the face is closed
        // directly, under the lock already held.
        if (!(ft->face_flags & FT_FACE_FLAG_SCALABLE)) {
            FT_Done_Face(ft);
            return nullptr;
        }
    }
    return typefaceFromFtFace(ft, std::move(bytes), file, index, bold, italic);
}

// Caller holds fontMutex. Takes ownership of the matched pattern.
TypefacePtr typefaceFromPattern(FcPattern* match)
{
    auto impl = std::make_unique<Typeface::Impl>();
    impl->face = cairo_ft_font_face_create_for_pattern(match);
    FcChar8* family = nullptr;
    // Strings and the charset read from the pattern still belong to it, so they are copied before
    // the pattern is destroyed at the end.
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
        impl->family = reinterpret_cast<const char*>(family);
    }
    int value = 0;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &value) == FcResultMatch) {
        // Converts from fontconfig's own weight scale, where regular is 80 and bold 200, to 400
        // and 700.
        impl->style.weight = FcWeightToOpenType(value);
    }
    if (FcPatternGetInteger(match, FC_SLANT, 0, &value) == FcResultMatch) {
        // Oblique faces count as italic, since Slant has no third value.
        impl->style.slant = value == FC_SLANT_ROMAN ? Slant::upright : Slant::italic;
    }
    if (FcPatternGetInteger(match, FC_WIDTH, 0, &value) == FcResultMatch) {
        impl->style.width = widthClassFromFontconfig(value);
    }
    FcCharSet* charset = nullptr;
    // Gives the typeface its own reference, which ~Impl releases.
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch)
        impl->charset = FcCharSetCopy(charset);
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        impl->file = reinterpret_cast<char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &impl->index);
    impl->from_pattern = true;
    FcPatternDestroy(match);
    return std::make_shared<Typeface>(std::move(impl));
}

// The live font configuration, the program's font files and the answers
// kept from earlier runs. Guarded by fontMutex.
struct Config_state {
    bool used = false;  // fontconfig's configuration has been read
    std::vector<std::filesystem::path> pending;  // waiting for the configuration
    std::vector<std::filesystem::path> program_fonts;  // given before any match
    // Answers of earlier runs: looked for once, off once a font file is added
    // after the first match (they were made without it).
    bool answers_read = false;
    // Once turned off, it stays off for the rest of the process.
    bool answers_on = true;
    bool answers_added = false;
    Font_answers answers;
    // Taken in useConfig, so it means something only once used is set.
    Font_answers::Stamp stamp;  // of the live configuration
};

Config_state& configState()
{
    static Config_state state;
    return state;
}

// Caller holds fontMutex. Every use of the font configuration goes through
// here first; the first one sets fontconfig up and adds the waiting files,
// before any match is cached.
FcConfig* useConfig()
{
    Config_state& state = configState();
    // The first call in a process makes fontconfig load its default configuration, which is the
    // cost the kept answers avoid.
    FcConfig* config = FcConfigGetCurrent();
    if (!state.used) {
        state.used = true;
        for (const std::filesystem::path& path : state.pending) {
            if (config)
                FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
        }
        state.pending.clear();
        if (state.answers_on) {
            // Taken after the waiting files were added, so the stamp describes the configuration
            // that live matches will use.
            state.stamp = Font_answers::stampOf(config, state.program_fonts);
            // Answers read long before may no longer hold: read them again,
            // checked against what the configuration now reads.
            if (state.answers_read && !state.answers.empty())
                state.answers.load(Font_answers::defaultFile(state.program_fonts), state.program_fonts);
        }
    }
    return config;
}

// Caller holds fontMutex. The answers of earlier runs, read on first use;
// null when they are off.
Font_answers* answers()
{
    Config_state& state = configState();
    if (!state.answers_on)
        return nullptr;
    if (!state.answers_read) {
        // Set before the outcome is known, so loading is tried once. It also tells
        // addApplicationFontFilesOnFirstUse that the list of program fonts was already used to
        // find the answers.
        state.answers_read = true;
        const std::filesystem::path file = Font_answers::defaultFile(state.program_fonts);
        if (file.empty()) {
            state.answers_on = false;
            return nullptr;
        }
        state.answers.load(file, state.program_fonts);
    }
    return &state.answers;
}

// Writes the answers this run added at exit: a conversion matches all it
// needs before it ends. Gives up rather than wait long for a thread that
// still matches.
void saveAnswersAtExit()
{
    // Tries 101 times with 100 sleeps of 1 ms between, so it gives up after roughly a tenth of a
    // second.
    std::unique_lock<std::mutex> lock(fontMutex(), std::defer_lock);
    for (int tries = 0; !lock.try_lock(); ++tries) {
        if (tries == 100)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Config_state& state = configState();
    // Without used there is no stamp to save with. Clearing answers_added afterwards makes a
    // second call do nothing until another answer is added.
    if (state.answers_on && state.answers_added && state.used) {
        state.answers.save(Font_answers::defaultFile(state.program_fonts), state.stamp);
        state.answers_added = false;
    }
}

// Caller holds fontMutex. True with the kept match (null for no face) when
// an earlier run answered the request.
bool answeredMatch(const std::string& key, FcPattern*& match)
{
    // A false return means the request is unanswered and fontconfig must be asked; true with a
    // null match is itself an answer.
    match = nullptr;
    const Font_answers* kept = answers();
    return kept && kept->match(key, match);
}

// Caller holds fontMutex. Keeps a live match for later runs.
void keepAnswer(const std::string& key, FcPattern* match)
{
    Config_state& state = configState();
    Font_answers* kept = answers();
    // A live match has gone through useConfig, so used is set and the stamp exists by now.
    if (!kept || !state.used || !kept->add(key, match))
        return;
    if (!state.answers_added) {
        state.answers_added = true;
        // Registered after the mutex and the state were constructed, so at exit the handler runs
        // before their destructors. After an early save, the next new answer registers it again;
        // the extra run finds nothing to write.
        std::atexit(saveAnswersAtExit);
    }
}

// Fields are joined by tabs, and kind keeps style and character requests apart. Family "Serif" in
// the default style gives style, Serif, 400, 5, 0. Answers of earlier runs are looked up by this
// text, so after a change of its form they are no longer found.
std::string requestKey(const char* kind, const std::string& family, const FontStyle& style)
{
    return std::string(kind) + "\t" + family + "\t" + std::to_string(style.weight) + "\t" +
           std::to_string(style.width) + "\t" + std::to_string(static_cast<int>(style.slant));
}

// Caller holds fontMutex.
FcPattern* requestPattern(const std::string& family, const FontStyle& style)
{
    // The caller owns the pattern; matchPattern consumes it.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(style.weight));
    FcPatternAddInteger(pattern, FC_SLANT, style.slant == Slant::italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, fontconfigWidth(style.width));
    return pattern;
}

// Caller holds fontMutex. Null when nothing matched.
FcPattern* matchPattern(FcPattern* pattern)
{
    FcConfig* config = useConfig();
    // fontconfig requires both substitutions before FcFontMatch: the configuration's rules, such
    // as family aliases, then defaults for properties still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    // The request is released whether or not something matched; the match is a separate pattern
    // that the caller owns.
    FcPatternDestroy(pattern);
    return match;
}

using StyleKey = std::tuple<std::string, int, int, int>;
using CharacterKey = std::tuple<std::string, int, int, int, char32_t>;

StyleKey styleKey(const std::string& family, const FontStyle& style)
{
    return {family, style.weight, style.width, static_cast<int>(style.slant)};
}

// Guarded by fontMutex.
std::map<StyleKey, TypefacePtr>& styleCache()
{
    static std::map<StyleKey, TypefacePtr> cache;
    return cache;
}
// Unlike styleCache, this also stores null, for characters no face was found for.
std::map<CharacterKey, TypefacePtr>& characterCache()
{
    static std::map<CharacterKey, TypefacePtr> cache;
    return cache;
}

}  // namespace

// Not recursive: locking it again on the same thread deadlocks.
std::mutex& fontMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Releasing the face can run destroyFaceHolder, which locks fontMutex, so typefaces made by
// openFace must not die while that mutex is held.
Typeface::Impl::~Impl()
{
    if (face)
        cairo_font_face_destroy(face);
    if (charset)
        FcCharSetDestroy(charset);
}

Typeface::Typeface(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Typeface::~Typeface() = default;

const std::string& Typeface::familyName() const
{
    return m_impl->family;
}
FontStyle Typeface::style() const
{
    return m_impl->style;
}

// Answered from the charset stored at creation, without a lock or a FreeType call. A typeface
// without a charset reports no characters.
bool Typeface::hasCharacter(char32_t code_point) const
{
    return m_impl->charset && FcCharSetHasChar(m_impl->charset, code_point);
}

// Opens the font again as a separate FT_Face, so the synthetic effects do not alter this typeface.
// Bytes come first because a typeface made from data has no path; they are shared, not copied.
TypefacePtr Typeface::synthesized(bool bold, bool italic) const
{
    if (!bold && !italic)
        return nullptr;
    if (m_impl->bytes)
        return openFace({}, m_impl->bytes, m_impl->index, bold, italic);
    if (!m_impl->file.empty())
        return openFace(m_impl->file, nullptr, m_impl->index, bold, italic);
    return nullptr;
}

TypefacePtr typefaceFromFile(const std::filesystem::path& path, int index)
{
    return openFace(path, nullptr, index, false, false);
}

TypefacePtr typefaceFromData(std::vector<std::uint8_t> bytes, int index)
{
    if (bytes.empty())
        return nullptr;
    return openFace({}, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), index, false, false);
}

// The lock is held throughout, so two threads asking for the same style do not both run the match.
TypefacePtr matchFamilyStyle(const std::string& family, const FontStyle& style)
{
    std::lock_guard<std::mutex> lock(fontMutex());
    auto& cache = styleCache();
    const StyleKey key = styleKey(family, style);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const std::string request = requestKey("style", family, style);
    FcPattern* match = nullptr;
    if (!answeredMatch(request, match)) {
        match = matchPattern(requestPattern(family, style));
        // Before typefaceFromPattern, which destroys the match.
        keepAnswer(request, match);
    }
    // A null result is not put in the cache, so the next call asks again.
    if (!match)
        return nullptr;
    TypefacePtr typeface = typefaceFromPattern(match);
    cache.emplace(key, typeface);
    return typeface;
}

TypefacePtr matchFamilyStyleCharacter(const std::string& family, const FontStyle& style, char32_t code_point)
{
    std::lock_guard<std::mutex> lock(fontMutex());
    auto& cache = characterCache();
    const CharacterKey key{family, style.weight, style.width, static_cast<int>(style.slant), code_point};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const std::string request = requestKey("character", family, style) + "\t" + std::to_string(code_point);
    FcPattern* match = nullptr;
    if (!answeredMatch(request, match)) {
        FcPattern* pattern = requestPattern(family, style);
        // Asks fontconfig to favour faces that cover the character. The pattern holds its own
        // reference to the set, so this one can be released at once.
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, code_point);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcCharSetDestroy(wanted);
        match = matchPattern(pattern);
        FcCharSet* charset = nullptr;
        // FcFontMatch returns the nearest face even when it lacks the character, so coverage is
        // checked on the result and a face without it becomes null.
        if (match && (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) != FcResultMatch ||
                      !FcCharSetHasChar(charset, code_point))) {
            FcPatternDestroy(match);
            match = nullptr;
        }
        // Records the outcome after the coverage check, a failed search included, rather than
        // fontconfig's raw match.
        keepAnswer(request, match);
    }
    TypefacePtr typeface = match ? typefaceFromPattern(match) : nullptr;
    cache.emplace(key, typeface);
    return typeface;
}

bool addApplicationFontFile(const std::filesystem::path& path)
{
    // Matches made before may have been answered by another face; the old
    // entries are dropped after the lock is released.
    std::map<StyleKey, TypefacePtr> old_styles;
    std::map<CharacterKey, TypefacePtr> old_characters;
    // Declared after the two maps, so it is destroyed before them and the old typefaces are
    // released with the mutex free.
    std::lock_guard<std::mutex> lock(fontMutex());
    // Kept answers were made without this file.
    configState().answers_on = false;
    configState().answers.clear();
    // With the answers already off, a first read here neither stamps nor reloads them. Files still
    // waiting are added before this one.
    FcConfig* config = useConfig();
    if (!config)
        return false;
    const bool added = FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
    if (added) {
        old_styles = std::move(styleCache());
        old_characters = std::move(characterCache());
        // A moved-from map is valid but its content is unspecified, so both are emptied
        // explicitly.
        styleCache().clear();
        characterCache().clear();
    }
    return added;
}

void addApplicationFontFilesOnFirstUse(const std::vector<std::filesystem::path>& paths)
{
    {
        // The lock covers this block alone, because addApplicationFontFile below takes it for each
        // path.
        std::lock_guard<std::mutex> lock(fontMutex());
        Config_state& state = configState();
        if (!state.used) {
            if (state.answers_read) {
                // Kept answers were made without these files.
                state.answers_on = false;
                state.answers.clear();
            } else {
                // Nothing was read yet, so the answers can still be chosen and checked with these
                // files in the list, and they stay in use.
                state.program_fonts.insert(state.program_fonts.end(), paths.begin(), paths.end());
            }
            state.pending.insert(state.pending.end(), paths.begin(), paths.end());
            return;
        }
    }
    for (const std::filesystem::path& path : paths)
        addApplicationFontFile(path);
}

// Shares the exit handler's limits: it may give up when another thread holds the lock for long.
// Answers added later are written by the next call or at exit.
void keepFontAnswersNow()
{
    saveAnswersAtExit();
}

// Stays false while requests are met from kept answers alone. It waits for the lock, so it can
// block while another thread reads the configuration.
bool fontConfigurationRead()
{
    std::lock_guard<std::mutex> lock(fontMutex());
    return configState().used;
}

void prepareFontConfiguration()
{
    std::lock_guard<std::mutex> lock(fontMutex());
    Font_answers* kept = answers();
    // With answers at hand the configuration is left unread and they are parsed ahead of use; a
    // request they do not cover still reads it later through useConfig.
    if (!kept || kept->empty())
        useConfig();
    else
        kept->parseAll();
}

std::vector<std::string> installedFamilies()
{
    std::lock_guard<std::mutex> lock(fontMutex());
    std::vector<std::string> families;
    // An empty pattern puts no condition on the fonts, so the listing covers all that the
    // configuration knows.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(useConfig(), pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            // A font can carry several family names, for example in different languages; the loop
            // ends at the first index without one.
            for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
                families.emplace_back(reinterpret_cast<const char*>(family));
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

std::vector<FaceInfo> familyFaces(const std::string& family)
{
    std::lock_guard<std::mutex> lock(fontMutex());
    std::vector<FaceInfo> faces;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    // A listing applies no substitution, so an unknown family gives an empty result where
    // matchFamilyStyle would return a nearest face.
    if (FcFontSet* set = FcFontList(useConfig(), pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            // Properties the font does not give as expected keep FaceInfo's defaults: weight 400,
            // width 5, upright.
            FaceInfo info;
            FcChar8* style_name = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style_name) == FcResultMatch) {
                info.style_name = reinterpret_cast<const char*>(style_name);
            }
            int value = 0;
            if (FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &value) == FcResultMatch) {
                info.style.weight = FcWeightToOpenType(value);
            }
            if (FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &value) == FcResultMatch) {
                info.style.slant = value == FC_SLANT_ROMAN ? Slant::upright : Slant::italic;
            }
            if (FcPatternGetInteger(set->fonts[i], FC_WIDTH, 0, &value) == FcResultMatch) {
                info.style.width = widthClassFromFontconfig(value);
            }
            faces.push_back(std::move(info));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return faces;
}

// Lists the family afresh on each call; nothing is cached.
bool familyInstalled(const std::string& family)
{
    return !familyFaces(family).empty();
}

}  // namespace platform::gfx
