/*
 * Simulates a playback device in memory. m_played and m_end are running frame counts, for what has
 * been played and where the appended data ends, and their remainder by the ring length gives the
 * place in m_ring. write stores at a place the caller names and leaves m_end alone, while append
 * stores at m_end and moves it on. Playing moves on by advance or setPlayCursor, or by autoPlay
 * frames at each cursors or waitWritable call while running. The helpers play and store expect
 * m_mutex to be held already.
 */
#include "tests/support/platform/audio/pcm_fake.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

namespace {

template <typename T>
bool takes(const std::vector<T>& list, T value)
{
    // An empty list means no restriction.
    return list.empty() || std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool FakePcm::open(const PcmRequest& request, PcmConfig& granted)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_opens;
    m_request = request;
    // Cleared first, so a refused open also leaves a device that was open before closed.
    m_open = false;
    if (request.exclusive && !hardware)
        return fail(PcmFailure::other, "Exclusive mode needs a hardware device");
    if (!takes(rates, request.rate)) {
        // Offers a rate that would be accepted. The list cannot be empty here, as an empty one
        // takes every rate.
        granted.rate = rates.front();
        return fail(PcmFailure::rate, "Invalid argument");
    }
    // The request's order decides: its first format that the device takes is granted.
    const auto format =
        std::find_if(request.formats.begin(), request.formats.end(), [&](PcmFormat f) { return takes(formats, f); });
    if (format == request.formats.end())
        return fail(PcmFailure::other, "No usable sample format");
    // Exclusive mode needs the exact channel count. A shared request gets deviceChannels instead
    // and has to read it from granted.
    if (request.exclusive && request.channels != deviceChannels)
        return fail(PcmFailure::other, "Invalid argument");
    if (request.ringFrames == 0 || request.periodFrames == 0)
        return fail(PcmFailure::other, "Invalid ring, period or channel count");
    granted.rate = request.rate;
    granted.channels = deviceChannels;
    granted.format = *format;
    granted.periodFrames = request.periodFrames;
    granted.ringFrames = request.ringFrames;
    // 0 lets the device buffer be as long as the ring. append refuses data by this limit, not by
    // the ring length.
    granted.bufferFrames = bufferFrames != 0 ? bufferFrames : request.ringFrames;
    m_config = granted;
    m_frame_bytes = static_cast<std::uint32_t>(pcmFormatBytes(*format)) * deviceChannels;
    // With 2 channels of 2 bytes a frame has 4 bytes, so a ring of 1024 frames takes 4096.
    m_ring.assign(static_cast<std::size_t>(request.ringFrames) * m_frame_bytes, 0);
    m_played = 0;
    m_end = 0;
    m_running = false;
    m_open = true;
    return succeed();
}

void FakePcm::close()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_open = false;
    m_running = false;
}

bool FakePcm::start()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_open)
        return fail(PcmFailure::other, "Device not open");
    m_running = true;
    return succeed();
}

bool FakePcm::stop()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_running = false;
    // Drops what is still queued, while the play position stays where it was.
    m_end = m_played;
    return succeed();
}

bool FakePcm::isRunning()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_open && m_running && !m_stalled.load();
}

void FakePcm::play(std::uint32_t frames)
{
    m_played += frames;
}

void FakePcm::setPlayCursor(std::uint32_t frame)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Before the first open the ring length may be 0, which must not become a divisor.
    const std::uint64_t ring = m_config.ringFrames != 0 ? m_config.ringFrames : 1;
    // Keeps the whole rounds and replaces the place within the round: with a ring of 100, 250
    // played and frame 30 give 230. The count can thus go backwards.
    m_played = m_played - m_played % ring + frame % ring;
}

void FakePcm::advance(std::uint32_t frames)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    play(frames);
}

void FakePcm::failNextWrite(PcmFailure kind, const char* text)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_fail_kind = kind;
    m_fail_text = text;
}

bool FakePcm::cursors(std::uint32_t& play, std::uint32_t& write)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_open)
        return fail(PcmFailure::other, "Device not open");
    // The position moves before it is reported, so a polling caller sees progress. The parameter
    // play hides the method, hence this->.
    if (m_running)
        this->play(autoPlay.load());
    const std::uint64_t ring = m_config.ringFrames;
    play = static_cast<std::uint32_t>(m_played % ring);
    write = static_cast<std::uint32_t>((m_played + writeLead) % ring);
    return succeed();
}

bool FakePcm::queuedFrames(std::uint32_t& frames)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_open)
        return fail(PcmFailure::other, "Device not open");
    // After an underrun m_played is past m_end, and the unsigned difference would wrap to a huge
    // count.
    frames = m_end > m_played ? static_cast<std::uint32_t>(m_end - m_played) : 0;
    return succeed();
}

void FakePcm::store(std::uint32_t position, const void* frames, std::uint32_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(frames);
    const std::uint32_t ring = m_config.ringFrames;
    // Copied frame by frame so that data can run over the ring's end: in a ring of 8, four frames
    // from 6 go to 6, 7, 0 and 1.
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::size_t at = static_cast<std::size_t>((position + k) % ring) * m_frame_bytes;
        std::memcpy(m_ring.data() + at, bytes + static_cast<std::size_t>(k) * m_frame_bytes, m_frame_bytes);
    }
    ++m_writes;
    m_last_position = position;
    m_last_count = count;
}

bool FakePcm::write(std::uint32_t position, const void* frames, std::uint32_t count)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_open)
        return fail(PcmFailure::other, "Device not open");
    // A failure set by failNextWrite is used up by one call of write or append, so a retry goes
    // through.
    if (m_fail_kind != PcmFailure::none) {
        const PcmFailure kind = m_fail_kind;
        m_fail_kind = PcmFailure::none;
        return fail(kind, m_fail_text);
    }
    store(position % m_config.ringFrames, frames, count);
    return succeed();
}

bool FakePcm::append(const void* frames, std::uint32_t count)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_open)
        return fail(PcmFailure::other, "Device not open");
    if (m_fail_kind != PcmFailure::none) {
        const PcmFailure kind = m_fail_kind;
        m_fail_kind = PcmFailure::none;
        return fail(kind, m_fail_text);
    }
    // After an underrun new data starts at the play position, not in the stretch already played.
    if (m_end < m_played)
        m_end = m_played;
    // All or nothing: with a buffer of 512 and 400 frames queued, 200 more are refused and none is
    // stored.
    if (m_end - m_played + count > m_config.bufferFrames)
        return fail(PcmFailure::other, "The device buffer is full");
    store(static_cast<std::uint32_t>(m_end % m_config.ringFrames), frames, count);
    m_end += count;
    return succeed();
}

bool FakePcm::waitWritable(int timeoutMs)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_open)
            return fail(PcmFailure::other, "Device not open");
        // With autoPlay the wait passes as played frames instead of real time.
        if (m_running && autoPlay.load() != 0) {
            play(autoPlay.load());
            return succeed();
        }
    }
    // Sleeps 1 ms at most, outside the lock so that other threads can move the device on. Success
    // does not promise room in the buffer.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 1)));
    return succeed();
}

bool FakePcm::recover()
{
    // Just counts the call: the position, the queue and the running state stay as they are.
    ++m_recovers;
    return succeed();
}

std::vector<std::uint8_t> FakePcm::ringBytes() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_ring;
}

}  // namespace platform
