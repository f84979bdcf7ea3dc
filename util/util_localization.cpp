// PO catalogues and translate. The store is written on the start-up thread
// before other threads run and only read afterwards, so it has no lock.

#include "util/util_localization.h"

#include "text/text_convert.h"
#include "util/util_markup.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace {

using MessageTable = std::unordered_map<ustring, ustring>;  // English text -> translation
using ContextTable = std::unordered_map<ustring, MessageTable>;
using Catalogue = std::unordered_map<ustring, ContextTable>;  // catalogue name -> contexts

constexpr char16_t kSourceLanguage[] = u"en-US";

struct Language {
    const char16_t* code;
    const char16_t* displayName;
};

// The order here is the order in which supportedLanguageCodes hands the codes out.
constexpr Language kLanguages[] = {
    {u"en-US", u"English (US)"},    {u"en-GB", u"English (GB)"},    {u"de", u"Deutsch"},
    {u"es", u"Espa\u00F1ol"},       {u"fr", u"Fran\u00E7ais"},      {u"it", u"Italiano"},
    {u"ja", u"\u65E5\u672C\u8A9E"}, {u"ko", u"\uD55C\uAD6D\uC5B4"}, {u"zh-Hans", u"\u7B80\u4F53\u4E2D\u6587"},
};

// Catalogues stay in memory once read, so returning to a language reads no files. active points
// into catalogues; an unordered_map keeps its elements in place when it grows, so adding another
// language leaves the pointer valid. It is null while the current language has no catalogue.
struct Store {
    ustring folder;
    ustring currentCode;
    std::unordered_map<ustring, Catalogue> catalogues;  // by language code
    const Catalogue* active = nullptr;
};

Store& store()
{
    static Store s;
    return s;
}

// White space as the catalogue reader trims it.
bool isTrimSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

ustring trimmed(ustring_view text)
{
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && isTrimSpace(text[from]))
        ++from;
    while (to > from && isTrimSpace(text[to - 1]))
        --to;
    return ustring(text.substr(from, to - from));
}

// Changes A to Z only, so the result does not depend on the locale. Catalogue file names and
// source file stems both pass through it, which is what makes them meet.
void toLowerAscii(ustring& text)
{
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
}

std::string_view skipSpace(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isTrimSpace(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}

// The quoted text of a line that is `"` text `"` after its keyword; the
// closing quote is the last character of the line.
bool quotedRest(std::string_view rest, std::string_view& inner)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one, and
    // keeps size() - 2 from wrapping.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
        return false;
    inner = rest.substr(1, rest.size() - 2);
    return true;
}

// Splits `[context] text` at the start of a quoted text: the context runs to
// the last "]" of the text, and white space after it is dropped.
bool splitContext(std::string_view inner, std::string_view& context, std::string_view& text)
{
    if (!inner.empty() && inner.front() == '[') {
        const std::size_t close = inner.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            // "[abbr] Reverb" gives the context "abbr" and the text "Reverb".
            context = inner.substr(1, close - 1);
            text = skipSpace(inner.substr(close + 1));
            return true;
        }
    }
    context = std::string_view();
    text = skipSpace(inner);
    return false;
}

// Tests a bare prefix: "msgid_plural" passes for "msgid" and leaves a rest that starts with
// "_plural". The reader depends on quotedRest to turn such a line down, since that rest does not
// open with a quote.
bool startsWithKeyword(std::string_view line, std::string_view keyword, std::string_view& rest)
{
    if (line.substr(0, keyword.size()) != keyword)
        return false;
    rest = skipSpace(line.substr(keyword.size()));
    return true;
}

// Applied to messages only; translations are stored with their entities as written.
ustring decodedMessage(const ustring& text)
{
    if (text.find(u'&') == ustring::npos)
        return text;
    return decodeMarkupEntities(text.c_str(), static_cast<std::int32_t>(text.size()));
}

// Reads one PO file into the context tables of one catalogue name. A text
// that is not valid UTF-8 leaves the value its line would set as it was.
void readPoFile(const std::filesystem::path& path, ContextTable& contexts)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    ustring context;
    ustring message;
    ustring translation;
    // At most one of the two flags is true. They tell which text a line holding nothing but a
    // quoted string continues; with both false such a line is ignored.
    bool messageOpen = false;
    bool translationOpen = false;
    std::string raw;
    while (std::getline(in, raw)) {
        std::string_view line(raw);
        // Without this a line ending in CR LF would fail quotedRest, which wants the quote as the
        // last character.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string_view rest;
        std::string_view inner;
        if (startsWithKeyword(line, "msgid", rest) && quotedRest(rest, inner)) {
            std::string_view contextText;
            std::string_view text;
            splitContext(inner, contextText, text);
            utf8ToWide(contextText, context);
            ustring wide;
            if (utf8ToWide(text, wide))
                message = decodedMessage(wide);
            messageOpen = true;
            translationOpen = false;
        } else if (startsWithKeyword(line, "msgstr", rest) && quotedRest(rest, inner)) {
            utf8ToWide(inner, translation);
            // translate looks up a trimmed key, so the stored message must be trimmed as well.
            // This waits for msgstr because a message may still grow until then.
            message = trimmed(message);
            // Tested here and not at msgid, because a long message may open with an empty msgid
            // and get its text from the lines after it.
            if (!message.empty()) {
                // Stored at once, so a one-line entry needs no closing step. A later entry with
                // the same context and message replaces this one.
                contexts[context][message] = translation;
                messageOpen = false;
                translationOpen = true;
            } else {
                messageOpen = translationOpen = false;  // the catalogue's header
            }
        } else if (messageOpen && quotedRest(line, inner)) {
            // A context on a continuation line is cut off and ignored. White space at the start of
            // the piece goes too, so a blank between words must end the piece before: "Save " and
            // "file" give "Save file".
            std::string_view dropped;
            std::string_view text;
            splitContext(inner, dropped, text);
            ustring wide;
            if (utf8ToWide(text, wide))
                message += decodedMessage(wide);
        } else if (translationOpen && quotedRest(line, inner)) {
            ustring wide;
            if (utf8ToWide(inner, wide)) {
                translation += wide;
                // Overwrites the entry with the longer text after each piece; the key is unchanged
                // since msgstr.
                contexts[context][message] = translation;
            }
        }
    }
}

std::filesystem::path toPath(ustring_view wide)
{
    return std::filesystem::path(toUtf8(wide));
}

ustring fromPath(const std::filesystem::path& path)
{
    return utf8StringToWide(path.string());
}

// The lower-case stem of a source file path, with either separator.
ustring catalogueNameOf(const char* sourceFile)
{
    if (sourceFile == nullptr)
        return ustring();
    std::string_view path(sourceFile);
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // "ui/ScoreWindow.cpp" ends up as "scorewindow". Only the last dot counts, as with the stem
    // taken from the ".po" file, so "a.b.cpp" finds "a.b.po".
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    ustring name = utf8StringToWide(path);
    toLowerAscii(name);
    return name;
}

const ustring* findTranslation(const ContextTable& table, const ustring& context, const ustring& key)
{
    const auto c = table.find(context);
    if (c == table.end())
        return nullptr;
    const auto m = c->second.find(key);
    // An empty translation counts as none, so the caller falls back to the English text. The
    // returned pointer leads into the table and is good only while that table is unchanged.
    if (m == c->second.end() || m->second.empty())
        return nullptr;
    return &m->second;
}

}  // namespace

void setLocalizationFolder(ustring_view folder)
{
    // Must come before the load, which reads nothing while the folder is empty. Languages already
    // in the store are not read again from a new folder.
    store().folder = ustring(folder);
    loadLanguageCatalog(kSourceLanguage);
}

// Reads the catalogue if the store lacks it, then makes code current whether or not anything was
// found. A code without a folder thus becomes current with no active catalogue, and translate
// answers in English; the next call for it searches the disk again.
void loadLanguageCatalog(ustring_view code)
{
    Store& s = store();
    const ustring key(code);
    if (s.catalogues.find(key) == s.catalogues.end() && !s.folder.empty()) {
        std::error_code ec;
        // Given an error code, the iterator for a folder that cannot be opened starts at its end,
        // so the loop body does not run.
        for (const auto& entry : std::filesystem::directory_iterator(toPath(s.folder), ec)) {
            std::error_code typeError;
            // The folder name must equal the code exactly, letter case included.
            if (!entry.is_directory(typeError) || fromPath(entry.path().filename()) != key)
                continue;
            // Created as soon as the folder is found, so a language folder without any ".po" file
            // still counts as loaded.
            Catalogue& catalogue = s.catalogues[key];
            std::error_code listError;
            for (const auto& file : std::filesystem::directory_iterator(entry.path(), listError)) {
                ustring extension = fromPath(file.path().extension());
                toLowerAscii(extension);
                if (extension != u".po" || file.is_directory(typeError))
                    continue;
                ustring name = fromPath(file.path().stem());
                toLowerAscii(name);
                // Files whose names differ only in letter case fill the same table.
                readPoFile(file.path(), catalogue[name]);
            }
            break;
        }
    }
    s.currentCode = key;
    const auto found = s.catalogues.find(key);
    s.active = found != s.catalogues.end() ? &found->second : nullptr;
}

// Settles the context and the bare text first, then the catalogue, then the message. Each step
// that finds nothing returns the English text without its prefix, so a caller gets something to
// show for any message that is not empty.
ustring translate(ustring_view message, const char* sourceFile, ustring_view context)
{
    if (message.empty())
        return ustring();
    ustring_view text = message;
    ustring_view contextName = context;
    if (message.front() == u'[') {
        const std::size_t close = message.find(u']');
        // A message that is only a bracket, such as "[abbr]", has nothing after it and is kept
        // whole as the text. Otherwise the prefix overrides the context argument.
        if (close != ustring_view::npos && close + 1 < message.size()) {
            contextName = message.substr(1, close - 1);
            text = message.substr(close + 1);
        }
    }
    const Store& s = store();
    // English needs no lookup, even when an "en-US" catalogue has been read.
    if (s.currentCode == kSourceLanguage || s.active == nullptr)
        return ustring(text);

    // These two texts share one catalogue whichever source file asks, so they need translating
    // only once.
    const ustring catalogueName =
        (text == u"OK" || text == u"Cancel") ? ustring(u"scorewindow") : catalogueNameOf(sourceFile);
    const auto catalogue = s.active->find(catalogueName);
    if (catalogue == s.active->end())
        return ustring(text);
    // Only the key is trimmed; the fallback returns the text with its own white space.
    const ustring key = trimmed(text);
    // A named context is binding: a translation under another context is not used in its place.
    if (!contextName.empty()) {
        const ustring* found = findTranslation(catalogue->second, ustring(contextName), key);
        return found != nullptr ? *found : ustring(text);
    }
    // Without a context the first translation that is not empty wins, in the map's unspecified
    // order. A message translated differently under two contexts therefore needs its context
    // named.
    for (const auto& entry : catalogue->second) {
        const auto m = entry.second.find(key);
        if (m != entry.second.end() && !m->second.empty())
            return m->second;
    }
    return ustring(text);
}

void supportedLanguageCodes(std::vector<ustring>& out)
{
    out.clear();
    for (const Language& language : kLanguages)
        out.emplace_back(language.code);
}

// Exact comparison: "zh-Hans" is supported, "zh-hans" is not. loadLanguageCatalog does not make
// this check itself.
bool isSupportedLanguage(ustring_view code)
{
    for (const Language& language : kLanguages) {
        if (code == language.code)
            return true;
    }
    return false;
}

ustring languageDisplayName(ustring_view code)
{
    for (const Language& language : kLanguages) {
        if (code == language.code)
            return language.displayName;
    }
    return ustring(code);
}

ustring interfaceLanguageCode()
{
    const ustring& code = store().currentCode;
    return code.empty() ? ustring(u"en-US") : code;
}

// Compares the stored code itself, so it is true only after "en-US" was loaded, while
// interfaceLanguageCode already gives that code as a default before any load.
bool isUsEnglish()
{
    return store().currentCode == u"en-US";
}

bool isJapanese()
{
    return store().currentCode == u"ja";
}

bool isKorean()
{
    return store().currentCode == u"ko";
}

bool isSimplifiedChinese()
{
    return store().currentCode == u"zh-Hans";
}

// Built from the three tests above, not from kLanguages, so a further language of this group has
// to be added here as well as to the table.
bool isCjkLanguage()
{
    return isSimplifiedChinese() || isJapanese() || isKorean();
}
