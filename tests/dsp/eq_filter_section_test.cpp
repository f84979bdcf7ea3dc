// Equaliser sections: every type code's response against its analogue
// prototype, the flat and identity cases, and the glide with its snap.
#include "dsp/eq_filter_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

using Korvanta::Dsp::EQFilterSection;

namespace {

constexpr double kPi = 3.141592653589793;
using Complex = std::complex<double>;

// |H| at angle theta of coefficients in the order b0, -a1, b1, -a2, b2.
double magnitude(const double* c, double theta)
{
    // z1 is a delay of one sample at angle theta. The section stores its feedback pair with the
    // sign flipped, so the denominator 1 + a1 z1 + a2 z2 appears below with minus signs.
    const Complex z1 = std::polar(1.0, -theta);
    const Complex z2 = z1 * z1;
    return std::abs((c[0] + c[2] * z1 + c[4] * z2) / (1.0 - c[1] * z1 - c[3] * z2));
}

// f and fs are in Hz and gain is in dB. The reference formulas use these doubles, while
// configure() passes f, q and gain to the section as floats.
struct Band {
    double f;
    double q;
    double gain;
    double fs;
};

// The analogue prototype's |H| at the digital angle theta: s = j tan(theta/2) / tan(pi f / fs).
using Response = std::function<double(const Band&, double theta)>;

Complex sOf(const Band& b, double theta)
{
    // This is the bilinear transform with the band's frequency prewarped to s = j. At theta = 2 pi
    // f / fs the two tangents are equal, so the formulas below can be read as if the corner were
    // at 1.
    return Complex(0.0, std::tan(theta / 2) / std::tan(kPi * b.f / b.fs));
}

Response lowPass1()
{
    // At the corner s = j, which gives 1 / |1 + j| = 0.707, the -3 dB point.
    return [](const Band& b, double t) { return std::abs(1.0 / (sOf(b, t) + 1.0)); };
}
Response highPass1()
{
    return [](const Band& b, double t) { return std::abs(sOf(b, t) / (sOf(b, t) + 1.0)); };
}
Response lowPass2()
{
    // At s = j the terms s * s and 1 cancel and leave |H| = Q, so a band with a Q of 2.5 peaks to
    // about 2.5 at its corner.
    return [](const Band& b, double t) {
        const Complex s = sOf(b, t);
        return std::abs(1.0 / (s * s + s / b.q + 1.0));
    };
}
Response highPass2()
{
    return [](const Band& b, double t) {
        const Complex s = sOf(b, t);
        return std::abs(s * s / (s * s + s / b.q + 1.0));
    };
}
Response bandPass()
{
    // At s = j numerator and denominator are the same, so the centre passes at gain 1 whatever the
    // Q.
    return [](const Band& b, double t) {
        const Complex s = sOf(b, t);
        return std::abs((s / b.q) / (s * s + s / b.q + 1.0));
    };
}
Response notch()
{
    // The numerator vanishes at s = j, while both ends of the spectrum keep gain 1.
    return [](const Band& b, double t) {
        const Complex s = sOf(b, t);
        return std::abs((s * s + 1.0) / (s * s + s / b.q + 1.0));
    };
}
Response allPass()
{
    // An all-pass changes phase alone, and magnitudes are what the test compares, so the band
    // plays no part.
    return [](const Band&, double) { return 1.0; };
}
Response bell()
{
    return [](const Band& b, double t) {
        const Complex s = sOf(b, t);
        // Here a is the full linear gain, split as a square root between numerator and
        // denominator. At s = j their ratio is a, so 9 dB gives 2.818 at the centre, and boost and
        // cut by the same amount mirror each other.
        const double a = std::pow(10.0, b.gain / 20);
        return std::abs((s * s + s * std::sqrt(a) / b.q + 1.0) / (s * s + s / (b.q * std::sqrt(a)) + 1.0));
    };
}
// Peak whose bandwidth uses the angle in place of its sine: an effective Q of Q sin(w0) / w0.
Response peakWidth(double fraction)
{
    return [fraction](const Band& b, double t) {
        const Complex s = sOf(b, t);
        const double a = std::pow(10.0, b.gain * fraction / 40);
        // With f = 6000 and fs = 44100, w0 is 0.855 and sin(w0) / w0 is 0.883, so a Q of 0.5 acts
        // as 0.441. The peak itself stays at a * a, the same height as the bell's.
        const double w0 = 2 * kPi * b.f / b.fs;
        const double q = b.q * std::sin(w0) / w0;
        return std::abs((s * s + s * a / q + 1.0) / (s * s + s / (a * q) + 1.0));
    };
}
Response lowShelfQ(double fraction)
{
    return [fraction](const Band& b, double t) {
        const Complex s = sOf(b, t);
        // The divisor 40 makes a the square root of the shelf's gain: at s = 0 the response is a *
        // a, and for large s it tends to 1. fraction scales the decibels, so 9 dB at 0.5 gives a
        // 4.5 dB shelf.
        const double a = std::pow(10.0, b.gain * fraction / 40);
        const double r = std::sqrt(a) / b.q;
        return std::abs(a * (s * s + r * s + a) / (a * s * s + r * s + 1.0));
    };
}
Response highShelfQ(double fraction)
{
    return [fraction](const Band& b, double t) {
        const Complex s = sOf(b, t);
        // The factor a on s * s has moved to the numerator compared with the low shelf, so the
        // response is 1 at s = 0 and tends to a * a at the top.
        const double a = std::pow(10.0, b.gain * fraction / 40);
        const double r = std::sqrt(a) / b.q;
        return std::abs(a * (a * s * s + r * s + 1.0) / (s * s + r * s + a));
    };
}
// First-order shelves: a pole and a zero at prewarped corners; the low shelf
// keeps the gain at DC, the high shelf reaches it towards Nyquist.
Complex firstOrder(double corner, double t)
{
    // t is already tan(theta / 2) here, unlike the t that the responses receive, which is the
    // angle itself.
    return Complex(1.0, t / std::tan(corner));
}
Response lowShelf1(double fraction)
{
    return [fraction](const Band& b, double t) {
        const double a = std::pow(10.0, b.gain * fraction / 20);
        const double w = kPi * b.f / b.fs;
        const double tt = std::tan(t / 2);
        // Both cases give a at DC and move one corner down, never up, so no corner passes Nyquist.
        // A cut of 12 dB at 250 Hz has a = 0.251 and puts the zero near 63 Hz; a boost of 9 dB at
        // 1000 Hz puts the pole near 355 Hz.
        if (a <= 1)
            return a * std::abs(firstOrder(a * w, tt) / firstOrder(w, tt));
        return a * std::abs(firstOrder(w, tt) / firstOrder(w / a, tt));
    };
}
Response highShelf1(double fraction)
{
    return [fraction](const Band& b, double t) {
        const double a = std::pow(10.0, b.gain * fraction / 20);
        const double w = kPi * b.f / b.fs;
        const double tt = std::tan(t / 2);
        // The second corner moves up by a for a boost and by 1 / a for a cut, so it can pass
        // Nyquist, where the tangent has its pole. The cap at 0.499 of the rate prevents that: 15
        // dB at 20000 Hz and 44100 would ask for 2.55 of the rate.
        if (a >= 1)
            return std::abs(firstOrder(w, tt) / firstOrder(kPi * std::min(a * b.f / b.fs, 0.499), tt));
        return std::abs(firstOrder(kPi * std::min(b.f / (b.fs * a), 0.499), tt) / firstOrder(w, tt));
    };
}

void configure(EQFilterSection& section, int type, const Band& band)
{
    // The rate comes first because the coefficients depend on f / fs, and the explicit computation
    // comes last so that coefficients() can be read without a call to advance().
    section.setSampleRate(band.fs);
    section.setParameters(type, float(band.f), float(band.q), float(band.gain));
    section.computeCoefficients();
}

TEST(EQFilterSection, EveryTypeMatchesItsAnaloguePrototype)
{
    const double third = 1.0 / 3.0;
    const struct {
        // Several codes share a response: 2, 19, 22 and 24 are all the second-order low-pass.
        // Codes 13 and 14 are left out because they give identity, which the next test covers.
        int type;
        Response response;
    } cases[] = {
        {0, lowPass1()},
        {1, highPass1()},
        {2, lowPass2()},
        {3, highPass2()},
        {4, lowShelf1(1)},
        {5, highShelf1(1)},
        {6, bell()},
        {7, bandPass()},
        {8, lowShelfQ(1)},
        {9, highShelfQ(1)},
        {10, allPass()},
        {11, peakWidth(1)},
        {12, notch()},
        {15, lowShelf1(third)},
        {16, highShelf1(third)},
        {17, lowShelfQ(0.5)},
        {18, highShelfQ(0.5)},
        {19, lowPass2()},
        {20, highPass2()},
        {21, bandPass()},
        {22, lowPass2()},
        {23, highPass2()},
        {24, lowPass2()},
        {25, highPass2()},
        {26, highPass1()},
        {27, lowPass1()},
        {28, lowShelfQ(third)},
        {29, highShelfQ(third)},
        {30, lowShelfQ(0.25)},
        {31, highShelfQ(0.25)},
    };
    const Band bands[] = {{1000, 0.9, 9, 48000}, {250, 2.5, -12, 44100}, {6000, 0.5, 4, 44100}};
    for (const auto& c : cases) {
        for (const Band& band : bands) {
            EQFilterSection section;
            configure(section, c.type, band);
            // The angles run from close to DC up to just below pi, which is Nyquist.
            for (const double theta : {0.01, 0.05, 0.2, 0.7, 1.5, 2.5, 3.1}) {
                // The tolerance grows with the expected value and leaves room for settings rounded
                // to float, since the reference works with the unrounded doubles.
                const double expected = c.response(band, theta);
                EXPECT_NEAR(magnitude(section.coefficients(), theta), expected, 1e-6 * (1 + expected))
                    << "type " << c.type << " f " << band.f << " theta " << theta;
            }
        }
    }
}

TEST(EQFilterSection, UnknownAndEmptyCodesGiveIdentity)
{
    // The list takes the two empty codes inside the table's range and values below and above it.
    // The 6 dB of gain must have no effect.
    for (const int type : {13, 14, -1, 32, 1000}) {
        EQFilterSection section;
        configure(section, type, {1000, 0.7, 6, 44100});
        const double* c = section.coefficients();
        EXPECT_EQ(c[0], 1.0) << type;
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(c[i], 0.0) << type;
    }
}

TEST(EQFilterSection, ShelvesAndPeaksAreFlatAtZeroDecibels)
{
    for (const int type : {4, 5, 6, 8, 9, 11, 15, 16, 17, 18, 28, 29, 30, 31}) {
        for (const double f : {50.0, 1000.0, 15000.0}) {
            EQFilterSection section;
            configure(section, type, {f, 0.8, 0, 44100});
            const double* c = section.coefficients();
            // Flat does not mean that the coefficients are zero: the numerator equals the
            // denominator. As the feedback pair is stored negated, b1 = a1 reads c[2] = -c[1] and
            // b2 = a2 reads c[4] = -c[3].
            EXPECT_NEAR(c[0], 1.0, 1e-12) << type;
            EXPECT_NEAR(c[2], -c[1], 1e-12) << type;
            EXPECT_NEAR(c[4], -c[3], 1e-12) << type;
        }
    }
}

TEST(EQFilterSection, HighShelfNearNyquistStaysFinite)
{
    for (const int type : {5, 16}) {
        // Boost and cut take different branches, and both push the second corner beyond Nyquist at
        // this frequency, so each needs its cap to keep the tangent finite.
        for (const double gain : {15.0, -15.0}) {
            EQFilterSection section;
            configure(section, type, {20000, 0.7, gain, 44100});
            for (int i = 0; i < 5; ++i)
                EXPECT_TRUE(std::isfinite(section.coefficients()[i])) << type << " " << gain;
        }
    }
}

TEST(EQFilterSection, FrequencyGlideStepsAndComputesAtEachStep)
{
    EQFilterSection section;
    section.setSampleRate(44100);
    section.setParameters(6, 1000.0f, 0.7f, 6.0f);
    section.computeCoefficients();
    section.setParameters(6, 2000.0f, 0.7f, 6.0f);
    // pending() is a bit mask; a change of frequency alone sets 1, and changing frequency, Q and
    // gain together gives 7.
    EXPECT_EQ(section.pending(), 1);
    double out[5];
    section.advance(out);
    // A step keeps 0.8409 of the remaining gap: 2000 - 1000 * 0.8409 = 1159.1. The second step
    // leaves 0.7071 of it, hence 1292.9.
    EXPECT_NEAR(section.currentFrequency(), 2000 - 1000 * 0.8408964152537145, 1e-9);
    EXPECT_NEAR(section.currentFrequency(), 1159.1, 0.05);
    section.advance(out);
    EXPECT_NEAR(section.currentFrequency(), 1292.9, 0.05);

    // A fresh section set straight to the glide's present frequency must agree with what advance()
    // wrote, so the coefficients belong to the step just taken and not to the one before.
    EQFilterSection reference;
    configure(reference, 6, {section.currentFrequency(), 0.7, 6, 44100});
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(out[i], reference.coefficients()[i], 1e-7) << i;  // the reference takes a float
}

TEST(EQFilterSection, GlideSnapsToTheTargetAndStops)
{
    EQFilterSection section;
    section.setSampleRate(44100);
    section.setParameters(8, 200.0f, 1.0f, -6.0f);
    section.setParameters(8, 5000.0f, 3.0f, 6.0f);
    EXPECT_EQ(section.pending(), 7);
    double out[5];
    int steps = 0;
    // The cap of 1000 stops the loop if the snap fails to clear the pending bits.
    while (section.pending() != 0 && steps < 1000) {
        section.advance(out);
        ++steps;
    }
    EXPECT_LT(steps, 200);
    // Exact equality shows that the final step assigns the targets; shrinking the gap by a factor
    // would leave a remainder.
    EXPECT_EQ(section.currentFrequency(), 5000.0);
    EXPECT_EQ(section.currentQ(), 3.0);
    EXPECT_EQ(section.currentGain(), 6.0);
    double again[5];
    section.advance(again);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(again[i], out[i]) << "the finished glide keeps its last coefficients";
}

TEST(EQFilterSection, GainGlideAcrossZeroMatchesAFullComputation)
{
    for (const int type : {4, 15}) {
        EQFilterSection section;
        configure(section, type, {300, 0.7, -9, 44100});
        section.setParameters(type, 300.0f, 0.7f, 9.0f);
        double out[5];
        // The gap is 18 dB and halves every four steps, so the gain is about 0 after step four and
        // 6.75 dB after step twelve. The glide thus runs through both the cut and the boost
        // formula of the first-order shelf.
        for (int step = 0; step < 12; ++step) {
            section.advance(out);
            EQFilterSection reference;
            reference.setSampleRate(44100);
            // Immediate mode makes the reference take the intermediate gain at once instead of
            // starting a glide of its own.
            reference.setImmediate(true);
            reference.setParameters(type, 300.0f, 0.7f, float(section.currentGain()));
            reference.computeCoefficients();
            // The reference sees the gain rounded to float.
            for (int i = 0; i < 5; ++i)
                EXPECT_NEAR(out[i], reference.coefficients()[i], 1e-6) << type << " step " << step;
        }
    }
}

TEST(EQFilterSection, UnchangedSettingsLeaveTheSectionAlone)
{
    EQFilterSection section;
    configure(section, 6, {1000, 0.7, 3, 44100});
    section.setParameters(6, 1500.0f, 0.7f, 3.0f);
    double before[5];
    // The snapshot is taken after the new target was set, so it shows that neither the first nor
    // the repeated call computes anything; that is left to advance().
    for (int i = 0; i < 5; ++i)
        before[i] = section.coefficients()[i];
    section.setParameters(6, 1500.0f, 0.7f, 3.0f);
    EXPECT_EQ(section.pending(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(section.coefficients()[i], before[i]) << "nothing computed before advance";
}

TEST(EQFilterSection, TypeChangeAndImmediateModeTakeEffectAtOnce)
{
    EQFilterSection section;
    configure(section, 6, {1000, 0.7, 3, 44100});
    // The type changes from 6 to 8 here, and a change of type skips the glide for the frequency
    // that comes with it.
    section.setParameters(8, 400.0f, 0.7f, 3.0f);
    EXPECT_EQ(section.pending(), 0);
    EXPECT_EQ(section.currentFrequency(), 400.0);

    EQFilterSection immediate;
    immediate.setImmediate(true);
    configure(immediate, 6, {1000, 0.7, 3, 44100});
    immediate.setParameters(6, 3000.0f, 0.7f, 3.0f);
    EXPECT_EQ(immediate.pending(), 0);
    EXPECT_EQ(immediate.currentFrequency(), 3000.0);
    double out[5];
    // With nothing pending, advance() hands out the section's present coefficients.
    immediate.advance(out);
    EXPECT_EQ(out[0], immediate.coefficients()[0]);
}

TEST(EQFilterSection, RampSpeedFollowsTheSampleRate)
{
    // coefficient is the share of the gap that one step leaves. The gap halves in four steps at
    // 44100, five at 48000, two at 22050 and one at 8000, so the first step towards 10 dB reaches
    // 1.59 dB at 44100 and 5 dB at 8000.
    const struct {
        double rate;
        double coefficient;
    } cases[] = {{44100, 0.8408964152537145}, {48000, 0.8705505632961241}, {22050, std::sqrt(0.5)}, {8000, 0.5}};
    for (const auto& c : cases) {
        EQFilterSection section;
        configure(section, 6, {1000, 0.7, 0, c.rate});
        section.setParameters(6, 1000.0f, 0.7f, 10.0f);
        double out[5];
        section.advance(out);
        EXPECT_NEAR(section.currentGain(), 10.0 * (1 - c.coefficient), 1e-9) << c.rate;
    }
    EQFilterSection section;
    // No settings follow these calls, so the check covers the coefficients a section holds from
    // the start.
    section.setSampleRate(0.0);
    section.setSampleRate(std::nan(""));
    EXPECT_TRUE(std::isfinite(section.coefficients()[0])) << "unusable rates are ignored";
}

}  // namespace
