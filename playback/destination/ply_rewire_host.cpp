/*
 * Does no ReWire work: open fills in error and returns false, while prepare, openDevices, close
 * and canClose report success, so a caller that checks them carries on. The audio-thread calls
 * return at once and leave the mixer's buffers as they are.
 */
#include "playback/destination/ply_rewire_host.h"

bool Ply_rewire_host::prepare(std::int32_t /*sample_rate*/, std::uint32_t /*frames*/)
{
    return true;
}

void Ply_rewire_host::update(bool /*playing*/, double /*whole_note_seconds*/, double /*position*/) noexcept {}

void Ply_rewire_host::render(Ply_mixer_interface& /*mixer*/, std::uint32_t /*frames*/) noexcept {}

void Ply_rewire_host::idle(double /*seconds_rendered*/) noexcept {}

bool Ply_rewire_host::open(std::int32_t /*sample_rate*/, std::uint32_t /*block_size*/, ustring& error)
{
    error = u"Unable to open ReWire subsystem (error 1).";
    return false;
}

bool Ply_rewire_host::openDevices(ustring& /*error*/)
{
    return true;
}

bool Ply_rewire_host::close()
{
    return true;
}

bool Ply_rewire_host::canClose(ustring& /*error*/)
{
    return true;
}
