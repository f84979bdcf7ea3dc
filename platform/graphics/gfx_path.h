#pragma once
// A recorded outline: figures of straight, quadratic and cubic segments. The
// path keeps its current point so relative moves and quadratic segments can be
// resolved when they are added.

#include <cstddef>
#include <vector>

namespace platform::gfx {

class Path {
public:
    enum class Verb { move, line, cubic, close };

    void reset();
    bool empty() const { return m_verbs.empty(); }

    void moveTo(double x, double y);
    void relativeMoveTo(double dx, double dy);
    void lineTo(double x, double y);
    void relativeLineTo(double dx, double dy);
    void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
    // Stored as the equivalent cubic.
    void quadTo(double cx, double cy, double x, double y);
    void close();
    // A closed figure of the four corners, clockwise from (x, y) in y-down space.
    void addRect(double x, double y, double w, double h);
    // The ellipse inscribed in the rectangle, as four cubics.
    void addOval(double x, double y, double w, double h);

    const std::vector<Verb>& verbs() const { return m_verbs; }
    // Two doubles per point: one point for move and line, three for cubic.
    const std::vector<double>& points() const { return m_points; }
    double currentX() const { return m_x; }
    double currentY() const { return m_y; }

private:
    // A segment without a preceding move starts at the current point.
    void ensureFigure();

    std::vector<Verb> m_verbs;
    std::vector<double> m_points;
    double m_x = 0, m_y = 0;
    double m_figure_x = 0, m_figure_y = 0;
    bool m_open_figure = false;
};

}  // namespace platform::gfx
