#pragma once
// The seeking feature: starts, pauses, stops, seeks and changes the rate of
// the session. The session takes one transport command at a time, so the
// feature keeps the command that waits for its confirmation and queues the
// next one until then.

#include "playback/video/player_feature.h"

#include <mutex>

namespace video {

class IPlayerSeeking {
public:
    virtual ~IPlayerSeeking() = default;
    virtual Result canSeek(bool* can) = 0;
    virtual Result getDuration(std::uint64_t* duration) = 0;
    virtual Result getCurrentPosition(std::int64_t* position) = 0;
    virtual Result setPosition(std::int64_t position) = 0;
    virtual Result canScrub(bool* can) = 0;
    virtual Result scrub(bool on) = 0;
    virtual Result canFastForward(bool* can) = 0;
    virtual Result canRewind(bool* can) = 0;
    virtual Result setRate(float rate) = 0;
    virtual Result fastForward() = 0;
    virtual Result rewind() = 0;
};

// Any thread; its lock guards every field.
class PlayerSeeking final : public PlayerFeature<IPlayerSeeking> {
public:
    enum class Pending : int { none = 0, command = 1, seek = 2 };
    enum class State : int { stopped = 1, started = 2, paused = 3 };
    enum class Command : int { none = 0, stop = 1, start = 2, pause = 3, seek = 4 };

    Result onTopologyReady(MediaSession& session) override;
    Result reset() override;
    Result onSessionEvent(std::uint32_t type, Result status, const SessionEvent& event) override;

    Result canSeek(bool* can) override;
    Result getDuration(std::uint64_t* duration) override;
    Result getCurrentPosition(std::int64_t* position) override;
    Result setPosition(std::int64_t position) override;
    Result canScrub(bool* can) override;
    Result scrub(bool on) override;
    Result canFastForward(bool* can) override;
    Result canRewind(bool* can) override;
    Result setRate(float rate) override;
    Result fastForward() override;
    Result rewind() override;

    // The player's transport commands.
    Result start();
    Result pause();
    Result stop();

    // For tests and diagnostics.
    State state() const;
    float currentRate() const;
    Pending pending() const;

private:
    Result completeCommand(State confirmed);
    Result applyRate(float rate, bool thinned);
    Result runQueued(Command command);
    void queueCommand(Command command);
    Result sendCommand(State next, Result (MediaSession::*command)());

    mutable std::recursive_mutex m_mutex;
    Pending m_pending = Pending::none;
    State m_state = State::stopped;
    float m_current_rate = 1.0f;
    std::int64_t m_pending_position = 0;
    Command m_queued = Command::none;
    float m_requested_rate = 1.0f;
    bool m_requested_thinning = false;
    std::int64_t m_queued_position = 0;
    std::uint32_t m_capabilities = 0;
    bool m_can_scrub = false;
    std::uint64_t m_duration = 0;
    float m_saved_rate = 1.0f;
    // The session, as session, rate control, rate support and clock.
    MediaSession* m_session = nullptr;
    MediaSession* m_rate_control = nullptr;
    MediaSession* m_rate_support = nullptr;
    MediaSession* m_clock = nullptr;
};

}  // namespace video
