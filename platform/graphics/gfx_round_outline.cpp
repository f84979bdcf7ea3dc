// The outline of a closed figure of curves widened by a round pen: the shape
// its fill and its stroke with round joins cover together, as one figure.
#include "platform/graphics/gfx_internal.h"

#include <cmath>
#include <numbers>

namespace platform::gfx {

namespace {

constexpr std::size_t kMostCurves = 4;
constexpr double kPi = std::numbers::pi;
// Two offset legs whose normals turn further than this cannot meet in a
// control point that stays near the curve.
constexpr double kLeastNormalAgreement = 0.2;

struct Vec {
    double x = 0, y = 0;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(double k, Vec a)
{
    return {k * a.x, k * a.y};
}
double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
double cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}
double length(Vec a)
{
    return std::hypot(a.x, a.y);
}

struct Cubic {
    Vec p[4];
};

// A curve moved out, with the outer normals at its ends.
struct Moved_cubic {
    Cubic curve;
    Vec start_normal, end_normal;
};

// The unit normal on the outer side of a leg, for a figure of the given
// turning sense (+1 when its signed area is positive).
bool outerNormal(Vec leg, double sense, Vec& normal)
{
    const double len = length(leg);
    if (!(len > 0) || !std::isfinite(len))
        return false;
    normal = {sense * leg.y / len, -sense * leg.x / len};
    return true;
}

// The first leg of the curve with a direction, from its start; the last,
// into its end.
Vec startLeg(const Cubic& c)
{
    for (int i = 1; i < 4; ++i)
        if (length(c.p[i] - c.p[0]) > 0)
            return c.p[i] - c.p[0];
    return {};
}

Vec endLeg(const Cubic& c)
{
    for (int i = 2; i >= 0; --i)
        if (length(c.p[3] - c.p[i]) > 0)
            return c.p[3] - c.p[i];
    return {};
}

// Where the two legs' outer offsets by r meet: the point r out from the
// shared control point along the normals' bisector.
bool offsetCorner(Vec point, Vec n1, Vec n2, double r, Vec& out)
{
    const double agreement = 1 + dot(n1, n2);
    if (agreement < kLeastNormalAgreement)
        return false;
    out = point + (r / agreement) * (n1 + n2);
    return true;
}

// The curve moved r out along its normals, its inner control points where
// the moved legs of its control polygon meet; false where the moved curve
// would not follow the curve (a cusp, a leg turning back).
bool offsetCubic(const Cubic& c, double r, double sense, Moved_cubic& moved)
{
    Vec& n0 = moved.start_normal;
    Vec& n3 = moved.end_normal;
    if (!outerNormal(startLeg(c), sense, n0) || !outerNormal(endLeg(c), sense, n3))
        return false;
    Cubic& out = moved.curve;
    out.p[0] = c.p[0] + r * n0;
    out.p[3] = c.p[3] + r * n3;
    Vec n12;
    const Vec middle = c.p[2] - c.p[1];
    const Vec first = c.p[1] - c.p[0], last = c.p[3] - c.p[2];
    if (!outerNormal(middle, sense, n12)) {
        // Both inner control points at one place: the legs meet there.
        if (!offsetCorner(c.p[1], n0, n3, r, out.p[1]))
            return false;
        out.p[2] = out.p[1];
    } else {
        if (length(first) > 0) {
            if (!offsetCorner(c.p[1], n0, n12, r, out.p[1]))
                return false;
        } else {
            out.p[1] = out.p[0];
        }
        if (length(last) > 0) {
            if (!offsetCorner(c.p[2], n12, n3, r, out.p[2]))
                return false;
        } else {
            out.p[2] = out.p[3];
        }
    }
    for (int i = 0; i < 3; ++i)
        if (dot(out.p[i + 1] - out.p[i], c.p[i + 1] - c.p[i]) < 0)
            return false;
    return dot(out.p[3] - out.p[0], c.p[3] - c.p[0]) > 0;
}

// The arc of radius r round the centre from angle a0, turning by sweep
// (radians, |sweep| < 2 pi), as cubics of at most a quarter turn each.
void appendArc(Path& out, Vec centre, double r, double a0, double sweep)
{
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = a0;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + step;
        const Vec from{std::cos(a), std::sin(a)}, to{std::cos(b), std::sin(b)};
        const Vec c1 = centre + r * (from + k * Vec{-from.y, from.x});
        const Vec c2 = centre + r * (to - k * Vec{-to.y, to.x});
        const Vec end = centre + r * to;
        out.cubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
        a = b;
    }
}

}  // namespace

bool roundStrokedOutline(const Path& path, double half_width, Path& out)
{
    const std::vector<Path::Verb>& verbs = path.verbs();
    const std::vector<double>& points = path.points();
    if (!(half_width > 0) || !std::isfinite(half_width) || verbs.size() < 2 || verbs.front() != Path::Verb::move)
        return false;
    Cubic curves[kMostCurves];
    std::size_t count = 0;
    Vec at{points[0], points[1]};
    const Vec start = at;
    std::size_t p = 2;
    for (std::size_t v = 1; v < verbs.size(); ++v) {
        if (verbs[v] == Path::Verb::close && v + 1 == verbs.size())
            break;
        if (verbs[v] != Path::Verb::cubic || count == kMostCurves)
            return false;
        Cubic& c = curves[count++];
        c.p[0] = at;
        for (int i = 1; i < 4; ++i, p += 2)
            c.p[i] = {points[p], points[p + 1]};
        at = c.p[3];
    }
    // The figure ends where it starts, each control point a finite number.
    for (std::size_t i = 0; i < count; ++i)
        for (const Vec& q : curves[i].p)
            if (!std::isfinite(q.x) || !std::isfinite(q.y))
                return false;
    const double scale = std::max(1.0, std::abs(start.x) + std::abs(start.y));
    if (count < 2 || length(at - start) > scale * 1e-9)
        return false;
    curves[count - 1].p[3] = start;
    // Its turning sense from the signed area of its control polygon.
    double area = 0;
    for (std::size_t i = 0; i < count; ++i)
        for (int j = 0; j < 3; ++j)
            area += cross(curves[i].p[j], curves[i].p[j + 1]);
    if (!(std::abs(area) > 0))
        return false;
    const double sense = area > 0 ? 1 : -1;
    Moved_cubic moved[kMostCurves];
    for (std::size_t i = 0; i < count; ++i)
        if (!offsetCubic(curves[i], half_width, sense, moved[i]))
            return false;
    // A corner that turns inward would fold the outline over itself. The
    // normals turn as the legs do.
    for (std::size_t i = 0; i < count; ++i)
        if (sense * cross(moved[i].end_normal, moved[(i + 1) % count].start_normal) < -1e-6)
            return false;
    out.reset();
    out.moveTo(moved[0].curve.p[0].x, moved[0].curve.p[0].y);
    for (std::size_t i = 0; i < count; ++i) {
        const Cubic& m = moved[i].curve;
        out.cubicTo(m.p[1].x, m.p[1].y, m.p[2].x, m.p[2].y, m.p[3].x, m.p[3].y);
        // The round join at the corner into the next curve.
        const Vec n_in = moved[i].end_normal, n_out = moved[(i + 1) % count].start_normal;
        const double a0 = std::atan2(n_in.y, n_in.x);
        double sweep = std::atan2(n_out.y, n_out.x) - a0;
        if (sense > 0) {
            while (sweep < 0)
                sweep += 2 * kPi;
        } else {
            while (sweep > 0)
                sweep -= 2 * kPi;
        }
        if (std::abs(sweep) > 1e-9)
            appendArc(out, curves[i].p[3], half_width, a0, sweep);
    }
    out.close();
    return true;
}

}  // namespace platform::gfx
