#pragma once
// The framework's byte stream and the in-memory byte blocks that travel
// between streams. Streams report failure only through their results.

#include <cstdint>

namespace Core::IO {

class Buffer;

// Origins of Stream::setPosition.
inline constexpr std::int32_t kSeekFromStart = 0;
inline constexpr std::int32_t kSeekFromCurrent = 1;
inline constexpr std::int32_t kSeekFromEnd = 2;

// Second interface of streams that hold their whole content in memory: the
// content can be taken away without a copy.
class BufferProvider {
public:
    virtual ~BufferProvider() = default;
    // Moves the stream's content into buffer; the stream is left empty.
    virtual void takeBuffer(Buffer& buffer) = 0;
};

class Stream {
public:
    virtual ~Stream() = default;
    virtual std::int64_t getPosition() = 0;
    // Moves by offset from the start, the current position or the end (mode
    // 0, 1, 2) and answers the new position.
    virtual std::int64_t setPosition(std::int64_t offset, std::int32_t mode) = 0;
    // Up to count bytes; 0 at the end, negative for a stream that cannot be read.
    virtual std::int32_t readBytes(void* buffer, std::int32_t count) = 0;
    // The bytes written; negative for a stream that cannot be written.
    virtual std::int32_t writeBytes(const void* data, std::int32_t count) = 0;
    virtual BufferProvider* getBufferProvider() { return nullptr; }
};

}  // namespace Core::IO
