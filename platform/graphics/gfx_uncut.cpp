#include "platform/graphics/gfx_internal.h"

#include <algorithm>
#include <cmath>

namespace platform::gfx {

namespace {

// Device pixels beyond a drawing's extents that it may reach: the fringe
// of subpixel text and the rounding of glyph places and edges.
constexpr int kFringe = 3;
// A larger drawing cut by the clip is drawn straight: copying its pixels
// would cost more than the paint.
constexpr std::int64_t kMostCopiedPixels = 1 << 16;

Pixel_box intersect(const Pixel_box& a, const Pixel_box& b)
{
    return Pixel_box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
}

// A user-space box's bounds on the target's pixels, as cairo_user_to_device
// and the target's whole-pixel device offset move its corners.
struct Device_bounds {
    double left, top, right, bottom;
};

Device_bounds deviceBounds(const cairo_matrix_t& m, int offset_x, int offset_y, double left, double top, double right,
                           double bottom)
{
    const double x_left = m.xx * left, x_right = m.xx * right, x_top = m.xy * top, x_bottom = m.xy * bottom;
    const double y_left = m.yx * left, y_right = m.yx * right, y_top = m.yy * top, y_bottom = m.yy * bottom;
    const double x0 = m.x0 + offset_x, y0 = m.y0 + offset_y;
    return Device_bounds{std::min(x_left, x_right) + std::min(x_top, x_bottom) + x0,
                         std::min(y_left, y_right) + std::min(y_top, y_bottom) + y0,
                         std::max(x_left, x_right) + std::max(x_top, x_bottom) + x0,
                         std::max(y_left, y_right) + std::max(y_top, y_bottom) + y0};
}

// Whether the bounds and their fringe lie inside the box: false for bounds
// that are not finite.
bool insideWithFringe(const Device_bounds& b, const Pixel_box& box)
{
    return b.left >= box.left + kFringe && b.top >= box.top + kFringe && b.right <= box.right - kFringe &&
           b.bottom <= box.bottom - kFringe;
}

// The bounds' reach in whole pixels with their fringe; false when they are
// not finite or too far.
bool deviceReach(const Device_bounds& b, Pixel_box& out)
{
    constexpr double kFarthest = 1 << 20;
    for (const double v : {b.left, b.top, b.right, b.bottom})
        if (!std::isfinite(v) || std::abs(v) > kFarthest)
            return false;
    out = Pixel_box{static_cast<int>(std::floor(b.left)) - kFringe, static_cast<int>(std::floor(b.top)) - kFringe,
                    static_cast<int>(std::ceil(b.right)) + kFringe, static_cast<int>(std::ceil(b.bottom)) + kFringe};
    return true;
}

// Whether the canvas draws onto an ARGB image it can copy, as the copy can
// repeat.
bool copyableTarget(Canvas::Impl& canvas)
{
    const Raster_target& raster = rasterTarget(canvas);
    return raster.image && raster.format == CAIRO_FORMAT_ARGB32;
}

// The clip's bounds on the target's pixels, asked of cairo once per clip:
// the clip changes only at clipRect and restore, which number it.
const Pixel_box& clipBounds(Canvas::Impl& canvas)
{
    if (!canvas.uncut_clip_known || canvas.uncut_clip_id != canvas.clip) {
        cairo_t* cr = canvas.cr;
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_identity_matrix(cr);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        cairo_set_matrix(cr, &m);
        // Without a matrix, user space is the pixels less the device offset.
        const Raster_target& raster = canvas.raster_target;
        const int ox = raster.offset_x, oy = raster.offset_y;
        const Pixel_box extents{static_cast<int>(std::floor(x0)) + ox, static_cast<int>(std::floor(y0)) + oy,
                                static_cast<int>(std::ceil(x1)) + ox, static_cast<int>(std::ceil(y1)) + oy};
        canvas.uncut_clip = intersect(Pixel_box{0, 0, raster.width, raster.height}, extents);
        canvas.uncut_clip_id = canvas.clip;
        canvas.uncut_clip_known = true;
    }
    return canvas.uncut_clip;
}

}  // namespace

Uncut_drawing::Uncut_drawing(Canvas::Impl& canvas, bool known, double left, double top, double right, double bottom)
    : m_canvas(canvas), m_on(canvas.cr)
{
    cairo_t* cr = canvas.cr;
    if (!known || !copyableTarget(canvas))
        return;
    if (!(right > left) && !(bottom > top))
        return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const int ox = canvas.raster_target.offset_x, oy = canvas.raster_target.offset_y;
    const Device_bounds bounds = deviceBounds(m, ox, oy, left, top, right, bottom);
    const Pixel_box& clip = clipBounds(canvas);
    // Most drawings lie inside the clip, with their fringe.
    if (insideWithFringe(bounds, clip))
        return;
    Pixel_box reach;
    if (!deviceReach(bounds, reach))
        return;
    const Pixel_box shown = intersect(reach, clip);
    if (shown.empty()) {
        m_on = nullptr;
        return;
    }
    const int width = reach.right - reach.left, height = reach.bottom - reach.top;
    if (std::int64_t{width} * height > kMostCopiedPixels)
        return;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return;
    }
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    // The pixels under the drawing (transparent beyond the surface; only
    // those inside the clip come back). The target as a source is placed by
    // its user space.
    cairo_t* fill = cairo_create(copy);
    cairo_set_operator(fill, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(fill, target, ox - reach.left, oy - reach.top);
    cairo_paint(fill);
    cairo_destroy(fill);
    // Drawn as on the target: the copy's device is the target's, moved by
    // whole pixels.
    cairo_surface_set_device_offset(copy, ox - reach.left, oy - reach.top);
    cairo_t* on = cairo_create(copy);
    cairo_set_matrix(on, &m);
    cairo_set_source(on, cairo_get_source(cr));
    cairo_set_antialias(on, cairo_get_antialias(cr));
    cairo_set_scaled_font(on, cairo_get_scaled_font(cr));
    m_copy = copy;
    m_on = on;
    m_reach = reach;
    m_shown = shown;
}

Uncut_drawing::~Uncut_drawing()
{
    finish();
}

void Uncut_drawing::finish()
{
    if (m_copy == nullptr)
        return;
    cairo_destroy(m_on);
    m_on = nullptr;
    cairo_surface_flush(m_copy);
    cairo_surface_set_device_offset(m_copy, 0, 0);
    cairo_t* cr = m_canvas.cr;
    const int ox = m_canvas.raster_target.offset_x, oy = m_canvas.raster_target.offset_y;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_copy, m_reach.left - ox, m_reach.top - oy);
    cairo_rectangle(cr, m_shown.left - ox, m_shown.top - oy, m_shown.right - m_shown.left,
                    m_shown.bottom - m_shown.top);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(m_copy);
    m_copy = nullptr;
}

void showGlyphsUncut(Canvas::Impl& canvas, const cairo_glyph_t* glyphs, int count, const Box& ink)
{
    if (count <= 0)
        return;
    Uncut_drawing uncut(canvas, cairo_status(canvas.cr) == CAIRO_STATUS_SUCCESS, ink.left, ink.top, ink.right,
                        ink.bottom);
    if (cairo_t* on = uncut.context())
        cairo_show_glyphs(on, glyphs, count);
    uncut.finish();
}

void showGlyphsUncut(Canvas::Impl& canvas, const cairo_glyph_t* glyphs, int count)
{
    if (count <= 0)
        return;
    cairo_text_extents_t e;
    cairo_glyph_extents(canvas.cr, glyphs, count, &e);
    // The bearings are from the first glyph's place.
    const double x = glyphs[0].x + e.x_bearing, y = glyphs[0].y + e.y_bearing;
    showGlyphsUncut(canvas, glyphs, count, Box{x, y, x + e.width, y + e.height});
}

}  // namespace platform::gfx
