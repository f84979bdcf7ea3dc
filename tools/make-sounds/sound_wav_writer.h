#pragma once
// The WAV files of the sound library: 16-bit PCM with "fmt ", "inst" (the
// unshifted note and the key range) and "smpl" (one forward sustain loop).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Sound_wav {
    std::vector<std::int16_t> m_points;  // interleaved when stereo
    std::uint16_t m_channels = 1;
    std::uint32_t m_rate = 44100;
    std::uint8_t m_unshifted = 60;
    std::uint8_t m_low = 0;
    std::uint8_t m_high = 127;
    bool m_loops = false;
    // Frames; the end is exclusive here and written inclusive as "smpl" wants.
    std::uint32_t m_loop_start = 0;
    std::uint32_t m_loop_end = 0;

    std::uint32_t frames() const { return static_cast<std::uint32_t>(m_points.size() / m_channels); }
};

std::vector<std::uint8_t> wavBytes(const Sound_wav& wav);
// False with error set when the file cannot be written in full.
bool writeWavFile(const std::filesystem::path& path, const Sound_wav& wav, std::string& error);
