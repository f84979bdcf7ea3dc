#include "platform/graphics/gfx_canvas.h"

#include "platform/graphics/gfx_internal.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

namespace platform::gfx {

namespace {

bool finite(double v)
{
    return std::isfinite(v);
}

cairo_antialias_t textAntialias(const Paint& paint)
{
    if (!paint.antialias)
        return CAIRO_ANTIALIAS_NONE;
    return paint.subpixel_text ? CAIRO_ANTIALIAS_SUBPIXEL : CAIRO_ANTIALIAS_GRAY;
}

// A drawing of an image at its own size onto whole pixels, off them only by
// the rounding of a float scale, is made exact: cairo then copies its pixels
// rather than filtering every one of them.
void snapToPixelGrid(cairo_t* cr, int width, int height)
{
    constexpr double kSlack = 1.0 / 1024;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0)
        return;
    const double x0 = std::round(m.x0), y0 = std::round(m.y0);
    if (std::abs(m.xx - 1) * width > kSlack || std::abs(m.yy - 1) * height > kSlack || std::abs(m.x0 - x0) > kSlack ||
        std::abs(m.y0 - y0) > kSlack)
        return;
    cairo_matrix_t exact;
    cairo_matrix_init_translate(&exact, x0, y0);
    cairo_set_matrix(cr, &exact);
}

// Whether every row of the image is one colour; looked at once.
bool rowsUniform(const Image::Impl& image)
{
    int known = image.rows_uniform.load(std::memory_order_relaxed);
    if (known < 0) {
        known = 1;
        for (int y = 0; y < image.height && known; ++y) {
            const std::uint32_t* row = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
            for (int x = 1; x < image.width; ++x)
                if (row[x] != row[0]) {
                    known = 0;
                    break;
                }
        }
        image.rows_uniform.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

// A drawing that only stretches the image along x, its rows on whole device
// rows: a filter that runs along a row of one colour gives that colour, so
// the image's first column drawn over the same rectangle with the nearest
// pixel gives the same picture without filtering every pixel.
bool stretchesRowsOnly(cairo_t* cr, int width, int height)
{
    constexpr double kSlack = 1.0 / 1024;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return width > 1 && m.xy == 0 && m.yx == 0 && std::abs(m.xx) >= 1 &&
           std::abs(std::abs(m.yy) - 1) * height <= kSlack && std::abs(m.y0 - std::round(m.y0)) <= kSlack;
}

// Whether the context draws pixels (an image or a window) rather than a
// page description.
bool drawsPixels(cairo_t* cr)
{
    const cairo_surface_type_t target = cairo_surface_get_type(cairo_get_target(cr));
    return target == CAIRO_SURFACE_TYPE_IMAGE || target == CAIRO_SURFACE_TYPE_XCB;
}

cairo_filter_t cairoFilter(Filter filter)
{
    return filter == Filter::best ? CAIRO_FILTER_BEST : filter == Filter::good ? CAIRO_FILTER_GOOD : CAIRO_FILTER_FAST;
}

// The device rectangle of a drawing that shrinks the image, axis-aligned,
// onto whole device pixels on a raster target; false for any other drawing.
bool shrinksOntoWholePixels(cairo_t* cr, const Image::Impl& image, int& left, int& top, int& width, int& height)
{
    constexpr double kSlack = 1.0 / 1024;
    if (!drawsPixels(cr))
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0)
        return false;
    const double x0 = std::min(m.x0, m.x0 + m.xx * image.width), x1 = std::max(m.x0, m.x0 + m.xx * image.width);
    const double y0 = std::min(m.y0, m.y0 + m.yy * image.height), y1 = std::max(m.y0, m.y0 + m.yy * image.height);
    for (double edge : {x0, x1, y0, y1})
        if (!finite(edge) || std::abs(edge - std::round(edge)) > kSlack || std::abs(edge) > kMaxImageSide * 4.0)
            return false;
    left = int(std::round(x0));
    top = int(std::round(y0));
    width = int(std::round(x1)) - left;
    height = int(std::round(y1)) - top;
    return width > 0 && height > 0 && width <= image.width && height <= image.height &&
           (width < image.width || height < image.height);
}

// The image filtered at the drawing's size and orientation, made on the
// first drawing and kept with the image (a few sizes): a referenced surface
// of width x height, or null when it cannot be made.
cairo_surface_t* scaledCopy(cairo_t* cr, const Image::Impl& image, Filter filter, int left, int top, int width,
                            int height)
{
    constexpr std::size_t kKeptSizes = 4;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool flip_x = m.xx < 0, flip_y = m.yy < 0;
    std::lock_guard<std::mutex> lock(image.scaled_lock);
    for (const Image::Impl::ScaledCopy& copy : image.scaled)
        if (copy.width == width && copy.height == height && copy.flip_x == flip_x && copy.flip_y == flip_y &&
            copy.filter == filter)
            return cairo_surface_reference(copy.surface);
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(made);
        return nullptr;
    }
    // The same transform as on the target, moved by whole pixels: every
    // pixel of the copy is the filtered pixel the target would get.
    cairo_t* c = cairo_create(made);
    cairo_matrix_t at = m;
    at.x0 -= left;
    at.y0 -= top;
    cairo_set_matrix(c, &at);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, image.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c), cairoFilter(filter));
    cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
    cairo_rectangle(c, 0, 0, image.width, image.height);
    cairo_fill(c);
    cairo_destroy(c);
    cairo_surface_flush(made);
    if (image.scaled.size() >= kKeptSizes) {
        cairo_surface_destroy(image.scaled.front().surface);
        image.scaled.erase(image.scaled.begin());
    }
    image.scaled.push_back({width, height, flip_x, flip_y, filter, made});
    return cairo_surface_reference(made);
}

// A double on cairo's device grid (24.8 fixed point), rounded as cairo
// rounds when it takes a coordinate in.
double onFixedGrid(double v)
{
    constexpr double kFixedOne = 256.0;
    return std::nearbyint(v * kFixedOne) / kFixedOne;
}

// The device boxes that a stroke covers when it is made only of figures of
// one horizontal or vertical segment (open with butt or square caps, or
// butt-capped and closed back onto its start) under a matrix without
// rotation: cairo strokes such lines as boxes of its grid, so filling the
// same boxes gives the same pixels and skips the stroker. False for any other stroke, or boxes that
// overlap (a stroke covers their union once; separate fills would not).
constexpr std::size_t kMostStrokeBoxes = 8;
struct Stroke_boxes {
    Box boxes[kMostStrokeBoxes];
    std::size_t count = 0;
};

bool strokeAsBoxes(const Path& path, const Paint& paint, const cairo_matrix_t& m, Stroke_boxes& out)
{
    if (m.xy != 0 || m.yx != 0 || !paint.antialias || !(paint.stroke_width > 0) || paint.cap == LineCap::round)
        return false;
    const double half_x = onFixedGrid(std::abs(m.xx) * paint.stroke_width / 2.0);
    const double half_y = onFixedGrid(std::abs(m.yy) * paint.stroke_width / 2.0);
    const std::vector<Path::Verb>& verbs = path.verbs();
    const double* p = path.points().data();
    std::size_t v = 0;
    out.count = 0;
    while (v < verbs.size()) {
        if (verbs[v] != Path::Verb::move || v + 1 >= verbs.size() || verbs[v + 1] != Path::Verb::line ||
            out.count == kMostStrokeBoxes)
            return false;
        const bool closed = v + 2 < verbs.size() && verbs[v + 2] == Path::Verb::close;
        // A closed figure turns back at both ends, where cairo's stroker
        // gives the box of a butt-capped line for mitred joins (and something
        // else for other joins or square caps).
        if (closed && (paint.join != LineJoin::miter || paint.cap != LineCap::butt))
            return false;
        const double x0 = onFixedGrid(m.xx * p[0] + m.x0), y0 = onFixedGrid(m.yy * p[1] + m.y0);
        const double x1 = onFixedGrid(m.xx * p[2] + m.x0), y1 = onFixedGrid(m.yy * p[3] + m.y0);
        p += 4;
        v += closed ? 3 : 2;
        const double cap_x = paint.cap == LineCap::square ? half_x : 0.0;
        const double cap_y = paint.cap == LineCap::square ? half_y : 0.0;
        Box box;
        if (y0 == y1 && x0 != x1) {
            box = Box{std::min(x0, x1) - cap_x, y0 - half_y, std::max(x0, x1) + cap_x, y0 + half_y};
        } else if (x0 == x1 && y0 != y1) {
            box = Box{x0 - half_x, std::min(y0, y1) - cap_y, x0 + half_x, std::max(y0, y1) + cap_y};
        } else {
            return false;
        }
        if (!finite(box.left) || !finite(box.top) || !finite(box.right) || !finite(box.bottom))
            return false;
        for (std::size_t i = 0; i < out.count; ++i) {
            const Box& o = out.boxes[i];
            if (box.left < o.right && o.left < box.right && box.top < o.bottom && o.top < box.bottom)
                return false;
        }
        out.boxes[out.count++] = box;
    }
    return out.count > 0;
}

}  // namespace

void setSource(cairo_t* cr, Argb color)
{
    cairo_set_source_rgba(cr, redOf(color) / 255.0, greenOf(color) / 255.0, blueOf(color) / 255.0,
                          alphaOf(color) / 255.0);
}

// Linear text: outlines and advances unhinted, so text measures the same at
// every scale.
cairo_font_options_t* textOptions(cairo_antialias_t antialias)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    return options;
}

// One set for each of textAntialias's three modes.
const cairo_font_options_t* sharedTextOptions(cairo_antialias_t antialias)
{
    static cairo_font_options_t* const gray = textOptions(CAIRO_ANTIALIAS_GRAY);
    static cairo_font_options_t* const none = textOptions(CAIRO_ANTIALIAS_NONE);
    static cairo_font_options_t* const subpixel = textOptions(CAIRO_ANTIALIAS_SUBPIXEL);
    return antialias == CAIRO_ANTIALIAS_NONE ? none : antialias == CAIRO_ANTIALIAS_SUBPIXEL ? subpixel : gray;
}

void appendPath(cairo_t* cr, const Path& path)
{
    cairo_new_path(cr);
    const double* p = path.points().data();
    for (Path::Verb verb : path.verbs()) {
        switch (verb) {
        case Path::Verb::move:
            cairo_move_to(cr, p[0], p[1]);
            p += 2;
            break;
        case Path::Verb::line:
            cairo_line_to(cr, p[0], p[1]);
            p += 2;
            break;
        case Path::Verb::cubic:
            cairo_curve_to(cr, p[0], p[1], p[2], p[3], p[4], p[5]);
            p += 6;
            break;
        case Path::Verb::close:
            cairo_close_path(cr);
            break;
        }
    }
}

cairo_line_cap_t cairoCap(LineCap cap)
{
    switch (cap) {
    case LineCap::square:
        return CAIRO_LINE_CAP_SQUARE;
    case LineCap::round:
        return CAIRO_LINE_CAP_ROUND;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

cairo_line_join_t cairoJoin(LineJoin join)
{
    switch (join) {
    case LineJoin::bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case LineJoin::round:
        return CAIRO_LINE_JOIN_ROUND;
    default:
        return CAIRO_LINE_JOIN_MITER;
    }
}

std::unique_ptr<Canvas> makeCanvas(cairo_t* cr)
{
    return std::make_unique<Canvas>(std::make_unique<Canvas::Impl>(cr));
}

Canvas::Canvas(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Canvas::~Canvas() = default;

void Canvas::save()
{
    cairo_save(m_impl->cr);
    ++m_impl->save_depth;
    m_impl->saved_clips.push_back(m_impl->clip);
}

void Canvas::restore()
{
    if (m_impl->save_depth == 0)
        return;
    const std::uint64_t clip = m_impl->saved_clips.back();
    m_impl->saved_clips.pop_back();
    // Held items are drawn under the clip they were held under.
    if (clip != m_impl->clip && m_impl->batch.holding())
        flushBatch(*m_impl);
    m_impl->clip = clip;
    cairo_restore(m_impl->cr);
    --m_impl->save_depth;
}

// A singular matrix would put the cairo context into a permanent error
// state, so degenerate transforms are refused.
void Canvas::translate(double dx, double dy)
{
    if (finite(dx) && finite(dy))
        cairo_translate(m_impl->cr, dx, dy);
}

void Canvas::scale(double sx, double sy)
{
    if (finite(sx) && finite(sy) && sx != 0 && sy != 0)
        cairo_scale(m_impl->cr, sx, sy);
}

void Canvas::rotate(double radians)
{
    if (finite(radians))
        cairo_rotate(m_impl->cr, radians);
}

void Canvas::setMatrix(const Matrix& m)
{
    const double det = m.xx * m.yy - m.xy * m.yx;
    if (!finite(det) || det == 0 || !finite(m.x0) || !finite(m.y0))
        return;
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    cairo_set_matrix(m_impl->cr, &cm);
}

Matrix Canvas::matrix() const
{
    cairo_matrix_t cm;
    cairo_get_matrix(m_impl->cr, &cm);
    return Matrix{cm.xx, cm.yx, cm.xy, cm.yy, cm.x0, cm.y0};
}

void Canvas::clipRect(double x, double y, double w, double h)
{
    if (!finite(x) || !finite(y) || !finite(w) || !finite(h))
        return;
    if (m_impl->batch.holding())
        flushBatch(*m_impl);
    m_impl->clip = ++m_impl->next_clip;
    cairo_t* cr = m_impl->cr;
    const cairo_antialias_t before = cairo_get_antialias(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_antialias(cr, before);
}

namespace {

// Draws a stroke that strokeAsBoxes takes as boxes: in place where it can,
// else as cairo's fill of the boxes; false, drawing nothing, for any other.
bool drawStrokeAsBoxes(Canvas::Impl& canvas, const Path& path, const Paint& paint)
{
    cairo_t* cr = canvas.cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Stroke_boxes boxes;
    if (!strokeAsBoxes(path, paint, m, boxes))
        return false;
    if (fillBoxesInPlace(canvas, boxes.boxes, boxes.count, paint.color))
        return true;
    cairo_save(cr);
    setSource(cr, paint.color);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (std::size_t i = 0; i < boxes.count; ++i) {
        const Box& b = boxes.boxes[i];
        cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

}  // namespace

void Canvas::drawPath(const Path& path, const Paint& paint, PaintStyle style)
{
    if (path.empty())
        return;
    const bool stroke_drawn = style == PaintStyle::stroke && finite(paint.stroke_width) && paint.stroke_width >= 0;
    if (m_impl->batching) {
        if (stroke_drawn && alphaOf(paint.color) == 0xFF) {
            holdStroke(*m_impl, path, paint);
            return;
        }
        if (style == PaintStyle::fill && alphaOf(paint.color) == 0xFF && fillIsHeld(path)) {
            holdFill(*m_impl, path, paint);
            return;
        }
        if (m_impl->batch.holding() && !batchTakes(*m_impl, paint.color))
            flushBatch(*m_impl);
    }
    cairo_t* cr = m_impl->cr;
    if (stroke_drawn && !m_impl->batching && drawStrokeAsBoxes(*m_impl, path, paint))
        return;
    cairo_save(cr);
    setSource(cr, paint.color);
    cairo_set_antialias(cr, paint.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    if (style == PaintStyle::fill || stroke_drawn) {
        // The points' bounds hold the figures; a stroke reaches past them by
        // at most its miter.
        const std::vector<double>& points = path.points();
        double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            x0 = std::min(x0, points[i]);
            x1 = std::max(x1, points[i]);
            y0 = std::min(y0, points[i + 1]);
            y1 = std::max(y1, points[i + 1]);
        }
        const double reach = stroke_drawn ? paint.stroke_width / 2 * std::max(kMiterLimit, std::sqrt(2.0)) : 0;
        // An edge the clip cuts is rounded otherwise than drawn whole.
        Uncut_drawing uncut(*m_impl, drawsPixels(cr) && !points.empty(), x0 - reach, y0 - reach, x1 + reach,
                            y1 + reach);
        if (cairo_t* on = uncut.context()) {
            appendPath(on, path);
            if (style == PaintStyle::fill) {
                cairo_set_fill_rule(on, CAIRO_FILL_RULE_WINDING);
                cairo_fill(on);
            } else {
                cairo_set_line_width(on, paint.stroke_width);
                cairo_set_line_cap(on, cairoCap(paint.cap));
                cairo_set_line_join(on, cairoJoin(paint.join));
                cairo_set_miter_limit(on, kMiterLimit);
                cairo_stroke(on);
            }
        }
        uncut.finish();
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void Canvas::drawFilledAndStroked(const Path& path, const Paint& fill, const Paint& stroke)
{
    // Pixels the fill's edge covers in part are covered again by the stroke
    // over it; one fill of the widened figure covers them once, and costs a
    // fraction of cairo's stroke of the curves.
    const bool one_figure = fill.color == stroke.color && alphaOf(fill.color) == 0xFF && fill.antialias &&
                            stroke.antialias && stroke.join == LineJoin::round && finite(stroke.stroke_width) &&
                            stroke.stroke_width > 0 && drawsPixels(m_impl->cr);
    if (one_figure) {
        thread_local Path outline;
        if (roundStrokedOutline(path, stroke.stroke_width / 2, outline)) {
            drawPath(outline, fill, PaintStyle::fill);
            return;
        }
    }
    drawPath(path, fill, PaintStyle::fill);
    drawPath(path, stroke, PaintStyle::stroke);
}

void Canvas::clear(Argb color)
{
    if (m_impl->batch.holding())
        flushBatch(*m_impl);
    cairo_t* cr = m_impl->cr;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSource(cr, color);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Canvas::drawImage(const Image& image, double x, double y, double w, double h, Filter filter)
{
    if (!finite(x) || !finite(y) || !finite(w) || !finite(h) || w == 0 || h == 0)
        return;
    if (m_impl->batch.holding())
        flushBatch(*m_impl);
    cairo_surface_t* source = image.impl().surface;
    cairo_t* cr = m_impl->cr;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / image.width(), h / image.height());
    snapToPixelGrid(cr, image.width(), image.height());
    cairo_surface_t* column = nullptr;
    if (stretchesRowsOnly(cr, image.width(), image.height()) && rowsUniform(image.impl())) {
        column = cairo_image_surface_create_for_data(cairo_image_surface_get_data(source),
                                                     cairo_image_surface_get_format(source), 1, image.height(),
                                                     cairo_image_surface_get_stride(source));
        if (cairo_surface_status(column) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(column);
            column = nullptr;
        }
    }
    int left = 0, top = 0, width = 0, height = 0;
    if (!column && filter != Filter::fast && shrinksOntoWholePixels(cr, image.impl(), left, top, width, height)) {
        if (cairo_surface_t* copy = scaledCopy(cr, image.impl(), filter, left, top, width, height)) {
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, copy, left, top);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_new_path(cr);
            cairo_rectangle(cr, left, top, width, height);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_surface_destroy(copy);
            return;
        }
    }
    if (column) {
        cairo_set_source_surface(cr, column, 0, 0);
        cairo_matrix_t across;
        cairo_matrix_init_scale(&across, 1.0 / image.width(), 1.0);
        cairo_pattern_set_matrix(cairo_get_source(cr), &across);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    } else {
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), cairoFilter(filter));
    }
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image.width(), image.height());
    cairo_fill(cr);
    cairo_restore(cr);
    if (column)
        cairo_surface_destroy(column);
}

namespace {

// A text longer than this goes a piece at a time, so that the glyphs it
// holds follow what can show, not what it holds.
constexpr std::size_t kTextPieceUnits = 1024;

}  // namespace

void Canvas::drawText(const Typeface& face, double size, std::u16string_view text, double x, double y,
                      const Paint& paint)
{
    if (text.empty() || !finite(size) || size <= 0 || !finite(x) || !finite(y))
        return;
    cairo_t* cr = m_impl->cr;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Upright text runs to the right: the pieces past the clip's right edge
    // cannot show. Turned or mirrored text goes whole.
    if (text.size() > kTextPieceUnits && matrix.xy == 0 && matrix.yx == 0 && matrix.xx > 0) {
        double left = 0, top = 0, right = 0, bottom = 0;
        cairo_clip_extents(cr, &left, &top, &right, &bottom);
        double pen = x;
        for (std::size_t at = 0; at < text.size() && pen <= right;) {
            std::size_t units = std::min(kTextPieceUnits, text.size() - at);
            // A surrogate pair stays in one piece.
            if (at + units < text.size() && text[at + units - 1] >= 0xD800 && text[at + units - 1] < 0xDC00)
                --units;
            const std::u16string_view piece = text.substr(at, units);
            drawText(face, size, piece, pen, y, paint);
            pen += measureText(face, size, piece).advance;
            at += units;
        }
        return;
    }
    if (!m_impl->batching && cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE &&
        showCachedGlyphs(*m_impl, face.impl().face, size, textAntialias(paint), text, x, y, paint.color))
        return;
    const std::string utf8 = toUtf8(text);
    if (utf8.empty())
        return;
    if (m_impl->batching) {
        if (alphaOf(paint.color) == 0xFF) {
            holdText(*m_impl, face.impl().face, size, textAntialias(paint), utf8, x, y, paint.color);
            return;
        }
        if (m_impl->batch.holding())
            flushBatch(*m_impl);
    }
    cairo_save(cr);
    setSource(cr, paint.color);
    cairo_set_font_face(cr, face.impl().face);
    cairo_set_font_size(cr, size);
    cairo_set_font_options(cr, sharedTextOptions(textAntialias(paint)));
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    // Most texts are a glyph or a word: cairo fills these buffers when they
    // are large enough and makes its own otherwise.
    constexpr int kHeldGlyphs = 32;
    cairo_glyph_t held_glyphs[kHeldGlyphs];
    cairo_text_cluster_t held_clusters[kHeldGlyphs];
    cairo_glyph_t* glyphs = held_glyphs;
    int glyph_count = kHeldGlyphs;
    cairo_text_cluster_t* clusters = held_clusters;
    int cluster_count = kHeldGlyphs;
    cairo_text_cluster_flags_t flags{};
    // The clusters carry the text into PDF output, so it can be searched and
    // copied; pixels have no use for them.
    const bool pixels = drawsPixels(cr);
    if (cairo_scaled_font_text_to_glyphs(scaled, x, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &glyph_count, pixels ? nullptr : &clusters, pixels ? nullptr : &cluster_count,
                                         &flags) == CAIRO_STATUS_SUCCESS) {
        if (pixels)
            showGlyphsUncut(*m_impl, glyphs, glyph_count);
        else
            cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyph_count, clusters,
                                   cluster_count, flags);
    }
    if (glyphs != held_glyphs)
        cairo_glyph_free(glyphs);
    if (clusters != held_clusters)
        cairo_text_cluster_free(clusters);
    cairo_restore(cr);
}

TextExtents measureText(const Typeface& face, double size, std::u16string_view text)
{
    TextExtents result;
    if (text.empty() || !finite(size) || size <= 0)
        return result;
    // A long text is measured a piece at a time: its glyphs are never held
    // all at once.
    if (text.size() > kTextPieceUnits) {
        bool inked = false;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t units = std::min(kTextPieceUnits, text.size() - at);
            if (at + units < text.size() && text[at + units - 1] >= 0xD800 && text[at + units - 1] < 0xDC00)
                --units;
            const TextExtents piece = measureText(face, size, text.substr(at, units));
            if (piece.ink.right > piece.ink.left || piece.ink.bottom > piece.ink.top) {
                const Box moved{piece.ink.left + result.advance, piece.ink.top, piece.ink.right + result.advance,
                                piece.ink.bottom};
                result.ink =
                    inked ? Box{std::min(result.ink.left, moved.left), std::min(result.ink.top, moved.top),
                                std::max(result.ink.right, moved.right), std::max(result.ink.bottom, moved.bottom)}
                          : moved;
                inked = true;
            }
            result.advance += piece.advance;
            at += units;
        }
        return result;
    }
    const std::string utf8 = toUtf8(text);
    if (utf8.empty())
        return result;
    cairo_matrix_t font_matrix, ctm;
    cairo_matrix_init_scale(&font_matrix, size, size);
    cairo_matrix_init_identity(&ctm);
    cairo_scaled_font_t* scaled =
        cairo_scaled_font_create(face.impl().face, &font_matrix, &ctm, sharedTextOptions(CAIRO_ANTIALIAS_GRAY));
    cairo_glyph_t* glyphs = nullptr;
    int glyph_count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &glyph_count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(scaled, glyphs, glyph_count, &extents);
        if (extents.width > 0 || extents.height > 0) {
            result.ink = Box{extents.x_bearing, extents.y_bearing, extents.x_bearing + extents.width,
                             extents.y_bearing + extents.height};
        }
        result.advance = extents.x_advance;
        cairo_glyph_free(glyphs);
    }
    cairo_scaled_font_destroy(scaled);
    return result;
}

bool everyCodePoint(std::u16string_view text, const std::function<bool(const CodePoint&)>& visit)
{
    for (std::size_t i = 0; i < text.size();) {
        const char16_t unit = text[i];
        CodePoint point{};
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            point = {0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), i, 2};
        } else {
            const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
            point = {surrogate ? char32_t{0xFFFD} : char32_t{unit}, i, 1};
        }
        i += point.unit_count;
        if (!visit(point))
            return false;
    }
    return true;
}

std::vector<CodePoint> codePointsOf(std::u16string_view text)
{
    std::vector<CodePoint> result;
    result.reserve(text.size());
    everyCodePoint(text, [&](const CodePoint& point) {
        result.push_back(point);
        return true;
    });
    return result;
}

}  // namespace platform::gfx
