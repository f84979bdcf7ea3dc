#pragma once
// Core::IO::Buffer, an owned or borrowed block of bytes, and ByteRange, a
// non-owning view. Neither is synchronised.

#include <cstdint>

namespace Core::IO {

class Stream;

class Buffer {
public:
    Buffer() = default;
    // No data or size 0 gives an empty owned buffer; with copy an owned copy
    // (empty when the allocation fails), otherwise a borrowed view. A view
    // may be written through (the binary JSON buffer reader terminates texts
    // in place), so the caller's bytes must be writable when that happens.
    Buffer(const void* data, std::uint32_t size, bool copy);
    // An owned block of size bytes (empty when the allocation fails).
    Buffer(std::uint32_t size, bool zeroFill);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::uint8_t* data() const { return m_data; }
    std::uint32_t size() const { return m_size; }
    std::uint32_t alignment() const { return m_alignment; }
    bool isOwned() const { return m_owned; }

    // Takes over other's block; other is left empty and not owning.
    void take(Buffer& other);
    // Owned: reallocates to n bytes (false and unchanged on failure), 0 frees.
    // Borrowed: 0 forgets the view, anything else fails.
    bool resize(std::uint32_t n);
    // a is 0 or a power of two; an owned block is reallocated with the new slack.
    bool setAlignment(std::uint32_t a);
    std::uint8_t* alignedData() const;
    // Only shrinks.
    bool setSize(std::uint32_t n);
    void zeroFill();
    std::uint32_t copyFrom(const void* source, std::uint32_t length);
    // Resizes to n and reads n bytes; true only when exactly n arrived.
    bool readFromStream(Stream& stream, std::uint32_t n);

private:
    void freeOwned();

    std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_alignment = 0;
    bool m_owned = true;
};

class ByteRange {
public:
    ByteRange() = default;
    ByteRange(std::uint8_t* data, std::uint32_t size) : m_data(data), m_size(size) {}

    std::uint8_t* data() const { return m_data; }
    std::uint32_t size() const { return m_size; }

    void fill(std::uint8_t value);
    // Clamped to the end of the range; 0 when offset is at or past it.
    std::uint32_t write(std::uint32_t offset, const void* source, std::uint32_t length);
    std::uint32_t copyTo(void* target, std::uint32_t length) const;
    bool operator==(const ByteRange& other) const;

private:
    std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
};

}  // namespace Core::IO
