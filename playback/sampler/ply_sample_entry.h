#pragma once
// What sample memory keeps of one sample definition: where its data lies and
// how large a frame is. Filled from the definition and copied in at
// registration, while playback is stopped.

#include "text/ustring.h"

#include <cstdint>

struct Ply_sample_entry {
    ustring path;
    // Non-zero when the file is a sound pack shared by many samples.
    std::uint32_t pack_id = 0;
    std::uint32_t codec = 0;
    std::uint32_t data_start = 0;
    std::uint32_t data_size = 0;
    std::uint32_t compressed_size = 0;
    // Channels x bits per sample; 0 for an unknown codec, which cannot load.
    std::uint32_t bits_per_frame = 0;
    std::uint32_t sample_id = 0;
    std::uint32_t keep_count = 0;
    std::uint32_t last_use = 0;
    std::uint32_t block_count = 0;
};
