#pragma once
// Fixtures of translation catalogues and language packs for the locale
// tests: MO catalogues and package files written byte by byte, and pack
// folders on disk.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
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

// A package file ("PACK" "AGEF", data, entry tree, 64-byte trailer) of the
// files, keyed by "/"-separated paths, stored uncompressed in path order.
// Version 1 names are UTF-16LE (the fixture's names are ASCII), versions 2
// and 3 UTF-8.
inline std::string packageFile(const std::map<std::string, std::string>& files, std::uint32_t version = 1)
{
    struct Node {
        std::map<std::string, Node> folders;
        std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> files;  // offset, size
    };
    std::string out = "PACKAGEF";
    Node root;
    for (const auto& [path, bytes] : files) {
        Node* folder = &root;
        std::size_t start = 0;
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
            folder = &folder->folders[path.substr(start, slash - start)];
            start = slash + 1;
        }
        folder->files[path.substr(start)] = {out.size(), bytes.size()};
        out += bytes;
    }
    auto put = [&out](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    auto putName = [&](const std::string& name) {
        put(0, 4);  // entry flags
        for (char c : name)
            put(static_cast<unsigned char>(c), version == 1 ? 2 : 1);
        put(0, version == 1 ? 2 : 1);
    };
    auto putList = [&](const Node& node, const auto& self) -> void {
        put(node.folders.size() + node.files.size(), 4);
        for (const auto& [name, child] : node.folders) {
            out += "Fold";
            putName(name);
            self(child, self);
        }
        for (const auto& [name, place] : node.files) {
            out += "File";
            putName(name);
            put(2024, 2);
            for (int part : {5, 17, 12, 30, 0})
                put(static_cast<std::uint64_t>(part), 1);
            put(0, 2);
            put(place.first, 8);
            put(place.second, 8);
            put(place.second, 8);
        }
    };
    const std::uint64_t tree = out.size();
    out += "Root";
    put(version, 4);
    putList(root, putList);
    const std::uint64_t treeLength = out.size() - tree;
    put(tree, 8);
    put(treeLength, 4);
    out.append(32, '\0');  // reserved, no compression method
    put(0, 4);  // no reserved block
    put(version, 4);
    put(64, 4);
    out += "PACKAGEF";
    return out;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace pack_fixtures
