// Harp tunings: letters and accidentals measured in the expressions font,
// their row drawn with a bar after each B.
#include "score_obj/score_obj_harptuning.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/records/pitch_list_packets.h"
#include "score_tools/score_tables.h"

#include <algorithm>

namespace {

// Lays out and draws a row of letter and accidental pairs without the text layout of the base
// class. process() reads the pitches, measures each letter and adds up the extent of the row in
// m_pitch_bounds; getBounds() and draw() then work from those stored results. Both place the row
// through originX() and the same baseline formula. The advances in process() and draw() are
// written out separately, so a change to the spacing in one has to be made in the other.
constexpr std::int32_t kKindHarpTuning = 22;
constexpr std::int32_t kHarptuningStyleExpressions = ENUM_STYLE_ID_EXPRESSIONS;
constexpr char16_t kLetters[] = u"CDEFGAB";
constexpr char16_t kBar[] = u"|";
// In staff spaces: the padding, and the gap between a letter and its accidental.
constexpr float kPaddingSpaces = 0.25f;
constexpr float kLetterGapSpaces = 0.15f;

TBounds harptuningMeasured(Canvas_output& canvas, Canvas_style_ref* ref, const ustring& text)
{
    // TBounds is filled in the order left, right, above, below. Heights run upward, so a part
    // below the baseline has a negative bottom.
    const Canvas_text_bounds b = canvas.measureTextImage(ref, text);
    return TBounds{b.left, b.right, b.top, b.bottom};
}

}  // namespace

// The measured entries and bounds are copied along with the pitches, so the copy can be drawn
// without another process().
Score_object* Score_obj_harptuning::clone() const
{
    auto* copy = new Score_obj_harptuning();
    copyTo(*copy);
    copy->m_pitches = m_pitches;
    copy->m_pitch_display = m_pitch_display;
    copy->m_pitch_bounds = m_pitch_bounds;
    copy->m_padding = m_padding;
    return copy;
}

const char* Score_obj_harptuning::typeName() const
{
    return "harp tuning";
}

// The position argument is left untouched, so this row asks for no horizontal room there.
void Score_obj_harptuning::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info&)
{
    setObjectLevel(kKindHarpTuning, 0);
    readObjnum(packet, m_score_objnum);
    const float spc = staffSpace(ctx);
    m_padding = kPaddingSpaces * spc;
    // The loop below only adds to these bounds or takes maxima, so they must start from zero each
    // time the object is processed.
    m_pitch_bounds = TBounds{};
    m_staff_dis = 0.0f;
    m_horizontal_offset = 0.0f;
    readFloat(packet, PROP_STAFF_DISTANCE, m_staff_dis);
    readFloat(packet, PROP_HORIZONTAL_OFFSET, m_horizontal_offset);
    m_staff_side = kStaffSideBelow;
    // The hidden flag is read only when the layout reveals hidden items.
    if (packet.canHaveProperty(PROP_HIDDEN) && ctx.m_layout != nullptr && ctx.m_layout->m_reveal_hidden)
        packet.getBool(PROP_HIDDEN, m_object_revealed);
    readPitchList(m_pitches, packet, PROP_HARP_PITCHES);

    m_pitch_display.clear();
    Canvas_output* canvas = ctx.m_canvas;
    // Without a canvas or layout nothing can be measured: the entries stay empty, the bounds stay
    // zero and draw() returns early.
    if (canvas == nullptr || ctx.m_layout == nullptr)
        return;
    Canvas_style_ref* font = ctx.m_layout->selectStyleFont(*canvas, kHarptuningStyleExpressions);
    const float k = staffScaling(ctx);
    TBounds& all = m_pitch_bounds;
    for (const Score_pitch& pitch : m_pitches) {
        THarptuning_display entry;
        // The clamp keeps the index on the seven letters; index 7 would pick up the string's
        // terminating null.
        entry.m_pitch_letter = kLetters[std::clamp(pitch.letterIndex(), 0, 6)];
        entry.m_accid_glyph = textAccidentalGlyph(pitch.m_chromat);
        entry.m_text_bounds = harptuningMeasured(*canvas, font, ustring(1, entry.m_pitch_letter));
        m_pitch_display.push_back(entry);

        const Canvas_glyph_define& g = ctx.m_layout->glyph(entry.m_accid_glyph, false);
        all.right += entry.m_text_bounds.right + kLetterGapSpaces * spc;
        all.above = std::max(all.above, entry.m_text_bounds.above);
        // Depth is kept as a positive number, so the letter's negative lower bound is negated: -3
        // becomes 3. The glyph's below extent is used without a sign change.
        all.below = std::max(all.below, -entry.m_text_bounds.below);
        all.right += k * (g.m_right_extent + g.m_x_offset) + m_padding;
        all.above = std::max(all.above, k * (g.m_above_extent + g.m_y_offset));
        all.below = std::max(all.below, k * g.m_below_extent);
    }
    // Adds the bar and its padding to the row. With a staff space of 10, scaling 1, letters 10
    // wide, accidentals 6 wide without offset and a bar 3 wide, each pair advances 10 + 1.5 + 6 +
    // 2.5 = 20, so seven pitches give 140 + 5 + 3 = 148.
    all.right += 2.0f * m_padding + harptuningMeasured(*canvas, font, kBar).right;
}

float Score_obj_harptuning::originX(Score_pasteup_ctx& ctx, bool at_zero) const
{
    // Leaves out the column's x when the caller wants coordinates relative to the column or draws
    // detached; the horizontal offset, given in staff spaces, applies either way.
    const float column = ctx.m_frame != nullptr && !at_zero
                             ? ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count), 0, ctx.m_staff_idx)
                             : 0.0f;
    return column + m_horizontal_offset * staffSpace(ctx);
}

void Score_obj_harptuning::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    const float base = m_staff_dis * staffSpace(ctx) + m_y_offset;
    bounds.left = originX(ctx, relative_to_column);
    bounds.right = bounds.left + m_pitch_bounds.right;
    bounds.above = base + m_pitch_bounds.above;
    // The stored depth is positive and therefore subtracted: a baseline at -40 with 12 above and 3
    // below spans -28 to -43.
    bounds.below = base - m_pitch_bounds.below;
}

void Score_obj_harptuning::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    if (!m_object_visible || canvas == nullptr || ctx.m_layout == nullptr || m_pitch_display.empty())
        return;
    canvas->colorInit(options);
    const float spc = staffSpace(ctx);
    const float k = staffScaling(ctx);
    const float start = originX(ctx, options.m_detached);
    const float y = m_staff_dis * spc + m_y_offset;
    Canvas_style_ref* font = ctx.m_layout->selectStyleFont(*canvas, kHarptuningStyleExpressions);
    const float bar_right = harptuningMeasured(*canvas, font, kBar).right;
    float x = start;
    for (const THarptuning_display& entry : m_pitch_display) {
        canvas->textPos(x, y, k);
        canvas->showTextString(font, ustring(1, entry.m_pitch_letter));
        x += entry.m_text_bounds.right + kLetterGapSpaces * spc;
        const Canvas_glyph_define& g = ctx.m_layout->glyph(entry.m_accid_glyph, false);
        // The glyph's own offsets are scaled and added to the pen position, and the advance below
        // includes the x offset again so that the next letter clears the shifted glyph.
        canvas->textPos(x + k * g.m_x_offset, y + k * g.m_y_offset, k);
        canvas->showTextWithFont(g.m_font, g.m_glyph_text);
        x += k * (g.m_right_extent + g.m_x_offset) + m_padding;
        // The bar belongs to the letter, not to a place in the list. In the usual pedal order D C
        // B E F G A it separates the left foot's pedals from the right foot's.
        if (entry.m_pitch_letter == u'B') {
            canvas->textPos(x, y, k);
            canvas->showTextString(font, kBar);
            x += 2.0f * m_padding + bar_right;
        }
    }
    // In pick mode a filled rectangle covers the whole row, gaps included. It starts at the lower
    // edge, and its width is the distance the pen really moved.
    if (canvas->pickMode())
        canvas->fillRect(start, y - m_pitch_bounds.below, x - start, m_pitch_bounds.above + m_pitch_bounds.below);
}
