/*
 * Plays the mixer's output through a looping PCM buffer from a thread of its own. open starts that
 * thread, which opens the device in onThreadStart and then repeats runOnce; each pass goes through
 * fillPass to fillStep, which has the mixer render and gets the samples back through submit, on
 * the same thread. start and stop come from outside and meet the passes at the gate, while resume
 * only leaves a flag and a wake. The device can thus be silent in two ways: stopped, with the gate
 * closed, or resting, with the gate open.
 */
#include "playback/destination/ply_directsound.h"

#include "dsp/audio_samples.h"
#include "platform/audio/pcm_output.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kDirectsoundDefaultPcm = "default";

}  // namespace

Ply_directsound::Ply_directsound(std::unique_ptr<platform::PcmOutput> pcm)
    : m_pcm(pcm ? std::move(pcm) : platform::makeAlsaPcm())
{}

// Ends the thread here, while the members and overrides it uses still exist.
Ply_directsound::~Ply_directsound()
{
    close();
}

bool Ply_directsound::open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring deviceName,
                           App_error_info& error)
{
    // A reopen ends the earlier thread first, since the fields set below are the ones its fill
    // steps read.
    close();
    m_sample_rate = settings.sampleRate;
    m_frames_per_batch = static_cast<std::uint32_t>(std::clamp(settings.framesPerBatch, 8, 4096));
    m_padding_frames = static_cast<std::uint32_t>(std::max(settings.paddingFrames, 0));
    m_device_name = std::move(deviceName);
    allocAudioBuffer(m_channel_buffer, 2, m_frames_per_batch);
    m_left.assign(m_frames_per_batch, 0);
    m_right.assign(m_frames_per_batch, 0);
    m_frames.assign(static_cast<std::size_t>(m_frames_per_batch) * 2, 0);
    m_owner = &owner;
    // Set before the start is tried, so close also calls stop on the thread after a failed start.
    m_thread_open = true;
    const bool started = App_thread_win::start(u"DirectSound");
    // onThreadStart fills m_open_error on the new thread; reading it here relies on that having
    // finished when start returns.
    error.failed = m_open_error.failed;
    error.message = m_open_error.message;
    if (!started && !m_open_error.failed) {
        error.failed = true;
        error.message = errorText();
    }
    return started && !error.failed;
}

void Ply_directsound::close()
{
    if (m_thread_open)
        App_thread_win::stop();
    m_thread_open = false;
}

void Ply_directsound::start()
{
    logMessage(kLogAudioDevice, u"DirectSound: starting device");
    // The device starts before the gate opens, so the first step finds it running. m_resting is
    // cleared as well, or that step would start the device a second time.
    if (m_device_open && m_pcm->start()) {
        m_first_fill.store(true, std::memory_order_release);
        m_resting.store(false);
        m_gate.open();
        // The thread rests while the gate is closed.
        App_thread_win::wake();
    }
}

void Ply_directsound::resume() noexcept
{
    // The flag goes up before the wake, so the pass that the wake brings on finds it.
    m_resume.store(true);
    App_thread_win::wake();
}

void Ply_directsound::stop()
{
    logMessage(kLogAudioDevice, u"DirectSound: stopping device");
    // Closed first: no fill step runs while the device stops.
    m_gate.close();
    if (m_device_open && !m_pcm->stop())
        logQuietly(kLogErrors, u"DirectSound: Stop() failed, %S", m_pcm->errorText());
}

void Ply_directsound::submit(const AudioBuffer& buffer, int frames)
{
    // A negative count becomes 0, and 600 frames into a 512-frame buffer become 512.
    const std::uint32_t n =
        std::min({static_cast<std::uint32_t>(std::max(frames, 0)), buffer.capacity(), m_channel_buffer.capacity()});
    const std::uint32_t channels = std::min(buffer.channelCount(), m_channel_buffer.channelCount());
    for (std::uint32_t c = 0; c < channels; ++c)
        m_channel_buffer.copyChannelFrom(buffer, c, c, n);
    // fillStep reads this once renderNow returns; 0 there means silence.
    m_submitted = n;
}

bool Ply_directsound::openFailed(ustring_view first, ustring_view second)
{
    m_open_error.failed = true;
    m_open_error.setMessage(first, second);
    logQuietly(kLogErrors, u"%s", m_open_error.message.c_str());
    return false;
}

bool Ply_directsound::openFailedWith(const char16_t* format, const char* libraryText)
{
    m_open_error.failed = true;
    m_open_error.message = formatWideString(format, libraryText);
    logQuietly(kLogErrors, u"%s", m_open_error.message.c_str());
    return false;
}

bool Ply_directsound::openDevice()
{
    logMessage(kLogAudioDevice, u"DirectSound: %u frames/batches, %u frames padding", m_frames_per_batch,
               m_padding_frames);
    m_samples_per_second = m_sample_rate > 0.0f ? static_cast<std::uint32_t>(m_sample_rate) : 0;
    std::string name = kDirectsoundDefaultPcm;
    if (!m_device_name.empty()) {
        std::vector<std::string> names;
        std::string failure;
        if (!platform::listAlsaPcms(names, failure))
            return openFailed(u"DirectSound DirectSoundEnumerate failed.", utf8StringToWide(failure));
        const std::string wanted = toUtf8(m_device_name);
        if (std::find(names.begin(), names.end(), wanted) == names.end())
            return openFailed(u"DirectSound could not find the device", m_device_name);
        name = wanted;
    }
    // One second of audio, a whole number of batches.
    const std::uint32_t batch_bytes = kBytesPerFrame * m_frames_per_batch;
    // At 44100 Hz with 512-frame batches, a batch is 4096 bytes and a second 352800; the division
    // gives 86 batches, so the buffer is 352256 bytes, or 44032 frames. A rate of 0, or a batch
    // longer than a second, gives 0 and falls back to one batch.
    m_buffer_bytes = averageBytesPerSecond() / batch_bytes * batch_bytes;
    if (m_buffer_bytes == 0)
        m_buffer_bytes = batch_bytes;

    platform::PcmRequest request;
    request.name = name;
    request.rate = m_samples_per_second;
    request.channels = 2;
    request.formats = {platform::PcmFormat::int32};
    request.periodFrames = m_frames_per_batch;
    request.ringFrames = m_buffer_bytes / kBytesPerFrame;
    platform::PcmConfig granted;
    if (!m_pcm->open(request, granted))
        return openFailedWith(u"DirectSound CreateSoundBuffer failed:\n%S", m_pcm->errorText());
    if (granted.channels != 2) {
        // Closed by hand, because cleanup closes the PCM only once m_device_open is set.
        m_pcm->close();
        return openFailedWith(u"DirectSound CreateSoundBuffer failed:\n%S", "Invalid argument");
    }
    m_device_open = true;
    // It must play once before it counts as open.
    logMessage(kLogAudioDevice, u"DirectSound: starting device");
    if (!m_pcm->start()) {
        // Taken before the close, so that closing cannot change the text reported.
        const ustring text = utf8StringToWide(m_pcm->errorText());
        m_pcm->close();
        m_device_open = false;
        return openFailed(u"DirectSound Play() failed", text);
    }
    // The device stays open but stopped until start. This runs on the device thread yet outside
    // any step, so closing the gate does not wait for itself; the same holds in cleanup.
    stop();
    return true;
}

bool Ply_directsound::onThreadStart()
{
    raiseToZuvAudio();
    m_open_error = App_error_info();
    m_write_position = 0;
    m_batch_counter = 0;
    return openDevice();
}

bool Ply_directsound::run()
{
    return runIntervalLoop();
}

void Ply_directsound::cleanup()
{
    if (m_device_open) {
        stop();
        logMessage(kLogAudioDevice, u"DirectSound closing device");
        m_pcm->close();
    }
    m_device_open = false;
}

std::uint32_t Ply_directsound::runOnce()
{
    m_waiting.store(false);
    const std::uint32_t next = fillPass();
    // Only an answer of kRestMs counts as waiting; a pass due in 5 ms does not.
    m_waiting.store(next == kRestMs);
    return next;
}

std::uint32_t Ply_directsound::fillPass()
{
    if (m_manual_fill)
        return kRestMs;
    // Held until the function returns, so the restart, the fill and the idle stop below are all
    // finished before stop touches the device.
    const Ply_device_gate::Step step(m_gate);
    if (!step)
        return kRestMs;
    if (m_resting.load()) {
        if (!m_pcm->start()) {
            char16_t line[kRealtimeLogTextUnits];
            formatWide(line, kRealtimeLogTextUnits, kFormatTruncate, u"DirectSound: Play() failed, %S",
                       m_pcm->errorText());
            postRealtimeLogText(kLogErrors, line);
            // The next resume or start tries again.
            return kRestMs;
        }
        // The old write position means nothing after a restart, so the next fill takes the
        // device's write cursor again.
        m_first_fill.store(true, std::memory_order_release);
        m_resting.store(false);
    }
    // Filling comes before the idle test, and a pending resume skips that test, so a woken thread
    // gets at least one more pass even if the output still looks idle.
    fillStep();
    // A resume after this exchange sets the wake event, which ends the rest.
    if (m_resume.exchange(false) || !m_owner->outputIdle())
        return kFillIntervalMs;
    // The gate stays open here, unlike in stop, so the next wake gets through to the restart
    // above.
    m_pcm->stop();
    m_resting.store(true);
    return kRestMs;
}

void Ply_directsound::fillStep() noexcept
{
    if (!m_device_open || !m_pcm->isRunning())
        return;
    std::uint32_t play = 0;
    std::uint32_t write = 0;
    if (!m_pcm->cursors(play, write))
        return;
    if (m_first_fill.exchange(false, std::memory_order_acq_rel))
        m_write_position = write * kBytesPerFrame;
    const std::uint32_t play_bytes = play * kBytesPerFrame;
    // The distance from play cursor to write position, around the loop. In a 352256-byte buffer
    // with the write position at 4096 and play at 348160, it is 4096 + 352256 - 348160 = 8192
    // bytes, or 1024 frames; a padding of 1024 frames still renders then. Equal positions count as
    // nothing queued, not as a full buffer.
    const std::uint32_t queued =
        m_write_position >= play_bytes ? m_write_position - play_bytes : m_write_position + m_buffer_bytes - play_bytes;
    if (!wantsBatch(queued, m_padding_frames))
        return;

    m_submitted = 0;
    m_owner->renderNow(m_frames_per_batch);
    // A render that reached no submit plays silence, not the last batch again.
    if (m_submitted == 0)
        m_channel_buffer.clearAll();
    floatToInt32(m_channel_buffer.channel(0), m_left.data(), m_frames_per_batch);
    floatToInt32(m_channel_buffer.channel(1), m_right.data(), m_frames_per_batch);
    for (std::uint32_t k = 0; k < m_frames_per_batch; ++k) {
        m_frames[2 * k] = m_left[k];
        m_frames[2 * k + 1] = m_right[k];
    }
    const std::uint32_t bytes = m_frames_per_batch * kBytesPerFrame;
    // After a failed write the batch is dropped, and position and counter stay put, so the next
    // batch aims at the same place.
    if (!m_pcm->write(m_write_position / kBytesPerFrame, m_frames.data(), m_frames_per_batch)) {
        if (m_pcm->failure() == platform::PcmFailure::lost) {
            postRealtimeLog(kLogErrors, u"[%05d] DSERR_BUFFERLOST", m_batch_counter);
            m_pcm->recover();
        } else {
            char16_t line[kRealtimeLogTextUnits];
            formatWide(line, kRealtimeLogTextUnits, kFormatTruncate, u"[%05d] DirectSound Lock() error, %d bytes: %S",
                       static_cast<int>(m_batch_counter), static_cast<int>(bytes), m_pcm->errorText());
            postRealtimeLogText(kLogErrors, line);
        }
        return;
    }
    m_write_position += bytes;
    if (m_write_position >= m_buffer_bytes)
        m_write_position = 0;
    ++m_batch_counter;
}
