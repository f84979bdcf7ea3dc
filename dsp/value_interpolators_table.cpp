// The point tables of the polyline interpolators: {normalized position,
// value in dB}.
// The rows keep their hand-made layout.
// clang-format off
#include "dsp/value_interpolators_table.h"

namespace Korvanta::Dsp {

const Core::SegmentInterpolator::Point kFaderPoints84[kFaderPointCount] = {
    {0.0f, -84.0f}, {0.004f, -60.0f}, {0.09f, -40.0f}, {0.47f, -10.0f}, {1.0f, 10.0f},
};

const Core::SegmentInterpolator::Point kFaderPoints96[kFaderPointCount] = {
    {0.0f, -96.0f}, {0.004f, -60.0f}, {0.09f, -40.0f}, {0.47f, -10.0f}, {1.0f, 10.0f},
};

const Core::SegmentInterpolator::Point kGateRangePoints[kGateRangePointCount] = {
    {0.0f, -84.0f},  {0.07f, -72.0f}, {0.14f, -61.0f}, {0.21f, -51.0f}, {0.29f, -42.0f},
    {0.36f, -34.0f}, {0.43f, -27.0f}, {0.5f, -21.0f},  {0.57f, -16.0f}, {0.64f, -12.0f},
    {0.71f, -9.0f},  {0.76f, -6.0f},  {0.89f, -4.0f},  {0.93f, -2.0f},  {1.0f, 0.0f},
};

const Core::SegmentInterpolator::Point kCurvePoints[kCurvePointCount] = {
    {0.0f, -144.0f}, {0.04f, -60.0f}, {0.16f, -40.0f}, {0.52f, -10.0f}, {1.0f, 10.0f},
};

}  // namespace Korvanta::Dsp
