#include "platform/graphics/gfx_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::gfx {

namespace {

// Device pixels beyond a drawing's extents that it may reach: the fringe
// of subpixel text and the rounding of glyph places and edges.
constexpr int kFringe = 3;
// A larger drawing cut by the clip is drawn straight: copying its pixels
// would cost more than the paint.
constexpr std::int64_t kMostCopiedPixels = 1 << 16;

struct Device_box {
    int left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Device_box&) const = default;
};

Device_box intersect(const Device_box& a, const Device_box& b)
{
    return Device_box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
}

// A user-space box's reach in device pixels; false when it is empty, not
// finite or too far.
bool deviceReach(cairo_t* cr, double left, double top, double right, double bottom, Device_box& out)
{
    constexpr double kFarthest = 1 << 20;
    if (!(right > left) && !(bottom > top))
        return false;
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const double ux : {left, right})
        for (const double uy : {top, bottom}) {
            double x = ux, y = uy;
            cairo_user_to_device(cr, &x, &y);
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    for (const double v : {x0, y0, x1, y1})
        if (!std::isfinite(v) || std::abs(v) > kFarthest)
            return false;
    out = Device_box{static_cast<int>(std::floor(x0)) - kFringe, static_cast<int>(std::floor(y0)) - kFringe,
                     static_cast<int>(std::ceil(x1)) + kFringe, static_cast<int>(std::ceil(y1)) + kFringe};
    return true;
}

// The clip's bounds in device pixels, within the surface.
Device_box clipBounds(cairo_t* cr, cairo_surface_t* target)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_set_matrix(cr, &m);
    const Device_box surface{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
    return intersect(surface, Device_box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                                         static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))});
}

// Whether the context draws straight onto an image surface of its own
// device, as the copy can repeat.
bool copyable(cairo_t* cr)
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    double offset_x = 0, offset_y = 0;
    cairo_surface_get_device_offset(target, &offset_x, &offset_y);
    return offset_x == 0 && offset_y == 0;
}

}  // namespace

void drawUncut(cairo_t* cr, bool known, double left, double top, double right, double bottom,
               const std::function<void(cairo_t*)>& draw)
{
    Device_box reach{};
    if (!known || !copyable(cr) || !deviceReach(cr, left, top, right, bottom, reach)) {
        draw(cr);
        return;
    }
    cairo_surface_t* target = cairo_get_target(cr);
    const Device_box shown = intersect(reach, clipBounds(cr, target));
    if (shown.empty())
        return;
    const int width = reach.right - reach.left, height = reach.bottom - reach.top;
    if (shown == reach || std::int64_t{width} * height > kMostCopiedPixels) {
        draw(cr);
        return;
    }
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        draw(cr);
        return;
    }
    cairo_surface_flush(target);
    // The pixels under the drawing (transparent beyond the surface; only
    // those inside the clip come back).
    cairo_t* fill = cairo_create(copy);
    cairo_set_operator(fill, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(fill, target, -reach.left, -reach.top);
    cairo_paint(fill);
    cairo_destroy(fill);
    // Drawn as on the target: the copy's device is the target's, moved by
    // whole pixels.
    cairo_surface_set_device_offset(copy, -reach.left, -reach.top);
    cairo_t* on = cairo_create(copy);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_set_matrix(on, &m);
    cairo_set_source(on, cairo_get_source(cr));
    cairo_set_antialias(on, cairo_get_antialias(cr));
    cairo_set_scaled_font(on, cairo_get_scaled_font(cr));
    draw(on);
    cairo_destroy(on);
    cairo_surface_flush(copy);
    cairo_surface_set_device_offset(copy, 0, 0);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, copy, reach.left, reach.top);
    cairo_rectangle(cr, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(copy);
}

void showGlyphsUncut(cairo_t* cr, const cairo_glyph_t* glyphs, int count)
{
    if (count <= 0)
        return;
    cairo_text_extents_t e;
    cairo_glyph_extents(cr, glyphs, count, &e);
    // The bearings are from the first glyph's place.
    const double x = glyphs[0].x + e.x_bearing, y = glyphs[0].y + e.y_bearing;
    drawUncut(cr, cairo_status(cr) == CAIRO_STATUS_SUCCESS, x, y, x + e.width, y + e.height,
              [&](cairo_t* on) { cairo_show_glyphs(on, glyphs, count); });
}

}  // namespace platform::gfx
