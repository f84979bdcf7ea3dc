/*
 * Creates interpolators by name and checks how they map a normalized position from 0 to 1 to a
 * value and back. The fixture registers the value classes first, because creation goes through the
 * registered names. The tests then set a range as minimum, maximum and middle and compare known
 * points, including values outside the range and middles that do not suit the curve.
 */
#include "dsp/value_classes.h"
#include "dsp/value_interpolators.h"
#include "framework/interpolators.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DspInterpolators : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Korvanta::Dsp::registerValueClasses(); }

    static std::unique_ptr<Core::Interpolator> make(const char* name)
    {
        // The created object belongs to the caller, so it is wrapped at once and freed when the
        // test ends.
        std::unique_ptr<Core::Interpolator> made(Core::createInterpolator(name));
        EXPECT_NE(made, nullptr) << name;
        return made;
    }
};

}  // namespace

TEST_F(DspInterpolators, AllNamesAreRegisteredAfterTheFramework)
{
    for (const char* name :
         {"skew", "exp", "ratio", "bilinear", "fader", "fadergain", "gaterange", "fadercurve", "metercurve"}) {
        auto made = make(name);
        // Fatal, because the next line calls through the pointer.
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->getClassName(), name);
    }
    // fadergain shares the skew class yet still reports its own name in the loop above. The
    // temporary owner lives until the end of the statement, so the cast sees a live object.
    EXPECT_NE(dynamic_cast<Korvanta::Dsp::SkewInterpolator*>(make("fadergain").get()), nullptr);
    EXPECT_NE(dynamic_cast<Korvanta::Dsp::MeterCurveInterpolator*>(make("metercurve").get()), nullptr);
}

TEST_F(DspInterpolators, SkewPutsTheMiddleAtHalf)
{
    auto skew = make("skew");
    EXPECT_FLOAT_EQ(skew->getMin(), 0.1f);
    EXPECT_FLOAT_EQ(skew->toValue(0.5f), 0.5f);  // the inner 0..1 line until setRange
    skew->setRange(0.0002f, 0.15f, 0.02f);
    EXPECT_NEAR(skew->toValue(0.5f), 0.02f, 1e-6f);
    EXPECT_NEAR(skew->toValue(1.0f), 0.15f, 1e-6f);
    EXPECT_NEAR(skew->toNormalized(0.02f), 0.5f, 1e-5f);
    // 5.0 is far above the maximum of 0.15 and is held at the upper end.
    EXPECT_NEAR(skew->toNormalized(5.0f), 1.0f, 1e-6f);
    skew->setRange(0, 1, 1);  // middle at an end: a straight line
    EXPECT_FLOAT_EQ(skew->toValue(0.25f), 0.25f);
}

TEST_F(DspInterpolators, ExpPutsTheMiddleAtHalf)
{
    auto exp = make("exp");
    // Before setRange the curve runs from 0 to 1 with its middle at 0.1.
    EXPECT_NEAR(exp->toValue(0.5f), 0.1f, 1e-6f);
    EXPECT_NEAR(exp->toValue(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(exp->toValue(1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(exp->toNormalized(0.1f), 0.5f, 1e-5f);
    exp->setRange(10, 1000, 100);
    EXPECT_NEAR(exp->toValue(0.5f), 100.0f, 1e-3f);
    // With 0, 1 and 2 the two halves rise equally, so no exponential bend fits the three points.
    // The call changes nothing, and the middle of 10..1000 is still returned.
    exp->setRange(0, 2, 1);  // halfway: the previous curve stays
    EXPECT_NEAR(exp->toValue(0.5f), 100.0f, 1e-3f);
}

TEST_F(DspInterpolators, RatioIsLinearInOneMinusTheReciprocal)
{
    auto ratio = make("ratio");
    ratio->setRange(1, 20, -1);
    // 1 - 1/r is 0 at ratio 1 and 0.95 at ratio 20. Half of that is 0.475, and 1 / (1 - 0.475) is
    // about 1.905.
    EXPECT_NEAR(ratio->toValue(0.5f), 1.905f, 1e-3f);
    EXPECT_NEAR(ratio->toValue(1.0f), 20.0f, 1e-3f);
    EXPECT_NEAR(ratio->toValue(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(ratio->toNormalized(1.905f), 0.5f, 1e-3f);
    EXPECT_NEAR(ratio->toNormalized(100.0f), 1.0f, 1e-6f);
}

TEST_F(DspInterpolators, BilinearKnee)
{
    auto bilinear = make("bilinear");
    bilinear->setRange(0, 100, 10);
    // Two straight pieces meet at value 10, position 0.5. A quarter is half of the lower piece, 5,
    // and three quarters is 10 + 90 / 2 = 55.
    EXPECT_FLOAT_EQ(bilinear->toValue(0.25f), 5.0f);
    EXPECT_FLOAT_EQ(bilinear->toValue(0.5f), 10.0f);
    EXPECT_FLOAT_EQ(bilinear->toValue(0.75f), 55.0f);
    EXPECT_FLOAT_EQ(bilinear->toNormalized(55.0f), 0.75f);
    EXPECT_FLOAT_EQ(bilinear->toNormalized(-5.0f), 0.0f);
    static_cast<Korvanta::Dsp::BilinearInterpolator*>(bilinear.get())->setMiddle(50, 0.25f);
    EXPECT_FLOAT_EQ(bilinear->toValue(0.25f), 50.0f);
    bilinear->setRange(0, 100, 100);  // flat upper piece
    // The knee position 0.25 set by setMiddle survives setRange. Positions from there up give 100,
    // so the inverse has to choose one and answers with the knee instead of dividing by a zero
    // height.
    EXPECT_FLOAT_EQ(bilinear->toNormalized(100.0f), 0.25f);
}

TEST_F(DspInterpolators, FaderPicksItsTableFromTheRange)
{
    auto fader = make("fader");
    EXPECT_FLOAT_EQ(fader->toValue(0.0f), -84.0f);
    EXPECT_FLOAT_EQ(fader->toValue(0.47f), -10.0f);
    // A minimum of -96 selects a different table from the initial one, which starts at -84.
    fader->setRange(-96, 10, 0);
    EXPECT_FLOAT_EQ(fader->toValue(0.0f), -96.0f);
    EXPECT_NEAR(fader->toNormalized(-40.0f), 0.09f, 1e-6f);
    EXPECT_FLOAT_EQ(fader->toValue(1.0f), 10.0f);
}

TEST_F(DspInterpolators, GateRangeAndCurves)
{
    auto gate = make("gaterange");
    EXPECT_FLOAT_EQ(gate->toValue(0.5f), -21.0f);
    gate->setRange(0, 1, 1);
    // The range has no influence here: the midpoint stays at -21 after setRange.
    EXPECT_FLOAT_EQ(gate->toValue(0.5f), -21.0f);

    for (const char* name : {"fadercurve", "metercurve"}) {
        auto curve = make(name);
        // The ends are linear gains for -144 dB and +10 dB. The tolerance is tiny because 1e-6
        // would accept zero here.
        EXPECT_NEAR(curve->toValue(0.0f), 6.309573e-8f, 1e-12f) << name;
        EXPECT_NEAR(curve->toValue(1.0f), 3.1623f, 1e-4f) << name;
        // Zero gain has no finite decibel value, yet it must map to the bottom position.
        EXPECT_NEAR(curve->toNormalized(0.0f), 0.0f, 1e-6f) << name;
        EXPECT_NEAR(curve->toNormalized(3.1623f), 1.0f, 1e-4f) << name;
        // A gain of 0.1 is -20 dB. The expected position is 0.52 - 0.36 * 10 / 30 = 0.40.
        EXPECT_NEAR(curve->toNormalized(0.1f), 0.52f - (0.36f * 10.0f / 30.0f), 1e-4f) << name;
    }
}
