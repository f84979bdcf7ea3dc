#pragma once
// A Standard MIDI File writer for the reader's fixtures, written from the
// file format's published layout: chunks, variable-length numbers, channel
// and meta events, and the program's "Korv" sequencer-specific payloads.
// Each event takes its delta time first. Knobs for the bad cases are plain
// byte appends (raw) and chunks of any id and length.

#include <cstdint>
#include <string>
#include <vector>

namespace midi_test {

using Bytes = std::vector<std::uint8_t>;

inline void put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void put16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

inline void putNumber(Bytes& out, std::uint32_t v)
{
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n-- > 0)
        out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

class Track {
public:
    Track& noteOn(std::uint32_t delta, int channel, int key, int velocity)
    {
        return event(delta, {std::uint8_t(0x90 | channel), std::uint8_t(key), std::uint8_t(velocity)});
    }
    Track& noteOff(std::uint32_t delta, int channel, int key)
    {
        return event(delta, {std::uint8_t(0x80 | channel), std::uint8_t(key), 64});
    }
    Track& program(std::uint32_t delta, int channel, int number)
    {
        return event(delta, {std::uint8_t(0xC0 | channel), std::uint8_t(number)});
    }
    // A channel event's bytes as given (status or running data).
    Track& event(std::uint32_t delta, const Bytes& bytes)
    {
        putNumber(m_bytes, delta);
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Track& meta(std::uint32_t delta, std::uint8_t type, const Bytes& data)
    {
        putNumber(m_bytes, delta);
        m_bytes.push_back(0xFF);
        m_bytes.push_back(type);
        putNumber(m_bytes, static_cast<std::uint32_t>(data.size()));
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        return *this;
    }
    Track& text(std::uint32_t delta, std::uint8_t type, const std::string& text)
    {
        return meta(delta, type, Bytes(text.begin(), text.end()));
    }
    Track& name(const std::string& name) { return text(0, 0x03, name); }
    Track& marker(std::uint32_t delta, const std::string& name) { return text(delta, 0x06, name); }
    Track& tempo(std::uint32_t delta, std::uint32_t us)
    {
        return meta(delta, 0x51, {std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)});
    }
    Track& timeSignature(std::uint32_t delta, int nn, int dd, int cc = 24, int bb = 8)
    {
        return meta(delta, 0x58, {std::uint8_t(nn), std::uint8_t(dd), std::uint8_t(cc), std::uint8_t(bb)});
    }
    Track& keySignature(std::uint32_t delta, int sf, int mi)
    {
        return meta(delta, 0x59, {std::uint8_t(std::int8_t(sf)), std::uint8_t(mi)});
    }
    // "Korv", the kind byte and the payload.
    Track& korv(std::uint32_t delta, std::uint8_t kind, const Bytes& payload)
    {
        Bytes data = {'K', 'o', 'r', 'v', kind};
        data.insert(data.end(), payload.begin(), payload.end());
        return meta(delta, 0x7F, data);
    }
    Track& end(std::uint32_t delta = 0) { return meta(delta, 0x2F, {}); }
    Track& raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

inline Bytes header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division)
{
    Bytes out = {'M', 'T', 'h', 'd'};
    put32(out, 6);
    put16(out, format);
    put16(out, tracks);
    put16(out, division);
    return out;
}

inline void chunk(Bytes& file, const char (&id)[5], const Bytes& body)
{
    file.insert(file.end(), id, id + 4);
    put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
}

// A whole file: the header and one "MTrk" chunk per track.
inline Bytes file(std::uint16_t format, std::uint16_t division, const std::vector<Track>& tracks)
{
    Bytes out = header(format, static_cast<std::uint16_t>(tracks.size()), division);
    for (const Track& track : tracks)
        chunk(out, "MTrk", track.bytes());
    return out;
}

}  // namespace midi_test
