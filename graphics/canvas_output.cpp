/*
 * Supplies the part of a drawing surface that does not depend on the target: colour choice, pixel
 * snapping, text shortcuts and defaults for optional operations. The helpers end in virtual calls
 * such as setFillColor or showText, which the concrete surface carries out. Screen mode and pick
 * mode decide which colours are sent and whether snapping happens. The default line width and the
 * device pixel are scaled together by applyPageTransform, and saveState and restoreState bring
 * them back in last-in, first-out order.
 */
#include "graphics/canvas_output.h"

#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_resources.h"

#include <cmath>

namespace {

// std::floor of a float without the library call: below 2^23 a float may
// have a fraction, which the integer conversion drops; a zero keeps its
// sign; a larger float or a NaN is whole already or left to std::floor.
float floorFloat(float v)
{
    // The negated test also catches NaN, for which the comparison is false. Nothing outside the
    // int32 range may reach the conversion below, since that would be undefined.
    if (!(std::fabs(v) < 8388608.0f))
        return std::floor(v);
    // The conversion cuts towards zero, so a negative fraction lands one too high: -2.3 gives -2,
    // which is greater than -2.3, and the next line makes it -3.
    const float t = static_cast<float>(static_cast<std::int32_t>(v));
    const float f = t > v ? t - 1.0f : t;
    return f == 0.0f ? v * 0.0f : f;
}

// Works in double, and halves round away from zero: 0.123456 becomes 0.12346. A magnitude under
// 0.000005 becomes 0.
float roundTo5Decimals(float v)
{
    return static_cast<float>(std::round(double{v} * 1e5) / 1e5);
}

struct Family_substitute {
    const char16_t* family;
    const char16_t* substitute;
};

constexpr Family_substitute kFamilySubstitutes[] = {
    {u"Baskerville", u"Palatino Linotype"},
    {u"Lucida Grande", u"Lucida Sans Unicode"},
};

}  // namespace

// The cache is borrowed: the destructor neither deletes it nor releases style references, so
// releaseStyleRefs has to be called while the surface still exists.
Canvas_output::Canvas_output(Canvas_resources* resources) : m_resources(resources) {}
Canvas_output::~Canvas_output() = default;

void Canvas_output::markSectionNumber(const char*, std::uint32_t) {}
void Canvas_output::markSection(const char*) {}
void Canvas_output::clearToColor(std::uint8_t, std::uint8_t, std::uint8_t) {}
std::uint16_t Canvas_output::pickIdAt(float, float)
{
    return 0;
}
void Canvas_output::saveBitmapFile(const ustring&) {}

void Canvas_output::saveState()
{
    m_saved_states.emplace_back(m_default_line_width, m_device_pixel);
}

void Canvas_output::restoreState()
{
    // A restore without a matching save leaves both values as they are.
    if (m_saved_states.empty())
        return;
    m_default_line_width = m_saved_states.back().first;
    m_device_pixel = m_saved_states.back().second;
    m_saved_states.pop_back();
}

void Canvas_output::blitToTarget() {}
void Canvas_output::setTextSmoothing(bool) {}

// Splits into three lineTo calls, so a surface without its own version still gets every segment in
// order.
void Canvas_output::lineTo3(float x1, float y1, float x2, float y2, float x3, float y3)
{
    lineTo(x1, y1);
    lineTo(x2, y2);
    lineTo(x3, y3);
}

void Canvas_output::releaseStyleRefs() {}

// Puts the origin at the rectangle's top edge, as y grows upwards, then divides the units by
// scale, which must not be zero. The line width and device pixel are multiplied by the same scale
// to keep their real size: at scale 2 a width of 1 becomes 2 in units half as large. Repeated
// calls accumulate, so bracket them with saveState and restoreState.
void Canvas_output::applyPageTransform(const Canvas_rect& rect, float scale)
{
    translateOrigin(rect.x, rect.y + rect.height);
    applyScale(1.0f / scale, 1.0f / scale);
    m_default_line_width = roundTo5Decimals(m_default_line_width * scale);
    m_device_pixel = roundTo5Decimals(m_device_pixel * scale);
}

void Canvas_output::noOpHookA() {}
void Canvas_output::noOpHookB() {}
const Canvas_image_record* Canvas_output::imageFromFile(const ustring&)
{
    return nullptr;
}
void Canvas_output::yieldTime() {}

const Canvas_theme_colors& Canvas_output::themeColorsForId(std::int32_t element)
{
    static const Canvas_theme_colors kUnthemed{Canvas_color{}, Canvas_color{}};
    if (m_resources == nullptr)
        return kUnthemed;
    if (const Canvas_theme_colors* colors = m_resources->findThemeColors(element))
        return *colors;
    // Storing the entry first is what lets the second lookup be dereferenced without a null test.
    m_resources->setThemeColors(element, Canvas_color{}, Canvas_color{});
    return *m_resources->findThemeColors(element);
}

Canvas_color Canvas_output::colorForId(std::int32_t element)
{
    return themeColorsForId(element).m_fill;
}

// Outside screen mode the theme is not consulted: a sequence note changes just the stroke, to
// light grey, and leaves the fill alone; the page background is white and other elements are
// black.
void Canvas_output::setElementColor(std::int32_t element)
{
    if (m_screen_mode) {
        setScreenColor(element);
    } else if (element == kElementSequenceNote) {
        setStrokeGrey(0.85f, 1.0f);
    } else if (element == kElementPageBackground) {
        setStrokeGrey(1.0f, 1.0f);
        setFillGrey(1.0f, 1.0f);
    } else {
        setStrokeGrey(0.0f, 1.0f);
        setFillGrey(0.0f, 1.0f);
    }
}

void Canvas_output::setStrokeColorRGBA(const Canvas_color& c)
{
    setStrokeColor(c.red, c.green, c.blue, c.alpha);
}
void Canvas_output::setFillColorRGBA(const Canvas_color& c)
{
    setFillColor(c.red, c.green, c.blue, c.alpha);
}

void Canvas_output::setStrokeColor8(std::uint8_t r, std::uint8_t g, std::uint8_t b, float a)
{
    setStrokeColor(r / 255.0f, g / 255.0f, b / 255.0f, a);
}

void Canvas_output::setFillColor8(std::uint8_t r, std::uint8_t g, std::uint8_t b, float a)
{
    setFillColor(r / 255.0f, g / 255.0f, b / 255.0f, a);
}

void Canvas_output::setColorRGB24(std::uint32_t rgb)
{
    // The id must reach the surface unaltered, so the ordinary colour is not set afterwards.
    // 0x12345 is painted as id 0x2345.
    if (m_pick_mode) {
        setPickColor(static_cast<std::uint16_t>(rgb & 0xFFFF));
        return;
    }
    const float r = ((rgb >> 16) & 0xFF) / 255.0f, g = ((rgb >> 8) & 0xFF) / 255.0f, b = (rgb & 0xFF) / 255.0f;
    setFillColor(r, g, b, 1.0f);
    setStrokeColor(r, g, b, 1.0f);
}

// Splits the id over green and blue: 258 gives green 1 and blue 2. Both fill and stroke get it, so
// outlines can be picked as well as areas, and pickIdOfColor reverses the split.
void Canvas_output::setPickColor(std::uint16_t id)
{
    const float r = kPickRed / 255.0f, g = (id >> 8) / 255.0f, b = (id & 0xFF) / 255.0f;
    setFillColor(r, g, b, 1.0f);
    setStrokeColor(r, g, b, 1.0f);
}

// Returns 0 for any colour without the marker red, so an object with id 0 cannot be told from a
// miss.
std::uint16_t Canvas_output::pickIdOfColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return r == kPickRed ? static_cast<std::uint16_t>(g * 256 + b) : 0;
}

std::uint16_t Canvas_output::pickIdOfColor(float r, float g, float b)
{
    // Adding 0.5 rounds to the nearest byte; plain truncation could turn 94 / 255 * 255 into 93
    // and lose the marker.
    auto toByte = [](float c) { return static_cast<std::uint8_t>(static_cast<int>(c * 255.0f + 0.5f) & 0xFF); };
    return pickIdOfColor(toByte(r), toByte(g), toByte(b));
}

void Canvas_output::drawInit(const Canvas_draw_flags& flags)
{
    markSection("draw init");
    moveTo(0, 0);
    // A fixed width, not the default one that applyPageTransform scales; applyLineWidth selects
    // that.
    setLineWidth(1.0f);
    setOption(kOptionButtCaps);
    setOption(kOptionMiterJoins);
    colorInit(flags);
    setTextStroke(false);
    m_text_factor = 1.0f;
    m_text_angle = 0.0f;
}

void Canvas_output::colorInit(const Canvas_draw_flags& flags)
{
    markSection("color init");
    if (m_pick_mode) {
        // Whatever is drawn before an object sets its own id is picked as 1.
        setPickColor(1);
        return;
    }
    // The first flag that matches wins: an object with both cursor_off and selected set gets
    // kElementCursorItemOff. Outside screen mode the choice has no effect and the colour is black.
    std::int32_t element = kElementDefault;
    if (flags.cursor_off) {
        element = kElementCursorItemOff;
    } else if (flags.cursor_item) {
        element = kElementCursorItem;
    } else if (flags.selected) {
        element = kElementSelectItem;
    } else if (flags.silent) {
        element = kElementSilent;
    } else if (flags.inactive) {
        element = kElementInactive;
    } else if (flags.revealed_hidden) {
        element = kElementRevealedHidden;
    }
    if (m_screen_mode) {
        setScreenColor(element);
    } else {
        setStrokeGrey(0.0f, 1.0f);
        setFillGrey(0.0f, 1.0f);
    }
}

// Silent and inactive objects still count as plain, although colorInit gives them their own screen
// colours.
bool Canvas_output::isPlainDraw(const Canvas_draw_flags& flags) const
{
    return !(m_pick_mode || flags.cursor_off || flags.cursor_item || flags.selected || flags.revealed_hidden);
}

void Canvas_output::applyLineWidth()
{
    setLineWidth(m_default_line_width);
}

// Rounds down, also below zero: with a device pixel of 0.5, 1.3 gives 1.0 and -0.3 gives -0.5. The
// test for zero keeps the division valid while no device pixel is set.
float Canvas_output::snapToPixel(float x, float* delta) const
{
    float result = x;
    if (m_screen_mode && m_device_pixel != 0.0f)
        result = floorFloat(x / m_device_pixel) * m_device_pixel;
    if (delta)
        *delta = result - x;
    return result;
}

float Canvas_output::snapToPixelCenter(float x, float* delta) const
{
    float result = x;
    if (m_screen_mode && m_device_pixel != 0.0f) {
        // Half a pixel past the pixel's start: 1.3 with a device pixel of 0.5 gives 1.25.
        result = floorFloat(x / m_device_pixel) * m_device_pixel + m_device_pixel / 2;
    }
    if (delta)
        *delta = result - x;
    return result;
}

float Canvas_output::snapToPixelEnd(float x, float* delta) const
{
    float result = x;
    if (m_screen_mode && m_device_pixel != 0.0f) {
        // A value already on the grid still moves a whole pixel on: with a device pixel of 0.5,
        // 1.0 gives 1.5, as does 1.3.
        result = floorFloat(x / m_device_pixel) * m_device_pixel + m_device_pixel;
    }
    if (delta)
        *delta = result - x;
    return result;
}

void Canvas_output::showTextString(Canvas_style_ref* ref, const ustring& text)
{
    if (!ref || text.empty())
        return;
    showText(ref, text.data(), text.size());
}

void Canvas_output::showTextWithFont(const Canvas_fontspec& fontspec, const ustring& text)
{
    // The reference is requested before the text is tested, so even an empty text can create a
    // cached font.
    Canvas_style_ref* ref = getStyleRef(fontspec);
    if (ref && !text.empty())
        showText(ref, text.data(), text.size());
}

void Canvas_output::showGlyph(float x, float y, const Canvas_glyph_define& glyph, float scale)
{
    // The glyph's offsets grow with its scale: x 10, offset 2 and scale 1.5 give 13. The position
    // is set even when no text follows.
    textPos(x + scale * glyph.m_x_offset, y + scale * glyph.m_y_offset, scale);
    Canvas_style_ref* ref = getStyleRef(glyph.m_font);
    if (ref && !glyph.m_glyph_text.empty())
        showText(ref, glyph.m_glyph_text.data(), glyph.m_glyph_text.size());
}

ustring Canvas_output::substituteFontFamily(const ustring& family)
{
    for (const auto& entry : kFamilySubstitutes) {
        if (family == entry.family)
            return entry.substitute;
    }
    return {};
}
