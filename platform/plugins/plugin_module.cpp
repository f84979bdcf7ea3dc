#include "platform/plugins/plugin_module.h"

#include <dlfcn.h>

namespace platform {

PluginModule& PluginModule::operator=(PluginModule&& other) noexcept
{
    if (this != &other) {
        close();
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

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

}  // namespace platform
