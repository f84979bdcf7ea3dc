// Feeds arbitrary bytes to the instrument-preset reader as a folder's
// "Preset.xml" (the folder has an "Instruments" folder, so a well-formed file
// makes a valid preset), then asks the list's queries of what it read.
#include "tests/fuzz/fuzz_user_data_folder.h"
#include "ui/state/ui_preset_list.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = fuzz_support::userDataFolder("scrivo-preset-xml-fuzz") / "preset";
        std::filesystem::create_directories(made / "Instruments");
        return made;
    }();
    {
        std::ofstream out(folder / "Preset.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    UI_preset preset;
    preset.read(utf8StringToWide(folder.string()), u"de");
    std::vector<ustring> lines;
    preset.errorLines(lines);
    for (const UI_preset_entry& technique : preset.m_techniques)
        if (technique.m_number <= 0 || technique.m_text.empty())
            __builtin_trap();
    return 0;
}
