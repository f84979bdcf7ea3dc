#pragma once
// Zyn::Streamer: the framework's binary accessor over a framework stream,
// with zero-terminated 8-bit and 16-bit strings. Made on the stack for one
// pass; the stream is neither owned nor retained. One thread.

#include "cloud/base/cstring.h"
#include "cloud/base/stream.h"
#include "cloud/base/zyn_string.h"
#include "framework/threads/binary_accessor.h"

#include <cstdint>

namespace Zyn {

class Streamer final : public Core::IO::BinaryAccessor {
public:
    // byteSwap 0: little-endian integers and units; else big-endian.
    explicit Streamer(IStream& stream, std::int32_t byteSwap = 0) : BinaryAccessor(byteSwap), m_stream(stream) {}

    std::int32_t readBytes(void* destination, std::int32_t count) override { return m_stream.read(destination, count); }
    std::int32_t writeBytes(const void* source, std::int32_t count) override { return m_stream.write(source, count); }

    // True when the zero byte was reached; otherwise only the whole chunks of
    // 512 bytes read before the failure stay in the text.
    bool readCString(CString& text);
    // Every unit as 2 bytes in the accessor's order, then a zero unit when
    // asked; false at the first short write.
    bool writeString(const String& text, bool withTerminator);
    // True when the zero unit was reached; every unit read stays in the text.
    bool readString(String& text);

private:
    IStream& m_stream;
};

}  // namespace Zyn
