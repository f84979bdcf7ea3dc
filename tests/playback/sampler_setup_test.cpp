// Setting a voice up: ratios (transposition, tuning offset, sample rate),
// gains, delays and ramp behaviour from the event and the request; glide
// programs from bend curves and how render steps through them.

#include "playback/sampler/ply_sampler_setup.h"

#include "playback/dispatcher/ply_bend_curve.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/sampler/ply_sample_set.h"
#include "playback/sampler/ply_sampler_request.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// count samples a fifth apart from C4 (one covering -30..30 steps when alone),
// each at rate, 0 dB at every level but ff (+6 dB).
Ply_sample_set setupSetOf(std::size_t count, std::uint32_t rate = 44100)
{
    Ply_sample_set set;
    set.m_dynamic_low = kDynamicLowest;
    set.m_dynamic_high = kDynamicHighest;
    // Both ends are included, so each level gets a gain. Level 11 alone differs, which lets a test
    // tell whether the gain was looked up by level.
    for (std::int32_t level = kDynamicLowest; level <= kDynamicHighest; ++level)
        set.setGain(level, level == 11 ? 6.0f : 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        Ply_sample_def def;
        def.m_sample_rate = rate;
        def.m_sample_frames = 100000;
        // Three samples get base steps 0, 4 and 8 and cover 0 to 3, 4 to 7 and 8 to 11. Counts
        // must stay small enough for 4 * i + 3 to fit a signed byte.
        def.m_base_pitch = Score_pitch(static_cast<std::int8_t>(4 * i), 0);
        // Mixed with a size_t, -30 first turns into a very large unsigned number. The cast keeps
        // its low eight bits, which gives -30 again.
        def.m_lower_pitch = Score_pitch(static_cast<std::int8_t>(count == 1 ? -30 : 4 * i), 0);
        def.m_upper_pitch = Score_pitch(static_cast<std::int8_t>(count == 1 ? 30 : 4 * i + 3), 0);
        set.addSample(def);
    }
    set.finish();
    return set;
}

TEST(SamplerSetup, RatiosTransposeCorrectTheRateAndFollowTheTuning)
{
    // The ratio is the transposition times the sample rate over the link rate: A4 on G4 at 96 kHz
    // over 48 kHz is two semitones times 2. With one or two samples only the rate part remains,
    // and step 9 is accepted although two samples cover just 0 to 7.
    const struct {
        std::size_t samples;
        std::uint32_t sample_rate;
        float link_rate;
        Score_pitch pitch;
        float cents;
        double ratio;
    } cases[] = {
        {3, 44100, 44100.0f, Score_pitch(0, 0), 0.0f, 1.0},
        {3, 44100, 44100.0f, Score_pitch(2, 0), 0.0f, std::pow(kSemitoneRatio, 4.0)},  // E4 on C4
        {3, 44100, 44100.0f, Score_pitch(0, 0, 1), 0.0f, std::pow(kSemitoneRatio, 0.5)},  // a quarter tone up
        {3, 44100, 44100.0f, Score_pitch(0, 0), 50.0f, std::pow(kSemitoneRatio, 0.5)},  // tuning offset
        {3, 48000, 44100.0f, Score_pitch(0, 0), 0.0f, 48000.0 / 44100.0},
        {3, 96000, 48000.0f, Score_pitch(5, 0), 0.0f, 2.0 * std::pow(kSemitoneRatio, 2.0)},  // A4 on G4
        {1, 44100, 44100.0f, Score_pitch(9, 0), 0.0f, 1.0},  // one sample: never transposed
        {2, 48000, 44100.0f, Score_pitch(9, 0), 0.0f, 48000.0 / 44100.0},
    };
    for (const auto& c : cases) {
        const Ply_sample_set set = setupSetOf(c.samples, c.sample_rate);
        Ply_play_event event;
        event.pitch = c.pitch;
        Ply_sampler_voice voice;
        ASSERT_TRUE(fillVoice(event, Ply_sampler_request{}, set, c.link_rate, c.cents, voice));
        EXPECT_NEAR(voice.current_ratio, c.ratio, 1e-6) << c.samples << " " << c.sample_rate;
        EXPECT_EQ(voice.start_ratio, voice.current_ratio);
    }
}

TEST(SamplerSetup, GainsComeFromTheLevelTheEventGainsAndTheRules)
{
    // Each source has its own target: the +6 dB of level 11 goes to the dynamic gain, first_gain
    // to the track level gain, and second_gain times the rule's factor to the volume gain, about
    // 1.413 * 0.5 = 0.706.
    const Ply_sample_set set = setupSetOf(3);
    const auto db = [](double v) { return std::pow(10.0, v / 20.0); };
    Ply_play_event event;
    event.fractional_dynamic = 11.0f;
    event.first_gain = -6.0f;
    event.second_gain = 3.0f;
    Ply_sampler_request request;
    request.volume_change = 0.5f;
    Ply_sampler_voice voice;
    ASSERT_TRUE(fillVoice(event, request, set, 44100.0f, 0.0f, voice));
    EXPECT_NEAR(voice.dynamic_gain, db(6.0), 1e-5);
    EXPECT_NEAR(voice.track_level_gain, db(-6.0), 1e-5);
    EXPECT_NEAR(voice.volume_gain, db(3.0) * 0.5, 1e-5);
    EXPECT_TRUE(voice.follows_ramps);

    // The 0.5 only switches the explicit gain on. The result is the -12 dB beside it, a factor of
    // about 0.25, and not the +6 dB of the level still stored in the event.
    event.explicit_level = 0.5f;
    event.explicit_gain = -12.0f;
    event.component = 2;
    event.component_scaling = 1;
    ASSERT_TRUE(fillVoice(event, request, set, 44100.0f, 0.0f, voice));
    EXPECT_NEAR(voice.dynamic_gain, db(-12.0), 1e-5) << "an explicit level sets the gain";
    EXPECT_NEAR(voice.volume_gain, db(3.0) * 0.5 * 0.3, 1e-5) << "a scaled component";
    EXPECT_FALSE(voice.follows_ramps);
    // The request has the last word: the event is unchanged and still has its explicit level, but
    // this mode makes the voice follow ramps again.
    request.hairpin_mode = kHairpinFollow;
    ASSERT_TRUE(fillVoice(event, request, set, 44100.0f, 0.0f, voice));
    EXPECT_TRUE(voice.follows_ramps);
}

TEST(SamplerSetup, DelaysCountOutputFramesAndStartsCountSampleFrames)
{
    Ply_sample_set set = setupSetOf(3, 48000);
    Ply_play_event event;
    event.delay = 10;
    Ply_sampler_request request;
    request.initial_delay_seconds = 0.5f;
    request.sample_start_seconds = 0.25f;
    Ply_sampler_voice voice;
    ASSERT_TRUE(fillVoice(event, request, set, 44100.0f, 0.0f, voice));
    // The event's delay is in milliseconds and the rule's in seconds, and they add up at the link
    // rate: 10 ms is 441 frames and half a second is 22050. The start below counts at the sample's
    // own rate, 0.25 * 48000 = 12000.
    EXPECT_EQ(voice.delay, 441u + 22050u);
    EXPECT_EQ(voice.position, 12000u) << "a quarter second of the 48 kHz sample";
    // Two billion milliseconds at 44.1 kHz are about 88 billion frames, more than 32 bits hold,
    // and 1e30 seconds is far beyond that. The conversion has to limit the value before it becomes
    // an integer.
    event.delay = 2000000000;
    request.initial_delay_seconds = 1e30f;
    ASSERT_TRUE(fillVoice(event, request, set, 44100.0f, 0.0f, voice));
    EXPECT_GT(voice.delay, 0u) << "a huge delay is held, not wrapped";
}

TEST(SamplerSetup, APitchNoSampleCoversIsRefused)
{
    const Ply_sample_set set = setupSetOf(3);
    Ply_play_event event;
    // The three samples end at step 11. Unlike the smaller sets above, a set of three does not
    // stretch a sample to a pitch outside its range, and fillVoice reports false.
    event.pitch = Score_pitch(20, 0);
    Ply_sampler_voice voice;
    EXPECT_FALSE(fillVoice(event, Ply_sampler_request{}, set, 44100.0f, 0.0f, voice));
}

// stepGlides returns the change of one batch, so the product is the total change since the call
// began. The program keeps its place, and a second call carries on where the first stopped.
double run(Ply_glide_program& program, std::uint32_t batches, std::uint32_t frames)
{
    double ratio = 1.0;
    for (std::uint32_t i = 0; i < batches; ++i)
        ratio *= stepGlides(program, frames);
    return ratio;
}

// A rise to two semitones over 0.1 s reaches exactly two semitones and
// stays there, however the batches divide its frames.
TEST(SamplerSetup, ABendRisesToItsTargetAndHolds)
{
    for (std::uint32_t frames : {64u, 100u, 441u, 4410u}) {
        Ply_bend_curve curve;
        Ply_bend_segment segment;
        addBendPoint(segment, 2.0f, 0.05);
        segment.points.back().scaled_duration = 0.1;
        curve.segments.push_back(segment);
        Ply_glide_program program;
        ASSERT_TRUE(buildGlides(curve, 44100.0f, program));
        // 0.1 seconds are 4410 frames. The extra batch carries the run past the end when the
        // division is uneven: 64 frames need 69 batches, 4416 frames. The overshoot must not bend
        // the pitch further.
        EXPECT_NEAR(run(program, 4410 / frames + 1, frames), std::pow(kSemitoneRatio, 2.0), 1e-9) << frames;
        EXPECT_TRUE(program.empty());
        EXPECT_EQ(run(program, 10, frames), 1.0);
    }
}

TEST(SamplerSetup, AJumpAppliesItsStepOnce)
{
    Ply_bend_curve curve;
    addBendSegmentRise(curve, -1.0f, 0.0);
    Ply_glide_program program;
    ASSERT_TRUE(buildGlides(curve, 44100.0f, program));
    // Five batches run but the product is a single semitone down. A step applied in each batch
    // would end five semitones down.
    EXPECT_NEAR(run(program, 5, 256), 1.0 / kSemitoneRatio, 1e-9);
}

// A wave's points sum to no change: after its passes the ratio is back
// where it began, and the passes cover the segment's length.
TEST(SamplerSetup, AVibratoRepeatsForItsLengthAndEndsAtPitch)
{
    Ply_bend_curve curve;
    Ply_bend_segment wave;
    for (float offset : {0.3f, -0.3f, -0.3f, 0.3f})
        addBendPoint(wave, offset, 0.25);
    for (Ply_bend_point& p : wave.points)
        p.scaled_duration = 1.0;
    wave.periodic = true;
    // Five periods of 0.2 seconds fill the total of 1.0. Each point takes a quarter of a period,
    // 0.05 seconds or 2205 frames, so one pass is 8820 frames.
    wave.period = 0.2;
    wave.scaled_total = 1.0;
    curve.segments.push_back(wave);
    Ply_glide_program program;
    ASSERT_TRUE(buildGlides(curve, 44100.0f, program));
    ASSERT_EQ(program.run_count, 1u);
    EXPECT_EQ(program.runs[0].passes, 5u);
    EXPECT_EQ(program.points[0].frames, 2205u);
    // Five batches of 441 frames cover just the first point, where the wave stands 0.3 semitones
    // up. The remaining 95 of the 100 batches bring it back to pitch.
    const double peak = run(program, 2205 / 441, 441);
    EXPECT_NEAR(peak, std::pow(kSemitoneRatio, 0.3), 1e-9);
    EXPECT_NEAR(peak * run(program, 5 * 4 * 5 - 5, 441), 1.0, 1e-9);
    EXPECT_TRUE(program.empty());
}

TEST(SamplerSetup, ACurveTooLongForTheVoiceIsCutAndSaysSo)
{
    // As long as a note event holds: more points than a voice plays.
    static_assert(kBendSegmentCapacity * kBendPointCapacity > kMaxGlidePoints);
    Ply_bend_curve curve;
    for (std::size_t i = 0; i < kBendSegmentCapacity; ++i) {
        Ply_bend_segment segment;
        for (std::size_t k = 0; k < kBendPointCapacity; ++k)
            addBendPoint(segment, 1.0f, 0.01);
        segment.points.back().scaled_duration = 0.01;
        curve.segments.push_back(segment);
    }
    Ply_glide_program program;
    // False reports the cut, but the program is still filled. Its counts must stay within the
    // limits, because they say how much of the arrays is in use.
    EXPECT_FALSE(buildGlides(curve, 44100.0f, program));
    EXPECT_LE(program.point_count, kMaxGlidePoints);
    EXPECT_LE(program.run_count, kMaxGlideRuns);
}

}  // namespace
