#pragma once
// A private user-data folder for a fuzz target: made once under the system's
// temporary folder, served as the program, support and user-data folders,
// and removed at exit.

#include "text/text_convert.h"
#include "util/app_services.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fuzz_support {

class Folder_services final : public App_services {
public:
    explicit Folder_services(ustring folder) : m_folder(std::move(folder)) {}
    ustring applicationTitle() const override { return u"Scrivo"; }
    Window_handle mainWindow() const override { return kNoWindow; }
    void postToAllWindows(std::uint32_t, std::uint64_t, std::int64_t) override {}
    bool runElevatedCommands(std::vector<ustring>, ustring&) override { return false; }
    void openFileFilters(unit_vector&) const override {}
    ustring programFolder() const override { return m_folder; }
    ustring supportFolder() const override { return m_folder; }
    ustring userDataFolder() const override { return m_folder; }

private:
    ustring m_folder;
};

// The folder, named after the prefix; the first call makes it and installs
// its services. Aborts when no folder can be made.
inline std::filesystem::path userDataFolder(const char* prefix)
{
    static const std::filesystem::path folder = [prefix] {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        static Folder_services services(utf8StringToWide(pattern));
        setAppServices(&services);
        // Made before the handler is registered, so it outlives it.
        static const std::string root = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace fuzz_support
