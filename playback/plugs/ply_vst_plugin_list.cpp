/*
 * Keeps three lists: known plug-ins, stored in an XML cache; picked files, stored one path a line;
 * and module files found on disk. readPluginCache loads the first two, and their writers replace
 * the whole stored file. rebuildFoundList walks the folders and then merges the known plug-ins
 * into what it found, so the cache has to be read before it for names and IDs to appear. mayLoad
 * uses the folders and the picked files to decide whether a path is accepted.
 */
#include "playback/plugs/ply_vst_plugin_list.h"

#include "platform/known_folders.h"
#include "platform/safe_file.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_markup.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Deeper folders are not walked: a link loop or a runaway tree ends here.
constexpr int kMaxFolderDepth = 16;
// A cache larger than this is not a cache of ours.
constexpr std::uintmax_t kMaxCacheBytes = 16u << 20;
// Nor a list of picked files larger than this.
constexpr std::uintmax_t kMaxPickedBytes = 1u << 20;

// Quotes stay as they are, because the cache puts text in elements and not in attributes. Each
// character is looked at once, so the ampersand of a replacement is not replaced again.
std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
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
        default:
            out += c;
        }
    }
    return out;
}

fs::path toPath(const ustring& wide)
{
    std::string utf8;
    wideToUtf8(wide, utf8);
    return fs::path(utf8);
}

ustring toWide(const fs::path& path)
{
    return utf8StringToWide(path.string());
}

// Finds the next child element with the name after the one last found.
bool nextChild(Util_markup& markup, const char16_t* name, ustring& out)
{
    // On a miss out is left alone, so a caller's empty string stays empty.
    if (!markup.findChildElem(name))
        return false;
    out = markup.dataAt(markup.currentChild());
    return true;
}

// Reading stops at the first character that is not a hex digit, and text without digits gives 0,
// which the cache reader takes as no ID. For "0x1F" the loop starts at index 2: 1, then 16 + 15 =
// 31. Beyond eight digits the leading ones are shifted out.
std::uint32_t parseHex(const ustring& text)
{
    std::size_t at = 0;
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        at = 2;
    std::uint32_t value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        std::uint32_t digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        value = (value << 4) | digit;
    }
    return value;
}

// Every component of root begins path.
bool startsWith(const fs::path& path, const fs::path& root)
{
    // Whole components are compared, so /a/plug does not begin /a/plugins/x. If path is the
    // shorter one, the walk stops before the end of root and the answer is false.
    auto [end, ignored] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return end == root.end();
}

bool hasDotComponent(const fs::path& path)
{
    return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == "." || part == ".."; });
}

// Compares the numeric value of the units, not a locale's order, so "Z" sorts before "a".
bool lessByUnits(const ustring& a, const ustring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

// Names go through here so that m_name_units stays in step with m_name. The copy reads the member,
// since the parameter has been moved from by then.
void Ply_plugin_info::setName(ustring name)
{
    m_name = std::move(name);
    m_name_units.assign(m_name.begin(), m_name.end());
}

fs::path Ply_vst_plugin_list::cachePath()
{
    const fs::path folder = platform::supportFolder();
    // Without a support folder the path is empty rather than a bare file name, which would land in
    // the working directory. Callers test for this.
    return folder.empty() ? fs::path() : folder / kPluginCacheFileName;
}

std::string pluginCacheText(const std::vector<Ply_plugin_info>& entries)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plugin-cache>\n";
    char unique[32];
    for (const Ply_plugin_info& plugin : entries) {
        // The prefix, eight digits and the closing null take 11 of the 32 bytes; ID 0x1F is
        // written as 0x0000001F.
        std::snprintf(unique, sizeof unique, "0x%08" PRIx32, plugin.m_plugin_id);
        text += "  <plugin>\n";
        // The order of these elements matters: readPluginCacheBytes searches forwards, so an
        // element moved ahead of its place would be missed on reading.
        text += "    <unique>" + std::string(unique) + "</unique>\n";
        text += "    <name>" + escaped(toUtf8(plugin.m_name)) + "</name>\n";
        text += "    <vendor>" + escaped(plugin.m_vendor) + "</vendor>\n";
        text += "    <product>" + escaped(plugin.m_product) + "</product>\n";
        text += "    <path>" + escaped(toUtf8(plugin.m_path)) + "</path>\n";
        text += "    <subdir>" + escaped(toUtf8(plugin.m_subdir)) + "</subdir>\n";
        text += std::string("    <effect>") + (plugin.m_effect ? "yes" : "no") + "</effect>\n";
        text += "  </plugin>\n";
    }
    text += "</plugin-cache>\n";
    return text;
}

// False means that the root element was not found. An unusable entry is skipped and the rest are
// still read.
bool readPluginCacheBytes(const std::string& bytes, std::vector<Ply_plugin_info>& out)
{
    out.clear();
    Util_markup markup;
    ustring error;
    decodeMarkupBytes(bytes.data(), bytes.size(), markup, error);
    if (!markup.findElem(u"plugin-cache"))
        return false;
    while (markup.findChildElem(u"plugin")) {
        markup.intoElem();
        // Each search starts after the element last found.
        ustring unique, name, vendor, product, path, subdir, effect;
        nextChild(markup, u"unique", unique);
        const bool has_name = nextChild(markup, u"name", name);
        nextChild(markup, u"vendor", vendor);
        nextChild(markup, u"product", product);
        nextChild(markup, u"path", path);
        nextChild(markup, u"subdir", subdir);
        const bool has_effect = nextChild(markup, u"effect", effect);
        // Has to come before the continue below, or the next search for a plugin element would
        // start inside this one.
        markup.outOfElem();
        Ply_plugin_info plugin;
        plugin.m_plugin_id = parseHex(unique);
        if (plugin.m_plugin_id == 0 || !has_name || name.empty() || path.empty())
            continue;
        plugin.setName(std::move(name));
        plugin.m_vendor = toUtf8(vendor);
        plugin.m_product = toUtf8(product);
        plugin.m_path = std::move(path);
        plugin.m_subdir = std::move(subdir);
        // A missing element counts as an effect; one that is present must say exactly "yes".
        plugin.m_effect = !has_effect || effect == u"yes";
        out.push_back(std::move(plugin));
    }
    return true;
}

fs::path Ply_vst_plugin_list::pickedPath()
{
    const fs::path folder = platform::supportFolder();
    return folder.empty() ? fs::path() : folder / kPickedPluginsFileName;
}

void Ply_vst_plugin_list::readPickedPaths()
{
    m_picked.clear();
    const fs::path path = pickedPath();
    std::error_code error;
    // The size is taken before error is tested, because that call is what sets it. A missing file
    // ends here with an empty list.
    if (path.empty() || fs::file_size(path, error) > kMaxPickedBytes || error)
        return;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        ustring wide;
        // Only absolute paths in valid UTF-8 are kept.
        if (!line.empty() && line[0] == '/' && utf8ToWide(line, wide) &&
            std::find(m_picked.begin(), m_picked.end(), wide) == m_picked.end())
            m_picked.push_back(std::move(wide));
    }
}

bool Ply_vst_plugin_list::writePickedPaths() const
{
    const fs::path path = pickedPath();
    if (path.empty())
        return false;
    std::error_code error;
    // The result is not looked at: if the folder could not be made, the write below fails and
    // reports it.
    fs::create_directories(path.parent_path(), error);
    std::string text;
    for (const ustring& picked : m_picked)
        text += toUtf8(picked) + "\n";
    if (!platform::replaceFileContents(path, text.data(), text.size())) {
        logMessage(kLogErrors, u"VST: could not write to '%S'", path.c_str());
        return false;
    }
    return true;
}

// A path that is already picked succeeds without a write. One with a line break is refused, as it
// would be read back as two paths.
bool Ply_vst_plugin_list::addPickedPath(const ustring& path)
{
    if (isPickedPath(path))
        return true;
    // One path a line.
    if (path.find(u'\n') != ustring::npos)
        return false;
    m_picked.push_back(path);
    return writePickedPaths();
}

bool Ply_vst_plugin_list::removePickedPath(const ustring& path)
{
    // A path that was not picked counts as removed and costs no write.
    if (std::erase(m_picked, path) == 0)
        return true;
    return writePickedPaths();
}

bool Ply_vst_plugin_list::isPickedPath(const ustring& path) const
{
    return std::find(m_picked.begin(), m_picked.end(), path) != m_picked.end();
}

bool Ply_vst_plugin_list::mayLoad(const ustring& path) const
{
    if (isInsideFolders(path))
        return true;
    std::error_code error;
    const fs::path given = toPath(path);
    // The pick is matched as exact text, so another spelling of the same file does not count. The
    // file must also exist now.
    return isPickedPath(path) && given.is_absolute() && fs::is_regular_file(given, error) && !error;
}

bool Ply_vst_plugin_list::readPluginCache()
{
    // Cleared first, so a failed read leaves no old entries. The picked paths are read before the
    // cache is looked for, so they load even when there is none.
    m_available.clear();
    readPickedPaths();
    const fs::path path = cachePath();
    if (path.empty())
        return false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kMaxCacheBytes)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return readPluginCacheBytes(bytes, m_available);
}

bool Ply_vst_plugin_list::writePluginCache() const
{
    const fs::path path = cachePath();
    if (path.empty())
        return false;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const std::string text = pluginCacheText(m_available);
    if (!platform::replaceFileContents(path, text.data(), text.size())) {
        logMessage(kLogErrors, u"VST: could not write to '%S'", path.c_str());
        return false;
    }
    return true;
}

void Ply_vst_plugin_list::rebuildFoundList()
{
    m_found.clear();
    // Files from the folders are numbered first, then known plug-ins outside them. With three
    // files found, these get 1 to 3 and the first outside entry gets 4.
    m_sequence = 1;
    for (const ustring& folder : m_folders) {
        const fs::path root = toPath(folder);
        std::error_code error;
        if (fs::is_directory(root, error))
            listFolder(root, root, 0);
    }
    for (Ply_plugin_info& plugin : m_available) {
        auto found = std::find_if(m_found.begin(), m_found.end(),
                                  [&plugin](const Ply_plugin_info& entry) { return entry.m_path == plugin.m_path; });
        if (found != m_found.end()) {
            // The cached name replaces the file's stem that addFoundFile put there.
            found->setName(plugin.m_name);
            found->m_plugin_id = plugin.m_plugin_id;
            found->m_effect = plugin.m_effect;
            found->m_missing = false;
            plugin.m_missing = false;
            continue;
        }
        std::error_code error;
        Ply_plugin_info entry;
        entry.setName(plugin.m_name);
        entry.m_path = plugin.m_path;
        entry.m_plugin_id = plugin.m_plugin_id;
        entry.m_effect = plugin.m_effect;
        // A known plug-in outside the folders, such as a picked file, may well exist, so the disk
        // is asked before it is marked missing.
        entry.m_missing = !fs::exists(toPath(plugin.m_path), error);
        entry.m_sequence = m_sequence++;
        plugin.m_missing = entry.m_missing;
        m_found.push_back(std::move(entry));
    }
}

void Ply_vst_plugin_list::listFolder(const fs::path& directory, const fs::path& root, int depth)
{
    // The root is depth 0, so up to 17 levels are listed, 0 to 16.
    if (depth > kMaxFolderDepth)
        return;
    std::error_code error;
    fs::directory_iterator it(directory, error);
    if (error) {
        logMessage(kLogAudioPlugins, u"VST: cannot list '%S'", directory.c_str());
        return;
    }
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const fs::path& entry = it->path();
        const std::string name = entry.filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::string extension = entry.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::error_code status;
        // A directory whose name ends in the module extension fails the first test and is walked
        // like any other. Both tests follow links, which is how a loop can arise that the depth
        // limit then ends.
        if (extension == kPluginModuleExtension && it->is_regular_file(status))
            addFoundFile(entry, root);
        else if (it->is_directory(status))
            listFolder(entry, root, depth + 1);
    }
}

void Ply_vst_plugin_list::addFoundFile(const fs::path& file, const fs::path& root)
{
    std::string root_text = root.string();
    // Trailing slashes go so that the prefix matches. With root /plug/ and a file in /plug/synths,
    // the root becomes /plug and the subfolder /synths; a file directly in the root gets an empty
    // one.
    while (root_text.size() > 1 && root_text.back() == '/')
        root_text.pop_back();
    std::string folder = file.parent_path().string();
    if (folder.compare(0, root_text.size(), root_text) == 0)
        folder.erase(0, root_text.size());
    Ply_plugin_info entry;
    entry.setName(toWide(file.stem()));
    entry.m_path = toWide(file);
    entry.m_subdir = utf8StringToWide(folder);
    entry.m_sequence = m_sequence++;
    m_found.push_back(std::move(entry));
}

void Ply_vst_plugin_list::getAvailablePlugins(std::vector<Ply_plugin_info>& out) const
{
    // The sorting is done on the caller's copy, by subfolder and then by name; m_available keeps
    // its own order.
    out = m_available;
    std::stable_sort(out.begin(), out.end(), [](const Ply_plugin_info& a, const Ply_plugin_info& b) {
        if (a.m_subdir != b.m_subdir)
            return lessByUnits(a.m_subdir, b.m_subdir);
        return lessByUnits(a.m_name, b.m_name);
    });
}

bool Ply_vst_plugin_list::removePlugin(std::uint32_t id)
{
    if (id == 0)
        return false;
    std::erase_if(m_available, [id](const Ply_plugin_info& plugin) { return plugin.m_plugin_id == id; });
    writePluginCache();
    const std::size_t picked = m_picked.size();
    // Runs after the erase above, so the removed plug-in's path no longer counts as available. A
    // pick stays if another entry still uses its path.
    std::erase_if(m_picked, [this](const ustring& path) { return !hasAvailablePath(path); });
    if (m_picked.size() != picked)
        writePickedPaths();
    return true;
}

// The pointer leads into m_available, so it must not be kept across a change to that list.
const Ply_plugin_info* Ply_vst_plugin_list::findAvailable(std::uint32_t id) const
{
    for (const Ply_plugin_info& plugin : m_available) {
        if (plugin.m_plugin_id == id)
            return &plugin;
    }
    return nullptr;
}

bool Ply_vst_plugin_list::hasAvailablePath(const ustring& path) const
{
    return std::any_of(m_available.begin(), m_available.end(),
                       [&path](const Ply_plugin_info& plugin) { return plugin.m_path == path; });
}

bool Ply_vst_plugin_list::isInsideFolders(const ustring& path) const
{
    std::error_code error;
    const fs::path given = toPath(path);
    if (!given.is_absolute() || !fs::is_regular_file(given, error) || error)
        return false;
    // Taken by name only without "." and "..": through a linked folder,
    // "link/.." leads somewhere else than its letters say.
    const bool plain = !hasDotComponent(given);
    // Resolves links and dots to the file's real place, for the second comparison in the loop.
    const fs::path real = fs::canonical(given, error);
    if (error)
        return false;
    for (const ustring& folder : m_folders) {
        fs::path root = toPath(folder);
        // A folder written with a final slash ends in an empty component that a file's path would
        // not match; /a/plug/ becomes /a/plug.
        if (!root.has_filename())
            root = root.parent_path();
        // By name, a file under the folder counts even if it is a link to somewhere else.
        if (plain && root.is_absolute() && !hasDotComponent(root) && startsWith(given, root))
            return true;
        // By real place, this accepts a folder and a file that reach the same directory through
        // different links. A folder that cannot be resolved is passed over and the next one tried.
        const fs::path real_root = fs::canonical(root, error);
        if (!error && startsWith(real, real_root))
            return true;
    }
    return false;
}
