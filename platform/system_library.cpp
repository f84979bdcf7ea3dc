/*
 * Loads libraries with dlopen, finds symbols in them and names the module behind an address,
 * turning failures into error text or an empty result.
 */
#include "platform/system_library.h"

#include <dlfcn.h>

namespace platform {

bool System_library::open(const char* file, std::string& error)
{
    m_file = file;
    // RTLD_NOW resolves undefined symbols here, so an unresolvable one fails open rather than a
    // later call.
    m_handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        // dlerror clears its message when read, so it is called once and kept.
        const char* why = dlerror();
        error = why != nullptr ? why : "Cannot load " + m_file;
        return false;
    }
    return true;
}

void* System_library::symbol(const char* name, std::string& error) const
{
    void* found = m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
    if (found == nullptr && error.empty())
        error = m_file + " has no " + name;
    return found;
}

std::string moduleFilePath(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    return info.dli_fname;
}

}  // namespace platform
