// The sampler's render path allocates nothing: 10,000 batches through the
// mixer with 64 looping voices, envelopes, glides and ramps, while another
// thread posts notes, stops, bends and ramps and rebuilds the channel
// tables. Its own program: the counting operator new is the program's.

#include "tests/support/allocation_count.h"

#include "mixer_fixture.h"
#include "playback/dispatcher/ply_bend_curve.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <numeric>
#include <thread>

namespace {

using namespace sampler_test;

// Plays two tracks of one looping sampled instrument through the mixer and checks that rendering
// performs no heap allocation. The test thread renders batches while a second thread sends the
// sampler notes, stops, bends, ramps and channel changes until it is told to finish. Two atomics
// join them: one counts accepted notes, so that counting starts under full load, the other ends
// the poster's loop. Counting must stop before the poster is joined and the results are checked.
constexpr std::uint32_t kFrames = 64;
constexpr int kBatches = 10000;
constexpr std::size_t kVoices = 64;
constexpr std::uint32_t kSound = 10;
constexpr std::uint32_t kAttack = 0x61743031;  // "at01"
constexpr std::uint32_t kRelease = 0x72733031;  // "rs01"

// The array parameter takes exactly four characters and their terminator, so a code of another
// length does not compile. An envelope id passed as the value survives, since a double holds every
// 32-bit integer exactly.
Ply_rule_mod mod(const char (&code)[5], double value)
{
    return {static_cast<std::int32_t>(plyCode(code)), value, 0.0, {}};
}

void addRules(Ply_sound_catalogue& catalogue)
{
    for (std::uint32_t id : {kAttack, kRelease}) {
        Ply_envelope_source envelope;
        envelope.m_envelope_id = id;
        envelope.m_times = {0.0f, 1.0f};
        // The attack rises from 0 to 1 and the release falls from 1 to 0 over the same two times.
        envelope.m_amplitudes = id == kAttack ? std::vector<float>{0.0f, 1.0f} : std::vector<float>{1.0f, 0.0f};
        envelope.m_powers = {1.0f, 1.0f};
        catalogue.m_rules.addRuleEnvelope(envelope);
    }
    Ply_rule_item rule;
    rule.m_mods = {mod("aenv", kAttack), mod("adur", 0.02), mod("renv", kRelease), mod("rdur", 0.05)};
    catalogue.m_rules.findOrAddRuleSet(kSound, u"envelopes").addRule(rule);
}

TEST(SamplerAllocations, RenderAllocatesNothingWhileAnotherThreadPostsAndRebuilds)
{
    Sampler_rig rig(44100.0f, kFrames);
    std::vector<Ply_sample_def> samples;
    for (int i = 0; i < 4; ++i) {
        Wav_tone tone;
        tone.frequency = 110.0 * (1 << i);
        tone.frames = 22050;
        tone.base_key = static_cast<std::uint8_t>(45 + 12 * i);
        // Six keys down and five up make the ranges meet without gap or overlap: 39 to 50, 51 to
        // 62, 63 to 74, 75 to 86.
        tone.low_key = static_cast<std::uint8_t>(tone.base_key - 6);
        tone.high_key = static_cast<std::uint8_t>(tone.base_key + 5);
        Ply_sample_def def = readDef(rig.wav("s" + std::to_string(i) + ".wav", tone));
        def.m_loop_begin = 2205;
        def.m_loop_end = 22050;
        samples.push_back(def);
    }
    rig.addSet(kSound, samples);
    addRules(rig.sampler.catalogue());
    rig.load();
    Score_instrument track = rig.track(kTrack, kSound);
    track.resetLevels();
    track.m_track_gain = -20.0f;
    rig.sampler.setChannel(kRow, track);
    // A second track on the same sound, so that the posted notes are spread over two channels.
    rig.track(kTrack + 1, kSound);

    Test_host host;
    host.row = static_cast<std::int32_t>(kRow);
    Ply_mixer mixer(&host);
    mixer.setDestination(std::make_unique<Test_destination>(2, kFrames));
    mixer.setSampleRate(44100.0f);
    mixer.allocateBatches(2, kFrames);
    mixer.addLink(&rig.sampler);
    mixer.setTracks({channelTrack(kMasterTrackRef)});
    mixer.setTransport(true, 2.0, 0.0, 0.0);

    std::atomic<bool> done{false};
    std::atomic<long> posted{0};
    // Captures by reference, so the rig, the mixer and the track must outlive the thread. Once it
    // runs, only this lambda changes the track.
    auto post = [&] {
        std::deque<Ply_play_event> sounding;
        Ply_bend_curve vibrato;
        Ply_bend_segment wave;
        for (float offset : {0.2f, -0.2f, -0.2f, 0.2f})
            addBendPoint(wave, offset, 0.25);
        wave.periodic = true;
        wave.period = 0.2;
        wave.scaled_total = 4.0;
        // Four points of 0.05 make up the period of 0.2.
        for (Ply_bend_point& p : wave.points)
            p.scaled_duration = 0.05;
        vibrato.segments.push_back(wave);
        for (long k = 0; !done.load(); ++k) {
            Ply_play_event event = Sampler_rig::note(k % 3 == 0 ? kTrack + 1 : kTrack,
                                                     Score_pitch(static_cast<std::int8_t>(k % 21 - 10), 0));
            event.layer = static_cast<std::uint8_t>(k % 2);
            if (k % 4 == 0)
                event.bend_curve = vibrato;
            if (rig.sampler.playEvent(event)) {
                sounding.push_back(event);
                ++posted;
            }
            if (k % 5 == 0)
                rig.sampler.bendEvent(sounding.back(), static_cast<float>(k % 7) - 3.0f);
            // Stops the oldest notes first, leaving 64 held; released voices may still sound on
            // top of these.
            while (sounding.size() > kVoices) {
                rig.sampler.stopEvent(sounding.front());
                sounding.pop_front();
            }
            if (k % 16 == 0) {
                Ply_hairpin_item ramp;
                ramp.track_ref = kTrack;
                ramp.layer = static_cast<std::uint8_t>(k % 2);
                ramp.start_time = mixer.scorePosition();
                ramp.end_time = ramp.start_time + 0.5;
                // Starts lie between 4 and 8 and ends between 8 and 10, so no ramp falls: k = 0
                // gives 4 to 10, k = 64 gives 8 to 9.
                ramp.start_dynamic = 4.0f + static_cast<float>(k % 5);
                ramp.end_dynamic = 10.0f - static_cast<float>(k % 3);
                rig.sampler.rampEvent(ramp);
            }
            if (k % 32 == 0) {
                track.m_track_pan = static_cast<float>(k % 3) * 0.1f;
                rig.sampler.setChannel(kRow, track);
            }
            if (k % 64 == 0)
                rig.sampler.activateDocument(kRow);
            // Paces this generator of control changes; no result waits on it.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };

    // Whatever the first batches set up happens here, before counting begins.
    for (int i = 0; i < 8; ++i)
        mixer.renderNow(kFrames);
    std::thread poster(post);
    while (posted.load() < static_cast<long>(kVoices))
        mixer.renderNow(kFrames);

    std::size_t most = 0;
    std::size_t ramps = 0;
    // The poster copies bend curves and grows its deque meanwhile, so zero can hold only if the
    // count leaves that thread's allocations out.
    Allocation_count count;
    for (int i = 0; i < kBatches; ++i) {
        mixer.renderNow(kFrames);
        most = std::max(most, rig.sampler.activeVoiceCount());
        ramps = std::max(ramps, rig.sampler.rampCount());
    }
    // Taken before the join and the checks, whose own allocations do not belong to rendering.
    const std::size_t allocations = count.stop();
    done = true;
    poster.join();
    EXPECT_EQ(allocations, 0u);
    // Without these two checks the zero could come from an idle sampler.
    EXPECT_GE(most, kVoices);
    EXPECT_GT(ramps, 0u);
}

}  // namespace
