/*
 * Loads libjack at run time and hands out one shared table of its functions, so the program can
 * start without JACK installed. The first jackLibrary call does the loading; later calls return
 * the same table or the same error text.
 */
#include "platform/audio/jack_library.h"

#include "platform/system_library.h"

namespace platform {

namespace {

struct Loaded_jack {
    Jack_library functions{};
    bool ok = false;
    std::string error;
};

Loaded_jack loadJack()
{
    Loaded_jack loaded;
    System_library library;
    std::string& e = loaded.error;
    if (!library.open("libjack.so.0", e))
        return loaded;
    Jack_library& f = loaded.functions;
    // Uses & rather than &&, so each lookup runs even after another has failed. One missing name
    // is enough to leave ok false and withhold the whole table.
    loaded.ok =
        library.find("jack_client_open", f.client_open, e) & library.find("jack_client_close", f.client_close, e) &
        library.find("jack_get_version", f.get_version, e) &
        library.find("jack_set_error_function", f.set_error_function, e) &
        library.find("jack_set_info_function", f.set_info_function, e) &
        library.find("jack_set_process_callback", f.set_process_callback, e) &
        library.find("jack_set_buffer_size_callback", f.set_buffer_size_callback, e) &
        library.find("jack_set_sample_rate_callback", f.set_sample_rate_callback, e) &
        library.find("jack_set_thread_init_callback", f.set_thread_init_callback, e) &
        library.find("jack_on_shutdown", f.on_shutdown, e) &
        library.find("jack_get_sample_rate", f.get_sample_rate, e) &
        library.find("jack_get_buffer_size", f.get_buffer_size, e) & library.find("jack_get_ports", f.get_ports, e) &
        library.find("jack_free", f.free, e) & library.find("jack_port_register", f.port_register, e) &
        library.find("jack_port_name", f.port_name, e) & library.find("jack_port_get_buffer", f.port_get_buffer, e) &
        library.find("jack_activate", f.activate, e) & library.find("jack_deactivate", f.deactivate, e) &
        library.find("jack_connect", f.connect, e);
    return loaded;
}

}  // namespace

const Jack_library* jackLibrary(std::string& error)
{
    // Initialised once, even when threads arrive together. A failure is kept too: installing JACK
    // later has no effect until the process restarts.
    static const Loaded_jack loaded = loadJack();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace platform
