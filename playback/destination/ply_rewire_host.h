#pragma once
// The host side of ReWire as the mixer embeds it: hosted devices render into
// the ReWire channel strips. No ReWire library exists on this system, so the
// host opens nothing and renders nothing; the mixer drives it all the same.

#include "text/ustring.h"

#include <cstdint>

class Ply_mixer_interface;

class Ply_rewire_host {
public:
    // Dispatcher thread, while no render runs.
    bool prepare(std::int32_t sample_rate, std::uint32_t frames);
    // Audio thread.
    void update(bool playing, double whole_note_seconds, double position) noexcept;
    void render(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept;
    void idle(double seconds_rendered) noexcept;
    // Dispatcher thread. False with the user's text in error.
    bool open(std::int32_t sample_rate, std::uint32_t block_size, ustring& error);
    bool openDevices(ustring& error);
    bool close();
    bool canClose(ustring& error);
    bool isOpen() const { return false; }
    bool realTimeExport() const { return false; }
};
