#pragma once
// Core::IO::MemoryStream: the framework's in-memory byte stream. Owned
// buffers grow in whole blocks; a view of the caller's bytes has a fixed
// capacity. Positions and lengths are 32-bit (less than 2 GiB). One thread
// at a time; failures show only in results.

#include "framework/io/buffer.h"
#include "framework/io/stream.h"

#include <cstdint>

namespace Core::IO {

inline constexpr std::int32_t kDefaultMemoryBlockSize = 8192;

class MemoryStream : public Stream, public BufferProvider {
public:
    // An empty owned stream that grows by blockSize (0: never grows).
    explicit MemoryStream(std::int32_t blockSize = kDefaultMemoryBlockSize);
    // A view of length bytes of the caller's memory, which must outlive it.
    MemoryStream(void* data, std::int32_t length);
    // An owned copy of other's whole capacity; empty when that cannot be allocated.
    MemoryStream(const MemoryStream& other);
    MemoryStream& operator=(const MemoryStream&) = delete;
    ~MemoryStream() override = default;

    bool copyFrom(const MemoryStream& other);
    // Moves other's buffer here; other keeps an empty view.
    void takeFrom(MemoryStream& other);
    // Resizes the buffer to capacity bytes (0 frees it); position and length become 0.
    bool allocate(std::uint32_t capacity, bool zeroFill = false);

    Buffer& getBuffer() { return m_buffer; }
    const Buffer& getBuffer() const { return m_buffer; }
    std::uint8_t* data() const { return m_buffer.data(); }
    std::uint32_t capacity() const { return m_buffer.size(); }
    std::int32_t getLength() const { return m_length; }
    // Fails beyond the capacity; pulls the position back to n when it lies beyond.
    bool setLength(std::int32_t n);
    std::int32_t getBlockSize() const { return m_blockSize; }
    void setBlockSize(std::int32_t blockSize) { m_blockSize = blockSize; }

    std::int64_t getPosition() override;
    // Any mode other than 0, 1, 2 keeps the position; the result is clamped to 0..length.
    std::int64_t setPosition(std::int64_t offset, std::int32_t mode) override;
    std::int32_t readBytes(void* buffer, std::int32_t count) override;
    // -1 and nothing changed when the bytes do not fit and the stream cannot grow.
    std::int32_t writeBytes(const void* data, std::int32_t count) override;
    BufferProvider* getBufferProvider() override { return this; }

    // The taken buffer's size is the stream's length; the stream is left empty.
    void takeBuffer(Buffer& buffer) override;

private:
    Buffer m_buffer;
    std::int32_t m_blockSize = kDefaultMemoryBlockSize;
    std::int32_t m_position = 0;
    std::int32_t m_length = 0;
};

}  // namespace Core::IO
