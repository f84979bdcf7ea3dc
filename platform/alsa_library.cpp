#include "platform/alsa_library.h"

#include "platform/system_library.h"

#include <string>

namespace platform {

namespace {

struct Loaded_alsa {
    Alsa_library functions{};
    bool ok = false;
    std::string error;
};

Loaded_alsa loadAlsa()
{
    Loaded_alsa loaded;
    System_library library;
    std::string& e = loaded.error;
    if (!library.open("libasound.so.2", e))
        return loaded;
    Alsa_library& f = loaded.functions;
    bool ok = true;
    // dlsym gives each name's default version, the one the headers declare.
#define SCRIVO_ALSA_FIND(name) ok &= library.find("snd_" #name, f.name, e);
    SCRIVO_ALSA_FUNCTIONS(SCRIVO_ALSA_FIND)
#undef SCRIVO_ALSA_FIND
    loaded.ok = ok;
    return loaded;
}

}  // namespace

const Alsa_library* alsaLibrary(const char*& error)
{
    static const Loaded_alsa loaded = loadAlsa();
    if (!loaded.ok) {
        error = loaded.error.c_str();
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace platform
