#pragma once
// The toolkit's test surface, also keeping the filled rectangles (indexed
// colour or fill colour), the arcs stroked and the line width of each stroke.

#include "tests/ui-interface/ui_test_canvas.h"
#include "ui-interface/ui_item.h"

#include <cmath>
#include <numbers>
#include <vector>

struct Filled_rect {
    int index;  // -1: filled with the fill colour
    Canvas_color color;
    float x, y, w, h;
};

struct Stroked_arc {
    UI_point from, to;
    float width;
};

class Mixer_test_canvas : public Ui_test_canvas {
public:
    using Ui_test_canvas::Ui_test_canvas;

    void fillRectIndexed(std::int32_t index, float x, float y, float w, float h) override
    {
        m_rects.push_back({index, {}, x, y, w, h});
        Ui_test_canvas::fillRectIndexed(index, x, y, w, h);
    }
    void fillRect(float x, float y, float w, float h) override
    {
        m_rects.push_back({-1, m_fill, x, y, w, h});
        Ui_test_canvas::fillRect(x, y, w, h);
    }
    void setLineWidth(float width) override
    {
        m_line_width = width;
        Ui_test_canvas::setLineWidth(width);
    }
    void moveTo(float x, float y) override
    {
        m_at = {x, y};
        Ui_test_canvas::moveTo(x, y);
    }
    void bezier(float a, float b, float c, float d, float x, float y) override
    {
        m_arcs.push_back({m_at, {x, y}, m_line_width});
        Ui_test_canvas::bezier(a, b, c, d, x, y);
    }
    void fillstroke() override
    {
        m_fillstroke_colors.push_back(m_fill);
        Ui_test_canvas::fillstroke();
    }

    std::vector<Filled_rect> m_rects;
    std::vector<Stroked_arc> m_arcs;
    std::vector<Canvas_color> m_fillstroke_colors;
    float m_line_width = 0;
    UI_point m_at;
};

// The angle (degrees) an arc spans about the centre c.
inline float arcDegrees(const Stroked_arc& arc, UI_point c)
{
    const float a0 = std::atan2(arc.from.y - c.y, arc.from.x - c.x);
    const float a1 = std::atan2(arc.to.y - c.y, arc.to.x - c.x);
    float span = (a1 - a0) * 180.0f / std::numbers::pi_v<float>;
    while (span < 0)
        span += 360.0f;
    return span;
}
