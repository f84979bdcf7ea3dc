#pragma once
// The destination of device type 6: a PCM fed from the mixer's thread. The
// "Wasapi" thread opens the device, then waits until the device can take a
// period; each time it writes what is left of the last submitted batch and,
// once that is all out, wakes the mixer with destinationReady. The mixer
// renders the next batch on its own thread and hands it over with submit.
//
// Shared mode opens the named PCM (empty: "default") with the library's
// conversions; exclusive mode opens a hardware device as it is, in the first
// of float, 32-, 24- and 16-bit integer samples it takes. One attempt: an
// exclusive open that fails is not tried again shared.

#include "dsp/audio_buffer.h"
#include "playback/destination/ply_destination.h"
#include "playback/destination/ply_device_gate.h"
#include "util/app_thread_win.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class PcmOutput;
}

class Ply_wasapi : public Ply_destination, private App_thread_win {
public:
    // How long the thread waits for the device before looking again.
    static constexpr int kWaitMs = 20;
    static constexpr std::uint32_t kIdleMs = 10;

    explicit Ply_wasapi(std::unique_ptr<platform::PcmOutput> pcm = {});
    ~Ply_wasapi() override;

    // Dispatcher thread. Failures are logged only; error stays clear.
    bool open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring deviceName,
              App_error_info& error) override;
    void close() override;
    int maxChannels() const override { return m_device_channels; }
    int outputChannels() const override { return m_device_channels; }
    int maxFrames() const override { return static_cast<int>(m_buffer_frames); }
    int blockFrames() const override { return static_cast<int>(m_buffer_frames); }
    void start() override;
    void stop() override;
    // Mixer thread, after destinationReady.
    void submit(const AudioBuffer& buffer, int frames) override;

    // Tests, before open: the thread leaves the fill steps to fillStep.
    void setManualFill(bool manual) { m_manual_fill = manual; }
    // "Wasapi" thread (or a test with manual fill): one fill step.
    void fillStep() noexcept;

    const ustring& deviceName() const { return m_device_name; }
    std::uint32_t fullBufferCount() const { return m_full_buffer_count; }
    std::int32_t pendingFrames() const { return m_pending_frames.load(); }

private:
    bool onThreadStart() override;
    bool run() override;
    void cleanup() override;
    std::uint32_t runOnce() override;

    bool openDevice();
    void silenceFill() noexcept;
    // Device format: frames of the channel buffer from first, count long,
    // into the staging bytes.
    void stage(std::uint32_t first, std::uint32_t count) noexcept;

    Ply_mixer_interface* m_owner = nullptr;
    std::unique_ptr<platform::PcmOutput> m_pcm;
    bool m_device_open = false;
    float m_sample_rate = 0.0f;
    bool m_exclusive = false;
    std::uint32_t m_period_frames = 512;
    std::uint32_t m_buffer_frames = 0;
    std::int32_t m_output_channels = 2;
    std::int32_t m_device_channels = 2;
    std::int32_t m_sample_type = 0;
    std::uint32_t m_sample_bytes = 4;
    std::atomic<std::int32_t> m_pending_frames{0};
    AudioBuffer m_channel_buffer;
    // Held while submit copies into the channel buffer and while the fill
    // step reads it: a batch that arrives early (asked for from a fill step
    // with nothing pending while one was on its way) waits for the staging
    // under way, a copy of one period at most.
    std::atomic_flag m_channel_busy;
    // One device buffer of frames in the device's format; silence apart.
    std::vector<std::uint8_t> m_staging;
    std::vector<std::uint8_t> m_silence;
    ustring m_device_name;
    std::uint32_t m_full_buffer_count = 0;
    // Open between start and stop.
    Ply_device_gate m_gate;
    bool m_thread_open = false;
    bool m_manual_fill = false;
};
