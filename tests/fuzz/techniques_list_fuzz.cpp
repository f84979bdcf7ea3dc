// Feeds untrusted bytes to the techniques-list reader as a list file's text.
// The reader must end and hold only what the text names: every instrument
// of the tables a listed key, every forced technique listed for its keys,
// and the seven built-in commands.
#include "ui-guis/palettes/ui_techniques_list.h"

#include "util/util_markup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Util_markup markup;
    ustring error;
    decodeMarkupBytes(reinterpret_cast<const char*>(data), size, markup, error);
    // Built-in id 2200 is legacy id 200.
    const std::map<std::uint32_t, std::uint32_t> upgrade{{2200, 200}};
    Techniques_tables tables;
    readTechniquesList(markup, upgrade, tables);
    if (tables.builtin_technique_commands.size() != 7)
        std::abort();
    for (const auto& [key, codes] : tables.instrument_techniques)
        if (!tables.technique_keys.count(key) || codes.empty())
            std::abort();
    for (const auto& [code, keys] : tables.forced_techniques)
        for (const Technique_key& key : keys) {
            const auto found = tables.instrument_techniques.find(key);
            if (found == tables.instrument_techniques.end() || !found->second.count(code))
                std::abort();
        }
    // The process-wide look-ups over these tables end too.
    setTechniquesTables(tables);
    for (const Technique_key& key : tables.technique_keys)
        for (const Technique_entry& entry : techniqueEntries(key.first, key.second))
            (void)techniqueWidth(entry);
    return 0;
}
