/*
 * The constructor creates the folder and the object owns it until its destructor deletes the tree;
 * the accessors build names and read contents from that one path.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.

#include "text/ustring.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class Temp_folder {
public:
    Temp_folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-tools-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real path only
        // after success. On failure m_path stays empty.
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~Temp_folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would own the same folder, and the first one destroyed would delete it under the
    // other.
    Temp_folder(const Temp_folder&) = delete;
    Temp_folder& operator=(const Temp_folder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    ustring wide() const { return widePath(m_path); }
    ustring file(const std::string& name) const { return widePath(m_path / name); }
    std::string read(const std::string& name) const { return readBytes(m_path / name); }

    static ustring widePath(const std::filesystem::path& path)
    {
        const std::string text = path.string();
        return ustring(text.begin(), text.end());
    }
    static std::string readBytes(const std::filesystem::path& path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_path;
};
