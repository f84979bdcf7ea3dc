// The outline as a polygon, and the exact hit test: the outline is
// rasterised into unit cells with area coverage, and a point hits when the
// cell it falls in (coordinates truncated) is covered.

#include "ui-interface/ui_interface_area.h"

#include <algorithm>
#include <cmath>

namespace {

// A cell counts as covered from this share of its area on (one step of an
// 8-bit coverage value).
constexpr double kCoveredShare = 1.0 / 256.0;
// Curves are flattened into chords no longer than this, in units.
constexpr float kFlatteningStep = 0.25f;
// With 0.25-unit chords this cap is reached at a length of 64 units; chords of longer curves grow
// instead of multiplying.
constexpr int kMaxCurveChords = 256;

// Appends the chord ends of a cubic Bezier but not p0, which the caller already has as its last
// point. The points come by value because p0 may be an element of `out`, which push_back can
// reallocate.
void appendCurve(std::vector<UI_point>& out, UI_point p0, UI_point p1, UI_point p2, UI_point p3)
{
    const auto dist = [](UI_point a, UI_point b) { return std::hypot(b.x - a.x, b.y - a.y); };
    // The control polygon is never shorter than the curve, so the chord count errs on the fine
    // side: a length of 3 gives 12 chords. A length of 0 still gives one, which keeps the division
    // by `chords` valid.
    const float length = dist(p0, p1) + dist(p1, p2) + dist(p2, p3);
    const int chords = std::clamp(int(std::ceil(length / kFlatteningStep)), 1, kMaxCurveChords);
    for (int i = 1; i <= chords; ++i) {
        const float t = float(i) / float(chords), u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

// Signed area of the polygon clipped to [x0, x0 + 1] x [y0, y0 + 1].
double cellCoverage(const std::vector<UI_point>& polygon, double x0, double y0)
{
    struct P {
        double x, y;
    };
    std::vector<P> subject;
    subject.reserve(polygon.size());
    for (const UI_point& p : polygon)
        subject.push_back({p.x, p.y});
    // Clips against one half-plane, keeping inside points and adding the crossing wherever an edge
    // changes side. `cut` runs only for such edges, so its divisor is not zero.
    const auto clip = [&](auto inside, auto cut) {
        std::vector<P> result;
        for (std::size_t i = 0; i < subject.size(); ++i) {
            // Index 0 takes the last point as its predecessor, which closes the outline.
            const P cur = subject[i], prev = subject[(i + subject.size() - 1) % subject.size()];
            const bool inCur = inside(cur), inPrev = inside(prev);
            if (inCur) {
                if (!inPrev)
                    result.push_back(cut(prev, cur));
                result.push_back(cur);
            } else if (inPrev) {
                result.push_back(cut(prev, cur));
            }
        }
        subject.swap(result);
    };
    const auto atX = [](double x) {
        return [x](P a, P b) { return P{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    const auto atY = [](double y) {
        return [y](P a, P b) { return P{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    const double x1 = x0 + 1, y1 = y0 + 1;
    clip([x0](P p) { return p.x >= x0; }, atX(x0));
    if (!subject.empty())
        clip([x1](P p) { return p.x <= x1; }, atX(x1));
    if (!subject.empty())
        clip([y0](P p) { return p.y >= y0; }, atY(y0));
    if (!subject.empty())
        clip([y1](P p) { return p.y <= y1; }, atY(y1));
    // Shoelace sum: a fully covered cell gives 1 or -1 depending on winding direction, and an
    // empty polygon gives 0.
    double area = 0;
    for (std::size_t i = 0; i < subject.size(); ++i) {
        const P a = subject[i], b = subject[(i + 1) % subject.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

}  // namespace

std::vector<UI_point> UI_interface_area::outlinePolygon(float scale) const
{
    const UI_point o = m_internal_loc;
    // The start point is not repeated at the end; cellCoverage joins last to first.
    std::vector<UI_point> polygon{o};
    for (const UI_bezier_segment& seg : m_segments) {
        const UI_point end{o.x + seg.m_end_x * scale, o.y + seg.m_end_y * scale};
        if (seg.m_is_curve)
            appendCurve(polygon, polygon.back(), {o.x + seg.m_cp1_x * scale, o.y + seg.m_cp1_y * scale},
                        {o.x + seg.m_cp2_x * scale, o.y + seg.m_cp2_y * scale}, end);
        else
            polygon.push_back(end);
    }
    return polygon;
}

// `outArea` is written only on a hit.
bool UI_interface_area::hitTest(float x, float y, UI_interface_area** outArea)
{
    const float s = effectiveScale();
    UI_rect r{m_internal_loc.x, m_internal_loc.y, snap(s * m_width), snap(s * m_height)};
    const float hpad = m_clickable_horz_padding, vpad = m_clickable_vert_padding;
    const bool padded = hpad != 0.0f || vpad != 0.0f;
    if (padded) {
        // With a scale of 1, a padding of 4 and a shift of 1, the left edge moves by -3 and the
        // width grows by 8.
        const float a = m_auto_scale;
        r.width += 2 * a * hpad;
        r.height += 2 * a * vpad;
        r.x += a * (m_clickable_horz_shift - hpad);
        r.y += a * (m_clickable_vert_shift - vpad);
    }
    if (x < r.x || x > r.x + r.width || y < r.y || y > r.y + r.height || m_segments.empty())
        return false;
    // A padded area answers for its whole rectangle; only an unpadded one is tested against its
    // outline.
    if (!padded) {
        const std::vector<UI_point> polygon = outlinePolygon(s);
        // Point (10.7, 5.2) tests the cell from (10, 5) to (11, 6). The absolute value makes
        // either winding direction count.
        if (std::abs(cellCoverage(polygon, std::trunc(x), std::trunc(y))) < kCoveredShare)
            return false;
    }
    if (outArea)
        *outArea = this;
    return true;
}
