#pragma once
// The plug-ins the program knows: the available list (enabled plug-ins that
// passed the check, kept between runs in "PlugInsAvailable64.cache" in the
// support folder) and the found list (every module file under the plug-in
// folders, plus every available plug-in whose file has gone). Listing loads
// no module. The start-up thread or the plug-in manager's window thread;
// the render path never touches the lists.

#include "text/ustring.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr char kPluginCacheFileName[] = "PlugInsAvailable64.cache";
// The module files the user picked outside the plug-in folders, one UTF-8
// path a line, beside the cache.
inline constexpr char kPickedPluginsFileName[] = "PlugInsPicked64.list";
// The extension of a plug-in module file, compared in lower case.
inline constexpr char kPluginModuleExtension[] = ".so";

struct Ply_plugin_info {
    ustring m_name;
    std::vector<std::uint16_t> m_name_units;  // m_name's UTF-16 units again
    std::string m_vendor;  // UTF-8
    std::string m_product;  // UTF-8
    // Below the plug-in folder ("" or beginning with "/"); a shell's name for
    // its sub-plug-ins.
    ustring m_subdir;
    ustring m_path;
    std::uint32_t m_plugin_id = 0;  // 0: found, never probed
    bool m_effect = false;  // false: an instrument
    bool m_missing = false;
    std::int32_t m_sequence = 0;

    void setName(ustring name);
};

class Ply_vst_plugin_list {
public:
    void setFolders(std::vector<ustring> folders) { m_folders = std::move(folders); }
    const std::vector<ustring>& folders() const { return m_folders; }

    // Empties the available list and reads the cache into it, and the picked
    // files; false when the support folder is unknown, the cache is missing
    // or has no root element.
    bool readPluginCache();
    // False when the support folder is unknown or the file cannot be
    // replaced (written to a temporary file, then renamed over the old one).
    bool writePluginCache() const;
    void rebuildFoundList();

    // Sorted by subdir, then name (UTF-16 units; a prefix first), stable.
    void getAvailablePlugins(std::vector<Ply_plugin_info>& out) const;
    void getFoundPlugins(std::vector<Ply_plugin_info>& out) const { out = m_found; }
    // Removes every available plug-in with the ID and writes the cache; a
    // picked file no entry names any more is forgotten. False for ID 0.
    bool removePlugin(std::uint32_t id);

    const std::vector<Ply_plugin_info>& available() const { return m_available; }
    std::vector<Ply_plugin_info>& available() { return m_available; }
    const Ply_plugin_info* findAvailable(std::uint32_t id) const;
    bool hasAvailablePath(const ustring& path) const;
    // A module path may be loaded only when it names a regular file inside
    // one of the folders: by its absolute name (a link the user put into a
    // folder counts), or, for a name with "." or "..", by where it leads.
    bool isInsideFolders(const ustring& path) const;
    // A file the user picked (the manager's Browse) may load from anywhere.
    // The picks are kept in their own file, so that the cache, which only
    // repeats what probes found, never widens where modules load from.
    // Each change writes the file; false when it could not be written.
    bool addPickedPath(const ustring& path);
    bool removePickedPath(const ustring& path);
    bool isPickedPath(const ustring& path) const;
    const std::vector<ustring>& pickedPaths() const { return m_picked; }
    // isInsideFolders, or a picked path that names a regular file.
    bool mayLoad(const ustring& path) const;

    static std::filesystem::path cachePath();
    static std::filesystem::path pickedPath();

private:
    void listFolder(const std::filesystem::path& directory, const std::filesystem::path& root, int depth);
    void addFoundFile(const std::filesystem::path& file, const std::filesystem::path& root);
    void readPickedPaths();
    bool writePickedPaths() const;

    std::int32_t m_sequence = 1;
    std::vector<ustring> m_folders;
    std::vector<Ply_plugin_info> m_available;
    std::vector<Ply_plugin_info> m_found;
    std::vector<ustring> m_picked;
};

// The cache's text for the entries, line by line as the file holds it.
std::string pluginCacheText(const std::vector<Ply_plugin_info>& entries);
// Reads a cache's bytes (untrusted) into out (emptied first); false without
// the root element. Entries with ID 0, an empty name or an empty path are
// dropped.
bool readPluginCacheBytes(const std::string& bytes, std::vector<Ply_plugin_info>& out);
