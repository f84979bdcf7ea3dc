#pragma once
// A file, or a folder, of the benchmark process under the temporary folder,
// removed when the object goes.

#include "text/ustring.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class Bench_file {
public:
    explicit Bench_file(const char* stem)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        m_path = pattern;
    }
    ~Bench_file() { std::remove(m_path.c_str()); }
    Bench_file(const Bench_file&) = delete;
    Bench_file& operator=(const Bench_file&) = delete;

    ustring wide() const { return ustring(m_path.begin(), m_path.end()); }
    std::int64_t size() const { return static_cast<std::int64_t>(std::filesystem::file_size(m_path)); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

class Bench_folder {
public:
    // Aborts when the folder cannot be made: no benchmark can run without it.
    explicit Bench_folder(const char* stem,
                          const std::filesystem::path& parent = std::filesystem::temp_directory_path())
    {
        std::string pattern = (parent / stem).string() + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~Bench_folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    Bench_folder(const Bench_folder&) = delete;
    Bench_folder& operator=(const Bench_folder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
