#pragma once
// A destination without a device: its own thread drives the mixer exactly as
// a device thread would, and the batches are counted and discarded. Offline
// and headless runs use it, and the file destination builds on it.
//
// Two drivers, as devices have: renderNow renders each batch on this thread;
// destinationReady asks the mixer's thread for it and waits for its submit.
// Two paces: real time (a batch each batch duration, by the millisecond
// clock, so a replaced clock drives it) or flat out (the next batch as soon
// as the last has been submitted). Nothing allocates per batch.

#include "playback/destination/ply_destination.h"
#include "playback/destination/ply_device_gate.h"
#include "util/app_thread_win.h"

#include <atomic>
#include <cstdint>

enum class Ply_null_driver : std::uint8_t { renderNow, destinationReady };
enum class Ply_null_pace : std::uint8_t { realTime, flatOut };

class Ply_null_destination : public Ply_destination, private App_thread_win {
public:
    static constexpr int kChannels = 2;
    // The dispatcher's limits of a batch.
    static constexpr int kMinBatchFrames = 8;
    static constexpr int kMaxBatchFrames = 4096;

    explicit Ply_null_destination(Ply_null_driver driver = Ply_null_driver::renderNow,
                                  Ply_null_pace pace = Ply_null_pace::realTime);
    ~Ply_null_destination() override;

    // Dispatcher thread. Takes the rate and the batch size (limited to 8 to
    // 4096 frames) from the settings and starts the thread, stopped; the
    // device name is not used. False for a rate that is not above 0 or a
    // thread that cannot start.
    bool open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring deviceName,
              App_error_info& error) override;
    // Dispatcher thread: ends the thread; a batch in progress finishes first,
    // on this thread or the mixer's, and none is taken after.
    void close() override;
    int maxChannels() const override { return kChannels; }
    int outputChannels() const override { return kChannels; }
    int maxFrames() const override { return m_frames_per_batch; }
    int blockFrames() const override { return m_frames_per_batch; }
    // Dispatcher thread. start begins the pace afresh; stop returns once a
    // batch under way on this destination's thread has ended.
    void start() override;
    void stop() override;
    // The thread that rendered the batch.
    void submit(const AudioBuffer& buffer, int frames) override;

    // Any thread.
    std::uint64_t framesSubmitted() const { return m_frames.load(std::memory_order_acquire); }
    std::uint64_t batchesSubmitted() const { return m_batches.load(std::memory_order_acquire); }
    float sampleRate() const { return m_sample_rate; }

protected:
    // The rendering thread, from submit: what becomes of a batch. Discarded
    // here.
    virtual void takeBatch(const AudioBuffer& buffer, std::uint32_t frames);
    // Ends the thread; a subclass's destructor calls it before its members
    // go, so no batch reaches a half-destroyed object.
    void endThread();

private:
    bool onThreadStart() override;
    bool run() override;
    void cleanup() override;
    std::uint32_t runOnce() override;

    // This thread: milliseconds until the next batch is due, 0 when it is.
    std::uint32_t msUntilDue(std::uint32_t now);

    const Ply_null_driver m_driver;
    const Ply_null_pace m_pace;
    Ply_mixer_interface* m_owner = nullptr;
    float m_sample_rate = 0.0f;
    int m_frames_per_batch = 512;
    double m_batch_ms = 0.0;
    bool m_thread_open = false;

    // Open while started; a pass of the thread renders only inside a step.
    Ply_device_gate m_gate;
    // Set by start, taken by the thread: the pace begins again.
    std::atomic<bool> m_restart{false};
    // destinationReady driver: a batch was asked for and not yet submitted.
    std::atomic<bool> m_pending{false};
    std::atomic<std::uint64_t> m_frames{0};
    std::atomic<std::uint64_t> m_batches{0};
    // Open: submits are taken. A submit counts itself in m_submitting before
    // it looks, so endThread, which clears m_accepting first, can wait for
    // one already under way on the mixer's thread.
    std::atomic<bool> m_accepting{false};
    std::atomic<int> m_submitting{0};

    // This thread only: the pace's start and the batches asked for since.
    std::uint32_t m_pace_start = 0;
    std::uint64_t m_paced_batches = 0;
};
