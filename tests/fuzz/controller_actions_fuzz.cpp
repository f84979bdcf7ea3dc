// Feeds arbitrary bytes to the performance-commands panel's store as the
// user's "ControllerActions.tpk" and as the defaults: the command list, the
// bindings, one command's defaults and a save, after which every note is
// bound to one command only.
#include "tests/fuzz/fuzz_user_data_folder.h"
#include "tests/ui/setup/ui_performance_commands_test_access.h"
#include "ui/setup/ui_performance_commands.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = fuzz_support::userDataFolder("scrivo-controller-actions-fuzz");
    const std::filesystem::path defaults = folder / "Defaults.tpk";
    const std::filesystem::path user = folder / "ControllerActions.tpk";
    for (const std::filesystem::path& path : {defaults, user}) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    UI_performance_commands store;
    UI_performance_commands_test_access::setFiles(store, defaults, folder);
    store.loadCommandList();
    store.loadBindings();
    if (!store.m_commands.empty()) {
        const std::int32_t command = store.m_commands.begin()->first;
        for (const std::uint8_t note : store.m_commands[command])
            store.m_bound_notes.erase(note);
        store.loadDefaultBindings(command, store.m_commands[command]);
    }
    store.saveBindings();
    std::size_t bound = 0;
    for (const auto& [command, notes] : store.m_commands)
        bound += notes.size();
    if (bound != store.m_bound_notes.size())
        __builtin_trap();
    return 0;
}
