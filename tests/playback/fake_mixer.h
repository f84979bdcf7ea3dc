#pragma once
// A stand-in for the mixer as destinations see it. renderNow renders on the
// caller's thread; destinationReady wakes the fake's own "mixer" thread,
// which renders there. Every batch is a buffer of constant samples handed to
// the destination's submit. Hooks let a test look at the calling threads.

#include "dsp/audio_buffer.h"
#include "playback/destination/ply_destination.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "tests/support/wait_until.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class Fake_mixer final : public Ply_mixer_interface {
public:
    static constexpr std::uint32_t kCapacity = 4096;

    explicit Fake_mixer(float left = 0.5f, float right = -0.25f)
    {
        allocAudioBuffer(m_buffer, 2, kCapacity);
        setLevels(left, right);
        m_thread = std::thread([this] { serve(); });
    }
    ~Fake_mixer() override { stopServing(); }

    // The samples of every batch from now on; while no render runs.
    void setLevels(float left, float right)
    {
        for (std::uint32_t k = 0; k < kCapacity; ++k) {
            m_buffer.channel(0)[k] = left;
            m_buffer.channel(1)[k] = right;
        }
    }
    // Ends the mixer thread, a submit it is making included; a destination
    // declared after the mixer is destroyed first, so its owner calls this.
    void stopServing()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_quit = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Before the destination opens.
    void attach(Ply_destination& destination, std::uint32_t frames)
    {
        m_destination = &destination;
        m_frames = frames;
    }

    std::int32_t destinationReady() override
    {
        if (onReady)
            onReady();
        std::int32_t expected = 0;
        if (!m_ready.compare_exchange_strong(expected, 1))
            return expected;
        ++readyCalls;
        m_wake.notify_one();
        return 0;
    }
    std::int32_t renderNow(std::uint32_t frames) override
    {
        ++renderNowCalls;
        if (onRenderNow)
            onRenderNow();
        m_destination->submit(m_buffer, static_cast<int>(frames));
        return 0;
    }
    void resetReadyCount() override { m_ready.store(0); }
    std::uint32_t batchFrames() const override { return m_frames; }
    void findReWireChannels(const std::string&, std::vector<const Score_channel*>&) override {}
    void route(const AudioBuffer&, const Score_track&, std::uint32_t) override {}
    bool trackLevelsBypassed() const override { return false; }
    bool outputIdle() const noexcept override { return idle.load(); }

    std::thread::id mixerThread() const { return m_thread.get_id(); }

    std::atomic<int> renderNowCalls{0};
    std::atomic<int> readyCalls{0};
    std::atomic<int> mixerRenders{0};
    // What outputIdle answers.
    std::atomic<bool> idle{false};
    // Called on the calling thread before the batch; set before opening.
    std::function<void()> onRenderNow;
    std::function<void()> onReady;
    // On the fake's mixer thread, around each submit.
    std::function<void()> beforeMixerSubmit;
    std::function<void()> afterMixerSubmit;

private:
    void serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait_for(lock, std::chrono::milliseconds(2), [this] { return m_quit || m_ready.load() > 0; });
            if (m_quit)
                return;
            if (m_ready.load() <= 0)
                continue;
            lock.unlock();
            if (beforeMixerSubmit)
                beforeMixerSubmit();
            m_destination->submit(m_buffer, static_cast<int>(m_frames));
            if (afterMixerSubmit)
                afterMixerSubmit();
            ++mixerRenders;
            m_ready.fetch_sub(1);
            lock.lock();
        }
    }

    AudioBuffer m_buffer;
    Ply_destination* m_destination = nullptr;
    std::uint32_t m_frames = 512;
    std::atomic<std::int32_t> m_ready{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::thread m_thread;
};

using test_support::waitUntil;

// A stereo device's settings as the destination tests open them.
inline Ply_audio_settings stereoSettings(float rate, int frames = 512, int padding = 1024)
{
    Ply_audio_settings s;
    s.sampleRate = rate;
    s.framesPerBatch = frames;
    s.paddingFrames = padding;
    s.outputChannels = 2;
    return s;
}
