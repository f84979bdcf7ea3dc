#pragma once
// Fixtures of translation catalogues and language packs for the locale
// tests: MO catalogues written byte by byte and pack folders on disk.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace pack_fixtures {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A little-endian MO catalogue of the entries (untranslated, translation).
inline std::string moCatalogue(const Entries& entries)
{
    const auto n = static_cast<std::uint32_t>(entries.size());
    std::string out;
    auto put = [&out](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * n;
    std::uint32_t text = translations + 8 * n;
    put(0x950412DEu);
    put(0);
    put(n);
    put(originals);
    put(translations);
    put(0);
    put(text);
    std::string strings;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> firsts;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seconds;
    for (const auto& entry : entries) {
        firsts.emplace_back(static_cast<std::uint32_t>(entry.first.size()), text);
        strings += entry.first;
        strings += '\0';
        text += static_cast<std::uint32_t>(entry.first.size()) + 1;
    }
    for (const auto& entry : entries) {
        seconds.emplace_back(static_cast<std::uint32_t>(entry.second.size()), text);
        strings += entry.second;
        strings += '\0';
        text += static_cast<std::uint32_t>(entry.second.size()) + 1;
    }
    for (const auto& pair : firsts) {
        put(pair.first);
        put(pair.second);
    }
    for (const auto& pair : seconds) {
        put(pair.first);
        put(pair.second);
    }
    return out + strings;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace pack_fixtures
