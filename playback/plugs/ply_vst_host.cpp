#include "playback/plugs/ply_vst_host.h"

#include "dsp/audio_buffer.h"

std::uint32_t Ply_vst_host::processTrackEffects(std::int32_t /*document*/, std::int32_t /*track*/,
                                                BufferChain& /*chain*/, std::uint32_t /*frames*/) noexcept
{
    // Each effect that runs reads buffer k and writes k + 1; with none the
    // signal stays where the caller put it.
    return 0;
}

void Ply_vst_host::updateTransport(bool playing, double whole_note_seconds, double position) noexcept
{
    m_quarter_position = position * 4.0;
    if (whole_note_seconds > 0.0)
        m_tempo = 4.0 / whole_note_seconds * 60.0;
    m_transport_changed = playing != m_playing;
    m_playing = playing;
}

void Ply_vst_host::setSamplePosition(double frames) noexcept
{
    m_sample_position = frames;
}

void Ply_vst_host::beginBlock() noexcept {}

void Ply_vst_host::clearMidiQueues() noexcept {}

void Ply_vst_host::addEffectTracks(std::int32_t /*row*/, std::set<std::uint32_t>& /*tracks*/) const {}

Ply_vst_host* getVstHost()
{
    static Ply_vst_host host;
    return &host;
}
