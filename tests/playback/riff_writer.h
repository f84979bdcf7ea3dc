#pragma once
// Writes RIFF/WAVE files for the tests: chunks in the order given, each with
// its size and pad byte, little-endian fields, and helpers for the chunks the
// sample reader knows.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Riff_writer {
public:
    using Bytes = std::vector<std::uint8_t>;

    static void put16(Bytes& b, std::uint32_t v)
    {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void put32(Bytes& b, std::uint32_t v)
    {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    }

    // A chunk with its body; pad false leaves out the pad byte of an odd body.
    Riff_writer& chunk(const char* id, const Bytes& body, bool pad = true)
    {
        m_body.insert(m_body.end(), id, id + 4);
        put32(m_body, static_cast<std::uint32_t>(body.size()));
        m_body.insert(m_body.end(), body.begin(), body.end());
        if (pad && body.size() % 2 != 0)
            m_body.push_back(0);
        return *this;
    }
    Riff_writer& fmt(std::uint16_t channels = 2, std::uint32_t rate = 48000, std::uint16_t bits = 16,
                     std::uint16_t tag = 1, int blockAlign = -1)
    {
        Bytes b;
        const std::uint32_t align = blockAlign >= 0 ? static_cast<std::uint32_t>(blockAlign) : channels * bits / 8u;
        put16(b, tag);
        put16(b, channels);
        put32(b, rate);
        put32(b, rate * align);
        put16(b, align);
        put16(b, bits);
        return chunk("fmt ", b);
    }
    Riff_writer& inst(std::uint8_t note, std::uint8_t low, std::uint8_t high)
    {
        return chunk("inst", Bytes{note, 0, 0, low, high, 1, 127});
    }
    // Loops of {type, start, end}; count overrides the loop count written.
    Riff_writer& smpl(const std::vector<std::vector<std::uint32_t>>& loops, long count = -1)
    {
        Bytes b;
        for (int i = 0; i < 7; ++i)
            put32(b, 0);
        put32(b, count >= 0 ? static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(loops.size()));
        put32(b, 0);
        for (const auto& loop : loops) {
            put32(b, 0);
            put32(b, loop[0]);
            put32(b, loop[1]);
            put32(b, loop[2]);
            put32(b, 0);
            put32(b, 0);
        }
        return chunk("smpl", b);
    }
    Riff_writer& cue(std::uint32_t offset, long count = -1)
    {
        Bytes b;
        put32(b, count >= 0 ? static_cast<std::uint32_t>(count) : 1u);
        put32(b, 1);
        put32(b, 0);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put32(b, 0);
        put32(b, 0);
        put32(b, offset);
        return chunk("cue ", b);
    }
    Riff_writer& data(std::size_t bytes, std::uint8_t fill = 0x11) { return chunk("data", Bytes(bytes, fill)); }

    // "RIFF", the size (riffSize overrides it), "WAVE" and the chunks.
    Bytes bytes(long riffSize = -1) const
    {
        Bytes out{'R', 'I', 'F', 'F'};
        put32(out,
              riffSize >= 0 ? static_cast<std::uint32_t>(riffSize) : static_cast<std::uint32_t>(m_body.size() + 4));
        out.insert(out.end(), {'W', 'A', 'V', 'E'});
        out.insert(out.end(), m_body.begin(), m_body.end());
        return out;
    }

    static bool writeFile(const std::string& path, const Bytes& bytes)
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr)
            return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok;
    }

private:
    Bytes m_body;
};
