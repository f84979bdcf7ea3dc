/*
 * Looks up a regular file's length and modification time through stat, or reads the whole file to
 * get its length and zlib's CRC-32. The two functions share no state and report failure by
 * returning false.
 */
#include "core/core_file_stamp.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>

namespace {

// Bytes the stamp of a file is read in at a time.
constexpr std::size_t kStampStep = 16384;

}  // namespace

bool fileStatOf(const std::string& path, std::uint64_t& length, std::uint64_t& seconds, std::uint32_t& nanoseconds)
{
    struct stat info {};
    // Nothing is written to the outputs unless the path leads to a regular file.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return false;
    length = static_cast<std::uint64_t>(info.st_size);
    seconds = static_cast<std::uint64_t>(info.st_mtim.tv_sec);
    nanoseconds = static_cast<std::uint32_t>(info.st_mtim.tv_nsec);
    return true;
}

bool fileStampOf(const std::string& path, std::uint64_t& length, std::uint32_t& crc)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::uint8_t buffer[kStampStep];
    uLong sum = crc32(0L, Z_NULL, 0);
    length = 0;
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) != 0) {
        sum = crc32(sum, buffer, static_cast<uInt>(got));
        length += got;
    }
    // The error flag has to be read before fclose ends the stream's life.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    crc = static_cast<std::uint32_t>(sum);
    return ok;
}
