/*
 * Holds the volume, mute and channel volume of the player and carries them from one session to the
 * next. The setters pass a value to the attached session and remember it, or just remember it when
 * none is attached; onTopologyReady attaches a new session and applies what was remembered, and
 * reset detaches it. The mutex is recursive because these methods call one another while holding
 * it.
 */
#include "playback/video/player_audio.h"

#include <algorithm>

namespace video {

Result PlayerAudio::addBranch(StreamKind kind, Branch& branch)
{
    if (kind != StreamKind::audio)
        return kInvalidMediaType;
    branch = Branch::audio;
    return kOk;
}

Result PlayerAudio::onTopologyReady(MediaSession& session)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Detaches first, so that a session without audio leaves both pointers null and the setters
    // below merely store their values again.
    reset();
    if (session.hasAudio()) {
        m_simple_volume = &session;
        m_stream_volume = &session;
    }
    setVolume(m_volume);
    setMute(m_mute);
    setChannelVolume(m_channel_volume);
    return kOk;
}

// The pointers own nothing, so the player calls this before it closes the session. The remembered
// settings stay.
Result PlayerAudio::reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_simple_volume = nullptr;
    m_stream_volume = nullptr;
    return kOk;
}

Result PlayerAudio::onSessionEvent(std::uint32_t type, Result status, const SessionEvent& event)
{
    (void)status;
    (void)event;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The session's volume may change without a call to the setters, so both values are read back
    // for the getters and the next session.
    if (type == kVolumeChangedEvent && m_simple_volume) {
        m_volume = m_simple_volume->volume();
        m_mute = m_simple_volume->muted();
    }
    return kOk;
}

Result PlayerAudio::setVolume(float volume)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_simple_volume) {
        const Result result = m_simple_volume->setVolume(volume);
        // A refused change returns before the store, so the remembered volume stays as it was.
        if (failed(result))
            return result;
    }
    m_volume = volume;
    return kOk;
}

Result PlayerAudio::getVolume(float* volume)
{
    if (!volume)
        return kPointerRequired;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    *volume = m_volume;
    return kOk;
}

Result PlayerAudio::setMute(bool mute)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_simple_volume) {
        const Result result = m_simple_volume->setMute(mute);
        if (failed(result))
            return result;
    }
    m_mute = mute;
    return kOk;
}

Result PlayerAudio::getMute(bool* mute)
{
    if (!mute)
        return kPointerRequired;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    *mute = m_mute;
    return kOk;
}

Result PlayerAudio::setChannelVolume(float volume)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_stream_volume) {
        m_channel_volume = volume;
        return kOk;
    }
    m_channel_volumes.fill(volume);
    // One value goes to every channel, but no more than kMaxChannels are sent: with a limit of 8,
    // a stream of 10 would have its first 8 set.
    const int channels = std::min(m_stream_volume->audioChannels(), kMaxChannels);
    const Result result = m_stream_volume->setChannelVolumes(m_channel_volumes.data(), channels);
    if (succeeded(result))
        m_channel_volume = volume;
    return result;
}

}  // namespace video
