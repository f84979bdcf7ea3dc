#pragma once
// The direct reader rendering falls back on when there is no sample memory.
// It opens and maps no file and registration gives it nothing, so every read
// fails and voices without sample memory end at once.

#include "playback/sampler/ply_sample_entry.h"

#include <cstdint>
#include <vector>

class Ply_ssd_reader {
public:
    // Library thread: nothing is kept.
    void registerSample(const Ply_sample_entry&) {}
    // Mixer thread; never allocates. Answers where the encoded data of frame
    // first lies and how many leading frames to skip; false when it is not
    // mapped, which is always.
    bool readFrames(std::uint32_t id, std::uint32_t first, const std::uint8_t*& data, std::uint32_t& bytes,
                    std::uint32_t& skip) const noexcept;

private:
    std::vector<Ply_sample_entry> m_entries;
};
