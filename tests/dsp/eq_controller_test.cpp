// The equaliser controllers: defaults, the type and option interplay, the
// one-band filters, what reaches the processor and when.
#include "dsp/eq_controller.h"
#include "dsp/eq_quad_processor.h"
#include "tests/dsp/recording_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Korvanta::Dsp;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Wires a controller to a recording processor as the effect host does.
void connect(Controller& controller, RecordingHandler& processor, float rate = 44100.0f)
{
    // The rate goes in before the target is attached, so the controller already knows its sampling
    // rate when it first has somewhere to send. The block size stays at 512 frames, while a caller
    // may pass another rate.
    SetupMessage setup(rate, 512);
    controller.setup(setup);
    controller.setTarget(&processor);
}

// Ids run in groups of six after the power switch at 0. For band b, counted from 0, 1 + 6b is the
// type, 2 + 6b the gain, 3 + 6b the Q, 4 + 6b the frequency, 5 + 6b the on switch and 6 + 6b the
// option. The plain numbers in the later tests follow this layout: id 17 is 5 + 6 * 2, the switch
// of the third band.
TEST(EQ4Controller, DefaultsAreFourBellsSwitchedOff)
{
    EQ4Controller eq;
    EXPECT_EQ(eq.getParameter(0), 1.0f);
    const float frequencies[] = {130, 320, 1400, 5000};
    for (int b = 0; b < 4; ++b) {
        // The parameter holds a position in the list of types, while band().type holds the
        // section's type code, so position 3 and code 6 both stand for the bell.
        EXPECT_EQ(eq.getParameter(1 + 6 * b), 3.0f) << "band " << b << " is a bell";
        EXPECT_EQ(eq.band(b).type, 6);
        EXPECT_EQ(eq.getParameter(5 + 6 * b), 0.0f);
        EXPECT_EQ(eq.getParameter(4 + 6 * b), frequencies[b]);
        EXPECT_FLOAT_EQ(eq.getParameter(3 + 6 * b), 0.6f);
    }
    // One power switch plus four bands of six parameters: 1 + 4 * 6.
    EXPECT_EQ(eq.countParameters(), 25);
    ParamInfo info;
    eq.getParameterInfo(info, 0);
    // One bit is tested here and others may be set beside it; the flags of ids 2 and 1 are
    // compared whole, so an extra bit there fails.
    EXPECT_EQ(info.flags & 0x08, 0x08u);
    eq.getParameterInfo(info, 2);
    EXPECT_EQ(info.flags, 0x12u) << "the band-gain bit is reported";
    eq.getParameterInfo(info, 1);
    EXPECT_EQ(info.flags, 0x05u);
    EXPECT_STREQ(info.key, "eqtype1");
}

TEST(EQ4Controller, TypesAndOptionsDecideTheFilter)
{
    // band is the zero-based index of the band that owns id, type the section code expected there,
    // and listed the position the type parameter must read back, even when the option was what was
    // written. The 1e30 rows lie far outside the range of an integer, where a plain cast from
    // float is undefined in C++, so they catch a conversion made before the range check.
    const struct {
        std::int32_t id;
        float value;
        std::int32_t band;
        std::int32_t type;
        float listed;
    } cases[] = {
        {6, 1, 0, 8, 1},  // option of band 1: low shelf
        {24, 1, 3, 9, 2},  // option of band 4: high shelf
        {12, 1, 1, 6, 3},  // a middle band stays a bell
        {1, 0, 0, 3, 0},  // type position 0: second-order high-pass
        {7, 2.6f, 1, 6, 3},  // 2.6 selects position 3
        {13, 1, 2, 8, 1},     {19, 9, 3, 6, 3},  // outside the list: bell
        {19, 1e30f, 3, 6, 3}, {19, -1e30f, 3, 6, 3},
    };
    for (const auto& c : cases) {
        // A fresh controller for each row keeps one row's write from deciding the type seen by the
        // next.
        EQ4Controller eq;
        eq.setParameter(c.id, c.value);
        EXPECT_EQ(eq.band(c.band).type, c.type) << c.id << " " << c.value;
        EXPECT_EQ(eq.getParameter(1 + 6 * c.band), c.listed) << c.id << " " << c.value;
    }
    // Position 0 first turns band 1 into a high-pass; writing 0 to its option then brings the bell
    // back. The later of the two writes decides the type.
    EQ4Controller eq;
    eq.setParameter(1, 0);
    eq.setParameter(6, 0);
    EXPECT_EQ(eq.band(0).type, 6) << "setting the option again, with either value, wins";
}

TEST(EQ8Controller, ListsEightTypes)
{
    // Id 43 is 1 + 6 * 7, the type of the last band. 7.2 selects position 7, and positions outside
    // the list, 9 and -3, fall back to the bell, code 6.
    const struct {
        float value;
        std::int32_t type;
    } cases[] = {{7.2f, 2}, {9, 6}, {0, 6}, {1, 12}, {5, 7}, {-3, 6}};
    for (const auto& c : cases) {
        EQ8Controller eq;
        eq.setParameter(43, c.value);
        EXPECT_EQ(eq.band(7).type, c.type) << c.value;
    }
    EQ8Controller eq;
    EXPECT_EQ(eq.getParameter(0), 0.0f) << "power defaults to off";
    EXPECT_EQ(eq.countParameters(), 49);
    ParamInfo info;
    // 46 is 4 + 6 * 7: keys and names count bands from 1, whereas band() counts from 0.
    eq.getParameterInfo(info, 46);
    EXPECT_STREQ(info.key, "eqfreq8");
    EXPECT_STREQ(info.name, "EQ Freq 8");
    EXPECT_EQ(info.defaultValue, 7680.0f);
    eq.getParameterInfo(info, 45);
    EXPECT_STREQ(info.name, "Q 8");
}

TEST(EQ5Controller, OuterBandsDefaultToShelves)
{
    EQ5Controller eq;
    // The bands run from index 0 to 7, eight in all. Code 8 is the low shelf and code 9 the high
    // shelf.
    EXPECT_EQ(eq.band(0).type, 8);
    EXPECT_EQ(eq.band(7).type, 9);
    for (int b = 1; b < 7; ++b)
        EXPECT_EQ(eq.band(b).type, 6) << b;
    EXPECT_EQ(eq.getParameter(0), 0.0f);
    // Ids 3 and 9 are the Q of the first and second band. Their defaults differ slightly, so a
    // single shared default would fail here.
    EXPECT_FLOAT_EQ(eq.getParameter(3), 0.7f);
    EXPECT_FLOAT_EQ(eq.getParameter(9), 0.71f);
    ParamInfo info;
    eq.getParameterInfo(info, 0);
    EXPECT_EQ(info.flags, 0u) << "EQ5's power switch is not settable and carries no power bit";
}

TEST(OnePoleControllers, SwitchOnInsideTheirRange)
{
    // The frequency alone decides whether the filter runs. The end of the range means off, 24 Hz
    // for the high-pass and 20000 Hz for the low-pass, and the neighbouring rows pin the
    // comparison as strict: 24 is off, 24.01 is on.
    const struct {
        bool highPass;
        float frequency;
        bool on;
    } cases[] = {{true, 24, false},     {true, 24.01f, true}, {true, 1000, true},
                 {false, 20000, false}, {false, 19999, true}, {false, 100, true}};
    for (const auto& c : cases) {
        HiPassController hiPass;
        LoPassController loPass;
        // The cast gives both branches of the conditional the common base type, so eq refers to
        // one of the two objects and no sliced copy is made.
        EQController& eq = c.highPass ? static_cast<EQController&>(hiPass) : loPass;
        eq.setParameter(0, c.frequency);
        EXPECT_EQ(eq.band(0).on, c.on) << c.highPass << " " << c.frequency;
        EXPECT_EQ(eq.getParameter(0), c.frequency);
        EXPECT_EQ(eq.band(0).type, c.highPass ? 3 : 2);
        // The frequency is the one parameter, so a write to id 1 must leave nothing to read back.
        eq.setParameter(1, 500);
        EXPECT_EQ(eq.getParameter(1), 0.0f);
    }
    HiPassController hiPass;
    EXPECT_EQ(hiPass.getParameter(0), 24.0f);
    EXPECT_FALSE(hiPass.band(0).on);
    LoPassController loPass;
    EXPECT_EQ(loPass.getParameter(0), 20000.0f);
    // The range ends read "off".
    char text[32];
    // The value to print is passed in, so the stored frequency, still at its default, does not
    // decide the text.
    hiPass.printParameter(ParamText{text, 32}, 0, 24.0f);
    EXPECT_STREQ(text, "off");
    hiPass.printParameter(ParamText{text, 32}, 0, 500.0f);
    EXPECT_STREQ(text, "500 Hz");
    loPass.printParameter(ParamText{text, 32}, 0, 20000.0f);
    EXPECT_STREQ(text, "off");
    loPass.printParameter(ParamText{text, 32}, 0, 100.0f);
    EXPECT_STREQ(text, "100 Hz");
}

TEST(EQControllers, IgnoreNonFiniteValues)
{
    for (const float bad : {kNaN, kInfinity, -kInfinity}) {
        EQ4Controller eq4;
        // Ids 0 to 6 cover the power switch and all of band 1. NaN needs its own row because it
        // fails every ordered comparison and would slip through a check that only rejects values
        // below or above the range.
        for (const std::int32_t id : {0, 1, 2, 3, 4, 5, 6})
            eq4.setParameter(id, bad);
        EXPECT_EQ(eq4.getParameter(0), 1.0f);
        EXPECT_EQ(eq4.getParameter(2), 0.0f);
        EXPECT_EQ(eq4.getParameter(4), 130.0f);
        EXPECT_EQ(eq4.band(0).type, 6);
        HiPassController hiPass;
        hiPass.setParameter(0, bad);
        EXPECT_EQ(hiPass.getParameter(0), 24.0f);
        LoPassController loPass;
        loPass.setParameter(0, bad);
        EXPECT_EQ(loPass.getParameter(0), 20000.0f);
    }
}

TEST(EQ4Controller, OneBandOnLeavesTheOthersIdentity)
{
    EQ4Controller eq;
    RecordingHandler processor;
    connect(eq, processor);
    eq.setParameter(14, 6.0f);
    eq.setParameter(17, 1.0f);
    // idle() returns 0 once no glide is left; the cap of 500 keeps a glide that does not end from
    // hanging the test.
    for (int i = 0; i < 500 && eq.idle() != 0; ++i) {
    }
    ASSERT_FALSE(processor.records.empty());
    const auto record = processor.as<QuadCoefficients>(processor.records.size() - 1);
    EXPECT_EQ(record.code, kCodeIir4);
    EXPECT_EQ(record.size, 80u);
    // The sections in a record have a leading coefficient of 1, so four zeros make a section hand
    // its input on unchanged.
    for (const int k : {0, 1, 3}) {
        EXPECT_EQ(record.b1[k], 0.0f);
        EXPECT_EQ(record.b2[k], 0.0f);
        EXPECT_EQ(record.a1[k], 0.0f);
        EXPECT_EQ(record.a2[k], 0.0f);
    }
    // With the other bands at identity, the common factor m is the b0 of this band alone, so one
    // section with the same settings serves as the reference.
    EQFilterSection band3;
    band3.setSampleRate(44100);
    band3.setParameters(6, 1400.0f, 0.6f, 6.0f);
    band3.computeCoefficients();
    // The glide ends within 75 float steps of the target.
    EXPECT_NEAR(record.m, band3.coefficients()[0], 1e-5);
    // The section stores -a1 while the record carries a1, hence the minus sign.
    EXPECT_NEAR(record.a1[2], -band3.coefficients()[1], 1e-5);
}

TEST(EQ4Controller, ChangesOnABandThatIsOffWaitUntilItIsOn)
{
    EQ4Controller eq;
    RecordingHandler processor;
    connect(eq, processor);
    // Whatever the connection left pending is sent and dropped first, so later records can come
    // only from the writes below.
    eq.idle();
    processor.records.clear();
    eq.setParameter(2, 9.0f);
    EXPECT_FALSE(eq.isDirty());
    EXPECT_EQ(eq.idle(), 0u);
    EXPECT_TRUE(processor.records.empty());
    // Switching the band on is what makes the earlier gain count: an m of 1 in the record would
    // mean a flat bell.
    eq.setParameter(5, 1.0f);
    EXPECT_TRUE(eq.isDirty());
    eq.idle();
    ASSERT_EQ(processor.records.size(), 1u);
    EXPECT_NE(processor.as<QuadCoefficients>(0).m, 1.0f) << "the stored gain is sent";
}

TEST(EQ4Controller, GlidesOneStepPerIdleUntilSnapped)
{
    EQ4Controller eq;
    RecordingHandler processor;
    connect(eq, processor);
    eq.setParameter(5, 1.0f);
    eq.idle();
    processor.records.clear();
    eq.setParameter(4, 400.0f);
    int idles = 0;
    // The closing call returns 0, sends nothing and is not counted, so idles equals the number of
    // records. At 44100 Hz a step leaves about 0.841 of the gap, so the 270 Hz from 130 to 400
    // shrink below 1 Hz after 33 steps, inside both bounds.
    while (eq.idle() != 0 && idles < 500)
        ++idles;
    EXPECT_GT(idles, 4);
    EXPECT_LT(idles, 200);
    EXPECT_EQ(processor.records.size(), std::size_t(idles));
    // Equality is exact because of the snap; scaling the gap down again and again only brings the
    // value close.
    EXPECT_EQ(eq.band(0).section.currentFrequency(), 400.0);

    EQ4Controller immediate(kOptionImmediate);
    RecordingHandler direct;
    connect(immediate, direct);
    immediate.setParameter(5, 1.0f);
    immediate.idle();
    immediate.setParameter(4, 400.0f);
    // This call sends the new frequency whole, so the next one has nothing left to do.
    immediate.idle();
    EXPECT_EQ(immediate.idle(), 0u) << "no glide in immediate mode";
}

TEST(EQ4Controller, PowerOffSendsIdentity)
{
    EQ4Controller eq;
    RecordingHandler processor;
    connect(eq, processor);
    eq.setParameter(5, 1.0f);
    eq.setParameter(2, 12.0f);
    // Power goes off while the gain change is still unsent. The record must carry identity, and
    // the following idle() must return 0 instead of running the gain glide on unheard.
    eq.setParameter(0, 0.0f);
    eq.idle();
    const auto record = processor.as<QuadCoefficients>(processor.records.size() - 1);
    EXPECT_EQ(record.m, 1.0f);
    EXPECT_EQ(record.a1[0], 0.0f);
    EXPECT_EQ(eq.idle(), 0u) << "glides ended at once";
}

TEST(EQ4Controller, UnusableSettingsSendIdentityNotNaN)
{
    // Both settings upset the high-pass formula: Q is a divisor, and at 0 Hz the prewarped tangent
    // is 0. A NaN must not reach the processor, because a recursive filter feeds it back through
    // its memories and would not lose it.
    for (const std::int32_t id : {3, 4}) {
        EQ4Controller eq;
        RecordingHandler processor;
        connect(eq, processor);
        eq.setParameter(1, 0.0f);  // second-order high-pass
        eq.setParameter(2, 6.0f);
        eq.setParameter(5, 1.0f);
        eq.setParameter(id, 0.0f);  // Q 0 or frequency 0
        for (int i = 0; i < 50; ++i)
            eq.idle();
        const auto record = processor.as<QuadCoefficients>(processor.records.size() - 1);
        EXPECT_TRUE(std::isfinite(record.m)) << id;
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(std::isfinite(record.b1[k]) && std::isfinite(record.b2[k])) << id;
            EXPECT_TRUE(std::isfinite(record.a1[k]) && std::isfinite(record.a2[k])) << id;
        }
    }
}

TEST(EQControllerSetup, SameRateTwiceDoesNothing)
{
    EQ4Controller eq;
    RecordingHandler processor;
    connect(eq, processor);
    // This clears the first pending send, so isDirty() afterwards shows what setProperty() did.
    eq.idle();
    SetupMessage setup(44100.0f, 512);
    eq.setProperty(setup);
    EXPECT_FALSE(eq.isDirty());
    // Coefficients depend on frequency divided by rate, so a new rate makes those already sent
    // stale.
    SetupMessage other(48000.0f, 512);
    eq.setProperty(other);
    EXPECT_TRUE(eq.isDirty());
}

TEST(EQ5Controller, SendsOneBandRecordPerChangedBand)
{
    EQ5Controller eq;
    RecordingHandler processor;
    connect(eq, processor);
    eq.setParameter(0, 1.0f);
    eq.setParameter(11, 1.0f);  // band 2 on
    eq.idle();
    ASSERT_EQ(processor.records.size(), 8u) << "power marked every band";
    // The record's band counts from 1, so index 1 holds band 2, the one switched on, and is left
    // out of the identity check.
    for (std::size_t i = 0; i < 8; ++i) {
        const auto record = processor.as<BandCoefficients>(i);
        EXPECT_EQ(record.code, kCodeBqdf);
        EXPECT_EQ(record.band, std::int32_t(i + 1));
        if (i != 1) {
            EXPECT_EQ(record.coefficients[0], 1.0f) << "band " << i + 1 << " is off";
        }
    }
}

// A +6 dB bell at 1400 Hz on an EQ4 drives a quad processor: once the glides
// have ended a sine at the band's frequency comes out twice as loud.
TEST(EQ4Controller, DrivesTheQuadProcessorToTheBandGain)
{
    EQ4Controller eq;
    EQQuadProcessor processor;
    // When linked, a record applies to both channels, which is why left and right can be compared
    // exactly at the end.
    processor.setLinked(true);
    SetupMessage setup(44100.0f, 256);
    processor.setup(setup);
    eq.setup(setup);
    eq.setTarget(&processor);
    eq.setParameter(14, 6.0f);
    eq.setParameter(17, 1.0f);
    eq.idle();
    std::vector<float> left(256), right(256);
    float* channels[] = {left.data(), right.data()};
    ProcessData data;
    // Input and output share buffers, so each block overwrites the sine and the loop has to
    // generate it again. The phase lives outside the loop to keep the sine continuous across
    // blocks.
    data.inputs = data.outputs = channels;
    data.inputCount = data.outputCount = 2;
    data.frameCount = 256;
    double phase = 0;
    float peak = 0;
    for (int block = 0; block < 200; ++block) {
        for (int i = 0; i < 256; ++i) {
            left[i] = right[i] = float(0.25 * std::sin(phase));
            phase += 2 * 3.141592653589793 * 1400 / 44100;
        }
        processor.process(data);
        eq.idle();
        // A new record restarts the processor's own eight-block gain ramp, so measuring waits
        // until the controller's glide and the ramp behind it have settled.
        if (block >= 150) {
            for (const float v : left)
                peak = std::max(peak, std::fabs(v));
        }
    }
    // 6 dB is a factor of about 1.995, which puts the peak near 0.499. 1400 / 44100 is 2 / 63, so
    // 63 samples cover the sine at evenly spaced phases and one falls within 0.001 of the crest,
    // inside the tolerance.
    EXPECT_NEAR(peak, 0.25f * std::pow(10.0f, 6.0f / 20), 0.005f);
    EXPECT_EQ(left[100], right[100]);
}

}  // namespace
