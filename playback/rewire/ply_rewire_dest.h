#pragma once
// The destination under a ReWire host (device type 3): Scrivo is the panel
// application of the RewireAdapter device inside the host. Once per host
// block the device releases the request semaphore; the "ReWireDest" thread
// renders the mixer's batch into the bank the host is not reading and
// reports the host's transport to the dispatcher.
//
// Everything the device writes into the control record is checked before
// use: block frames at open (1..4096), and per block the requested frames
// (at most the block and the mixer's batch) and the channel count (at most
// 64). A block that fails is skipped and logged.

#include "playback/destination/ply_destination.h"
#include "rewire-device/rewire_link.h"
#include "util/app_thread_win.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class Ply_control;
class Ply_rewire_panel_library;

class Ply_rewire_dest final : public Ply_destination, private App_thread_win {
public:
    static constexpr int kMaxChannels = PanelBuffer::kChannels;
    static constexpr std::size_t kPointerSlots = 256;
    // Milliseconds between passes while there is nothing to do.
    static constexpr std::uint32_t kIdlePassMs = 50;
    // Whole notes within which the host position snaps to the adopted one.
    static constexpr double kAdoptWindow = 0.02;

    // The process's panel library unless tests give one. Without its own
    // thread (tests) open starts none and the caller runs blockStep.
    Ply_rewire_dest();
    explicit Ply_rewire_dest(Ply_rewire_panel_library& library, bool own_thread = true);
    ~Ply_rewire_dest() override;

    // Dispatcher thread.
    bool open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring deviceName,
              App_error_info& error) override;
    void close() override;
    int maxChannels() const override { return kMaxChannels; }
    int outputChannels() const override;
    int maxFrames() const override { return m_block_frames; }
    int blockFrames() const override { return m_block_frames; }
    void start() override;
    void stop() override;
    // "ReWireDest" thread, inside the render.
    void submit(const AudioBuffer& buffer, int frames) override;
    void requestHostStart(double wholeNotes) override;
    void requestHostStop() override;
    void requestHostReposition(double wholeNotes) override;

    // Tests: the dispatcher the thread reports to (getDispatcher() unless set),
    // the bank tables and one block step run on the caller's thread.
    void setControl(Ply_control* control) { m_control = control; }
    const float* bankChannel(int bank, int channel) const { return m_banks[std::size_t(bank)][std::size_t(channel)]; }
    const float* bufferStart() const;
    std::uint32_t blockStep() { return runOnce(); }
    double adoptedPosition() const { return m_adopted_position; }
    bool adopted() const { return m_adopted; }
    std::uint32_t refusedBlocks() const { return m_refused_blocks.load(std::memory_order_relaxed); }

private:
    bool onThreadStart() override;
    bool run() override { return runIntervalLoop(); }
    void cleanup() override {}
    std::uint32_t runOnce() override;

    bool fail(App_error_info& error, const char16_t* first, const char16_t* second, const ustring& detail);
    void readPipes();
    void syncTransport() noexcept;
    void sendMessage(std::uint8_t type) noexcept;
    Ply_control* control() const;

    Ply_rewire_panel_library& m_library;
    const bool m_own_thread;
    Ply_mixer_interface* m_owner = nullptr;
    Ply_control* m_control = nullptr;

    std::atomic<double> m_request_position{0.0};
    std::atomic<bool> m_request_start{false};
    std::atomic<bool> m_request_stop{false};
    std::atomic<bool> m_request_reposition{false};
    double m_adopted_position = 0.0;
    bool m_adopted = false;
    // Seconds per whole note last read from a usable host tempo.
    double m_host_whole_note_seconds = 2.0;

    std::unique_ptr<PanelSync> m_sync;
    std::unique_ptr<Panel_mapping> m_comm;
    std::unique_ptr<Panel_mapping> m_buffer;
    int m_block_frames = 0;
    bool m_opened = false;
    bool m_thread_open = false;
    std::atomic<std::uint32_t> m_refused_blocks{0};

    std::array<std::uint8_t, kRewireMaxMessageBytes> m_pipe0{};
    std::array<std::uint8_t, kRewireMaxMessageBytes> m_pipe1{};
    std::array<std::array<float*, kPointerSlots>, 2> m_banks{};
};
