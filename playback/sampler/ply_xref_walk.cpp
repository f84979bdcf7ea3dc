/*
 * Lists folders and matches names for the legacy loader, turning wide paths into UTF-8 for
 * std::filesystem and names back again. File system errors are collected in std::error_code, so a
 * folder that cannot be read shows up as a plain result.
 */
#include "playback/sampler/ply_xref_walk.h"

#include "playback/sampler/ply_sound_catalogue.h"
#include "text/text_convert.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace xref_walk {

bool isFolder(const ustring& path)
{
    std::error_code error;
    return fs::is_directory(fs::path(toUtf8(path)), error);
}

std::vector<Entry> listFolder(const ustring& folder)
{
    std::vector<Entry> entries;
    std::error_code error;
    // An error while stepping ends the loop and keeps the entries found so far.
    for (fs::directory_iterator it(fs::path(toUtf8(folder)), error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code type_error;
        const bool is_folder = it->is_directory(type_error);
        // Built before the next line moves name away.
        ustring path = joinCataloguePath(folder, utf8StringToWide(name));
        entries.push_back({std::move(name), std::move(path), is_folder});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

ustring join(const ustring& folder, const char16_t* name)
{
    return joinCataloguePath(folder, name);
}

std::regex pattern(const char* text)
{
    return std::regex(text, std::regex::ECMAScript | std::regex::icase);
}

// match keeps iterators into text, so text must outlive it and stay unchanged while the groups are
// read.
bool search(const std::string& text, const std::regex& pattern, std::smatch& match)
{
    return std::regex_search(text, match, pattern);
}

}  // namespace xref_walk
