#pragma once
// The destination of device types 2 ("default") and 5: a PCM seen as a one-
// second looping buffer, filled on the "DirectSound" thread. Every 5 ms the
// thread looks at the play cursor and, when no more than the padding is
// queued, renders a batch through the mixer's renderNow, converts it to
// 32-bit integers and writes it at its write position, which walks the
// buffer a batch at a time and wraps to 0 after the last one. Stereo only.
// While stopped, and while the mixer's output is idle, the device stops and
// the thread waits, with no timer, for start or resume.

#include "dsp/audio_buffer.h"
#include "platform/threads.h"
#include "playback/destination/ply_destination.h"
#include "playback/destination/ply_device_gate.h"
#include "util/app_error_info.h"
#include "util/app_thread_win.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class PcmOutput;
}

class Ply_directsound : public Ply_destination, private App_thread_win {
public:
    static constexpr std::uint32_t kBytesPerFrame = 8;
    static constexpr std::uint32_t kFillIntervalMs = 5;
    // A pass's answer when no pass is due: the run loop waits for a wake.
    static constexpr std::uint32_t kRestMs = platform::kWaitForever;

    // Over the system's PCMs, or over pcm (tests).
    explicit Ply_directsound(std::unique_ptr<platform::PcmOutput> pcm = {});
    ~Ply_directsound() override;

    // Dispatcher thread. An empty name is the system's default PCM; any
    // other must be one the device list shows, exactly.
    bool open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring deviceName,
              App_error_info& error) override;
    void close() override;
    int maxChannels() const override { return 2; }
    int outputChannels() const override { return 2; }
    int maxFrames() const override { return static_cast<int>(m_frames_per_batch); }
    int blockFrames() const override { return static_cast<int>(m_frames_per_batch); }
    void start() override;
    void stop() override;
    // DirectSound thread, inside renderNow.
    void submit(const AudioBuffer& buffer, int frames) override;
    void resume() noexcept override;

    // Whether a batch is rendered with queuedBytes ahead of the play cursor.
    static bool wantsBatch(std::uint32_t queuedBytes, std::uint32_t paddingFrames)
    {
        return queuedBytes <= paddingFrames * kBytesPerFrame;
    }

    // Tests, before open: the thread leaves the fill steps to fillStep.
    void setManualFill(bool manual) { m_manual_fill = manual; }
    // DirectSound thread (or a test with manual fill): one fill step.
    void fillStep() noexcept;

    std::uint32_t samplesPerSecond() const { return m_samples_per_second; }
    std::uint32_t averageBytesPerSecond() const { return m_samples_per_second * kBytesPerFrame; }
    std::uint32_t bufferBytes() const { return m_buffer_bytes; }
    std::uint32_t writePosition() const { return m_write_position; }
    std::uint32_t batchCounter() const { return m_batch_counter; }
    // Whether the device rests for an idle output. Any thread.
    bool isResting() const { return m_resting.load(); }
    // Whether the thread waits, with no pass due, for start or resume
    // (stopped, or resting). Any thread.
    bool isWaiting() const { return m_waiting.load(); }

private:
    bool onThreadStart() override;
    bool run() override;
    void cleanup() override;
    std::uint32_t runOnce() override;
    std::uint32_t fillPass();

    bool openDevice();
    // The two texts joined, as an open failure; logged and kept for open.
    bool openFailed(ustring_view first, ustring_view second);
    // format has one %S for the library's text.
    bool openFailedWith(const char16_t* format, const char* libraryText);
    void stopDevice();

    Ply_mixer_interface* m_owner = nullptr;
    AudioBuffer m_channel_buffer;
    std::vector<std::int32_t> m_left;
    std::vector<std::int32_t> m_right;
    // The batch as written: left and right interleaved.
    std::vector<std::int32_t> m_frames;
    float m_sample_rate = 0.0f;
    std::uint32_t m_samples_per_second = 0;
    std::uint32_t m_frames_per_batch = 0;
    std::uint32_t m_padding_frames = 0;
    std::unique_ptr<platform::PcmOutput> m_pcm;
    bool m_device_open = false;
    std::uint32_t m_buffer_bytes = 0;
    std::uint32_t m_write_position = 0;
    std::atomic<bool> m_first_fill{false};
    // The device stopped for an idle output; cleared by the next step.
    std::atomic<bool> m_resting{false};
    // A resume not yet seen by the thread.
    std::atomic<bool> m_resume{false};
    std::atomic<bool> m_waiting{false};
    // Open between start and stop.
    Ply_device_gate m_gate;
    std::uint32_t m_batch_counter = 0;
    std::uint32_t m_submitted = 0;
    ustring m_device_name;
    App_error_info m_open_error;
    bool m_thread_open = false;
    bool m_manual_fill = false;
};
