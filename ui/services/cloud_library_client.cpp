/*
 * Finds a shared library at run time, asks its entry point for a manager and drives that manager
 * from start to stop. A non-null g_manager marks the library as running: start() sets it, idle()
 * works only while it is set, and stop() clears it so that a later start() searches again. Nothing
 * is locked, so the calls belong on one thread. A failed search is not reported to the caller;
 * start() just returns and the other calls do nothing.
 */
#include "ui/services/cloud_library_client.h"

#include "platform/known_folders.h"
#include "platform/system_library.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <memory>
#include <string>

namespace {

constexpr char kLibraryFileName[] = "libKorvantaCloud.so";
constexpr char kApplicationName[] = "SCRIVO";

using Manager_entry = Korvanta::ICloudLibraryManager* (*)();

std::filesystem::path g_library_file;
Korvanta::ICloudLibraryManager* g_manager = nullptr;
std::unique_ptr<CloudLibraryObserver> g_observer;
bool g_missing_logged = false;

Korvanta::ICloudLibraryManager* findManager()
{
    const std::filesystem::path file = CloudLibraryClient::libraryFile();
    platform::System_library library;
    std::string error;
    bool opened = library.open(file.c_str(), error);
    // Only the bare name gets a second try; a full path is tried once. The first attempt's error
    // is the one kept for the log, and second_error is dropped.
    if (!opened && file == kLibraryFileName) {
        // A loader that does not search the program's run path (a sanitizer's
        // interceptor makes itself the caller): the private folder, worked out.
        const std::filesystem::path installed =
            platform::executableFolder() / SCRIVO_PRIVATE_LIBRARY_FROM_BIN / kLibraryFileName;
        std::string second_error;
        opened = library.open(installed.c_str(), second_error);
        if (opened)
            error.clear();
    }
    Manager_entry entry = nullptr;
    if (opened && library.find(kCloudLibraryManagerEntry, entry, error))
        if (Korvanta::ICloudLibraryManager* manager = entry())
            return manager;
    // The flag is not reset, so repeated failed starts log one line. An entry point that returns
    // null leaves no error text, hence the fixed one.
    if (!g_missing_logged) {
        g_missing_logged = true;
        const ustring why = utf8StringToWide(error.empty() ? "the library gave no manager" : error);
        logMessage(kLogErrors, u"The cloud library is not available: %s", why.c_str());
    }
    return nullptr;
}

}  // namespace

void CloudLibraryObserver::onOperationEnded(std::int32_t, void*, void*) {}

void CloudLibraryObserver::onAccessTokenExpired() {}

namespace CloudLibraryClient {

void setLibraryFile(std::filesystem::path file)
{
    g_library_file = std::move(file);
}

std::filesystem::path libraryFile()
{
    if (!g_library_file.empty())
        return g_library_file;
    const std::filesystem::path folder = platform::executableFolder();
    // With an error code, exists() does not throw; a folder that cannot be examined counts as
    // having no library.
    std::error_code error;
    if (std::filesystem::exists(folder / kLibraryFileName, error))
        return folder / kLibraryFileName;
    // Installed: the bare name, which the loader finds through the program's
    // run path ($ORIGIN to the private library folder).
    return kLibraryFileName;
}

void start(void* context)
{
    if (g_manager != nullptr)
        return;
    Korvanta::ICloudLibraryManager* manager = findManager();
    if (manager == nullptr)
        return;
    g_manager = manager;
    // Replaced only while no manager is held, so the observer given to the library outlives
    // terminate() in stop().
    g_observer = std::make_unique<CloudLibraryObserver>();
    g_manager->initialize(context);
    // No server address: the library keeps its own service address.
    g_manager->setApplicationIdentity(kApplicationName, nullptr);
    g_manager->setObserver(g_observer.get());
}

void idle()
{
    if (g_manager != nullptr)
        g_manager->idle();
}

void stop()
{
    if (g_manager == nullptr)
        return;
    g_manager->terminate();
    g_manager = nullptr;
}

}  // namespace CloudLibraryClient
