/*
 * Wraps one stdio handle as a byte stream, with that handle as its whole state: null means closed,
 * and the operations test for it before they touch stdio. Opening or creating first closes the
 * handle held before, so a stream owns at most one, and the destructor goes through the same
 * close. Positions and sizes are asked of the handle each time, not cached.
 */
#include "framework/platform/file_stream.h"

#include <sys/types.h>

namespace Core::Platform {

PosixFileStream::~PosixFileStream()
{
    close();
}

std::int64_t PosixFileStream::getPosition()
{
    if (m_file == nullptr)
        return -1;
    return std::int64_t(ftello(m_file));
}

std::int64_t PosixFileStream::setPosition(std::int64_t offset, std::int32_t mode)
{
    if (m_file == nullptr)
        return -1;
    if (mode == IO::kSeekFromStart || mode == IO::kSeekFromCurrent || mode == IO::kSeekFromEnd) {
        static_assert(SEEK_SET == 0 && SEEK_CUR == 1 && SEEK_END == 2);
        // A refused seek shows only in the position answered below.
        fseeko(m_file, off_t(offset), mode);
    }
    return std::int64_t(ftello(m_file));
}

std::int32_t PosixFileStream::readBytes(void* buffer, std::int32_t count)
{
    if (m_file == nullptr)
        return -1;
    if (count <= 0)
        return 0;
    const std::size_t n = std::fread(buffer, 1, std::size_t(count), m_file);
    // At the end of the file 0 bytes without an error answers 0. With 30 bytes left, a request for
    // 100 answers 30.
    if (n == 0 && std::ferror(m_file) != 0) {
        std::clearerr(m_file);
        return -1;
    }
    return std::int32_t(n);
}

std::int32_t PosixFileStream::writeBytes(const void* data, std::int32_t count)
{
    if (m_file == nullptr)
        return -1;
    if (count <= 0)
        return 0;
    const std::size_t n = std::fwrite(data, 1, std::size_t(count), m_file);
    // A refused write must not poison later reads of the same handle.
    if (n < std::size_t(count))
        std::clearerr(m_file);
    return std::int32_t(n);
}

bool PosixFileStream::open(const char* path, std::int32_t mode)
{
    close();
    if (path == nullptr)
        return false;
    m_file = std::fopen(path, (mode & kOpenReadWrite) != 0 ? "r+b" : "rb");
    return m_file != nullptr;
}

bool PosixFileStream::create(const char* path)
{
    close();
    if (path == nullptr)
        return false;
    m_file = std::fopen(path, "w+b");
    return m_file != nullptr;
}

void PosixFileStream::close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        // Makes a second close harmless, such as the destructor's after an explicit one.
        m_file = nullptr;
    }
}

std::int64_t PosixFileStream::getSize()
{
    if (m_file == nullptr)
        return -1;
    const off_t position = ftello(m_file);
    if (position < 0 || fseeko(m_file, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello(m_file);
    fseeko(m_file, position, SEEK_SET);
    return std::int64_t(size);
}

}  // namespace Core::Platform
