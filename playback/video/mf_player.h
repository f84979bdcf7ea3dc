#pragma once
// The media player: plays one film into one window through a media session
// and its three features (audio, video, seeking). It reports only by
// posting messages to its window: 0x9000 with the new state, 0x9001 with a
// failing result, 0x9002 with a note (player_codes.h).
//
// Threads: the program calls it from the video thread and, for the first
// open, from a score window's thread; the session's threads call its
// handlers. One lock serialises them all, except getFeature.

#include "playback/video/player_audio.h"
#include "playback/video/player_seeking.h"
#include "playback/video/player_video.h"
#include "playback/video/player_window.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace video {

enum class PlayerState : int {
    closed = 0,
    opening = 1,
    ready = 2,
    started = 3,
    paused = 4,
    ended = 5,
    buffering = 6,
    shut_down = 7,
};

// Makes the media session of one open; the listener outlives the session.
using SessionFactory =
    std::function<std::unique_ptr<platform::media::MediaSession>(platform::media::SessionListener& listener)>;
// Sessions over GStreamer with the given options.
SessionFactory mediaSessionFactory(const platform::media::SessionOptions& options = {});

class MFPlayer final : private platform::media::SessionListener {
public:
    // How long closing waits for the session to confirm.
    static constexpr std::chrono::milliseconds kCloseWait{5000};

    static Result createPlayer(PlayerWindow* window, std::unique_ptr<MFPlayer>* out,
                               SessionFactory factory = mediaSessionFactory());
    ~MFPlayer() override;
    MFPlayer(const MFPlayer&) = delete;
    MFPlayer& operator=(const MFPlayer&) = delete;

    // A local file's path, UTF-16, zero-terminated.
    Result openUrl(const char16_t* url);
    Result cancelOpen();
    Result play();
    Result pause();
    Result shutdown();
    // The first feature that has the interface; it lives as long as the
    // player is not shut down.
    template <class Interface>
    Result getFeature(Interface** out);
    Result getState(int* state);

private:
    MFPlayer(PlayerWindow* window, SessionFactory factory);

    platform::media::Branch onStream(MediaSession& session, const platform::media::StreamOffer& offer) override;
    void onOpened(MediaSession& session, Result status) override;
    void onEvent(MediaSession& session, const SessionEvent& event) override;
    void onFrame(MediaSession& session) override;

    Result cancelOpenLocked();
    Result closeSession(std::unique_lock<std::recursive_mutex>& lock);
    void fail(Result result);
    void setState(PlayerState state, bool notify);
    void post(std::uint32_t message, std::intptr_t first, std::intptr_t second);

    std::array<std::unique_ptr<IPlayerFeature>, 3> m_features;
    SessionFactory m_factory;
    std::unique_ptr<MediaSession> m_session;
    // The session being closed, whose close confirmation is awaited.
    MediaSession* m_closing = nullptr;
    std::recursive_mutex m_mutex;
    PlayerWindow* m_window = nullptr;
    std::atomic<PlayerState> m_state{PlayerState::closed};
    std::mutex m_close_mutex;
    std::condition_variable m_close_event;
    bool m_close_signalled = false;
};

template <class Interface>
Result MFPlayer::getFeature(Interface** out)
{
    if (!out)
        return kPointerRequired;
    if (m_state.load() == PlayerState::shut_down)
        return kShutDown;
    for (const std::unique_ptr<IPlayerFeature>& feature : m_features)
        if (auto* found = dynamic_cast<Interface*>(feature.get())) {
            *out = found;
            return kOk;
        }
    return kNoInterface;
}

}  // namespace video
