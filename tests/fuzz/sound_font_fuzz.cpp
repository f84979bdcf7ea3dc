// Feeds arbitrary bytes to the SoundFont reader and resolves every preset's
// regions of what it accepts.
#include "tools/make-sounds/sf_font.h"
#include "tools/make-sounds/sf_regions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Sf_font font;
    std::string error;
    if (!readSoundFont({data, size}, font, error))
        return 0;
    std::vector<std::string> warnings;
    for (const Sf_preset& preset : font.m_presets)
        presetRegions(font, preset, warnings);
    return 0;
}
