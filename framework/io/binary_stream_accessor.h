#pragma once
// A binary accessor whose byte channel is a framework stream.

#include "framework/io/stream.h"
#include "framework/threads/binary_accessor.h"

#include <cstdint>

namespace Core::IO {

// The stream is not owned and must outlive the accessor. One thread at a time.
class BinaryStreamAccessor : public BinaryAccessor {
public:
    BinaryStreamAccessor(Stream& stream, std::int32_t byteSwap) : BinaryAccessor(byteSwap), m_stream(stream) {}

    std::int32_t readBytes(void* destination, std::int32_t count) override;
    std::int32_t writeBytes(const void* source, std::int32_t count) override;

    Stream& getStream() const { return m_stream; }

private:
    Stream& m_stream;
};

}  // namespace Core::IO
