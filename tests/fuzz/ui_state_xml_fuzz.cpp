// Feeds arbitrary bytes to the editing state's XML reader. An archive that
// reads must write an archive that reads back to the same text.
#include "ui/state/ui_state.h"
#include "ui/state/ui_state_archive_io.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UI_state state;
    std::string error;
    if (!readUiStateXml(std::span<const std::uint8_t>(data, size), state, error))
        return 0;
    const std::string written = writeUiStateXml(state);
    UI_state back;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(written.data());
    if (!readUiStateXml(std::span<const std::uint8_t>(bytes, written.size()), back, error))
        std::abort();
    if (writeUiStateXml(back) != written)
        std::abort();
    return 0;
}
