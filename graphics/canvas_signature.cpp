// The signing surface: items, their hashes and device bounds.
#include "graphics/canvas_signature.h"

#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_base.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Pixels past a path's points that antialiasing may touch, and past a
// text's measured ink (hinting, subpixel placement, fallback faces).
constexpr double kAntialiasMargin = 1.5;
constexpr double kTextMargin = 2.0;
constexpr double kTextShare = 0.1;
// A miter join reaches this many half widths at most (the raster's limit);
// a square cap's corner a little over the square root of two.
constexpr double kMiterReach = 4.0;
constexpr double kSquareCapReach = 1.5;
constexpr std::size_t kRecentStyles = 8;
// Together with its negative it fits a 32-bit integer, and so does the width of a box from one to
// the other, 2e9.
constexpr double kFarPixels = 1e9;

// Tokens that keep apart operations with equal operands.
enum : std::uint64_t {
    // They start at 1 because mixing 0 into 0 gives 0 and would leave no trace.
    kTokenFill = 1,
    kTokenStroke,
    kTokenMove,
    kTokenLine,
    kTokenClose,
    kTokenCubic,
    kTokenQuad,
    kTokenRect,
    kTokenOval,
    kTokenText,
    kTokenImage,
    kTokenClear,
    kTokenScreenColor,
    kTokenIndexedColor,
    kTokenFloatColor,
};

// One multiply a word; items are told apart by their bounds as well, and
// each item's hash is finished by finish().
std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    // For a given v the step is one-to-one, as the multiplier is odd: two different hashes stay
    // different when the same value is mixed into both.
    return (std::rotl(h, 5) ^ v) * 0x9e3779b97f4a7c15ULL;
}

// Spreads each bit over the whole word, which sortItems needs since it picks buckets by the top
// bits. It is one-to-one, so it makes no two hashes equal.
std::uint64_t finish(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

std::uint64_t bits(double v)
{
    // -0 and 0 draw alike: their bits but the sign are all clear.
    const auto b = std::bit_cast<std::uint64_t>(v);
    return (b << 1) == 0 ? 0 : b;
}

std::uint64_t bits(float v)
{
    // Widening is exact, so a float hashes like the double of the same value.
    return bits(double{v});
}

std::uint64_t floatColour(float r, float g, float b, float a)
{
    std::uint64_t h = mix(kTokenFloatColor, bits(r));
    h = mix(h, bits(g));
    h = mix(h, bits(b));
    return mix(h, bits(a));
}

// floor(v) and ceil(v) as whole pixels, kept within kFarPixels: in range by
// the integer conversion, which gives the same whole numbers.
inline std::int32_t floorPixel(double v)
{
    // Not taken by a NaN.
    if (std::fabs(v) <= kFarPixels) {
        // The conversion drops the fraction towards zero, which is too high for a negative: -2.3
        // gives -2, which is greater, so 1 comes off and the result is -3. 2.7 gives 2 and stays.
        const auto i = static_cast<std::int64_t>(v);
        return static_cast<std::int32_t>(i - (static_cast<double>(i) > v ? 1 : 0));
    }
    return static_cast<std::int32_t>(std::clamp(std::floor(v), -kFarPixels, kFarPixels));
}

inline std::int32_t ceilPixel(double v)
{
    if (std::fabs(v) <= kFarPixels) {
        // The mirror case: 2.1 gives 2, which is less, so it becomes 3, while -2.7 gives -2 and
        // stays.
        const auto i = static_cast<std::int64_t>(v);
        return static_cast<std::int32_t>(i + (static_cast<double>(i) < v ? 1 : 0));
    }
    return static_cast<std::int32_t>(std::clamp(std::ceil(v), -kFarPixels, kFarPixels));
}

bool sameText(const ustring& a, const ustring& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

bool sameFontspec(const Canvas_fontspec& a, const Canvas_fontspec& b)
{
    // The plain fields first: the styles a drawing asks for mostly differ in size.
    return a.m_font_size == b.m_font_size && a.m_font_bold == b.m_font_bold && a.m_font_italic == b.m_font_italic &&
           sameText(a.m_font_family, b.m_font_family) && sameText(a.m_font_variant, b.m_font_variant);
}

// A signing draws some two thousand items; most paths have a few points.
constexpr std::size_t kFirstItems = 512;
constexpr std::size_t kFirstPathPoints = 32;

// Sorted as std::sort sorts them, in fewer steps: the hashes are evenly
// spread, so their top bits put each item in a bucket of a few, in order.
void sortItems(std::vector<Canvas_signature_item>& items)
{
    // Below this the tables of a bucket sort cost more than they save.
    constexpr std::size_t kFewItems = 64;
    const std::size_t n = items.size();
    if (n < kFewItems) {
        std::sort(items.begin(), items.end());
        return;
    }
    // About one item a bucket: 2000 items take 11 bits, so 2048 buckets. The cap of 16 bits holds
    // the table to 65536 buckets for any number of items.
    const int bucket_bits = std::min(16, static_cast<int>(std::bit_width(n)));
    const int shift = 64 - bucket_bits;
    // Counts are stored one slot up, so that the running sum turns each slot into its bucket's
    // start. Counts of 2, 0 and 1 give 0, 2, 2, 3.
    std::vector<std::uint32_t> starts((std::size_t{1} << bucket_bits) + 1, 0);
    for (const Canvas_signature_item& item : items)
        ++starts[(item.hash >> shift) + 1];
    for (std::size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    std::vector<Canvas_signature_item> sorted(n);
    // Each start moves up as its bucket fills, so 0, 2, 2, 3 ends as 2, 2, 3, 3. The order between
    // buckets is right as long as the items' own comparison looks at the hash first.
    for (const Canvas_signature_item& item : items)
        sorted[starts[item.hash >> shift]++] = item;
    // Each bucket now ends where its start was moved to; a few items are
    // sorted in place, a crowded bucket by std::sort.
    constexpr std::size_t kCrowded = 16;
    std::size_t begin = 0;
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        const std::size_t end = starts[b];
        if (end - begin > kCrowded) {
            std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(begin),
                      sorted.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            // An insertion sort, which beats std::sort on a handful of items; one already in place
            // costs a single comparison.
            for (std::size_t i = begin + 1; i < end; ++i) {
                if (!(sorted[i] < sorted[i - 1]))
                    continue;
                const Canvas_signature_item item = sorted[i];
                std::size_t j = i;
                do {
                    sorted[j] = sorted[j - 1];
                    --j;
                } while (j > begin && item < sorted[j - 1]);
                sorted[j] = item;
            }
        }
        begin = end;
    }
    items.swap(sorted);
}

std::uint64_t textHash(std::uint64_t h, const char16_t* characters, std::size_t count)
{
    // The length goes in first, so a text and a longer one that starts with it part from the
    // beginning.
    h = mix(h, count);
    for (std::size_t i = 0; i < count; ++i)
        h = mix(h, characters[i]);
    return h;
}

}  // namespace

// Draws nothing: calls become hashes and boxes, while `inner` supplies the resources, styles,
// images and text measurements. Both it and a given cache are used by reference or pointer and
// must outlive this surface. Without a cache it uses one of its own.
Canvas_signature::Canvas_signature(Canvas_output& inner, float scale, Canvas_text_bounds_cache* cache)
    : Canvas_output(inner.resources()), m_inner(inner), m_cache(cache != nullptr ? cache : &m_own_cache)
{
    m_transform.a = scale;
    // Units count upwards and pixels downwards, hence the sign: at scale 2 the point 3, 4 lies at
    // 6, -8 from the origin's pixel.
    m_transform.d = -double{scale};
    // As a raster surface of that scale starts.
    setDefaultLineWidth(1.0f / scale);
}

Canvas_signature::~Canvas_signature() = default;

// Ends the signing. The last item has no mark after it to close it, so it is closed here first.
std::vector<Canvas_signature_item> Canvas_signature::takeItems()
{
    closeItem();
    std::vector<Canvas_signature_item> items = std::move(m_items);
    // A moved-from vector is valid but of no stated content; clearing it makes it ready for more
    // items.
    m_items.clear();
    sortItems(items);
    return items;
}

void Canvas_signature::closeItem()
{
    // Nothing was added: the hash and box hold their starting values.
    if (!m_item_open)
        return;
    // An item whose drawing was all clipped away leaves nothing behind.
    if (!m_item_box.empty()) {
        Canvas_signature_item item;
        item.hash = finish(m_item_hash);
        // Rounded outwards, so a pixel that is only partly covered still counts.
        item.bounds = Canvas_pixel_box{floorPixel(m_item_box.left), floorPixel(m_item_box.top),
                                       ceilPixel(m_item_box.right), ceilPixel(m_item_box.bottom)};
        if (!item.bounds.empty()) {
            if (m_items.capacity() == 0)
                m_items.reserve(kFirstItems);
            m_items.push_back(item);
        }
    }
    m_item_open = false;
    m_item_hash = 0;
    m_item_box = Box{};
}

// All drawing ends up here, as a hash of what is drawn and a box in pixels. What lies wholly
// outside the clip changes neither the item's hash nor its box. Operations are mixed in one after
// another, so the same ones in another order give another hash.
inline void Canvas_signature::addOp(std::uint64_t hash, Box box)
{
    const Transform& t = m_transform;
    box.left = std::max(box.left, t.clip_left);
    box.top = std::max(box.top, t.clip_top);
    box.right = std::min(box.right, t.clip_right);
    box.bottom = std::min(box.bottom, t.clip_bottom);
    if (box.empty())
        return;
    // What the clip cuts off is part of what is drawn.
    hash = mix(hash, t.clip_hash);
    hash = mix(hash, pickMode() ? 1 : 0);
    m_item_hash = mix(m_item_hash, hash);
    m_item_box.add(box.left, box.top);
    m_item_box.add(box.right, box.bottom);
    m_item_open = true;
}

// Works out both state hashes and the stroke margin together, so that a run of paths with the same
// settings shares them. A change to anything read here must be followed by stateChanged.
void Canvas_signature::hashState()
{
    const std::uint64_t aa = m_antialias ? 1 : 0;
    // Line settings are left out, so a new line width does not alter the hash of a plain fill.
    m_fill_state_hash = mix(mix(kTokenFill, aa), m_fill_colour);
    std::uint64_t h = mix(kTokenStroke, aa);
    h = mix(h, m_stroke_colour);
    // Under a scale unequal in x and y a line is as thick as each makes it.
    h = mix(h, bits(m_line_width * std::abs(m_transform.a)));
    h = mix(h, bits(m_line_width * std::abs(m_transform.d)));
    h = mix(h, m_cap);
    m_stroke_state_hash = mix(h, m_join);
    const double half = 0.5 * m_line_width * std::max(std::abs(m_transform.a), std::abs(m_transform.d));
    const double reach =
        m_join == kOptionMiterJoins ? kMiterReach : (m_cap == kOptionSquareCaps ? kSquareCapReach : 1.0);
    m_stroke_margin = half * reach + kAntialiasMargin;
    m_state_hashes_valid = true;
}

// The vector's size is the room there is, while m_path_size says how much is in use; doubling
// keeps the cost of a point level on long paths.
void Canvas_signature::growPath()
{
    m_path.resize(std::max<std::size_t>(kFirstPathPoints, 2 * m_path.size()));
}

// Points are kept in units and turned into pixels here, so the transform in force when the path is
// drawn applies to all of it. The path stays, and can be drawn again until beginPath.
void Canvas_signature::drawPath(bool filling, bool stroking)
{
    if (m_path_size == 0)
        return;
    const Transform& t = m_transform;
    Box box;
    // Starts from the hash of the segment kinds, so a curve and a chain of lines through the same
    // points differ.
    std::uint64_t points = m_path_hash;
    for (const Point *p = m_path.data(), *end = p + m_path_size; p != end; ++p) {
        const double x = p->x * t.a + t.e;
        const double y = p->y * t.d + t.f;
        box.add(x, y);
        points = mix(mix(points, bits(x)), bits(y));
    }
    // A path both filled and stroked counts as two operations, the fill first, each with its own
    // margin.
    if (filling) {
        Box b = box;
        b.grow(kAntialiasMargin);
        addOp(mix(stateHash(false), points), b);
    }
    if (stroking) {
        // Asked for before m_stroke_margin is read, because hashState refreshes the two together.
        const std::uint64_t state = stateHash(true);
        Box b = box;
        b.grow(m_stroke_margin);
        addOp(mix(state, points), b);
    }
}

inline void Canvas_signature::pathToken(std::uint64_t token)
{
    m_path_hash = mix(m_path_hash, token);
}

inline void Canvas_signature::openFigure()
{
    // As the raster's path: a segment with no figure open starts one at the
    // current point.
    if (!m_figure_open) {
        // After closePath the current point is the start of the closed figure, so a line drawn
        // next begins there.
        pathToken(kTokenMove);
        pathPoint(m_current.x, m_current.y);
        m_start = m_current;
        m_figure_open = true;
    }
}

// ---- state

void Canvas_signature::resetOutelemColors()
{
    // The inner surface goes first, so that the hashes dropped below are rebuilt from the new
    // colours.
    m_inner.resetOutelemColors();
    // The elements' colours were just looked up again.
    m_screen_colours.fill({0, 0});
}

void Canvas_signature::setScreenColor(std::int32_t element)
{
    const bool cached = element >= 0 && element < kCachedElements;
    // A zero fill hash marks a slot not yet filled. Should a real hash be zero, the element is
    // merely looked up at each call.
    if (cached && m_screen_colours[static_cast<std::size_t>(element)].first != 0) {
        const auto& [fill, stroke] = m_screen_colours[static_cast<std::size_t>(element)];
        // Choosing the colours already in use keeps the state hashes.
        if (fill != m_fill_colour || stroke != m_stroke_colour) {
            m_fill_colour = fill;
            m_stroke_colour = stroke;
            stateChanged();
        }
        return;
    }
    stateChanged();
    const Canvas_device_colors colors = resources()->elementDeviceColors(element);
    // The device colour is hashed and not the element's number, so two elements of one colour sign
    // alike and a change of theme shows.
    m_fill_colour = mix(kTokenScreenColor, colors.m_fill);
    m_stroke_colour = mix(kTokenScreenColor, colors.m_stroke);
    // Elements are small numbers; a signing sees one theme.
    if (cached)
        m_screen_colours[static_cast<std::size_t>(element)] = {m_fill_colour, m_stroke_colour};
}

void Canvas_signature::setStrokeColor(float r, float g, float b, float a)
{
    m_stroke_colour = floatColour(r, g, b, a);
    stateChanged();
}

void Canvas_signature::setFillColor(float r, float g, float b, float a)
{
    m_fill_colour = floatColour(r, g, b, a);
    stateChanged();
}

void Canvas_signature::setStrokeGrey(float k, float a)
{
    // Grey has no token of its own: 0.5 hashes as the colour with 0.5 in all three channels.
    setStrokeColor(k, k, k, a);
}

void Canvas_signature::setFillGrey(float k, float a)
{
    setFillColor(k, k, k, a);
}

// A mark closes the item before it and what follows goes into a new one. Neither number nor name
// enters a hash, so renumbering sections alone changes no item.
void Canvas_signature::markSectionNumber(const char*, std::uint32_t)
{
    if (m_item_open)
        closeItem();
}

void Canvas_signature::markSection(const char*)
{
    if (m_item_open)
        closeItem();
}

void Canvas_signature::clearToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // As large as the pixel range allows; addOp cuts it to the clip. Items gathered before the
    // clear stay in the list.
    Box all;
    all.add(-kFarPixels, -kFarPixels);
    all.add(kFarPixels, kFarPixels);
    addOp(mix(mix(mix(kTokenClear, r), g), b), all);
}

void Canvas_signature::saveState()
{
    // The clip and its hash are part of the transform, so they are saved and restored with it.
    m_saved.push_back(m_transform);
    Canvas_output::saveState();
}

void Canvas_signature::restoreState()
{
    // A restore without a save leaves the transform as it is.
    if (!m_saved.empty()) {
        m_transform = m_saved.back();
        m_saved.pop_back();
        // The scale may have changed, and line thickness is hashed in pixels.
        stateChanged();
    }
    Canvas_output::restoreState();
}

void Canvas_signature::translateOrigin(float dx, float dy)
{
    // The shift is in units and goes through the scale: at scale 2, 5 units move the origin by 10
    // pixels. The state hashes use only the scale, so they stay valid here.
    m_transform.e += m_transform.a * dx;
    m_transform.f += m_transform.d * dy;
}

void Canvas_signature::applyScale(float sx, float sy)
{
    m_transform.a *= sx;
    m_transform.d *= sy;
    stateChanged();
}

void Canvas_signature::setClippingRect(const Canvas_rect& r)
{
    // As the raster clips: its right edge rounded up in units.
    Transform& t = m_transform;
    const double x0 = r.x * t.a + t.e;
    // An x of 1.2 with a width of 3.1 ends at 4.3 and is taken as 5. The height gets no such
    // rounding.
    const double x1 = std::ceil(double{r.x} + r.width) * t.a + t.e;
    const double y0 = r.y * t.d + t.f;
    const double y1 = (double{r.y} + r.height) * t.d + t.f;
    // The clip can only shrink until a restoreState. The smaller and larger edge are picked anew
    // since the flipped y scale, or a negative x scale, swaps them.
    t.clip_left = std::max(t.clip_left, std::floor(std::min(x0, x1)));
    t.clip_right = std::min(t.clip_right, std::ceil(std::max(x0, x1)));
    t.clip_top = std::max(t.clip_top, std::floor(std::min(y0, y1)));
    t.clip_bottom = std::min(t.clip_bottom, std::ceil(std::max(y0, y1)));
    // The raster's clip has hard edges at pixel centres: an edge moved within
    // a pixel may take a row in or out, so the hash holds the exact edges.
    t.clip_hash = mix(mix(mix(mix(t.clip_hash, bits(x0)), bits(y0)), bits(x1)), bits(y1));
}

void Canvas_signature::setLineWidth(float width)
{
    // Bitwise: a width of another sign or a NaN hashes apart.
    if (std::bit_cast<std::uint32_t>(width) != std::bit_cast<std::uint32_t>(m_line_width)) {
        m_line_width = width;
        stateChanged();
    }
}

// Caps and joins share one range of numbers, caps first, so the value alone tells which is meant.
// This depends on the order of the kOption constants; a value above the joins is ignored.
void Canvas_signature::setOption(std::uint32_t option)
{
    if (option <= kOptionRoundCaps && option != m_cap) {
        m_cap = option;
        stateChanged();
    } else if (option > kOptionRoundCaps && option <= kOptionRoundJoins && option != m_join) {
        m_join = option;
        stateChanged();
    }
}

void Canvas_signature::setAntialias(bool on)
{
    m_antialias = on;
    stateChanged();
}

// This and the text stroke flag are read directly by showText and are in no state hash, so there
// is nothing to invalidate.
void Canvas_signature::setTextSmoothing(bool on)
{
    m_text_smoothing = on;
}

void Canvas_signature::setTextStroke(bool on)
{
    m_text_stroke = on;
}

// ---- paths

void Canvas_signature::beginPath()
{
    // Only the count goes back to zero; the room for points is kept for the next path.
    m_path_size = 0;
    m_path_hash = 0;
    // A line drawn with no moveTo before it starts from 0, 0.
    m_current = m_start = Point{0, 0};
    m_figure_open = false;
}

void Canvas_signature::closePath()
{
    // Adds no point, since the start is in the path already; the token alone tells a closed figure
    // from an open one.
    pathToken(kTokenClose);
    m_current = m_start;
    m_figure_open = false;
}

void Canvas_signature::fill()
{
    drawPath(true, false);
}

void Canvas_signature::stroke()
{
    drawPath(false, true);
}

void Canvas_signature::fillstroke()
{
    drawPath(true, true);
}

void Canvas_signature::moveTo(float x, float y)
{
    pathToken(kTokenMove);
    pathPoint(x, y);
    m_current = m_start = Point{x, y};
    m_figure_open = true;
}

void Canvas_signature::moveRel(float dx, float dy)
{
    // Relative to the current point in units, so a scale applied in between does not disturb it.
    moveTo(m_current.x + dx, m_current.y + dy);
}

void Canvas_signature::lineTo(float x, float y)
{
    openFigure();
    pathToken(kTokenLine);
    pathPoint(x, y);
    m_current = Point{x, y};
}

void Canvas_signature::lineRel(float dx, float dy)
{
    lineTo(m_current.x + dx, m_current.y + dy);
}

void Canvas_signature::fillRect(float x, float y, float w, float h)
{
    // Replaces any path under construction.
    beginPath();
    rectangle(x, y, w, h);
    fill();
}

void Canvas_signature::rectangle(float x, float y, float w, float h)
{
    pathToken(kTokenRect);
    pathPoint(x, y);
    // Two opposite corners are enough for the box, as the transform only scales and shifts; the
    // token says that a rectangle is meant.
    pathPoint(x + w, y + h);
    // The figure is closed, so a line that follows starts a new one at this corner.
    m_current = m_start = Point{x, y};
    m_figure_open = false;
}

void Canvas_signature::rectangle(const Canvas_rect& r)
{
    rectangle(r.x, r.y, r.width, r.height);
}

void Canvas_signature::ellipse(float x, float y, float w, float h)
{
    pathToken(kTokenOval);
    pathPoint(x, y);
    pathPoint(x + w, y + h);
    // A closed figure that starts and ends at its right middle.
    m_current = m_start = Point{x + w, y + h / 2};
    m_figure_open = false;
}

void Canvas_signature::ellipse(const Canvas_rect& r)
{
    ellipse(r.x, r.y, r.width, r.height);
}

void Canvas_signature::bezier(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y)
{
    // The curve stays inside its control points' hull.
    openFigure();
    pathToken(kTokenCubic);
    pathPoint(cp1x, cp1y);
    pathPoint(cp2x, cp2y);
    pathPoint(x, y);
    m_current = Point{x, y};
}

void Canvas_signature::bezierQuad(float cpx, float cpy, float x, float y)
{
    openFigure();
    pathToken(kTokenQuad);
    pathPoint(cpx, cpy);
    pathPoint(x, y);
    m_current = Point{x, y};
}

// ---- text

Canvas_style_ref* Canvas_signature::getStyleRef(const Canvas_fontspec& fontspec)
{
    // The drawing asks for a few styles over and over, mostly the last one
    // again.
    const std::size_t n = m_recent_styles.size();
    // Starts at the last hit and goes round: with 3 styles and the last hit at 2, the order is 2,
    // 0, 1.
    for (std::size_t k = 0, i = m_last_style; k < n; ++k, i = i + 1 < n ? i + 1 : 0)
        if (sameFontspec(m_recent_styles[i].fontspec, fontspec)) {
            m_last_style = i;
            return m_recent_styles[i].ref;
        }
    Canvas_style_ref* ref = m_inner.getStyleRef(fontspec);
    if (m_recent_styles.size() >= kRecentStyles)
        m_recent_styles.erase(m_recent_styles.begin());
    m_recent_styles.push_back(Recent_style{fontspec, ref});
    m_last_style = m_recent_styles.size() - 1;
    // Hashed by what the style is and not by its address, so the same style gives the same hash in
    // another signing.
    if (ref != nullptr && m_style_hashes.find(ref) == m_style_hashes.end()) {
        std::uint64_t h = mix(0, bits(fontspec.m_font_size));
        for (const char16_t c : fontspec.m_font_family)
            h = mix(h, c);
        // Keeps family and variant apart: "ab" with "c" would otherwise hash like "a" with "bc".
        h = mix(h, 0xffff);
        for (const char16_t c : fontspec.m_font_variant)
            h = mix(h, c);
        h = mix(h, (fontspec.m_font_bold ? 2 : 0) | (fontspec.m_font_italic ? 1 : 0));
        m_style_hashes[ref] = h;
        // The reference may have been hashed by its face before.
        m_hashed_ref = nullptr;
    }
    return ref;
}

// Remembers the last reference, as runs of text mostly share one; a null one hashes to 0.
inline std::uint64_t Canvas_signature::styleHash(Canvas_style_ref* ref)
{
    if (ref == nullptr)
        return 0;
    if (ref == m_hashed_ref)
        return m_hashed_ref_hash;
    return hashStyle(ref);
}

// The hash made from the fontspec comes first, and the face serves only for a reference that
// getStyleRef did not return here.
std::uint64_t Canvas_signature::hashStyle(Canvas_style_ref* ref)
{
    const auto it = m_style_hashes.find(ref);
    const std::uint64_t h = it != m_style_hashes.end() ? it->second : styleHashOfFace(ref);
    m_hashed_ref = ref;
    m_hashed_ref_hash = h;
    return h;
}

std::uint64_t Canvas_signature::styleHashOfFace(Canvas_style_ref* ref) const
{
    // A reference taken before this signing: known by its face.
    std::uint64_t h = mix(1, bits(ref->m_font_size));
    if (const auto* skia = dynamic_cast<const Canvas_skia_style_ref*>(ref)) {
        for (const char c : skia->m_family)
            h = mix(h, static_cast<unsigned char>(c));
        h = mix(h, static_cast<std::uint64_t>(skia->m_style.weight));
        h = mix(h, static_cast<std::uint64_t>(skia->m_style.width));
        h = mix(h, static_cast<std::uint64_t>(skia->m_style.slant));
        h = mix(h, skia->m_music_typeface != nullptr ? 1 : 0);
    } else {
        // With nothing known of its face, only the address is left, so the hash matches for the
        // same object alone.
        h = mix(h, reinterpret_cast<std::uintptr_t>(ref));
    }
    return h;
}

void Canvas_signature::releaseStyleRefs()
{
    // These look-ups go by address. A later reference may be placed where an old one was and would
    // then be given its hash, so all are dropped along with the references.
    m_style_hashes.clear();
    m_recent_styles.clear();
    m_last_style = 0;
    m_hashed_ref = nullptr;
    m_inner.releaseStyleRefs();
}

void Canvas_signature::textPos(float x, float y, float scale)
{
    // Kept in units; showText applies the transform in force when the text is shown.
    m_text_x = x;
    m_text_y = y;
    m_text_scale = scale;
}

inline const Canvas_text_bounds& Canvas_signature::textBounds(Canvas_style_ref* ref, std::uint64_t style,
                                                              const char16_t* characters, std::size_t count)
{
    // The key joins style and text, and its top six bits pick one of 64 slots. A miss goes on to
    // the shared cache and from there to a real measurement.
    const std::uint64_t key = textHash(style, characters, count);
    const Recent_text& recent = m_recent_texts[key >> 58];
    // The result refers to the slot, which another text with the same six bits overwrites, so
    // callers copy it before they ask again.
    if (recent.known && recent.key == key)
        return recent.bounds;
    return measuredBounds(ref, key, characters, count);
}

const Canvas_text_bounds& Canvas_signature::measuredBounds(Canvas_style_ref* ref, std::uint64_t key,
                                                           const char16_t* characters, std::size_t count)
{
    auto it = m_cache->find(key);
    if (it == m_cache->end()) {
        // A full cache is emptied at once instead of entry by entry; later texts are simply
        // measured again.
        if (m_cache->size() >= kMostCachedTextBounds)
            m_cache->clear();
        it = m_cache->emplace(key, m_inner.measureTextImage(ref, ustring(characters, count))).first;
    }
    Recent_text& recent = m_recent_texts[key >> 58];
    // Copied into the slot, because emptying the cache would leave a reference into it dangling.
    recent = Recent_text{key, true, it->second};
    return recent.bounds;
}

inline Canvas_signature::Box Canvas_signature::textInkBox(const Canvas_text_bounds& ink, double x, double y,
                                                          float font_size) const
{
    const Transform& t = m_transform;
    // A factor below 1 is counted as 1, so condensed text gets a box that is wider than needed; a
    // factor of 1.5 widens it by half.
    const double sx = m_text_scale * t.a * std::max(1.0f, std::abs(textFactor()));
    const double sy = m_text_scale * t.d;
    const double size = std::abs(m_text_scale * t.a) * font_size;
    Box box;
    if (textAngle() != 0.0f) {
        // Turned about its origin: the circle its ink reaches.
        const double reach = std::max(
            {std::abs(ink.left * sx), std::abs(ink.right * sx), std::abs(ink.top * sy), std::abs(ink.bottom * sy)});
        // The farthest corner of a square that reaches 10 each way is 14.1 from its centre, so
        // this circle holds the ink at any angle.
        const double r = std::sqrt(2.0) * reach;
        box.add(x - r, y - r);
        box.add(x + r, y + r);
    } else {
        box.add(x + ink.left * sx, y + ink.top * sy);
        box.add(x + ink.right * sx, y + ink.bottom * sy);
    }
    // The margin grows with the letters: a 12 unit font at 2 pixels a unit is 24 pixels high and
    // gets 2 + 2.4.
    box.grow(kTextMargin + kTextShare * size);
    return box;
}

// Hashes what shapes the result, with the position in exact pixels, so a shift of part of a pixel
// gives another hash. Stroke colour and line width are left out, so changing those leaves a text's
// hash as it was.
void Canvas_signature::showText(Canvas_style_ref* ref, const char16_t* characters, std::size_t count)
{
    if (ref != nullptr && count > 0) {
        const Transform& t = m_transform;
        const double x = m_text_x * t.a + t.e;
        const double y = m_text_y * t.d + t.f;
        const std::uint64_t style = styleHash(ref);
        std::uint64_t h = mix(kTokenText, style);
        h = textHash(h, characters, count);
        h = mix(mix(h, bits(x)), bits(y));
        h = mix(h, bits(m_text_scale * t.a));
        h = mix(h, bits(m_text_scale * t.d));
        h = mix(h, bits(textAngle()));
        h = mix(h, bits(textFactor()));
        h = mix(h, m_fill_colour);
        h = mix(h, (m_antialias ? 1 : 0) | (m_text_smoothing ? 2 : 0) | (m_text_stroke ? 4 : 0));
        const Canvas_text_bounds ink = textBounds(ref, style, characters, count);
        addOp(h, textInkBox(ink, x, y, ref->m_font_size));
    }
    // Done even when nothing was shown: an angle holds for one call and must not carry over to the
    // next text.
    resetTextAngle();
}

Canvas_text_bounds Canvas_signature::measureTextImage(Canvas_style_ref* ref, const ustring& text)
{
    // A drawing measures the same texts at every signing: as showText, from
    // the caches.
    if (ref == nullptr)
        return m_inner.measureTextImage(ref, text);
    // The same keys as in showText, so a text that is measured and then shown is worked out once.
    return textBounds(ref, styleHash(ref), text.data(), text.size());
}

// ---- colours by index, images

void Canvas_signature::setIndexedColor(std::int32_t index, const Canvas_color& color)
{
    // Goes to the inner surface; useIndexedFillColor reads it back from the resources, which the
    // two share.
    m_inner.setIndexedColor(index, color);
}

bool Canvas_signature::useIndexedFillColor(std::int32_t index)
{
    // The colour is hashed and not the index, so entries of equal colour sign alike. It is read at
    // this moment: changing the entry later has no effect until it is chosen again.
    m_fill_colour = mix(kTokenIndexedColor, resources()->indexedColor(index));
    stateChanged();
    return true;
}

void Canvas_signature::fillRectIndexed(std::int32_t index, float x, float y, float w, float h)
{
    if (useIndexedFillColor(index))
        fillRect(x, y, w, h);
}

void Canvas_signature::drawImage(float x, float y, float w, float h, const Canvas_image_record* image)
{
    if (image != nullptr) {
        const Transform& t = m_transform;
        // Added as doubles, so the far edge is not rounded to a float first.
        const double x0 = x * t.a + t.e, x1 = (double{x} + w) * t.a + t.e;
        const double y0 = y * t.d + t.f, y1 = (double{y} + h) * t.d + t.f;
        // Id and name stand for the picture; its pixels are not read.
        std::uint64_t hash = mix(kTokenImage, static_cast<std::uint64_t>(image->m_image_id));
        for (const char16_t c : image->m_name)
            hash = mix(hash, c);
        hash = mix(mix(mix(mix(hash, bits(x0)), bits(x1)), bits(y0)), bits(y1));
        hash = mix(mix(hash, bits(imageAlpha())), bits(imageRotation()));
        Box box;
        box.add(x0, y0);
        box.add(x1, y1);
        // The diagonal covers a turn by any angle about any point of the image: one of 30 by 40
        // pixels grows by 50 on each side.
        if (imageRotation() != 0.0f)
            box.grow(std::hypot(x1 - x0, y1 - y0));
        box.grow(kAntialiasMargin);
        addOp(hash, box);
    }
    // As after a text, the angle does not outlast the call.
    resetTextAngle();
}

void Canvas_signature::drawImageNatural(float x, float y, const Canvas_image_record* image)
{
    if (image != nullptr)
        drawImage(x, y, image->m_width, image->m_height, image);
}

const Canvas_image_record* Canvas_signature::imageNamed(const ustring& name)
{
    // The look-ups and adjustments of images go to the inner surface, so the ids hashed by
    // drawImage are those of its records.
    return m_inner.imageNamed(name);
}

const Canvas_image_record* Canvas_signature::adjustedImage(const Canvas_image_record* image, double brightness,
                                                           double contrast, double alpha)
{
    return m_inner.adjustedImage(image, brightness, contrast, alpha);
}

const Canvas_image_record* Canvas_signature::imageFromFile(const ustring& path)
{
    return m_inner.imageFromFile(path);
}
