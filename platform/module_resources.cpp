#include "platform/module_resources.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex& tableLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::uintptr_t, std::span<const ModuleResource>>& tables()
{
    static std::map<std::uintptr_t, std::span<const ModuleResource>> registered;
    return registered;
}

std::uintptr_t effective(std::uintptr_t module)
{
    return module == 0 ? hostModuleHandle() : module;
}

}  // namespace

std::uintptr_t moduleHandleOf(const void* address)
{
    Dl_info info {};
    if (address == nullptr || ::dladdr(address, &info) == 0)
        return 0;
    return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

std::uintptr_t hostModuleHandle()
{
    // The program's own headers lie in the program's image.
    static const std::uintptr_t handle = moduleHandleOf(reinterpret_cast<const void*>(::getauxval(AT_PHDR)));
    return handle;
}

void registerModuleResources(std::uintptr_t module, std::span<const ModuleResource> resources)
{
    const std::lock_guard<std::mutex> hold(tableLock());
    tables()[effective(module)] = resources;
}

void unregisterModuleResources(std::uintptr_t module)
{
    const std::lock_guard<std::mutex> hold(tableLock());
    tables().erase(effective(module));
}

const ModuleResource* findModuleResource(std::uintptr_t module, const std::string& name)
{
    const std::lock_guard<std::mutex> hold(tableLock());
    const auto found = tables().find(effective(module));
    if (found == tables().end())
        return nullptr;
    for (const ModuleResource& resource : found->second) {
        if (resource.name != nullptr && name == resource.name)
            return &resource;
    }
    return nullptr;
}

std::span<const ModuleResource> moduleResources(std::uintptr_t module)
{
    const std::lock_guard<std::mutex> hold(tableLock());
    const auto found = tables().find(effective(module));
    return found == tables().end() ? std::span<const ModuleResource>() : found->second;
}

}  // namespace platform
