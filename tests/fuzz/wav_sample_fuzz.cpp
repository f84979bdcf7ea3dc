// Feeds arbitrary bytes to the WAV sample reader as a file, from its start
// and from an offset the first byte chooses, with each caller's switches.
#include "playback/sampler/ply_wav_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    const std::size_t offset = data[0] % 16 < size ? data[0] % 16 : 0;
    for (int variant = 0; variant < 3; ++variant) {
        std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
        if (file == nullptr)
            return 0;
        std::fseek(file, variant == 2 ? static_cast<long>(offset) : 0, SEEK_SET);
        Ply_sample_def def;
        readWavSample(def, file, static_cast<std::uint32_t>(size), u"fuzz.wav", variant == 2, variant == 1, 1);
        std::fclose(file);
    }
    return 0;
}
