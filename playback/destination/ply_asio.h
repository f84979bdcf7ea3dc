#pragma once
// The destination of device type 7: an output client of the JACK server.
// The server's process callback drives playback: each cycle renders one
// batch on the server's thread through the mixer's renderNow and writes it
// into our output ports, one per playback port of the target client (the
// device name; empty is the physical outputs). The batch is the server's
// period, the rate must be the server's. A period or rate change, or the
// server going away, asks the main thread to reopen the device (event 2).
// Unlike a driver without a context pointer, the callbacks reach this
// object directly, so several may exist; one is opened at a time.

#include "dsp/audio_buffer.h"
#include "platform/audio/jack_output.h"
#include "playback/destination/ply_destination.h"
#include "playback/dispatcher/ply_playback_settings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class Ply_asio : public Ply_destination, private platform::JackOutputHandler {
public:
    static constexpr std::uint32_t kMaxOutputs = platform::kJackMaxOutputs;
    static constexpr const char* kClientName = "Scrivo";

    // Over the system's server, or over jack (tests).
    explicit Ply_asio(std::unique_ptr<platform::JackOutput> jack = {});
    ~Ply_asio() override;

    // Dispatcher thread. Failures are logged; error stays clear.
    bool open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring deviceName,
              App_error_info& error) override;
    void close() override;
    int maxChannels() const override { return static_cast<int>(m_output_count); }
    int outputChannels() const override { return static_cast<int>(m_output_count); }
    int maxFrames() const override { return static_cast<int>(m_preferred_frames); }
    int blockFrames() const override { return static_cast<int>(m_preferred_frames); }
    void start() override;
    void stop() override;
    // Process thread, inside renderNow.
    void submit(const AudioBuffer& buffer, int frames) override;

    // The answer to a driver message (selector, value); resets and period
    // changes signal event 2. Any thread.
    std::int32_t driverMessage(std::int32_t selector, std::int32_t value) noexcept;

private:
    void onThreadInit() noexcept override;
    void onProcess(std::uint32_t frames) noexcept override;
    void onBufferSize(std::uint32_t frames) noexcept override;
    void onSampleRate(std::uint32_t rate) noexcept override;
    void onShutdown() noexcept override;

    bool createDriver();
    // A formatted failure (at most 499 characters), with the library's text
    // when there is one.
    bool report(const char* libraryText, const char16_t* format, ...);

    Ply_mixer_interface* m_owner = nullptr;
    Ply_audio_settings m_settings;
    ustring m_device_name;
    double m_sample_rate = 0.0;
    std::uint32_t m_preferred_frames = 0;
    std::uint32_t m_output_count = 0;
    std::unique_ptr<platform::JackOutput> m_driver;
    bool m_driver_open = false;
    std::atomic<bool> m_started{false};
    // The process thread's current cycle: frames and the port buffers.
    std::uint32_t m_cycle_frames = 0;
    float* m_ports[kMaxOutputs] = {};
    bool m_submitted = false;
};
