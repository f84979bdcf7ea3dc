/*
 * Computes the outer sizes of a box and aligns them to the device-pixel grid. Content, paddings
 * and margins are summed, snapped, multiplied by the manual scale, snapped again, and then treated
 * the same way with the automatic scale unless that is switched off. The grid step is taken once,
 * in the constructor.
 */
#include "ui-interface/ui_boundary.h"

#include "graphics/canvas_output.h"

#include <algorithm>
#include <cmath>

// A step of 0 is the mark for "no grid", which snapToGrid tests before it divides.
float devicePixelStepOf(const Canvas_output* canvas)
{
    return canvas && canvas->screenMode() ? canvas->devicePixel() : 0.0f;
}

UI_boundary::UI_boundary(Canvas_output* canvas) : m_pixel_step(devicePixelStepOf(canvas)) {}

// A negative sum is not remembered: a padding of 3 plus -5 becomes 0, and adding 2 later gives 2.
void UI_boundary::clampSpacings()
{
    for (float* v : {&m_padding_left, &m_padding_right, &m_padding_top, &m_padding_bottom, &m_margin_left,
                     &m_margin_right, &m_margin_top, &m_margin_bottom})
        *v = std::max(*v, 0.0f);
}

void UI_boundary::setPaddings(float left, float top, float right, float bottom)
{
    m_padding_left = left;
    m_padding_top = top;
    m_padding_right = right;
    m_padding_bottom = bottom;
    clampSpacings();
}

void UI_boundary::addPaddings(float left, float top, float right, float bottom)
{
    m_padding_left += left;
    m_padding_top += top;
    m_padding_right += right;
    m_padding_bottom += bottom;
    clampSpacings();
}

void UI_boundary::setShift(float x, float y)
{
    m_shift_x = x;
    m_shift_y = y;
    clampSpacings();
}

float UI_boundary::snapToGrid(float v, bool centre) const
{
    if (m_pixel_step == 0.0f)
        return v;
    // Floor moves negative values away from zero as well: with a step of 0.5, 1.3 gives 1.0 (1.25
    // with centre) and -0.2 gives -0.5.
    const float snapped = std::floor(v / m_pixel_step) * m_pixel_step;
    return centre ? snapped + m_pixel_step / 2 : snapped;
}

float UI_boundary::effectiveScale() const
{
    return m_no_auto_scale ? m_manual_scale : m_manual_scale * m_auto_scale;
}

float UI_boundary::outerWidth() const
{
    return m_padding_left + m_width + m_padding_right + m_margin_left + m_margin_right;
}

float UI_boundary::outerHeight() const
{
    return m_padding_top + m_height + m_padding_bottom + m_margin_top + m_margin_bottom;
}

float UI_boundary::manualOuterWidth() const
{
    // The inner snap changes results: with a step of 1, 10.9 at scale 1.5 becomes 10 and then 15,
    // whereas scaling first would give 16.
    return snap(snap(outerWidth()) * m_manual_scale);
}

float UI_boundary::manualOuterHeight() const
{
    return snap(snap(outerHeight()) * m_manual_scale);
}

float UI_boundary::scaledOuterWidth() const
{
    const float manual = manualOuterWidth();
    return m_no_auto_scale ? manual : snap(manual * m_auto_scale);
}

float UI_boundary::scaledOuterHeight() const
{
    const float manual = manualOuterHeight();
    return m_no_auto_scale ? manual : snap(manual * m_auto_scale);
}
