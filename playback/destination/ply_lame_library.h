#pragma once
// The LAME encoder, opened on first use: a process that never writes an MP3
// file does not load it at start-up. Only the MP3 renderer includes this.

#include <lame/lame.h>

#include <string>

// The encoder's functions that the renderer calls.
struct Ply_lame_library {
    decltype(&::lame_init) init;
    decltype(&::lame_close) close;
    decltype(&::lame_set_in_samplerate) set_in_samplerate;
    decltype(&::lame_set_out_samplerate) set_out_samplerate;
    decltype(&::lame_set_num_channels) set_num_channels;
    decltype(&::lame_set_quality) set_quality;
    decltype(&::lame_set_mode) set_mode;
    decltype(&::lame_set_VBR) set_VBR;
    decltype(&::lame_init_params) init_params;
    decltype(&::lame_encode_buffer_ieee_float) encode_buffer_ieee_float;
    decltype(&::lame_encode_flush) encode_flush;
    decltype(&::lame_get_lametag_frame) get_lametag_frame;
};

// The library, opened once; null when it or one of its functions cannot be
// found, with the reason in error. Any thread.
const Ply_lame_library* lameLibrary(std::string& error);
