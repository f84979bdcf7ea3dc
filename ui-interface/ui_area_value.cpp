// The value model of areas: clamping, rotation of the items, the mapping to
// user values and dragging.

#include "ui-interface/ui_interface_area.h"

#include <algorithm>
#include <cmath>

// Halves go upwards, not away from zero as with std::round: 2.5 gives 3, but -2.5 gives -2, since
// its floor is -3 and the remainder of 0.5 adds 1.
double roundValueHalfUp(double v)
{
    const double f = std::floor(v);
    return v - f >= 0.5 ? f + 1 : f;
}

float tidyUserValue(double u)
{
    if (u > -0.001 && u < 0.001)
        return 0.0f;
    return float(roundValueHalfUp(u * 100000.0) / 100000.0);
}

float UI_interface_area::rotationForValue() const
{
    // A stepped area turns in whole-number jumps even while a drag leaves a fraction in m_value.
    const float v = m_is_continuous ? m_value : float(roundValueHalfUp(m_value));
    const float span = m_max_value - m_min_value;
    // Equal bounds would divide by zero, so they give the minimum angle. With a range of 0 to 10
    // and angles of -135 to 135, a value of 5 gives t = 0.5 and angle 0.
    const float t = span == 0.0f ? 0.0f : (v - m_min_value) / span;
    return m_min_rotation_angle + t * (m_max_rotation_angle - m_min_rotation_angle);
}

void UI_interface_area::setValue(float v)
{
    // The bounds may be given in descending order, and std::clamp needs its lower limit first.
    // With equal bounds there is no clamping and the value is stored as passed.
    if (m_min_value != m_max_value)
        v = std::clamp(v, std::min(m_min_value, m_max_value), std::max(m_min_value, m_max_value));
    m_value = v;
    // Reads m_value, so the new value has to be stored before this call.
    const float angle = rotationForValue();
    for (auto& item : m_ui_items)
        item->setRotation(angle);
    for (auto& item : m_ui_items)
        item->setValue(m_value);
}

float UI_interface_area::userValue() const
{
    const Interpolator& m = m_value_to_user;
    double u = 0;
    if (m.m_points.empty()) {
        if (m.m_input_lo == m.m_input_hi) {
            u = m.m_output_lo;
        } else {
            // Clamping keeps the fraction below between 0 and 1; pow of a negative base with a
            // fractional exponent would be NaN. Input 0 to 10, output 0 to 100 and exponent 2 turn
            // 5 into 0.25 * 100 = 25.
            const double v =
                std::clamp(double(m_value), std::min(m.m_input_lo, m.m_input_hi), std::max(m.m_input_lo, m.m_input_hi));
            u = m.m_output_lo +
                (m.m_output_hi - m.m_output_lo) * std::pow((v - m.m_input_lo) / (m.m_input_hi - m.m_input_lo), m.m_k);
        }
    } else if (m.m_points.size() >= 2) {
        for (std::size_t i = 1; i < m.m_points.size(); ++i) {
            // The first point at or above the value closes the segment, so the points must ascend
            // in their first member.
            if (m.m_points[i].first >= m_value) {
                const auto [v0, u0] = m.m_points[i - 1];
                const auto [v1, u1] = m.m_points[i];
                const double t = v1 == v0 ? 0.0 : (double(m_value) - v0) / (double(v1) - v0);
                u = u0 + t * (double(u1) - u0);
                break;
            }
        }
    }
    return tidyUserValue(u);
}

// The inverse of userValue: with input 0 to 10, output 0 to 100 and exponent 2, 25 gives the
// square root of 0.25, hence 5. Without points the result goes through the virtual setValue, so
// overrides run too.
void UI_interface_area::setUserValue(float u)
{
    const Interpolator& m = m_value_to_user;
    if (m.m_points.empty()) {
        double v = m.m_input_lo;
        if (m.m_output_lo != m.m_output_hi) {
            const double uc =
                std::clamp(double(u), std::min(m.m_output_lo, m.m_output_hi), std::max(m.m_output_lo, m.m_output_hi));
            v = m.m_input_lo + (m.m_input_hi - m.m_input_lo) *
                                   std::pow((uc - m.m_output_lo) / (m.m_output_hi - m.m_output_lo), 1.0 / m.m_k);
        }
        setValue(float(v));
        return;
    }
    if (m.m_points.size() < 2)
        return;
    for (std::size_t i = 1; i < m.m_points.size(); ++i) {
        if (m.m_points[i].second >= u) {
            const auto [v0, u0] = m.m_points[i - 1];
            const auto [v1, u1] = m.m_points[i];
            const double t = u1 == u0 ? 0.0 : (double(u) - u0) / (double(u1) - u0);
            // Stored as is: no clamping and no item update.
            m_value = float(v0 + t * (double(v1) - v0));
            return;
        }
    }
}

void UI_interface_area::setUserRange(float userMin, float userMax, float exponent)
{
    m_value_to_user.m_output_lo = userMin;
    m_value_to_user.m_output_hi = userMax;
    // setUserValue divides by the exponent, so zero and negative ones are replaced by 1.
    m_value_to_user.m_k = exponent > 0 ? exponent : 1.0;
}

void UI_interface_area::setUserPoints(const std::vector<std::pair<float, float>>& points)
{
    // The end points must equal the current raw bounds exactly, so the range has to be set first.
    // A refused table leaves the previous one in place.
    if (points.size() < 2 || points.front().first != m_min_value || points.back().first != m_max_value)
        return;
    m_value_to_user.m_points = points;
}

// Makes user values equal to raw values. m_value is not touched; it meets the new bounds at the
// next setValue.
void UI_interface_area::configureRange(float minimum, float maximum, float adjustment)
{
    m_min_value = minimum;
    m_max_value = maximum;
    m_value_adjustment = adjustment;
    m_value_adjustment_in_user = false;
    m_value_to_user.m_input_lo = minimum;
    m_value_to_user.m_input_hi = maximum;
    m_value_to_user.m_output_lo = minimum;
    m_value_to_user.m_output_hi = maximum;
    m_value_to_user.m_k = 1.0;
}

void UI_interface_area::dragBy(float x0, float y0, float x1, float y1)
{
    m_dragging = true;
    if (m_value_axis == 0)
        return;
    float d = 0;
    const float dx = x1 - x0, dy = y1 - y0;
    // Axis 3 follows the larger movement, and a tie goes to the vertical one: dx = 3 with dy = -5
    // gives -5.
    if (m_value_axis == 1)
        d = dy;
    else if (m_value_axis == 2)
        d = dx;
    else if (m_value_axis == 3)
        d = std::abs(dx) > std::abs(dy) ? dx : dy;
    d *= m_value_adjustment;
    // The adjustment counts either user units or raw units per pointer unit, so the sum is formed
    // on the matching scale.
    if (m_value_adjustment_in_user)
        setUserValue(userValue() + d);
    else
        setValue(m_value + d);
}

// Fractions are kept during a drag so that small movements add up; a stepped area settles on a
// whole number here, 7.4 becoming 7.
void UI_interface_area::endDrag()
{
    m_dragging = false;
    if (m_is_continuous)
        return;
    if (m_value_adjustment_in_user)
        setUserValue(float(roundValueHalfUp(userValue())));
    else
        setValue(float(roundValueHalfUp(m_value)));
}
