/*
 * Fills a few opaque boxes straight into the pixels of a cairo image surface, using cairo's
 * fixed-point grid and rounding. fillBoxesInPlace checks the colour, target, clip and boxes before
 * it writes a pixel; on false nothing has been drawn, and the caller has to draw the boxes another
 * way. Boxes that pass go to fillBox, which splits them into rows, and fillRow, which turns each
 * row into pixel coverages. The canvas caches what rasterTarget and deviceClip find, and
 * rasterTarget must run first because deviceClip uses its offset.
 */
#include "platform/graphics/gfx_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::gfx {

namespace {

// cairo's device grid: 24.8 fixed point.
constexpr int kFracBits = 8;
constexpr std::int64_t kOne = 1 << kFracBits;
constexpr std::int64_t kFracMask = kOne - 1;
// Beyond this a coordinate is not taken onto the grid here.
constexpr double kLargestCoordinate = 1 << 22;

// Rounds to the nearest 1/256 pixel: 10.3 * 256 = 2636.8 becomes 2637. NaN, infinity and far
// coordinates return false with out untouched.
bool toFixed(double v, std::int64_t& out)
{
    if (!std::isfinite(v) || std::abs(v) > kLargestCoordinate)
        return false;
    out = static_cast<std::int64_t>(std::nearbyint(v * kOne));
    return true;
}

// Blends a premultiplied opaque pixel over another by an 8-bit coverage,
// with cairo's rounding (two channels at a time).
constexpr std::uint32_t kRbMask = 0x00ff00ff;
constexpr std::uint32_t kRbHalf = 0x007f007f;
constexpr std::uint32_t kRbMaskPlusOne = 0x01000100;

// Multiplies two channels by b/255, rounded, in one word. Each channel has 8 spare bits above it,
// and 255 * 255 + 127 still fits in 16, so neither spills into the other. For 128 by 128: 16384 +
// 127 = 16511, plus 16511 >> 8 = 64 gives 16575, and >> 8 gives 64.
std::uint32_t mul8x2(std::uint32_t a, std::uint8_t b)
{
    const std::uint32_t t = (a & kRbMask) * b + kRbHalf;
    return ((t + ((t >> 8) & kRbMask)) >> 8) & kRbMask;
}

// Adds two channels and holds each at 255. For 200 + 100 = 0x12C the carry bit turns the
// subtraction into 0xFF, which fills the channel. Without a carry it gives 0x100, which the final
// mask removes.
std::uint32_t add8x2(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t t = a + b;
    t |= kRbMaskPlusOne - ((t >> 8) & kRbMask);
    return t & kRbMask;
}

std::uint32_t lerp(std::uint32_t src, std::uint8_t a, std::uint32_t dst)
{
    // The complement of an 8-bit coverage is 255 - a, so the two weights add up to 255.
    const std::uint8_t rest = static_cast<std::uint8_t>(~a);
    return add8x2(mul8x2(src, a), mul8x2(dst, rest)) | (add8x2(mul8x2(src >> 8, a), mul8x2(dst >> 8, rest)) << 8);
}

// Edges in 1/256 pixel, with right and bottom exclusive. Wide integers leave room for the products
// of coverages and edges.
struct Fixed_box {
    std::int64_t left, top, right, bottom;
};

// One row of a box at a row coverage (0..256), as cairo's rectangular scan
// converter turns it into pixel coverages.
void fillRow(std::uint32_t* row, const Fixed_box& b, std::int64_t cover, std::uint32_t pixel)
{
    const std::int64_t x1 = b.left >> kFracBits, x2 = b.right >> kFracBits;
    auto put = [&](std::int64_t x, std::int64_t coverage) {
        const std::uint8_t a = static_cast<std::uint8_t>(coverage);
        if (a == 0xff)
            row[x] = pixel;
        else if (a != 0)
            row[x] = lerp(pixel, a, row[x]);
    };
    // The box crosses a column edge: a partial left column, whole columns, then a partial right
    // one. From 10.25 to 12.5 at full row coverage, column 10 gets 192, column 11 gets 255 and
    // column 12 gets 128.
    if (x2 > x1) {
        std::int64_t x = x1;
        if ((b.left & kFracMask) != 0) {
            put(x, cover * (kOne - (b.left & kFracMask)) >> kFracBits);
            ++x;
        }
        // Brings 256 down to 255 so that it fits a byte; smaller coverages stay as they are.
        const std::uint8_t full = static_cast<std::uint8_t>(cover - (cover >> kFracBits));
        if (full == 0xff) {
            std::fill(row + x, row + x2, pixel);
        } else if (full != 0 && x < x2) {
            // Runs mostly cross one ground colour (paper): blended once.
            std::uint32_t under = row[x], blended = lerp(pixel, full, under);
            for (; x < x2; ++x) {
                if (row[x] != under) {
                    under = row[x];
                    blended = lerp(pixel, full, under);
                }
                row[x] = blended;
            }
        }
        // When the right edge is whole, column x2 lies outside the box and may be past the end of
        // the row, so it must not be touched.
        if ((b.right & kFracMask) != 0)
            put(x2, cover * (b.right & kFracMask) >> kFracBits);
    } else {
        // Both edges are in one column, so the width is under 256 and the coverage fits a byte:
        // 10.25 to 10.75 gives 128 on a full row.
        put(x1, cover * (b.right - b.left) >> kFracBits);
    }
}

void fillBox(std::uint8_t* data, int stride, const Fixed_box& b, std::uint32_t pixel)
{
    const std::int64_t y1 = b.top >> kFracBits, y2 = b.bottom >> kFracBits;
    auto row = [&](std::int64_t y) { return reinterpret_cast<std::uint32_t*>(data + y * stride); };
    // Rows are split as fillRow splits columns. From 3.5 to 5.25, row 3 is covered by 128, row 4
    // by 256 and row 5 by 64.
    if (y2 > y1) {
        std::int64_t y = y1;
        if ((b.top & kFracMask) != 0) {
            fillRow(row(y), b, kOne - (b.top & kFracMask), pixel);
            ++y;
        }
        for (; y < y2; ++y)
            fillRow(row(y), b, kOne, pixel);
        // A whole bottom edge leaves row y2 alone; at the foot of the surface that row doesn't
        // exist.
        if ((b.bottom & kFracMask) != 0)
            fillRow(row(y2), b, b.bottom & kFracMask, pixel);
    } else {
        fillRow(row(y1), b, b.bottom - b.top, pixel);
    }
}

// The device clip box of the context (whole pixels), computed once per
// clip the canvas is under; false when the clip is not one box.
bool deviceClip(Canvas::Impl& canvas, cairo_surface_t* target, Fixed_box& clip)
{
    // Failure is remembered too: box_clip_usable is cleared first, so an unsuitable clip isn't
    // asked of cairo again until the clip id changes.
    if (!canvas.box_clip_known || canvas.box_clip_id != canvas.clip) {
        canvas.box_clip_known = true;
        canvas.box_clip_id = canvas.clip;
        canvas.box_clip_usable = false;
        cairo_t* cr = canvas.cr;
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // The clip list comes in user space, so the matrix is set aside to get unscaled, unrotated
        // rectangles, then put back at once for later drawing.
        cairo_identity_matrix(cr);
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        cairo_set_matrix(cr, &m);
        const double width = cairo_image_surface_get_width(target);
        const double height = cairo_image_surface_get_height(target);
        double left = 0, top = 0, right = width, bottom = height;
        bool usable = false;
        if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 0) {
            // No rectangles means everything is clipped away. That is a usable clip of no width,
            // under which the boxes vanish and the fill still succeeds.
            right = left;
            usable = true;
        } else if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1) {
            // Without a matrix, user space is the pixels less the device offset.
            const cairo_rectangle_t& r = list->rectangles[0];
            const double x = r.x + canvas.raster_target.offset_x, y = r.y + canvas.raster_target.offset_y;
            left = std::max(left, x);
            top = std::max(top, y);
            right = std::min(right, x + r.width);
            bottom = std::min(bottom, y + r.height);
            // Clip edges inside a pixel would need partial coverage of their own, which the row
            // filler doesn't work out, so such a clip is refused.
            usable = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                     r.height == std::floor(r.height);
        } else if (list->status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE && canvas.clip == 0) {
            // No clip of the canvas's: the surface bounds the drawing.
            usable = true;
        }
        cairo_rectangle_list_destroy(list);
        if (usable) {
            // A clip wholly off the surface would have right below left; the max makes it empty
            // instead.
            canvas.box_clip = Box{left, top, std::max(left, right), std::max(top, bottom)};
            canvas.box_clip_usable = true;
        }
    }
    if (!canvas.box_clip_usable)
        return false;
    // These edges are whole pixels, so the casts lose nothing.
    clip = Fixed_box{static_cast<std::int64_t>(canvas.box_clip.left) * kOne,
                     static_cast<std::int64_t>(canvas.box_clip.top) * kOne,
                     static_cast<std::int64_t>(canvas.box_clip.right) * kOne,
                     static_cast<std::int64_t>(canvas.box_clip.bottom) * kOne};
    return true;
}

}  // namespace

const Raster_target& rasterTarget(Canvas::Impl& canvas)
{
    // Worked out on the first call and then kept. A later change of target, group, operator or
    // offset goes unseen while raster_target_known stays set.
    if (!canvas.raster_target_known) {
        cairo_t* cr = canvas.cr;
        cairo_surface_t* target = cairo_get_target(cr);
        Raster_target& raster = canvas.raster_target;
        constexpr double kFarthestOffset = 1 << 20;
        double offset_x = 0, offset_y = 0, scale_x = 1, scale_y = 1;
        cairo_surface_get_device_offset(target, &offset_x, &offset_y);
        cairo_surface_get_device_scale(target, &scale_x, &scale_y);
        // Whole offsets turn into int exactly and leave the fractions of box edges, and so their
        // coverages, unchanged.
        const bool whole_offset = offset_x == std::floor(offset_x) && offset_y == std::floor(offset_y) &&
                                  std::abs(offset_x) <= kFarthestOffset && std::abs(offset_y) <= kFarthestOffset;
        // Within a cairo group the drawing goes to another surface than the target, so the two
        // must be the same. The operator must be OVER, since the blending here is that of OVER.
        raster.image = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
                       cairo_get_group_target(cr) == target && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
                       whole_offset && scale_x == 1 && scale_y == 1;
        if (raster.image) {
            raster.format = cairo_image_surface_get_format(target);
            raster.offset_x = static_cast<int>(offset_x);
            raster.offset_y = static_cast<int>(offset_y);
            raster.width = cairo_image_surface_get_width(target);
            raster.height = cairo_image_surface_get_height(target);
        }
        canvas.raster_target_known = true;
    }
    return canvas.raster_target;
}

std::uint8_t* pixelsToWrite(cairo_surface_t* target, int& stride)
{
    // Cairo must finish its pending drawing before the pixels are touched directly. Whoever writes
    // them must then mark the changed area dirty, as fillBoxesInPlace does.
    cairo_surface_flush(target);
    stride = cairo_image_surface_get_stride(target);
    return cairo_image_surface_get_data(target);
}

bool pixelClipInPlace(Canvas::Impl& canvas, Pixel_box& clip)
{
    // Called for its effect: it fills in the offsets that deviceClip adds to the clip rectangle.
    rasterTarget(canvas);
    Fixed_box fixed;
    if (!deviceClip(canvas, cairo_get_target(canvas.cr), fixed))
        return false;
    clip = Pixel_box{static_cast<int>(fixed.left >> kFracBits), static_cast<int>(fixed.top >> kFracBits),
                     static_cast<int>(fixed.right >> kFracBits), static_cast<int>(fixed.bottom >> kFracBits)};
    return true;
}

bool fillBoxesInPlace(Canvas::Impl& canvas, const Box* boxes, std::size_t count, Argb color)
{
    constexpr std::size_t kMostBoxes = 8;
    // lerp takes the pixel as opaque, so other colours are refused. The limit on count keeps the
    // fixed array large enough and the comparison of pairs short.
    if (alphaOf(color) != 0xFF || count > kMostBoxes)
        return false;
    cairo_t* cr = canvas.cr;
    cairo_surface_t* target = cairo_get_target(cr);
    // A device offset by whole pixels (a scrolled window's) moves the boxes
    // by as many.
    const Raster_target& raster = rasterTarget(canvas);
    if (!raster.image || (raster.format != CAIRO_FORMAT_ARGB32 && raster.format != CAIRO_FORMAT_RGB24) ||
        cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT)
        return false;
    Fixed_box clip;
    if (!deviceClip(canvas, target, clip))
        return false;
    Fixed_box fixed[kMostBoxes];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Fixed_box f;
        // One coordinate off the grid refuses the whole call while no pixel has changed, so the
        // caller can draw all the boxes again without painting one twice.
        if (!toFixed(boxes[i].left, f.left) || !toFixed(boxes[i].top, f.top) || !toFixed(boxes[i].right, f.right) ||
            !toFixed(boxes[i].bottom, f.bottom))
            return false;
        f.left += raster.offset_x * kOne;
        f.right += raster.offset_x * kOne;
        f.top += raster.offset_y * kOne;
        f.bottom += raster.offset_y * kOne;
        // After this the box lies inside the surface, and the pixel writes rely on that: fillRow
        // and fillBox check no bounds.
        f.left = std::max(f.left, clip.left);
        f.top = std::max(f.top, clip.top);
        f.right = std::min(f.right, clip.right);
        f.bottom = std::min(f.bottom, clip.bottom);
        // Empty, inverted and fully clipped boxes draw nothing and are passed over.
        if (f.right <= f.left || f.bottom <= f.top)
            continue;
        // cairo sums the coverage of boxes that share a pixel before it
        // blends; blending them one by one would round differently.
        for (std::size_t k = 0; k < kept; ++k) {
            const Fixed_box& o = fixed[k];
            // The right edge is rounded up and the left one down to whole pixels. Boxes meeting at
            // 10.0 are apart, since 10 <= 10; boxes meeting at 10.5 share column 10, since 11 <=
            // 10 is false. Sharing a pixel takes both directions, so being apart in one is enough.
            const bool apart_x = (f.right + kFracMask) >> kFracBits <= o.left >> kFracBits ||
                                 (o.right + kFracMask) >> kFracBits <= f.left >> kFracBits;
            const bool apart_y = (f.bottom + kFracMask) >> kFracBits <= o.top >> kFracBits ||
                                 (o.bottom + kFracMask) >> kFracBits <= f.top >> kFracBits;
            if (!apart_x && !apart_y)
                return false;
        }
        fixed[kept++] = f;
    }
    // Nothing visible is left, which counts as done; the surface isn't even flushed.
    if (kept == 0)
        return true;
    int stride = 0;
    std::uint8_t* data = pixelsToWrite(target, stride);
    if (data == nullptr)
        return false;
    // The colour as cairo stores an opaque source: premultiplied bytes.
    const std::uint32_t pixel = color;
    for (std::size_t i = 0; i < kept; ++i) {
        const Fixed_box& b = fixed[i];
        fillBox(data, stride, b, pixel);
        const int x = static_cast<int>(b.left >> kFracBits), y = static_cast<int>(b.top >> kFracBits);
        // Rounded outwards, so that partly covered edge pixels are reported as changed too. A box
        // from 10.25 to 12.5 marks three columns from 10: 13 - 10.
        cairo_surface_mark_dirty_rectangle(target, x, y, static_cast<int>((b.right + kFracMask) >> kFracBits) - x,
                                           static_cast<int>((b.bottom + kFracMask) >> kFracBits) - y);
    }
    return true;
}

}  // namespace platform::gfx
