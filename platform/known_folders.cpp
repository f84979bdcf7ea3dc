/*
 * Works out folder paths from the environment, with fixed fallbacks below the home folder. The
 * steps build on each other: homeFolder feeds the data and configuration homes, and
 * localizationFolder goes through supportFolder and userDataFolder. userFolder also reads the
 * user's folder list, found through configHomeFolder. An empty path from an inner step is passed
 * on as it is, since appending a name to it would give a path relative to the working folder.
 */
#include "platform/known_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// An environment variable's value when it is set, non-empty and absolute
// (the base-directory rules ignore relative values).
std::filesystem::path absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value fails the same test, because its first character is the terminating zero.
    if (value == nullptr || value[0] != '/')
        return {};
    return std::filesystem::path(value);
}

// The value of key in user-dirs.dirs, with $HOME expanded; empty when the
// file has no usable entry.
std::filesystem::path userDirsEntry(std::string_view key, const std::filesystem::path& home)
{
    const std::filesystem::path config = configHomeFolder();
    if (config.empty())
        return {};
    std::ifstream file(config / "user-dirs.dirs");
    std::string line;
    std::filesystem::path found;
    while (std::getline(file, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // A prefix test only; the check for '=' below rules out longer names that begin with key.
        // Comment lines fail here, as '#' differs from the key's first letter.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string_view rest = std::string_view(line).substr(start + key.size());
        // Three characters at least: the '=', the opening quote and one more, so both index reads
        // stay within the view.
        if (rest.size() < 3 || rest[0] != '=' || rest[1] != '"')
            continue;
        rest.remove_prefix(2);
        // Searched from the end, so an escaped quote inside the value does not cut it short.
        const std::size_t close = rest.rfind('"');
        if (close == std::string_view::npos)
            continue;
        std::string value;
        for (std::size_t i = 0; i < close; ++i) {
            if (rest[i] == '\\' && i + 1 < close)
                ++i;
            value += rest[i];
        }
        // Matches $HOME alone or before a slash, not a longer name such as $HOMES. With home
        // /home/u, "$HOME/Music" becomes /home/u/Music.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty())
                continue;
            value = home.string() + value.substr(5);
        }
        // The last entry counts, as when the shell reads the file.
        if (!value.empty() && value[0] == '/')
            found = std::filesystem::path(value).lexically_normal();
    }
    return found;
}

}  // namespace

std::filesystem::path userFolder(UserFolder folder)
{
    const std::filesystem::path home = homeFolder();
    struct Entry {
        const char* key;
        const char* fallback;
    };
    // Indexed by the value of UserFolder, so the rows must keep the order of its enumerators.
    static const Entry kEntries[] = {{"XDG_DESKTOP_DIR", "Desktop"},
                                     {"XDG_DOCUMENTS_DIR", "Documents"},
                                     {"XDG_MUSIC_DIR", "Music"},
                                     {"XDG_DOWNLOAD_DIR", nullptr}};
    const Entry& entry = kEntries[static_cast<int>(folder)];
    std::filesystem::path path = userDirsEntry(entry.key, home);
    if (!path.empty())
        return path;
    // Recurses once at most: the documents row has a fallback name.
    if (entry.fallback == nullptr)
        return userFolder(UserFolder::documents);
    return home.empty() ? home : home / entry.fallback;
}

std::filesystem::path homeFolder()
{
    std::filesystem::path home = absoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // A return of 0 with a null result means that the user has no entry. pw_dir points into
    // buffer, so the path is built before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/')
        return std::filesystem::path(result->pw_dir);
    return {};
}

std::filesystem::path dataHomeFolder()
{
    std::filesystem::path data = absoluteFromEnvironment("XDG_DATA_HOME");
    if (!data.empty())
        return data;
    const std::filesystem::path home = homeFolder();
    if (home.empty())
        return {};
    return home / ".local" / "share";
}

std::filesystem::path userDataFolder()
{
    const std::filesystem::path data = dataHomeFolder();
    return data.empty() ? data : data / kUserFolderName;
}

std::filesystem::path supportFolder()
{
    const std::filesystem::path user = userDataFolder();
    return user.empty() ? user : user / kSupportFolderName;
}

std::filesystem::path localizationFolder()
{
    const std::filesystem::path support = supportFolder();
    return support.empty() ? support : support / kLocalizationFolderName;
}

std::filesystem::path configHomeFolder()
{
    std::filesystem::path config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config.empty())
        return config;
    const std::filesystem::path home = homeFolder();
    if (home.empty())
        return {};
    return home / ".config";
}

std::vector<std::filesystem::path> configFolders()
{
    std::vector<std::filesystem::path> folders;
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    const std::string_view list = value != nullptr ? value : "";
    std::size_t start = 0;
    // The comparison includes the end, so the piece after the last colon is seen too. "/a::b:/c"
    // has 8 characters and gives "/a", "", "b" and "/c"; start is then 9 and the loop ends. The
    // empty and the relative piece are skipped.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view entry = list.substr(start, end - start);
        if (!entry.empty() && entry.front() == '/')
            folders.emplace_back(entry);
        start = end + 1;
    }
    if (folders.empty())
        folders.emplace_back("/etc/xdg");
    return folders;
}

std::filesystem::path executableFolder()
{
    std::error_code ec;
    // With an error_code, a link that cannot be read gives an empty result and no
    // filesystem_error.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path();
}

}  // namespace platform
