// Feeds arbitrary bytes to the instrument-preset reader as one instrument
// file of a preset ("Instruments/12 Flute.scrivo"): read as a score, its
// packets into an entry, its one part into a part-setup record.
#include "score_tools/instruments/ui_instrument_list.h"
#include "tests/fuzz/fuzz_user_data_folder.h"
#include "ui/state/ui_preset_list.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = fuzz_support::userDataFolder("scrivo-preset-instrument-fuzz") / "preset";
        std::filesystem::create_directories(made / "Instruments");
        return made;
    }();
    const std::filesystem::path file = folder / "Instruments" / "12 Flute.scrivo";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    UI_preset preset;
    preset.m_folder = utf8StringToWide(folder.string());
    preset.m_identifier = u"fuzz";
    preset.m_name = u"Fuzz";
    UI_instrument_entry entry;
    if (preset.readInstrument(utf8StringToWide(file.string()), entry) && entry.m_names.empty())
        __builtin_trap();
    UI_instrument_list list;
    preset.addInstruments(list);
    return 0;
}
