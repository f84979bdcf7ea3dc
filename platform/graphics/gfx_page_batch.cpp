// The PDF page's held drawing (PageBatch in gfx_internal.h). The PDF
// surface records, analyses and writes every drawing call on its own, so a
// page of music drawn one ledger line and one glyph at a time costs it far
// more than the same page in a few long paths and glyph runs.
#include "platform/graphics/gfx_internal.h"

#include <algorithm>
#include <cmath>

namespace platform::gfx {

namespace {

// Pens held at once; a further pen draws them all first.
constexpr std::size_t kHeldPens = 8;
// Fills held at once (each new one is checked against all of them).
constexpr std::size_t kHeldFills = 256;
// Fills closer than this (device units) are not joined: their edges meet,
// and a joined edge would be shaded differently.
constexpr double kFillClearance = 1.0;

bool sameLinearPart(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy;
}

void setTextOptions(cairo_t* cr, cairo_antialias_t antialias)
{
    cairo_set_font_options(cr, sharedTextOptions(antialias));
}

// The figures of one path added to another, moved by (dx, dy).
void appendMoved(Path& to, const Path& from, double dx, double dy)
{
    const double* p = from.points().data();
    for (Path::Verb verb : from.verbs()) {
        switch (verb) {
        case Path::Verb::move:
            to.moveTo(p[0] + dx, p[1] + dy);
            p += 2;
            break;
        case Path::Verb::line:
            to.lineTo(p[0] + dx, p[1] + dy);
            p += 2;
            break;
        case Path::Verb::cubic:
            to.cubicTo(p[0] + dx, p[1] + dy, p[2] + dx, p[3] + dy, p[4] + dx, p[5] + dy);
            p += 6;
            break;
        case Path::Verb::close:
            to.close();
            break;
        }
    }
}

void drawHeldStrokes(cairo_t* cr, PageBatch& batch)
{
    for (const PageBatch::Pen_path& pen : batch.strokes) {
        cairo_save(cr);
        cairo_set_matrix(cr, &pen.frame.matrix);
        setSource(cr, batch.color);
        cairo_set_antialias(cr, pen.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        appendPath(cr, pen.path);
        cairo_set_line_width(cr, pen.width);
        cairo_set_line_cap(cr, cairoCap(pen.cap));
        cairo_set_line_join(cr, cairoJoin(pen.join));
        cairo_set_miter_limit(cr, kMiterLimit);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    batch.strokes.clear();
}

void drawHeldFill(cairo_t* cr, PageBatch& batch)
{
    PageBatch::Fill_path& fill = batch.fill;
    if (fill.path.empty())
        return;
    cairo_save(cr);
    cairo_set_matrix(cr, &fill.frame.matrix);
    setSource(cr, batch.color);
    cairo_set_antialias(cr, fill.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    appendPath(cr, fill.path);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_restore(cr);
    fill.path.reset();
    fill.bounds.clear();
}

void drawHeldGlyphs(cairo_t* cr, PageBatch& batch)
{
    if (batch.glyphs.empty()) {
        batch.utf8.clear();
        batch.clusters.clear();
        return;
    }
    cairo_save(cr);
    cairo_set_matrix(cr, &batch.glyph_frame.matrix);
    setSource(cr, batch.color);
    cairo_set_font_face(cr, batch.face);
    cairo_set_font_size(cr, batch.font_size);
    setTextOptions(cr, batch.text_antialias);
    cairo_show_text_glyphs(cr, batch.utf8.data(), static_cast<int>(batch.utf8.size()), batch.glyphs.data(),
                           static_cast<int>(batch.glyphs.size()), batch.clusters.data(),
                           static_cast<int>(batch.clusters.size()), batch.cluster_flags);
    cairo_restore(cr);
    batch.glyphs.clear();
    batch.utf8.clear();
    batch.clusters.clear();
    cairo_font_face_destroy(batch.face);
    batch.face = nullptr;
}

}  // namespace

PageBatch::~PageBatch()
{
    if (face)
        cairo_font_face_destroy(face);
}

Canvas::Impl::~Impl()
{
    cairo_destroy(cr);
}

bool batchTakes(const Canvas::Impl& canvas, Argb color)
{
    const PageBatch& batch = canvas.batch;
    return alphaOf(color) == 0xFF && color == batch.color && canvas.clip == batch.clip;
}

void flushBatch(Canvas::Impl& canvas)
{
    drawHeldStrokes(canvas.cr, canvas.batch);
    drawHeldFill(canvas.cr, canvas.batch);
    drawHeldGlyphs(canvas.cr, canvas.batch);
}

namespace {

// Makes the batch ready to take an opaque item of this colour: when it
// holds items of another colour or clip, they are drawn first.
void prepareBatch(Canvas::Impl& canvas, Argb color)
{
    PageBatch& batch = canvas.batch;
    if (batch.holding()) {
        if (batchTakes(canvas, color))
            return;
        flushBatch(canvas);
    }
    batch.color = color;
    batch.clip = canvas.clip;
}

// Whether the part may go on in its frame from the present matrix; an empty
// part takes the present matrix as its frame. (dx, dy) is then the offset of
// the present user space from the frame.
bool enterFrame(cairo_t* cr, bool empty, PageBatch::Frame& frame, double& dx, double& dy)
{
    cairo_matrix_t present;
    cairo_get_matrix(cr, &present);
    if (empty) {
        frame.matrix = present;
        frame.inverse = present;
        cairo_matrix_invert(&frame.inverse);
        dx = 0;
        dy = 0;
        return true;
    }
    if (!sameLinearPart(present, frame.matrix))
        return false;
    dx = present.x0 - frame.matrix.x0;
    dy = present.y0 - frame.matrix.y0;
    cairo_matrix_transform_distance(&frame.inverse, &dx, &dy);
    return true;
}

}  // namespace

void holdStroke(Canvas::Impl& canvas, const Path& path, const Paint& paint)
{
    prepareBatch(canvas, paint.color);
    PageBatch& batch = canvas.batch;
    double dx = 0, dy = 0;
    for (PageBatch::Pen_path& pen : batch.strokes) {
        if (pen.width == paint.stroke_width && pen.cap == paint.cap && pen.join == paint.join &&
            pen.antialias == paint.antialias && enterFrame(canvas.cr, false, pen.frame, dx, dy)) {
            appendMoved(pen.path, path, dx, dy);
            return;
        }
    }
    if (batch.strokes.size() == kHeldPens)
        drawHeldStrokes(canvas.cr, batch);
    PageBatch::Pen_path& pen = batch.strokes.emplace_back();
    pen.width = paint.stroke_width;
    pen.cap = paint.cap;
    pen.join = paint.join;
    pen.antialias = paint.antialias;
    enterFrame(canvas.cr, true, pen.frame, dx, dy);
    appendMoved(pen.path, path, dx, dy);
}

bool isUprightRectangle(const Path& path)
{
    using Verb = Path::Verb;
    static const Verb kRectangle[] = {Verb::move, Verb::line, Verb::line, Verb::line, Verb::close};
    const std::vector<Verb>& verbs = path.verbs();
    if (!std::equal(verbs.begin(), verbs.end(), std::begin(kRectangle), std::end(kRectangle)))
        return false;
    const std::vector<double>& p = path.points();
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t j = (i + 1) % 4;
        if (p[2 * i] != p[2 * j] && p[2 * i + 1] != p[2 * j + 1])
            return false;
    }
    return true;
}

bool fillIsHeld(const Path& path)
{
    // PDF viewers fit a lone upright rectangle to the pixel grid, as they do
    // no figure of a longer path, so rectangles keep calls of their own.
    return !isUprightRectangle(path);
}

void holdFill(Canvas::Impl& canvas, const Path& path, const Paint& paint)
{
    prepareBatch(canvas, paint.color);
    PageBatch::Fill_path& fill = canvas.batch.fill;
    cairo_matrix_t present;
    cairo_get_matrix(canvas.cr, &present);
    // The control points bound the curves.
    Box box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const std::vector<double>& points = path.points();
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        double x = points[i], y = points[i + 1];
        cairo_matrix_transform_point(&present, &x, &y);
        box = Box{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    box = Box{box.left - kFillClearance, box.top - kFillClearance, box.right + kFillClearance,
              box.bottom + kFillClearance};
    double dx = 0, dy = 0;
    bool joins = !fill.path.empty() && fill.antialias == paint.antialias && fill.bounds.size() < kHeldFills &&
                 enterFrame(canvas.cr, false, fill.frame, dx, dy);
    for (std::size_t i = 0; joins && i < fill.bounds.size(); ++i) {
        const Box& held = fill.bounds[i];
        joins = box.right < held.left || held.right < box.left || box.bottom < held.top || held.bottom < box.top;
    }
    if (!joins) {
        drawHeldFill(canvas.cr, canvas.batch);
        fill.antialias = paint.antialias;
        enterFrame(canvas.cr, true, fill.frame, dx, dy);
    }
    appendMoved(fill.path, path, dx, dy);
    fill.bounds.push_back(box);
}

void holdText(Canvas::Impl& canvas, cairo_font_face_t* face, double size, cairo_antialias_t antialias,
              const std::string& utf8, double x, double y, Argb color)
{
    cairo_t* cr = canvas.cr;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    setTextOptions(cr, antialias);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    cairo_glyph_t* glyphs = nullptr;
    int glyph_count = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int cluster_count = 0;
    cairo_text_cluster_flags_t flags{};
    const bool shaped =
        cairo_scaled_font_text_to_glyphs(scaled, x, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &glyph_count, &clusters, &cluster_count, &flags) == CAIRO_STATUS_SUCCESS;
    cairo_restore(cr);
    if (!shaped)
        return;
    if (glyph_count == 0) {
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
        return;
    }

    prepareBatch(canvas, color);
    PageBatch& batch = canvas.batch;
    if (!batch.glyphs.empty() && (batch.face != face || batch.font_size != size || batch.text_antialias != antialias ||
                                  batch.cluster_flags != flags)) {
        drawHeldGlyphs(cr, batch);
    }
    double dx = 0, dy = 0;
    if (!enterFrame(cr, batch.glyphs.empty(), batch.glyph_frame, dx, dy)) {
        drawHeldGlyphs(cr, batch);
        enterFrame(cr, true, batch.glyph_frame, dx, dy);
    }
    if (batch.face != face) {
        if (batch.face)
            cairo_font_face_destroy(batch.face);
        batch.face = cairo_font_face_reference(face);
    }
    batch.font_size = size;
    batch.text_antialias = antialias;
    batch.cluster_flags = flags;
    for (int i = 0; i < glyph_count; ++i)
        batch.glyphs.push_back(cairo_glyph_t{glyphs[i].index, glyphs[i].x + dx, glyphs[i].y + dy});
    batch.clusters.insert(batch.clusters.end(), clusters, clusters + cluster_count);
    batch.utf8 += utf8;
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

}  // namespace platform::gfx
