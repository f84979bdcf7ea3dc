// Timeline notes: building one from a note item, the copy slots and the bar.
#include "score_obj/score_con_tmnote.h"

#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/document/score_part.h"
#include "score/document/score_seq_items.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_tmnote_shared.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_text_helpers.h"

#include <algorithm>
#include <vector>

namespace {

// Bar thickness in line spacings.
constexpr float kRecordingBarWidth = 1.125f;
// A bar's thickness depends on its staff: the recording width is tested first in draw, then
// tablature, then this file's plain width.
constexpr float kTabBarWidth = 0.875f;
constexpr float kBarWidth = 0.4375f;
// Length a bar keeps beyond its caps when its start and stop meet.
constexpr float kMinBarLength = 0.01f;
constexpr float kBarAlpha = 0.6f;
// Size of the accidental, the articulation and the fret number relative to the staff's own
// scaling.
constexpr float kGlyphScale = 0.75f;
// Share of the accidental's "X to right" it stands left of the bar.
constexpr float kAccidentalGap = 0.6f;
// In pick mode the bar, its ledger lines, its glyphs and its fret number are all painted with this
// one id, so a hit on any of them answers as the bar.
constexpr std::uint32_t kPickIdBar = 1;

}  // namespace

// Both create and the pitch drag spell through this lookup. They must keep using the same one, or
// a dragged note would land on another degree than a freshly built one.
Tmnote_lookups lookupTmnoteContext(const Score_part& part, const Score_pos& position, std::uint8_t voice)
{
    Tmnote_lookups out;
    const Score_rhythm_part_env env(part);
    env.instrumentAt(voice, position, out.instrument);
    // The locals start from the default key and are copied back only when keyAt reports a key, so
    // a part without one keeps the defaults.
    std::int32_t tonic = out.key.m_tonic;
    std::int32_t mode = out.key.m_tonic_mode;
    if (env.keyAt(1, position, tonic, mode)) {
        out.key.m_tonic = tonic;
        out.key.m_tonic_mode = mode;
    }
    // The capo stays 0 unless a tuning is found at the position.
    Score_tab_tuning tuning;
    if (env.tabTuningAt(position, tuning))
        out.capo = tuning.capo();
    out.clef_offset = env.clefOffsetAt(1, position);
    return out;
}

Score_con_tmnote::~Score_con_tmnote() = default;

// Rejects the item before allocating anything, then fills the note in two steps: the times and
// flags taken straight from the item, and the degree, accidental and ledger flag derived from the
// pitch as displayed.
std::unique_ptr<Score_con_tmnote> Score_con_tmnote::create(Score_document& document, const Score_part& part,
                                                           const Score_layout& layout, const Score_system& system,
                                                           const Score_sys_staff& staff, const Score_seq_item& item)
{
    if (!system.overlapsRtime(item.m_start_rtime, item.m_stop_rtime))
        return nullptr;
    TPosition_tween start;
    TPosition_tween stop;
    // Both ends need a score position, because draw finds its x values from the two tweens alone.
    if (!posAtScoreTime(document, item.m_start_rtime, start, true) ||
        !posAtScoreTime(document, item.m_stop_rtime, stop, true))
        return nullptr;

    auto note = std::make_unique<Score_con_tmnote>();
    note->m_part_id = static_cast<std::int32_t>(part.partId());
    note->m_staff_num = 1;
    note->m_start_tween = start;
    note->m_stop_tween = stop;
    note->m_score_objnum = static_cast<std::int32_t>(item.m_score_objnum);
    note->m_voice = 1;
    note->m_in_tab = false;
    note->m_intensity = item.m_velocity;
    // For a note held over several systems this is false on the system where it starts and true on
    // the later ones, which makes draw leave out the accidental and articulation there.
    note->m_is_midway = system.m_sys_start_rtime > item.m_start_rtime;
    note->m_recording_note = item.m_start_rtime == item.m_stop_rtime;

    // The lookup uses the note's start even when the start lies before this system, so each piece
    // of a held note is spelled alike.
    const Tmnote_lookups lookups = lookupTmnoteContext(part, start.m_pos1, note->m_voice);
    // A copy is transposed; the item keeps its stored pitch. Degree and accidental below must both
    // come from this copy, or they could disagree on a transposing instrument.
    Score_pitch shown = item.m_pitch;
    layout.transposeOneForDisplay(lookups.instrument, shown, lookups.key, lookups.capo);
    note->m_staff_deg = static_cast<std::int8_t>(shown.m_diatone + lookups.clef_offset);
    note->m_accid_glyph = accidentalGlyph(shown.m_chromat, shown.m_quarter);
    note->m_artic_glyph = articulationGlyph(item.m_articulation, true);
    // The degree just outside an outer line needs no ledger line. With a top line at degree 4,
    // degree 5 gives false and degree 6 gives true.
    note->m_has_ledgers =
        note->m_staff_deg < staff.bottomStafflineDegree() - 1 || note->m_staff_deg > staff.topStafflineDegree() + 1;
    return note;
}

Score_connector* Score_con_tmnote::clone() const
{
    // The copy takes over this class's fields as they stand, including a drag in progress, and is
    // handed out as a raw pointer to a new object.
    return new Score_con_tmnote(*this);
}

bool Score_con_tmnote::isTimelineItem() const
{
    return true;
}

const char* Score_con_tmnote::typeName() const
{
    return "tmnote";
}

// Nothing is prepared ahead of drawing: draw works out x from the tweens and y from the staff
// degree each time.
void Score_con_tmnote::process(Score_pasteup_ctx&, Score_document&) {}

// A drop is one more drag step at the final pointer position. That can be repeated without adding
// up, because the time and pitch drags compute from the initial packet, not from the last edit.
void Score_con_tmnote::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t)
{
    dragpointDrag(ctx, drag);
}

void Score_con_tmnote::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr)
        return;
    const float e = staff->m_line_spc;
    const float k = staff->m_scaling;
    float x0 = ctx.m_system->xAtTween(m_start_tween);
    float x1 = ctx.m_system->xAtTween(m_stop_tween);
    // Two degrees make one line spacing, hence the half: degree 3 with a spacing of 8 lies 12
    // above the centre.
    float y = staff->m_center + static_cast<float>(m_staff_deg) * 0.5f * e;
    // During a time drag both ends collapse onto the pointer, so the bar shrinks to its minimum
    // length and follows the pointer vertically too.
    if (m_note_drag) {
        x0 = x1 = m_drag_pt.x;
        y = m_drag_pt.y;
    }
    // The outline is answered before the canvas is checked, so it can be asked for without a
    // canvas.
    if (options.m_outline_only) {
        options.m_outline.push_back(TPoint{x0, y - 0.5f * e});
        options.m_outline.push_back(TPoint{x1 + 1.5f * e, y - 0.5f * e});
        options.m_outline.push_back(TPoint{x1 + 1.5f * e, y + 0.5f * e});
        options.m_outline.push_back(TPoint{x0, y + 0.5f * e});
        return;
    }
    Canvas_output* canvas = ctx.m_canvas;
    if (canvas == nullptr)
        return;
    const bool pick = canvas->pickMode();
    // Glyph colours go through this helper so that the pick id and the selection colour take
    // precedence over the element's own colour.
    const auto elementColour = [&](std::int32_t element) {
        if (pick)
            canvas->setColorRGB24(kPickIdBar);
        else if (options.selected)
            canvas->setElementColor(kElementSelectItem);
        else
            canvas->setElementColor(element);
    };

    if (pick) {
        canvas->setColorRGB24(kPickIdBar);
    } else if (options.selected) {
        canvas->setElementColor(kElementSelectItem);
    } else {
        // The first and third components trade off with intensity: 0.25 gives 0.25, 0 and 0.75.
        canvas->setStrokeColor(m_intensity, 0.0f, 1.0f - m_intensity, kBarAlpha);
        canvas->setFillColor(m_intensity, 0.0f, 1.0f - m_intensity, kBarAlpha);
    }
    float w = (m_recording_note ? kRecordingBarWidth : staff->isTablature() ? kTabBarWidth : kBarWidth) * e;
    // Doubling the width in pick mode makes a thin bar easier to hit.
    if (pick)
        w *= 2.0f;
    // Round caps add half the width at each end, so the line is drawn shorter by that much. With w
    // 3.5 and a note from 100 to 140 it runs from 101.75 to 138.25 and the caps reach 100 and 140.
    // If both ends are 100, the end becomes 101.76, not 98.25.
    float bar_end = std::max(x1 - w / 2.0f, x0 + w / 2.0f + kMinBarLength);
    if (m_in_tab)
        bar_end = std::max(bar_end, x0 + e);
    canvas->setOption(kOptionRoundCaps);
    canvas->setLineWidth(w);
    canvas->beginPath();
    canvas->moveTo(x0 + w / 2.0f, y);
    canvas->lineTo(bar_end, y);
    canvas->stroke();

    if (m_has_ledgers && ctx.m_layout != nullptr) {
        const Canvas_glyphset& glyphs = ctx.m_layout->glyphSet(false);
        if (pick)
            canvas->setColorRGB24(kPickIdBar);
        else
            canvas->setElementColor(kElementSequenceStaffline);
        // The bar left round caps set; without this change the ledger lines would reach past their
        // given ends.
        canvas->setOption(kOptionButtCaps);
        canvas->setLineWidth(glyphs.m_staffline_thickness);
        const float yc = canvas->snapToPixelCenter(staff->m_center);
        const float half_degree = static_cast<float>(m_staff_deg) / 2.0f;
        const auto ledger = [&](float n) {
            canvas->beginPath();
            canvas->moveTo(x0 - glyphs.m_ledger_line_left, yc + n * e);
            canvas->lineTo(x1 + glyphs.m_ledger_line_right, yc + n * e);
            canvas->stroke();
        };
        // Lines are counted outward from the staff, one per whole line spacing up to the note.
        // With the top line at 2 and degree 7, the limit is 3.5 and only the line at 3 is drawn.
        if (m_staff_deg > 0) {
            for (float n = staff->m_top_staffline + 1.0f; n <= half_degree; n += 1.0f)
                ledger(n);
        } else {
            for (float n = staff->m_bottom_staffline - 1.0f; n >= half_degree; n -= 1.0f)
                ledger(n);
        }
    }

    // Accidental and articulation belong to the start of the note, so a piece continued from an
    // earlier system shows neither.
    if (!m_is_midway && !m_in_tab && ctx.m_layout != nullptr) {
        const float g = kGlyphScale * k;
        const auto show = [&](std::int32_t glyph_id, float x, float y_at) {
            const Canvas_glyph_define& glyph = ctx.m_layout->glyph(glyph_id, true);
            canvas->textPos(g * glyph.m_x_offset + x, y_at + g * glyph.m_y_offset, g);
            canvas->showTextWithFont(glyph.m_font, glyph.m_glyph_text);
        };
        // A natural is treated like no accidental at all.
        if (m_accid_glyph != kGlyphNone && m_accid_glyph != kGlyphNatural) {
            elementColour(kElementSequenceAccidental);
            const Canvas_glyph_define& glyph = ctx.m_layout->glyph(m_accid_glyph, true);
            show(m_accid_glyph, x0 - k * glyph.m_x_to_right * kAccidentalGap, y);
        }
        if (m_artic_glyph != kGlyphNone) {
            elementColour(kElementSequenceAccidental);
            show(m_artic_glyph, x0 + w / 2.0f, 2.0f * g + y);
        }
    }

    if (m_in_tab && ctx.m_layout != nullptr) {
        if (pick)
            canvas->setColorRGB24(kPickIdBar);
        else
            canvas->setElementColor(kElementSequenceTabNumber);
        Canvas_style_ref* font = ctx.m_layout->selectStyleFont(*canvas, kStyleTabNumbers);
        const float scale = kGlyphScale * k;
        // Centred on the bar by the height of a tab digit.
        canvas->textPos(x0 + w / 4.0f, y - 0.5f * scale * ctx.m_layout->m_tab_number_height, scale);
        canvas->showTextString(font, m_tab_digits);
    }
}
