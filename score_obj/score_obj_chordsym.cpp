// Chord symbols: reading the chord at its place (tuning, display
// transposition), measuring the name, its box with the diagram, and drawing
// name and fretboard diagram.
#include "score_obj/score_obj_chordsym.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/records/score_tab_tuning.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_chord_tab.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_scale.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_text_helpers.h"
#include "util/log.h"

#include <algorithm>
#include <string>

namespace {

// Two separate numberings: 8 goes into the position's kind and the object level, while 5 is what
// objectKind answers. They are not interchangeable.
constexpr std::int32_t kKindChordsym = 8;
constexpr std::int32_t kObjectKindChordsym = 5;
constexpr std::int32_t kStyleChordRoot = ENUM_STYLE_ID_CHORD_ROOT;
constexpr std::int32_t kStyleChordLabel = ENUM_STYLE_ID_CHORD_LABEL;

// Suffix glyphs not named in the glyph-id table.
constexpr std::int32_t kGlyphChordsymNatural = 193;
constexpr std::int32_t kGlyphChordsymMaj = 196;
constexpr std::int32_t kGlyphChordsymMin = 197;
constexpr std::int32_t kGlyphChordsymDim = 198;
constexpr std::int32_t kGlyphChordsymHalfdim = 199;

// Name layout, in units: after the root and the suffix, and round the slash.
constexpr float kAfterPart = 1.0f;
constexpr float kSlashGap = 0.5f;
constexpr float kSuffixSpace = 3.0f;
// Stacking start above or below the barlines, in staff spaces.
constexpr float kChordsymStackSpaces = 2.0f;
// Room a chord name keeps from what it is stacked clear of (an ending's
// line, another chord name), in staff spaces.
constexpr float kChordsymClearSpaces = 0.5f;

// Diagram geometry, in layout spaces: five fret rows, the name 1.5 above.
// A diagram from the nut shows it as a thick bar over the top line, which
// overlaps the line and reaches up; one further up the neck has a plain top
// line instead.
constexpr int kFretRows = 5;
// Has to equal kFretRows: the fret lines are drawn one space apart from the bottom up, and the
// string lines end at this height.
constexpr float kDiagramHeight = 5.0f;
constexpr float kNameAboveDiagram = 6.5f;
constexpr float kNutBelowTop = 0.1f;
constexpr float kNutAboveTop = 0.25f;
// Dots stand this far higher than their fret's place below the top line.
constexpr float kDotNutShift = 0.1f;
constexpr float kDotWidth = 0.6f;
constexpr float kDotHalfLength = 0.006f;
constexpr float kDotRaise = 0.3f;
constexpr float kFingeringShift = 0.3f;
constexpr float kFingeringRaise = 1.0f / 3.0f;
constexpr float kNameShiftOverDiagram = 0.25f;
constexpr float kSmallTextScale = 0.6f;

// Fingering "none": no label.
constexpr std::int32_t kFingerNone = -3;

// The suffix character drawn as a glyph; 0 for one drawn as text.
std::int32_t suffixGlyph(char16_t c)
{
    // The test sees one UTF-16 unit at a time, and several spellings share a glyph, such as '%'
    // and U+00F8. drawName takes the 0 as the sign to draw the character in the label font.
    switch (c) {
    case u'#':
        return kGlyphChordsymSharp;
    case u'$':
        return kGlyphChordsymNatural;
    case u'%':
    case u'\u00F8':
        return kGlyphChordsymHalfdim;
    case u'-':
        return kGlyphChordsymMin;
    case u'0':
    case u'\u00B0':
        return kGlyphChordsymDim;
    case u'^':
    case u'\u0394':
    case u'\u2206':
        return kGlyphChordsymMaj;
    case u'b':
        return kGlyphChordsymFlat;
    default:
        return 0;
    }
}

ustring decimalText(std::int32_t n)
{
    // std::to_string gives plain ASCII characters, so widening them one by one to UTF-16 loses
    // nothing.
    const std::string digits = std::to_string(n);
    return ustring(digits.begin(), digits.end());
}

// From the pen position to the ink's right edge: the next part starts
// there, so a letter's left bearing does not push its ink into the next.
float measuredWidth(Canvas_output& canvas, Canvas_style_ref* ref, const ustring& text)
{
    // Ink that ends left of the pen would give a negative width and pull the next part backwards;
    // the clamp stops the pen from moving back.
    return std::max(0.0f, canvas.measureTextImage(ref, text).right);
}

}  // namespace

Score_object* Score_obj_chordsym::clone() const
{
    auto* copy = new Score_obj_chordsym();
    copyTo(*copy);
    // copyTo covers the base class's fields; this class's own are copied one by one. A field added
    // to the class needs a line here, or clones silently lose it.
    copy->m_show_diagram = m_show_diagram;
    copy->m_chord = m_chord;
    copy->m_show_text = m_show_text;
    copy->m_root_letter = m_root_letter;
    copy->m_root_width = m_root_width;
    copy->m_root_height = m_root_height;
    copy->m_root_accid = m_root_accid;
    copy->m_label_width = m_label_width;
    copy->m_over_letter = m_over_letter;
    copy->m_over_width = m_over_width;
    copy->m_over_accid = m_over_accid;
    copy->m_slash_width = m_slash_width;
    return copy;
}

const char* Score_obj_chordsym::typeName() const
{
    return "chordsym";
}

std::int32_t Score_obj_chordsym::objectKind() const
{
    return kObjectKindChordsym;
}

float Score_obj_chordsym::defaultStaffDistance(const Score_sys_staff& staff)
{
    // The stacking pads the name's box; the line is moved in by the same
    // room, so that a name with nothing under it keeps its distance.
    const float stack = (kChordsymStackSpaces - kChordsymClearSpaces) * staff.m_spc;
    // The stack is 1.5 staff spaces, 2 less the 0.5 of padding. As y grows upward it is added
    // above and subtracted below: with both spacings 1, barlines at 2 and -2 give 3.5 and -3.5.
    if (m_staff_side == kStaffSideAbove)
        return staff.m_barline_above * staff.m_line_spc + stack;
    return staff.m_barline_below * staff.m_line_spc - stack;
}

float Score_obj_chordsym::layoutSpace(const Score_pasteup_ctx& ctx) const
{
    return ctx.m_layout != nullptr ? ctx.m_layout->spaceSize() : 0.0f;
}

float Score_obj_chordsym::columnX(Score_pasteup_ctx& ctx) const
{
    if (ctx.m_frame == nullptr)
        return 0.0f;
    // m_suborder picks a grace column beside the main one. This class's process does not set it,
    // so it keeps the value the object already has.
    return ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count), m_suborder, ctx.m_staff_idx);
}

// ---- process

void Score_obj_chordsym::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    // Cleared before the early return below, so that a skipped chord claims no room in its column.
    position.m_left_space = 0.0f;
    position.m_right_space = 0.0f;
    readObjnum(packet, m_score_objnum);
    m_from_meta = ctx.m_from_meta;
    if (readFloat(packet, PROP_STAFF_DISTANCE, m_staff_dis))
        m_fixed_staff_dis = true;
    readFloat(packet, PROP_HORIZONTAL_OFFSET, m_horizontal_offset);
    // The property is looked at only while the layout reveals hidden objects; otherwise
    // m_object_revealed keeps its earlier value.
    if (packet.canHaveProperty(PROP_HIDDEN) && ctx.m_layout != nullptr && ctx.m_layout->m_reveal_hidden)
        packet.getBool(PROP_HIDDEN, m_object_revealed);

    if (position.m_divis <= 0) {
        logMessage(kLogErrors, u"Chord symbol %d with position divisor 0 skipped.", m_score_objnum);
        // Replaces a chord left from an earlier pass, as draw shows nothing for one with neither
        // root nor label. The return also leaves the position's kind and length and the object's
        // level as they were.
        m_chord = TChord_diagram();
        m_chord.m_root_missing = true;
        return;
    }
    // The order matters: the look-up fills m_chord, the diagram flag and the name's widths are
    // derived from it, and getBounds below needs them all.
    lookUpChord(ctx, packet, position);
    m_show_diagram = !m_chord.m_diagram_strings.empty();
    measureName(ctx);

    TBounds box;
    getBounds(ctx, box, true);
    // The box is relative to the column at 0, so its edges are the room on each side. With a space
    // of 4, no offset and a name 20 wide without a diagram, the box runs from -2 to 22, giving 2
    // on the left and 22 on the right. A large offset to the right can make the left room
    // negative.
    position.m_right_space = box.right;
    position.m_left_space = -box.left;
    position.m_len_count = 1;
    position.m_len_divis = 1;
    position.m_kind = kKindChordsym;
    setVerticalPadding(kChordsymClearSpaces, kChordsymClearSpaces);
    setObjectLevel(kKindChordsym, 0);
}

void Score_obj_chordsym::lookUpChord(Score_pasteup_ctx& ctx, const Core_packet& packet, const TPosition_info& position)
{
    Score_pos at;
    if (ctx.m_frame != nullptr) {
        // process has already turned away divisors of 0 or less, so this cast cannot wrap. A count
        // of -1 with divisor 4 becomes 4 of 4.
        const auto divis = static_cast<std::uint32_t>(position.m_divis);
        // A negative count is the measure's end.
        const std::uint32_t count = position.m_count >= 0 ? static_cast<std::uint32_t>(position.m_count) : divis;
        at = Score_pos(static_cast<std::uint32_t>(ctx.m_frame->m_marker), count, divis, 0);
    }
    Score_tab_tuning tuning;
    // The tuning has to be known before the chord is read, because readChordSymbol takes it as
    // input. Without a part, standard guitar tuning is used.
    if (ctx.m_part != nullptr)
        tuning = ctx.m_part->tabTuningAt(at);
    else
        tuning.setStandardGuitarTuning();
    readChordSymbol(m_chord, packet, tuning);

    // From here on the chord is changed for display. Without a part, a layout or a staff number it
    // stays as it was read.
    if (ctx.m_part == nullptr || ctx.m_layout == nullptr || ctx.m_staff_num == 0)
        return;
    const Score_rhythm_part_env env(*ctx.m_part);
    Score_instrument instrument;
    // Both the instrument and the layout must ask for transposed chords. The look-up comes first
    // in the condition, so the instrument's field is read only after instrumentAt has succeeded.
    if (!env.instrumentAt(1, at, instrument) ||
        instrument.m_chord_transposition != ENUM_CHORD_TRANSPOSITION_TRANSPOSED ||
        ctx.m_layout->chordTransposition() != ENUM_CHORD_TRANSPOSITION_TRANSPOSED)
        return;
    TKeysig_info key;
    env.keyAt(static_cast<std::uint8_t>(ctx.m_staff_num), at, key.m_tonic, key.m_tonic_mode);
    // The pointers let the loop write each new spelling back in place. A missing root or slash
    // note goes through it too, which does not show, since measureName goes by m_root_missing and
    // m_has_over.
    for (std::int32_t* note : {&m_chord.m_root, &m_chord.m_over}) {
        Score_pitch pitch;
        pitch.fromSpelledIndex(*note);
        ctx.m_layout->transposeOneForDisplay(instrument, pitch, key, 0);
        *note = pitch.spelledIndex();
    }
}

void Score_obj_chordsym::measureName(Score_pasteup_ctx& ctx)
{
    // A chord without a root ("N.C.") shows its label alone.
    m_root_letter = m_chord.m_root_missing ? ustring() : ustring(1, noteNameLetter(m_chord.m_root));
    m_root_accid = m_chord.m_root_missing ? kBasicGlyphNone : chordAccidentalGlyph(m_chord.m_root);
    // Reset on each pass, because the object may have held a slash chord before; nameBounds and
    // drawName take a non-empty m_over_letter as the sign to include the slash part.
    m_over_letter.clear();
    m_over_width = 0.0f;
    m_over_accid = kBasicGlyphNone;
    m_slash_width = 0.0f;
    if (m_chord.m_has_over) {
        m_over_letter = ustring(1, noteNameLetter(m_chord.m_over));
        m_over_accid = chordAccidentalGlyph(m_chord.m_over);
    }
    // Letters and accidentals are already set at this point, as they need no canvas. Without one,
    // the root and label sizes keep their earlier values.
    Canvas_output* canvas = ctx.m_canvas;
    if (canvas == nullptr || ctx.m_layout == nullptr)
        return;
    Canvas_style_ref* root_font = ctx.m_layout->selectStyleFont(*canvas, kStyleChordRoot);
    // A label alone stands as high as a root letter would.
    const Canvas_text_bounds root =
        canvas->measureTextImage(root_font, m_root_letter.empty() ? ustring(u"N") : m_root_letter);
    // The "N" lends its height alone: without a root letter the width is 0, so the label is not
    // pushed aside by a letter that is not drawn.
    m_root_width = m_root_letter.empty() ? 0.0f : std::max(0.0f, root.right);
    m_root_height = root.top - root.bottom;
    Canvas_style_ref* label_font = ctx.m_layout->selectStyleFont(*canvas, kStyleChordLabel);
    m_label_width = m_chord.m_label.empty() ? 0.0f : measuredWidth(*canvas, label_font, m_chord.m_label);
    if (m_chord.m_has_over) {
        m_over_width = measuredWidth(*canvas, root_font, m_over_letter);
        m_slash_width = measuredWidth(*canvas, root_font, u"/");
    }
}

// ---- bounds

void Score_obj_chordsym::nameBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    // Leaves the bounds untouched when the name is hidden, so a caller must pass in a cleared box,
    // as getBounds does; the name then counts as 0 wide.
    if (!m_show_text)
        return;
    const float space = layoutSpace(ctx);
    const float x0 = (relative_to_column ? 0.0f : columnX(ctx)) + space * m_horizontal_offset;
    float right = x0 + m_root_width + kAfterPart;
    if (m_root_accid != kBasicGlyphNone && ctx.m_layout != nullptr)
        right += ctx.m_layout->glyph(m_root_accid, false).m_right_extent;
    right += m_label_width;
    // The slash has half a unit on both sides: a slash 3 wide and a letter 7 wide add 0.5 + 3 +
    // 0.5 + 7 = 11. An accidental comes one further unit after the letter.
    if (!m_over_letter.empty()) {
        right += kSlashGap + m_slash_width + kSlashGap + m_over_width;
        if (m_over_accid != kBasicGlyphNone && ctx.m_layout != nullptr)
            right += kAfterPart + ctx.m_layout->glyph(m_over_accid, false).m_right_extent;
    }
    bounds.left = x0;
    bounds.right = right;
    // The staff distance is in spaces and is scaled here, while m_y_offset is already in page
    // units. The box starts at the baseline and is as high as the root letter.
    bounds.below = space * m_staff_dis + m_y_offset;
    bounds.above = bounds.below + m_root_height;
}

void Score_obj_chordsym::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    bounds = TBounds{};
    nameBounds(ctx, bounds, relative_to_column);
    const float space = layoutSpace(ctx);
    if (hasDiagram()) {
        // With a diagram the staff distance places the diagram's bottom line, so the lower edge
        // stays and the upper one rises by the 6.5 spaces from there to the name's baseline.
        bounds.above += kNameAboveDiagram * space;
        // Six strings span five spaces. The subtraction is unsigned, so an empty list would wrap
        // to a huge width: hasDiagram must imply at least one string.
        const float diagram = static_cast<float>(m_chord.m_diagram_strings.size() - 1) * space;
        const float name = bounds.right - bounds.left;
        // The diagram's left edge stays at the column and a wider name hangs over on both sides. A
        // name 36 wide over a diagram 20 wide moves the box by 8, to run from -8 to 28. A wider
        // diagram just extends the box to the right.
        if (diagram < name) {
            const float shift = (name - diagram) / 2.0f;
            bounds.left -= shift;
            bounds.right -= shift;
        } else if (diagram > name) {
            bounds.right = bounds.left + diagram;
        }
    }
    // The half space of margin belongs to the column-relative box, from which process takes the
    // room to claim; the box at its absolute place stays tight.
    if (relative_to_column) {
        bounds.left -= space / 2.0f;
        bounds.right += space / 2.0f;
        bounds.above += space / 2.0f;
        bounds.below -= space / 2.0f;
    }
}

void Score_obj_chordsym::getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t)
{
    // The sub-object number is ignored: the whole chord symbol counts as one part. A very narrow
    // box is then widened to the right, its left edge staying put.
    getBounds(ctx, bounds, true);
    bounds.right = std::max(bounds.right, bounds.left + kMinPartWidth);
}

// ---- drawing

void Score_obj_chordsym::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    // drawName and drawDiagram dereference the canvas and the layout without testing them, so
    // these checks have to stay ahead of both calls.
    if (!m_object_visible || (m_chord.m_root_missing && m_chord.m_label.empty()) || canvas == nullptr ||
        ctx.m_layout == nullptr)
        return;
    canvas->colorInit(options);
    const float space = layoutSpace(ctx);
    const bool at_point = options.m_draw_at_origin;
    // Drawing at the origin takes the given point as it is, without offset, staff distance or
    // stacking. Detached drawing drops the column's x alone and keeps the other three.
    const float x0 = options.m_detached || at_point ? 0.0f : columnX(ctx);
    const float f = at_point ? options.m_origin.x : space * m_horizontal_offset + x0;
    const float e = at_point ? options.m_origin.y : space * m_staff_dis + m_y_offset;

    float baseline = e;
    float diagram_left = f;
    float name_left = f;
    if (hasDiagram()) {
        TBounds name;
        // Only the width is used, so it does not matter that the box is relative to the column.
        nameBounds(ctx, name, true);
        const float w = name.right - name.left;
        const float d = static_cast<float>(m_chord.m_diagram_strings.size() - 1) * space;
        baseline = e + kNameAboveDiagram * space;
        // With a name 36 wide and a diagram 20 wide, the name starts 8 left of the diagram, as in
        // getBounds. When drawing at a given point the name keeps that point and the diagram moves
        // 8 to the right instead, so nothing starts left of it.
        if (d < w) {
            if (at_point && m_show_text)
                diagram_left = f + (w - d) / 2.0f;
            else
                name_left = f - (w - d) / 2.0f;
        } else {
            // Centres the narrower name and moves it a quarter space right: with a diagram 20
            // wide, a name 12 wide and a space of 4, it starts 4 + 1 = 5 from the diagram's left
            // edge.
            name_left = f + (d - w) / 2.0f + kNameShiftOverDiagram * space;
        }
    }
    if (m_show_text)
        drawName(ctx, name_left, baseline);
    if (hasDiagram())
        drawDiagram(ctx, diagram_left, e);
}

void Score_obj_chordsym::drawName(Score_pasteup_ctx& ctx, float x, float y)
{
    Canvas_output& canvas = *ctx.m_canvas;
    const Score_layout& layout = *ctx.m_layout;
    // Captures the pen x by reference and advances it by the glyph's right extent. The glyph's own
    // offsets move the drawing but not the pen.
    const auto showGlyph = [&](std::int32_t id) {
        const Canvas_glyph_define& g = layout.glyph(id, false);
        canvas.textPos(x + g.m_x_offset, y + g.m_y_offset, 1.0f);
        canvas.showTextWithFont(g.m_font, g.m_glyph_text);
        x += g.m_right_extent;
    };

    Canvas_style_ref* root_font = layout.selectStyleFont(canvas, kStyleChordRoot);
    canvas.textPos(x, y, 1.0f);
    canvas.showTextString(root_font, m_root_letter);
    x += m_root_width;
    if (m_root_accid != kBasicGlyphNone)
        showGlyph(m_root_accid);
    // Added even without a root, as in nameBounds, so a label alone starts one unit right of x.
    x += kAfterPart;

    const ustring& label = m_chord.m_label;
    if (!label.empty()) {
        Canvas_style_ref* label_font = layout.selectStyleFont(canvas, kStyleChordLabel);
        // Drawn character by character because glyphs and text mix: in "-7 b5" the '-' and the 'b'
        // become glyphs, '7' and '5' are text, and the blank moves the pen by 3 units, having no
        // ink to measure.
        for (const char16_t c : label) {
            if (c == u' ') {
                x += kSuffixSpace;
            } else if (const std::int32_t glyph = suffixGlyph(c); glyph != 0) {
                showGlyph(glyph);
            } else {
                const ustring one(1, c);
                canvas.textPos(x, y, 1.0f);
                canvas.showTextString(label_font, one);
                x += measuredWidth(canvas, label_font, one);
            }
        }
        x += kAfterPart;
    }

    if (m_over_letter.empty())
        return;
    canvas.textPos(x + kSlashGap, y, 1.0f);
    canvas.showTextString(root_font, u"/");
    // Has to advance just as nameBounds counts it. m_slash_width was measured in the root font, so
    // the slash must be drawn in that font too.
    x += kSlashGap + m_slash_width + kSlashGap;
    canvas.textPos(x, y, 1.0f);
    canvas.showTextString(root_font, m_over_letter);
    x += m_over_width + kAfterPart;
    if (m_over_accid != kBasicGlyphNone)
        showGlyph(m_over_accid);
}

void Score_obj_chordsym::drawDiagram(Score_pasteup_ctx& ctx, float left, float bottom)
{
    Canvas_output& canvas = *ctx.m_canvas;
    const Score_layout& layout = *ctx.m_layout;
    const float space = layoutSpace(ctx);
    const std::vector<TChord_diagram_string>& strings = m_chord.m_diagram_strings;
    const auto count = static_cast<std::int32_t>(strings.size());
    const float width = static_cast<float>(count - 1) * space;
    const float top = bottom + kDiagramHeight * space;

    // One offset serves the whole diagram and is taken from the first string, so the list must not
    // be empty. 0 means that the diagram starts at the nut.
    const std::int32_t offset = strings.front().m_fret_offset;
    const bool at_nut = offset == 0;
    canvas.setLineWidth(layout.glyphSet(false).m_staffline_thickness);
    for (int row = 0; row <= kFretRows; ++row) {
        // The last row is the top line, whose place the nut's bar takes: five lines are drawn at
        // the nut, six elsewhere.
        if (row == kFretRows && at_nut)
            break;
        const float y = bottom + static_cast<float>(row) * space;
        canvas.beginPath();
        canvas.moveTo(left, y);
        canvas.lineTo(left + width, y);
        canvas.stroke();
    }
    // With a space of 4 the bar starts 0.4 below the top line and is 1.4 high, so it ends 1 above
    // it.
    if (at_nut)
        canvas.fillRect(left, top - kNutBelowTop * space, width, (kNutBelowTop + kNutAboveTop) * space);
    for (std::int32_t i = 0; i < count; ++i) {
        const float x = left + static_cast<float>(i) * space;
        canvas.beginPath();
        canvas.moveTo(x, bottom);
        canvas.lineTo(x, top);
        canvas.stroke();
    }

    Canvas_style_ref* numbers = layout.selectStyleFont(canvas, kStyleTabNumbers);
    if (!at_nut) {
        // Ends a dot's width left of the first string, however many digits.
        const ustring fret = decimalText(offset + 1);
        // The number names the first row's fret, so an offset of 4 shows "5". The width is
        // measured at full size and has to be scaled like the text, or the number would end too
        // far left.
        const float fret_width = measuredWidth(canvas, numbers, fret) * kSmallTextScale;
        canvas.textPos(left - kDotWidth * space - fret_width, top - space, kSmallTextScale);
        canvas.showTextString(numbers, fret);
    }

    // Marks over the strings stand as far clear of the nut's bar as of a
    // thin one (0.1 space over the top line).
    const float marks_y = top + (kFingeringRaise + (at_nut ? kNutAboveTop - kDotNutShift : 0.0f)) * space;
    // A dot is a stroke 0.012 spaces long and 0.6 wide; the round caps turn it into a disc. With
    // butt caps it would be a thin upright sliver.
    canvas.setOption(kOptionRoundCaps);
    canvas.setLineWidth(kDotWidth * space);
    for (const TChord_diagram_string& s : strings) {
        // Strings are numbered from the right: of six, string 1 stands five spaces from the left
        // edge and string 6 on it.
        const float x = left + static_cast<float>(count - s.m_tabstring) * space;
        // A played string at fret 0 is open: "O" over it.
        const bool open = s.m_pitch != 0 && s.m_fret == 0;
        // The open code counts only for a string that really is open: with a fret above 0, or with
        // pitch 0, it gets no mark. Other fingerings are shown whatever the fret.
        if (s.m_fingering != kFingerNone && (s.m_fingering != kChordFingerOpen || open)) {
            canvas.textPos(x - kFingeringShift * space, marks_y, kSmallTextScale);
            canvas.showTextString(numbers, fingeringText(s.m_fingering));
        }
        // Open and muted strings (fret 0) of a diagram away from the nut
        // have no dot: it would land above the nut.
        if (s.m_fret <= offset)
            continue;
        // With offset 4, fret 5 gives top - 1 + 0.3 + 0.1, so 0.6 spaces below the top line and
        // within the first row; fret 6 stands one space lower.
        const float y = top - static_cast<float>(s.m_fret - offset) * space + kDotRaise * space + space * kDotNutShift;
        // Drops dots below the last row: five frets past the offset gives 4.6 spaces below the top
        // and is drawn, six gives 5.6 and is not.
        if (y < bottom)
            continue;
        canvas.beginPath();
        canvas.moveTo(x - kDotHalfLength * space, y);
        canvas.lineTo(x + kDotHalfLength * space, y);
        canvas.stroke();
    }
    // Sets butt caps again, so that lines drawn later on this canvas do not get round ends.
    canvas.setOption(kOptionButtCaps);
}
