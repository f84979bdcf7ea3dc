/*
 * Drives a mixer one batch at a time on the test's own thread and checks the samples, meters,
 * fades and transport positions that come out. Audio starts as constant levels in a test link,
 * passes through the mixer's tracks, buses, strips and master, and ends in a test destination that
 * keeps the last batch. The shared rig wires these together, so a test changes a setting, renders
 * one or more batches and reads the result. Levels are constant, so a single frame is enough to
 * judge a route. One test also prepares a track update on a second thread while the first keeps
 * rendering.
 */
#include "playback/destination/ply_mixer.h"

#include "dsp/audio_samples.h"
#include "log_capture.h"
#include "mixer_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>

namespace {

// Batch length for tests that do not depend on time; the fade, idle and transport tests use 441
// frames instead, which is exactly 0.01 s at 44100.
constexpr std::uint32_t kFrames = 64;

// A mixer fed by one test link, rendering into a four-channel destination.
struct Mixer_rig {
    // The link is prepared with the same batch size and rate as the mixer before it is added, and
    // the tracks are set last, when the destination and the link are already in place.
    Mixer_rig(std::vector<Test_track> tracks, const std::vector<Score_channel>& channels,
              std::uint32_t frames = kFrames, float rate = 44100.0f)
        : link(std::make_unique<Test_link>(std::move(tracks))), frames(frames)
    {
        auto owned = std::make_unique<Test_destination>(4, static_cast<int>(frames));
        // Kept as a plain pointer because the next line hands ownership to the mixer; it is good
        // only while the mixer holds this destination.
        destination = owned.get();
        mixer.setDestination(std::move(owned));
        mixer.setSampleRate(rate);
        mixer.allocateBatches(4, frames);
        link->prepare(frames, rate);
        mixer.addLink(link.get());
        mixer.setTracks(channels);
    }
    void batch() { mixer.renderNow(frames); }
    // Takes the last frame of the batch, so a level that changes within a batch is judged by where
    // it ends.
    float out(std::uint32_t channel) const { return destination->last.channel(channel)[frames - 1]; }
    // Returns the meter reading of one track, or nullptr if the mixer has none for it. The pointer
    // leads into m_readings, which the next call clears and refills, so use it before calling
    // again.
    const MeterReading* reading(std::int32_t ref)
    {
        m_readings.clear();
        mixer.getMeters(m_readings);
        for (const MeterReading& r : m_readings) {
            if (r.track_ref == ref)
                return &r;
        }
        return nullptr;
    }

    // Declared before the mixer, which is constructed with its address, so the host exists first
    // and is destroyed after it.
    Test_host host;
    Ply_mixer mixer{&host};
    std::unique_ptr<Test_link> link;
    Test_destination* destination = nullptr;
    std::uint32_t frames;

private:
    std::vector<MeterReading> m_readings;
};

// The two tracks lie a factor of ten apart, so a sum shows who was heard: 0.11 on the left is
// both, 0.1 is A alone and 0.01 is B alone. Right is twice left, which exposes swapped sides.
Test_track trackA()
{
    return {instrumentTrack(10000), {0.1f, 0.2f}};
}
Test_track trackB()
{
    return {instrumentTrack(10001), {0.01f, 0.02f}};
}
// This and the helpers below take the track by value and return the changed copy, so they nest
// freely: soloed(muted(trackA())) carries both flags.
Test_track muted(Test_track t)
{
    t.settings.setMute(true);
    return t;
}
Test_track soloed(Test_track t)
{
    t.settings.setSolo(true);
    return t;
}
// Closes only the route to the master, unlike muted(): sends, direct outputs and plug-in strips
// still get the track, so a case can listen to one of those alone.
Test_track masterMuted(Test_track t)
{
    t.settings.m_master_mute = true;
    return t;
}
// Adds to the sends the track already has, so nested calls give several.
Test_track sending(Test_track t, std::uint32_t bus, float gain, bool mute = false)
{
    t.settings.m_sends.push_back({bus, gain, mute});
    return t;
}
// Replaces the whole output list rather than adding to it.
Test_track outputs(Test_track t, std::vector<std::uint32_t> list)
{
    t.settings.m_audio_outputs = std::move(list);
    return t;
}
Test_track gained(Test_track t, float gain)
{
    t.settings.m_track_gain = gain;
    return t;
}

Score_channel master(float gain = 0.0f)
{
    Score_channel channel = channelTrack(kMasterTrackRef);
    channel.m_track_gain = gain;
    return channel;
}
Score_channel bus(std::uint32_t ref)
{
    return channelTrack(ref);
}
Score_channel soloedChannel(Score_channel channel)
{
    channel.setSolo(true);
    return channel;
}
// The strip's own ref is fixed at 300, so one case can hold only one such strip without two
// channels sharing a ref.
Score_channel pluginStrip(std::uint32_t source_ref, std::vector<std::uint32_t> inputs)
{
    Score_channel channel = channelTrack(300, kChannelSourcePlugin);
    channel.m_source_ref = source_ref;
    channel.m_source_inputs = std::move(inputs);
    return channel;
}
// Also sets the single pan to zero, so that only the left and right pans place the sound.
Score_channel withPans(Score_channel channel, float gain, float left, float right)
{
    channel.m_track_gain = gain;
    channel.m_track_panL = left;
    channel.m_track_panR = right;
    channel.m_track_pan = 0.0f;
    return channel;
}

// One row of the routing table: what goes in and the level expected on the four outputs. The
// defaulted fields at the end let a row name only what differs.
struct Route_case {
    const char* what;
    std::vector<Test_track> tracks;
    std::vector<Score_channel> channels;  // after the master
    std::array<float, 4> expected;
    // Handed to the mixer as it stands, not counted from the tracks, so a row must keep it in step
    // with its soloed instruments. Soloed buses and strips are not included.
    std::uint32_t instrument_solos = 0;
    float master_gain = 0.0f;
    // False takes the effects host away before the batch.
    bool vst_host = true;
};

// Rows are worked out by adding the routes that stay open. With B soloed and a soloed strip taking
// A, output 0 is 0.01 from B plus 0.1 through the strip, 0.11. A bus panned hard left puts 0.1 +
// 0.2 = 0.3 on output 0 and nothing on output 1.
TEST(MixerRouting, SoloMuteSendsOutputsAndStrips)
{
    // Just above the -60 dB limit at which a send is closed. The gain is about 0.001, so the row
    // expects about 0.0001 on output 0, well over the 1e-6 tolerance: silence would not pass.
    const float g599 = levelGain(-59.9f);
    const float g6 = levelGain(-6.0f);
    const Route_case cases[] = {
        {"both tracks reach the master", {trackA(), trackB()}, {}, {0.11f, 0.22f, 0, 0}},
        {"muted and not soloed is silent", {muted(trackA()), trackB()}, {}, {0.01f, 0.02f, 0, 0}},
        {"muted and soloed is heard; the solo silences the others",
         {soloed(muted(trackA())), trackB()},
         {},
         {0.1f, 0.2f, 0, 0},
         1},
        {"an instrument solo silences the other instruments",
         {trackA(), soloed(trackB())},
         {},
         {0.01f, 0.02f, 0, 0},
         1},
        {"a silenced instrument still feeds the soloed plug-in strip that takes it",
         {trackA(), soloed(trackB())},
         {soloedChannel(pluginStrip(10000, {0, 1}))},
         {0.11f, 0.22f, 0, 0},
         1},
        {"with a bus soloed instruments reach only their sends and only that bus sounds",
         {sending(trackA(), 200, 0.0f), sending(trackB(), 201, 0.0f)},
         {soloedChannel(bus(200)), bus(201)},
         {0.1f, 0.2f, 0, 0}},
        {"a send at -60 dB sends nothing", {masterMuted(sending(trackA(), 200, -60.0f))}, {bus(200)}, {0, 0, 0, 0}},
        {"a muted send sends nothing", {masterMuted(sending(trackA(), 200, 0.0f, true))}, {bus(200)}, {0, 0, 0, 0}},
        {"a send at -59.9 dB sends at that gain",
         {masterMuted(sending(trackA(), 200, -59.9f))},
         {bus(200)},
         {0.1f * g599, 0.2f * g599, 0, 0}},
        {"a send to a bus without a strip is skipped",
         {masterMuted(sending(trackA(), 205, 0.0f))},
         {bus(200)},
         {0, 0, 0, 0}},
        {"two outputs give a direct output even with the master route muted",
         {masterMuted(outputs(trackA(), {2, 3}))},
         {},
         {0, 0, 0.1f, 0.2f}},
        {"one output gives none", {masterMuted(outputs(trackA(), {2}))}, {}, {0, 0, 0, 0}},
        {"three outputs give none", {masterMuted(outputs(trackA(), {2, 3, 0}))}, {}, {0, 0, 0, 0}},
        {"a direct output beside the master route", {outputs(trackA(), {2, 3})}, {}, {0.1f, 0.2f, 0.1f, 0.2f}},
        {"a bus with neutral levels passes its input unchanged",
         {masterMuted(sending(trackA(), 200, 0.0f))},
         {withPans(bus(200), 0.0f, 0.0f, 0.0f)},
         {0.1f, 0.2f, 0, 0}},
        {"a bus panned hard left folds both inputs left",
         {masterMuted(sending(trackA(), 200, 0.0f))},
         {withPans(bus(200), 0.0f, -1.0f, -1.0f)},
         {0.3f, 0, 0, 0}},
        {"a bus gain applies",
         {masterMuted(sending(trackA(), 200, 0.0f))},
         {withPans(bus(200), -6.0f, -1.0f, 1.0f)},
         {0.1f * g6, 0.2f * g6, 0, 0}},
        {"a plug-in feed takes the instrument's gain",
         {masterMuted(gained(trackA(), -6.0f))},
         {pluginStrip(10000, {0, 1})},
         {0.1f * g6, 0.2f * g6, 0, 0}},
        {"a mono plug-in source feeds both sides",
         {masterMuted(trackA())},
         {pluginStrip(10000, {1})},
         {0.2f, 0.2f, 0, 0}},
        {"source inputs the device lacks fall back to the first pair",
         {masterMuted({instrumentTrack(10000), {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}})},
         {pluginStrip(10000, {4, 5})},
         {0.1f, 0.2f, 0, 0}},
        {"the master at -60 dB leaves only the direct outputs",
         {outputs(trackA(), {2, 3}), trackB()},
         {},
         {0, 0, 0.1f, 0.2f},
         0,
         -60.0f},
        {"without an effects host only the direct outputs sound",
         {outputs(trackA(), {2, 3}), trackB()},
         {bus(200)},
         {0, 0, 0.1f, 0.2f},
         0,
         0.0f,
         false},
    };
    for (const Route_case& c : cases) {
        std::vector<Score_channel> channels{master(c.master_gain)};
        channels.insert(channels.end(), c.channels.begin(), c.channels.end());
        // A new rig for each row, so no solo, gain or host setting carries over to the next.
        Mixer_rig rig(c.tracks, channels);
        rig.mixer.setInstrumentSoloCount(c.instrument_solos);
        if (!c.vst_host)
            rig.mixer.setVstHost(nullptr);
        rig.batch();
        // All four outputs are compared, so sound that leaks to an output the row leaves at zero
        // fails too.
        for (std::uint32_t channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(rig.out(channel), c.expected[channel], 1e-6) << c.what << ", output " << channel;
    }
}

// Audio beyond full scale is limited before it is summed, unless the output
// goes live to a ReWire host.
TEST(MixerRouting, ClipProtectionLimitsTracksUnlessLiveReWire)
{
    for (const bool live : {false, true}) {
        Mixer_rig rig({{instrumentTrack(10000), {1.5f, -2.0f}}}, {master()});
        // Set after the rig is built and before the batch, so the limit has to follow the host's
        // state at render time.
        rig.host.live_rewire = live;
        rig.batch();
        EXPECT_FLOAT_EQ(rig.out(0), live ? 1.5f : 1.0f);
        EXPECT_FLOAT_EQ(rig.out(1), live ? -2.0f : -1.0f);
    }
}

TEST(MixerMeters, HoldAtSevenTenthsAndClipLatchesAtFullScale)
{
    struct Case {
        float level;
        float hold;
        bool clip;
    };
    // The hold limit includes 0.7 itself and the clip limit includes 1.0 itself; 0.69 moves the
    // peak but leaves no hold.
    const Case cases[] = {{0.69f, 0.0f, false}, {0.7f, 0.7f, false}, {1.0f, 1.0f, true}};
    for (const Case& c : cases) {
        // The right side stays at 0.1, below both limits, so the checks on it show that the sides
        // are held and clipped separately.
        Mixer_rig loud({{instrumentTrack(10000), {c.level, 0.1f}}}, {master()});
        loud.batch();
        // The second batch reaches the same peak again, and the hold time expected below is one
        // batch, 64 / 44100 or about 0.00145 s. An equal peak therefore renews the hold; after one
        // batch the time would still be zero.
        loud.batch();
        const MeterReading* reading = loud.reading(10000);
        ASSERT_NE(reading, nullptr);
        EXPECT_FLOAT_EQ(reading->peak_left, c.level);
        EXPECT_FLOAT_EQ(reading->hold_left, c.hold) << c.level;
        EXPECT_EQ(reading->clip_left, c.clip) << c.level;
        EXPECT_FLOAT_EQ(reading->hold_right, 0.0f);
        EXPECT_FALSE(reading->clip_right);
        // Held with the seconds rendered before the batch that reached it.
        if (c.hold != 0.0f) {
            EXPECT_FLOAT_EQ(reading->hold_time, static_cast<float>(kFrames / 44100.0));
        }
        EXPECT_TRUE(reading->updated);
        loud.mixer.resetClip(10000);
        // The clip is gone without another batch being rendered. This call also refills the vector
        // behind the earlier reading pointer, which must not be used after it.
        EXPECT_FALSE(loud.reading(10000)->clip_left);
    }
}

TEST(MixerMeters, SilentTracksAreNotMeteredAndReadingsExistBeforeTheFirstBatch)
{
    Mixer_rig rig({muted(trackA()), trackB()}, {master(), bus(200)});
    rig.link->setChannel(rig.host.row, muted(trackA()).settings);
    rig.mixer.setTracks({master(), bus(200)});
    ASSERT_NE(rig.reading(10000), nullptr);
    ASSERT_NE(rig.reading(100), nullptr);
    ASSERT_NE(rig.reading(200), nullptr);
    rig.batch();
    // Checked before the next reading() call, which would refill the vector it points into.
    const MeterReading* a = rig.reading(10000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->peak_left, 0.0f);
    EXPECT_FLOAT_EQ(rig.reading(10001)->peak_right, 0.02f);
    // The master's peak is B's 0.01 alone; a muted A that still leaked in would make it 0.11.
    EXPECT_FLOAT_EQ(rig.reading(100)->peak_left, 0.01f);
}

TEST(MixerMeters, ReadingsForTheLinksTracksAreMadeWhenTracksAreSet)
{
    Mixer_rig rig({trackA()}, {master()});
    rig.link->setChannel(rig.host.row, instrumentTrack(10042));
    rig.mixer.setTracks({master()});
    EXPECT_NE(rig.reading(10042), nullptr);
}

TEST(MixerMeters, MetersOffGivesNothing)
{
    Mixer_rig rig({trackA()}, {master()});
    PlaybackSettings settings;
    settings.meters = 0;
    rig.mixer.applySettings(settings);
    rig.batch();
    std::vector<MeterReading> readings;
    // Calls getMeters directly, because the rig's reading() drops the return value that is under
    // test.
    EXPECT_FALSE(rig.mixer.getMeters(readings));
    EXPECT_TRUE(readings.empty());
}

TEST(MixerFade, FadeOutLosesOneDecibelABatchAndClearsTheOutput)
{
    // A batch is 441 / 44100 = 0.01 s, so a fade of one second takes 100 batches and falls 1 dB in
    // each, down to -100.
    Mixer_rig rig({trackA()}, {master()}, 441, 44100.0f);
    rig.mixer.startFade(kFadeOut, 1.0f);
    for (int batch = 1; batch <= 100; ++batch) {
        rig.batch();
        ASSERT_FLOAT_EQ(rig.mixer.fadeLevel(), static_cast<float>(-batch)) << batch;
        if (batch == 1) {
            EXPECT_NEAR(rig.out(0), 0.1f * levelGain(-1.0f), 1e-6);
        }
    }
    EXPECT_EQ(rig.mixer.fadeState(), kFadeSteady);
    // The fade has stopped moving but still holds the output down, so it counts as fading. Steady
    // alone does not mean full level.
    EXPECT_TRUE(rig.mixer.isFading());
    EXPECT_EQ(rig.out(0), 0.0f);
    rig.batch();
    EXPECT_EQ(rig.out(0), 0.0f);
    EXPECT_EQ(rig.mixer.fadeLevel(), -100.0f);
}

TEST(MixerFade, DropAndFadeInStartsAtMinusFortyAndReturnsInFiftyBatches)
{
    Mixer_rig rig({trackA()}, {master()}, 441, 44100.0f);
    rig.mixer.startFade(kFadeDropIn, 0.5f);
    // This batch only makes the drop to -40. The rise takes the next 50, which is 0.5 s at 0.01 s
    // a batch: after 49 of them the level is still below zero, and the 50th ends the fade.
    rig.batch();
    EXPECT_EQ(rig.mixer.fadeLevel(), -40.0f);
    EXPECT_EQ(rig.mixer.fadeState(), kFadeIn);
    EXPECT_NEAR(rig.out(0), 0.1f * levelGain(-40.0f), 1e-7);
    for (int batch = 1; batch < 50; ++batch)
        rig.batch();
    EXPECT_LT(rig.mixer.fadeLevel(), 0.0f);
    rig.batch();
    EXPECT_EQ(rig.mixer.fadeLevel(), 0.0f);
    EXPECT_EQ(rig.mixer.fadeState(), kFadeSteady);
    EXPECT_FALSE(rig.mixer.isFading());
}

TEST(MixerOutput, OutputLevelMuteAndTheMastersOutputPair)
{
    Score_channel paired = master();
    // Moves the master mix from outputs 0 and 1 to 2 and 3, so output 0 falls silent.
    paired.m_audio_outputs = {2, 3};
    Mixer_rig rig({trackA()}, {paired});
    rig.batch();
    EXPECT_NEAR(rig.out(2), 0.1f, 1e-7);
    EXPECT_EQ(rig.out(0), 0.0f);
    rig.mixer.setOutputLevel(-6.0f);
    rig.batch();
    EXPECT_NEAR(rig.out(2), 0.1f * levelGain(-6.0f), 1e-7);
    rig.mixer.setOutputMute(true);
    rig.batch();
    EXPECT_EQ(rig.out(2), 0.0f);
}

// Batches of 441 frames at 44100: a second of silence is 100 of them.
TEST(MixerOutput, IdleAfterASecondOfSilenceWhileStoppedUntilSoundOrAWake)
{
    // Gives the number of the batch after which the mixer first reports idle, or 0 if it does not
    // within 300 batches, three times the second of silence it needs.
    const auto batchesUntilIdle = [](Mixer_rig& rig) {
        for (int batch = 1; batch <= 300; ++batch) {
            rig.batch();
            if (rig.mixer.outputIdle())
                return batch;
        }
        return 0;
    };
    Mixer_rig rig({}, {master()}, 441, 44100.0f);
    EXPECT_FALSE(rig.mixer.outputIdle());
    EXPECT_EQ(batchesUntilIdle(rig), 100);

    // A wake counts anew from the batch after the next (which may hold the
    // note it was for), and the resting destination hears of it.
    rig.mixer.wakeOutput();
    EXPECT_EQ(rig.destination->resumes.load(), 1);
    EXPECT_FALSE(rig.mixer.outputIdle());
    // One batch that does not count, then the 100 silent ones.
    EXPECT_EQ(batchesUntilIdle(rig), 101);

    // Playing is never idle, silent or not; stopped, the count starts again.
    rig.mixer.setTransport(true, 1.0, 0.0, 0.0);
    EXPECT_EQ(rig.destination->resumes.load(), 2);
    EXPECT_EQ(batchesUntilIdle(rig), 0);
    // Stopping does not resume the destination: the count stands at 2 here and reaches 3 only with
    // the fade below. Nor does it skip a batch as a wake does, so idle comes after 100.
    rig.mixer.setTransport(false, 1.0, 0.0, 0.0);
    EXPECT_EQ(batchesUntilIdle(rig), 100);

    // A fade is sound on its way.
    rig.mixer.startFade(kFadeIn, 1.0f);
    EXPECT_EQ(rig.destination->resumes.load(), 3);
    EXPECT_FALSE(rig.mixer.outputIdle());

    // A track that sounds keeps the output awake, muted output included.
    Mixer_rig sounding({trackA()}, {master()}, 441, 44100.0f);
    EXPECT_EQ(batchesUntilIdle(sounding), 0);
    // The output is now silent, yet the mixer stays awake because the track itself still sounds.
    sounding.mixer.setOutputMute(true);
    EXPECT_EQ(batchesUntilIdle(sounding), 0);
}

TEST(MixerDrivers, ReadyCountOfTwoWarnsOnceAndRendersTwoBatches)
{
    Mixer_rig rig({trackA()}, {master()});
    Log_capture log;
    // Returns the count as it was before this call: 0 now and 1 on the next, which leaves two
    // batches due.
    EXPECT_EQ(rig.mixer.destinationReady(), 0);  // no thread runs: the count stays 1
    EXPECT_EQ(rig.mixer.destinationReady(), 1);
    // Zeroed so that the check for a nonzero clock below proves the render wrote it.
    rig.host.clock.store(0);
    // One call works off both batches due, so submits and link renders are 2 and the ready count
    // is back at 0.
    rig.mixer.renderNow(kFrames);
    EXPECT_EQ(rig.destination->submits.load(), 2);
    EXPECT_EQ(rig.link->renders.load(), 2);
    EXPECT_EQ(rig.mixer.readyCount(), 0);
    EXPECT_NE(rig.host.clock.load(), 0u);
    EXPECT_EQ(log.count("Mixer: warning, destination ready count is 2"), 1u);
}

TEST(MixerDrivers, ThirtyThirdLinkIsIgnored)
{
    Mixer_rig rig({}, {master()});
    std::vector<std::unique_ptr<Test_link>> links;
    // The rig has already added its own link, so links[0] to links[30] fill places 2 to 32 and
    // links[31] is the 33rd, which must not render.
    for (int i = 0; i < 32; ++i) {
        links.push_back(std::make_unique<Test_link>());
        rig.mixer.addLink(links.back().get());
    }
    rig.batch();
    EXPECT_EQ(rig.link->renders.load(), 1);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(links[i]->renders.load(), 1) << i;
    EXPECT_EQ(links[31]->renders.load(), 0);
}

TEST(MixerTransport, PositionsAdvanceByRenderedTimeUpToAQuarterWholeNote)
{
    Mixer_rig rig({}, {master()}, 441, 44100.0f);
    // A whole note lasts 0.1 s here, and the score starts at 1.0 and the elapsed position at 5.0.
    rig.mixer.setTransport(true, 0.1, 1.0, 5.0);
    rig.batch();  // 0.01 s is 0.1 whole notes
    // The link rendered with the clock the batch began with.
    EXPECT_DOUBLE_EQ(rig.link->scoreTime(), 1.0);
    EXPECT_DOUBLE_EQ(rig.link->stampTime(), 5.0);
    EXPECT_DOUBLE_EQ(rig.link->wholeNoteSeconds(), 0.1);
    EXPECT_NEAR(rig.mixer.scorePosition(), 1.1, 1e-12);
    EXPECT_NEAR(rig.mixer.elapsedPosition(), 5.1, 1e-12);
    rig.batch();
    // Three batches would make 0.3 whole notes, but the positions stop a quarter past their start,
    // at 1.25 and 5.25. The seconds rendered are not held back and reach 0.03.
    rig.batch();
    EXPECT_DOUBLE_EQ(rig.mixer.scorePosition(), 1.25);
    EXPECT_DOUBLE_EQ(rig.mixer.elapsedPosition(), 5.25);
    EXPECT_NEAR(rig.mixer.secondsRendered(), 0.03, 1e-12);
}

TEST(MixerTaps, FormatsWithoutAWriterRefuseANonEmptyList)
{
    Mixer_rig rig({}, {master()});
    std::vector<ustring> errors;
    const std::vector<Ply_render_tap> one{{u"/nonexistent/tap.wav", 100}};
    for (const int format : {0, 5}) {
        // The refusal shows only in the return value; no text is added to errors. An empty list
        // needs no writer, so it succeeds with the same formats.
        EXPECT_FALSE(rig.mixer.openRenderTaps(format, one, errors)) << format;
        EXPECT_TRUE(rig.mixer.openRenderTaps(format, {}, errors)) << format;
    }
    EXPECT_TRUE(errors.empty());
    // A writer that cannot open adds its text and the rest goes on.
    EXPECT_TRUE(rig.mixer.openRenderTaps(1, one, errors));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(rig.mixer.closeRenderTaps(errors));
}

// setTracks while a render runs: the update waits for nothing the audio
// thread holds, and renders go on with the old tracks until it is published.
TEST(MixerTracks, AnUpdateHeldHalfDoneDoesNotStopBatches)
{
    Mixer_rig rig({trackA()}, {master()});
    // 1 means the update is filled in but not committed, 2 lets the updater commit it.
    std::atomic<int> stage{0};
    std::thread updater([&] {
        Ply_mixer::Tracks_update update(rig.mixer);
        update.setTracks({master(-6.0f)});
        stage.store(1);
        while (stage.load() != 2)
            std::this_thread::yield();
        update.commit();
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    // The updater waits for stage 2, which is set only after this loop. If a batch waited for the
    // pending update, neither thread could go on and the test would hang here.
    for (int i = 0; i < 1000; ++i)
        rig.batch();
    EXPECT_EQ(rig.destination->submits.load(), 1000);
    EXPECT_NEAR(rig.out(0), 0.1f, 1e-7);
    stage.store(2);
    // Joined before the next batch, so the commit is complete when that batch must play the new
    // gain.
    updater.join();
    rig.batch();
    EXPECT_NEAR(rig.out(0), 0.1f * levelGain(-6.0f), 1e-7);
}

TEST(MixerTracks, UpdateChannelChangesLevelsAndRecountsSolos)
{
    // A is kept off the master route and heard only through the bus, so the level at the end can
    // come only from the bus's new gain.
    Mixer_rig rig({masterMuted(sending(trackA(), 200, 0.0f))}, {master(), bus(200)});
    EXPECT_FALSE(rig.mixer.anySoloActive());
    // The ref tells the mixer which channel to change; setTracks is not called again.
    Score_track change = bus(200);
    change.setSolo(true);
    change.m_track_gain = -6.0f;
    rig.mixer.updateChannel(change);
    EXPECT_TRUE(rig.mixer.anySoloActive());
    rig.batch();
    EXPECT_NEAR(rig.out(0), 0.1f * levelGain(-6.0f), 1e-7);
}

TEST(MixerDestination, BufferSizeAndInputChannelsComeFromTheDestination)
{
    Ply_mixer mixer;
    // With no destination the mixer grants no buffer size and assumes two input channels, and it
    // goes back to two once the destination is released.
    EXPECT_EQ(mixer.requestBufferSize(256), 0u);
    EXPECT_EQ(mixer.inputChannelCount(), 2);
    mixer.setDestination(std::make_unique<Test_destination>(6, 128));
    // The answer is the destination's own 128 frames, not the 256 asked for, so a caller must use
    // the returned size.
    EXPECT_EQ(mixer.requestBufferSize(256), 128u);
    EXPECT_EQ(mixer.inputChannelCount(), 6);
    mixer.releaseDestination();
    EXPECT_EQ(mixer.inputChannelCount(), 2);
}

TEST(MixerDestination, ControlPanelIsTheOpenDestinations)
{
    Ply_mixer mixer;
    mixer.showDestinationPanel();  // none open: nothing happens
    auto owned = std::make_unique<Test_destination>();
    Test_destination* destination = owned.get();
    mixer.setDestination(std::move(owned));
    mixer.showDestinationPanel();
    EXPECT_EQ(destination->panels, 1);
}

}  // namespace
