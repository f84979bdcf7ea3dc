#include "framework/io/buffer.h"

#include "framework/io/stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Core::IO {

Buffer::Buffer(const void* data, std::uint32_t size, bool copy)
{
    if (data == nullptr || size == 0)
        return;
    if (!copy) {
        m_data = static_cast<std::uint8_t*>(const_cast<void*>(data));
        m_size = size;
        m_owned = false;
        return;
    }
    m_data = static_cast<std::uint8_t*>(std::malloc(size));
    if (m_data == nullptr)
        return;
    std::memcpy(m_data, data, size);
    m_size = size;
}

Buffer::Buffer(std::uint32_t size, bool zeroFill)
{
    if (size == 0)
        return;
    m_data = static_cast<std::uint8_t*>(zeroFill ? std::calloc(size, 1) : std::malloc(size));
    if (m_data != nullptr)
        m_size = size;
}

Buffer::~Buffer()
{
    freeOwned();
}

void Buffer::freeOwned()
{
    if (m_owned)
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}

void Buffer::take(Buffer& other)
{
    if (&other == this)
        return;
    freeOwned();
    m_data = other.m_data;
    m_size = other.m_size;
    m_alignment = other.m_alignment;
    m_owned = other.m_owned;
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_owned = false;
}

bool Buffer::resize(std::uint32_t n)
{
    if (!m_owned) {
        if (n != 0)
            return false;
        m_data = nullptr;
        m_size = 0;
        m_owned = true;
        return true;
    }
    if (n == 0) {
        freeOwned();
        return true;
    }
    const std::size_t bytes = std::size_t(n) + m_alignment;
    void* block = std::realloc(m_data, bytes);
    if (block == nullptr)
        return false;
    m_data = static_cast<std::uint8_t*>(block);
    m_size = n;
    return true;
}

bool Buffer::setAlignment(std::uint32_t a)
{
    if (a != 0 && (a & (a - 1)) != 0)
        return false;
    const std::uint32_t old = m_alignment;
    m_alignment = a;
    if (!m_owned || m_data == nullptr || a == old)
        return true;
    if (!resize(m_size)) {
        m_alignment = old;
        return false;
    }
    return true;
}

std::uint8_t* Buffer::alignedData() const
{
    if (m_data == nullptr || m_alignment == 0)
        return m_data;
    const auto address = reinterpret_cast<std::uintptr_t>(m_data);
    const std::uintptr_t mask = m_alignment - 1;
    return m_data + (((address + mask) & ~mask) - address);
}

bool Buffer::setSize(std::uint32_t n)
{
    if (n > m_size)
        return false;
    m_size = n;
    return true;
}

void Buffer::zeroFill()
{
    if (m_data != nullptr)
        std::memset(m_data, 0, m_size);
}

std::uint32_t Buffer::copyFrom(const void* source, std::uint32_t length)
{
    if (source == nullptr || m_data == nullptr)
        return 0;
    const std::uint32_t n = std::min(length, m_size);
    std::memmove(m_data, source, n);
    return n;
}

bool Buffer::readFromStream(Stream& stream, std::uint32_t n)
{
    if (n > std::uint32_t(INT32_MAX) || !resize(n))
        return false;
    if (n == 0)
        return true;
    return stream.readBytes(m_data, std::int32_t(n)) == std::int32_t(n);
}

void ByteRange::fill(std::uint8_t value)
{
    if (m_data != nullptr)
        std::memset(m_data, value, m_size);
}

std::uint32_t ByteRange::write(std::uint32_t offset, const void* source, std::uint32_t length)
{
    if (m_data == nullptr || source == nullptr || offset >= m_size)
        return 0;
    const std::uint32_t n = std::min(length, m_size - offset);
    std::memmove(m_data + offset, source, n);
    return n;
}

std::uint32_t ByteRange::copyTo(void* target, std::uint32_t length) const
{
    if (m_data == nullptr || target == nullptr)
        return 0;
    const std::uint32_t n = std::min(length, m_size);
    std::memmove(target, m_data, n);
    return n;
}

bool ByteRange::operator==(const ByteRange& other) const
{
    if (m_size != other.m_size)
        return false;
    return m_size == 0 || std::memcmp(m_data, other.m_data, m_size) == 0;
}

}  // namespace Core::IO
