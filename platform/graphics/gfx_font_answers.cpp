// The answers file, one record a line, fields split by tabs, each field with
// backslash, tab and line feed escaped:
//   scrivo font answers 1
//   fontconfig VERSION / program NAME / env NAME=VALUE (or env NAME, unset)
//   font PATH            the program's font files, sorted
//   path PATH STATE      a file or folder and what stat said of it ("-": none)
//   pattern FILE TEXT    a matched pattern, numbered from 0 in file order
//   answer KEY N         a request and its pattern
//   end
#include "platform/graphics/gfx_font_answers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace platform::gfx {

namespace {

namespace fs = std::filesystem;

// Stands first in fixedLines, and load compares those lines for equality, so changing this text
// makes load reject the files written with the old one.
constexpr char kHeader[] = "scrivo font answers 1";
// load requires this as the last line, so a file cut off exactly at a line's end is still told
// from a whole one.
constexpr char kEnd[] = "end";
// Bounds that keep the file quick to read whatever a run asks for.
constexpr std::size_t kMaxAnswers = 2048;
// Also the value indexOf returns for "no room": a real index is below it, so the two cannot be
// confused.
constexpr std::size_t kMaxPatterns = 128;
// Far above what those bounds let a file hold: a larger file is not ours.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;
// What fontconfig reads from the environment: where its configuration and
// the user's folders are, and the languages and desktop a match prefers.
constexpr const char* kEnvironment[] = {
    "FONTCONFIG_FILE",
    "FONTCONFIG_PATH",
    "FONTCONFIG_SYSROOT",
    "HOME",
    "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",
    "XDG_CURRENT_DESKTOP",
    "FC_LANG",
    "LC_ALL",
    "LC_CTYPE",
    "LANG",
    "LANGUAGE",
};

// Keeps a record on one line with its tabs only between fields. The backslash is escaped too, so
// that a backslash followed by t in the text does not come back as a tab. Example: a, tab, b
// becomes the four characters a, backslash, t, b.
std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Undoes escaped. False for a sequence escaped does not write; out may then hold part of the text,
// so callers must drop it.
bool unescaped(const std::string& text, std::string& out)
{
    if (text.find('\\') == std::string::npos) {
        out = text;
        return true;
    }
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none.
        if (++i == text.size())
            return false;
        const char c = text[i];
        if (c == '\\')
            out += '\\';
        else if (c == 't')
            out += '\t';
        else if (c == 'n')
            out += '\n';
        else
            return false;
    }
    return true;
}

// Empty fields are kept: a line with two tabs gives three fields even when nothing follows them.
// load relies on this, since the answer of no face is written as "pattern" and two empty fields.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (true) {
        const std::size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos)
            return fields;
        from = tab + 1;
    }
}

// Device, inode, octal mode, size and modification time to the nanosecond, joined as text that is
// only compared, not parsed. A stat that fails for whatever reason gives "-", so a path that was
// absent matches only while it stays so.
std::string stateOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "-";
    // Room for the widest values: five numbers of up to 20 characters, 11 octal digits, the
    // separators and the closing null come to under 120.
    char text[160];
    std::snprintf(text, sizeof text, "%llu:%llu:%o:%lld:%lld.%09ld", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino), static_cast<unsigned>(info.st_mode),
                  static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                  static_cast<long>(info.st_mtim.tv_nsec));
    return text;
}

// save and stampOf both write path records through here, and load compares with stateOf itself, so
// the text of a state has one source.
std::string pathLine(const std::string& path)
{
    return "path\t" + escaped(path) + "\t" + escaped(stateOf(path));
}

// The name becomes part of a file name in defaultFile, so a character outside the plain set turns
// into an underscore: "my app+" gives "my_app_". A character of several UTF-8 bytes gives one
// underscore per byte.
std::string programName()
{
    std::string name = program_invocation_short_name;
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return name;
}

// A name for the set of font files, whatever their order: the hex FNV-1a
// hash of the sorted paths.
std::string fontSetName(const std::vector<fs::path>& program_fonts)
{
    std::vector<std::string> fonts;
    for (const fs::path& font : program_fonts)
        fonts.push_back(font.string());
    std::sort(fonts.begin(), fonts.end());
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::string& font : fonts) {
        // The null hashed after each path marks where it ends; without it the paths "ab", "c" and
        // "a", "bc" would give the same hash.
        for (const char c : font + '\0') {
            // Where char is signed, a byte above 0x7f would otherwise widen to a negative number
            // and flip the hash's upper bits.
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
    }
    // 16 hex digits and the closing null; the padding with zeros keeps the length fixed.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The lines that do not name paths: the same for every run of this program
// in this environment with these font files.
std::vector<std::string> fixedLines(const std::vector<fs::path>& program_fonts)
{
    // load compares these with the start of the file line by line, so their order is part of the
    // format, and stampOf must put them before its path lines.
    std::vector<std::string> lines{kHeader, "fontconfig\t" + std::to_string(FcGetVersion()),
                                   "program\t" + escaped(programName())};
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        // An unset variable and an empty one differ: "env", tab, "LANG" against the same with "="
        // after it.
        lines.push_back(value ? "env\t" + std::string(name) + "=" + escaped(value) : "env\t" + std::string(name));
    }
    std::vector<std::string> fonts;
    for (const fs::path& font : program_fonts)
        fonts.push_back(font.string());
    // The same files listed in another order must give the same lines, as they give the same name
    // in fontSetName.
    std::sort(fonts.begin(), fonts.end());
    for (const std::string& font : fonts)
        lines.push_back("font\t" + escaped(font));
    return lines;
}

// Takes over the list and frees it; the strings are copied into the set before that. A null list
// adds nothing.
void addStrings(FcStrList* list, std::set<std::string>& out)
{
    if (!list)
        return;
    while (FcChar8* text = FcStrListNext(list))
        out.insert(reinterpret_cast<const char*>(text));
    FcStrListDone(list);
}

// The user's configuration fontconfig reads when it is there: its
// appearance changes the answers as much as an edit does.
void addUserConfiguration(std::set<std::string>& paths)
{
    const char* home = std::getenv("HOME");
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    fs::path config;
    // A relative XDG_CONFIG_HOME counts as unset, and the folder under HOME is taken instead.
    if (config_home && config_home[0] == '/')
        config = config_home;
    else if (home && home[0] != 0)
        config = fs::path(home) / ".config";
    if (!config.empty()) {
        paths.insert((config / "fontconfig").string());
        paths.insert((config / "fontconfig" / "fonts.conf").string());
        paths.insert((config / "fontconfig" / "conf.d").string());
    }
    if (home && home[0] != 0) {
        paths.insert((fs::path(home) / ".fonts.conf").string());
        paths.insert((fs::path(home) / ".fonts.conf.d").string());
    }
}

// fontconfig writes an empty language set as nothing and reads nothing back
// as the set of one empty language: such a set becomes empty again.
void emptyLanguagesAgain(FcPattern* pattern)
{
    FcLangSet* languages = nullptr;
    // Goes on only for a pattern with exactly one language value: value 0 is there and value 1 is
    // not. The third call fetches value 0 again, so that languages points at it whatever the probe
    // for value 1 left there.
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) != FcResultMatch ||
        FcPatternGetLangSet(pattern, FC_LANG, 1, &languages) == FcResultMatch ||
        FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) != FcResultMatch)
        return;
    FcStrSet* all = FcLangSetGetLangs(languages);
    // Stays true for a set without languages as well, which is then replaced by an equal one.
    bool only_empty = true;
    FcStrList* list = FcStrListCreate(all);
    while (FcChar8* language = FcStrListNext(list))
        only_empty = only_empty && language[0] == 0;
    FcStrListDone(list);
    FcStrSetDestroy(all);
    if (!only_empty)
        return;
    FcLangSet* empty = FcLangSetCreate();
    // languages belongs to the pattern and must not be used after this. The pattern takes its own
    // copy of the new set, so the local one is destroyed below.
    FcPatternDel(pattern, FC_LANG);
    FcPatternAddLangSet(pattern, FC_LANG, empty);
    FcLangSetDestroy(empty);
}

// Whether the two patterns hold the same values under the same objects, a
// language set being equal to one of the same languages (a read-back empty
// set is kept differently from the matched one).
bool samePattern(FcPattern* a, FcPattern* b)
{
    // With equal counts, finding each object of a in b is enough: b has no room for one that a
    // lacks.
    if (FcPatternObjectCount(a) != FcPatternObjectCount(b))
        return false;
    FcPatternIter in_a;
    FcPatternIterStart(a, &in_a);
    // No first object means a is empty, and by the equal counts so is b.
    if (!FcPatternIterIsValid(a, &in_a))
        return true;
    do {
        FcPatternIter in_b;
        const char* object = FcPatternIterGetObject(a, &in_a);
        if (!FcPatternFindIter(b, &in_b, object))
            return false;
        const int count = FcPatternIterValueCount(a, &in_a);
        if (count != FcPatternIterValueCount(b, &in_b))
            return false;
        for (int i = 0; i < count; ++i) {
            FcValue value_a;
            FcValue value_b;
            // Values are compared place by place, so the same values in another order count as
            // different. The binding is not asked for and does not take part.
            if (FcPatternIterGetValue(a, &in_a, i, &value_a, nullptr) != FcResultMatch ||
                FcPatternIterGetValue(b, &in_b, i, &value_b, nullptr) != FcResultMatch)
                return false;
            if (value_a.type == FcTypeLangSet && value_b.type == FcTypeLangSet) {
                // Containment is tested both ways, as one way alone would accept a larger set.
                if (!FcLangSetContains(value_a.u.l, value_b.u.l) || !FcLangSetContains(value_b.u.l, value_a.u.l))
                    return false;
            } else if (!FcValueEqual(value_a, value_b)) {
                return false;
            }
        }
    } while (FcPatternIterNext(a, &in_a));
    return true;
}

}  // namespace

// Without a configuration the stamp still covers the fixed lines, the user's configuration paths
// and the program's fonts. The set gives each path once, in sorted order.
Font_answers::Stamp Font_answers::stampOf(FcConfig* config, const std::vector<fs::path>& program_fonts)
{
    Stamp stamp{fixedLines(program_fonts)};
    std::set<std::string> paths;
    if (config) {
        std::set<std::string> files;
        addStrings(FcConfigGetConfigFiles(config), files);
        for (const std::string& file : files) {
            paths.insert(file);
            // A file added beside one that was read.
            paths.insert(fs::path(file).parent_path().string());
        }
        addStrings(FcConfigGetFontDirs(config), paths);
    }
    addUserConfiguration(paths);
    for (const fs::path& font : program_fonts)
        paths.insert(font.string());
    // The states are those of this moment, not of the later save: a file edited in between leaves
    // a stamp that load finds out of date.
    for (const std::string& path : paths)
        stamp.lines.push_back(pathLine(path));
    return stamp;
}

fs::path Font_answers::defaultFile(const std::vector<fs::path>& program_fonts)
{
    // Only absolute folders are taken; a relative XDG_CACHE_HOME falls back to HOME, and without
    // an absolute HOME the result is empty.
    const char* cache_home = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path folder;
    if (cache_home && cache_home[0] == '/')
        folder = cache_home;
    else if (home && home[0] == '/')
        folder = fs::path(home) / ".cache";
    else
        return {};
    return folder / "Scrivo Music" / ("font-answers-" + programName() + "-" + fontSetName(program_fonts));
}

bool Font_answers::load(const fs::path& file, const std::vector<fs::path>& program_fonts)
{
    // Clearing first, then filling a separate object that is moved in at the very end, means a
    // false return at whatever point leaves no answers, not half of them.
    clear();
    std::error_code failed;
    const std::uintmax_t size = fs::file_size(file, failed);
    // A missing file ends here too, since file_size reports it through the error code and does not
    // throw.
    if (failed || size > kMaxFileBytes)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            return false;  // a file cut short
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    const std::vector<std::string> fixed = fixedLines(program_fonts);
    // The size test comes first: std::equal would otherwise read past the last line of a short
    // file. The extra one is the end line.
    if (lines.size() < fixed.size() + 1 || !std::equal(fixed.begin(), fixed.end(), lines.begin()) ||
        lines.back() != kEnd)
        return false;
    Font_answers read;
    // Stops before the last line, which has been checked above.
    for (std::size_t i = fixed.size(); i + 1 < lines.size(); ++i) {
        const std::vector<std::string> fields = fieldsOf(lines[i]);
        if (fields.size() == 3 && fields[0] == "path") {
            std::string path;
            std::string state;
            // The path is looked at again now; the first state that differs rejects the whole
            // file.
            if (!unescaped(fields[1], path) || !unescaped(fields[2], state) || stateOf(path) != state)
                return false;
        } else if (fields.size() == 3 && fields[0] == "pattern") {
            Answer answer;
            if (!unescaped(fields[1], answer.file) || !unescaped(fields[2], answer.pattern) ||
                read.m_patterns.size() == kMaxPatterns)
                return false;
            // A pattern text that occurs twice keeps its first index here, yet both records enter
            // m_patterns, so that the numbers in answer lines still count file order.
            read.m_pattern_index.emplace(answer.pattern, read.m_patterns.size());
            read.m_patterns.push_back(std::move(answer));
        } else if (fields.size() == 3 && fields[0] == "answer") {
            std::string key;
            char* end = nullptr;
            const unsigned long index = std::strtoul(fields[2].c_str(), &end, 10);
            // strtoul stops at the first character that is no digit, so "12x" leaves end at the x
            // and is refused. The index must name a pattern already read, which is why save writes
            // patterns before answers.
            if (!unescaped(fields[1], key) || fields[2].empty() || *end != 0 || index >= read.m_patterns.size() ||
                read.m_keys.size() == kMaxAnswers)
                return false;
            read.m_keys[key] = index;
        } else {
            return false;
        }
    }
    *this = std::move(read);
    return true;
}

// The order written is the one load needs: the stamp's fixed lines first, then paths, patterns,
// answers and the end line.
bool Font_answers::save(const fs::path& file, const Stamp& stamp) const
{
    std::string text;
    for (const std::string& line : stamp.lines)
        text += line + "\n";
    // A font file replaced in its folder leaves the folder's time alone.
    for (const std::string& answered : answeredFiles())
        text += pathLine(answered) + "\n";
    // The records carry no number; their position is the index that the answer lines refer to.
    for (const Answer& answer : m_patterns)
        text += "pattern\t" + escaped(answer.file) + "\t" + escaped(answer.pattern) + "\n";
    for (const auto& [key, index] : m_keys)
        text += "answer\t" + escaped(key) + "\t" + std::to_string(index) + "\n";
    text += std::string(kEnd) + "\n";
    std::error_code failed;
    // A failure here is not looked at, because fopen below then fails as well.
    fs::create_directories(file.parent_path(), failed);
    // The process id keeps two running copies off each other's temporary file. Being in the same
    // folder lets rename replace the old file in one step, so a reader sees the old or the new one
    // whole.
    const fs::path temporary = file.string() + "." + std::to_string(::getpid()) + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose comes first so that it runs even after a short write; it also reports errors of data
    // still buffered. The rename happens only once both have succeeded.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Font_answers::match(const std::string& key, FcPattern*& match) const
{
    match = nullptr;
    const auto it = m_keys.find(key);
    if (it == m_keys.end())
        return false;
    // m_parsed can be shorter than m_patterns, as add appends patterns after parseAll has run.
    if (it->second < m_parsed.size() && m_parsed[it->second]) {
        match = m_parsed[it->second].get();
        // The caller gets a reference of its own, to be destroyed like a freshly parsed pattern.
        // The pattern itself is shared with later matches, so changing it would change their
        // answers.
        FcPatternReference(match);
        return true;
    }
    const Answer& answer = m_patterns[it->second];
    // No face is a kept answer too: true with a null match, so the caller need not ask fontconfig.
    if (answer.pattern.empty())
        return true;
    match = patternOf(answer);
    return match != nullptr;
}

void Font_answers::parseAll()
{
    // Never shrinks, as clear empties both vectors together. A repeated call keeps the patterns
    // already parsed and reads those added since.
    m_parsed.resize(m_patterns.size());
    for (std::size_t i = 0; i < m_patterns.size(); ++i) {
        if (!m_parsed[i])
            m_parsed[i].reset(patternOf(m_patterns[i]));
    }
}

// The four go together: m_keys, m_pattern_index and m_parsed are all tied to positions in
// m_patterns. Patterns handed out by match live on through their callers' references.
void Font_answers::clear()
{
    m_parsed.clear();
    m_keys.clear();
    m_patterns.clear();
    m_pattern_index.clear();
}

std::size_t Font_answers::indexOf(Answer answer)
{
    // Compares the pattern text alone. Requests with no face share the empty text, so they take
    // one place between them.
    if (const auto it = m_pattern_index.find(answer.pattern); it != m_pattern_index.end())
        return it->second;
    if (m_patterns.size() == kMaxPatterns)
        return kMaxPatterns;
    // Must come before the push: the move below empties answer.pattern, and the size is the new
    // index only until then.
    m_pattern_index.emplace(answer.pattern, m_patterns.size());
    m_patterns.push_back(std::move(answer));
    return m_patterns.size() - 1;
}

bool Font_answers::add(const std::string& key, FcPattern* match)
{
    // A full table still lets a known key take a new answer, since that adds no entry.
    if (m_keys.size() == kMaxAnswers && m_keys.count(key) == 0)
        return false;
    Answer answer;
    if (match) {
        // Points into match and is copied below, whereas the text from FcNameUnparse is this
        // function's to free.
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
            return false;
        FcChar8* text = FcNameUnparse(match);
        if (!text)
            return false;
        answer = Answer{reinterpret_cast<const char*>(file), reinterpret_cast<const char*>(text)};
        FcStrFree(text);
        // Reads the text through the same patternOf that match uses, so the comparison covers what
        // a later run would get.
        FcPattern* read_back = patternOf(answer);
        const bool same = read_back && samePattern(read_back, match);
        if (read_back)
            FcPatternDestroy(read_back);
        if (!same)
            return false;
    }
    // With a null match the answer is still empty in both fields, which is how no face is kept.
    const std::size_t index = indexOf(std::move(answer));
    if (index == kMaxPatterns)
        return false;
    m_keys[key] = index;
    return true;
}

std::vector<std::string> Font_answers::answeredFiles() const
{
    // The set drops repeats and sorts, so save writes these paths in a steady order.
    std::set<std::string> files;
    for (const Answer& answer : m_patterns) {
        if (!answer.file.empty())
            files.insert(answer.file);
    }
    return {files.begin(), files.end()};
}

// The caller owns the result. The repair of the language set is done here so that add's check,
// match and parseAll see the same form of a pattern.
FcPattern* Font_answers::patternOf(const Answer& answer)
{
    if (answer.pattern.empty())
        return nullptr;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(answer.pattern.c_str()));
    if (pattern)
        emptyLanguagesAgain(pattern);
    return pattern;
}

}  // namespace platform::gfx
