#pragma once
// The point tables of the polyline interpolators.

#include "framework/interpolators.h"

#include <cstdint>

namespace Korvanta::Dsp {

inline constexpr std::int32_t kFaderPointCount = 5;
inline constexpr std::int32_t kGateRangePointCount = 15;
inline constexpr std::int32_t kCurvePointCount = 5;

extern const Core::SegmentInterpolator::Point kFaderPoints84[kFaderPointCount];
extern const Core::SegmentInterpolator::Point kFaderPoints96[kFaderPointCount];
extern const Core::SegmentInterpolator::Point kGateRangePoints[kGateRangePointCount];
extern const Core::SegmentInterpolator::Point kCurvePoints[kCurvePointCount];

}  // namespace Korvanta::Dsp
