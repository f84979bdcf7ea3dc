#pragma once
// libjack, opened on first use: a process that never plays through JACK
// does not load it, nor the libraries it brings, at start-up. Only the
// JACK client includes this.

#include <jack/jack.h>

#include <string>

namespace platform {

// The library's functions that the client calls.
struct Jack_library {
    decltype(&::jack_client_open) client_open;
    decltype(&::jack_client_close) client_close;
    decltype(&::jack_get_version) get_version;
    decltype(&::jack_set_error_function) set_error_function;
    decltype(&::jack_set_info_function) set_info_function;
    decltype(&::jack_set_process_callback) set_process_callback;
    decltype(&::jack_set_buffer_size_callback) set_buffer_size_callback;
    decltype(&::jack_set_sample_rate_callback) set_sample_rate_callback;
    decltype(&::jack_set_thread_init_callback) set_thread_init_callback;
    decltype(&::jack_on_shutdown) on_shutdown;
    decltype(&::jack_get_sample_rate) get_sample_rate;
    decltype(&::jack_get_buffer_size) get_buffer_size;
    decltype(&::jack_get_ports) get_ports;
    decltype(&::jack_free) free;
    decltype(&::jack_port_register) port_register;
    decltype(&::jack_port_name) port_name;
    decltype(&::jack_port_get_buffer) port_get_buffer;
    decltype(&::jack_activate) activate;
    decltype(&::jack_deactivate) deactivate;
    decltype(&::jack_connect) connect;
};

// The library, opened once; null when it or one of its functions cannot be
// found, with the reason in error. Any thread.
const Jack_library* jackLibrary(std::string& error);

}  // namespace platform
