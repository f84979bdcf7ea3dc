#include "framework/io/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace Core::IO {

namespace {

// The largest capacity a memory stream may reach (positions are int32).
constexpr std::int64_t kMaxCapacity = INT32_MAX;

}  // namespace

MemoryStream::MemoryStream(std::int32_t blockSize) : m_blockSize(blockSize) {}

MemoryStream::MemoryStream(void* data, std::int32_t length)
    : m_blockSize(0), m_length(data != nullptr && length > 0 ? length : 0)
{
    Buffer view(data, std::uint32_t(m_length), false);
    m_buffer.take(view);
}

MemoryStream::MemoryStream(const MemoryStream& other)
{
    if (!copyFrom(other))
        m_blockSize = kDefaultMemoryBlockSize;
}

bool MemoryStream::copyFrom(const MemoryStream& other)
{
    if (&other == this)
        return true;
    Buffer copy(other.m_buffer.data(), other.m_buffer.size(), true);
    if (copy.size() != other.m_buffer.size())
        return false;
    m_buffer.take(copy);
    m_blockSize = other.m_blockSize != 0 ? other.m_blockSize : kDefaultMemoryBlockSize;
    m_position = other.m_position;
    m_length = other.m_length;
    return true;
}

void MemoryStream::takeFrom(MemoryStream& other)
{
    if (&other == this)
        return;
    m_buffer.take(other.m_buffer);
    m_blockSize = other.m_blockSize;
    m_position = other.m_position;
    m_length = other.m_length;
}

bool MemoryStream::allocate(std::uint32_t capacity, bool zeroFill)
{
    if (std::int64_t(capacity) > kMaxCapacity || !m_buffer.resize(capacity))
        return false;
    if (zeroFill)
        m_buffer.zeroFill();
    m_position = 0;
    m_length = 0;
    return true;
}

bool MemoryStream::setLength(std::int32_t n)
{
    if (n < 0 || std::uint32_t(n) > m_buffer.size())
        return false;
    m_length = n;
    m_position = std::min(m_position, n);
    return true;
}

std::int64_t MemoryStream::getPosition()
{
    return m_position;
}

std::int64_t MemoryStream::setPosition(std::int64_t offset, std::int32_t mode)
{
    std::int64_t position = m_position;
    if (mode == kSeekFromStart)
        position = offset;
    else if (mode == kSeekFromCurrent)
        position += offset;
    else if (mode == kSeekFromEnd)
        position = std::int64_t(m_length) + offset;
    m_position = std::int32_t(std::clamp<std::int64_t>(position, 0, m_length));
    return m_position;
}

std::int32_t MemoryStream::readBytes(void* buffer, std::int32_t count)
{
    if (count < 0)
        return count;
    const std::int32_t n = std::min(count, m_length - m_position);
    if (n > 0) {
        std::memcpy(buffer, m_buffer.data() + m_position, std::size_t(n));
        m_position += n;
    }
    return std::max(n, 0);
}

std::int32_t MemoryStream::writeBytes(const void* data, std::int32_t count)
{
    if (count < 0 || (count > 0 && data == nullptr))
        return -1;
    const std::int64_t end = std::int64_t(m_position) + count;
    if (end > std::int64_t(m_buffer.size())) {
        if (m_blockSize <= 0)
            return -1;
        // Always strictly more than end: whole blocks, plus one.
        const std::int64_t grown = end / m_blockSize * m_blockSize + m_blockSize;
        if (grown > kMaxCapacity || !m_buffer.resize(std::uint32_t(grown)))
            return -1;
    }
    if (count > 0)
        std::memcpy(m_buffer.data() + m_position, data, std::size_t(count));
    m_position = std::int32_t(end);
    m_length = std::max(m_length, m_position);
    return count;
}

void MemoryStream::takeBuffer(Buffer& buffer)
{
    buffer.take(m_buffer);
    buffer.setSize(std::uint32_t(m_length));
    m_position = 0;
    m_length = 0;
}

}  // namespace Core::IO
