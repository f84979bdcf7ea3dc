// The compressor and the limiter: their static curves and coefficients,
// levels in and out, meters, and levels the table does not cover.
#include "dsp/compressor.h"
#include "dsp/limiter.h"
#include "tests/dsp/recording_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Korvanta::Dsp;

namespace {

// Shared by the wiring and by the coefficients worked out by hand below; they agree only at the
// same rate.
constexpr float kRate = 44100.0f;

// A two-channel block processed in place. The data points into this object's own arrays, so a copy
// would still refer to the original; use it where it was built.
struct Stereo {
    Stereo(int frames, float value = 0.0f)
        : left(std::size_t(frames), value), right(std::size_t(frames), value), channels{left.data(), right.data()}
    {
        data.inputs = data.outputs = channels;
        data.inputCount = data.outputCount = 2;
        data.frameCount = frames;
    }
    // Both vectors must stay ahead of channels: members are initialised in the order they are
    // declared, and channels takes its pointers from them.
    std::vector<float> left;
    std::vector<float> right;
    float* channels[2];
    ProcessData data;
};

// A controller and its processor wired as the effect host wires them.
template <typename C, typename P>
struct Pair {
    Pair() { connectPair(controller, processor, kRate, 512); }
    // Passes a change on at once. Tests that need several settings call setParameter for the
    // others first and end with this, so that they all go out together.
    void set(std::int32_t id, float value)
    {
        controller.setParameter(id, value);
        controller.idle();
    }
    C controller;
    P processor;
};

using Comp = Pair<CompController, CompProcessor>;
using Limiter = Pair<LimiterController, LimiterProcessor>;

TEST(DynamicsDescriptors, OnlyTheCompressorHasAPowerParameter)
{
    CompController comp;
    LimiterController limiter;
    ParamInfo info;
    comp.getParameterInfo(info, 0);
    // The 0x08 in 0x0a marks the power parameter; the limiter's first parameter has only 0x02.
    EXPECT_EQ(info.flags, 0x0au);
    EXPECT_STREQ(info.name, "Compressor On");
    limiter.getParameterInfo(info, 0);
    EXPECT_EQ(info.flags, 0x02u);
    EXPECT_EQ(comp.countParameters(), 10);
    EXPECT_EQ(limiter.countParameters(), 3);
    char text[32];
    // The top ratio of 20 prints as a word, and times are kept in seconds but printed in
    // milliseconds.
    comp.printParameter(ParamText{text, 32}, 4, 20.0f);
    EXPECT_STREQ(text, "limit");
    comp.printParameter(ParamText{text, 32}, 5, 0.02f);
    EXPECT_STREQ(text, "20.0 ms");
}

TEST(CompController, DefaultsReadBack)
{
    CompController comp;
    // By id: switch, soft knee, automatic times, threshold in dB, ratio, attack and release in
    // seconds, make-up gain, reduction meter and knee half-width.
    const float expected[] = {0, 0, 0, 0, 2, 0.02f, 0.15f, 0, 0, 0};
    for (int id = 0; id < 10; ++id)
        EXPECT_NEAR(comp.getParameter(id), expected[id], 1e-6f) << id;
    EXPECT_TRUE(comp.isDirty()) << "the power default marks it";
}

// At ratio 1 the slope 1 - 1/ratio is 0, and at threshold 0 nothing is left between the threshold
// and full scale. Either way each table entry must be exactly 1, not just close to it.
TEST(CompController, RatioOneAndThresholdZeroLeaveTheCurveFlat)
{
    const struct {
        float threshold;
        float ratio;
        bool softKnee;
    } cases[] = {{-30, 1, false}, {-30, 1, true}, {0, 8, false}, {0, 20, true}};
    for (const auto& c : cases) {
        Comp comp;
        comp.controller.setParameter(3, c.threshold);
        comp.controller.setParameter(4, c.ratio);
        comp.controller.setParameter(1, c.softKnee ? 1.0f : 0.0f);
        comp.set(0, 1);
        const CompCoefficients& k = comp.controller.coefficients();
        for (const float entry : k.gainTable)
            EXPECT_EQ(entry, 1.0f) << c.threshold << " " << c.ratio;
        if (c.threshold == 0) {
            EXPECT_EQ(k.kneeStart, 1.0f);
            // The table spans the range from the knee start to 1. With both at 1 that range is
            // empty, and 0 stands in for what would be a division by zero.
            EXPECT_EQ(k.inverseTableStep, 0.0f);
        }
        for (const float level : {0.1f, 0.9f, 1.0f, 3.0f}) {
            Stereo block(512, level);
            for (int i = 0; i < 40; ++i) {
                // The block is overwritten by its own output, so it has to be refilled before each
                // pass.
                std::fill(block.left.begin(), block.left.end(), level);
                comp.processor.process(block.data);
            }
            EXPECT_EQ(block.left[511], level) << c.threshold << " " << c.ratio << " " << level;
        }
    }
}

TEST(CompController, SoftKneeNarrowsToEndAtFullScale)
{
    Comp comp;
    comp.controller.setParameter(1, 1);
    comp.controller.setParameter(3, -3);
    comp.controller.setParameter(4, 4);
    comp.set(0, 1);
    const CompCoefficients& k = comp.controller.coefficients();
    const double m = 0.99659916;  // narrowed half-width, log2-power units
    // Levels are log2 of power, where 1 dB is about 0.3322, so the threshold of -3 dB is about
    // -0.9966. With a half-width of the same size the knee ends exactly at 0.
    const double v = -3 * 0.33219972;
    // The slope for 4:1 is 0.75, halved because the table is looked up by power but holds
    // amplitude gains.
    const double o = (1 - 0.25) * 0.5;
    EXPECT_NEAR(k.kneeStart, std::exp2(v - m), 1e-6);
    EXPECT_NEAR(k.kneeStart, 0.25118864, 1e-5) << "-6 dB: the knee starts 3 dB below the threshold";
    for (int i = 0; i < 63; ++i) {
        // Entries are spaced by the square of the index, and 3969 is 63 squared. They crowd
        // together at the start of the knee: entry 0 is the start itself and entry 63 would be
        // full scale.
        const double power = double(i * i) * (1 - k.kneeStart) / 3969 + k.kneeStart;
        const double d = std::log2(power) - v + m;
        // The knee is a parabola in the log domain. It starts at gain 1 where d is 0, and at d =
        // 2m its exponent is -o * m, which here equals o * v, so it joins the straight curve
        // without a jump.
        EXPECT_NEAR(k.gainTable[i], std::exp2(-o * 0.25 / m * d * d), 1e-5) << i;
    }
    // 3 dB over at a slope of 0.75 is 2.25 dB of reduction, a gain of about 0.772.
    EXPECT_NEAR(k.gainTable[63], std::exp2(o * v), 1e-5) << "the curve itself at full scale";
    EXPECT_EQ(comp.controller.getParameter(9), 3.0f);
    comp.controller.setParameter(9, 0.0f);
    EXPECT_EQ(comp.controller.getParameter(9), 3.0f) << "read-only";
    comp.controller.setParameter(1, 0);
    // The reading follows the soft knee switch at once, with no idle in between.
    EXPECT_EQ(comp.controller.getParameter(9), 0.0f);
}

TEST(CompController, AutoUsesFixedTimesAndKeepsTheParameters)
{
    Comp automatic;
    automatic.controller.setParameter(5, 0.1f);
    automatic.controller.setParameter(6, 0.5f);
    automatic.controller.setParameter(2, 1);
    automatic.set(0, 1);
    Comp manual;
    manual.controller.setParameter(5, 0.01f);
    manual.controller.setParameter(6, 0.15f);
    manual.set(0, 1);
    // Automatic mode must give the same coefficients as 10 ms and 150 ms set by hand, while the
    // times the user chose still read back.
    EXPECT_EQ(automatic.controller.coefficients().attack, manual.controller.coefficients().attack);
    EXPECT_EQ(automatic.controller.coefficients().release, manual.controller.coefficients().release);
    EXPECT_FLOAT_EQ(automatic.controller.getParameter(5), 0.1f);
    EXPECT_FLOAT_EQ(automatic.controller.getParameter(6), 0.5f);
    // Gains move once per group of four samples, hence the 0.25: 10 ms is 441 samples or 110.25
    // groups, a step of about 0.00907. The detector below has the same 4 in its exponent.
    EXPECT_NEAR(manual.controller.coefficients().attack, 1.0 / (44100 * 0.01 * 0.25), 1e-6);
    EXPECT_NEAR(manual.controller.coefficients().detector, std::exp(-942.47784 * 4 / 44100), 1e-6);
    manual.controller.setParameter(5, 5.0f);
    EXPECT_FLOAT_EQ(manual.controller.getParameter(5), 0.15f) << "attack limited to its range";
}

// A steady level of 0.5 (-6 dB) against a -20 dB threshold at 4:1 settles
// at the static curve: 14 dB over, 10.5 dB of reduction.
TEST(CompProcessor, SettlesOnTheStaticCurve)
{
    Comp comp;
    comp.controller.setParameter(3, -20);
    comp.controller.setParameter(4, 4);
    comp.set(0, 1);
    Stereo block(512);
    // 200 blocks are about 2.3 seconds, many times the default release of 150 ms, so the gain has
    // settled.
    for (int i = 0; i < 200; ++i) {
        std::fill(block.left.begin(), block.left.end(), 0.5f);
        std::fill(block.right.begin(), block.right.end(), -0.5f);
        comp.processor.process(block.data);
        // The meter value reaches the controller through idle, so the last check depends on this
        // call.
        comp.controller.idle();
    }
    // A level of 0.5 is 13.98 dB over the threshold; three quarters of that is 10.48 dB of
    // reduction, which leaves about 0.15.
    const float expected = 0.5f * std::pow(10.0f, -(20 - 6.0206f) * 0.75f / 20);
    EXPECT_NEAR(block.left[511], expected, expected * 0.02f);
    EXPECT_NEAR(block.right[511], -expected, expected * 0.02f);
    EXPECT_NEAR(comp.controller.getParameter(8), -10.48f, 0.2f) << "the meter reaches the controller";
}

// Above full scale the curve holds its last entry: no wrapped index, no
// read past the table, and the output keeps its sign.
TEST(CompProcessor, LevelsAboveFullScaleHoldTheLastEntry)
{
    for (const float level : {1.5f, 4.0f, 1000.0f}) {
        Comp comp;
        comp.controller.setParameter(3, -20);
        comp.controller.setParameter(4, 4);
        comp.set(0, 1);
        const float last = comp.controller.coefficients().gainTable[63];
        Stereo block(512);
        for (int i = 0; i < 200; ++i) {
            std::fill(block.left.begin(), block.left.end(), level);
            std::fill(block.right.begin(), block.right.end(), level);
            comp.processor.process(block.data);
        }
        // Compared as a ratio so that one tolerance serves levels from 1.5 to 1000. The last entry
        // is about 0.178, the 15 dB of reduction that full scale gets.
        EXPECT_NEAR(block.left[511] / level, last, last * 1e-3f) << level;
        EXPECT_GT(block.left[511], 0.0f) << level;
    }
}

TEST(CompProcessor, OddFrameCountsTouchNothingBeyond)
{
    // Processing goes in groups of four, so these counts give either a short group alone or a full
    // group followed by a short one.
    for (const int frames : {1, 2, 3, 5, 6, 7}) {
        Comp comp;
        comp.controller.setParameter(3, -40);
        comp.controller.setParameter(7, 12);
        comp.set(0, 1);
        Stereo block(16, 0.8f);
        block.data.frameCount = frames;
        for (int i = 0; i < 50; ++i) {
            // Only the processed frames are refilled. The rest keep their first value, so a stray
            // write in any of the 50 passes stays visible.
            for (int j = 0; j < frames; ++j)
                block.left[std::size_t(j)] = block.right[std::size_t(j)] = 0.8f;
            comp.processor.process(block.data);
        }
        EXPECT_NE(block.left[std::size_t(frames - 1)], 0.8f) << frames << ": the last short group is processed";
        for (std::size_t j = std::size_t(frames); j < 16; ++j) {
            EXPECT_EQ(block.left[j], 0.8f) << frames;
            EXPECT_EQ(block.right[j], 0.8f) << frames;
        }
    }
}

TEST(CompProcessor, LinkedDetectorsCompressBothChannels)
{
    for (const bool linked : {true, false}) {
        Comp comp;
        // Set before the settings go out, because the flag decides which channels a record
        // programs.
        comp.processor.setLinked(linked);
        // The left level of about -3 dB is far over the threshold and the right one at -40 dB is
        // under it. Linked, the right channel takes the left's reduction of about 24 dB; on its
        // own it must come through unchanged.
        comp.controller.setParameter(3, -30);
        comp.controller.setParameter(4, 10);
        comp.set(0, 1);
        if (!linked) {
            // Unlinked, the record programs only channel 0: program channel 1 too.
            TargetMessage target;
            target.targetId = 1;
            // A target message makes the controller send its whole record again, this time to
            // channel 1.
            comp.controller.setProperty(target);
            comp.controller.idle();
        }
        Stereo block(512);
        for (int i = 0; i < 50; ++i) {
            std::fill(block.left.begin(), block.left.end(), 0.7f);
            std::fill(block.right.begin(), block.right.end(), 0.01f);
            comp.processor.process(block.data);
        }
        if (linked)
            EXPECT_LT(block.right[511], 0.005f);
        else
            EXPECT_EQ(block.right[511], 0.01f);
        EXPECT_LT(comp.processor.meter(0), 0.5f);
    }
}

TEST(CompProcessor, MakeUpOnSilenceStaysSilentAndOffIsBitExact)
{
    Comp comp;
    comp.controller.setParameter(7, 6);
    comp.set(0, 1);
    Stereo silent(512);
    comp.processor.process(silent.data);
    comp.controller.idle();
    EXPECT_EQ(silent.left[100], 0.0f);
    // The meter shows reduction only, so the 6 dB of make-up must not appear in it.
    EXPECT_EQ(comp.controller.getParameter(8), 0.0f) << "meter at 0 dB";

    Comp off;
    off.controller.setParameter(3, -50);
    // The switch is never turned on here. The harsh threshold and ratio would change the signal
    // plainly if they were applied.
    off.set(4, 20);
    Stereo block(512);
    for (int i = 0; i < 512; ++i)
        block.left[std::size_t(i)] = block.right[std::size_t(i)] = std::sin(float(i) * 0.1f) * 0.9f;
    const std::vector<float> original = block.left;
    off.processor.process(block.data);
    // Compares the bytes, which is stricter than comparing values: 0 and -0 are equal as floats
    // but differ here.
    EXPECT_EQ(std::memcmp(block.left.data(), original.data(), original.size() * sizeof(float)), 0);
    // The processor's meter is a linear gain, so no reduction reads 1, while the controller
    // reports it as 0 dB.
    EXPECT_EQ(off.processor.meter(0), 1.0f);
}

TEST(CompController, ChangesWhileOffWaitForTheSwitch)
{
    Comp comp;
    // Empties whatever was still pending from construction, so that the recorder sees only what
    // follows.
    comp.controller.idle();
    RecordingHandler recorder;
    comp.controller.setTarget(&recorder);
    comp.controller.setParameter(3, -30);
    comp.controller.setParameter(4, 8);
    EXPECT_FALSE(comp.controller.isDirty());
    comp.controller.idle();
    EXPECT_TRUE(recorder.records.empty());
    comp.controller.setParameter(0, 1);
    comp.controller.idle();
    ASSERT_EQ(recorder.records.size(), 1u);
    const auto message = recorder.as<CompMessage>(0);
    EXPECT_EQ(message.size, 304u);
    EXPECT_EQ(message.coefficients.on, 1);
    // Threshold -30 at 8:1 takes 26.25 dB off full scale, a gain of about 0.049. With the default
    // ratio of 2 it would be 0.178, and with the default threshold 1, so neither change alone gets
    // under 0.1.
    EXPECT_LT(message.coefficients.gainTable[63], 0.1f) << "both changes arrive together";
}

TEST(DynamicsControllers, IgnoreNonFiniteValues)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        CompController comp;
        // Ids 8 and 9 are readings and not settings, so they are left out, as is the limiter's id
        // 2 below.
        for (int id = 0; id < 8; ++id) {
            const float before = comp.getParameter(id);
            comp.setParameter(id, bad);
            // A stored NaN would fail this too, since NaN does not equal itself.
            EXPECT_EQ(comp.getParameter(id), before) << id;
        }
        LimiterController limiter;
        for (int id = 0; id < 2; ++id) {
            const float before = limiter.getParameter(id);
            limiter.setParameter(id, bad);
            EXPECT_EQ(limiter.getParameter(id), before) << id;
        }
    }
}

TEST(CompController, ExtremeSettingsKeepTheCurveFinite)
{
    // A threshold this low has a power that underflows to 0, whose logarithm is infinite; 40 dB
    // lies above full scale.
    for (const float threshold : {-500.0f, -1e30f, 40.0f}) {
        // The reciprocal of 1e-40 is too large for a float, a negative ratio turns the slope
        // around, and 1e30 makes it practically 1.
        for (const float ratio : {1e-40f, -3.0f, 1e30f}) {
            Comp comp;
            comp.controller.setParameter(1, 1);
            comp.controller.setParameter(3, threshold);
            comp.controller.setParameter(4, ratio);
            comp.set(0, 1);
            for (const float entry : comp.controller.coefficients().gainTable)
                ASSERT_TRUE(std::isfinite(entry)) << threshold << " " << ratio;
            Stereo block(64, 0.5f);
            comp.processor.process(block.data);
            EXPECT_TRUE(std::isfinite(block.left[63])) << threshold << " " << ratio;
        }
    }
}

// -6 dB on a full-scale sine: peaks at the threshold level, a 500-sample
// hold once the signal drops, then an exponential recovery.
TEST(LimiterProcessor, HoldsTheThresholdThenRecovers)
{
    Limiter limiter;
    limiter.controller.setParameter(1, -6);
    limiter.set(0, 1);
    EXPECT_NEAR(limiter.controller.getParameter(1), -6.0f, 1e-4f);
    const int frames = 4410;
    Stereo block(frames);
    // 441 Hz at this rate is exactly 100 samples a period, so the sine is sampled right at its
    // peaks of 1 and -1.
    for (int i = 0; i < frames; ++i)
        block.left[std::size_t(i)] = block.right[std::size_t(i)] = std::sin(2 * 3.14159265f * 441 * float(i) / kRate);
    limiter.processor.process(block.data);
    float peak = 0;
    for (const float v : block.left)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.501f, 0.001f);
    // The slack is tiny on purpose: even the first peak may not overshoot, so the gain has to drop
    // on the very sample that needs it.
    EXPECT_LE(peak, 1.0f / std::pow(10.0f, 6.0f / 20) + 1e-6f);
    limiter.controller.idle();
    EXPECT_NEAR(limiter.controller.getParameter(2), -6.0f, 0.05f);

    // Full scale sets the gain and starts the hold; louder-than-threshold
    // samples that need no further reduction leave the hold where it is.
    Limiter fresh;
    fresh.controller.setParameter(1, -6);
    fresh.set(0, 1);
    Stereo loud(64, 1.0f);
    fresh.processor.process(loud.data);
    // 0.1 lies well under the threshold, so whatever reduction it gets is left over from the loud
    // block.
    Stereo quiet(1000, 0.1f);
    fresh.processor.process(quiet.data);
    const float held = quiet.left[0];
    EXPECT_NEAR(held, 0.1f * 0.501f, 0.001f);
    // Indexes 0 to 499 are the 500 held samples; the 64 loud ones before them use up none of the
    // hold.
    EXPECT_EQ(quiet.left[499], held) << "held for 500 samples";
    EXPECT_GT(quiet.left[500], held) << "recovering after the hold";
    const float release = std::exp(-15.707964f / kRate);
    const float g1 = quiet.left[998] / 0.1f;
    // Each sample closes the same small share of the gap to 1, about 0.00036 at this rate.
    EXPECT_NEAR(quiet.left[999] / 0.1f, g1 * release + (1 - release), 1e-5f);
}

TEST(LimiterProcessor, OffPassesBitForBitAndKeepsTracking)
{
    Limiter limiter;
    limiter.controller.setParameter(1, -12);
    // Sends the new threshold with the limiter still off, so that the gain is tracked against -12
    // dB.
    limiter.set(0, 0);
    Stereo block(1024);
    for (int i = 0; i < 1024; ++i)
        block.left[std::size_t(i)] = block.right[std::size_t(i)] = std::sin(float(i) * 0.05f);
    const std::vector<float> original = block.left;
    limiter.processor.process(block.data);
    EXPECT_EQ(std::memcmp(block.left.data(), original.data(), original.size() * sizeof(float)), 0);
    // The meter reads 1 while off, although a lower gain is being tracked inside.
    EXPECT_EQ(limiter.processor.meter(0), 1.0f);
    limiter.set(0, 1);
    // One sample far below the threshold, which needs no reduction itself. The sine peaked about
    // every 63 samples, well within the 500-sample hold, so the gain tracked while off is still
    // low.
    Stereo next(1, 0.01f);
    limiter.processor.process(next.data);
    EXPECT_LT(next.left[0], 0.01f) << "switched on mid-signal, the tracked gain applies at once";
}

TEST(LimiterProcessor, WritesTheOutputChannels)
{
    Limiter limiter;
    limiter.controller.setParameter(1, -6);
    limiter.set(0, 1);
    // Separate buffers and a single channel: the input must keep its values and the result must
    // appear only in the output.
    std::vector<float> in(8, 1.0f), out(8, 0.0f);
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    ProcessData data;
    data.inputs = inputs;
    data.outputs = outputs;
    data.inputCount = data.outputCount = 1;
    data.frameCount = 8;
    limiter.processor.process(data);
    EXPECT_EQ(in[7], 1.0f);
    EXPECT_NEAR(out[7], 0.501f, 0.001f);
}

}  // namespace
