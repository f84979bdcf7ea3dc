// The sampler's voices through render: message order, delays, ratios, loops,
// chained samples, channels, releases, ramps, bends and the track path, read
// back from counting-ramp samples whose values name the frame they came from.

#include "sampler_fixture.h"

#include "log_capture.h"
#include "playback/sampler/ply_sampler_setup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace sampler_test;

constexpr std::uint32_t kSound = 10;  // a plain instrument: no special rules
const Score_pitch kA4(5, 0);

// The item has no tests, so it applies to whichever note reaches its rule set. The codes passed in
// come from plyCode.
Ply_rule_item modItem(std::uint32_t code, double value, double second = 0.0)
{
    Ply_rule_item item;
    item.m_mods.push_back({static_cast<std::int32_t>(code), value, second, {}});
    return item;
}

// A one-sample set of a counting ramp, played at ratio 1.
struct Ramp_rig : Sampler_rig {
    // The constructor only prepares the sample definition. A test then adds sets and rules, loads,
    // enters the track and plays, in that order, since a note for a track that was not entered is
    // refused.
    explicit Ramp_rig(Wav_tone tone = {}, std::uint32_t batch = 256, float rate = 44100.0f) : Sampler_rig(rate, batch)
    {
        def = readDef(wav("ramp.wav", tone));
    }
    // Returns the event that was posted because stopping and bending need it again: they find the
    // voice by the note id it carries.
    Ply_play_event play(std::uint32_t ref = kTrack, std::uint8_t layer = 0)
    {
        Ply_play_event event = Sampler_rig::note(ref, kA4);
        event.layer = layer;
        EXPECT_TRUE(sampler.playEvent(event));
        return event;
    }
    // Open to the tests so that they can set loop points or ranges, which they must do before
    // handing it to addSet.
    Ply_sample_def def;
};

// The instruments a document uses that the library cannot play, each name
// once; silent and unchecked instruments and other documents are left out.
TEST(SamplerVoices, MissingSoundsNameTheDocumentsInstrumentsWithoutSets)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    const auto enter = [&rig](std::uint32_t document, std::uint32_t ref, std::uint32_t sound, const char16_t* name,
                              std::uint32_t base_id = 0) {
        Score_instrument t;
        t.m_track_ref = ref;
        t.m_instrument_id = sound;
        t.setBaseId(base_id != 0 ? base_id : sound);
        t.m_track_name.assign(name, name + std::char_traits<char16_t>::length(name));
        rig.sampler.setChannel(document, t);
    };
    // Only one name is left in the end: the first has a set, the two Oboes share one name, base id
    // 97 counts as silent, and the fifth belongs to another document.
    enter(kRow, 1, kSound, u"Plays");
    enter(kRow, 2, 4711, u"Oboe");
    enter(kRow, 3, 4711, u"Oboe");
    enter(kRow, 4, 4712, u"Silent", 97);
    enter(kRow + 1, 5, 4713, u"Elsewhere");
    // Starts with an entry in it to show that the list is replaced and not appended to. The second
    // call, for an unknown document, must likewise empty it.
    std::vector<ustring> names = {u"left over"};
    rig.sampler.listMissingSounds(kRow, names);
    EXPECT_EQ(names, std::vector<ustring>{u"Oboe"});
    rig.sampler.listMissingSounds(kRow + 7, names);
    EXPECT_TRUE(names.empty());
}

TEST(SamplerVoices, EventsOfOneBatchStartInPostingOrderBehindEqualKeys)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    rig.track(kTrack - 1, kSound);
    const Ply_play_event a = rig.play();
    const Ply_play_event b = rig.play();
    const Ply_play_event c = rig.play(kTrack - 1);
    const Ply_play_event d = rig.play(kTrack, 1);
    rig.render();
    ASSERT_EQ(rig.sampler.activeVoiceCount(), 4u);
    // The lower track comes first although it was posted third, and layer 1 comes after layer 0 of
    // the same track. The first two notes have equal keys and keep their posting order.
    const std::uint32_t order[] = {c.note_id, a.note_id, b.note_id, d.note_id};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(rig.sampler.activeVoice(i).note_id, order[i]) << i;
    EXPECT_LT(a.note_id, b.note_id);
}

TEST(SamplerVoices, ADelayOfOneBatchStartsAtFrameZeroOfTheNext)
{
    // 441 frames are 10 ms at 44.1 kHz.
    Ramp_rig rig({}, 441);
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    Ply_play_event event = Sampler_rig::note(kTrack, kA4);
    event.delay = 10;
    ASSERT_TRUE(rig.sampler.playEvent(event));
    // The 441 delay frames use up this batch exactly. It is still delivered at full length, and
    // all of it must be zero: one sounding frame would mean the delay was cut short.
    rig.render();
    const std::vector<float> first = rig.left();
    ASSERT_EQ(first.size(), 441u);
    for (float v : first)
        ASSERT_EQ(v, 0.0f);
    rig.render();
    const std::vector<float> second = rig.left();
    for (int k = 0; k < 441; ++k)
        ASSERT_EQ(rampValue(second[k]), k) << "output k holds frame k - 1";
}

TEST(SamplerVoices, RatioTwoConsumesTwiceTheFramesAndKeepsTheFractionAtZero)
{
    // A 96 kHz sample on a 48 kHz link plays at ratio 2 exactly.
    Wav_tone tone;
    tone.rate = 96000;
    Ramp_rig rig(tone, 256, 48000.0f);
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    rig.play();
    for (std::uint32_t batch = 1; batch <= 3; ++batch) {
        rig.render();
        const Ply_sampler_voice& voice = rig.sampler.activeVoice(0);
        EXPECT_EQ(voice.current_ratio, 2.0f);
        // 256 output frames at ratio 2 use 512 sample frames. Nothing may be left in the fraction,
        // or the position would drift over a longer note.
        EXPECT_EQ(voice.position, batch * 512);
        EXPECT_EQ(voice.fraction, 0.0f);
        const std::vector<float> out = rig.left();
        // The count runs on across batches: output 3 of the second batch must read 512 + 6 = 518.
        // A batch that restarted or lost a frame would break the sequence.
        for (int k = 1; k < 256; ++k)
            ASSERT_EQ(rampValue(out[k]), static_cast<int>((batch - 1) * 512) + 2 * k) << batch << " " << k;
    }
}

TEST(SamplerVoices, ALoopWrapsFromItsEndToItsBeginWithoutAGap)
{
    Wav_tone tone;
    tone.frames = 1000;
    Ramp_rig rig(tone, 256);
    rig.def.m_loop_begin = 100;
    rig.def.m_loop_end = 600;
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    rig.play();
    // Output j holds timeline frame j - 1; past 600 the timeline runs in the loop.
    auto frameAt = [](int t) { return t < 600 ? t : 100 + (t - 600) % 500; };
    // Counts outputs across all twelve batches, 3072 in total, which is enough to pass the loop
    // end five times. Output 0 is skipped because it comes before the first sample frame.
    int j = 0;
    for (int batch = 0; batch < 12; ++batch) {
        rig.render();
        for (float v : rig.left()) {
            if (j > 0) {
                ASSERT_EQ(rampValue(v), frameAt(j - 1) + 1) << "output " << j;
            }
            ++j;
        }
    }
    EXPECT_EQ(rig.sampler.activeVoiceCount(), 1u) << "a looping voice sounds on";
}

TEST(SamplerVoices, AShortLoopFillsTheWholeBatch)
{
    Wav_tone tone;
    tone.frames = 400;
    Ramp_rig rig(tone, 512);
    // The loop is 50 frames long in a batch of 512, so the voice has to wrap four times within one
    // render, at t = 350, 400, 450 and 500. A render that wraps once a batch would leave the rest
    // wrong.
    rig.def.m_loop_begin = 300;
    rig.def.m_loop_end = 350;
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    rig.play();
    rig.render();
    const std::vector<float> out = rig.left();
    for (int j = 1; j < 512; ++j) {
        const int t = j - 1;
        ASSERT_EQ(rampValue(out[j]), (t < 350 ? t : 300 + (t - 350) % 50) + 1) << j;
    }
}

TEST(SamplerVoices, AnAttackSampleChainsIntoTheMainSampleWithinOneBatch)
{
    Wav_tone main;
    // The offset keeps the two samples apart: attack frames read 1 to 300 and main frames from
    // 10001 up, so each output value tells which sample it came from.
    main.ramp_offset = 10000;
    Ramp_rig rig(main, 256);
    Wav_tone attack;
    attack.frames = 300;
    const Ply_sample_def attack_def = readDef(rig.wav("attack.wav", attack));
    rig.addSet(kSound, {rig.def});
    rig.addSet(kSound, {attack_def}, [](Ply_sample_set& set) { set.m_attack_num = 1; });
    // The rule asks for attack number 1, which matches the m_attack_num of the second set. Without
    // it the note would start on the main sample.
    rig.sampler.catalogue().m_rules.findOrAddRuleSet(kSound, u"test").addRule(modItem(plyCode("asmp"), 1));
    rig.load();
    rig.track(kTrack, kSound);
    rig.play();
    rig.render();
    rig.render();
    // Holds the second batch only. The change of sample falls inside it, at output 301, or index
    // 45 here, and no output may be lost or repeated there.
    const std::vector<float> out = rig.left();
    // Outputs 256..511: attack frames 255..299, then the main sample from frame 0.
    for (int j = 256; j < 512; ++j) {
        const int t = j - 1;
        const int expected = t < 300 ? t + 1 : 10000 + (t - 300) + 1;
        ASSERT_EQ(rampValue(out[j - 256]), expected) << j;
    }
    // Zero means that nothing is left to chain, so the switch happened once and the main sample is
    // now the last one.
    EXPECT_EQ(rig.sampler.activeVoice(0).chained_sample_id, 0u);
}

TEST(SamplerVoices, AMonoSampleSoundsEquallyInBothChannels)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    rig.play();
    rig.render();
    ASSERT_EQ(rig.mixer.routes.size(), 1u);
    EXPECT_EQ(rig.mixer.routes[0].left, rig.mixer.routes[0].right);
    // Two silent channels would also be equal, so one output is checked for sound.
    EXPECT_NE(rig.mixer.routes[0].left[10], 0.0f);
}

TEST(SamplerVoices, AStereoSampleKeepsItsChannelsApart)
{
    Wav_tone tone;
    tone.channels = 2;
    Ramp_rig rig(tone);
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    rig.play();
    rig.render();
    EXPECT_EQ(rampValue(rig.mixer.routes[0].left[10]), 10);
    // The right channel of the test file carries the ramp negated. Swapped or mixed channels would
    // show the wrong sign or cancel out.
    EXPECT_EQ(rampValue(rig.mixer.routes[0].right[10]), -10);
}

TEST(SamplerVoices, AReleaseWithoutEnvelopeEndsAfterOneMoreBatch)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    const Ply_play_event event = rig.play();
    rig.render();
    // The stop takes effect in the next render. That batch still sounds, and the voice is gone by
    // the time it returns.
    rig.sampler.stopEvent(event);
    rig.render();
    EXPECT_NE(rig.left()[100], 0.0f) << "the releasing batch still sounds";
    EXPECT_EQ(rig.sampler.activeVoiceCount(), 0u);
}

TEST(SamplerVoices, AStopForAnUnknownNoteChangesNothing)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    rig.play();
    Ply_play_event other = Sampler_rig::note(kTrack, kA4);
    // Track and pitch are those of the sounding note and only the id differs, so a stop that
    // matched on anything less than the id would release the wrong note.
    other.note_id = 999;
    rig.sampler.stopEvent(other);
    rig.render();
    ASSERT_EQ(rig.sampler.activeVoiceCount(), 1u);
    EXPECT_FALSE(rig.sampler.activeVoice(0).releasing);
}

TEST(SamplerVoices, BendsAreLimitedToFourSemitonesAndZeroReturnsToTheStartRatio)
{
    const struct {
        float semitones;
        double ratio;
    } cases[] = {{6.0f, std::pow(kSemitoneRatio, 4.0)},
                 {-6.0f, std::pow(kSemitoneRatio, -4.0)},
                 {2.0f, std::pow(kSemitoneRatio, 2.0)},
                 {0.0f, 1.0}};
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    const Ply_play_event event = rig.play();
    for (const auto& c : cases) {
        // Each bend counts from the start ratio and not from the bend before it. The cases share
        // one voice, so after -6, held at -4, a bend of 2 must give two semitones up and not two
        // down.
        rig.sampler.bendEvent(event, c.semitones);
        rig.render();
        EXPECT_NEAR(rig.sampler.activeVoice(0).current_ratio, c.ratio, 1e-6) << c.semitones;
    }
}

TEST(SamplerVoices, AResetSilencesEveryVoiceAtTheNextBatch)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    rig.play();
    rig.play();
    rig.render();
    // Two voices are sounding at this point. The render after the reset must not even route a last
    // batch from them, unlike a stop, which lets one more batch sound.
    rig.sampler.reset();
    rig.render();
    EXPECT_EQ(rig.sampler.activeVoiceCount(), 0u);
    EXPECT_TRUE(rig.mixer.routes.empty());
}

TEST(SamplerVoices, ATrackAtMinus60DbRoutesNothing)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    Score_instrument track = rig.track(kTrack, kSound);
    // Entering the same track again replaces its settings. Only the routing stops at this gain:
    // the voice keeps its place in the list.
    track.m_track_gain = kSilentGain;
    rig.sampler.setChannel(kRow, track);
    rig.play();
    rig.render();
    EXPECT_TRUE(rig.mixer.routes.empty());
    EXPECT_EQ(rig.sampler.activeVoiceCount(), 1u) << "the voice still runs";
}

TEST(SamplerVoices, ATrackGainScalesWhatIsRouted)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    Score_instrument track = rig.track(kTrack, kSound);
    track.resetLevels();  // pans -1 and +1: the channels stay apart
    track.m_track_gain = -6.0f;
    rig.sampler.setChannel(kRow, track);
    rig.play();
    rig.render();
    ASSERT_EQ(rig.mixer.routes.size(), 1u);
    // Output 100 reads 100 on the ramp, so 100 / 32767 is its level without any gain. What remains
    // after the division is the track's factor, about 0.501.
    EXPECT_NEAR(rig.mixer.routes[0].left[100] / (100.0f / 32767.0f), std::pow(10.0, -6.0 / 20.0), 1e-3);
}

// Ramps between dynamics whose set gains are 3 dB a level apart.
TEST(SamplerVoices, RampsMoveGainsOnlyInTheirDirection)
{
    // The ramp's whole range decides each case. From 4 to 8 it stays below a voice at 10, and from
    // 12 to 8 it stays above a voice at 6, so wherever the ramp stands it could only move the gain
    // the wrong way.
    const struct {
        float voice_level;
        float from;
        float to;
        int direction;  // -1 falls, 0 stays, +1 rises
    } cases[] = {
        {10.0f, 4.0f, 8.0f, 0},  // a crescendo below the voice never lowers it
        {6.0f, 6.0f, 12.0f, 1},  // a crescendo from the voice's level raises it
        {6.0f, 12.0f, 8.0f, 0},  // a decrescendo above the voice never raises it
        {10.0f, 10.0f, 4.0f, -1},  // a decrescendo from the voice's level lowers it
    };
    for (const auto& c : cases) {
        Ramp_rig rig;
        rig.addSet(kSound, {rig.def}, [](Ply_sample_set& set) {
            // Level 8 is 0 dB, so level 10 has +6 dB and level 6 has -6 dB. With equal gains at
            // all levels a ramp would have nothing to move.
            for (std::int32_t level = kDynamicLowest; level <= kDynamicHighest; ++level)
                set.setGain(level, 3.0f * static_cast<float>(level - 8));
        });
        rig.load();
        rig.track(kTrack, kSound);
        Ply_play_event event = Sampler_rig::note(kTrack, kA4);
        event.fractional_dynamic = c.voice_level;
        event.dynamic_level = static_cast<std::int32_t>(c.voice_level);
        ASSERT_TRUE(rig.sampler.playEvent(event));
        rig.render();
        // Copied as a value, because the voice itself changes in the next render.
        const float before = rig.sampler.activeVoice(0).dynamic_gain;
        Ply_hairpin_item ramp;
        ramp.track_ref = kTrack;
        ramp.start_time = 0.0;
        ramp.end_time = 1.0;
        ramp.start_dynamic = c.from;
        ramp.end_dynamic = c.to;
        rig.sampler.rampEvent(ramp);
        // The clock stands at 0.5, inside the ramp's span of 0 to 1. The ramp's target is far more
        // than one step away in the moving cases, so the gain changes by the full 0.02 and no
        // more.
        rig.sampler.setClock(2.0, 0.5, 0.0);
        rig.render();
        const float after = rig.sampler.activeVoice(0).dynamic_gain;
        if (c.direction == 0)
            EXPECT_EQ(after, before) << c.from << " to " << c.to;
        else if (c.direction > 0)
            EXPECT_NEAR(after, before + 0.02f, 1e-6) << "at most 0.02 a batch";
        else
            EXPECT_NEAR(after, before - 0.02f, 1e-6);
        EXPECT_EQ(rig.sampler.rampCount(), 1u);
        // The end time itself is already outside the ramp: at exactly 1.0 it is removed.
        rig.sampler.setClock(2.0, 1.0, 0.0);
        rig.render();
        EXPECT_EQ(rig.sampler.rampCount(), 0u) << "a ramp ends at its end time";
    }
}

TEST(SamplerVoices, ARampLeavesAVoiceThatDoesNotFollowRamps)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    // With the value 3 this rule makes the voice ignore ramps. The gain is then compared for exact
    // equality, since not even a small step is allowed.
    rig.sampler.catalogue().m_rules.findOrAddRuleSet(kSound, u"test").addRule(modItem(plyCode("hair"), 3));
    rig.load();
    rig.track(kTrack, kSound);
    rig.play();
    rig.render();
    const float before = rig.sampler.activeVoice(0).dynamic_gain;
    Ply_hairpin_item ramp;
    ramp.track_ref = kTrack;
    ramp.end_time = 1.0;
    ramp.start_dynamic = 2.0f;
    ramp.end_dynamic = 13.0f;
    rig.sampler.rampEvent(ramp);
    rig.sampler.setClock(2.0, 0.5, 0.0);
    rig.render();
    EXPECT_EQ(rig.sampler.activeVoice(0).dynamic_gain, before);
}

// A release-number rule schedules a release sample only for these sounds.
TEST(SamplerVoices, ReleaseSamplesOnlyForTheirSoundAndBaseIds)
{
    // The ranges of base ids include both ends: 500 and 699 count while 499 and 700 do not, and
    // 2500 and 2699 count as well. 1001 lies outside both ranges and still counts, while its
    // neighbour 1000 does not.
    const struct {
        std::uint32_t sound;
        std::uint32_t base;
        bool scheduled;
    } cases[] = {{563, 563, true},  {1001, 1001, true}, {300, 500, true},    {300, 699, true},  {300, 2500, true},
                 {300, 2699, true}, {562, 400, false},  {1000, 1000, false}, {300, 700, false}, {300, 499, false}};
    for (const auto& c : cases) {
        Ramp_rig rig;
        rig.addSet(c.base, {rig.def});
        rig.addSet(c.base, {rig.def}, [](Ply_sample_set& set) { set.m_release_num = 1; });
        rig.sampler.catalogue().m_rules.findOrAddRuleSet(c.base, u"test").addRule(modItem(plyCode("rset"), 1));
        rig.load();
        rig.track(kTrack, c.sound, c.base);
        const Ply_play_event event = rig.play();
        rig.render();
        // The release sample is set up when the note starts and waits as a pending voice until the
        // stop. For the other sounds the same rule and the same sets lead to nothing.
        EXPECT_EQ(rig.sampler.pendingVoiceCount(), c.scheduled ? 1u : 0u) << c.sound << " " << c.base;
        rig.sampler.stopEvent(event);
        rig.render();
        // The stop uses up the pending voice. As the note has no envelope it ends within the same
        // batch, so the single active voice checked next is the release sample.
        EXPECT_EQ(rig.sampler.pendingVoiceCount(), 0u);
        if (c.scheduled) {
            ASSERT_EQ(rig.sampler.activeVoiceCount(), 1u) << "the release sample starts at the stop";
            EXPECT_FALSE(rig.sampler.activeVoice(0).follows_ramps);
            EXPECT_GT(rig.sampler.activeVoice(0).dynamic_gain, 0.0f) << "it takes the note's gain";
        }
    }
}

// Two octaves up on a 96 kHz sample at 44.1 kHz needs near nine source
// frames an output frame: the read stays inside the render buffers.
TEST(SamplerVoices, RatiosAboveFourReadNoFurtherThanTheBuffersHold)
{
    Wav_tone tone;
    tone.rate = 96000;
    tone.frames = 96000;
    tone.base_key = 60;
    Ramp_rig rig(tone, 256);
    // Three copies are needed because a set of one or two samples is not transposed. Each copy is
    // widened below to cover C6, so it does not matter which one is chosen.
    std::vector<Ply_sample_def> three(3, rig.def);
    for (Ply_sample_def& def : three)
        def.m_lower_pitch = Score_pitch(-30, 0), def.m_upper_pitch = Score_pitch(30, 0);
    rig.addSet(kSound, three);
    rig.load();
    rig.track(kTrack, kSound);
    Ply_play_event event = Sampler_rig::note(kTrack, Score_pitch(14, 0));  // C6
    ASSERT_TRUE(rig.sampler.playEvent(event));
    rig.render();
    const Ply_sampler_voice& voice = rig.sampler.activeVoice(0);
    // C6 on a C4 sample is a factor of 4, and 96000 / 44100 is about 2.18, which makes about 8.7
    // together.
    EXPECT_GT(voice.current_ratio, 8.0f);
    // At that ratio 256 outputs would use about 2200 frames, but the position may move on by only
    // four frames an output and two more, 1026 in all. The lower bound shows that the read does go
    // up to that limit.
    EXPECT_LE(voice.position, 4u * 256 + 2);
    EXPECT_GT(voice.position, 4u * 256 - 8);
}

TEST(SamplerVoices, MissingSampleDataEndsTheVoiceAtOnce)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.sampler.finishLibrary();  // registered, never loaded
    rig.track(kTrack, kSound);
    // The note is accepted all the same: play expects playEvent to succeed. The absence of data
    // shows only in the render, which drops the voice instead of keeping a silent one.
    rig.play();
    rig.render();
    EXPECT_EQ(rig.sampler.activeVoiceCount(), 0u);
}

TEST(SamplerVoices, OpeningWithoutSampleMemorySaysWhyNothingSounds)
{
    // Declared outside the block so that it outlives the rig and also catches what is logged while
    // the rig is taken down. The line must appear exactly once over all of that.
    Log_capture log;
    {
        Sampler_rig rig;
        // The rig comes with its sampler already open, so it is closed before being opened again
        // with other settings.
        rig.sampler.close();
        PlaybackSettings settings;
        settings.sampleMemoryMb = 0;
        rig.sampler.open(settings);
    }
    EXPECT_EQ(log.count("Sampler: sample memory is set to 0 MB"), 1u);
}

TEST(SamplerVoices, NoTrackSettingsRefusesTheNoteSilently)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    // No settings were entered for this track number. The refusal comes from playEvent itself, so
    // nothing reaches the queue for the render to find.
    Ply_play_event event = Sampler_rig::note(kTrack + 5, kA4);
    EXPECT_FALSE(rig.sampler.playEvent(event));
    rig.render();
    EXPECT_EQ(rig.sampler.activeVoiceCount(), 0u);
}

// While render stalls, notes fill the queue up to its reserve and are then
// refused with a log line; every stop still gets through, so once render
// runs again nothing is left sounding.
TEST(SamplerQueue, AFullQueueRefusesNotesButKeepsRoomForTheirStops)
{
    Ramp_rig rig;
    rig.addSet(kSound, {rig.def});
    rig.load();
    rig.track(kTrack, kSound);
    Log_capture log;
    std::vector<Ply_play_event> played;
    // Nothing renders inside the loop, so the queue only fills. The loop ends at the first
    // refusal, and that note is not recorded because it needs no stop.
    for (;;) {
        Ply_play_event event = Sampler_rig::note(kTrack, kA4);
        if (!rig.sampler.playEvent(event))
            break;
        played.push_back(event);
    }
    EXPECT_EQ(played.size(), kSamplerQueueCapacity - kSamplerQueueReserve - 2);
    EXPECT_TRUE(log.has("Sampler: message queue full, note"));
    rig.render();
    // More notes were queued than there are voices. The pool is used up completely and the notes
    // beyond it are skipped without disturbing those that sound.
    EXPECT_EQ(rig.sampler.activeVoiceCount(), kSamplerVoicePool);
    EXPECT_TRUE(log.has("voices sound, note")) << "a dry pool skips the note, logged";
    // The render took the queue; stall again and stop everything.
    for (int i = 0; i < 3; ++i) {
        Ply_play_event event = Sampler_rig::note(kTrack, kA4);
        ASSERT_TRUE(rig.sampler.playEvent(event));
        played.push_back(event);
    }
    // There is one stop for each accepted note, including those that never got a voice. Such a
    // stop matches nothing and changes nothing, but it still needs room in the queue.
    for (const Ply_play_event& event : played)
        rig.sampler.stopEvent(event);
    // A lost stop would leave its note sounding with nothing left to end it, so the log must show
    // that none was dropped.
    EXPECT_FALSE(log.has("dropped"));
    rig.render();
    rig.render();
    EXPECT_EQ(rig.sampler.activeVoiceCount(), 0u);
}

}  // namespace
