/*
 * Opens the LAME shared library at run time and looks up the encoder functions by name. The first
 * call to lameLibrary runs loadLame; the outcome, success or failure, stays in a static that later
 * calls read.
 */
#include "playback/destination/ply_lame_library.h"

#include "platform/system_library.h"

namespace {

struct Loaded_lame {
    Ply_lame_library functions{};
    bool ok = false;
    std::string error;
};

Loaded_lame loadLame()
{
    Loaded_lame loaded;
    platform::System_library library;
    std::string& e = loaded.error;
    if (!library.open("libmp3lame.so.0", e))
        return loaded;
    Ply_lame_library& f = loaded.functions;
    // The single & evaluates both sides, so each name is looked up even after one has failed; &&
    // would stop at the first.
    loaded.ok = library.find("lame_init", f.init, e) & library.find("lame_close", f.close, e) &
                library.find("lame_set_in_samplerate", f.set_in_samplerate, e) &
                library.find("lame_set_out_samplerate", f.set_out_samplerate, e) &
                library.find("lame_set_num_channels", f.set_num_channels, e) &
                library.find("lame_set_quality", f.set_quality, e) & library.find("lame_set_mode", f.set_mode, e) &
                library.find("lame_set_VBR", f.set_VBR, e) & library.find("lame_init_params", f.init_params, e) &
                library.find("lame_encode_buffer_ieee_float", f.encode_buffer_ieee_float, e) &
                library.find("lame_encode_flush", f.encode_flush, e) &
                library.find("lame_get_lametag_frame", f.get_lametag_frame, e);
    return loaded;
}

}  // namespace

const Ply_lame_library* lameLibrary(std::string& error)
{
    // Initialised once even when threads race here. A failure is kept too: later calls return the
    // same error without trying again.
    static const Loaded_lame loaded = loadLame();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}
