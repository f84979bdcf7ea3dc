#pragma once
// Byte strings, hexadecimal text and memory streams for the crypto tests.

#include "cloud/base/stream.h"
#include "cloud/crypto/crypto_service.h"
#include "cloud/io/memory_stream.h"

#include <cstdint>
#include <string>

namespace crypto_test {

inline std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto value = static_cast<unsigned char>(c);
        hex.push_back(digits[value >> 4]);
        hex.push_back(digits[value & 15]);
    }
    return hex;
}

// A new memory stream holding the bytes, at position 0.
inline Zyn::MemoryStream* streamOf(const std::string& bytes)
{
    auto* stream = new Zyn::MemoryStream;
    if (!bytes.empty())
        stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->seek(0, Zyn::kSeekSet);
    return stream;
}

inline std::string bytesOf(Zyn::MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// A block over the string's bytes (which the block does not own).
inline Zyn::CryptoBlock blockOf(std::string& bytes)
{
    return Zyn::CryptoBlock{reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())};
}

// A stream that refers to memory streams by value: released at scope end.
class Bytes {
public:
    explicit Bytes(const std::string& bytes = std::string()) : m_stream(streamOf(bytes)) {}
    ~Bytes() { m_stream->release(); }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    Zyn::MemoryStream* operator->() const { return m_stream; }
    Zyn::MemoryStream* get() const { return m_stream; }
    Zyn::MemoryStream& operator*() const { return *m_stream; }
    std::string bytes() const { return bytesOf(*m_stream); }
    void rewind() const { m_stream->seek(0, Zyn::kSeekSet); }

private:
    Zyn::MemoryStream* m_stream;
};

}  // namespace crypto_test
