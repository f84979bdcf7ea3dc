/*
 * Loads the system library at run time and hands out its entry points. bind opens the first
 * library file that loads, checks its version and resolves the entries; unbind clears the caller's
 * table and drops one use. Binds on one object share the handle, counted in m_use_count, so each
 * successful bind needs one unbind.
 */
#include "rewire-device/rewire_device.h"

#include <dlfcn.h>

#include <cstdlib>

#ifndef SCRIVO_REWIRE_LIBRARY_FOLDER
#define SCRIVO_REWIRE_LIBRARY_FOLDER "/usr/lib/ReWire"
#endif

namespace {

// Tried in this order: a debug library in the folder wins over the other two.
constexpr const char* kLibraryFiles[] = {"libReWireDebug.so", "libReWireBeta.so", "libReWire.so"};

template <class Entry>
bool resolve(void* handle, const char* name, Entry& entry)
{
    entry = reinterpret_cast<Entry>(dlsym(handle, name));
    return entry != nullptr;
}

}  // namespace

Rewire_system_library::~Rewire_system_library()
{
    if (m_handle != nullptr)
        dlclose(m_handle);
}

std::filesystem::path Rewire_system_library::folder()
{
#ifdef SCRIVO_TEST_HOOKS
    const char* chosen = std::getenv("SCRIVO_REWIRE_LIBRARY_FOLDER");
    // A relative path from the environment is passed over in favour of the built-in folder.
    if (chosen != nullptr && std::filesystem::path(chosen).is_absolute())
        return chosen;
#endif
    return SCRIVO_REWIRE_LIBRARY_FOLDER;
}

void Rewire_system_library::release()
{
    // A call at count 0 changes nothing, so the count never drops below zero.
    if (m_use_count > 0 && --m_use_count == 0 && m_handle != nullptr) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

std::int32_t Rewire_system_library::bind(Rewire_library_entries& entries)
{
    if (m_handle == nullptr) {
        const std::filesystem::path from = folder();
        if (!from.is_absolute())
            return kRewireDeviceLibraryNotFound;
        for (const char* file : kLibraryFiles) {
            // An absolute path: the loader searches nowhere else.
            m_handle = dlopen((from / file).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (m_handle != nullptr)
                break;
        }
        if (m_handle == nullptr)
            return kRewireDeviceLibraryNotFound;
        Rewire_version_entry version = nullptr;
        std::int32_t major = 0;
        std::int32_t minor = 0;
        // Without the version entry both numbers stay 0 and are checked as version 0.0.
        if (resolve(m_handle, kRewireVersionEntryName, version))
            version(&major, &minor);
        // The major number must match exactly, while a newer minor one is accepted.
        if (major != kMajorVersion || minor < kMinorVersion) {
            dlclose(m_handle);
            m_handle = nullptr;
            return kRewireDeviceLibraryTooOld;
        }
        // Counted before the entries are resolved, so the failure path below can call release()
        // for a first and a later bind alike.
        m_use_count = 1;
    } else {
        ++m_use_count;
    }
    // Filled aside, so the caller gets a full table or an empty one, never a partial one.
    Rewire_library_entries found;
    const bool all =
        resolve(m_handle, "RWDOpenImp", found.open) && resolve(m_handle, "RWDIsCloseOKImp", found.isCloseOK) &&
        resolve(m_handle, "RWDCloseImp", found.close) &&
        resolve(m_handle, "RWIsReWireMixerAppRunningImp", found.isMixerAppRunning) &&
        resolve(m_handle, "RWDComCreateImp", found.comCreate) &&
        resolve(m_handle, "RWDComCheckConnectionImp", found.comCheckConnection) &&
        resolve(m_handle, "RWDComDestroyImp", found.comDestroy) &&
        resolve(m_handle, "RWDComDoesMessageFitImp", found.comDoesMessageFit) &&
        resolve(m_handle, "RWDComSendImp", found.comSend) && resolve(m_handle, "RWDComReadImp", found.comRead) &&
        resolve(m_handle, "RWDComBytesAvailableImp", found.comBytesAvailable);
    if (!all) {
        entries = Rewire_library_entries{};
        // Closes the library if this was the first bind; earlier users keep it open.
        release();
        return kRewireDeviceLibraryTooOld;
    }
    entries = found;
    return kRewireDeviceOk;
}

void Rewire_system_library::unbind(Rewire_library_entries& entries)
{
    entries = Rewire_library_entries{};
    release();
}
