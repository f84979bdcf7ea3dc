#pragma once
// Loading a plug-in module (a shared object) and finding its entry point
// ("VSTPluginMain", else "main"). Freeing gives the handle back; the code
// itself stays mapped for the rest of the process (see open). Any thread; a
// module is used by one owner at a time.

#include "platform/plugins/vst_abi.h"

#include <filesystem>
#include <string>

namespace platform {

class PluginModule {
public:
    PluginModule() = default;
    ~PluginModule() { close(); }
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;
    PluginModule(PluginModule&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    PluginModule& operator=(PluginModule&& other) noexcept;

    // False, with the loader's text in error, when the file cannot be loaded.
    bool open(const std::filesystem::path& path, std::string& error);
    // Null when the module has neither entry point.
    vst::EntryProc entryPoint() const;
    void close() noexcept;
    bool isOpen() const { return m_handle != nullptr; }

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

}  // namespace platform
