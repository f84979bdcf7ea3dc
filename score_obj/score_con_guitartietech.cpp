/*
 * Builds and draws the small arc and letter that lead into a note. build reads the packet, finds
 * the target note in the rhythm index and keeps its object number and head id instead of a
 * pointer, so draw has to look the placed note up again on each run. draw takes its coordinates
 * from that note's attachment point and caches the measured size of the letter in the mark.
 * Depending on the options and the canvas mode it then appends an outline, fills a pick shape or
 * paints the letter.
 */
#include "score_obj/score_con_guitartietech.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/document/score_document.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_pitch.h"
#include "score_obj/score_con_tie.h"
#include "util/log.h"

namespace {

// The tie techniques' level kind.
constexpr std::int32_t kTieTechLevelKind = 37;
// Page units left of the note where an arc without a start note begins.
constexpr float kArcLength = 15.0f;
// Line spaces the arc stands above the note's attachment height.
constexpr float kArcRise = 0.35f;
// Head id for when no particular head is known: build falls back to it if no pitch matches, and
// draw asks for it on the start note.
constexpr std::int16_t kFirstHead = 1000;
constexpr std::int32_t kGuitartietechElementTrigger = 6;
constexpr std::uint32_t kGuitartietechPickBodyColour = 1;

// Codes other than the three techniques, kGuitarTieTechNone among them, give "?", so the mark
// still has text to measure and draw.
ustring techniqueLetter(std::int32_t technique)
{
    switch (technique) {
    case kGuitarTieTechHammerOn:
        return ustring(u"H");
    case kGuitarTieTechPullOff:
        return ustring(u"P");
    case kGuitarTieTechTap:
        return ustring(u"T");
    default:
        return ustring(u"?");
    }
}

}  // namespace

Score_con_guitartietech::~Score_con_guitartietech() = default;

// Fills the mark in stages and returns it early from a stage that fails, so what was read before
// stays set while m_objnum_end remains 0. The mark is allocated with new and no reference to it is
// kept here.
Score_con_guitartietech* Score_con_guitartietech::build(Score_document& document, Score_layout&, Score_system&,
                                                        std::uint64_t staff_key, std::uint32_t marker,
                                                        const Core_packet& packet,
                                                        const Score_rhythm_index& rhythm_index)
{
    // The low 32 bits are the part key and the bits above them the staff number:
    // 0x0000000200000005 gives part key 5 and staff 2. If the document has no such part, the key
    // itself serves as the part id.
    const auto key_part = static_cast<std::int32_t>(staff_key & 0xFFFFFFFFu);
    const Score_part* part = document.findPart(key_part);
    auto* mark = new Score_con_guitartietech();
    mark->setObjectLevel(kTieTechLevelKind, 0);
    mark->m_part_id = part != nullptr ? static_cast<std::int32_t>(part->partId()) : key_part;
    mark->m_staff_num = static_cast<std::uint8_t>(staff_key >> 32);

    std::uint32_t objnum = 0;
    packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
    mark->m_score_objnum = static_cast<std::int32_t>(objnum);
    std::int32_t value = 0;
    // A result of 0 means the property was read; otherwise the class defaults stay, pitch 0 and
    // voice 1.
    if (packet.getInt(PROP_ATTACHED_PITCH, value) == 0)
        mark->m_attached_pitch = static_cast<std::uint16_t>(value);
    if (packet.getInt(PROP_ATTACHED_VOICE, value) == 0)
        mark->m_attached_voice = static_cast<std::uint8_t>(value);
    std::uint16_t technique = 0;
    if (packet.getEnumCode(PROP_GUITAR_TIE_TECHNIQUE, technique) == 0)
        mark->m_guitartietech = technique;
    mark->m_draw_text = true;
    mark->m_text = techniqueLetter(mark->m_guitartietech);

    Score_pos at(marker, 0, 1, 0);
    packet.getUInt32(PROP_RHYTHMIC_COUNT, at.m_count);
    packet.getUInt32(PROP_RHYTHMIC_DIVIS, at.m_divis);
    // The position is the fraction count over divis, which has no value for a divisor of 0, so
    // this case leaves before the index is searched.
    if (at.m_divis == 0) {
        logMessage(kLogErrors, u"Guitar tie technique with a rhythmic divisor of 0 skipped. obj num = %d",
                   mark->m_score_objnum);
        return mark;
    }
    const Score_rhythm_item* note = rhythm_index.findItem(static_cast<std::uint32_t>(mark->m_part_id),
                                                          mark->m_staff_num, at, mark->m_attached_voice);
    if (note == nullptr) {
        logMessage(kLogErrors, u"Guitar tie technique could not find note to connect to. obj num = %d",
                   mark->m_score_objnum);
        return mark;
    }
    mark->m_objnum_end = static_cast<std::int32_t>(note->m_objnum);
    Score_pitch pitch;
    pitch.fromCode(mark->m_attached_pitch);
    // The first head with the attached pitch wins. If none matches, the mark still connects to the
    // note, through kFirstHead.
    mark->m_objsub_end = kFirstHead;
    for (const Score_rhythm_note& head : note->m_notes) {
        if (head.m_written_pitch == pitch) {
            mark->m_objsub_end = head.m_note_id;
            break;
        }
    }
    return mark;
}

Score_connector* Score_con_guitartietech::clone() const
{
    // The fields declared in this class are copied by hand after copyFrom, so a new field has to
    // be added here to reach the copy. The measured bounds travel along, which spares the copy a
    // second measurement.
    auto* copy = new Score_con_guitartietech();
    copy->copyFrom(*this);
    copy->m_attached_pitch = m_attached_pitch;
    copy->m_attached_voice = m_attached_voice;
    copy->m_guitartietech = m_guitartietech;
    copy->m_draw_text = m_draw_text;
    copy->m_style_id = m_style_id;
    copy->m_text = m_text;
    copy->m_text_bounds = m_text_bounds;
    copy->m_objnum_start = m_objnum_start;
    copy->m_objnum_end = m_objnum_end;
    copy->m_objsub_end = m_objsub_end;
    return copy;
}

const char* Score_con_guitartietech::typeName() const
{
    return "guitar tie technique";
}

void Score_con_guitartietech::process(Score_pasteup_ctx&, Score_document&) {}

void Score_con_guitartietech::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr)
        return;
    // A mark that build could not connect still has object number 0 and ends here when no placed
    // note is found for it.
    Score_object* end = findPlacedNote(ctx, *this, m_objnum_end);
    if (end == nullptr)
        return;
    Score_attach_request request;
    request.m_kind = Score_attach_kind::GuitarLineBefore;
    request.m_end = Score_attach_end::End;
    request.m_objsub = m_objsub_end;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // The attachment point is relative to the frame in x and to the staff centre in y, so both
    // origins are added to get page coordinates.
    end->attachPoint(ctx, request, x1, y1);
    x1 += ctx.m_frame->m_x;
    y1 += staff->m_center;

    float x0 = 0.0f;
    float y0 = 0.0f;
    if (Score_object* start = findPlacedNote(ctx, *this, m_objnum_start); start != nullptr) {
        request.m_kind = Score_attach_kind::GuitarLineAfter;
        request.m_end = Score_attach_end::Start;
        request.m_objsub = kFirstHead;
        start->attachPoint(ctx, request, x0, y0);
        x0 += ctx.m_frame->m_x;
        y0 += staff->m_center;
    }
    // 0 stands for "no start point": the arc comes in from the left at the
    // note's height.
    if (x0 == 0.0f)
        x0 = x1 - kArcLength;
    if (y0 == 0.0f)
        y0 = y1;
    // Both ends of the arc share this one height. With a line space of 8 the arc is lifted by 2.8
    // units.
    y0 += kArcRise * staff->m_line_spc;
    const Score_tie_arc arc = tieArc(x0, x1, y0, true, staff->m_spc, ctx.m_layout->spaceSize());

    Canvas_style_ref* font = nullptr;
    if (ctx.m_canvas != nullptr) {
        font = ctx.m_layout->selectStyleFont(*ctx.m_canvas, static_cast<std::uint32_t>(m_style_id));
        // A width of 0 means not measured yet; later draws reuse the stored bounds. Without a
        // canvas nothing is measured and the bounds stay as they are.
        if (m_text_bounds.right - m_text_bounds.left == 0.0f) {
            const Canvas_text_bounds measured = ctx.m_canvas->measureTextImage(font, m_text);
            m_text_bounds = TBounds{measured.left, measured.right, measured.top, measured.bottom};
        }
    }
    const float s = staff->m_scaling;
    const float w = m_text_bounds.right - m_text_bounds.left;
    const float baseline = arc.outer_y + s * m_text_bounds.below;
    // Centres the scaled text between the arc's ends: from 100 to 115 with a width of 6 at scale
    // 0.5, the text starts at 107.5 - 1.5 = 106.
    const float left = x0 + (x1 - x0) / 2.0f - w * s / 2.0f;
    const TPoint box[4] = {{left, baseline + m_text_bounds.above},
                           {left + w, baseline + m_text_bounds.above},
                           {left + w, baseline - m_text_bounds.below},
                           {left, baseline - m_text_bounds.below}};

    // Comes before the canvas test because an outline needs no canvas.
    if (options.m_outline_only) {
        appendTieArcOutline(arc, options.m_outline);
        options.m_outline.insert(options.m_outline.end(), std::begin(box), std::end(box));
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    if (canvas.screenMode() && staff->m_is_trigger_staff)
        canvas.setElementColor(kGuitartietechElementTrigger);
    paintTieArc(canvas, arc);
    // In pick mode the whole text box is filled instead of the letter, so a hit between the
    // strokes of the letter counts too.
    if (canvas.pickMode()) {
        canvas.setColorRGB24(kGuitartietechPickBodyColour);
        canvas.beginPath();
        canvas.moveTo(box[0].x, box[0].y);
        for (int k = 1; k < 4; ++k)
            canvas.lineTo(box[k].x, box[k].y);
        canvas.closePath();
        canvas.fill();
        return;
    }
    canvas.textPos(left, baseline, s);
    canvas.showTextString(font, m_text);
}
