#pragma once
// A file of the benchmark process under the temporary folder, removed when
// the object goes.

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
