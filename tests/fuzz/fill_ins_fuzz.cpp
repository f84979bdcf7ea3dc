// Feeds arbitrary bytes to the fill-in reader and applies what it read to a
// catalogue holding a set of the first entry's name.
#include "playback/sampler/ply_sound_catalogue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ply_sound_catalogue catalogue;
    catalogue.readFillInBytes({data, size}, u"fuzz.fillin");
    if (catalogue.m_fill_ins.empty())
        return 0;
    Ply_sample_set set;
    set.m_debug_name = catalogue.m_fill_ins.front().m_set_name;
    set.m_instrument_id = 7;
    Ply_sample_def def;
    def.m_base_pitch = catalogue.m_fill_ins.front().m_base_pitch;
    set.m_samples.push_back(def);
    catalogue.m_sample_sets.emplace(7, set);
    catalogue.applyFillIns();
    return 0;
}
