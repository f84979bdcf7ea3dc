/*
 * Sends transport and rate commands to a media session that confirms them through events. A
 * command goes out at once when nothing is pending; otherwise it waits in a single queue slot,
 * where a later command can replace it. onSessionEvent matches a confirmation to the awaited
 * state, then applies a rate requested in the meantime and runs the queued command. The lock is
 * recursive because methods holding it call one another, and a session may confirm from inside the
 * call that commanded it. onTopologyReady has to come first: without its session pointers,
 * commands return kInvalidRequest.
 */
#include "playback/video/player_seeking.h"

namespace video {

namespace ev = platform::media::event;
namespace cap = platform::media::capability;

Result PlayerSeeking::onTopologyReady(MediaSession& session)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    reset();
    m_capabilities = session.capabilities();
    m_duration = session.duration();
    // Without a clock time the four session pointers stay null, so commands are refused and
    // canSeek answers false even though capabilities and duration are kept.
    if (session.clockTime()) {
        m_clock = &session;
        m_rate_control = &session;
        m_rate_support = &session;
        m_can_scrub = session.rateSupported(0, true);
        m_session = &session;
    }
    return kOk;
}

// Forgets the session without sending it anything. A confirmation that arrives afterwards is
// ignored, because completeCommand returns early when nothing is pending.
Result PlayerSeeking::reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_saved_rate = 1.0f;
    m_capabilities = 0;
    m_can_scrub = false;
    m_duration = 0;
    m_clock = m_session = m_rate_control = m_rate_support = nullptr;
    m_pending = Pending::none;
    m_state = State::stopped;
    m_current_rate = 1.0f;
    m_pending_position = 0;
    m_queued_position = 0;
    m_requested_thinning = false;
    m_queued = Command::none;
    m_requested_rate = 1.0f;
    return kOk;
}

void PlayerSeeking::queueCommand(Command command)
{
    m_queued = command;
}

Result PlayerSeeking::start()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pending != Pending::none) {
        // A queued seek starts playback itself; a start must not replace it.
        if (m_queued != Command::seek)
            queueCommand(Command::start);
        return kOk;
    }
    return sendCommand(State::started, &MediaSession::start);
}

// Sends a command to the session, its state set before the call (a session
// may confirm from inside it) and put back when the session refuses.
Result PlayerSeeking::sendCommand(State next, Result (MediaSession::*command)())
{
    if (!m_session)
        return kInvalidRequest;
    const State before = m_state;
    m_state = next;
    // Set before the call as well: completeCommand would drop a confirmation from inside the call
    // if nothing were pending yet.
    m_pending = Pending::command;
    const Result result = (m_session->*command)();
    if (failed(result)) {
        m_state = before;
        m_pending = Pending::none;
    }
    return result;
}

Result PlayerSeeking::pause()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pending != Pending::none) {
        // Unlike start, a pause or stop does replace a queued seek, and the queued position then
        // no longer counts.
        queueCommand(Command::pause);
        return kOk;
    }
    return sendCommand(State::paused, &MediaSession::pause);
}

Result PlayerSeeking::stop()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pending != Pending::none) {
        queueCommand(Command::stop);
        return kOk;
    }
    return sendCommand(State::stopped, &MediaSession::stop);
}

// Seeks by starting the session at the position, so a paused or stopped session ends up started.
// While a command is pending the last seek wins: with one in flight, seeks to 20 and then 30 send
// just 30 afterwards.
Result PlayerSeeking::setPosition(std::int64_t position)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pending != Pending::none) {
        queueCommand(Command::seek);
        m_queued_position = position;
        return kOk;
    }
    if (!m_session)
        return kInvalidRequest;
    const State before = m_state;
    m_state = State::started;
    m_pending = Pending::seek;
    m_pending_position = position;
    const Result result = m_session->startAt(position);
    if (failed(result)) {
        m_state = before;
        m_pending = Pending::none;
    }
    return result;
}

Result PlayerSeeking::runQueued(Command command)
{
    switch (command) {
    case Command::stop:
        return stop();
    case Command::start:
        return start();
    case Command::pause:
        return pause();
    case Command::seek:
        return setPosition(m_queued_position);
    case Command::none:
        break;
    }
    return kOk;
}

// Ends the wait for a command. The rate goes first, as applying it may send a command of its own;
// the queued command then stays in its slot for the next confirmation. Example: setRate(2) during
// a pending start stores 2 and queues a start; once started is confirmed, rate 2 is set and the
// start is sent again.
Result PlayerSeeking::completeCommand(State confirmed)
{
    // An event for another state than the awaited one, such as paused while a start is pending,
    // must not end the wait.
    if (m_pending == Pending::none || m_state != confirmed)
        return kOk;
    m_pending = Pending::none;
    if (m_requested_rate != m_current_rate) {
        const Result result = applyRate(m_requested_rate, m_requested_thinning);
        if (failed(result))
            return result;
    }
    if (m_pending == Pending::none) {
        const Command queued = m_queued;
        // The slot is emptied before the command runs, so that the command isn't repeated at its
        // own confirmation.
        m_queued = Command::none;
        return runQueued(queued);
    }
    return kOk;
}

Result PlayerSeeking::onSessionEvent(std::uint32_t type, Result status, const SessionEvent& event)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    switch (type) {
    case ev::kStarted:
        return succeeded(status) ? completeCommand(State::started) : kOk;
    case ev::kPaused:
        return succeeded(status) ? completeCommand(State::paused) : kOk;
    case ev::kStopped:
        return succeeded(status) ? completeCommand(State::stopped) : kOk;
    case ev::kEnded:
        // Reverse playback has run to its end. With the state set to stopped first, applyRate goes
        // back to 1 without sending another stop or queuing a seek.
        if (m_requested_rate < 0) {
            m_state = State::stopped;
            return applyRate(1.0f, false);
        }
        return kOk;
    case ev::kRateChanged:
        // On a failed change the event carries the rate in effect. The requested rate is left
        // alone, so if the two differ the next confirmed command tries it again.
        if (failed(status))
            m_current_rate = static_cast<float>(event.value);
        return kOk;
    case ev::kCapabilitiesChanged:
        m_capabilities = static_cast<std::uint32_t>(event.value);
        return kOk;
    default:
        return kOk;
    }
}

Result PlayerSeeking::setRate(float rate)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (rate == m_requested_rate)
        return kOk;
    if (!m_rate_support)
        return kInvalidRequest;
    bool thinned = false;
    // Prefers the full rate and falls back to thinned playback when just that is supported.
    if (!m_rate_support->rateSupported(rate, false)) {
        if (!m_rate_support->rateSupported(rate, true))
            return kInvalidRequest;
        thinned = true;
    }
    if (m_pending != Pending::none) {
        m_requested_rate = rate;
        m_requested_thinning = thinned;
        // Restates the state being entered, so that the session is put back into it after the rate
        // change. A command already queued takes precedence.
        if (m_queued == Command::none) {
            switch (m_state) {
            case State::stopped:
                queueCommand(Command::stop);
                break;
            case State::started:
                queueCommand(Command::start);
                break;
            case State::paused:
                queueCommand(Command::pause);
                break;
            }
        }
        return kOk;
    }
    return applyRate(rate, thinned);
}

// Sets the rate, first bringing the session into a state that allows the change. Moving between
// forward and reverse, or away from 0, counts as a change of direction: a started session is
// stopped and a seek to its present position queued, which starts it again at the new rate. A
// paused session refuses with kRateTransition. Going to 0 pauses first and queues the earlier
// state. The requested rate is updated here on success, so a refused rate can be asked for again.
Result PlayerSeeking::applyRate(float rate, bool thinned)
{
    const bool directionChanges = (rate > 0 && m_current_rate <= 0) || (rate < 0 && m_current_rate >= 0);
    if (directionChanges) {
        if (m_state == State::started) {
            // Read before the stop, as this is the position where playback resumes; 0 if the clock
            // has none.
            const std::optional<std::int64_t> now = m_clock ? m_clock->clockTime() : std::nullopt;
            stop();
            queueCommand(Command::seek);
            m_queued_position = now.value_or(0);
        } else if (m_state == State::paused) {
            return kRateTransition;
        }
    } else if (rate == 0 && m_current_rate != 0 && m_state != State::paused) {
        const State previous = m_state;
        pause();
        switch (previous) {
        case State::stopped:
            queueCommand(Command::stop);
            break;
        case State::started:
            queueCommand(Command::start);
            break;
        case State::paused:
            break;
        }
    }
    if (!m_rate_control)
        return kInvalidRequest;
    const Result result = m_rate_control->setRate(rate, thinned);
    if (succeeded(result)) {
        m_current_rate = rate;
        m_requested_rate = rate;
    }
    return result;
}

Result PlayerSeeking::scrub(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_rate_control || !m_can_scrub)
        return kInvalidRequest;
    if (on) {
        // Scrubbing on twice must not overwrite the saved rate with 0, or switching it off could
        // not restore playback.
        if (m_requested_rate != 0)
            m_saved_rate = m_current_rate;
        return setRate(0.0f);
    }
    if (m_requested_rate == 0)
        return setRate(m_saved_rate);
    return kOk;
}

Result PlayerSeeking::fastForward()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_rate_control)
        return kInvalidRequest;
    // Doubles a forward rate, 1 to 2 to 4, and starts from 1 after reverse or 0. An unsupported
    // step is refused by setRate and leaves the rate as it was.
    return setRate(m_requested_rate > 0 ? 2 * m_requested_rate : 1.0f);
}

Result PlayerSeeking::rewind()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_rate_control)
        return kInvalidRequest;
    return setRate(m_requested_rate < 0 ? 2 * m_requested_rate : -1.0f);
}

Result PlayerSeeking::canSeek(bool* can)
{
    if (!can)
        return kPointerRequired;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    *can = (m_capabilities & cap::kSeek) && m_duration > 0 && m_clock;
    return kOk;
}

Result PlayerSeeking::getDuration(std::uint64_t* duration)
{
    if (!duration)
        return kPointerRequired;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    *duration = m_duration;
    // A duration of 0 means unknown; it is written to the caller's variable even though the result
    // is a failure.
    return m_duration == 0 ? kNoDuration : kOk;
}

Result PlayerSeeking::getCurrentPosition(std::int64_t* position)
{
    if (!position)
        return kPointerRequired;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_clock)
        return kNoClock;
    // The newest target comes first: a queued seek, then one in flight, then the clock. This keeps
    // the reported position from jumping back while a seek is under way.
    if (m_queued == Command::seek) {
        *position = m_queued_position;
    } else if (m_pending == Pending::seek) {
        *position = m_pending_position;
    } else {
        const std::optional<std::int64_t> now = m_clock->clockTime();
        if (!now)
            return kNoClock;
        *position = *now;
    }
    return kOk;
}

Result PlayerSeeking::canScrub(bool* can)
{
    if (!can)
        return kPointerRequired;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    *can = m_can_scrub;
    return kOk;
}

Result PlayerSeeking::canFastForward(bool* can)
{
    if (!can)
        return kPointerRequired;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    *can = (m_capabilities & cap::kRateForward) != 0;
    return kOk;
}

Result PlayerSeeking::canRewind(bool* can)
{
    if (!can)
        return kPointerRequired;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    *can = (m_capabilities & cap::kRateReverse) != 0;
    return kOk;
}

PlayerSeeking::State PlayerSeeking::state() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_state;
}

float PlayerSeeking::currentRate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_current_rate;
}

PlayerSeeking::Pending PlayerSeeking::pending() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_pending;
}

}  // namespace video
