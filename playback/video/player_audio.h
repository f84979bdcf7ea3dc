#pragma once
// The audio feature: renders audio streams, keeps and applies the volume,
// the mute and the channel volume. Settings made before a file is ready are
// applied when it is, and survive from one file to the next.

#include "playback/video/player_feature.h"

#include <array>
#include <mutex>

namespace video {

class IPlayerAudio {
public:
    virtual ~IPlayerAudio() = default;
    virtual Result setVolume(float volume) = 0;
    virtual Result getVolume(float* volume) = 0;
    virtual Result setMute(bool mute) = 0;
    virtual Result getMute(bool* mute) = 0;
    virtual Result setChannelVolume(float volume) = 0;
};

// Any thread; the player calls the common part under its lock.
class PlayerAudio final : public PlayerFeature<IPlayerAudio> {
public:
    static constexpr int kMaxChannels = 32;

    Result onTopologyReady(MediaSession& session) override;
    Result reset() override;
    Result onSessionEvent(std::uint32_t type, Result status, const SessionEvent& event) override;
    Result addBranch(StreamKind kind, Branch& branch) override;

    Result setVolume(float volume) override;
    Result getVolume(float* volume) override;
    Result setMute(bool mute) override;
    Result getMute(bool* mute) override;
    Result setChannelVolume(float volume) override;

private:
    std::recursive_mutex m_mutex;
    float m_volume = 1.0f;
    bool m_mute = false;
    float m_channel_volume = 1.0f;
    std::array<float, kMaxChannels> m_channel_volumes{};
    // The session as its master volume and as its per-channel volume.
    MediaSession* m_simple_volume = nullptr;
    MediaSession* m_stream_volume = nullptr;
};

}  // namespace video
