#pragma once
// File streams over stdio. Paths are 8-bit UTF-8 texts, which this platform
// hands to the C runtime as they are. A stream that is not open answers -1
// to reads and writes.

#include "framework/io/stream.h"

#include <cstdint>
#include <cstdio>

namespace Core::Platform {

// Bit 0 of IFileStream::open's mode: open for reading and writing.
inline constexpr std::int32_t kOpenReadWrite = 1;

class IFileStream : public IO::Stream {
public:
    virtual bool open(const char* path, std::int32_t mode) = 0;
    // Creates the file or empties an existing one, for reading and writing.
    virtual bool create(const char* path) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Leaves the position where it was; -1 when the size cannot be found.
    virtual std::int64_t getSize() = 0;
};

class PosixFileStream : public IFileStream {
public:
    // Takes over an already opened handle, or none.
    explicit PosixFileStream(std::FILE* file = nullptr) : m_file(file) {}
    ~PosixFileStream() override;
    PosixFileStream(const PosixFileStream&) = delete;
    PosixFileStream& operator=(const PosixFileStream&) = delete;

    std::int64_t getPosition() override;
    std::int64_t setPosition(std::int64_t offset, std::int32_t mode) override;
    std::int32_t readBytes(void* buffer, std::int32_t count) override;
    std::int32_t writeBytes(const void* data, std::int32_t count) override;

    bool open(const char* path, std::int32_t mode) override;
    bool create(const char* path) override;
    void close() override;
    bool isOpen() const override { return m_file != nullptr; }
    std::int64_t getSize() override;
    // Hands the handle back unclosed; the stream is closed afterwards.
    std::FILE* release()
    {
        std::FILE* file = m_file;
        m_file = nullptr;
        return file;
    }

private:
    std::FILE* m_file;
};

}  // namespace Core::Platform

// The program's file stream for the workstation link. Its paths are UTF-8,
// which the narrow runtime functions take directly here.
class ScrivoWindowsFileStream : public Core::Platform::PosixFileStream {
public:
    using PosixFileStream::PosixFileStream;
};

namespace Core::Portable {

// A stream over a file that its creator opened; closes it when destroyed.
class FileStream : public IO::Stream {
public:
    explicit FileStream(std::FILE* file) : m_file(file) {}

    std::int64_t getPosition() override { return m_file.getPosition(); }
    std::int64_t setPosition(std::int64_t offset, std::int32_t mode) override
    {
        return m_file.setPosition(offset, mode);
    }
    std::int32_t readBytes(void* buffer, std::int32_t count) override { return m_file.readBytes(buffer, count); }
    std::int32_t writeBytes(const void* data, std::int32_t count) override { return m_file.writeBytes(data, count); }

private:
    Platform::PosixFileStream m_file;
};

}  // namespace Core::Portable
