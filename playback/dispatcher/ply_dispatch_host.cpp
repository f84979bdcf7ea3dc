// Following a controlling host: the ReWire destination's report of the
// host's transport once per host block, the transport message in
// system-exclusive form, and the requests they post.
//
// controlUpdate runs on the ReWire thread. It writes only atomics of the
// play state (the next position's due time, the host time, the locate flag,
// the last idle host time), reads what the dispatcher thread publishes, and
// hands every request to a fixed-capacity queue that the dispatcher thread
// drains: it neither locks nor allocates, and it logs through the real-time
// log queue.

#include "playback/destination/ply_transport_sysex.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "util/log.h"
#include "util/realtime_log.h"

void Ply_dispatcher::postHostRequest(std::int32_t kind, double host_value) noexcept
{
    Ply_host_request request;
    request.kind = kind;
    request.hostValue = host_value;
    if (!m_host_requests.push(request)) {
        if (m_dropped_host_requests.fetch_add(1, std::memory_order_relaxed) == 0)
            postRealtimeLog(kLogErrors, u"Dispatcher: host request %d dropped, queue full", std::uint32_t(kind));
    }
    wake();
}

void Ply_dispatcher::carryOutHostRequests()
{
    Ply_host_request request;
    while (m_host_requests.pop(request)) {
        Ply_dispatcher_msg msg;
        msg.kind = request.kind;
        msg.hostValue = request.hostValue;
        carryOut(msg);
    }
}

void Ply_dispatcher::controlUpdate(bool playing, double whole_note_seconds, double host_time)
{
    Ply_play_state& s = m_state;
    const std::uint32_t now = platform::millisecondClock();
    const bool host_playing = s.host_playing.load();
    bool adjusted = false;
    bool jumped = false;
    bool tempo_changed = false;
    bool locate = false;

    if (playing && host_playing) {
        const double ahead = m_next_score_time.load(std::memory_order_relaxed) - host_time;
        const auto expected = std::uint32_t(std::int64_t(now) + std::int64_t(ahead * whole_note_seconds * 1000.0));
        const auto drift = std::int32_t(expected - s.next_position_due.load());
        if (drift < -kHostDriftAdjust || drift > kHostDriftAdjust) {
            dispatcherLog(now, u"Control adjusted by %d ms", int(drift));
            s.next_position_due = expected;
            adjusted = true;
        }
        if (drift < -kHostDriftJump || drift > kHostDriftJump) {
            dispatcherLog(now, u"Control jumped by %d ms", int(drift));
            jumped = true;
        }
        const double rate = m_published_rate.load(std::memory_order_relaxed);
        if (m_host_tempo_followed && whole_note_seconds != 0.0 && whole_note_seconds != rate)
            tempo_changed = true;
    }
    if (!playing && !host_playing && !s.locate_pending && !s.control_pending) {
        if (host_time != m_last_idle_host_time.load(std::memory_order_relaxed)) {
            m_last_idle_host_time.store(host_time, std::memory_order_relaxed);
            s.locate_pending = true;
            locate = true;
        }
    }
    const bool changed = playing != host_playing;
    if (changed)
        dispatcherLog(now, u"Control update, playing changed to %d", int(playing));

    if (changed || jumped) {
        if (playing) {
            dispatcherLog(now, u"Control update, playing at rtime %g", host_time);
            s.host_time = host_time;
            postHostRequest(MSG_HOST_PLAY, whole_note_seconds);
        } else {
            dispatcherLog(now, u"Control update, stopped");
            postHostRequest(MSG_HOST_STOP, whole_note_seconds);
        }
    } else if (tempo_changed) {
        postHostRequest(MSG_HOST_TEMPO, whole_note_seconds);
    } else if (locate) {
        // The locate handler finds the position of the host time.
        s.host_time = host_time;
        postHostRequest(MSG_HOST_LOCATE, whole_note_seconds);
    } else if (adjusted) {
        wake();
    }
}

void Ply_dispatcher::controlSysEx(const std::vector<std::uint8_t>& message)
{
    if (message.empty() || message[0] != 0xF0)
        return;
    Ply_transport_sysex transport;
    transport.position = Score_pos();
    if (!decodeTransportSysEx(message.data(), message.size(), transport))
        return;
    if (transport.play) {
        if (m_state.playing || m_state.control_pending)
            return;
        // A position without a divisor has no place in the score.
        if (transport.position.m_divis == 0) {
            logMessage(kLogErrors, u"Dispatcher: transport message with a position divisor of 0 ignored");
            return;
        }
        m_state.play_start = transport.position;
        scoreLoadRequested();
        signalRefreshEvent();
    } else if (m_state.playing) {
        requestStop();
    }
}
