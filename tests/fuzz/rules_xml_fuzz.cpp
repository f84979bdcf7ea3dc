// Feeds arbitrary bytes to the rules reader as a score's rule text, then
// writes the store through the definition cache's archive and reads it back.
#include "playback/sampler/ply_sound_catalogue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ply_sound_catalogue catalogue;
    catalogue.m_rules.parseRulesXml(std::string(reinterpret_cast<const char*>(data), size), 5);
    catalogue.m_rules.sortRuleSets();
    std::vector<std::uint8_t> bytes;
    if (catalogue.writeDefinitionCacheBytes(bytes)) {
        Ply_sound_catalogue back;
        back.readDefinitionCacheBytes(bytes);
    }
    return 0;
}
