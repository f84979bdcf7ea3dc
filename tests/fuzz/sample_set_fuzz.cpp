// Feeds arbitrary bytes to the ".pset" reader, then validates, finishes and
// writes the set, and reads the written text back.
#include "playback/sampler/ply_sample_set.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ply_sample_set set;
    if (!set.readInfoBytes(reinterpret_cast<const char*>(data), size, u"fuzz.pset"))
        return 0;
    Ply_sample_def def;
    def.m_sample_frames = 100;
    set.addSample(def);
    if (set.validate())
        set.finish();
    (void)set.gainAt(static_cast<float>(size % 20));
    std::string text = "<sampleset>";
    set.writeProperties(text);
    text += "</sampleset>";
    Ply_sample_set back;
    back.readInfoBytes(text.data(), text.size(), u"written.pset");
    return 0;
}
