// The mixer's render path allocates nothing in steady state, whichever
// driver runs it. Its own program: the counting operator new is the
// program's.

#include "tests/support/allocation_count.h"

#include "mixer_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

constexpr std::uint32_t kFrames = 64;
// Batches run before counting starts, so that allocations made only on first use are not held
// against the steady state.
constexpr int kWarmUp = 8;
constexpr int kBatches = 10000;

// Tracks that touch every route: sends, direct outputs, a plug-in feed, a
// bus, the master, all metered.
struct Busy_mix {
    Busy_mix()
    {
        for (std::uint32_t i = 0; i < 8; ++i) {
            Test_track track{instrumentTrack(10000 + i), {0.05f, 0.04f}, 220.0 * (i + 1)};
            track.settings.m_sends = {{200, -6.0f, false}};
            if (i == 3)
                track.settings.m_audio_outputs = {2, 3};
            tracks.push_back(track);
        }
        // A strip fed by both channels of track 10001, one of the eight instruments above.
        Score_channel strip = channelTrack(300, kChannelSourcePlugin);
        strip.m_source_ref = 10001;
        strip.m_source_inputs = {0, 1};
        strip.m_track_panL = -0.5f;
        channels = {channelTrack(kMasterTrackRef), channelTrack(200), strip};
    }

    void setUp(Ply_mixer& mixer, Test_link& link, std::unique_ptr<Test_destination> destination)
    {
        mixer.setDestination(std::move(destination));
        mixer.setSampleRate(44100.0f);
        mixer.allocateBatches(4, kFrames);
        // The buffers must be sized before addLink. In the threaded test the mixer is already
        // running, and render indexes one buffer per track.
        link.prepare(kFrames, 44100.0f);
        for (const Test_track& track : tracks)
            link.setChannel(1, track.settings);
        mixer.addLink(&link);
        mixer.setTracks(channels);
        mixer.setTransport(true, 2.0, 0.0, 0.0);
    }

    std::vector<Test_track> tracks;
    std::vector<Score_channel> channels;
};

TEST(MixerAllocations, RenderNowBatchesAllocateNothing)
{
    Busy_mix mix;
    Test_host host;
    Ply_mixer mixer(&host);
    Test_link link(mix.tracks);
    mix.setUp(mixer, link, std::make_unique<Test_destination>(4, kFrames));
    for (int i = 0; i < kWarmUp; ++i)
        mixer.renderNow(kFrames);

    Allocation_count count;
    for (int i = 0; i < kBatches; ++i)
        mixer.renderNow(kFrames);
    EXPECT_EQ(count.stop(), 0u);

    // Read after the count has stopped, because filling this vector allocates. The 11 readings are
    // eight instruments and three channels.
    std::vector<MeterReading> readings;
    ASSERT_TRUE(mixer.getMeters(readings));
    EXPECT_GE(readings.size(), 11u);
}

// The mixer thread, woken by destinationReady, counted on that thread.
TEST(MixerAllocations, MixerThreadBatchesAllocateNothing)
{
    // Each thread has its own counter, so emplacing it inside onSubmit counts on the rendering
    // thread and not on the test's.
    thread_local std::optional<Allocation_count> t_count;
    // Starts at -1 so that a count that never finishes fails the test instead of passing as 0.
    std::atomic<long> counted{-1};

    Busy_mix mix;
    Test_host host;
    Ply_mixer mixer(&host);
    Test_link link(mix.tracks);
    auto destination = std::make_unique<Test_destination>(4, kFrames);
    // The mixer takes ownership below, but moving the pointer leaves the object in place, so this
    // reference stays usable.
    Test_destination& sink = *destination;
    sink.onSubmit = [&sink, &counted] {
        // submits grows only after onSubmit returns, so this is the number of batches finished
        // before the current one. Counting starts inside batch 9 and stops inside batch 10009.
        const int done = sink.submits.load();
        if (done == kWarmUp)
            t_count.emplace();
        else if (done == kWarmUp + kBatches)
            counted.store(static_cast<long>(t_count->stop()));
    };
    ASSERT_TRUE(mixer.start(u"Mixer"));
    mix.setUp(mixer, link, std::move(destination));

    std::vector<MeterReading> readings;
    // Runs one batch more than the sum, because the count is stopped from within the batch that
    // follows the last counted one.
    for (int i = 0; i <= kWarmUp + kBatches; ++i) {
        const int before = sink.submits.load();
        while (mixer.destinationReady() != 0)
            std::this_thread::yield();
        // Waits for the batch to arrive before asking for another, so each pass produces its own
        // submit.
        while (sink.submits.load() == before)
            std::this_thread::yield();
        if (i % 1000 == 0)
            mixer.getMeters(readings);  // the interface thread's side of the meter lock
    }
    mixer.stop();
    EXPECT_EQ(counted.load(), 0);
}

}  // namespace
