#include "platform/plugins/plugin_module.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <system_error>

namespace platform {

bool PluginModule::open(const std::filesystem::path& path, std::string& error)
{
    close();
    // Local symbols: two plug-ins built from one framework must not share its
    // globals. Bound at once, so that a missing symbol fails here and not in
    // the middle of a block. Never unmapped: plug-ins leave threads of their
    // frameworks running after their last handle is closed, and unmapping
    // their code would crash the process on those threads.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_handle == nullptr) {
        const char* text = ::dlerror();
        error = text != nullptr ? text : "dlopen failed";
        return false;
    }
    return true;
}

vst::EntryProc PluginModule::entryPoint() const
{
    if (m_handle == nullptr)
        return nullptr;
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = ::dlsym(m_handle, name))
            return reinterpret_cast<vst::EntryProc>(symbol);
    }
    return nullptr;
}

void PluginModule::close() noexcept
{
    freeModuleHandle(m_handle);
    m_handle = nullptr;
}

void freeModuleHandle(void* handle) noexcept
{
    if (handle != nullptr)
        ::dlclose(handle);
}

void* moduleSymbol(void* handle, const char* name) noexcept
{
    if (handle == nullptr || name == nullptr)
        return nullptr;
    return ::dlsym(handle, name);
}

void* mainModuleHandle() noexcept
{
    void* handle = ::dlopen(nullptr, RTLD_LAZY);
    // The main program stays loaded: its count need not be kept.
    if (handle != nullptr)
        ::dlclose(handle);
    return handle;
}

std::filesystem::path modulePath(void* handle)
{
    if (handle == nullptr)
        return {};
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return {};
    std::error_code ec;
    if (handle == mainModuleHandle() || map->l_name == nullptr || map->l_name[0] == 0) {
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::filesystem::path() : exe;
    }
    Dl_info info{};
    const char* name = map->l_name;
    if (::dladdr(map->l_ld, &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] == '/')
        name = info.dli_fname;
    const std::filesystem::path path = std::filesystem::weakly_canonical(name, ec);
    return ec ? std::filesystem::path(name).lexically_normal() : path;
}

namespace {

int collectModule(dl_phdr_info* info, size_t, void* data)
{
    auto& handles = *static_cast<std::vector<void*>*>(data);
    void* handle = nullptr;
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == 0) {
        // The main program, or the kernel's virtual object with no file.
        if (handles.empty())
            handle = mainModuleHandle();
    } else {
        handle = ::dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
        // Loaded by someone else, who keeps it: our count is given back.
        if (handle != nullptr)
            ::dlclose(handle);
    }
    if (handle != nullptr && std::find(handles.begin(), handles.end(), handle) == handles.end())
        handles.push_back(handle);
    return 0;
}

}  // namespace

std::vector<void*> loadedModules()
{
    std::vector<void*> handles;
    ::dl_iterate_phdr(&collectModule, &handles);
    return handles;
}

}  // namespace platform
