/*
 * Builds a complete WAV image in memory and writes it to disk in one go. wavBytes appends the
 * chunks in file order through the small little-endian helpers, leaves the RIFF size at zero and
 * patches it once the total is known. writeWavFile then makes a single write of that image, so the
 * layout is decided in wavBytes alone.
 */
#include "tools/make-sounds/sound_wav_writer.h"

#include <cstdio>

namespace {

void u16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    u16(out, v & 0xFFFF);
    u16(out, v >> 16);
}
void id(std::vector<std::uint8_t>& out, const char* text)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(text[i]));
}

}  // namespace

std::vector<std::uint8_t> wavBytes(const Sound_wav& wav)
{
    std::vector<std::uint8_t> out;
    // The fixed parts come to 128 bytes with a loop, so 160 spares a second allocation.
    out.reserve(wav.m_points.size() * 2 + 160);
    id(out, "RIFF");
    u32(out, 0);
    id(out, "WAVE");
    id(out, "fmt ");
    u32(out, 16);
    u16(out, 1);
    u16(out, wav.m_channels);
    u32(out, wav.m_rate);
    u32(out, wav.m_rate * 2u * wav.m_channels);
    u16(out, 2u * wav.m_channels);
    u16(out, 16);
    id(out, "inst");
    // Seven is an odd length; RIFF wants chunks to start on even offsets, so the pad byte below
    // follows but is not counted here.
    u32(out, 7);
    out.push_back(wav.m_unshifted);
    out.push_back(0);  // fine tune: already in the data
    out.push_back(0);
    out.push_back(wav.m_low);
    out.push_back(wav.m_high);
    out.push_back(1);
    out.push_back(127);
    out.push_back(0);  // pad byte
    if (wav.m_loops) {
        id(out, "smpl");
        u32(out, 36 + 24);
        u32(out, 0);
        u32(out, 0);
        // Nanoseconds per frame, rounded down: 22675 at 44100 Hz.
        u32(out, 1000000000u / wav.m_rate);
        u32(out, wav.m_unshifted);
        u32(out, 0);
        u32(out, 0);
        u32(out, 0);
        u32(out, 1);
        u32(out, 0);
        u32(out, 0);  // cue point ID
        u32(out, 0);  // forward
        u32(out, wav.m_loop_start);
        u32(out, wav.m_loop_end - 1);  // the last frame of the loop
        u32(out, 0);
        u32(out, 0);  // endless
    }
    id(out, "data");
    u32(out, static_cast<std::uint32_t>(wav.m_points.size() * 2));
    for (std::int16_t point : wav.m_points)
        u16(out, static_cast<std::uint16_t>(point));
    // The RIFF size leaves out its own eight-byte header.
    const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return out;
}

bool writeWavFile(const std::filesystem::path& path, const Sound_wav& wav, std::string& error)
{
    const std::vector<std::uint8_t> bytes = wavBytes(wav);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path.string();
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the test so the file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}
