// Feeds arbitrary bytes to the reader of the definition cache, and writes
// what it accepted back.
#include "playback/sampler/ply_sound_catalogue.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ply_sound_catalogue catalogue;
    if (catalogue.readDefinitionCacheBytes({data, size})) {
        std::vector<std::uint8_t> bytes;
        catalogue.writeDefinitionCacheBytes(bytes);
    }
    return 0;
}
