// The ring of PcmOutput over an ALSA playback PCM. The PCM runs free once
// started (its stop threshold is the boundary, so an under-run never stops
// it) and the library fills what has played with silence, so it behaves as
// a looping buffer. The ring's positions are our absolute write pointer and
// the hardware pointer taken modulo the ring, which need not be the size of
// the device's buffer; a write at a ring position moves the write pointer
// to the first frame at or after the play cursor that has that position.

#include "platform/audio/pcm_output.h"

#include "platform/alsa_library.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// Must agree with pcmFormatBytes, which sizes a frame in open: int24 is the packed S24_3LE of 3
// bytes, not S24_LE, which takes 4.
snd_pcm_format_t alsaFormat(PcmFormat format)
{
    switch (format) {
    case PcmFormat::int16:
        return SND_PCM_FORMAT_S16_LE;
    case PcmFormat::int24:
        return SND_PCM_FORMAT_S24_3LE;
    case PcmFormat::int32:
        return SND_PCM_FORMAT_S32_LE;
    case PcmFormat::float32:
        return SND_PCM_FORMAT_FLOAT_LE;
    case PcmFormat::float64:
        return SND_PCM_FORMAT_FLOAT64_LE;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}

// Positions live on one absolute scale that goes on across stop, start and recover: m_appl changes
// in open, write, append and writeFrames, and hardwarePosition works out the hardware pointer from
// it and the device's free space. Ring positions are made from these on demand and not stored.
class AlsaPcm final : public PcmOutput {
public:
    ~AlsaPcm() override { close(); }

    bool open(const PcmRequest& request, PcmConfig& granted) override;
    void close() override;
    bool start() override;
    bool stop() override;
    bool isRunning() override;
    bool cursors(std::uint32_t& play, std::uint32_t& write) override;
    bool queuedFrames(std::uint32_t& frames) override;
    bool write(std::uint32_t position, const void* frames, std::uint32_t count) override;
    bool append(const void* frames, std::uint32_t count) override;
    bool waitWritable(int timeoutMs) override;
    bool recover() override;

private:
    // A suspended device reports -ESTRPIPE; that alone becomes lost, the failure that calls for
    // recover.
    bool failWith(int err)
    {
        return fail(err == -ESTRPIPE ? PcmFailure::lost : PcmFailure::other, m_alsa->strerror(err));
    }
    bool configure(const PcmRequest& request, PcmConfig& granted);
    // The hardware pointer on our absolute scale.
    bool hardwarePosition(std::int64_t& hw);
    bool writeFrames(const void* frames, std::uint32_t count);
    // A C++ remainder takes the sign of the dividend, so a negative one is lifted into 0 .. m_ring
    // - 1: with a ring of 1000, frame -2200 gives -200 and then 800. open refuses a ring of zero,
    // which would divide by zero here.
    std::uint32_t ringPosition(std::int64_t frame) const
    {
        const std::int64_t r = frame % static_cast<std::int64_t>(m_ring);
        return static_cast<std::uint32_t>(r < 0 ? r + m_ring : r);
    }

    const Alsa_library* m_alsa = nullptr;  // set by open
    snd_pcm_t* m_pcm = nullptr;
    std::uint32_t m_ring = 0;
    // The buffer the device granted, from which hardwarePosition turns free space into a position;
    // it may differ from m_ring.
    std::uint32_t m_buffer = 0;
    std::uint32_t m_frame_bytes = 0;
    // The write pointer on the absolute scale: frames written or skipped since open, less those
    // rewound.
    std::int64_t m_appl = 0;
    // Read by the device thread, written by start and stop.
    std::atomic<bool> m_running{false};
};

bool AlsaPcm::open(const PcmRequest& request, PcmConfig& granted)
{
    close();
    if (request.ringFrames == 0 || request.periodFrames == 0 || request.channels == 0)
        return fail(PcmFailure::other, "Invalid ring, period or channel count");
    const char* why = nullptr;
    m_alsa = alsaLibrary(why);
    if (m_alsa == nullptr)
        return fail(PcmFailure::other, why);
    // Non-blocking, so a write to a full buffer returns -EAGAIN instead of sleeping; waiting is
    // left to waitWritable.
    const int mode =
        SND_PCM_NONBLOCK |
        (request.exclusive ? SND_PCM_NO_AUTO_RESAMPLE | SND_PCM_NO_AUTO_CHANNELS | SND_PCM_NO_AUTO_FORMAT : 0);
    if (const int err = m_alsa->pcm_open(&m_pcm, request.name.c_str(), SND_PCM_STREAM_PLAYBACK, mode); err < 0) {
        m_pcm = nullptr;
        return failWith(err);
    }
    // The flags above forbid conversions but do not rule out a plug-in; the PCM's type does.
    if (request.exclusive && m_alsa->pcm_type(m_pcm) != SND_PCM_TYPE_HW) {
        close();
        return fail(PcmFailure::other, "Exclusive mode needs a hardware device");
    }
    // configure has already recorded the kind and text of the failure; returning plain false keeps
    // a rate refusal visible to the owner.
    if (!configure(request, granted)) {
        m_alsa->pcm_close(m_pcm);
        m_pcm = nullptr;
        return false;
    }
    m_ring = request.ringFrames;
    // Uses what was granted, not what was asked for: int24 in stereo gives 3 x 2 = 6 bytes.
    m_frame_bytes = static_cast<std::uint32_t>(pcmFormatBytes(granted.format)) * granted.channels;
    m_appl = 0;
    m_running = false;
    return succeed();
}

// Each hardware setting narrows what the later ones can choose from, so their order matters: the
// period comes before the buffer that is sized from it. The choices reach the device when
// pcm_hw_params installs them, and the software settings follow because they need the boundary of
// the installed buffer.
bool AlsaPcm::configure(const PcmRequest& request, PcmConfig& granted)
{
    Alsa_record<snd_pcm_hw_params_t> hw_record(m_alsa->pcm_hw_params_sizeof());
    snd_pcm_hw_params_t* hw = hw_record.get();
    int err = m_alsa->pcm_hw_params_any(m_pcm, hw);
    if (err >= 0)
        err = m_alsa->pcm_hw_params_set_access(m_pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (err < 0)
        return failWith(err);
    bool found = false;
    // The first format the device takes wins: int32 then int16, offered to a device with 16 bits
    // only, grants int16.
    for (PcmFormat format : request.formats) {
        if (m_alsa->pcm_hw_params_test_format(m_pcm, hw, alsaFormat(format)) == 0 &&
            m_alsa->pcm_hw_params_set_format(m_pcm, hw, alsaFormat(format)) == 0) {
            granted.format = format;
            found = true;
            break;
        }
    }
    if (!found)
        return fail(PcmFailure::other, "No usable sample format");
    unsigned channels = request.channels;
    // The near call writes the count it chose back into channels, so a shared stream may be
    // granted another count than it asked for.
    err = request.exclusive ? m_alsa->pcm_hw_params_set_channels(m_pcm, hw, channels)
                            : m_alsa->pcm_hw_params_set_channels_near(m_pcm, hw, &channels);
    if (err >= 0)
        err = m_alsa->pcm_hw_params_set_rate_resample(m_pcm, hw, request.exclusive ? 0 : 1);
    if (err < 0)
        return failWith(err);
    // Direction 0 asks for exactly this rate. After a refusal the nearest one is looked up just to
    // report it in granted.rate; the open still fails.
    if (err = m_alsa->pcm_hw_params_set_rate(m_pcm, hw, request.rate, 0); err < 0) {
        unsigned nearest = request.rate;
        int nearest_dir = 0;
        granted.rate = m_alsa->pcm_hw_params_set_rate_near(m_pcm, hw, &nearest, &nearest_dir) >= 0 ? nearest : 0;
        return fail(PcmFailure::rate, m_alsa->strerror(err));
    }
    snd_pcm_uframes_t period = request.periodFrames;
    int dir = 0;
    err = m_alsa->pcm_hw_params_set_period_size_near(m_pcm, hw, &period, &dir);
    // Room for the whole ring, but at least two periods, so that one can be filled while the other
    // plays: ring 44032 with period 512 asks for 44032, ring 1024 with period 1024 asks for 2048.
    // period is by now the device's nearest, not the request.
    snd_pcm_uframes_t buffer = request.ringFrames > 2 * period ? request.ringFrames : 2 * period;
    if (err >= 0)
        err = m_alsa->pcm_hw_params_set_buffer_size_near(m_pcm, hw, &buffer);
    if (err >= 0)
        err = m_alsa->pcm_hw_params(m_pcm, hw);
    if (err < 0)
        return failWith(err);
    // Read back what was installed: a difference between m_buffer and the real buffer would shift
    // each position that hardwarePosition computes.
    m_alsa->pcm_hw_params_get_period_size(hw, &period, &dir);
    m_alsa->pcm_hw_params_get_buffer_size(hw, &buffer);

    Alsa_record<snd_pcm_sw_params_t> sw_record(m_alsa->pcm_sw_params_sizeof());
    snd_pcm_sw_params_t* sw = sw_record.get();
    snd_pcm_uframes_t boundary = 0;
    err = m_alsa->pcm_sw_params_current(m_pcm, sw);
    if (err >= 0)
        err = m_alsa->pcm_sw_params_get_boundary(sw, &boundary);
    // Runs free: never stops on an under-run, plays silence where nothing
    // was written, starts only when asked.
    if (err >= 0)
        err = m_alsa->pcm_sw_params_set_start_threshold(m_pcm, sw, boundary);
    if (err >= 0)
        err = m_alsa->pcm_sw_params_set_stop_threshold(m_pcm, sw, boundary);
    // A threshold of 0 together with a silence size of the boundary makes ALSA clear frames once
    // they have played; otherwise old frames would sound again on the next pass through the
    // buffer.
    if (err >= 0)
        err = m_alsa->pcm_sw_params_set_silence_threshold(m_pcm, sw, 0);
    if (err >= 0)
        err = m_alsa->pcm_sw_params_set_silence_size(m_pcm, sw, boundary);
    // pcm_wait wakes when this many frames are free, which is why waitWritable waits for a whole
    // period.
    if (err >= 0)
        err = m_alsa->pcm_sw_params_set_avail_min(m_pcm, sw, period);
    if (err >= 0)
        err = m_alsa->pcm_sw_params(m_pcm, sw);
    if (err >= 0)
        err = m_alsa->pcm_prepare(m_pcm);
    if (err < 0)
        return failWith(err);
    granted.rate = request.rate;
    granted.channels = channels;
    granted.periodFrames = static_cast<std::uint32_t>(period);
    granted.bufferFrames = static_cast<std::uint32_t>(buffer);
    granted.ringFrames = request.ringFrames;
    m_buffer = static_cast<std::uint32_t>(buffer);
    return true;
}

// Does nothing to a PCM that is not open, so open and the destructor call it without a check. The
// drop discards queued frames instead of waiting for them to play.
void AlsaPcm::close()
{
    if (m_pcm != nullptr) {
        m_alsa->pcm_drop(m_pcm);
        m_alsa->pcm_close(m_pcm);
    }
    m_pcm = nullptr;
    m_running = false;
}

bool AlsaPcm::start()
{
    if (m_pcm == nullptr)
        return fail(PcmFailure::other, "Device not open");
    // A PCM that is already prepared is left as it is, because preparing it again would discard
    // the frames queued ahead of the start.
    if (m_alsa->pcm_state(m_pcm) != SND_PCM_STATE_PREPARED) {
        if (const int err = m_alsa->pcm_prepare(m_pcm); err < 0)
            return failWith(err);
    }
    if (const int err = m_alsa->pcm_start(m_pcm); err < 0)
        return failWith(err);
    m_running = true;
    return succeed();
}

// m_appl keeps its value: once prepared again the whole buffer is free, so hardwarePosition yields
// m_appl itself and both cursors meet there.
bool AlsaPcm::stop()
{
    if (m_pcm == nullptr)
        return fail(PcmFailure::other, "Device not open");
    // Cleared before the drop, so that a device thread which finds -EPIPE after this does not take
    // the stream for one to restart.
    m_running = false;
    if (const int err = m_alsa->pcm_drop(m_pcm); err < 0)
        return failWith(err);
    // Prepared again, a stopped device takes frames for the next start.
    if (const int err = m_alsa->pcm_prepare(m_pcm); err < 0)
        return failWith(err);
    return succeed();
}

bool AlsaPcm::isRunning()
{
    // m_running is what the owner asked for, pcm_state what the device does: a suspended stream
    // answers false here while m_running stays true for recover.
    return m_pcm != nullptr && m_running && m_alsa->pcm_state(m_pcm) == SND_PCM_STATE_RUNNING;
}

// With a buffer of 2048 and m_appl at 5000, an avail of 1536 means 512 frames are queued and hw is
// 5000 + 1536 - 2048 = 4488. An avail of 2148 gives 5100, which is 100 frames past the last write.
bool AlsaPcm::hardwarePosition(std::int64_t& hw)
{
    if (m_pcm == nullptr)
        return fail(PcmFailure::other, "Device not open");
    snd_pcm_sframes_t avail = m_alsa->pcm_avail(m_pcm);
    // Plug-ins that ignore the boundary stop threshold (the JACK PCM) stop
    // on an under-run: started again, the ring goes on from what was written.
    if (avail == -EPIPE && m_running) {
        // Preparing empties the queue, so the hardware pointer takes up again at m_appl and the
        // absolute scale still holds.
        if (m_alsa->pcm_prepare(m_pcm) == 0 && m_alsa->pcm_start(m_pcm) == 0)
            avail = m_alsa->pcm_avail(m_pcm);
    }
    if (avail < 0)
        return failWith(static_cast<int>(avail));
    // Free-running, the hardware may be past what we wrote: avail then
    // exceeds the buffer.
    hw = m_appl + static_cast<std::int64_t>(avail) - static_cast<std::int64_t>(m_buffer);
    return true;
}

bool AlsaPcm::cursors(std::uint32_t& play, std::uint32_t& write)
{
    std::int64_t hw = 0;
    if (!hardwarePosition(hw))
        return false;
    play = ringPosition(hw);
    // With nothing queued the write cursor falls on the play cursor, so the owner is not sent to
    // frames whose time has passed.
    write = ringPosition(m_appl > hw ? m_appl : hw);
    return succeed();
}

bool AlsaPcm::queuedFrames(std::uint32_t& frames)
{
    std::int64_t hw = 0;
    if (!hardwarePosition(hw))
        return false;
    // Compared before narrowing: a hardware pointer 100 frames past m_appl would otherwise turn
    // into a huge unsigned count.
    frames = m_appl > hw ? static_cast<std::uint32_t>(m_appl - hw) : 0;
    return succeed();
}

bool AlsaPcm::writeFrames(const void* frames, std::uint32_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(frames);
    bool retried = false;
    while (count > 0) {
        const snd_pcm_sframes_t n = m_alsa->pcm_writei(m_pcm, bytes, count);
        // One restart per call: a device that under-runs again at once ends in an error, not an
        // endless loop. The same frames are offered again, as none of them were taken.
        if (n == -EPIPE && !retried) {
            retried = true;
            m_alsa->pcm_prepare(m_pcm);
            if (m_running)
                m_alsa->pcm_start(m_pcm);
            continue;
        }
        // Frames taken earlier in this call stay written and counted in m_appl, so a failed call
        // may have queued part of its data.
        if (n == -EAGAIN)
            return fail(PcmFailure::other, "The device buffer is full");
        if (n < 0)
            return failWith(static_cast<int>(n));
        // The device may take fewer than offered: of 512 stereo float32 frames it takes 200, bytes
        // moves on by 200 x 8 = 1600 and 312 remain.
        m_appl += n;
        bytes += static_cast<std::size_t>(n) * m_frame_bytes;
        count -= static_cast<std::uint32_t>(n);
    }
    return succeed();
}

bool AlsaPcm::write(std::uint32_t position, const void* frames, std::uint32_t count)
{
    std::int64_t hw = 0;
    if (!hardwarePosition(hw))
        return false;
    // The distance from hw to the position, taken round the ring, is 0 .. m_ring - 1, so the
    // target is not in the past. With a ring of 1000, hw 2300 and position 100, the distance is
    // 800 and the target 3100.
    const std::int64_t target = hw + ringPosition(static_cast<std::int64_t>(position) - hw);
    // A PCM that cannot move its pointer (some plug-ins) takes the frames
    // where it stands.
    if (target > m_appl) {
        const snd_pcm_sframes_t moved = m_alsa->pcm_forward(m_pcm, static_cast<snd_pcm_uframes_t>(target - m_appl));
        if (moved > 0)
            m_appl += moved;
    } else if (target < m_appl) {
        // Going back lets queued frames be replaced. m_appl then ends after this write, even if
        // more had been queued behind it.
        const snd_pcm_sframes_t moved = m_alsa->pcm_rewind(m_pcm, static_cast<snd_pcm_uframes_t>(m_appl - target));
        if (moved > 0)
            m_appl -= moved;
    }
    return writeFrames(frames, count);
}

bool AlsaPcm::append(const void* frames, std::uint32_t count)
{
    std::int64_t hw = 0;
    if (!hardwarePosition(hw))
        return false;
    // After an under-run new frames play now, not in the past.
    if (hw > m_appl) {
        // m_appl grows by what the device really moved, not by what was asked, or later positions
        // would drift from the device's own.
        const snd_pcm_sframes_t moved = m_alsa->pcm_forward(m_pcm, static_cast<snd_pcm_uframes_t>(hw - m_appl));
        if (moved > 0)
            m_appl += moved;
    }
    return writeFrames(frames, count);
}

bool AlsaPcm::waitWritable(int timeoutMs)
{
    if (m_pcm == nullptr)
        return fail(PcmFailure::other, "Device not open");
    // A timeout returns 0 and counts as success, so true does not prove that there is room.
    const int err = m_alsa->pcm_wait(m_pcm, timeoutMs);
    if (err < 0)
        return failWith(err);
    return succeed();
}

bool AlsaPcm::recover()
{
    if (m_pcm == nullptr)
        return fail(PcmFailure::other, "Device not open");
    // -EAGAIN means the device is still waking up: the call fails without preparing it, and can be
    // made again. Other errors, such as a driver that cannot resume, fall back to a fresh prepare,
    // which drops the queue.
    int err = m_alsa->pcm_resume(m_pcm);
    if (err == -EAGAIN)
        return failWith(err);
    if (err < 0)
        err = m_alsa->pcm_prepare(m_pcm);
    // A resumed stream may be playing already; one that had to be prepared needs a start, if the
    // owner had it running.
    if (err >= 0 && m_running && m_alsa->pcm_state(m_pcm) == SND_PCM_STATE_PREPARED)
        err = m_alsa->pcm_start(m_pcm);
    if (err < 0)
        return failWith(err);
    return succeed();
}

}  // namespace

// Touches neither the library nor a device; both wait for open.
std::unique_ptr<PcmOutput> makeAlsaPcm()
{
    return std::make_unique<AlsaPcm>();
}

// names is emptied first, so a failure leaves no stale entries in it. Card -1 asks for the hints
// of all cards.
bool listAlsaPcms(std::vector<std::string>& names, std::string& error)
{
    names.clear();
    const char* why = nullptr;
    const Alsa_library* alsa = alsaLibrary(why);
    if (alsa == nullptr) {
        error = why;
        return false;
    }
    void** hints = nullptr;
    if (const int err = alsa->device_name_hint(-1, "pcm", &hints); err < 0) {
        error = alsa->strerror(err);
        return false;
    }
    // The hint array ends with a null pointer.
    for (void** hint = hints; *hint != nullptr; ++hint) {
        char* name = alsa->device_name_get_hint(*hint, "NAME");
        char* io = alsa->device_name_get_hint(*hint, "IOID");
        // No direction given means both.
        if (name != nullptr && (io == nullptr || std::string(io) == "Output"))
            names.emplace_back(name);
        // The two strings are allocated for the caller and freed with free, which accepts null;
        // the array itself goes back through the library's own call.
        std::free(name);
        std::free(io);
    }
    alsa->device_name_free_hint(hints);
    return true;
}

}  // namespace platform
