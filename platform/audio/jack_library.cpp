#include "platform/audio/jack_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

constexpr const char* kJackLibraryFile = "libjack.so.0";

struct Loaded_jack {
    Jack_library functions{};
    bool ok = false;
    std::string error;
};

template <class Function>
bool findFunction(void* handle, const char* name, Function& out, std::string& error)
{
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (out == nullptr && error.empty())
        error = std::string(kJackLibraryFile) + " has no " + name;
    return out != nullptr;
}

Loaded_jack loadJack()
{
    Loaded_jack loaded;
    // Kept open for the life of the process: clients and their callbacks
    // may outlive any one user.
    void* handle = dlopen(kJackLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.error = why != nullptr ? why : std::string("Cannot load ") + kJackLibraryFile;
        return loaded;
    }
    Jack_library& f = loaded.functions;
    std::string& e = loaded.error;
    loaded.ok = findFunction(handle, "jack_client_open", f.client_open, e) &
                findFunction(handle, "jack_client_close", f.client_close, e) &
                findFunction(handle, "jack_get_version", f.get_version, e) &
                findFunction(handle, "jack_set_error_function", f.set_error_function, e) &
                findFunction(handle, "jack_set_info_function", f.set_info_function, e) &
                findFunction(handle, "jack_set_process_callback", f.set_process_callback, e) &
                findFunction(handle, "jack_set_buffer_size_callback", f.set_buffer_size_callback, e) &
                findFunction(handle, "jack_set_sample_rate_callback", f.set_sample_rate_callback, e) &
                findFunction(handle, "jack_set_thread_init_callback", f.set_thread_init_callback, e) &
                findFunction(handle, "jack_on_shutdown", f.on_shutdown, e) &
                findFunction(handle, "jack_get_sample_rate", f.get_sample_rate, e) &
                findFunction(handle, "jack_get_buffer_size", f.get_buffer_size, e) &
                findFunction(handle, "jack_get_ports", f.get_ports, e) &
                findFunction(handle, "jack_free", f.free, e) &
                findFunction(handle, "jack_port_register", f.port_register, e) &
                findFunction(handle, "jack_port_name", f.port_name, e) &
                findFunction(handle, "jack_port_get_buffer", f.port_get_buffer, e) &
                findFunction(handle, "jack_activate", f.activate, e) &
                findFunction(handle, "jack_deactivate", f.deactivate, e) &
                findFunction(handle, "jack_connect", f.connect, e);
    return loaded;
}

}  // namespace

const Jack_library* jackLibrary(std::string& error)
{
    static const Loaded_jack loaded = loadJack();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace platform
