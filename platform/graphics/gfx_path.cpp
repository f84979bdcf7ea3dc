/*
 * Builds an outline as two parallel lists that a reader walks in step: a move or line verb takes
 * two doubles from the points, a cubic takes six, a close none. Rectangles, ovals and quadratic
 * segments are reduced to those four verbs as they are added. The current point and the
 * open-figure flag change with the additions, so the order of calls decides where a segment
 * starts.
 */
#include "platform/graphics/gfx_path.h"

namespace platform::gfx {

namespace {
// Control-point distance of a quarter ellipse drawn as one cubic.
constexpr double kQuarterArcKappa = 0.5522847498307936;
}  // namespace

void Path::reset()
{
    m_verbs.clear();
    m_points.clear();
    m_x = m_y = 0;
    m_figure_x = m_figure_y = 0;
    m_open_figure = false;
}

void Path::ensureFigure()
{
    // After close() the new figure starts where the closed one began; on a fresh or reset path it
    // starts at (0, 0).
    if (!m_open_figure)
        moveTo(m_x, m_y);
}

void Path::moveTo(double x, double y)
{
    m_verbs.push_back(Verb::move);
    m_points.push_back(x);
    m_points.push_back(y);
    m_x = m_figure_x = x;
    m_y = m_figure_y = y;
    m_open_figure = true;
}

void Path::relativeMoveTo(double dx, double dy)
{
    moveTo(m_x + dx, m_y + dy);
}

void Path::lineTo(double x, double y)
{
    ensureFigure();
    m_verbs.push_back(Verb::line);
    m_points.push_back(x);
    m_points.push_back(y);
    m_x = x;
    m_y = y;
}

void Path::relativeLineTo(double dx, double dy)
{
    lineTo(m_x + dx, m_y + dy);
}

void Path::cubicTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    ensureFigure();
    m_verbs.push_back(Verb::cubic);
    m_points.insert(m_points.end(), {x1, y1, x2, y2, x3, y3});
    m_x = x3;
    m_y = y3;
}

void Path::quadTo(double cx, double cy, double x, double y)
{
    ensureFigure();
    const double x0 = m_x, y0 = m_y;
    // Each inner control point lies two thirds of the way from an end to the quadratic's: (0, 0),
    // (3, 3), (6, 0) gives (2, 2) and (4, 2).
    cubicTo(x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y),
            x, y);
}

void Path::close()
{
    // Closing twice, or closing an empty path, adds no verb.
    if (!m_open_figure)
        return;
    m_verbs.push_back(Verb::close);
    m_x = m_figure_x;
    m_y = m_figure_y;
    m_open_figure = false;
}

void Path::addRect(double x, double y, double w, double h)
{
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    close();
}

void Path::addOval(double x, double y, double w, double h)
{
    const double rx = w / 2, ry = h / 2;
    const double cx = x + rx, cy = y + ry;
    const double kx = rx * kQuarterArcKappa, ky = ry * kQuarterArcKappa;
    moveTo(cx + rx, cy);
    cubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    close();
}

}  // namespace platform::gfx
