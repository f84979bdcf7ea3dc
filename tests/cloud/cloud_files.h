#pragma once
// Whole files read and written, for the cloud tests' file-system cases.

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace cloud_test {

inline bool exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

inline void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace cloud_test
