#include "framework/io/binary_stream_accessor.h"

namespace Core::IO {

std::int32_t BinaryStreamAccessor::readBytes(void* destination, std::int32_t count)
{
    return m_stream.readBytes(destination, count);
}

std::int32_t BinaryStreamAccessor::writeBytes(const void* source, std::int32_t count)
{
    return m_stream.writeBytes(source, count);
}

}  // namespace Core::IO
