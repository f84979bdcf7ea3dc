#include "playback/destination/ply_lame_library.h"

#include <dlfcn.h>

namespace {

constexpr const char* kLameLibraryFile = "libmp3lame.so.0";

struct Loaded_lame {
    Ply_lame_library functions{};
    bool ok = false;
    std::string error;
};

template <class Function>
bool findLameFunction(void* handle, const char* name, Function& out, std::string& error)
{
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (out == nullptr && error.empty())
        error = std::string(kLameLibraryFile) + " has no " + name;
    return out != nullptr;
}

Loaded_lame loadLame()
{
    Loaded_lame loaded;
    // Kept open for the life of the process.
    void* handle = dlopen(kLameLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.error = why != nullptr ? why : std::string("Cannot load ") + kLameLibraryFile;
        return loaded;
    }
    Ply_lame_library& f = loaded.functions;
    std::string& e = loaded.error;
    loaded.ok = findLameFunction(handle, "lame_init", f.init, e) & findLameFunction(handle, "lame_close", f.close, e) &
                findLameFunction(handle, "lame_set_in_samplerate", f.set_in_samplerate, e) &
                findLameFunction(handle, "lame_set_out_samplerate", f.set_out_samplerate, e) &
                findLameFunction(handle, "lame_set_num_channels", f.set_num_channels, e) &
                findLameFunction(handle, "lame_set_quality", f.set_quality, e) &
                findLameFunction(handle, "lame_set_mode", f.set_mode, e) &
                findLameFunction(handle, "lame_set_VBR", f.set_VBR, e) &
                findLameFunction(handle, "lame_init_params", f.init_params, e) &
                findLameFunction(handle, "lame_encode_buffer_ieee_float", f.encode_buffer_ieee_float, e) &
                findLameFunction(handle, "lame_encode_flush", f.encode_flush, e) &
                findLameFunction(handle, "lame_get_lametag_frame", f.get_lametag_frame, e);
    return loaded;
}

}  // namespace

const Ply_lame_library* lameLibrary(std::string& error)
{
    static const Loaded_lame loaded = loadLame();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}
