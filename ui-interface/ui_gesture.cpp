/*
 * Draws a pointer path as one stroked line and a rectangle divided into thirds, and can put both
 * back to the empty state. Each draw call sets the line width and element colour before building
 * its path, so the two can run in either order.
 */
#include "ui-interface/ui_gesture.h"

#include "graphics/canvas_output.h"

namespace {

constexpr float kGestureLineWidth = 1.0f;

void strokeLine(Canvas_output& canvas, float x0, float y0, float x1, float y1)
{
    canvas.beginPath();
    canvas.moveTo(x0, y0);
    canvas.lineTo(x1, y1);
    canvas.stroke();
}

}  // namespace

void UI_gesture::clear()
{
    m_grid = {};
    m_stroke = 0;
    m_segments.clear();
}

void UI_gesture::drawStroke(Canvas_output* canvas) const
{
    if (!canvas)
        return;
    canvas->setLineWidth(kGestureLineWidth);
    canvas->setElementColor(kElementGestureStroke);
    canvas->beginPath();
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        // The first point only moves the pen, so a single point adds no line segment.
        if (i == 0)
            canvas->moveTo(m_segments[i].m_seg_x, m_segments[i].m_seg_y);
        else
            canvas->lineTo(m_segments[i].m_seg_x, m_segments[i].m_seg_y);
    }
    canvas->stroke();
}

void UI_gesture::drawGrid(Canvas_output* canvas) const
{
    if (!canvas || m_grid.width == 0 || m_grid.height == 0)
        return;
    const UI_rect& g = m_grid;
    canvas->setLineWidth(kGestureLineWidth);
    canvas->setElementColor(kElementGestureGrid);
    canvas->beginPath();
    canvas->rectangle(g.x, g.y, g.width, g.height);
    canvas->stroke();
    constexpr float kThirds[] = {1.0f / 3.0f, 2.0f / 3.0f};
    // With g.y 10 and g.height 90 these lines lie at y 40 and 70.
    for (const float third : kThirds)
        strokeLine(*canvas, g.x, g.y + g.height * third, g.x + g.width, g.y + g.height * third);
    for (const float third : kThirds)
        strokeLine(*canvas, g.x + g.width * third, g.y, g.x + g.width * third, g.y + g.height);
}
