#pragma once
// Loading a plug-in module (a shared object) and finding its entry point
// ("VSTPluginMain", else "main"). Freeing gives the handle back; the code
// itself stays mapped for the rest of the process (see open). Any thread; a
// module is used by one owner at a time.

#include "platform/plugins/vst_abi.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

void* moduleSymbol(void* handle, const char* name) noexcept;

class PluginModule {
public:
    PluginModule() = default;
    ~PluginModule() { close(); }
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;
    PluginModule(PluginModule&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    // Takes over a handle of dlopen.
    explicit PluginModule(void* handle) noexcept : m_handle(handle) {}

    // False, with the loader's text in error, when the file cannot be loaded.
    bool open(const std::filesystem::path& path, std::string& error);
    // Null when the module has neither entry point.
    vst::EntryProc entryPoint() const;
    void close() noexcept;
    bool isOpen() const { return m_handle != nullptr; }
    void* handle() const { return m_handle; }
    // The exported symbol of that name; null when there is none.
    void* symbol(const char* name) const { return moduleSymbol(m_handle, name); }

    // Hands the handle over to a plain record; the caller frees it with
    // freeModuleHandle.
    void* release() noexcept
    {
        void* handle = m_handle;
        m_handle = nullptr;
        return handle;
    }

private:
    void* m_handle = nullptr;
};

void freeModuleHandle(void* handle) noexcept;

// The exported symbol of a loaded module's handle; null when there is none.
void* moduleSymbol(void* handle, const char* name) noexcept;
// The handle of the process's main executable (not to be freed).
void* mainModuleHandle() noexcept;
// The file of a loaded module (its link map's address through dladdr; the
// main executable's through /proc/self/exe); empty when it cannot be had.
std::filesystem::path modulePath(void* handle);
// The handles of the modules the process has loaded, in load order, the
// main executable first, each once. The handles are not to be freed; they
// stay valid while their modules stay loaded.
std::vector<void*> loadedModules();

}  // namespace platform
