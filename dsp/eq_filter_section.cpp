/*
 * Computes biquad coefficients for one equaliser band and moves them gradually when its settings
 * change. setParameters stores new targets and marks each changed value in m_pending; advance then
 * moves the marked values one step, redesigns the filter from them and clears the marks of those
 * that have arrived. A new type, a new sample rate or immediate mode skips the glide and redesigns
 * at once. The design itself is a pure function of type, current values and rate, so the stored
 * coefficients change only through computeFromCurrents. setSampleRate also sets the glide speed,
 * so it belongs before the first glide.
 */
#include "dsp/eq_filter_section.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace Korvanta::Dsp {

namespace {

constexpr double kPi = 3.141592653589793;
// Glide factor until setSampleRate replaces it; with it a step covers only a thousandth of the
// remaining distance.
constexpr double kRampStart = double(0.999f);
constexpr double kRampTime = double(0.003f);  // seconds, counted in 32-frame blocks
constexpr double kThird = 0.3333333333333333;
constexpr double kShelfLimit = 0.499;  // fraction of pi the first-order high shelf's tangent stays below
// Values this close (in float steps) to their target end the glide.
constexpr std::int64_t kSnapSteps = 75;

// Flags kept in m_pending, one per gliding value. setParameters sets them; snap clears them
// singly, and a jump to the targets clears all of them.
constexpr std::int32_t kFrequencyBit = 1;
constexpr std::int32_t kQBit = 2;
constexpr std::int32_t kGainBit = 4;

// Several type codes can share one formula and differ only in their gain fraction, so the switch
// in design works on this and not on the code.
enum class Formula {
    Identity,
    LowPass1,
    HighPass1,
    LowPass2,
    HighPass2,
    LowShelf1,
    HighShelf1,
    Bell,
    BandPass,
    LowShelfQ,
    HighShelfQ,
    AllPass,
    PeakWidth,
    Notch,
    LowPassCookbook,
    HighPassCookbook,
    HighPassCot,
    LowPassCot
};

// gainFraction scales the band's dB before the formula sees it: at +12 dB, code 4 shelves by 12
// dB, code 15 by 4 dB and code 30 by 3 dB. It is 0 where the formula uses no gain.
struct TypeEntry {
    Formula formula;
    double gainFraction;
};

// Indexed by type code 0..31.
constexpr TypeEntry kTypes[32] = {
    {Formula::LowPass1, 0},
    {Formula::HighPass1, 0},
    {Formula::LowPass2, 0},
    {Formula::HighPass2, 0},
    {Formula::LowShelf1, 1},
    {Formula::HighShelf1, 1},
    {Formula::Bell, 1},
    {Formula::BandPass, 0},
    {Formula::LowShelfQ, 1},
    {Formula::HighShelfQ, 1},
    {Formula::AllPass, 0},
    {Formula::PeakWidth, 1},
    {Formula::Notch, 0},
    {Formula::Identity, 0},
    {Formula::Identity, 0},
    {Formula::LowShelf1, kThird},
    {Formula::HighShelf1, kThird},
    {Formula::LowShelfQ, 0.5},
    {Formula::HighShelfQ, 0.5},
    {Formula::LowPassCookbook, 0},
    {Formula::HighPassCookbook, 0},
    {Formula::BandPass, 0},
    {Formula::LowPassCookbook, 0},
    {Formula::HighPassCookbook, 0},
    {Formula::LowPassCookbook, 0},
    {Formula::HighPassCookbook, 0},
    {Formula::HighPassCot, 0},
    {Formula::LowPassCot, 0},
    {Formula::LowShelfQ, kThird},
    {Formula::HighShelfQ, kThird},
    {Formula::LowShelfQ, 0.25},
    {Formula::HighShelfQ, 0.25},
};

// Normalised so that a0 is 1. The defaults pass the signal unchanged, and first-order formulas
// rely on b2 and a2 staying 0.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

double cot(double x)
{
    return 1.0 / std::tan(x);
}

// Needs q above zero and f between 0 and half of fs, where the tangent is positive and finite.
// piOverRate must belong to the same rate as fs, since some formulas use one and some the other.
Biquad design(std::int32_t type, double f, double q, double gain, double fs, double piOverRate)
{
    Biquad c;
    // An unknown code gives the pass-through section, as the Identity entries do.
    if (type < 0 || type >= 32)
        return c;
    const TypeEntry entry = kTypes[type];
    const double g = gain * entry.gainFraction;
    // k is the prewarped frequency of the bilinear transform; w0, twice w, is the frequency in
    // radians per sample used by the sine and cosine formulas.
    const double w = f * piOverRate;
    const double k = std::tan(w);
    const double w0 = 2.0 * f * piOverRate;
    const double sn = std::sin(w0);
    const double cs = std::cos(w0);
    const double alpha = sn / (2.0 * q);
    switch (entry.formula) {
    case Formula::Identity:
        break;
    case Formula::LowPass1:
        c.b0 = c.b1 = k / (k + 1);
        c.a1 = (k - 1) / (k + 1);
        break;
    case Formula::HighPass1:
        c.b0 = 1 / (k + 1);
        c.b1 = -1 / (k + 1);
        c.a1 = (k - 1) / (k + 1);
        break;
    case Formula::LowPass2:
    case Formula::HighPass2: {
        const double k2 = k * k;
        // Common divisor that brings a0 to 1. At the cutoff the second-order gain equals q, so
        // 0.7071 gives the usual -3 dB point.
        const double n = k2 + k / q + 1;
        if (entry.formula == Formula::LowPass2) {
            c.b0 = k2 / n;
            c.b1 = 2 * k2 / n;
            c.b2 = k2 / n;
        } else {
            c.b0 = 1 / n;
            c.b1 = -2 / n;
            c.b2 = 1 / n;
        }
        c.a1 = 2 * (k2 - 1) / n;
        c.a2 = (k2 - k / q + 1) / n;
        break;
    }
    case Formula::LowShelf1: {
        // The amplitude at 0 Hz. The corner that moves with the gain always moves down: a cut
        // lowers the zero to a * w, a boost lowers the pole to w / a, so neither tangent passes
        // its limit. At 0 dB both corners coincide and the section passes the signal unchanged.
        const double a = std::pow(10.0, 0.05 * g);
        double cd;
        double cn;
        if (a <= 1) {
            cd = cot(w);
            cn = cot(a * w);
        } else {
            cd = cot(w / a);
            cn = cot(w);
        }
        c.b0 = a * (1 + cn) / (1 + cd);
        c.b1 = a * (1 - cn) / (1 + cd);
        c.a1 = (1 - cd) / (1 + cd);
        break;
    }
    case Formula::HighShelf1: {
        // Here the moving corner goes up and could pass half the rate, where the tangent turns
        // negative. At 10000 Hz, +15 dB and 44100 Hz, a is 5.62 and a * f / fs is 1.28, so the
        // limit of 0.499 applies.
        const double a = std::pow(10.0, 0.05 * g);
        double cd;
        double cn;
        if (a >= 1) {
            cd = cot(kPi * std::min(a * f / fs, kShelfLimit));
            cn = cot(w);
        } else {
            cd = cot(w);
            cn = cot(kPi * std::min(f / (fs * a), kShelfLimit));
        }
        c.b0 = (1 + cn) / (1 + cd);
        c.b1 = (1 - cn) / (1 + cd);
        c.a1 = (1 - cd) / (1 + cd);
        break;
    }
    case Formula::Bell: {
        // Full amplitude at the centre, where the gain is v / u = a. Swapping a for 1 / a swaps v
        // and u, so a cut exactly undoes a boost of the same size and Q.
        const double a = std::pow(10.0, 0.05 * g);
        const double k2 = k * k;
        const double v = std::sqrt(a) * k / q;
        const double u = v / a;
        const double n = k2 + u + 1;
        c.b0 = (k2 + v + 1) / n;
        c.b1 = 2 * (k2 - 1) / n;
        c.b2 = (k2 - v + 1) / n;
        c.a1 = 2 * (k2 - 1) / n;
        c.a2 = (k2 - u + 1) / n;
        break;
    }
    case Formula::BandPass: {
        // Dividing by this makes the gain at the centre frequency 1 whatever the Q.
        const double a0 = 1 + alpha;
        c.b0 = alpha / a0;
        c.b2 = -alpha / a0;
        c.a1 = -2 * cs / a0;
        c.a2 = (1 - alpha) / a0;
        break;
    }
    case Formula::LowShelfQ: {
        // Square root of the amplitude, because the shelf's plateau is a squared: for +6 dB a is
        // 1.41 and the plateau about 2.
        const double a = std::pow(10.0, 0.025 * g);
        const double beta = std::sqrt(a) * sn / q;
        const double a0 = (a + 1) + (a - 1) * cs + beta;
        c.b0 = a * ((a + 1) - (a - 1) * cs + beta) / a0;
        c.b1 = 2 * a * ((a - 1) - (a + 1) * cs) / a0;
        c.b2 = a * ((a + 1) - (a - 1) * cs - beta) / a0;
        c.a1 = -2 * ((a - 1) + (a + 1) * cs) / a0;
        c.a2 = ((a + 1) + (a - 1) * cs - beta) / a0;
        break;
    }
    case Formula::HighShelfQ: {
        const double a = std::pow(10.0, 0.025 * g);
        const double beta = std::sqrt(a) * sn / q;
        const double a0 = (a + 1) - (a - 1) * cs + beta;
        c.b0 = a * ((a + 1) + (a - 1) * cs + beta) / a0;
        c.b1 = -2 * a * ((a - 1) + (a + 1) * cs) / a0;
        c.b2 = a * ((a + 1) + (a - 1) * cs - beta) / a0;
        c.a1 = 2 * ((a - 1) - (a + 1) * cs) / a0;
        c.a2 = ((a + 1) - (a - 1) * cs - beta) / a0;
        break;
    }
    case Formula::AllPass: {
        const double a0 = 1 + alpha;
        c.b0 = (1 - alpha) / a0;
        c.b1 = -2 * cs / a0;
        // This is (1 + alpha) / a0. The numerator is the denominator in reverse order, which keeps
        // the magnitude at 1 and changes only the phase.
        c.b2 = 1;
        c.a1 = -2 * cs / a0;
        c.a2 = (1 - alpha) / a0;
        break;
    }
    case Formula::PeakWidth: {
        const double a = std::pow(10.0, 0.025 * g);
        // Uses the angle itself where the other formulas use its sine, so the bandwidth term
        // doesn't shrink towards half the rate. The gain at the centre is a squared, hence the
        // factor 0.025 above.
        const double angle = w0 / (2 * q);
        const double a0 = 1 + angle / a;
        c.b0 = (1 + angle * a) / a0;
        c.b1 = -2 * cs / a0;
        c.b2 = (1 - angle * a) / a0;
        c.a1 = -2 * cs / a0;
        c.a2 = (1 - angle / a) / a0;
        break;
    }
    case Formula::Notch: {
        const double a0 = 1 + alpha;
        c.b0 = 1 / a0;
        c.b1 = -2 * cs / a0;
        c.b2 = 1 / a0;
        c.a1 = -2 * cs / a0;
        c.a2 = (1 - alpha) / a0;
        break;
    }
    case Formula::LowPassCookbook:
    case Formula::HighPassCookbook: {
        const double a0 = 1 + alpha;
        if (entry.formula == Formula::LowPassCookbook) {
            c.b0 = (1 - cs) / 2 / a0;
            c.b1 = (1 - cs) / a0;
        } else {
            c.b0 = (1 + cs) / 2 / a0;
            c.b1 = -(1 + cs) / a0;
        }
        c.b2 = c.b0;
        c.a1 = -2 * cs / a0;
        c.a2 = (1 - alpha) / a0;
        break;
    }
    case Formula::HighPassCot:
    case Formula::LowPassCot: {
        // This equals the cotangent of w, so both branches give the same coefficients as HighPass1
        // and LowPass1, reached by another route.
        const double cc = std::tan(kPi * (0.5 - f / fs));
        if (entry.formula == Formula::HighPassCot) {
            c.b0 = cc / (cc + 1);
            c.b1 = -cc / (cc + 1);
        } else {
            c.b0 = c.b1 = 1 / (cc + 1);
        }
        c.a1 = (1 - cc) / (1 + cc);
        break;
    }
    }
    return c;
}

// The float's bit pattern as an ordered integer: neighbouring floats differ by 1.
std::int64_t orderedBits(double value)
{
    // Negative floats grow in bit pattern as they fall, so they are reflected below zero. Both
    // zeros map to 0 and the smallest negative float to -1.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    const std::uint32_t ordered = std::int32_t(bits) < 0 ? 0x80000000u - bits : bits;
    return std::int32_t(ordered);
}

}  // namespace

// The last value is pi / 44100 and must agree with the rate beside it. The coefficients pass the
// signal unchanged until the first design.
EQFilterSection::EQFilterSection()
    : m_gain{kRampStart, 0.0, 0.0, 0.0}, m_frequency{kRampStart, 0.0, 1000.0, 1000.0}, m_q{kRampStart, 0.0, 0.7, 0.7},
      m_sampleRate(44100.0), m_coefficients{1.0, 0.0, 0.0, 0.0, 0.0}, m_piOverRate(7.1237933e-05)
{}

void EQFilterSection::setParameters(std::int32_t type, float frequency, float q, float gain)
{
    const std::int32_t previousType = m_type;
    m_type = type;
    const auto update = [this](Ramp& ramp, float value, std::int32_t bit) {
        // Compared as floats because a target may hold a double that no float equals: the initial
        // Q of 0.7 would otherwise differ from an incoming 0.7f and start a needless glide.
        const float stored = static_cast<float>(ramp.target);
        if (!(stored == value)) {
            ramp.target = value;
            m_pending |= bit;
        }
    };
    update(m_frequency, frequency, kFrequencyBit);
    update(m_q, q, kQBit);
    update(m_gain, gain, kGainBit);
    // Coefficients of different formulas have no common path to glide along, so a new type jumps.
    // The targets must be updated first, since the jump goes to them.
    if (m_type != previousType) {
        computeCoefficients();
    } else if (m_immediate && m_pending != 0) {
        m_frequency.current = m_frequency.target;
        m_q.current = m_q.target;
        m_gain.current = m_gain.target;
        computeFromCurrents();
        m_pending = 0;
    }
}

void EQFilterSection::computeCoefficients()
{
    for (Ramp* ramp : {&m_gain, &m_frequency, &m_q}) {
        ramp->value = ramp->target;
        ramp->current = ramp->target;
    }
    computeFromCurrents();
    m_pending = 0;
}

void EQFilterSection::computeFromCurrents()
{
    // The feedback terms are stored negated, so the filter equation becomes a plain sum of five
    // products.
    const Biquad c = design(m_type, m_frequency.current, m_q.current, m_gain.current, m_sampleRate, m_piOverRate);
    m_coefficients[0] = c.b0;
    m_coefficients[1] = -c.a1;
    m_coefficients[2] = c.b1;
    m_coefficients[3] = -c.a2;
    m_coefficients[4] = c.b2;
}

void EQFilterSection::step(Ramp& ramp, std::int32_t bit)
{
    if ((m_pending & bit) == 0)
        return;
    // Exponential approach: each step keeps a fixed share of the distance. From 1000 to 2000 Hz
    // with a factor of 0.841 the first step gives 1159 Hz and the fourth 1500 Hz.
    ramp.value = (ramp.value - ramp.target) * ramp.coefficient + ramp.target;
    ramp.current = ramp.value;
}

void EQFilterSection::snap(Ramp& ramp, std::int32_t bit)
{
    if ((m_pending & bit) == 0)
        return;
    // The approach alone would only creep closer, so this ends it. Counting float steps scales the
    // tolerance with the value: near 1000 Hz, 75 steps are about 0.005 Hz.
    if (std::llabs(orderedBits(ramp.target) - orderedBits(ramp.current)) <= kSnapSteps) {
        ramp.current = ramp.target;
        m_pending &= ~bit;
    }
}

void EQFilterSection::advance(double out[5])
{
    // In immediate mode setParameters has already applied the change, so there is nothing to step.
    if (!m_immediate && m_pending != 0) {
        step(m_q, kQBit);
        step(m_frequency, kFrequencyBit);
        step(m_gain, kGainBit);
        computeFromCurrents();
        // The coefficients stay those of the stepped values, not the snapped ones.
        snap(m_q, kQBit);
        snap(m_frequency, kFrequencyBit);
        snap(m_gain, kGainBit);
    }
    for (int i = 0; i < 5; ++i)
        out[i] = m_coefficients[i];
}

void EQFilterSection::advance(float out[5])
{
    double wide[5];
    // The double array selects the other overload; the glide advances once here too.
    advance(wide);
    for (int i = 0; i < 5; ++i)
        out[i] = static_cast<float>(wide[i]);
}

void EQFilterSection::setSampleRate(double rate)
{
    // The negated comparison also rejects NaN.
    if (!(rate > 0.0) || !std::isfinite(rate))
        return;
    m_sampleRate = rate;
    m_piOverRate = kPi / rate;
    // Number of 32-frame blocks in which the distance halves, rounded: 44100 Hz gives 4.13, so 4
    // blocks and a factor of 0.841. Low rates that round to 0 use 1, which avoids dividing by zero
    // below.
    std::int64_t blocks = static_cast<std::int64_t>(rate * kRampTime * 0.03125 + 0.5);
    if (blocks < 2)
        blocks = 1;
    const double coefficient = std::pow(0.5, 1.0 / double(blocks));
    m_gain.coefficient = coefficient;
    m_frequency.coefficient = coefficient;
    m_q.coefficient = coefficient;
    // Old coefficients belong to the old rate, so they are redesigned at once and running glides
    // end at their targets.
    computeCoefficients();
}

}  // namespace Korvanta::Dsp
