#include "dsp/value_interpolators.h"

#include "dsp/value_interpolators_table.h"

#include <algorithm>
#include <cmath>

namespace Korvanta::Dsp {

namespace {

// -144 dB: the floor for zero and negative gains.
constexpr float kInterpolatorSilenceGain = 6.309573e-8f;
constexpr float kSilenceDb = -144.0f;

float clampUnit(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

// A reversed range must not reach std::clamp, whose bounds must be ordered.
float clampToRange(float v, float min, float max)
{
    return min <= max ? std::clamp(v, min, max) : v;
}

}  // namespace

// --- bilinear ---

BilinearInterpolator::BilinearInterpolator() : Interpolator(0.0f, 1.0f, 1.0f) {}

void BilinearInterpolator::update(float middle)
{
    m_knee = clampUnit(m_knee);
    m_shape = middle <= m_min ? m_min : std::min(middle, m_max);
    // Both slopes from the middle as given, before it was limited.
    m_slopeBelow = m_knee > 0.0f ? (middle - m_min) / m_knee : 1.0f;
    m_slopeAbove = m_knee < 1.0f ? (m_max - middle) / (1.0f - m_knee) : 1.0f;
    m_inverseBelow = m_slopeBelow != 0.0f ? 1.0f / m_slopeBelow : 0.0f;
    m_inverseAbove = m_slopeAbove != 0.0f ? 1.0f / m_slopeAbove : 0.0f;
}

void BilinearInterpolator::setRange(float min, float max, float middle)
{
    m_min = min;
    m_max = max;
    update(middle);
}

void BilinearInterpolator::setMiddle(float middle, float knee)
{
    m_knee = knee;
    update(middle);
}

float BilinearInterpolator::toValue(float normalized) const
{
    const float x = clampUnit(normalized);
    if (x < m_knee)
        return m_min + x * m_slopeBelow;
    return m_shape + (x - m_knee) * m_slopeAbove;
}

float BilinearInterpolator::toNormalized(float value) const
{
    const float v = clampToRange(value, m_min, m_max);
    if (v < m_shape)
        return (v - m_min) * m_inverseBelow;
    return m_knee + (v - m_shape) * m_inverseAbove;
}

// --- skew ---

SkewInterpolator::SkewInterpolator() : Interpolator(0.1f, 10.0f, 1.0f), m_curve(0.0f, 1.0f, 1.0f) {}

void SkewInterpolator::setRange(float min, float max, float middle)
{
    Interpolator::setRange(min, max, middle);
    // Exponent k with ((middle - min) / (max - min))^k = 0.5; a middle that
    // is not strictly inside the range gives the straight line.
    const float position = max - min > 0.0f ? (middle - min) / (max - min) : 0.0f;
    const float k = position > 0.0f && position < 1.0f ? std::log(0.5f) / std::log(position) : 1.0f;
    m_curve.setRange(min, max, k);
}

float SkewInterpolator::toValue(float normalized) const
{
    return m_curve.toValue(normalized);
}

float SkewInterpolator::toNormalized(float value) const
{
    return m_curve.toNormalized(value);
}

// --- exp ---

namespace {

constexpr float kExpMadeOffset = -0.0125f;
constexpr float kExpMadeScale = 0.0125f;

}  // namespace

ExpInterpolator::ExpInterpolator()
    : Interpolator(0.0f, 1.0f, 0.1f), m_offset(kExpMadeOffset), m_scale(kExpMadeScale),
      m_inverseScale(1.0f / kExpMadeScale), m_k(std::log(81.0f)), m_inverseK(1.0f / std::log(81.0f))
{}

void ExpInterpolator::setRange(float min, float max, float middle)
{
    Interpolator::setRange(min, max, middle);
    const float below = middle - min;
    const float above = max - middle;
    if (!(max - min > 0.0f && below > 0.0f && above > 0.0f && above != below))
        return;
    const float ratio = above / below;
    const float d = ratio * ratio;
    m_scale = (max - min) / (d - 1.0f);
    m_k = std::log(d);
    m_offset = min - m_scale;
    m_inverseScale = 1.0f / m_scale;
    m_inverseK = 1.0f / m_k;
}

float ExpInterpolator::toValue(float normalized) const
{
    return m_offset + m_scale * std::exp(m_k * clampUnit(normalized));
}

float ExpInterpolator::toNormalized(float value) const
{
    const float v = clampToRange(value, m_min, m_max);
    return std::log((v - m_offset) * m_inverseScale) * m_inverseK;
}

// --- ratio ---

RatioInterpolator::RatioInterpolator() : Interpolator(1.0f, 20.0f, -1.0f), m_inner(0.0f, 0.95f) {}

void RatioInterpolator::setRange(float min, float max, float middle)
{
    Interpolator::setRange(min, max, middle);
    m_inner.setRange(min != 0.0f ? 1.0f - 1.0f / min : 0.0f, max != 0.0f ? 1.0f - 1.0f / max : 0.0f, 1.0f);
}

float RatioInterpolator::toValue(float normalized) const
{
    const float y = m_inner.toValue(normalized);
    return y < 1.0f ? 1.0f / (1.0f - y) : m_max;
}

float RatioInterpolator::toNormalized(float value) const
{
    return m_inner.toNormalized(value > 0.0f ? 1.0f - 1.0f / value : 0.0f);
}

// --- polylines ---

FaderInterpolator::FaderInterpolator() : SegmentInterpolator(kFaderPointCount, kFaderPoints84) {}

void FaderInterpolator::setRange(float min, float max, float middle)
{
    constexpr float kTopDb = 10.0f;
    if (min == -96.0f && max == kTopDb)
        setPoints(kFaderPointCount, kFaderPoints96);
    else if (min == -84.0f && max == kTopDb)
        setPoints(kFaderPointCount, kFaderPoints84);
    m_min = min;
    m_max = max;
    m_shape = middle;
}

GateRangeInterpolator::GateRangeInterpolator() : SegmentInterpolator(kGateRangePointCount, kGateRangePoints) {}

FaderCurveInterpolator::FaderCurveInterpolator() : SegmentInterpolator(kCurvePointCount, kCurvePoints) {}

float FaderCurveInterpolator::toValue(float normalized) const
{
    const float db = SegmentInterpolator::toValue(normalized);
    return db < kSilenceDb ? kInterpolatorSilenceGain : std::pow(10.0f, db / 20.0f);
}

float FaderCurveInterpolator::toNormalized(float value) const
{
    if (!(value >= kInterpolatorSilenceGain))
        return SegmentInterpolator::toNormalized(kSilenceDb);
    return SegmentInterpolator::toNormalized(20.0f * std::log10(value));
}

}  // namespace Korvanta::Dsp
