#pragma once
// Core_byte_reader: the one bounds-checked reader of untrusted bytes held in
// memory (file headers, packet records, chunks in other formats). It never
// reads past its end, and a read that does not fit leaves the position where
// it was. Numbers are big-endian unless a name says otherwise.

#include <cstddef>
#include <cstdint>
#include <cstring>

class Core_byte_reader {
public:
    Core_byte_reader() = default;
    Core_byte_reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(data != nullptr ? size : 0) {}

    std::size_t size() const { return m_size; }
    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_size - m_position; }
    bool atEnd() const { return m_position == m_size; }

    // The next n bytes without moving; null when fewer remain.
    const std::uint8_t* peek(std::size_t n) const { return n <= remaining() ? m_data + m_position : nullptr; }
    bool skip(std::size_t n)
    {
        if (n > remaining())
            return false;
        m_position += n;
        return true;
    }
    bool seek(std::size_t position)
    {
        if (position > m_size)
            return false;
        m_position = position;
        return true;
    }
    bool readBytes(void* out, std::size_t n)
    {
        const std::uint8_t* at = peek(n);
        if (at == nullptr)
            return false;
        if (n != 0)
            std::memcpy(out, at, n);
        m_position += n;
        return true;
    }
    bool readU8(std::uint8_t& out)
    {
        const std::uint8_t* at = peek(1);
        if (at == nullptr)
            return false;
        out = *at;
        ++m_position;
        return true;
    }
    bool readU16BE(std::uint16_t& out)
    {
        const std::uint8_t* at = peek(2);
        if (at == nullptr)
            return false;
        out = static_cast<std::uint16_t>((at[0] << 8) | at[1]);
        m_position += 2;
        return true;
    }
    bool readU32BE(std::uint32_t& out)
    {
        const std::uint8_t* at = peek(4);
        if (at == nullptr)
            return false;
        out = (static_cast<std::uint32_t>(at[0]) << 24) | (static_cast<std::uint32_t>(at[1]) << 16) |
              (static_cast<std::uint32_t>(at[2]) << 8) | at[3];
        m_position += 4;
        return true;
    }
    bool readU16LE(std::uint16_t& out)
    {
        const std::uint8_t* at = peek(2);
        if (at == nullptr)
            return false;
        out = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
        m_position += 2;
        return true;
    }
    bool readU32LE(std::uint32_t& out)
    {
        const std::uint8_t* at = peek(4);
        if (at == nullptr)
            return false;
        out = at[0] | (static_cast<std::uint32_t>(at[1]) << 8) | (static_cast<std::uint32_t>(at[2]) << 16) |
              (static_cast<std::uint32_t>(at[3]) << 24);
        m_position += 4;
        return true;
    }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
};
