#pragma once
// The signal-processing interpolators: knee, skewed power law, exponential
// curve, compressor ratio, and polylines in dB for faders, gate ranges and
// meter curves. Every one limits values outside its range to the range.

#include "framework/interpolators.h"

namespace Korvanta::Dsp {

// Two straight pieces meeting at the knee (normalized position) where the
// value is the middle (the shape parameter).
class BilinearInterpolator : public Core::Interpolator {
public:
    BilinearInterpolator();
    void setRange(float min, float max, float middle) override;
    // Sets the middle value and the knee position together.
    void setMiddle(float middle, float knee);
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;

private:
    void update(float middle);

    float m_knee = 0.5f;
    float m_slopeBelow = 1.0f;
    float m_slopeAbove = 1.0f;
    float m_inverseBelow = 1.0f;  // 0 for a flat piece
    float m_inverseAbove = 1.0f;
};

// A power law chosen so that normalized 0.5 maps to the middle.
class SkewInterpolator : public Core::Interpolator {
public:
    SkewInterpolator();
    void setRange(float min, float max, float middle) override;
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;

private:
    Core::ZoomInterpolator m_curve;
};

// offset + scale * e^(k x), chosen so that normalized 0.5 maps to the middle.
class ExpInterpolator : public Core::Interpolator {
public:
    ExpInterpolator();
    // Keeps the previous curve for a middle that is not strictly inside the
    // range or sits exactly halfway.
    void setRange(float min, float max, float middle) override;
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;

private:
    float m_offset;
    float m_scale;
    float m_inverseScale;
    float m_k;
    float m_inverseK;
};

// Linear in 1 - 1/ratio.
class RatioInterpolator : public Core::Interpolator {
public:
    RatioInterpolator();
    void setRange(float min, float max, float middle) override;
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;

private:
    Core::LinearInterpolator m_inner;
};

// The fader law in dB; the range -96..10 or -84..10 picks its table.
class FaderInterpolator : public Core::SegmentInterpolator {
public:
    FaderInterpolator();
    void setRange(float min, float max, float middle) override;
};

class GateRangeInterpolator : public Core::SegmentInterpolator {
public:
    GateRangeInterpolator();
};

// Gain as a linear factor along the curve table in dB (-144 dB is silence).
class FaderCurveInterpolator : public Core::SegmentInterpolator {
public:
    FaderCurveInterpolator();
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;
};

class MeterCurveInterpolator : public FaderCurveInterpolator {
public:
    MeterCurveInterpolator() = default;
};

}  // namespace Korvanta::Dsp
