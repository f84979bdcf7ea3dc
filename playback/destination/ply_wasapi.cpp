/*
 * Plays the mixer's batches on a PCM device from a thread of its own. open stores the settings and
 * starts the thread, which opens the device, sizes the buffers and then repeats runOnce. submit
 * copies a batch into m_channel_buffer and sets m_pending_frames; fillStep converts what is
 * pending into m_staging, appends it and calls destinationReady once nothing is left, which asks
 * for the next batch. m_gate confines the thread's fill steps to the time between start and stop.
 */
#include "playback/destination/ply_wasapi.h"

#include "platform/audio/pcm_output.h"
#include "platform/threads.h"
#include "playback/destination/ply_sample_convert.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kWasapiDefaultPcm = "default";

std::int32_t sampleTypeOf(platform::PcmFormat format)
{
    switch (format) {
    case platform::PcmFormat::int16:
        return static_cast<std::int32_t>(Ply_sample_type::int16LSB);
    case platform::PcmFormat::int24:
        return static_cast<std::int32_t>(Ply_sample_type::int24LSB);
    case platform::PcmFormat::int32:
        return static_cast<std::int32_t>(Ply_sample_type::int32LSB);
    case platform::PcmFormat::float32:
        return static_cast<std::int32_t>(Ply_sample_type::float32LSB);
    case platform::PcmFormat::float64:
        return static_cast<std::int32_t>(Ply_sample_type::float64LSB);
    }
    return 0;
}

// Holds the channel buffer for as long as it lives, yielding while the other
// thread has it.
class Channel_hold {
public:
    explicit Channel_hold(std::atomic_flag& busy) noexcept : m_busy(busy)
    {
        // Acquire pairs with the release in the destructor, so whoever takes the flag next sees
        // the samples written under it.
        while (m_busy.test_and_set(std::memory_order_acquire))
            platform::yieldThread();
    }
    ~Channel_hold() { m_busy.clear(std::memory_order_release); }
    Channel_hold(const Channel_hold&) = delete;
    Channel_hold& operator=(const Channel_hold&) = delete;

private:
    std::atomic_flag& m_busy;
};

// A step's text and the library's, as "%s (%s)", from a real-time thread.
void postFailure(const char16_t* step, const char* text) noexcept
{
    // Text too long for this fixed array is cut short.
    char16_t line[kRealtimeLogTextUnits];
    formatWide(line, kRealtimeLogTextUnits, kFormatTruncate, u"%s (%S)", step, text);
    postRealtimeLogText(kLogErrors, line);
}

}  // namespace

Ply_wasapi::Ply_wasapi(std::unique_ptr<platform::PcmOutput> pcm) : m_pcm(pcm ? std::move(pcm) : platform::makeAlsaPcm())
{}

Ply_wasapi::~Ply_wasapi()
{
    // The thread uses the members and this class's overrides, so it has to end before they are
    // destroyed.
    close();
}

bool Ply_wasapi::open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring deviceName,
                      App_error_info& /*error*/)
{
    // Ends an earlier thread before the settings it reads are changed.
    close();
    m_owner = &owner;
    m_device_name = std::move(deviceName);
    m_output_channels = settings.outputChannels;
    m_sample_rate = settings.sampleRate;
    m_exclusive = settings.exclusive;
    // A batch setting of 0 becomes 8 frames, and 10000 becomes 4096.
    m_period_frames = static_cast<std::uint32_t>(std::clamp(settings.framesPerBatch, 8, 4096));
    // Set before the thread starts, so close stops it even when start reports failure.
    m_thread_open = true;
    return App_thread_win::start(u"Wasapi");
}

void Ply_wasapi::close()
{
    if (m_thread_open)
        App_thread_win::stop();
    m_thread_open = false;
}

void Ply_wasapi::start()
{
    logMessage(kLogAudioDevice, u"Wasapi: starting audio");
    // Drops what was left of a batch from before the last stop.
    m_pending_frames.store(0);
    if (!m_device_open)
        return;
    // The device starts on a full buffer of silence, which gives the mixer time to render. The
    // first fill step then finds nothing pending and asks for a batch.
    silenceFill();
    if (!m_pcm->start()) {
        logQuietly(kLogErrors, u"%s (%S)", u"Wasapi: error starting audio client", m_pcm->errorText());
        return;
    }
    // Opened last, so no fill step runs before the device does; if the device fails to start, the
    // gate is not opened.
    m_gate.open();
}

void Ply_wasapi::stop()
{
    logMessage(kLogAudioDevice, u"Wasapi: stopping audio");
    if (m_device_open) {
        // Closed first: no fill step runs while the device stops.
        m_gate.close();
        m_pcm->stop();
    }
}

void Ply_wasapi::submit(const AudioBuffer& buffer, int frames)
{
    {
        const Channel_hold hold(m_channel_busy);
        m_channel_buffer.copyFrom(buffer, m_buffer_frames);
    }
    if (m_pending_frames.load() != 0)
        postRealtimeLog(kLogErrors, u"Wasapi: received early sample batch");
    // Stored after the copy, so a fill step that sees the new count also finds the new samples.
    // The upper limit matters because fillStep subtracts this count from m_buffer_frames, and a
    // larger one would wrap.
    m_pending_frames.store(std::clamp(frames, 0, static_cast<int>(m_buffer_frames)));
}

bool Ply_wasapi::openDevice()
{
    std::string name = kWasapiDefaultPcm;
    if (m_device_name.empty()) {
        // The name is stored back, so the log and deviceName show the PCM in use. Only a name
        // given by the caller is looked up in the device list.
        m_device_name = utf8StringToWide(name);
    } else {
        std::vector<std::string> names;
        std::string failure;
        if (!platform::listAlsaPcms(names, failure)) {
            logQuietly(kLogErrors, u"%s (%S)", u"Wasapi: error getting device collection", failure.c_str());
            return false;
        }
        name = toUtf8(m_device_name);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            logQuietly(kLogErrors, u"Wasapi: did not find device '%s'", m_device_name.c_str());
            return false;
        }
    }
    logMessage(kLogAudioDevice, u"Wasapi: activating device '%s'", m_device_name.c_str());
    logMessage(kLogAudioDevice, u"Wasapi: initializing device '%s'", m_device_name.c_str());
    if (m_exclusive)
        logMessage(kLogAudioDevice, u"Wasapi: trying exclusive mode");

    platform::PcmRequest request;
    request.name = name;
    request.rate = m_sample_rate > 0.0f ? static_cast<std::uint32_t>(m_sample_rate) : 0;
    request.channels = 2;
    request.exclusive = m_exclusive;
    if (m_exclusive)
        request.formats = {platform::PcmFormat::float32, platform::PcmFormat::int32, platform::PcmFormat::int24,
                           platform::PcmFormat::int16};
    else
        request.formats = {platform::PcmFormat::float32};
    request.periodFrames = m_period_frames;
    // Room for two periods: with 512 frames a period the request is for 1024.
    request.ringFrames = 2 * m_period_frames;
    platform::PcmConfig granted;
    if (!m_pcm->open(request, granted)) {
        // The message names the device's rate, as the mix format's would.
        if (m_pcm->failure() == platform::PcmFailure::rate)
            logQuietly(kLogErrors, u"Wasapi: sample rate %d is not compatible",
                       static_cast<int>(granted.rate != 0 ? granted.rate : request.rate));
        else
            logQuietly(kLogErrors, u"%s (%S)", u"Wasapi: 32-bit float format could not be initialized",
                       m_pcm->errorText());
        return false;
    }
    // From here on sizes come from what the device granted, which may differ from the request.
    // 1024 frames of 2 channels at 4 bytes need 8192 bytes in each of the two byte buffers.
    m_device_open = true;
    m_buffer_frames = granted.bufferFrames;
    m_device_channels = static_cast<std::int32_t>(granted.channels);
    m_sample_type = sampleTypeOf(granted.format);
    m_sample_bytes = static_cast<std::uint32_t>(sampleTypeBytes(m_sample_type));
    logMessage(kLogAudioDevice, u"Wasapi: using %d frames per buffer", static_cast<int>(m_buffer_frames));

    const std::size_t bytes = static_cast<std::size_t>(m_buffer_frames) * m_device_channels * m_sample_bytes;
    m_staging.assign(bytes, 0);
    m_silence.assign(bytes, 0);
    silenceFill();
    allocAudioBuffer(m_channel_buffer,
                     static_cast<std::uint32_t>(std::max(0, std::min(m_output_channels, m_device_channels))),
                     m_buffer_frames);
    raiseToZuvAudio();
    return true;
}

void Ply_wasapi::silenceFill() noexcept
{
    std::uint32_t padding = 0;
    if (!m_pcm->queuedFrames(padding)) {
        postFailure(u"Wasapi: error getting buffer for clear", m_pcm->errorText());
        return;
    }
    // Tops up only the free part: with 300 of 1024 frames queued it adds 724. On an already full
    // buffer it does nothing, so openDevice and start can both call it.
    if (padding < m_buffer_frames && !m_pcm->append(m_silence.data(), m_buffer_frames - padding))
        postFailure(u"Wasapi error release silent buffer", m_pcm->errorText());
}

bool Ply_wasapi::onThreadStart()
{
    // Cleared first, so that after a failed open start, stop and cleanup leave the device alone.
    m_device_open = false;
    m_full_buffer_count = 0;
    return openDevice();
}

bool Ply_wasapi::run()
{
    return runIntervalLoop();
}

void Ply_wasapi::cleanup()
{
    if (m_device_open) {
        m_pcm->stop();
        m_pcm->close();
    }
    m_gate.close();
    m_device_open = false;
}

std::uint32_t Ply_wasapi::runOnce()
{
    if (m_manual_fill)
        return kIdleMs;
    // Lives until the function returns, so the gate's step covers both the wait and the fill.
    const Ply_device_gate::Step step(m_gate);
    if (!step)
        return kIdleMs;
    if (!m_pcm->waitWritable(kWaitMs)) {
        postFailure(u"Wasapi: error getting render buffer", m_pcm->errorText());
        return kIdleMs;
    }
    fillStep();
    // No idle time after a fill: waitWritable paces the next round.
    return 0;
}

void Ply_wasapi::stage(std::uint32_t first, std::uint32_t count) noexcept
{
    // Bytes from one frame to the next. With 4 device channels of 16 bits it is 8, and channel 1
    // goes to bytes 2, 10, 18 and so on.
    const std::size_t stride = static_cast<std::size_t>(m_device_channels) * m_sample_bytes;
    const std::uint32_t channels =
        std::min(static_cast<std::uint32_t>(m_device_channels), m_channel_buffer.channelCount());
    // Device channels that the mixer does not feed would otherwise repeat old staging bytes.
    if (channels < static_cast<std::uint32_t>(m_device_channels))
        std::memset(m_staging.data(), 0, stride * count);
    for (std::uint32_t c = 0; c < channels; ++c)
        convertSamples(m_sample_type, m_channel_buffer.channel(c) + first, count, m_staging.data() + c * m_sample_bytes,
                       stride);
}

void Ply_wasapi::fillStep() noexcept
{
    // Tested here as well because a manual fill calls this directly, without runOnce and its gate
    // step.
    if (!m_gate.isOpen() || !m_device_open)
        return;
    std::uint32_t padding = 0;
    if (!m_pcm->queuedFrames(padding)) {
        postFailure(u"Wasapi: error getting render buffer", m_pcm->errorText());
        return;
    }
    // With no room nothing is written and the mixer is not woken; the pending frames wait for a
    // later step.
    if (padding >= m_buffer_frames) {
        ++m_full_buffer_count;
        postRealtimeLog(kLogAudioDevice, u"Wasapi: padding already fills the buffer (%u)", m_full_buffer_count);
        return;
    }
    const std::uint32_t free_frames = m_buffer_frames - padding;
    const std::int32_t pending = m_pending_frames.load();
    if (pending > 0) {
        // A batch may take several steps: with 1024 frames pending and 512 free, this one sends
        // frames 0 to 511 and leaves 512.
        const std::uint32_t n = std::min(static_cast<std::uint32_t>(pending), free_frames);
        {
            const Channel_hold hold(m_channel_busy);
            // The frames already sent are the buffer size less those pending, so 512 left of 1024
            // resume at frame 512.
            stage(m_buffer_frames - static_cast<std::uint32_t>(pending), n);
        }
        // On failure the pending count is unchanged, and the next step tries the same frames
        // again.
        if (!m_pcm->append(m_staging.data(), n)) {
            postFailure(u"Wasapi: error getting render buffer", m_pcm->errorText());
            return;
        }
        const std::int32_t left = pending - static_cast<std::int32_t>(n);
        // Has to precede destinationReady: the mixer may submit at once from its own thread, and a
        // later store would overwrite the new batch's count.
        m_pending_frames.store(left);
        if (left > 0)
            return;
    } else {
        // The mixer is late or has just been started: silence fills all the free room, and the
        // call at the end asks for a batch.
        postRealtimeLog(kLogAudioDevice, u"Wasapi: no data ready for the buffer");
        if (!m_pcm->append(m_silence.data(), free_frames)) {
            postFailure(u"Wasapi error release silent buffer", m_pcm->errorText());
            return;
        }
    }
    m_owner->destinationReady();
}
