// Score_obj_notes::draw: ordinary drawing, identity (pick) drawing where each
// sub-part is painted in the colour of its objsub, and region collection.
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_glyphset_record.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_notes_shared.h"
#include "score_obj/score_obj_objsub.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>

using namespace notes_detail;

namespace {

// Makes the pick areas a quarter larger than the drawn glyphs, so small parts are easier to hit.
constexpr float kIdentityScale = 1.25f;
// In line spacings.
constexpr float kSeqBarThickness = 0.875f;
constexpr std::uint32_t kNotesDrawStyleTabNumbers = 26;
// Distance from the outermost head on the stem's side to the base height of the tremolo strokes,
// in line spacings; the next constant is its counterpart for stems down.
constexpr float kTremoloUpBase = 2.85f;
constexpr float kTremoloDownBase = 2.4f;
constexpr float kTremoloWidthFactor = 0.6f;
// The music font's buzz roll (SMuFL U+E22A) and its box around its origin, in spaces.
constexpr char16_t kBuzzRollText[] = u"\uE22A";
constexpr float kBuzzRollHalfWidth = 0.62f;
constexpr float kBuzzRollHalfHeight = 0.464f;
// Voices take the colours in turn: voice 5 gives (5 - 1) % 4 = 0, the colour of voice 1.
constexpr std::int32_t kVoiceColours = 4;
constexpr std::int32_t kMaxVelocity = 127;
// A quarter turn in radians.
constexpr float kQuarterTurn = 1.57079632679f;

// Everything one draw call shares.
struct Draw_state {
    Canvas_output* canvas = nullptr;
    const Score_draw_opts* options = nullptr;
    bool identity = false;
    bool collect = false;
    bool whole_selected = false;
    std::int32_t base_colour = kElementDefault;
    // Scale, line spacing, staff space, width of the widest item and stem thickness; the last two
    // are already scaled.
    float s = 1.0f, L = 0.0f, S = 0.0f, w = 0.0f, t = 0.0f;
    // The chord's column, the column after a second or unison shift, and the centre of the stem.
    float x0 = 0.0f, xc = 0.0f, xs = 0.0f;
};

bool notesDrawListHas(const std::vector<std::uint16_t>& list, std::int32_t value)
{
    // The lists hold 16-bit ids and the value is narrowed to match, so callers must pass ids
    // within that range.
    return !list.empty() && std::find(list.begin(), list.end(), static_cast<std::uint16_t>(value)) != list.end();
}

bool isStaccatoGlyph(std::int32_t glyph)
{
    // Relies on the staccato and staccatissimo ids, above and below, forming one unbroken run.
    return glyph >= kGlyphStaccatoAbove && glyph <= kGlyphStaccatissimoBelow;
}

// The glyph's extents around (x, y).
TRect glyphRect(const Canvas_glyph_define& glyph, float x, float y, float s)
{
    const float left = x - s * glyph.m_left_extent;
    // y grows upward, so the rectangle starts at its lower edge.
    const float bottom = y - s * glyph.m_below_extent;
    return TRect{left, bottom, s * (glyph.m_left_extent + glyph.m_right_extent),
                 s * (glyph.m_above_extent + glyph.m_below_extent)};
}

void addRegion(const Draw_state& st, std::int32_t objsub, std::int32_t code, const TRect& rect, bool with_rect = true)
{
    // The regions are an output carried inside the options, which draw receives as const. The cast
    // is valid only if the caller's own object is not const. Ledger lines pass with_rect false,
    // which keeps them out of the plain rectangle list.
    auto& options = const_cast<Score_draw_opts&>(*st.options);
    options.m_regions.push_back(Score_draw_region{objsub, code, rect});
    if (with_rect)
        options.m_region_rects.push_back(rect);
}

// Draws, fills (identity) or collects one glyph.
void putGlyph(const Draw_state& st, const Canvas_glyph_define& glyph, std::int32_t objsub, std::int32_t code, float x,
              float y)
{
    // Tested before the canvas is touched, since collecting may run without one. In identity mode
    // the box is filled in the colour the caller has set, so the caller must set it first.
    if (st.collect) {
        addRegion(st, objsub, code, glyphRect(glyph, x, y, st.s));
        return;
    }
    if (st.identity) {
        const TRect rect = glyphRect(glyph, x, y, st.s);
        st.canvas->fillRect(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    st.canvas->showGlyph(x, y, glyph, st.s);
}

// An unmeasured tremolo: the music font's buzz roll (centred on its origin)
// at (x, y), from the font the set's noteheads use.
void putBuzzRoll(const Draw_state& st, const Canvas_glyph_define& notehead, float x, float y, bool selected)
{
    // The box is centred on (x, y), as the glyph is drawn around its own origin.
    const TRect rect{x - kBuzzRollHalfWidth * st.L, y - kBuzzRollHalfHeight * st.L, 2.0f * kBuzzRollHalfWidth * st.L,
                     2.0f * kBuzzRollHalfHeight * st.L};
    if (st.collect) {
        addRegion(st, kObjsubTremolo, 0, rect);
        return;
    }
    if (st.identity) {
        // Unlike putGlyph, this sets the pick colour itself.
        st.canvas->setColorRGB24(kObjsubTremolo);
        st.canvas->fillRect(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    if (selected)
        st.canvas->setElementColor(kElementSelectItem);
    Canvas_glyph_define glyph;
    glyph.m_font = notehead.m_font;
    glyph.m_glyph_text = kBuzzRollText;
    st.canvas->showGlyph(x, y, glyph, st.s);
}

// An arpeggio piece: a horizontal wiggle of the music font turned a quarter
// turn anticlockwise to run up from (x, y). The down arrow's head lies at the
// glyph's start, so that it ends the wiggle at the bottom pointing down. x is
// the piece's left edge.
void putArpeggioPiece(const Draw_state& st, const Canvas_glyph_define& glyph, std::int32_t code, float x, float y)
{
    // After the turn the glyph's height is the width on the page, and its left extent lies below
    // y.
    const float thickness = st.s * (glyph.m_above_extent + glyph.m_below_extent);
    const float before = st.s * glyph.m_left_extent;
    const float after = st.s * glyph.m_right_extent;
    const TRect rect{x, y - before, thickness, before + after};
    if (st.collect) {
        addRegion(st, kObjsubArpeggio, code, rect);
        return;
    }
    if (st.identity) {
        st.canvas->fillRect(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    // Turned anticlockwise the glyph's height lies left of its origin.
    st.canvas->setTextAngle(kQuarterTurn);
    // Moves the origin right by the part that the turn puts on its left, so the piece begins at x.
    // At scale 1 with 3 above and 1 below, the origin lies at x + 3 and the piece covers x to x +
    // 4.
    st.canvas->showGlyph(x + st.s * glyph.m_above_extent, y, glyph, st.s);
    // The angle stays set on the canvas, so it has to go back to 0 before other text is drawn.
    st.canvas->setTextAngle(0.0f);
}

void notesDrawStrokeLine(Canvas_output& canvas, float x0, float y0, float x1, float y1)
{
    canvas.beginPath();
    canvas.moveTo(x0, y0);
    canvas.lineTo(x1, y1);
    canvas.stroke();
}

}  // namespace

// Works in three modes through one path: ordinary drawing, pick drawing and region collection. It
// settles scale, positions and base colour, then goes through the items in their sorted order,
// then stem, flags, tremolo, arpeggio and sequence bars. A chord without items returns at once, as
// widest_idx cannot lie below a size of 0. The canvas may be null only while collecting, so each
// canvas call has to stay behind a test for that.
void Score_obj_notes::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    // Region collection needs no surface.
    if (m_info.widest_idx >= m_items.size() || ctx.m_layout == nullptr ||
        (ctx.m_canvas == nullptr && !options.m_collect_regions))
        return;
    Canvas_output* const canvas = ctx.m_canvas;
    const Score_sys_staff& staff = contextStaff(ctx);
    const Canvas_glyphset& set = ctx.m_layout->glyphSet(isSmall());
    const std::vector<std::uint16_t>& picked = ctx.m_selected_ids;

    Draw_state st;
    st.canvas = canvas;
    st.options = &options;
    st.identity = canvas != nullptr && canvas->pickMode() && !options.m_collect_regions;
    st.collect = options.m_collect_regions;
    st.whole_selected = options.selected || notesDrawListHas(picked, kObjsubWhole);
    st.s = staff.m_scaling;
    // The larger pick scale is left out when heads stand on both sides of the stem, as their boxes
    // would cover more of each other. The scale is set before the widths below, which are derived
    // from it.
    if (st.identity && !anyHeadShifted())
        st.s *= kIdentityScale;
    st.L = staff.m_line_spc;
    st.S = staff.m_spc;
    const float widest_xr = widestXToRight(ctx);
    st.w = st.s * widest_xr;
    st.t = st.s * set.m_stem_thickness;
    // A detached chord is placed at 0, one drawn at an origin takes the caller's x, and others
    // stand at their column.
    st.x0 = options.m_detached ? 0.0f : options.m_draw_at_origin ? options.m_origin.x : columnX(ctx);
    const float y0 = options.m_draw_at_origin && !options.m_detached ? options.m_origin.y : 0.0f;
    // Only the heads and what follows them move with a shift. Accidentals, the arpeggio and the
    // left end of ledger lines are measured from x0, which stays at the column. A unison shift
    // wins over a shift for a second.
    st.xc = st.x0;
    if (m_info.has(Notes_flag::ShiftUnison))
        st.xc += kShiftUnisonWidths * st.w;
    else if (m_info.has(Notes_flag::ShiftSecond))
        st.xc += kShiftSecondWidths * st.w;
    const bool up_side = isUpSide();
    const bool up = isStemUp();
    const bool head_shifted = anyHeadShifted();
    const bool beamed = m_info.has(Notes_flag::Beamed);
    const bool stem_hidden = m_info.has(Notes_flag::StemHidden);
    const bool length_given = m_info.has(Notes_flag::StemLengthGiven);
    const bool slashes = m_info.tremolo_type == ENUM_TREMOLO_TYPE_SLASHES;
    const bool buzz = m_info.tremolo_type == ENUM_TREMOLO_TYPE_BUZZ;
    // The slash crosses the stem at its flag, so it needs a shown, unbeamed stem with at least one
    // flag.
    const bool grace_slash = m_info.has(Notes_flag::GraceSlash) && !beamed && !stem_hidden && m_info.nflags >= 1;
    if (hasStem()) {
        // The stem's centre lies half its thickness inside the head column, at the right edge on
        // the up side and at the left edge otherwise, so its outer edge is flush with the heads.
        st.xs = up_side ? st.xc + st.w - st.t / 2.0f : st.xc + st.t / 2.0f;
        float delta = 0.0f;
        if (canvas != nullptr)
            st.xs = canvas->snapToPixelCenter(st.xs, &delta);
        st.xc += delta;
        st.x0 += delta;
    }
    float stem_start = 0.0f;
    float stem_end = 0.0f;
    // A chord across a grand staff draws one stem: the part on the staff of
    // its moved notes runs to the notes on the other staff. A beamed stem is
    // the beam's to draw.
    if (grace_slash || (hasStem() && (!beamed || length_given)))
        stemExtent(ctx, stem_start, stem_end, true);
    const float ys0 = stem_start * st.L + y0;
    float ys1 = stem_end * st.L + y0;

    // These colours are for the screen; other surfaces keep the default element. A rhythm error
    // hides the trigger colour, and both hide the voice colour.
    if (canvas != nullptr && canvas->screenMode()) {
        if (m_info.has(Notes_flag::OverTimesig))
            st.base_colour = kElementRhythmicError;
        else if (staff.m_is_trigger_staff)
            st.base_colour = kElementTrigger;
        else if (options.m_voice_colouring && m_info.voice >= 1)
            st.base_colour = kElementVoice1 + (m_info.voice - 1) % kVoiceColours;
    }

    // A head also counts as selected when its sequence bar or either handle of that bar is picked,
    // as they stand for the same note. Other items answer only to their own objsub, and 0 matches
    // nothing.
    const auto itemSelected = [&](const TNoteobj_item& item) {
        if (picked.empty())
            return false;
        if (item.objsub >= kObjsubHead && item.objsub < kObjsubHead + kObjsubRangeSize) {
            const std::int32_t index = item.objsub - kObjsubHead;
            return notesDrawListHas(picked, kObjsubHead + index) || notesDrawListHas(picked, kObjsubSeqBar + index) ||
                   notesDrawListHas(picked, kObjsubSeqStart + index) ||
                   notesDrawListHas(picked, kObjsubSeqStop + index);
        }
        return item.objsub != 0 && notesDrawListHas(picked, item.objsub);
    };
    // An accidental is traced back to the index of its note, so it is marked together with the
    // head. m_out_of_range is empty when no note is outside, which makes the size test fail for
    // each index.
    const auto noteOutOfRange = [&](const TNoteobj_item& item) {
        std::int32_t index = -1;
        if (item.objsub >= kObjsubHead && item.objsub < kObjsubHead + kObjsubRangeSize)
            index = item.objsub - kObjsubHead;
        else if (item.objsub >= kObjsubAccidental && item.objsub < kObjsubSeqBar)
            index = item.objsub - kObjsubAccidental;
        return index >= 0 && static_cast<std::size_t>(index) < m_out_of_range.size() && m_out_of_range[index];
    };
    // In identity mode the colour is the objsub itself, so a pixel read back names the part.
    // Otherwise the first case that applies wins: cursor off, override, selection, silent,
    // inactive, out of range, then the base colour.
    const auto setPartColour = [&](std::uint32_t objsub, bool selected, bool out_of_range) {
        if (st.collect)
            return;
        if (st.identity) {
            canvas->setColorRGB24(objsub);
            return;
        }
        std::int32_t element = st.base_colour;
        if (options.cursor_off)
            element = kElementCursorItemOff;
        else if (options.m_override_colour)
            element = options.m_override_element;
        else if (selected || st.whole_selected)
            element = kElementSelectItem;
        else if (options.silent)
            element = kElementSilent;
        else if (options.inactive)
            element = kElementInactive;
        else if (options.m_mark_out_of_range && out_of_range)
            element = kElementOutOfRange;
        canvas->setElementColor(element);
    };

    // The distances from head to stem for the lowest and the highest head. The items are sorted by
    // degree, so these are the first and last heads met; the stem starts from one or the other.
    float first_y_to_stem = 0.0f;
    float last_y_to_stem = 0.0f;
    bool first_head_seen = false;
    for (const TNoteobj_item& item : m_items) {
        const Canvas_glyph_define& glyph = glyphOf(ctx, item.glyph_id);
        const float y = item.staffdeg * st.L / 2.0f + crossStaffShiftUnits(ctx, item) + y0;
        const bool selected = itemSelected(item);
        setPartColour(item.objsub, selected, options.m_mark_out_of_range && noteOutOfRange(item));

        if (item.item_type == kNoteItemHead && item.has_ledgers) {
            const float width = st.s * set.m_staffline_thickness;
            float lx0 = st.x0 - set.m_ledger_line_left;
            float lx1 = st.xc + st.w + set.m_ledger_line_right;
            // The ledger line spans the head column, and becomes one width longer on the side
            // where a shifted head stands: right for the up side, left otherwise.
            if (item.is_headshift) {
                if (up_side)
                    lx1 += st.w;
                else
                    lx0 -= st.w;
            }
            if (!st.collect) {
                canvas->setLineWidth(width);
                canvas->setOption(kOptionButtCaps);
            }
            const float half_degree = item.staffdeg / 2.0f;
            // The ledger lines from the staff outwards to the head.
            const bool above = item.staffdeg > 0;
            std::int32_t n = 0;
            // Starts one line beyond the staff and stops at the last line that the head reaches.
            // With the top staff line at 2, degree 7 is 3.5 lines up and gets the line at 3;
            // degree 8 gets those at 3 and 4.
            for (float k = above ? staff.m_top_staffline + 1.0f : staff.m_bottom_staffline - 1.0f;
                 above ? k <= half_degree : k >= half_degree; k += above ? 1.0f : -1.0f) {
                const float ly = k * st.L + y0;
                if (st.collect) {
                    const std::int32_t objsub = kObjsubLedger + n;
                    // Several heads of a chord may need the same ledger line, but it is collected
                    // once. The number restarts at 0 for each head, so a line above and a line
                    // below can share an objsub, and the height tells them apart. The height comes
                    // from the same calculation each time, so an exact comparison finds it.
                    const bool known = std::any_of(options.m_regions.begin(), options.m_regions.end(),
                                                   [&](const Score_draw_region& r) {
                                                       return r.m_objsub == objsub && r.m_rect.y == ly - width / 2.0f;
                                                   });
                    if (!known)
                        addRegion(st, objsub, 1, TRect{lx0, ly - width / 2.0f, lx1 - lx0, width}, false);
                } else {
                    if (st.identity)
                        canvas->setColorRGB24(static_cast<std::uint32_t>(kObjsubLedger + n));
                    canvas->beginPath();
                    canvas->moveTo(lx0, ly);
                    canvas->lineTo(lx1, ly);
                    canvas->closePath();
                    canvas->stroke();
                }
                ++n;
            }
            // The ledger lines have changed the pick colour, so the head's own is set again before
            // the head is filled.
            if (st.identity)
                canvas->setColorRGB24(item.objsub);
        }

        switch (item.item_type) {
        case kNoteItemAccidental: {
            // sideshift counts quarter spaces, halved for cue and grace chords. With a space of 8,
            // a shift of 6 is 12 units, or 6 for a small chord.
            const float quarter = st.S / 4.0f * (isSmall() ? 0.5f : 1.0f);
            const float edge = st.x0 - item.sideshift * quarter;
            // edge is where the accidental's right side has to lie, so its width is taken off.
            putGlyph(st, glyph, item.objsub, item.glyph_id, edge - st.s * glyph.m_x_to_right, y);
            break;
        }
        case kNoteItemArticulation: {
            if (m_info.has(Notes_flag::RevealedArtic) && !selected && !st.whole_selected && !st.identity && !st.collect)
                canvas->setElementColor(kElementRevealedHidden);
            float ax = st.xc + st.w / 2.0f - st.s * glyph.m_x_to_center;
            // Relies on the numbering of the articulation glyphs: even ids are the forms below the
            // chord.
            const bool below = item.glyph_id % 2 == 0;
            // A staccato mark on the stem's side, below a down stem or above an up stem, is
            // centred on the stem. Elsewhere the mark is centred on the head column.
            if (isStaccatoGlyph(item.glyph_id) && hasStem() && ((below && !up) || (!below && up)))
                ax = st.xs - st.s * glyph.m_x_to_center;
            // The user's offsets come last, so they count from the automatic place, and
            // articulationDrag can change them without placing the mark again.
            ax += st.S * m_info.artic_horizontal_offset;
            const float ay = y + st.S * m_info.artic_vertical_offset;
            putGlyph(st, glyph, item.objsub, item.glyph_id, ax, ay);
            setPartColour(item.objsub, selected, false);
            break;
        }
        case kNoteItemHead: {
            float dx = 0.0f;
            // On the up side narrower heads are pushed right until they touch the stem. A shifted
            // head goes to the other side and overlaps the stem by its thickness. At scale 1 with
            // widest 12, own width 10 and stem 1, dx is 2 for a plain up-side head, 11 for a
            // shifted one, and 1 - 10 = -9 for a shifted head on the down side.
            if (item.is_headshift)
                dx = up_side ? st.s * widest_xr - st.t : st.t - st.s * glyph.m_x_to_right;
            else if (up_side)
                dx = (widest_xr - glyph.m_x_to_right) * st.s;
            putGlyph(st, glyph, item.objsub, item.glyph_id, st.xc + dx, y);
            if (st.identity && (item.glyph_id == kGlyphHalfNotehead || item.glyph_id == kGlyphWholeNotehead)) {
                const std::int32_t fill = item.glyph_id == kGlyphHalfNotehead ? kElementHalfFill : kElementWholeFill;
                canvas->showGlyph(st.xc + dx, y, glyphOf(ctx, fill), st.s);
            }
            if (!first_head_seen)
                first_y_to_stem = st.s * glyph.m_y_to_stem;
            first_head_seen = true;
            last_y_to_stem = st.s * glyph.m_y_to_stem;

            float dot_x = st.xc + st.w + st.s * set.m_dot_x_from_note;
            // Shifted heads on the up side stand right of the column, so the dots of all heads
            // move out by one more width and stay in line.
            if (head_shifted && up_side)
                dot_x += st.s * widest_xr;
            // The dots' own degree is used only when it is next to the head's. For a head at 2, a
            // dot degree of 3 is used, but one of 5 falls back to 2.
            const std::int32_t dot_degree = std::abs(item.dotdeg - item.staffdeg) < 2 ? item.dotdeg : item.staffdeg;
            const float dot_y = dot_degree * st.L / 2.0f + st.s * set.m_dot_y_from_space + y0;
            for (std::uint8_t i = 0; i < m_info.dots; ++i) {
                if (st.collect) {
                    const float side = 2.0f * st.s * set.m_dot_x_from_dot;
                    addRegion(st, kObjsubDot + i, item.glyph_id,
                              TRect{dot_x - side / 2.0f, dot_y - side / 2.0f, side, side});
                } else {
                    if (st.identity)
                        canvas->setColorRGB24(static_cast<std::uint32_t>(kObjsubDot + i));
                    canvas->setOption(kOptionRoundCaps);
                    canvas->setLineWidth(st.s * set.m_dot_diameter);
                    canvas->beginPath();
                    canvas->moveTo(dot_x, dot_y);
                    // A very short line with round caps comes out as a disc whose diameter is the
                    // line width.
                    canvas->lineRel(0.01f, 0.0f);
                    canvas->stroke();
                }
                dot_x += st.s * set.m_dot_x_from_dot;
            }
            if (st.identity)
                canvas->setColorRGB24(item.objsub);
            break;
        }
        case kNoteItemGhostParens: {
            putGlyph(st, glyphOf(ctx, kGlyphGhostLeftParen), item.objsub, kGlyphGhostLeftParen, st.xc, y);
            // The right parenthesis makes room for the dots, so it closes after them.
            const float right_x = st.xc + st.w + m_info.dots * st.s * set.m_dot_x_from_note;
            putGlyph(st, glyphOf(ctx, kGlyphGhostRightParen), item.objsub, kGlyphGhostRightParen, right_x, y);
            break;
        }
        default:
            break;
        }
    }

    // Stem, flags, slash and tremolo.
    if (!st.collect) {
        // Stem, flags and slash belong to the chord as a whole. They follow the selection of the
        // whole chord and not that of a single head, and no out-of-range colour applies to them.
        if (st.identity) {
            canvas->setColorRGB24(kObjsubWhole);
        } else {
            std::int32_t element = st.base_colour;
            if (options.cursor_off)
                element = kElementCursorItemOff;
            else if (options.m_override_colour)
                element = options.m_override_element;
            else if (st.whole_selected)
                element = kElementSelectItem;
            else if (options.silent)
                element = kElementSilent;
            else if (options.inactive)
                element = kElementInactive;
            canvas->setElementColor(element);
        }
    }
    if (grace_slash) {
        const float wide = (up_side ? kGraceSlashReachUpSide : kGraceSlashReachDownSide) * st.w;
        const float sign = up ? -1.0f : 1.0f;
        const float ax = st.xs - st.w / 4.0f;
        const float ay = ys1 + sign * 1.5f * st.L;
        const float bx = st.xs + wide;
        const float by = ys1 + sign * st.L;
        if (st.collect) {
            // The slash adds only its rectangle and no region of its own, so it widens the
            // collected area without being a part that can be named.
            const_cast<Score_draw_opts&>(options).m_region_rects.push_back(
                TRect{std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay)});
        } else {
            canvas->setOption(kOptionButtCaps);
            canvas->setLineWidth(st.t);
            notesDrawStrokeLine(*canvas, ax, ay, bx, by);
        }
    }

    if (hasStem()) {
        if ((slashes || buzz) && !stem_hidden && (beamed || m_info.nflags > 0)) {
            // A buzz roll takes the room of one stroke.
            const float strokes = buzz ? 1.0f : m_info.tremolo_number;
            // Strokes need room between the heads and the flags or beam, so the stem grows by half
            // a line spacing a stroke, and by one more from two flags on. Three strokes with two
            // flags give 1.5 + 1 = 2.5 line spacings.
            const float more = st.L * (strokes / 2.0f + (m_info.nflags >= 2 ? 1.0f : 0.0f));
            ys1 += up ? more : -more;
        }
        if (!beamed || length_given) {
            // An up stem starts at the lowest head and a down stem at the highest, each moved by
            // that head's own attach distance so that the line meets the head's edge.
            const float start_y = ys0 + (up ? first_y_to_stem : -last_y_to_stem);
            float end_y = ys1;
            // A given length replaces the computed end, and with it the room added for a tremolo.
            // stem_fill counts half spaces: 7 puts the end 3.5 spaces from the start.
            if (length_given)
                end_y = st.S * (stem_start + (up ? 1.0f : -1.0f) * m_info.stem_fill / 2.0f) +
                        (up ? first_y_to_stem : -last_y_to_stem) + y0;
            if (drawsFlags(ctx)) {
                std::vector<std::int32_t> flags;
                flagGlyphs(m_info.nflags, up, flags);
                const float extension = st.s * set.m_flag_extension;
                for (std::size_t i = 0; i < flags.size(); ++i) {
                    // The last flag sits at the stem's end and the earlier ones step back towards
                    // the heads. Three flags with an extension of 2 lie 4, 2 and 0 from the end.
                    const float nearer = static_cast<float>(flags.size() - 1 - i) * extension;
                    const float fy = end_y + (up ? -nearer : nearer);
                    if (st.identity)
                        canvas->setColorRGB24(static_cast<std::uint32_t>(kObjsubFlag + i));
                    putGlyph(st, glyphOf(ctx, flags[i]), kObjsubFlag + static_cast<std::int32_t>(i), flags[i], st.xs,
                             fy);
                }
                if (!st.collect && !st.identity)
                    canvas->setElementColor(st.whole_selected ? kElementSelectItem : st.base_colour);
                if (st.identity)
                    canvas->setColorRGB24(kObjsubWhole);
            }
            // Only the line depends on this test; the flags above have their own in drawsFlags.
            if (!stem_hidden) {
                if (st.collect) {
                    addRegion(st, kObjsubStem, 0,
                              TRect{st.xs - st.t / 2.0f, std::min(start_y, end_y), st.t, std::abs(end_y - start_y)});
                } else {
                    if (st.identity)
                        canvas->setColorRGB24(kObjsubStem);
                    canvas->setOption(kOptionButtCaps);
                    canvas->setLineWidth(st.t);
                    notesDrawStrokeLine(*canvas, st.xs, start_y, st.xs, end_y);
                }
            }
        }
    }

    if ((slashes && m_info.tremolo_number > 0) || buzz) {
        float left = st.xc;
        float right = st.xc + st.w;
        if (hasStem()) {
            // Strokes are one head width long and centred on the stem, with a slight move to the
            // right on the down side: from 0.475 widths left of it to 0.525 right. Without a stem
            // they span the head column.
            const float a = up_side ? 0.0f : 0.025f;
            left = st.xs - (0.5f - a) * st.w;
            right = st.xs + (0.5f + a) * st.w;
        }
        std::int32_t low = 0;
        std::int32_t high = 0;
        headRange(low, high);
        const bool stroke_up = up;
        // The base height is taken from the head nearest the stem's end, so the strokes stay clear
        // of the whole chord.
        const float yb = stroke_up ? high * st.L / 2.0f + kTremoloUpBase * st.L + y0
                                   : low * st.L / 2.0f - kTremoloDownBase * st.L + y0;
        // Direction from the base towards the heads; the table values below are multiplied by it.
        const float d = stroke_up ? -1.0f : 1.0f;
        // Steps towards the head from the base of each stroke; a fourth and
        // fifth stroke stack away from the head (their stem is longer).
        static constexpr float kWithStem[kMaxTremoloStrokes][kMaxTremoloStrokes] = {
            {0.7f}, {0.35f, 1.05f}, {0.0f, 0.7f, 1.4f}, {-0.7f, 0.0f, 0.7f, 1.4f}, {-1.4f, -0.7f, 0.0f, 0.7f, 1.4f}};
        static constexpr float kWithoutStem[kMaxTremoloStrokes] = {1.4f, 0.7f, 0.0f, -0.7f, -1.4f};
        const bool selected = st.whole_selected || notesDrawListHas(picked, kObjsubTremolo);
        if (buzz) {
            // Where a single stroke's middle would be.
            const float m = hasStem() ? kWithStem[0][0] : kWithoutStem[0];
            const float x = hasStem() ? st.xs : st.xc + st.w / 2.0f;
            // A stroke runs from yb + d * L * (m - d / 2) to yb + d * L * m. As d * d is 1, its
            // middle lies L / 4 below the second height for both stem directions, and the roll is
            // centred there.
            putBuzzRoll(st, glyphOf(ctx, kGlyphWholeNotehead), x, yb + d * st.L * m - st.L / 4.0f, selected);
        }
        // Pick strokes are twice as thick, as the drawn ones are thin to hit.
        const float width = kTremoloWidthFactor * set.m_beam_thickness * (st.identity ? 2.0f : 1.0f);
        for (std::uint8_t i = 0; !buzz && i < m_info.tremolo_number && i < kMaxTremoloStrokes; ++i) {
            const float m = hasStem() ? kWithStem[m_info.tremolo_number - 1][i] : kWithoutStem[i];
            // Because d * d is 1, the left end is half a line spacing below the right end for both
            // directions: strokes rise to the right whichever way the stem points.
            const float ya = yb + d * st.L * (m - d / 2.0f);
            const float yz = yb + d * st.L * m;
            if (st.collect) {
                addRegion(st, kObjsubTremolo, 0, TRect{left, std::min(ya, yz), right - left, std::abs(yz - ya)});
                continue;
            }
            if (st.identity)
                canvas->setColorRGB24(kObjsubTremolo);
            else if (selected)
                canvas->setElementColor(kElementSelectItem);
            canvas->setOption(kOptionButtCaps);
            canvas->setLineWidth(width);
            notesDrawStrokeLine(*canvas, left, ya, right, yz);
        }
    }

    // A chord with heads on both staves of a pair leaves the sign out here, as one staff's part
    // cannot span it.
    if (m_info.arpeggio != 0 && !(ctx.m_pair && anyCrossHead())) {
        // The shift counts quarter spaces from the column: 6 with a space of 8 puts the sign's
        // left edge 12 to the left.
        const float ax = st.x0 - m_info.arpeggio_shift * st.S / 4.0f;
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        arpeggioRange(ctx, top, bottom);
        const float yt = top * st.L / 2.0f + y0;
        // One line spacing below the bottom degree, so that the lowest piece still covers that
        // degree.
        const float yb = bottom * st.L / 2.0f - st.L + y0;
        // The code gives the kind of the whole sign, so plain pieces of an up or down arpeggio are
        // collected with the arrow's code too.
        const std::int32_t code = m_info.arpeggio == ENUM_ARPEGGIO_UP     ? kGlyphArpeggioUp
                                  : m_info.arpeggio == ENUM_ARPEGGIO_DOWN ? kGlyphArpeggioDown
                                                                          : kGlyphArpeggioSegment;
        const bool selected = st.whole_selected || notesDrawListHas(picked, kObjsubArpeggio);
        if (!st.collect) {
            if (st.identity)
                canvas->setColorRGB24(kObjsubArpeggio);
            else if (selected)
                canvas->setElementColor(kElementSelectItem);
        }
        // One piece a step, running up from its lower half; a down arpeggio's
        // arrow is the lowest piece.
        const bool down = m_info.arpeggio == ENUM_ARPEGGIO_DOWN;
        bool first = true;
        for (float ay = yt; ay > yb; ay -= st.L) {
            std::int32_t glyph = kGlyphArpeggioSegment;
            if (first && m_info.arpeggio == ENUM_ARPEGGIO_UP)
                glyph = kGlyphArpeggioUp;
            else if (ay - st.L <= yb && down)
                glyph = kGlyphArpeggioDown;
            putArpeggioPiece(st, glyphOf(ctx, glyph), code, ax, ay - st.L / 2.0f);
            first = false;
        }
    }

    // Bars of no notes draw nothing.
    if (!m_seq_items.empty())
        drawSequenceBars(ctx, options, st.identity);
}

// Draws a bar from the performed start to the performed stop of each note: coloured by velocity in
// ordinary mode, split into three pick areas in identity mode. It does nothing unless the notation
// mode shows the sequence.
void Score_obj_notes::drawSequenceBars(Score_pasteup_ctx& ctx, const Score_draw_opts& options, bool identity)
{
    const std::uint32_t mode = ctx.m_layout->m_notation_mode;
    // Must stay ahead of the canvas reference below: while regions are collected the canvas may be
    // null, and this test leaves first.
    if (ctx.m_system == nullptr || ctx.m_frame == nullptr || options.m_override_colour || options.m_collect_regions ||
        options.m_detached ||
        (mode != ENUM_NOTATION_MODE_SEQUENCE && mode != ENUM_NOTATION_MODE_NOTATION_PLUS_SEQUENCE))
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const Score_sys_staff& staff = contextStaff(ctx);
    const float s = staff.m_scaling;
    const float L = staff.m_line_spc;
    const float h = kSeqBarThickness * L;
    // Half the height of the velocity number, used to centre it on the bar and to size its pick
    // box.
    const float e = ctx.m_layout->m_tab_number_height * s / 2.0f;
    for (std::size_t i = 0; i < m_seq_items.size(); ++i) {
        const TNoteseq_item& bar = m_seq_items[i];
        const auto index = static_cast<std::int32_t>(i);
        const bool selected = notesDrawListHas(ctx.m_selected_ids, kObjsubHead + index) ||
                              notesDrawListHas(ctx.m_selected_ids, kObjsubSeqBar + index) ||
                              notesDrawListHas(ctx.m_selected_ids, kObjsubSeqStart + index) ||
                              notesDrawListHas(ctx.m_selected_ids, kObjsubSeqStop + index);
        // The performed time is the notated time plus the delta that sequenceBarDrag edits.
        const double t0 = ctx.m_system->rtimeAtPosition(bar.start_pos) + bar.start_delta;
        const double t1 = ctx.m_system->rtimeAtPosition(bar.stop_pos) + bar.stop_delta;
        // xAtRtime counts from the system, while drawing here is relative to the frame, so the
        // frame's x is taken off.
        const float x0 = ctx.m_system->xAtRtime(t0) - ctx.m_frame->m_x;
        const float x1 = ctx.m_system->xAtRtime(t1) - ctx.m_frame->m_x;
        const float y = bar.staffdeg * L / 2.0f;
        const bool known = bar.intensity != -1.0f;
        // Maps 0..1 to 0..127 with rounding: 0.5 gives 63.5 and so 64. An intensity of -1 is
        // clamped to 0, and known keeps that 0 from being shown as a velocity.
        const std::int32_t velocity =
            std::clamp(static_cast<std::int32_t>(std::lround(bar.intensity * kMaxVelocity)), 0, kMaxVelocity);
        if (!identity) {
            const float v = bar.intensity;
            if (known) {
                // Runs from blue for soft notes to red for loud ones; notes without a velocity are
                // grey.
                canvas.setStrokeColor(v, 0.0f, 1.0f - v, 0.6f);
                canvas.setFillColor(v, 0.0f, 1.0f - v, 0.6f);
            } else {
                canvas.setStrokeColor(0.4f, 0.4f, 0.4f, 0.4f);
                canvas.setFillColor(0.4f, 0.4f, 0.4f, 0.4f);
            }
            canvas.setOption(kOptionRoundCaps);
            canvas.setLineWidth(h);
            // Round caps add half the thickness at each end, so the line is drawn that much
            // shorter and the bar ends exactly at x0 and x1.
            notesDrawStrokeLine(canvas, x0 + h / 2.0f, y, x1 - h / 2.0f, y);
            if (selected && known) {
                canvas.textPos(x1 + h / 4.0f, y - e, s);
                canvas.showTextString(ctx.m_layout->selectStyleFont(canvas, kNotesDrawStyleTabNumbers),
                                      formatWideString(u"%d", velocity));
            }
            continue;
        }
        const float r = x1 - x0;
        const bool short_bar = 4.0f * L > r;
        const float a = short_bar ? 0.3333f : 0.2f;
        const float b = short_bar ? 0.3333f : 0.6f;
        canvas.setOption(kOptionButtCaps);
        canvas.setLineWidth(h);
        const float start = canvas.snapToPixel(x0);
        const float handle_end = canvas.snapToPixel(x0 + a * r);
        const float body_end = canvas.snapToPixel(x0 + (a + b) * r);
        // Both handles reach one thickness beyond the bar, so even a bar of almost no length can
        // be taken by its ends.
        const float bar_end = canvas.snapToPixel(x0 + (2.0f * a + b) * r) + h;
        canvas.setColorRGB24(static_cast<std::uint32_t>(kObjsubSeqStart + index));
        notesDrawStrokeLine(canvas, start - h, y, handle_end, y);
        canvas.setColorRGB24(static_cast<std::uint32_t>(kObjsubSeqBar + index));
        notesDrawStrokeLine(canvas, handle_end, y, body_end, y);
        canvas.setColorRGB24(static_cast<std::uint32_t>(kObjsubSeqStop + index));
        notesDrawStrokeLine(canvas, body_end, y, bar_end, y);
        // The test for a velocity above 0 protects the logarithm, which has no finite value at 0.
        if (selected && known && velocity > 0) {
            // A rough width for the printed number, which grows with its digits: velocity 100
            // gives about 4.6 times e.
            const float width = e * std::log(static_cast<float>(velocity));
            // The number is outlined in the colour of the bar's body, so picking it picks the bar.
            canvas.setColorRGB24(static_cast<std::uint32_t>(kObjsubSeqBar + index));
            canvas.beginPath();
            canvas.moveTo(bar_end, y - e);
            canvas.lineTo(bar_end + width, y - e);
            canvas.lineTo(bar_end + width, y + e);
            canvas.lineTo(bar_end, y + e);
            canvas.stroke();
        }
    }
}
