#pragma once
// What the drawing layer's files share about cairo and FreeType. Only
// platform/graphics includes this, and platform/window, whose cairo xcb
// surfaces are wrapped as canvases.

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_typeface.h"
#include "platform/graphics/gfx_types.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;

namespace platform::gfx {

struct Typeface::Impl {
    ~Impl();

    cairo_font_face_t* face = nullptr;
    FcCharSet* charset = nullptr;  // owned
    std::string family;
    FontStyle style;
    // Where the face came from, to open it again for a synthesized copy.
    std::filesystem::path file;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    int index = 0;
    bool from_pattern = false;
};

struct Image::Impl {
    ~Impl();

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    cairo_surface_t* surface = nullptr;  // over pixels
    // Whether every row is one colour: -1 not yet looked at, else 0 or 1.
    mutable std::atomic<int> rows_uniform{-1};
    // Filtered copies at the sizes the image was shrunk to on raster
    // canvases, newest last; each surface owned.
    struct ScaledCopy {
        int width = 0;
        int height = 0;
        bool flip_x = false;
        bool flip_y = false;
        Filter filter = Filter::fast;
        cairo_surface_t* surface = nullptr;
    };
    mutable std::mutex scaled_lock;
    mutable std::vector<ScaledCopy> scaled;
};

// The decoders behind decodeImage. Each returns premultiplied pixels or
// false with the reason.
struct DecodedPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
bool decodePng(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error);
bool decodeJpeg(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error);
bool decodeWebp(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error);
bool decodeGif(const std::uint8_t* bytes, std::size_t length, DecodedPixels& out, std::string& error);
// Within kMaxImageSide and kMaxImagePixels.
bool imageSizeAllowed(std::int64_t width, std::int64_t height);
// Straight-alpha BGRA bytes -> premultiplied pixel words.
void premultiplyBgra(const std::uint8_t* bgra, std::size_t count, std::uint32_t* out);

// Drawing that a PDF page holds back and joins: strokes of one pen into one
// path (a few pens at a time), fills that do not overlap into one path, and
// glyphs of one face and size into one run, each in its frame (user space
// up to a translation). It holds only opaque paint of one colour under one
// clip, so the order in which held items reach the page cannot change what
// the page shows. Each drawing call costs the PDF surface alike, whatever
// its size.
struct PageBatch {
    PageBatch() = default;
    ~PageBatch();
    PageBatch(const PageBatch&) = delete;
    PageBatch& operator=(const PageBatch&) = delete;

    bool holding() const { return !strokes.empty() || !fill.path.empty() || !glyphs.empty(); }

    Argb color = 0;
    std::uint64_t clip = 0;

    struct Frame {
        cairo_matrix_t matrix{};
        cairo_matrix_t inverse{};
    };
    struct Pen_path {
        Frame frame;
        Path path;
        double width = 0;
        LineCap cap = LineCap::butt;
        LineJoin join = LineJoin::miter;
        bool antialias = true;
    };
    std::vector<Pen_path> strokes;

    struct Fill_path {
        Frame frame;
        Path path;
        bool antialias = true;
        // Device-space bounds of each figure held: a fill joins only when it
        // overlaps none of them, so the winding rule sees each alone.
        std::vector<Box> bounds;
    };
    Fill_path fill;

    Frame glyph_frame;
    cairo_font_face_t* face = nullptr;  // referenced while glyphs are held
    double font_size = 0;
    cairo_antialias_t text_antialias = CAIRO_ANTIALIAS_DEFAULT;
    cairo_text_cluster_flags_t cluster_flags{};
    std::string utf8;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
};

// Whole device pixels, right and bottom beyond the box.
struct Pixel_box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// What the canvas's target lets a drawing write straight onto its pixels:
// an image drawn over (no group, the OVER operator), its device unscaled
// and offset by whole pixels (a scrolled window's), and its format.
struct Raster_target {
    bool image = false;
    cairo_format_t format = CAIRO_FORMAT_INVALID;
    int offset_x = 0;
    int offset_y = 0;
    int width = 0;
    int height = 0;
};

struct Canvas::Impl {
    explicit Impl(cairo_t* context) : cr(cairo_reference(context)) {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    cairo_t* cr;
    int save_depth = 0;
    // PDF pages join drawing calls (PageBatch); raster canvases draw each at once.
    bool batching = false;
    // Which clip is in force: a new number at each clipRect, the saved one
    // back at restore.
    std::uint64_t clip = 0;
    std::uint64_t next_clip = 0;
    std::vector<std::uint64_t> saved_clips;
    PageBatch batch;
    // The target as rasterTarget found it, once looked at.
    bool raster_target_known = false;
    Raster_target raster_target;
    // The device clip box fillBoxesInPlace found for the clip numbered
    // box_clip_id, in whole pixels; unusable when the clip is not one box.
    bool box_clip_known = false;
    bool box_clip_usable = false;
    std::uint64_t box_clip_id = 0;
    Box box_clip;
    // The bounds on the target's pixels of the clip numbered uncut_clip_id,
    // as the uncut drawing found them.
    bool uncut_clip_known = false;
    std::uint64_t uncut_clip_id = 0;
    Pixel_box uncut_clip;
};

// Fills boxes of device space less the target's device offset (user space
// under no matrix; on cairo's grid, not sharing a pixel) with an opaque
// colour straight into the context's image surface, every pixel as cairo's
// own fill of the same boxes would leave it; false, drawing nothing, for
// any other target, clip or state.
bool fillBoxesInPlace(Canvas::Impl& canvas, const Box* boxes, std::size_t count, Argb color);

// An image surface's pixels and row stride, flushed for writing; the caller
// marks what it writes dirty. Null when the surface has none.
std::uint8_t* pixelsToWrite(cairo_surface_t* target, int& stride);
// The canvas's clip on its image target as whole pixels, when it is one
// box on whole pixels or there is none; false for any other clip.
bool pixelClipInPlace(Canvas::Impl& canvas, Pixel_box& clip);

// The canvas's target, asked of cairo once per canvas: a context keeps its
// target, whose device is set before the canvas; the canvas pushes no group
// and sets another operator only between a save and its restore.
const Raster_target& rasterTarget(Canvas::Impl& canvas);

// Whether an item of this colour drawn now may pass what the batch holds:
// opaque, of the held colour and under the held clip.
bool batchTakes(const Canvas::Impl& canvas, Argb color);
// Draws what the batch holds, under the context's present clip (the one
// it was held under), and empties it.
void flushBatch(Canvas::Impl& canvas);
void holdStroke(Canvas::Impl& canvas, const Path& path, const Paint& paint);
// Whether a fill of this path joins the batch (holdFill), or is drawn now.
bool fillIsHeld(const Path& path);
void holdFill(Canvas::Impl& canvas, const Path& path, const Paint& paint);
void holdText(Canvas::Impl& canvas, cairo_font_face_t* face, double size, cairo_antialias_t antialias,
              const std::string& utf8, double x, double y, Argb color);

// Drawing state shared by the canvas and its PDF batch.
inline constexpr double kMiterLimit = 4.0;
void setSource(cairo_t* cr, Argb color);
// Options for unhinted text, which measures the same at every scale; the
// caller destroys them.
cairo_font_options_t* textOptions(cairo_antialias_t antialias);
// The same options kept for the program's life: any thread may read them;
// no one destroys or changes them.
const cairo_font_options_t* sharedTextOptions(cairo_antialias_t antialias);
// Draws UTF-16 text in a colour on a raster canvas from glyphs looked up
// once per thread for the face, size, antialiasing and the context's
// matrix, the same glyphs at the same positions as cairo's own lookup
// gives; false, drawing nothing, when cairo cannot map them. It leaves the
// colour and the font set on the context: every drawing sets its own.
bool showCachedGlyphs(Canvas::Impl& canvas, cairo_font_face_t* face, double size, cairo_antialias_t antialias,
                      std::u16string_view text, double x, double y, Argb color);
// Where a drawing goes on a raster canvas so that it shows as where the clip
// does not cut it, from its user-space extents (when known): onto the
// context itself, or, when the clip cuts the extents, onto a copy of the
// pixels under them set up as the context (matrix, source, antialiasing,
// font), whose pixels inside the clip come back at finish. cairo clips an
// edge or a glyph run against the clip with another rounding than it draws
// it whole.
class Uncut_drawing {
public:
    Uncut_drawing(Canvas::Impl& canvas, bool known, double left, double top, double right, double bottom);
    ~Uncut_drawing();
    Uncut_drawing(const Uncut_drawing&) = delete;
    Uncut_drawing& operator=(const Uncut_drawing&) = delete;

    // Where to draw; null when the clip hides the whole drawing.
    cairo_t* context() const { return m_on; }
    // Puts a copy's pixels back; the destructor does it when no one has.
    void finish();

private:
    Canvas::Impl& m_canvas;
    cairo_t* m_on;
    cairo_surface_t* m_copy = nullptr;
    Pixel_box m_reach;
    Pixel_box m_shown;
};
// Shows glyphs on the canvas's context, uncut on an image target: cairo
// composites a cut run clipped to the glyphs' ink extents, which leave out
// the fringe of subpixel text. ink: the run's user-space ink extents, when
// the caller knows them.
void showGlyphsUncut(Canvas::Impl& canvas, const cairo_glyph_t* glyphs, int count);
void showGlyphsUncut(Canvas::Impl& canvas, const cairo_glyph_t* glyphs, int count, const Box& ink);
// Replaces the context's path with the path.
void appendPath(cairo_t* cr, const Path& path);

// The outline of what a closed figure of two to four cubics covers filled
// and stroked with a round pen of the half width: each curve moved out by it,
// a round join at each corner; false, leaving out undefined, for any other
// path or one whose moved curves would not follow it.
bool roundStrokedOutline(const Path& path, double half_width, Path& out);
cairo_line_cap_t cairoCap(LineCap cap);
cairo_line_join_t cairoJoin(LineJoin join);

// A canvas over a cairo context that the caller keeps alive; the canvas
// takes a reference of its own.
std::unique_ptr<Canvas> makeCanvas(cairo_t* cr);

// Serialises FreeType face creation and fontconfig configuration changes.
std::mutex& fontMutex();

// Notes on the cairo face whether the FreeType face's CFF table, if it has
// one, is CID-keyed (gfx_cff.h). Caller holds fontMutex.
void noteCffKind(FT_FaceRec_* ft, cairo_font_face_t* face);

}  // namespace platform::gfx
