#include "cloud/base/byte_hash.h"

namespace Zyn {

namespace {

constexpr std::uint32_t rotate(std::uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c)
{
    a -= c;
    a ^= rotate(c, 4);
    c += b;
    b -= a;
    b ^= rotate(a, 6);
    a += c;
    c -= b;
    c ^= rotate(b, 8);
    b += a;
    a -= c;
    a ^= rotate(c, 16);
    c += b;
    b -= a;
    b ^= rotate(a, 19);
    a += c;
    c -= b;
    c ^= rotate(b, 4);
    b += a;
}

void finalMix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c)
{
    c ^= b;
    c -= rotate(b, 14);
    a ^= c;
    a -= rotate(c, 11);
    b ^= a;
    b -= rotate(a, 25);
    c ^= b;
    c -= rotate(b, 16);
    a ^= c;
    a -= rotate(c, 4);
    b ^= a;
    b -= rotate(a, 14);
    c ^= b;
    c -= rotate(b, 24);
}

// Up to four bytes from p as a little-endian word.
std::uint32_t word(const std::uint8_t* p, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return value;
}

}  // namespace

std::uint32_t hashBytes(const void* bytes, std::size_t length, std::uint32_t seed)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t a = 0xDEADBEEFu + static_cast<std::uint32_t>(length) + seed;
    std::uint32_t b = a;
    std::uint32_t c = a;
    while (length > 12) {
        a += word(p, 4);
        b += word(p + 4, 4);
        c += word(p + 8, 4);
        mix(a, b, c);
        length -= 12;
        p += 12;
    }
    if (length == 0)
        return c;
    a += word(p, length < 4 ? length : 4);
    if (length > 4)
        b += word(p + 4, length < 8 ? length - 4 : 4);
    if (length > 8)
        c += word(p + 8, length - 8);
    finalMix(a, b, c);
    return c;
}

}  // namespace Zyn
