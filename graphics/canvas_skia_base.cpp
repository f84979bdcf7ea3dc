/*
 * Draws paths and text on m_canvas with two paints, one for filling and one for stroking, which
 * the setters change and each drawing call reads. Path calls gather figures in m_path, and nothing
 * appears until fill, stroke or fillstroke draws it. Text goes through a style reference from
 * getStyleRef, which picks a typeface once per fontspec and leaves the reference with the
 * resources. showText and measureTextImage take a direct route when that typeface has all the
 * characters, and otherwise split the text into pieces that may each use another font. Positions
 * have y growing upwards, so glyphs are flipped before drawing and ink bounds after measuring.
 */
#include "graphics/canvas_skia_base.h"

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "text/text_convert.h"

#include <cmath>

namespace gfx = platform::gfx;

namespace {

constexpr float kNoAngle = 0.0f;
// Families of the program's own font files.
constexpr char16_t kProgramFontPrefix[] = u"Qel";
// A bold request emboldens a face of weight 400 artificially, but leaves one of exactly 600 alone,
// since the face's weight must be below this.
constexpr int kSyntheticBoldFromWeight = 600;

// Music fonts put their glyphs here; a text font's glyphs here are others.
bool isPrivateUse(char32_t code_point)
{
    return (code_point >= 0xE000 && code_point <= 0xF8FF) || code_point >= 0xF0000;
}

// One missing character is enough to send the whole text down the fallback route.
bool hasEveryCharacter(const gfx::Typeface& face, std::u16string_view text)
{
    return gfx::everyCodePoint(text, [&](const gfx::CodePoint& point) { return face.hasCharacter(point.value); });
}

// A face of the family, else a substitute chosen by the system.
const gfx::Typeface& defaultFace()
{
    // Looked up on first use and kept until the program ends, so the reference handed out stays
    // valid.
    static const gfx::TypefacePtr face = gfx::matchFamilyStyle("", gfx::FontStyle{});
    return *face;
}

// True for a reference that carries a second, musical typeface. The cast is unchecked: ref must be
// null or a Canvas_skia_style_ref, the type getStyleRef creates.
bool isTempoRef(Canvas_style_ref* ref)
{
    return ref != nullptr && static_cast<Canvas_skia_style_ref*>(ref)->m_music_typeface != nullptr;
}

}  // namespace

Canvas_skia_base::Canvas_skia_base(Canvas_resources* resources) : Canvas_output(resources) {}
Canvas_skia_base::~Canvas_skia_base() = default;

// Works on a copy, so the antialias and smoothing settings held in the member paints survive pick
// mode and apply again once it ends.
gfx::Paint Canvas_skia_base::effective(const gfx::Paint& paint) const
{
    gfx::Paint drawn = paint;
    if (pickMode()) {
        drawn.antialias = false;
        drawn.subpixel_text = false;
    }
    return drawn;
}

// Never fails for want of a typeface: a null reference, or one whose lookup found nothing, gets
// the default face.
const gfx::Typeface& Canvas_skia_base::faceOf(Canvas_style_ref* ref) const
{
    auto* skia_ref = static_cast<Canvas_skia_style_ref*>(ref);
    return skia_ref && skia_ref->m_typeface ? *skia_ref->m_typeface : defaultFace();
}

void Canvas_skia_base::saveState()
{
    // The canvas and the base class each keep a stack of their own, so both must be pushed here
    // and popped in restoreState. The paints, m_path and the text position are not saved by this
    // code.
    m_canvas->save();
    Canvas_output::saveState();
}

void Canvas_skia_base::restoreState()
{
    m_canvas->restore();
    Canvas_output::restoreState();
}

void Canvas_skia_base::translateOrigin(float dx, float dy)
{
    m_canvas->translate(dx, dy);
}
void Canvas_skia_base::applyScale(float sx, float sy)
{
    m_canvas->scale(sx, sy);
}

void Canvas_skia_base::setClippingRect(const Canvas_rect& r)
{
    // Only the right edge is rounded up to a whole unit; the left edge and the height stay as
    // given. With x 1.5 and width 2.25 the edge moves from 3.75 to 4, so the width passed is 2.5.
    m_canvas->clipRect(r.x, r.y, std::ceil(r.x + r.width) - r.x, r.height);
}

void Canvas_skia_base::beginPath()
{
    // Drawing does not empty the path, so fill followed by stroke uses the same outline. Without
    // this call, earlier figures would be drawn again with the new ones.
    m_path.reset();
}
void Canvas_skia_base::closePath()
{
    m_path.close();
}
void Canvas_skia_base::fill()
{
    m_canvas->drawPath(m_path, effective(m_fill_paint), gfx::PaintStyle::fill);
}
void Canvas_skia_base::stroke()
{
    m_canvas->drawPath(m_path, effective(m_stroke_paint), gfx::PaintStyle::stroke);
}

void Canvas_skia_base::fillstroke()
{
    m_canvas->drawFilledAndStroked(m_path, effective(m_fill_paint), effective(m_stroke_paint));
}

void Canvas_skia_base::setLineWidth(float width)
{
    m_stroke_paint.stroke_width = width;
}

void Canvas_skia_base::setOption(std::uint32_t option)
{
    // Caps and joins are independent: setting one leaves the other as it was. An unknown option
    // changes nothing.
    switch (option) {
    case kOptionButtCaps:
        m_stroke_paint.cap = gfx::LineCap::butt;
        break;
    case kOptionSquareCaps:
        m_stroke_paint.cap = gfx::LineCap::square;
        break;
    case kOptionRoundCaps:
        m_stroke_paint.cap = gfx::LineCap::round;
        break;
    case kOptionBevelJoins:
        m_stroke_paint.join = gfx::LineJoin::bevel;
        break;
    case kOptionMiterJoins:
        m_stroke_paint.join = gfx::LineJoin::miter;
        break;
    case kOptionRoundJoins:
        m_stroke_paint.join = gfx::LineJoin::round;
        break;
    default:
        break;
    }
}

void Canvas_skia_base::setAntialias(bool on)
{
    m_stroke_paint.antialias = on;
    m_fill_paint.antialias = on;
}

void Canvas_skia_base::setTextSmoothing(bool on)
{
    m_stroke_paint.subpixel_text = on;
    m_fill_paint.subpixel_text = on;
}

void Canvas_skia_base::setTextStroke(bool) {}

void Canvas_skia_base::setStrokeColor(float r, float g, float b, float a)
{
    m_stroke_paint.color = deviceColorOf(r, g, b, a);
}
void Canvas_skia_base::setFillColor(float r, float g, float b, float a)
{
    m_fill_paint.color = deviceColorOf(r, g, b, a);
}
void Canvas_skia_base::setStrokeGrey(float k, float a)
{
    setStrokeColor(k, k, k, a);
}
void Canvas_skia_base::setFillGrey(float k, float a)
{
    setFillColor(k, k, k, a);
}

void Canvas_skia_base::moveTo(float x, float y)
{
    m_path.moveTo(x, y);
}
void Canvas_skia_base::moveRel(float dx, float dy)
{
    m_path.relativeMoveTo(dx, dy);
}
void Canvas_skia_base::lineTo(float x, float y)
{
    m_path.lineTo(x, y);
}
void Canvas_skia_base::lineRel(float dx, float dy)
{
    m_path.relativeLineTo(dx, dy);
}

void Canvas_skia_base::fillRect(float x, float y, float w, float h)
{
    // Discards any path under construction, and leaves the rectangle as the current path
    // afterwards.
    beginPath();
    rectangle(x, y, w, h);
    fill();
}

void Canvas_skia_base::rectangle(float x, float y, float w, float h)
{
    // Adds a figure to the path without drawing it. For (10, 20, 30, 5) the corners are (10, 20),
    // (40, 20), (40, 25) and (10, 25); close supplies the fourth side.
    m_path.moveTo(x, y);
    m_path.relativeLineTo(w, 0);
    m_path.relativeLineTo(0, h);
    m_path.relativeLineTo(-w, 0);
    m_path.close();
}

void Canvas_skia_base::rectangle(const Canvas_rect& r)
{
    rectangle(r.x, r.y, r.width, r.height);
}
void Canvas_skia_base::ellipse(float x, float y, float w, float h)
{
    m_path.addOval(x, y, w, h);
}
void Canvas_skia_base::ellipse(const Canvas_rect& r)
{
    ellipse(r.x, r.y, r.width, r.height);
}

void Canvas_skia_base::bezier(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y)
{
    m_path.cubicTo(cp1x, cp1y, cp2x, cp2y, x, y);
}

void Canvas_skia_base::bezierQuad(float cpx, float cpy, float x, float y)
{
    m_path.quadTo(cpx, cpy, x, y);
}

Canvas_style_ref* Canvas_skia_base::getStyleRef(const Canvas_fontspec& fontspec)
{
    // References are kept under the fontspec as asked for, before any family substitution, so a
    // repeated request skips the whole search below.
    if (Canvas_style_ref* ref = resources()->findStyleRef(fontspec))
        return ref;
    ustring family = substituteFontFamily(fontspec.m_font_family);
    if (family.empty())
        family = fontspec.m_font_family;
    const std::string family_utf8 = toUtf8(family);
    // Style can come from the flags or from the variant's name, which must match exactly; "Bold
    // Italic" turns on both bold and italic.
    const bool bold =
        fontspec.m_font_bold || fontspec.m_font_variant == u"Bold" || fontspec.m_font_variant == u"Bold Italic";
    const bool italic =
        fontspec.m_font_italic || fontspec.m_font_variant == u"Italic" || fontspec.m_font_variant == u"Bold Italic";
    const gfx::FontStyle style{bold ? gfx::kWeightBold : gfx::kWeightNormal, gfx::kWidthNormal,
                               italic ? gfx::Slant::italic : gfx::Slant::upright};

    // Tested against the requested family, not its substitute. Such a reference gets two
    // typefaces, one for ordinary text and one for music characters.
    if (fontspec.m_font_family == kTempoFontFamily) {
        const std::string text_family = toUtf8(kTempoTextFamily);
        auto* ref = new Canvas_skia_style_ref(gfx::matchFamilyStyle(text_family, style), fontspec.m_font_size,
                                              text_family, style);
        ref->m_music_typeface = programTypeface(kTempoMusicFamily);
        if (!ref->m_music_typeface)
            ref->m_music_typeface = gfx::matchFamilyStyle(kTempoMusicFamily, gfx::FontStyle{});
        // From here the resources hold the reference; releaseStyleRefs takes it back and deletes
        // it.
        resources()->addStyleRef(fontspec, ref);
        return ref;
    }
    // Private typefaces come first, then the program's own, and only then the system or a font
    // file.
    gfx::TypefacePtr typeface = findPrivateTypeface(family_utf8, style);
    if (!typeface)
        typeface = programTypeface(family_utf8);
    if (typeface) {
        // Only what the face itself lacks is synthesized.
        const bool fake_bold =
            style.weight >= kSyntheticBoldFromWeight && typeface->style().weight < kSyntheticBoldFromWeight;
        const bool fake_italic = italic && typeface->style().slant == gfx::Slant::upright;
        // A null result keeps the unmodified face.
        if (auto synthesized = typeface->synthesized(fake_bold, fake_italic))
            typeface = synthesized;
    } else if (family.rfind(kProgramFontPrefix, 0) != 0) {
        // The prefix counts only at the start of the name. The system may substitute another font,
        // so names with the prefix go to a file instead.
        typeface = gfx::matchFamilyStyle(family_utf8, style);
    } else {
        typeface = gfx::typefaceFromFile(skiaFontFile(fontspec.m_font_family));
    }
    auto* ref = new Canvas_skia_style_ref(std::move(typeface), fontspec.m_font_size, family_utf8, style);
    resources()->addStyleRef(fontspec, ref);
    return ref;
}

void Canvas_skia_base::releaseStyleRefs()
{
    // Pointers that getStyleRef returned earlier dangle after this, so callers must ask for them
    // again.
    for (Canvas_style_ref* ref : resources()->takeStyleRefs())
        delete ref;
}

void Canvas_skia_base::textPos(float x, float y, float scale)
{
    // Only remembered for the next showText. The scale multiplies the font size there, 12 at scale
    // 2 being drawn at 24, while measureTextImage ignores it.
    m_text_x = x;
    m_text_y = y;
    m_text_scale = scale;
}

void Canvas_skia_base::showText(Canvas_style_ref* ref, const char16_t* characters, std::size_t count)
{
    const std::u16string_view text(characters, count);
    const gfx::Typeface& face = faceOf(ref);
    if (isTempoRef(ref) || !hasEveryCharacter(face, text)) {
        showTextFallback(ref, characters, count);
    } else if (ref) {
        const double size = double{m_text_scale} * ref->m_font_size;
        m_canvas->save();
        // Moving the origin to the text position first makes the rotation turn about that point
        // and lets the text be drawn at (0, 0).
        m_canvas->translate(m_text_x, m_text_y);
        // y grows upwards here: a positive angle turns the baseline anticlockwise.
        if (textAngle() != kNoAngle)
            m_canvas->rotate(textAngle());
        // Undoes the upward y axis, without which the glyphs would stand upside down.
        m_canvas->scale(1, -1);
        m_canvas->drawText(face, size, text, 0, 0, effective(m_fill_paint));
        m_canvas->restore();
    }
    // An angle lasts for one showText call, whichever branch ran, even if nothing was drawn.
    resetTextAngle();
}

std::vector<Canvas_skia_base::Text_piece> Canvas_skia_base::textPieces(Canvas_skia_style_ref& ref,
                                                                       std::u16string_view text) const
{
    // Gives one piece per code point, in text order. A null face in a piece means the reference's
    // own face, which the callers fill in through faceOf.
    std::vector<Text_piece> pieces;
    for (const gfx::CodePoint& point : gfx::codePointsOf(text)) {
        // A code point outside the basic plane takes two UTF-16 units, so the piece is cut by unit
        // count; such a point is never looked up as a music character.
        Text_piece piece{nullptr, std::u16string(text.substr(point.unit_index, point.unit_count))};
        const char16_t music = ref.m_music_typeface != nullptr && point.unit_count == 1
                                   ? tempoMusicCharacter(text[point.unit_index])
                                   : char16_t{0};
        if (music != 0) {
            piece.units.assign(1, music);
            piece.face = ref.m_music_typeface;
        } else if (isPrivateUse(point.value)) {
            // Its meaning is the font's own: never looked for in another font.
        } else if (ref.m_music_typeface == nullptr || !ref.m_typeface || !ref.m_typeface->hasCharacter(point.value)) {
            // With a music typeface, every remaining character is matched through the system, even
            // if the text face has it. Otherwise only characters the face lacks are.
            piece.face = gfx::matchFamilyStyleCharacter(ref.m_family, gfx::FontStyle{}, point.value);
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void Canvas_skia_base::showTextFallback(Canvas_style_ref* ref, const char16_t* characters, std::size_t count)
{
    if (count == 0 || !ref)
        return;
    auto* skia_ref = static_cast<Canvas_skia_style_ref*>(ref);
    const double size = double{m_text_scale} * ref->m_font_size;
    const gfx::Paint paint = effective(m_fill_paint);
    m_canvas->save();
    m_canvas->translate(m_text_x, m_text_y);
    m_canvas->scale(1, -1);
    // Runs along the baseline from the text position, in the same scaled size the glyphs are drawn
    // at.
    double pen = 0;
    const std::vector<Text_piece> pieces = textPieces(*skia_ref, std::u16string_view(characters, count));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Text_piece& piece = pieces[i];
        const gfx::Typeface& face = piece.face ? *piece.face : faceOf(ref);
        m_canvas->drawText(face, size, piece.units, pen, 0, paint);
        // No piece follows the last: its advance moves nothing.
        if (i + 1 < pieces.size())
            pen += gfx::measureText(face, size, piece.units).advance;
    }
    m_canvas->restore();
}

Canvas_text_bounds Canvas_skia_base::measureTextImage(Canvas_style_ref* ref, const ustring& text)
{
    if (text.empty() || !ref)
        return {};
    const gfx::Typeface& face = faceOf(ref);
    if (isTempoRef(ref) || !hasEveryCharacter(face, text))
        return measureTextFallback(ref, text);
    // Measured at the plain font size, with ink relative to the text origin and y downwards.
    // Negating top and bottom turns it upwards: ink from -9 to 2 becomes 9 and -2.
    const gfx::TextExtents extents = gfx::measureText(face, ref->m_font_size, text);
    return Canvas_text_bounds{static_cast<float>(extents.ink.left), static_cast<float>(extents.ink.right),
                              static_cast<float>(-extents.ink.top), static_cast<float>(-extents.ink.bottom)};
}

// Must split and choose faces exactly as showTextFallback does, which is why both use textPieces
// and faceOf; otherwise the bounds would not fit the drawn text.
Canvas_text_bounds Canvas_skia_base::measureTextFallback(Canvas_style_ref* ref, const ustring& text)
{
    if (text.empty() || !ref)
        return {};
    auto* skia_ref = static_cast<Canvas_skia_style_ref*>(ref);
    gfx::Box total;
    bool any = false;
    double pen = 0;
    for (const Text_piece& piece : textPieces(*skia_ref, text)) {
        const gfx::Typeface& face = piece.face ? *piece.face : faceOf(ref);
        const gfx::TextExtents extents = gfx::measureText(face, ref->m_font_size, piece.units);
        // A piece without ink, such as a space, must not widen the box, though its advance still
        // moves the pen.
        if (extents.ink.right > extents.ink.left || extents.ink.bottom > extents.ink.top) {
            const gfx::Box box{extents.ink.left + pen, extents.ink.top, extents.ink.right + pen, extents.ink.bottom};
            if (!any) {
                // The first inked box replaces the starting value instead of being joined with it,
                // so that value cannot stretch the result.
                total = box;
                any = true;
            } else {
                // Two glyphs with ink from 1 to 4 and an advance of 5 give boxes 1 to 4 and 6 to
                // 9, joined as 1 to 9.
                total = gfx::Box{std::min(total.left, box.left), std::min(total.top, box.top),
                                 std::max(total.right, box.right), std::max(total.bottom, box.bottom)};
            }
        }
        pen += extents.advance;
    }
    return Canvas_text_bounds{static_cast<float>(total.left), static_cast<float>(total.right),
                              static_cast<float>(-total.top), static_cast<float>(-total.bottom)};
}
