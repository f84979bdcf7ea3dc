/*
 * Plays out a media session by hand: commands are noted as text in calls, and start, startAt,
 * pause and stop also queue the event that would confirm them. The listener hears of those when
 * the test calls confirmAll, which empties the queue through deliver. An open stays pending until
 * completeOpen, failOpen or cancelOpen reports its outcome. Listener calls run inside the call
 * that makes them, so a listener may issue new commands before that call returns.
 */
#include "tests/support/platform/media/fake_session.h"

#include <cstdio>

namespace platform::media {

namespace {

std::string number(double value)
{
    // %g drops trailing zeros, so 1.0 is recorded as "1" and 0.5 as "0.5", where std::to_string
    // would give "1.000000".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

FakeMediaSession::FakeMediaSession(SessionListener& listener) : m_listener(listener)
{
    StreamOffer video;
    video.index = 0;
    video.kind = StreamKind::video;
    video.caps = "video/x-raw";
    StreamOffer audio;
    audio.index = 1;
    audio.kind = StreamKind::audio;
    audio.caps = "audio/x-raw";
    audio.channels = 2;
    streams = {video, audio};
}

void FakeMediaSession::record(std::string call)
{
    calls.push_back(std::move(call));
}

Result FakeMediaSession::open(const std::string& path)
{
    record("open " + path);
    m_opening = true;
    return kOk;
}

void FakeMediaSession::completeOpen()
{
    // The flag falls before the listener is called, so a cancelOpen from inside onStream or
    // onOpened reports nothing more.
    if (!m_opening)
        return;
    m_opening = false;
    branches.clear();
    Result status = kOk;
    for (const StreamOffer& offer : streams) {
        const Branch branch = m_listener.onStream(*this, offer);
        branches.push_back(branch);
        // One refused stream fails the open, yet the rest are still offered, and branches keeps an
        // entry per stream in the same order.
        if (branch == Branch::none)
            status = kInvalidMediaType;
    }
    m_listener.onOpened(*this, status);
    if (succeeded(status))
        deliver(event::kTopologyStatus, kOk, kTopologyReady);
}

// Reports even when no open is pending, unlike completeOpen.
void FakeMediaSession::failOpen(Result status)
{
    m_opening = false;
    m_listener.onOpened(*this, status);
}

void FakeMediaSession::cancelOpen()
{
    record("cancel");
    if (!m_opening)
        return;
    m_opening = false;
    m_listener.onOpened(*this, kAborted);
}

void FakeMediaSession::confirmAll()
{
    // The entry leaves the queue before delivery because the listener may append to it: with
    // started and paused waiting, a stop issued on started is confirmed after paused.
    while (!awaiting.empty()) {
        const std::uint32_t type = awaiting.front();
        awaiting.erase(awaiting.begin());
        deliver(type);
    }
}

void FakeMediaSession::deliver(std::uint32_t type, Result status, double value)
{
    SessionEvent event;
    event.type = type;
    event.status = status;
    event.value = value;
    m_listener.onEvent(*this, event);
}

Result FakeMediaSession::start()
{
    record("start");
    awaiting.push_back(event::kStarted);
    return kOk;
}

Result FakeMediaSession::startAt(std::int64_t position)
{
    record("startAt " + std::to_string(position));
    awaiting.push_back(event::kStarted);
    return kOk;
}

Result FakeMediaSession::pause()
{
    record("pause");
    awaiting.push_back(event::kPaused);
    return kOk;
}

Result FakeMediaSession::stop()
{
    record("stop");
    awaiting.push_back(event::kStopped);
    return kOk;
}

Result FakeMediaSession::close()
{
    record("close");
    closed = true;
    // This confirmation bypasses awaiting, so with confirm_close off confirmAll won't bring it and
    // the test must deliver it.
    if (confirm_close)
        deliver(event::kClosed);
    return kOk;
}

bool FakeMediaSession::rateSupported(double rate, bool thinned) const
{
    if (rate == 0)
        return scrubbing && thinned;
    return true;
}

Result FakeMediaSession::setRate(double rate, bool thinned)
{
    record("rate " + number(rate) + (thinned ? " thinned" : ""));
    return kOk;
}

bool FakeMediaSession::hasAudio() const
{
    for (Branch branch : branches)
        if (branch == Branch::audio)
            return true;
    return false;
}

bool FakeMediaSession::hasVideo() const
{
    for (Branch branch : branches)
        if (branch == Branch::video)
            return true;
    return false;
}

Result FakeMediaSession::setVolume(float volume)
{
    record("volume " + number(volume));
    m_volume = volume;
    return kOk;
}

Result FakeMediaSession::setMute(bool mute)
{
    record(std::string("mute ") + (mute ? "1" : "0"));
    m_mute = mute;
    return kOk;
}

Result FakeMediaSession::setChannelVolumes(const float* volumes, int count)
{
    // Only the last channel's volume is noted: {0.5, 0.25} gives "channels 2 0.25". A count of 0
    // never reads the array.
    record("channels " + std::to_string(count) + " " + number(count > 0 ? volumes[count - 1] : 0));
    return kOk;
}

bool FakeMediaSession::lastFrame(VideoFrame& out) const
{
    if (frame.pixels.empty())
        return false;
    out = frame;
    return true;
}

}  // namespace platform::media
