// Feeds arbitrary bytes to the sound-pack reader as a whole pack, checks
// that every sample it takes lies inside the pack's data, and reads the
// sets again from an index written by the pack writer's element builders.
#include "playback/sampler/ply_sound_catalogue.h"
#include "playback/sampler/ply_sound_pack.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ply_sound_catalogue catalogue;
    if (!catalogue.readSoundPackBytes({data, size}, u"fuzz.rezu"))
        return 0;
    std::string index = "<rezu>";
    for (const auto& [id, set] : catalogue.m_sample_sets) {
        index += "<sampleset>";
        set.writeProperties(index);
        for (const Ply_sample_def& def : set.m_samples) {
            if (def.m_data_start < kSoundPackHeaderBytes ||
                std::uint64_t{def.m_data_start} + def.m_compressed_size > size)
                __builtin_trap();
            index += def.packIndexElement(def.m_data_start, def.m_compressed_size);
        }
        index += "</sampleset>";
    }
    index += "</rezu>";
    std::vector<std::uint8_t> again(data, data + size);
    // The same header, the new index in place of the old one.
    const std::size_t offset =
        (std::size_t{data[12]} << 24) | (std::size_t{data[13]} << 16) | (std::size_t{data[14]} << 8) | data[15];
    again.resize(offset);
    again.insert(again.end(), index.begin(), index.end());
    Ply_sound_catalogue back;
    back.readSoundPackBytes(again, u"again.rezu");
    back.m_fill_ins.push_back({1, u"x", Score_pitch(), 512});
    back.applyFillIns();
    return 0;
}
