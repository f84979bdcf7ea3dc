#pragma once
// Interpolator: the mapping between an area's value and the value the user
// sees: a power curve between two ranges, or a table of (value, user) points
// when it holds two or more. The range fields are written directly by the
// controls that set it up.

#include <utility>
#include <vector>

struct Interpolator {
    double m_input_lo = 0;
    double m_input_hi = 0;
    double m_output_lo = 0;
    double m_output_hi = 0;
    double m_k = 1.0;
    std::vector<std::pair<float, float>> m_points;
};

// Rounds half up (floor(v) + 1 from a fraction of 0.5).
double roundValueHalfUp(double v);
// The user value as areas report it: |u| < 0.001 is 0, then rounded half
// up to 5 decimal places.
float tidyUserValue(double u);
