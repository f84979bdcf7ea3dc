#pragma once
// The built program started on the demo score with folders of its own under
// root: "runtime" (only its owner may enter; the local transport lives
// there; with withRuntime false $XDG_RUNTIME_DIR is empty, as unset), "tmp",
// and "machine" settings with no warning about the
// instruments' sounds (this machine has none) and no docked palette.

#include "platform/registry.h"
#include "tests/support/test_data.h"
#include "tests/support/window/program_session.h"

#include <filesystem>
#include <memory>
#include <string>

namespace test_support {

inline std::unique_ptr<ProgramSession> startOnOwnFolders(const std::filesystem::path& root, std::string& error,
                                                         bool withRuntime = true)
{
    namespace fs = std::filesystem;
    const fs::path runtime = root / "runtime";
    const fs::path temporary = root / "tmp";
    fs::create_directories(runtime);
    fs::create_directories(temporary);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path machine = root / "machine";
    platform::RegistryHive hive = platform::RegistryHive::fromFile(machine / "Scrivo Music" / "registry", false);
    const char16_t* const preferences = u"Software/Scrivo Music/Scrivo 0/Preferences";
    if (!hive.setDword(preferences, u"AlertMixerErrors", 0) || !hive.setDword(preferences, u"ShowDockedPalette", 0) ||
        !hive.save()) {
        error = "cannot write the machine's settings under " + machine.string();
        return nullptr;
    }
    ProgramOptions options;
    options.scores = {demoScore()};
    options.environment = {{"XDG_RUNTIME_DIR", withRuntime ? runtime.string() : std::string()},
                           {"TMPDIR", temporary.string()},
                           {"XDG_CONFIG_DIRS", machine.string()}};
    return ProgramSession::start(options, error);
}

}  // namespace test_support
