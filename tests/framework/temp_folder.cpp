/*
 * Creates a uniquely named folder, moves whole files in and out of it as raw bytes, and removes
 * the tree on destruction.
 */
#include "tests/framework/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-framework-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the string's writable buffer; pattern
    // then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // With an error code, remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(m_path / name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string TempFolder::read(const std::string& name) const
{
    std::ifstream in(m_path / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
