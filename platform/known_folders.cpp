#include "platform/known_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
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
    if (value == nullptr || value[0] != '/')
        return {};
    return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path homeFolder()
{
    std::filesystem::path home = absoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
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
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path();
}

}  // namespace platform
