#include "platform/alsa_library.h"

#include "platform/crash_log.h"
#include "platform/system_library.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform {

namespace {

constexpr std::size_t kAlsaLineBytes = 400;

decltype(&::snd_strerror) g_alsa_strerror = nullptr;

// The library's own error lines (it prints them to stderr unless told
// otherwise) go into the log, off the terminal. Any thread, the device
// threads too: nothing here allocates.
void logAlsaError(const char* file, int line, const char* function, int err, const char* format, ...)
{
    char text[kAlsaLineBytes];
    int used = std::snprintf(text, sizeof text, "ALSA lib %s:%d:(%s) ", file != nullptr ? file : "?", line,
                             function != nullptr ? function : "?");
    if (used < 0)
        return;
    if (static_cast<std::size_t>(used) < sizeof text && format != nullptr) {
        std::va_list args;
        va_start(args, format);
        const int more = std::vsnprintf(text + used, sizeof text - used, format, args);
        va_end(args);
        if (more > 0)
            used += more;
    }
    if (err != 0 && g_alsa_strerror != nullptr && static_cast<std::size_t>(used) < sizeof text)
        used += std::snprintf(text + used, sizeof text - used, ": %s", g_alsa_strerror(err));
    // The library writes ASCII; any other byte shows as '?'.
    char16_t wide[kAlsaLineBytes];
    std::size_t length = 0;
    for (const char* c = text; *c != 0 && length < kAlsaLineBytes; ++c)
        wide[length++] = static_cast<unsigned char>(*c) < 0x80 ? static_cast<char16_t>(*c) : u'?';
    CrashLog::instance().add(LogLevel::warning, wide, length, false);
}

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
    if (ok) {
        g_alsa_strerror = f.strerror;
        f.lib_error_set_handler(&logAlsaError);
    }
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
