// The autocorrelation pitch measure of render-programs on generated tones.

#include "tools/render-programs/pitch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

std::vector<float> tone(double f, double second_harmonic, double seconds = 0.18)
{
    // The default length comes to about 7938 samples.
    std::vector<float> x(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double t = 2.0 * M_PI * f * static_cast<double>(n) / kRate;
        x[n] = static_cast<float>(0.4 * std::sin(t) + second_harmonic * std::sin(2.0 * t + 0.3));
    }
    return x;
}

double cents(double measured, double f)
{
    // Positive when the measured pitch is sharp. A measured 0, the answer for no pitch, gives
    // minus infinity and so fails the tolerance.
    return 1200.0 * std::log2(measured / f);
}

TEST(PitchMeasure, FindsTheFundamentalWithinACent)
{
    const struct {
        double frequency;
        double expected;
        double second_harmonic;
    } cases[] = {
        {65.406, 65.406, 0.0},
        {261.63, 261.63, 0.0},
        {261.63 * std::pow(2.0, 7.0 / 1200.0), 261.63, 0.0},  // 7 cents sharp of what was asked
        {1046.5 * std::pow(2.0, -30.0 / 1200.0), 1046.5, 0.0},  // between two whole lags
        {440.0, 440.0, 0.6},  // the octave louder than the fundamental
        {3520.0, 3520.0, 0.0},
    };
    for (const auto& c : cases) {
        const std::vector<float> x = tone(c.frequency, c.second_harmonic);
        // The measure is told the expected pitch but judged against the real one, so echoing its
        // hint would fail the detuned cases. The tone 30 cents flat has a period of about 42.88
        // samples; rounding that to 43 would already be 5 cents off.
        const double measured = measureFundamental(x.data(), x.size(), kRate, c.expected);
        EXPECT_NEAR(cents(measured, c.frequency), 0.0, 1.0) << c.frequency << " Hz";
    }
}

TEST(PitchMeasure, GivesNothingForSilenceOrATooShortStretch)
{
    // About as long as a default tone, so it is the missing signal and not the length that gives
    // 0.
    const std::vector<float> silence(8000, 0.0f);
    EXPECT_EQ(measureFundamental(silence.data(), silence.size(), kRate, 261.63), 0.0);
    // 882 samples, while one period at this pitch takes about 674: not even two periods fit.
    const std::vector<float> short_tone = tone(65.406, 0.0, 0.02);
    EXPECT_EQ(measureFundamental(short_tone.data(), short_tone.size(), kRate, 65.406), 0.0);
}

}  // namespace
