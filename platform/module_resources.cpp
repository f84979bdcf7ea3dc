#include "platform/module_resources.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <strings.h>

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

// The table the module itself exports; only a symbol defined inside that
// module counts, never one of a library it depends on.
std::span<const ModuleResource> exportedTable(std::uintptr_t module)
{
    if (module == 0)
        return {};
    void* handle = nullptr;
    if (module == hostModuleHandle()) {
        handle = ::dlopen(nullptr, RTLD_LAZY);
    } else {
        Dl_info info{};
        if (::dladdr(reinterpret_cast<const void*>(module), &info) == 0 || info.dli_fname == nullptr ||
            reinterpret_cast<std::uintptr_t>(info.dli_fbase) != module)
            return {};
        handle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    }
    if (handle == nullptr)
        return {};
    std::span<const ModuleResource> table;
    const auto* symbol = static_cast<const ModuleResourceTable*>(::dlsym(handle, kModuleResourceSymbol));
    if (symbol != nullptr && moduleHandleOf(symbol) == module && symbol->entries != nullptr)
        table = std::span<const ModuleResource>(symbol->entries, symbol->count);
    // The module stays loaded: its owner holds it, this look-up only borrowed it.
    ::dlclose(handle);
    return table;
}

std::span<const ModuleResource> tableOf(std::uintptr_t module)
{
    {
        const std::lock_guard<std::mutex> hold(tableLock());
        const auto found = tables().find(module);
        if (found != tables().end())
            return found->second;
    }
    return exportedTable(module);
}

}  // namespace

std::uintptr_t moduleHandleOf(const void* address)
{
    Dl_info info{};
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
    for (const ModuleResource& resource : tableOf(effective(module))) {
        if (resource.name != nullptr && ::strcasecmp(name.c_str(), resource.name) == 0)
            return &resource;
    }
    return nullptr;
}

std::span<const ModuleResource> moduleResources(std::uintptr_t module)
{
    return tableOf(effective(module));
}

}  // namespace platform
