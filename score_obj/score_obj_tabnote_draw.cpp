// Score_obj_tabnote::draw: fret numbers, dead-note crosses and harmonic
// diamonds, flags, the stem with its grace slash, dots, parentheses and the
// circle; on a hit-map surface each number is a rectangle in its objsub's
// colour and the chord's other parts are painted in colour 1.
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/records/score_tab_tuning.h"
#include "score_obj/score_obj_objsub.h"
#include "score_obj/score_obj_tabnote.h"
#include "score_obj/score_obj_tabnote_shared.h"

#include <algorithm>

using namespace tabnote_detail;

namespace {

constexpr std::uint8_t kNoteSymbolX = 1;
// A grace note's numbers are drawn this much smaller.
constexpr float kGraceDigitFactor = 0.8f;
// Hit-map rectangles reach this far beyond the number on each side.
constexpr float kPickMargin = 1.5f;
// The gap cut in a string line behind a number reaches this far beyond the
// digits on each side, in tablature lines.
constexpr float kLineGapMargin = 0.12f;
// Stems reach beyond the outer string line, in tablature lines.
constexpr float kStemFromNumber = 0.75f;
constexpr float kStemBeyondStaff = 1.75f;
constexpr float kStemFlagExtra = 0.25f;
// A dot is a round-capped stroke this long.
constexpr float kDotStroke = 0.01f;
constexpr float kParenthesisLine = 0.25f;
constexpr float kCircleLine = 0.5f;

// Ids are compared as 16-bit values, so a negative objsub matches its unsigned counterpart.
bool tabnoteDrawListHas(const std::vector<std::uint16_t>& list, std::int32_t value)
{
    return std::find(list.begin(), list.end(), static_cast<std::uint16_t>(value)) != list.end();
}

// Colour, line width and caps are the caller's to set beforehand.
void tabnoteDrawStrokeLine(Canvas_output& canvas, float x0, float y0, float x1, float y1)
{
    canvas.beginPath();
    canvas.moveTo(x0, y0);
    canvas.lineTo(x1, y1);
    canvas.stroke();
}

}  // namespace

// Two curves share their end points and differ in how far their control points lie out. A cubic
// reaches three quarters of that offset at mid-height, so w = 8 puts the inner edge at 3 and the
// outer one at 4.5, leaving a crescent 1.5 thick there before the outline is added.
void Score_obj_tabnote::drawParenthesis(Canvas_output& canvas, float x, float y, float w, float h)
{
    canvas.setLineWidth(kParenthesisLine);
    canvas.setOption(kOptionRoundJoins);
    canvas.setOption(kOptionRoundCaps);
    canvas.beginPath();
    canvas.moveTo(x, y);
    canvas.bezier(x + 0.5f * w, y + 0.25f * h, x + 0.5f * w, y + 0.75f * h, x, y + h);
    canvas.bezier(x + 0.75f * w, y + 0.75f * h, x + 0.75f * w, y + 0.25f * h, x, y);
    canvas.closePath();
    canvas.fillstroke();
}

// The second curve runs back along the first, so the path encloses no area and only the outline
// shows. The control points lie w out, which takes the curve itself to 0.75 * w: 6 for w = 8.
// Calls with w and -w from the same point close the ring.
void Score_obj_tabnote::drawCircleHalf(Canvas_output& canvas, float x, float y, float w, float h)
{
    canvas.setLineWidth(kCircleLine);
    canvas.setOption(kOptionRoundJoins);
    canvas.setOption(kOptionRoundCaps);
    canvas.beginPath();
    canvas.moveTo(x, y);
    canvas.bezier(x + w, y, x + w, y + h, x, y + h);
    canvas.bezier(x + w, y + h, x + w, y, x, y);
    canvas.closePath();
    canvas.fillstroke();
}

// Later parts paint over earlier ones, so the order matters: gaps, then numbers with their marks
// and flags, then stem, dots and the signs round the whole chord. The range of the shown numbers
// is worked out first because the stem, the large parentheses and the circle all start from it.
void Score_obj_tabnote::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    // Nothing here is collected as regions: hit-testing reads the hit map.
    if (ctx.m_canvas == nullptr || ctx.m_layout == nullptr || options.m_collect_regions)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const Score_layout& layout = *ctx.m_layout;
    const Score_sys_staff& staff = contextStaff(ctx);
    const Canvas_glyphset& normal_set = layout.glyphSet(false);
    const Canvas_glyphset& small_set = layout.glyphSet(true);
    // Stem and dot sizes follow the chord's own size, while flags always come from the small set.
    const Canvas_glyphset& own_set = layout.glyphSet(m_is_grace);
    const bool stems_shown = staff.hasTabStems();
    const bool pick = canvas.pickMode();
    const float s = staff.m_scaling;
    const float L = staff.m_line_spc;
    const float tab = staff.m_tab_spc;
    const float x0 = options.m_draw_at_origin || options.m_detached ? 0.0f : columnX(ctx);
    Canvas_style_ref* font = numbersFont(ctx, canvas);
    // D is the height of a number; the gaps, hit rectangles, crosses and diamonds are all sized
    // from it.
    const float D = s * layout.m_tab_number_height * (m_is_grace ? kGraceDigitFactor : 1.0f);
    // An upward stem stands at the right edge of the numbers column, a downward one at the left.
    const float stem_x = canvas.snapToPixelCenter(m_stem_up ? x0 + m_bounds_width : x0);

    // On a staff without stems a tied-back note is left out, unless a bend or slide still needs
    // its number. With stems shown every item passes.
    const auto isShown = [&](const TTabnote_item& item) {
        return stems_shown || !item.m_tied_back || item.m_has_pitch_attachment;
    };
    bool any = false;
    float p_max = 0.0f;
    float p_min = 0.0f;
    // The first counted number seeds both limits. Starting from 0 would be wrong for a chord
    // wholly below the middle line: -0.5 and -1.5 must give a highest place of -0.5. Flags have no
    // digits and do not count.
    for (const TTabnote_item& item : m_items) {
        if (!isShown(item) || item.m_digits.empty())
            continue;
        p_max = any ? std::max(p_max, item.m_staff_pos) : item.m_staff_pos;
        p_min = any ? std::min(p_min, item.m_staff_pos) : item.m_staff_pos;
        any = true;
    }

    // Selecting the chord as a whole colours every part; selecting one note colours only that
    // note.
    const bool whole_selected = options.selected || tabnoteDrawListHas(ctx.m_selected_ids, kObjsubWhole);
    const std::int32_t base_element = m_over_timesig ? kElementRhythmicError : kElementDefault;
    // The colour of the parts that belong to the whole chord.
    const auto setChordColour = [&] {
        if (pick)
            canvas.setColorRGB24(static_cast<std::uint32_t>(kObjsubWhole));
        else
            canvas.setElementColor(whole_selected ? kElementSelectItem : base_element);
    };

    // Every number stands on a gap in its string's line; all gaps are cut
    // before any number is drawn, so no gap covers a neighbouring number.
    if (!pick) {
        const float margin = kLineGapMargin * tab;
        bool first_gap = true;
        for (const TTabnote_item& item : m_items) {
            // A dead note shows no number, so its string line runs on behind the cross.
            if (!isShown(item) || item.m_digits.empty() || item.m_note_symbol == kNoteSymbolX)
                continue;
            if (first_gap)
                canvas.setElementColor(kElementPageBackground);
            first_gap = false;
            // With a line spacing of 8 the margin is 0.96, so digits 10 wide at scale 1 get a gap
            // 11.92 wide.
            canvas.fillRect(x0 + item.m_right_shift - margin, item.m_staff_pos * tab - D / 2.0f,
                            s * item.m_digits_width + 2.0f * margin, D);
        }
    }

    bool last_shown = false;
    for (const TTabnote_item& item : m_items) {
        last_shown = isShown(item);
        if (!last_shown)
            continue;
        if (item.m_digits.empty()) {
            if (item.isFlagItem() && stems_shown) {
                setChordColour();
                const Canvas_glyph_define& glyph = layout.glyph(item.m_glyph_id, true);
                canvas.showGlyph(stem_x - small_set.m_stem_thickness / 2.0f, item.m_staff_pos * L, glyph, s);
            }
            continue;
        }
        const float x = x0 + item.m_right_shift;
        const float y = item.m_staff_pos * tab;
        if (pick) {
            // The step through an unsigned 16-bit type stops sign extension: -1 would become 65535
            // and not fill the upper bits of the colour.
            canvas.setColorRGB24(static_cast<std::uint32_t>(static_cast<std::uint16_t>(item.m_objsub)));
            canvas.setLineWidth(canvas.defaultLineWidth());
            canvas.fillRect(x - kPickMargin, y - D / 2.0f, s * item.m_digits_width + 2.0f * kPickMargin, D);
        } else {
            const bool selected = whole_selected || tabnoteDrawListHas(ctx.m_selected_ids, item.m_objsub);
            canvas.setElementColor(selected ? kElementSelectItem : base_element);
            if (item.m_note_symbol != kNoteSymbolX) {
                // Starting half a number height below the string line centres the digits on it.
                canvas.textPos(x, y - D / 2.0f, s);
                canvas.showTextString(font, item.m_digits);
                // A tied-back note gets its own pair only where stems are shown. If the whole
                // chord is tied back, the large pair drawn further down stands for all of them,
                // except that a chord with exactly one bend or slide item keeps the small pairs
                // too.
                const bool bracketed =
                    item.m_artificial_harmonic || item.m_is_ghost ||
                    (item.m_tied_back && stems_shown && (!m_all_tied_back || m_items_with_pitch_attachments == 1));
                if (bracketed) {
                    drawParenthesis(canvas, x + item.m_digits_width + 0.14f * L, y - D / 2.0f, 0.5f * L, D);
                    drawParenthesis(canvas, x - 0.12f * L, y - D / 2.0f, -0.5f * L, D);
                }
            }
        }
        // Crosses and diamonds are drawn on the hit map as well, in the colour just set for the
        // note, so pointing at them finds that note.
        if ((!item.m_harmonic || item.m_artificial_harmonic) && item.m_note_symbol == kNoteSymbolX) {
            canvas.setOption(kOptionMiterJoins);
            canvas.setOption(kOptionSquareCaps);
            canvas.setLineWidth(1.5f * normal_set.m_stem_thickness);
            // The two strokes span a square of 0.6 * D centred on the string line: 6 by 6 for D =
            // 10.
            tabnoteDrawStrokeLine(canvas, x, y + 0.3f * D, x + 0.6f * D, y - 0.3f * D);
            tabnoteDrawStrokeLine(canvas, x, y - 0.3f * D, x + 0.6f * D, y + 0.3f * D);
        } else if (item.m_note_symbol == kNoteSymbolDiamond && !item.m_artificial_harmonic) {
            const float c = x + item.m_digits_width / 2.0f;
            // This is half the diamond's width. For D = 10 it reaches 12 to each side of a
            // one-digit fret and 15 for a longer one, and 8 up and down in both cases.
            const float w = (item.m_digits.size() == 1 ? 1.2f : 1.5f) * D;
            canvas.setOption(kOptionMiterJoins);
            canvas.setOption(kOptionSquareCaps);
            canvas.setLineWidth(normal_set.m_stem_thickness);
            canvas.beginPath();
            canvas.moveTo(c, y - 0.8f * D);
            canvas.lineTo(c + w, y);
            canvas.lineTo(c, y + 0.8f * D);
            canvas.lineTo(c - w, y);
            canvas.closePath();
            canvas.stroke();
        }
    }

    if (m_has_stem && stems_shown && !m_is_beamed) {
        setChordColour();
        canvas.setOption(kOptionButtCaps);
        canvas.setLineWidth(own_set.m_stem_thickness);
        // With the top line at 2.5 and the highest number at 1.5, an upward stem runs from 2.25 to
        // 4.25 lines, or to 4.5 when there are flags to carry.
        const float extra = m_nflags > 0 ? kStemFlagExtra : 0.0f;
        const float start = (m_stem_up ? p_max + kStemFromNumber : p_min - kStemFromNumber) * tab;
        const float end = (m_stem_up ? staff.m_top_staffline + kStemBeyondStaff + extra
                                     : staff.m_bottom_staffline - kStemBeyondStaff - extra) *
                          tab;
        tabnoteDrawStrokeLine(canvas, stem_x, start, stem_x, end);
        if (m_is_grace) {
            canvas.setLineWidth(normal_set.m_stem_thickness);
            tabnoteDrawStrokeLine(canvas, stem_x - 0.25f * L, end + L, stem_x + 0.6f * L, end + 0.2f * L);
        }
    }

    if (m_ndots > 0 && stems_shown) {
        setChordColour();
        canvas.setOption(kOptionRoundCaps);
        // The stroke is almost without length, so its round caps make the dot and the line width
        // is the diameter.
        canvas.setLineWidth(s * own_set.m_dot_diameter);
        // No test for hidden notes is needed, since dots are drawn only with stems shown.
        for (const TTabnote_item& item : m_items) {
            if (item.m_digits.empty())
                continue;
            const float y = (item.m_staff_pos + 0.5f) * L;
            for (std::uint8_t dot = 0; dot < m_ndots; ++dot) {
                // Dots line up in columns right of the widest number, however narrow a note's own
                // digits are.
                const float x = x0 + m_bounds_width + 0.25f * L + dot * s * own_set.m_dot_x_from_dot;
                tabnoteDrawStrokeLine(canvas, x, y, x + kDotStroke, y);
            }
        }
    }

    const float bottom = (p_min - kStemFromNumber) * L;
    const float height = (p_max + kStemFromNumber) * L - bottom;
    // With stems shown, last_shown can be false here only for a chord without items.
    if (stems_shown && m_all_tied_back && last_shown) {
        setChordColour();
        // The pair moves 1.5 outward on each side when a circle is drawn too.
        const float m = m_needs_circle ? 1.5f : 0.0f;
        const float w = 0.5f * L + 0.075f * height;
        drawParenthesis(canvas, x0 + m_bounds_width + 0.15f * L + m, bottom, w, height);
        drawParenthesis(canvas, x0 - 0.15f * L - m, bottom, -w, height);
    }
    if (m_needs_circle && last_shown) {
        setChordColour();
        const float c = x0 + m_bounds_width / 2.0f;
        // A lone item has little height, so more of it goes into the width. For a height of 10 and
        // L = 8 the value is 7 for one item and 5.5 for several.
        const float half = (m_items.size() == 1 ? 0.3f : 0.15f) * height + 0.5f * L;
        drawCircleHalf(canvas, c, bottom, half, height);
        drawCircleHalf(canvas, c, bottom, -half, height);
    }
}
