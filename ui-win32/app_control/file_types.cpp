/*
 * Ties the program's file types to it on a freedesktop.org desktop by writing a MIME package,
 * icons, a desktop entry and the user's mimeapps.list. registerFileTypes() picks the table rows
 * for the variant, decides which types to take, has the texts built, writes what is needed and
 * runs the system's update tools where something was written. packagedDesktopFiles() builds such
 * texts for an installer package without writing them, and writeInstallerDefines() writes version
 * defines. The names of the files and icons come from productStem(), so that the parts find each
 * other.
 */
#include "ui-win32/app_control/file_types.h"

#include "platform/known_folders.h"
#include "platform/processes.h"
#include "platform/safe_file.h"
#include "text/text_convert.h"
#include "ui-products/app_version_info.h"
#include "ui-win32/app_control/file_type_icons.h"
#include "util/app_data_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kDefaultSection[] = "[Default Applications]";
constexpr char kAddedSection[] = "[Added Associations]";
constexpr std::uint32_t kUpdateToolWaitMs = 10000;

// The cast matters: tolower() takes a value that fits unsigned char, and a plain char holding a
// UTF-8 byte above 0x7F may be negative.
std::string lowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Makes a name fit for files and icons: product "Scrivo Pro" with major "2" gives
// "scrivo-music-scrivo-pro-2". Letters, digits, '-' and '.' stay, and any other byte becomes '-'.
// A change here gives the files new names and leaves those already on the user's disk behind.
std::string productStem(const ustring& product, const ustring& major)
{
    std::string stem = "scrivo-music-" + lowerAscii(toUtf8(product)) + "-" + lowerAscii(toUtf8(major));
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            c = '-';
    return stem;
}

std::string xmlEscaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Makes the parent folders, then writes through the safe writer, so that a short write is
// abandoned and not committed. A folder that cannot be made shows when open() fails.
bool writeTextFile(const fs::path& path, const std::string& text)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    platform::SafeFileWriter writer(path);
    if (!writer.open())
        return false;
    if (std::fwrite(text.data(), 1, text.size(), writer.file()) != text.size()) {
        writer.abandon();
        return false;
    }
    return writer.commit();
}

// A missing file reads as an empty text, which the callers treat like a file without entries.
std::string readTextFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The value of key in section of a key file's lines; empty when missing.
std::string keyFileValue(const std::vector<std::string>& lines, std::string_view section, std::string_view key)
{
    bool inSection = false;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '[') {
            inSection = line == section;
            continue;
        }
        // The '=' must follow the key directly: for "Exec" the line "Exec=scrivo %F" gives "scrivo
        // %F", while "ExecStart=x" does not match. The first match wins, and an empty value looks
        // the same as a missing one.
        if (inSection && line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
            return line.substr(key.size() + 1);
    }
    return {};
}

// Sets key=value in section, keeping every other line; the section is added
// at the end when missing.
void setKeyFileValue(std::vector<std::string>& lines, const std::string& section, const std::string& key,
                     const std::string& value)
{
    const std::string entry = key + "=" + value;
    auto sectionAt = std::find(lines.begin(), lines.end(), section);
    if (sectionAt == lines.end()) {
        if (!lines.empty() && !lines.back().empty())
            lines.emplace_back();
        lines.push_back(section);
        lines.push_back(entry);
        return;
    }
    auto it = sectionAt + 1;
    auto lastEntry = sectionAt;
    // The section ends at the next line that begins with '['. Blank lines do not move lastEntry,
    // so a new entry lands above the gap before the next section.
    for (; it != lines.end() && (it->empty() || (*it)[0] != '['); ++it) {
        if (it->size() > key.size() && it->compare(0, key.size(), key) == 0 && (*it)[key.size()] == '=') {
            *it = entry;
            return;
        }
        if (!it->empty())
            lastEntry = it;
    }
    lines.insert(lastEntry + 1, entry);
}

// Looks for id in the user's data folder first, then in the system's in their listed order, so a
// user's own copy hides the system's. An empty path means none was found.
fs::path findDesktopFile(const Desktop_folders& folders, const std::string& id)
{
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..")
        return {};
    std::vector<fs::path> bases{folders.dataHome};
    bases.insert(bases.end(), folders.dataDirs.begin(), folders.dataDirs.end());
    for (const fs::path& base : bases) {
        const fs::path candidate = base / "applications" / id;
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
            return candidate;
    }
    return {};
}

// The program of an Exec value: its first word, quotes and escapes removed.
std::string execProgram(const std::string& exec)
{
    std::string program;
    std::size_t i = 0;
    // A quoted program may hold spaces: "/opt/My App/run" %f gives /opt/My App/run, and an
    // unquoted scrivo %F gives scrivo.
    if (!exec.empty() && exec[0] == '"') {
        for (i = 1; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size())
                ++i;
            program += exec[i];
        }
        return program;
    }
    while (i < exec.size() && exec[i] != ' ')
        program += exec[i++];
    return program;
}

bool programExists(const std::string& program)
{
    std::error_code error;
    if (program.empty())
        return false;
    if (program.find('/') != std::string::npos)
        return fs::exists(program, error);
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && fs::exists(fs::path(folder) / program, error))
            return true;
    return false;
}

// Without a ';' find() gives npos and the whole text is the entry; "a.desktop;b.desktop;" gives
// "a.desktop".
std::string firstListEntry(const std::string& list)
{
    return list.substr(0, list.find(';'));
}

// Refreshes a system cache after its files changed. A tool that cannot be started, fails or takes
// too long is passed over, since the written files stand without it.
void runUpdateTool(const char* tool, const fs::path& folder)
{
    int error = 0;
    auto child = platform::Child_process::start(tool, {folder.string()}, {}, error);
    int exitCode = 0;
    if (child)
        child->waitForExit(kUpdateToolWaitMs, exitCode);
}

// taken runs parallel to rows and must be as long. A type that is not taken is still declared with
// its description, but without icon and file name pattern, so that its extension is not tied to
// it.
std::string mimePackage(const Desktop_folders& folders, const std::vector<const File_type_row*>& rows,
                        const std::vector<bool>& taken)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const File_type_row& row = *rows[i];
        xml += "  <mime-type type=\"" + mimeTypeForProgId(row.progId) + "\">\n";
        xml += "    <comment>" + xmlEscaped(toUtf8(row.description)) + "</comment>\n";
        if (taken[i]) {
            xml += "    <icon name=\"" + fileTypeIconName(folders.product, folders.major, row.icon) + "\"/>\n";
            xml += "    <glob pattern=\"*" + xmlEscaped(toUtf8(row.extension)) + "\"/>\n";
        }
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    return xml;
}

// exec goes in as it stands and must already be quoted and escaped. Each type ends with ';', the
// last one too, as key file lists do.
std::string desktopEntry(const Desktop_folders& folders, const std::string& exec, const std::vector<std::string>& types,
                         const std::string& icon)
{
    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    entry += "Name=" + toUtf8(folders.product) + "\n";
    entry += "GenericName=Music Notation\n";
    entry += "Comment=Write, play and print music scores\n";
    entry += "Exec=" + exec + "\n";
    entry += "Icon=" + icon + "\n";
    entry += "Terminal=false\nCategories=AudioVideo;Audio;Music;\n";
    entry += "MimeType=";
    for (const std::string& type : types)
        entry += type + ";";
    entry += "\n";
    return entry;
}

}  // namespace

// Built once and kept for the whole run, so callers may keep pointers to the rows. The last column
// is the one variant a row belongs to, 0 for all of them: ".brogane" appears in variant 7 alone.
const std::vector<File_type_row>& fileTypeRows()
{
    static const std::vector<File_type_row> rows = {
        {u"Scrivo.File.scrivo", u"Scrivo File", u".scrivo", kDocumentIconResource, File_type_default::variant1or11, 0},
        {u"Scrivo.File.cond", u"Conducting File", u".cond", kDocumentIconResource, File_type_default::variant3, 0},
        {u"Scrivo.File.svo", u"Scrivo 2 File", u".svo", kDocumentIconResource, File_type_default::never, 0},
        {u"Scrivo.File.sp1", u"Alunno File", u".sp1", kDocumentIconResource, File_type_default::never, 0},
        {u"Scrivo.File.plek", u"Plekto File", u".plek", kDocumentIconResource, File_type_default::variant2or12, 0},
        {u"Scrivo.Sound.rezu", u"Scrivo Sound", u".rezu", kSoundPackIconResource, File_type_default::variant1or11, 0},
        {u"Scrivo.File.brogane", u"Brogane Score", u".brogane", kDocumentIconResource, File_type_default::always, 7},
    };
    return rows;
}

// True takes the type whatever program handles it now; false leaves that to
// existingHandlerStays(). Variant 11 takes ".scrivo" and ".rezu" outright, but ".cond" only when
// no other handler stays.
bool makesDefaultHandler(const File_type_row& row, std::int32_t variant)
{
    switch (row.makeDefault) {
    case File_type_default::variant1or11:
        return variant == 1 || variant == 11;
    case File_type_default::variant3:
        return variant == 3;
    case File_type_default::never:
        return false;
    case File_type_default::variant2or12:
        return variant == 2 || variant == 12;
    case File_type_default::always:
        return true;
    }
    return false;
}

Desktop_folders desktopFoldersFromEnvironment(const ustring& product, const ustring& major)
{
    Desktop_folders folders;
    folders.dataHome = platform::dataHomeFolder();
    folders.configHome = platform::configHomeFolder();
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty variable means the two standard folders. Relative and empty entries are
    // skipped below, as the XDG rules want.
    std::istringstream list(dirs != nullptr && dirs[0] != 0 ? dirs : "/usr/local/share:/usr/share");
    std::string folder;
    while (std::getline(list, folder, ':'))
        if (!folder.empty() && folder[0] == '/')
            folders.dataDirs.emplace_back(folder);
    std::error_code error;
    // On an error the path stays empty; desktopExecValue() then answers empty and no type is
    // taken.
    folders.executable = fs::read_symlink("/proc/self/exe", error);
    folders.product = product;
    folders.major = major;
    folders.packaged = !installedDataFolder(folders.executable.parent_path()).empty();
    return folders;
}

// Scrivo.File.cond becomes application/x-scrivo-file-cond. The user's lists hold this name, so a
// change would cut the ties already made.
std::string mimeTypeForProgId(ustring_view progId)
{
    std::string name = lowerAscii(toUtf8(progId));
    std::replace(name.begin(), name.end(), '.', '-');
    return "application/x-" + name;
}

std::string desktopFileId(const ustring& product, const ustring& major)
{
    return productStem(product, major) + ".desktop";
}

std::string fileTypeIconName(const ustring& product, const ustring& major, std::int32_t icon)
{
    return productStem(product, major) + (icon == kSoundPackIconResource ? "-sound" : "-document");
}

// Builds the command line of the desktop entry, with %f standing for the one file to open. The
// path /opt/a$b%c gives "/opt/a\\$b%%c" %f: the '%' is doubled because a single one starts a field
// code.
std::string desktopExecValue(const fs::path& program)
{
    const std::string text = program.string();
    if (text.empty())
        return {};
    std::string quoted = "\"";
    for (char c : text) {
        // A control character such as a line feed would break the key file's line, so such a path
        // gives no value at all and registerFileTypes() takes no type.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return {};
        // Inside quotes the desktop reserves these four; in a key file the
        // backslash itself is escaped once more.
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        else if (c == '\\')
            quoted += "\\\\\\";
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\" %f";
}

// Answers whether another program keeps the type. That takes three things: the user's default
// names a desktop file other than ours, that file is found, and the program in its Exec line
// exists. A default left behind by a removed program therefore does not hold the type.
bool existingHandlerStays(const Desktop_folders& folders, const std::string& mimeType)
{
    const std::vector<std::string> lines = splitLines(readTextFile(folders.configHome / "mimeapps.list"));
    const std::string handler = firstListEntry(keyFileValue(lines, kDefaultSection, mimeType));
    if (handler.empty() || handler == desktopFileId(folders.product, folders.major))
        return false;
    const fs::path desktopFile = findDesktopFile(folders, handler);
    if (desktopFile.empty())
        return false;
    const std::vector<std::string> entry = splitLines(readTextFile(desktopFile));
    return programExists(execProgram(keyFileValue(entry, "[Desktop Entry]", "Exec")));
}

// Registers the variant's types and answers, in table order, which of the kept rows were taken
// with all writes done; variant 1 gets six results, since the ".brogane" row drops out. A start
// fills gaps and leaves the user's choices, while claiming rewrites differing files and puts this
// program first. What was changed is added to changes unless that is null.
std::vector<bool> registerFileTypes(const Desktop_folders& folders, std::int32_t variant, Registration_mode mode,
                                    std::vector<std::string>* changes)
{
    std::vector<const File_type_row*> rows;
    for (const File_type_row& row : fileTypeRows())
        if (row.onlyInVariant == 0 || row.onlyInVariant == variant)
            rows.push_back(&row);

    const bool claim = mode == Registration_mode::claim;
    const std::string exec = desktopExecValue(folders.executable);
    std::vector<bool> taken(rows.size(), false);
    std::vector<std::string> types;
    // Without an exec value nothing is taken: the MIME package then holds bare declarations, and
    // icons, desktop entry and user list are left out.
    if (!exec.empty()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string type = mimeTypeForProgId(rows[i]->progId);
            taken[i] = makesDefaultHandler(*rows[i], variant) || !existingHandlerStays(folders, type);
            if (taken[i])
                types.push_back(type);
        }
    }

    bool written = true;
    std::vector<fs::path> wrote;
    // Claiming writes the file; a start writes it only when it is missing or
    // stale. A file that reads as it would be written stays untouched, and
    // an installed program's package holds them all.
    const auto place = [&](const fs::path& path, const std::string& text, bool stale) {
        std::error_code error;
        if (folders.packaged || readTextFile(path) == text || (!claim && !stale && fs::exists(path, error)))
            return;
        if (!writeTextFile(path, text)) {
            // One failed write turns every result to false at the end, but the other files are
            // still tried.
            written = false;
            return;
        }
        wrote.push_back(path);
        if (changes != nullptr)
            changes->push_back("wrote " + path.string());
    };

    const std::string stem = productStem(folders.product, folders.major);
    const std::string id = desktopFileId(folders.product, folders.major);
    place(folders.dataHome / "mime" / "packages" / (stem + ".xml"), mimePackage(folders, rows, taken), false);
    // A packaged program's start leaves the user's defaults to the package
    // and to "/install".
    if (!types.empty() && !(folders.packaged && !claim)) {
        const fs::path icons = folders.dataHome / "icons" / "hicolor" / "scalable" / "mimetypes";
        place(icons / (fileTypeIconName(folders.product, folders.major, kDocumentIconResource) + ".svg"),
              kDocumentIconSvg, false);
        place(icons / (fileTypeIconName(folders.product, folders.major, kSoundPackIconResource) + ".svg"),
              kSoundPackIconSvg, false);
        const fs::path desktopFile = folders.dataHome / "applications" / id;
        const std::vector<std::string> present = splitLines(readTextFile(desktopFile));
        // A missing file has no Exec value either, so it counts as stale too, as does one whose
        // program was moved or removed.
        const bool stale = !programExists(execProgram(keyFileValue(present, "[Desktop Entry]", "Exec")));
        place(
            desktopFile,
            desktopEntry(folders, exec, types, fileTypeIconName(folders.product, folders.major, kDocumentIconResource)),
            stale);

        const fs::path listFile = folders.configHome / "mimeapps.list";
        // Kept as one text and compared again below, so that a list that needs no change is not
        // written.
        const std::string before = readTextFile(listFile);
        std::vector<std::string> lines = splitLines(before);
        for (const std::string& type : types) {
            const std::string previous = keyFileValue(lines, kDefaultSection, type);
            // Claiming replaces another default: with "other.desktop;" the change reads "(was
            // other.desktop)". A start sets the default when there is none.
            if (firstListEntry(previous) != id && (claim || previous.empty())) {
                setKeyFileValue(lines, kDefaultSection, type, id + ";");
                if (changes != nullptr)
                    changes->push_back("default for " + type + ": " + id +
                                       (previous.empty() ? std::string() : " (was " + firstListEntry(previous) + ")"));
            }
            std::string added = keyFileValue(lines, kAddedSection, type);
            if (firstListEntry(added) != id) {
                std::string rest;
                std::istringstream entries(added);
                std::string entry;
                bool listed = false;
                // With the entries a;ours;b; claiming gives ours;a;b; and a start changes nothing,
                // since ours is listed. With a alone, a start gives a;ours; and supplies the
                // missing ';' between them.
                while (std::getline(entries, entry, ';')) {
                    listed = listed || entry == id;
                    if (!entry.empty() && entry != id)
                        rest += entry + ";";
                }
                // A start adds ours after the user's choices; claiming puts it first.
                if (claim)
                    added = id + ";" + rest;
                else if (!listed)
                    added += (added.empty() || added.back() == ';' ? "" : ";") + id + ";";
            }
            setKeyFileValue(lines, kAddedSection, type, added);
        }
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        if (text != before) {
            if (writeTextFile(listFile, text)) {
                if (changes != nullptr)
                    changes->push_back("wrote " + listFile.string());
            } else {
                written = false;
            }
        }
    }
    const auto wroteBelow = [&wrote](const fs::path& folder) {
        return std::any_of(wrote.begin(), wrote.end(), [&folder](const fs::path& path) {
            return path.parent_path().native().starts_with(folder.native());
        });
    };
    if (wroteBelow(folders.dataHome / "mime"))
        runUpdateTool("update-mime-database", folders.dataHome / "mime");
    if (wroteBelow(folders.dataHome / "applications"))
        runUpdateTool("update-desktop-database", folders.dataHome / "applications");
    std::vector<bool> results(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        results[i] = taken[i] && written;
    return results;
}

// Gives the files an installer package brings, with paths relative to the data folder and nothing
// read from the user's settings. All types of the variant are taken, since there is no present
// handler to ask about.
std::vector<Packaged_desktop_file> packagedDesktopFiles(const ustring& product, const ustring& major,
                                                        std::int32_t variant)
{
    Desktop_folders folders;
    folders.product = product;
    folders.major = major;
    std::vector<const File_type_row*> rows;
    std::vector<std::string> types;
    for (const File_type_row& row : fileTypeRows())
        if (row.onlyInVariant == 0 || row.onlyInVariant == variant) {
            rows.push_back(&row);
            types.push_back(mimeTypeForProgId(row.progId));
        }
    const std::string stem = productStem(product, major);
    const std::string icons = "icons/hicolor/scalable/";
    // %F lets the desktop pass several files in one call, where the user's own entry has %f for a
    // single one.
    const std::string exec = std::string(kPackagedProgramName) + " %F";
    return {
        {"applications/" + desktopFileId(product, major), desktopEntry(folders, exec, types, stem)},
        {"mime/packages/" + stem + ".xml", mimePackage(folders, rows, std::vector<bool>(rows.size(), true))},
        {icons + "apps/" + stem + ".svg", kDocumentIconSvg},
        {icons + "mimetypes/" + fileTypeIconName(product, major, kDocumentIconResource) + ".svg", kDocumentIconSvg},
        {icons + "mimetypes/" + fileTypeIconName(product, major, kSoundPackIconResource) + ".svg", kSoundPackIconSvg},
    };
}

// Writes one !define line per value for the installer script: major "2" and minor "1" give !define
// VERSION_PAIR "2.1". The folder must exist already, because unlike writeTextFile() this makes no
// folders itself.
bool writeInstallerDefines(const fs::path& folder)
{
    AppVersionInfo version;
    readAppVersionInfo(version);
    const std::string product = toUtf8(version.productName);
    const std::string major = toUtf8(version.majorVersion);
    std::string text;
    const auto define = [&text](const char* name, const std::string& value) {
        text += std::string("!define ") + name + " \"" + value + "\"\n";
    };
    define("PRODUCT_NAME", product);
    define("VERSION_MAJOR", major);
    define("VERSION_PAIR", major + "." + toUtf8(version.minorVersion));
    define("EDITION", product + " " + major);
    define("BUILD_NUM", toUtf8(version.build));
    platform::SafeFileWriter writer(folder / kInstallerDefinesFileName);
    if (!writer.open())
        return false;
    if (std::fwrite(text.data(), 1, text.size(), writer.file()) != text.size()) {
        writer.abandon();
        return false;
    }
    return writer.commit();
}
