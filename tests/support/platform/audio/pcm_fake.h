#pragma once
// A PCM that tests drive: they choose the rates, formats and channels it
// takes, move its play cursor (or let each wait and cursor read play a
// period), make writes fail, and read back the bytes in its ring. Nothing
// allocates after open, so it serves the allocation tests too.

#include "platform/audio/pcm_output.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

class FakePcm final : public PcmOutput {
public:
    FakePcm() = default;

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

    // Test side, before open. Empty lists take anything.
    std::vector<std::uint32_t> rates;
    std::vector<PcmFormat> formats;
    std::uint32_t deviceChannels = 2;
    bool hardware = false;
    // The device's buffer; 0 means the ring.
    std::uint32_t bufferFrames = 0;
    // Frames the write cursor runs ahead of the play cursor.
    std::uint32_t writeLead = 0;
    // Each wait and each cursor read plays this many frames while running.
    std::atomic<std::uint32_t> autoPlay{0};

    // Test side, any time.
    void setPlayCursor(std::uint32_t frame);
    void advance(std::uint32_t frames);
    void failNextWrite(PcmFailure kind, const char* text);
    // The next status read reports the device stopped.
    void setStalled(bool stalled) { m_stalled = stalled; }

    int opens() const { return m_opens.load(); }
    int recovers() const { return m_recovers.load(); }
    int writes() const { return m_writes.load(); }
    std::uint32_t lastWritePosition() const { return m_last_position.load(); }
    std::uint32_t lastWriteCount() const { return m_last_count.load(); }
    const PcmRequest& lastRequest() const { return m_request; }
    const PcmConfig& config() const { return m_config; }
    // A copy of the ring's bytes.
    std::vector<std::uint8_t> ringBytes() const;

private:
    void play(std::uint32_t frames);
    void store(std::uint32_t position, const void* frames, std::uint32_t count);

    mutable std::mutex m_mutex;
    PcmRequest m_request;
    PcmConfig m_config;
    std::vector<std::uint8_t> m_ring;
    std::uint32_t m_frame_bytes = 0;
    bool m_open = false;
    bool m_running = false;
    std::atomic<bool> m_stalled{false};
    // Absolute frames: played, and the end of what was appended.
    std::uint64_t m_played = 0;
    std::uint64_t m_end = 0;
    PcmFailure m_fail_kind = PcmFailure::none;
    const char* m_fail_text = nullptr;
    std::atomic<int> m_opens{0};
    std::atomic<int> m_recovers{0};
    std::atomic<int> m_writes{0};
    std::atomic<std::uint32_t> m_last_position{0};
    std::atomic<std::uint32_t> m_last_count{0};
};

}  // namespace platform
