#pragma once
// Core_storage_reader: the byte source of binary packet chunks, over a file
// (or any pull source) or over bytes already in memory. Every read either
// brings exactly the bytes asked for or fails with a text in errorText().
// A reader belongs to one thread.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A source that Core_storage_reader pulls bytes from.
class Core_storage_source {
public:
    virtual ~Core_storage_source() = default;
    // Up to n bytes into out; fewer only at the end of the data or on an error.
    virtual std::size_t pull(void* out, std::size_t n) = 0;
    // The C library's error number behind the last short pull; 0 when the data
    // simply ended.
    virtual int lastError() const = 0;
    // True when no byte is left (may look one byte ahead).
    virtual bool exhausted() = 0;
};

// Pulls from a C stream that the caller opened and closes. The source reads
// ahead into a buffer of its own, so the many small reads of a chunk cost no
// stream call each; the stream is left positioned past what was consumed.
class Core_file_source final : public Core_storage_source {
public:
    explicit Core_file_source(std::FILE* file) : m_file(file) {}
    std::size_t pull(void* out, std::size_t n) override;
    int lastError() const override { return m_error; }
    bool exhausted() override;

private:
    // False when the stream gave nothing more (m_error tells why).
    bool refill();

    std::FILE* m_file;
    int m_error = 0;
    // Filled as it is read, never cleared first: a short file touches only
    // the memory its bytes need.
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_begin = 0;  // unread bytes of m_buffer: [m_begin, m_end)
    std::size_t m_end = 0;
};

class Core_storage_reader {
public:
    // No source: every read fails with "No data provider.".
    Core_storage_reader() = default;
    explicit Core_storage_reader(Core_storage_source& source) : m_source(&source) {}
    // The vector must outlive the reader and stay unchanged while it reads.
    explicit Core_storage_reader(const std::vector<std::uint8_t>& bytes) : m_bytes(&bytes) {}

    // Exactly n bytes, or false with the error text set.
    bool read(void* out, std::size_t n);
    bool readUInt32(std::uint32_t& out);  // big-endian
    // Passes over n bytes, reading a stream source in small steps.
    bool skip(std::uint64_t n);
    // True when no byte is left; a reader without a source has none.
    bool atEnd();
    // The bytes of a byte-vector source from the read position to its end;
    // the position does not move.
    bool readString(std::string& out);

    const ustring& errorText() const { return m_error; }
    // Bytes consumed so far (read or skipped), for either kind of source.
    std::uint64_t position() const { return m_position; }

private:
    bool failShortRead(int error_number);

    ustring m_error;
    Core_storage_source* m_source = nullptr;
    const std::vector<std::uint8_t>* m_bytes = nullptr;
    std::uint64_t m_position = 0;
};
