/*
 * Paces the mixer from a worker thread by comparing batches asked for with a millisecond clock.
 * open takes the settings and starts the thread behind a closed gate; start opens the gate and
 * stop shuts it. Each pass of runOnce asks the owner for at most one batch and returns the
 * milliseconds to wait before the next pass. The batch comes back through submit, on this thread
 * or the mixer's, which passes it to takeBatch and then updates the counters. open, close and the
 * destructor all go through endThread.
 */
#include "playback/destination/ply_null_destination.h"

#include "platform/threads.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "text/format.h"
#include "util/app_error_info.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

// How often a stopped thread, or one waiting for a submit, looks again.
constexpr std::uint32_t kIdleMs = 5;
constexpr std::uint32_t kRetryMs = 1;
// Further behind than this, the pace starts again from now instead of
// rendering the missed batches back to back.
constexpr double kMaxLagMs = 1000.0;

}  // namespace

Ply_null_destination::Ply_null_destination(Ply_null_driver driver, Ply_null_pace pace) : m_driver(driver), m_pace(pace)
{}

Ply_null_destination::~Ply_null_destination()
{
    endThread();
}

void Ply_null_destination::endThread()
{
    // Submits are refused first and waited for last. submit raises m_submitting before it reads
    // m_accepting, while this side clears m_accepting before it reads m_submitting, both
    // sequentially consistent. So a submit either sees the refusal or is seen by the loop below.
    m_accepting.store(false);
    m_gate.close();
    if (m_thread_open)
        App_thread_win::stop();
    m_thread_open = false;
    while (m_submitting.load() != 0)
        std::this_thread::yield();
}

bool Ply_null_destination::open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring /*deviceName*/,
                                App_error_info& error)
{
    // With an earlier thread ended first, the plain members below change while no thread of this
    // object reads them.
    endThread();
    if (!(settings.sampleRate > 0.0f)) {
        error.failed = true;
        error.setMessage(u"Null destination: no usable sample rate:", formatWideString(u"%g", settings.sampleRate));
        return false;
    }
    m_owner = &owner;
    m_sample_rate = settings.sampleRate;
    m_frames_per_batch = settings.framesPerBatch < kMinBatchFrames   ? kMinBatchFrames
                         : settings.framesPerBatch > kMaxBatchFrames ? kMaxBatchFrames
                                                                     : settings.framesPerBatch;
    // 512 frames at 48000 Hz last about 10.67 ms; the double keeps the fraction, which would
    // otherwise add up to drift.
    m_batch_ms = 1000.0 * m_frames_per_batch / m_sample_rate;
    m_frames.store(0, std::memory_order_release);
    m_batches.store(0, std::memory_order_release);
    m_pending.store(false, std::memory_order_release);
    if (!App_thread_win::start(u"NullDest")) {
        error.failed = true;
        error.setMessage(u"Null destination: the thread could not start:", errorText());
        return false;
    }
    m_thread_open = true;
    m_accepting.store(true);
    return true;
}

void Ply_null_destination::close()
{
    endThread();
}

void Ply_null_destination::start()
{
    // Set before the gate opens, so the first pass let through already finds the request and
    // resets the pace.
    m_restart.store(true, std::memory_order_release);
    m_gate.open();
    wake();
}

void Ply_null_destination::stop()
{
    m_gate.close();
}

void Ply_null_destination::submit(const AudioBuffer& buffer, int frames)
{
    const auto count = static_cast<std::uint32_t>(frames > 0 ? frames : 0);
    m_submitting.fetch_add(1);
    if (m_accepting.load()) {
        takeBatch(buffer, count);
        m_frames.fetch_add(count, std::memory_order_acq_rel);
        m_batches.fetch_add(1, std::memory_order_acq_rel);
        if (m_driver == Ply_null_driver::destinationReady) {
            m_pending.store(false, std::memory_order_release);
            wake();
        }
    }
    m_submitting.fetch_sub(1);
}

void Ply_null_destination::takeBatch(const AudioBuffer& /*buffer*/, std::uint32_t /*frames*/) {}

bool Ply_null_destination::onThreadStart()
{
    // A flat-out render has no deadline to keep.
    if (m_pace == Ply_null_pace::realTime)
        raiseToZuvAudio();
    return true;
}

bool Ply_null_destination::run()
{
    return runIntervalLoop();
}

void Ply_null_destination::cleanup() {}

std::uint32_t Ply_null_destination::msUntilDue(std::uint32_t now)
{
    // Unsigned differences stay right across the clock's wrap.
    const double elapsed = static_cast<double>(static_cast<std::uint32_t>(now - m_pace_start));
    if (elapsed - static_cast<double>(m_paced_batches) * m_batch_ms > kMaxLagMs) {
        m_pace_start = now;
        m_paced_batches = 0;
        return 0;
    }
    // With 10 ms batches, 3 asked for and 24 ms elapsed, 6 ms remain. Fractions round up, so a
    // batch is not asked for early.
    const double remaining = static_cast<double>(m_paced_batches) * m_batch_ms - elapsed;
    return remaining > 0.0 ? static_cast<std::uint32_t>(std::ceil(remaining)) : 0;
}

std::uint32_t Ply_null_destination::runOnce()
{
    // Held until the pass returns, which is what lets stop wait out a batch being rendered here.
    const Ply_device_gate::Step step(m_gate);
    if (!step || m_owner == nullptr)
        return kIdleMs;
    const std::uint32_t now = platform::millisecondClock();
    if (m_restart.exchange(false, std::memory_order_acq_rel)) {
        m_pace_start = now;
        m_paced_batches = 0;
        // A request that the mixer dropped while stopped is not waited for.
        m_pending.store(false, std::memory_order_release);
    }
    const bool paced = m_pace == Ply_null_pace::realTime;
    if (m_driver == Ply_null_driver::destinationReady && m_pending.load(std::memory_order_acquire))
        return paced ? std::max<std::uint32_t>(msUntilDue(now), 1) : kIdleMs;
    if (paced) {
        const std::uint32_t wait = msUntilDue(now);
        if (wait > 0)
            return wait;
    }
    ++m_paced_batches;
    if (m_driver == Ply_null_driver::renderNow) {
        m_owner->renderNow(static_cast<std::uint32_t>(m_frames_per_batch));
        return paced ? msUntilDue(platform::millisecondClock()) : 0;
    }
    // The submit on the mixer's thread clears the request and wakes us.
    m_pending.store(true, std::memory_order_release);
    // The request is marked before this call because the submit can arrive before it returns.
    // Marking it afterwards could overwrite that clear and leave the thread waiting for a batch
    // already delivered.
    if (m_owner->destinationReady() != 0) {
        // Not taken: the mixer has submitted the last batch but not yet
        // counted it done. Ask again shortly.
        m_pending.store(false, std::memory_order_release);
        // Takes back the count made above; otherwise the refused request would push the next due
        // time back by a whole batch.
        --m_paced_batches;
        return kRetryMs;
    }
    return paced ? std::max<std::uint32_t>(msUntilDue(platform::millisecondClock()), 1) : kIdleMs;
}
