// Feeds arbitrary bytes to the reader of ".pdef" pack files.
#include "playback/sampler/ply_sound_catalogue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ply_sound_catalogue catalogue;
    if (catalogue.readPackBytes(u"/library/folder", u"fuzz.pdef", {data, size})) {
        for (const auto& [id, set] : catalogue.m_sample_sets)
            (void)set.gainAt(static_cast<float>(id % 20));
    }
    return 0;
}
