// Jazz bends: the chord and note found at process, the glyph placed at the
// chord's attach point before or after the note, above or below it.
#include "score_obj/score_obj_jazzbend.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

namespace {

constexpr std::int32_t kKindJazzBend = 38;
// The hit-map colour of the whole glyph.
constexpr std::uint32_t kJazzbendObjsubWhole = 1;

// None, doit and shake stand above the note.
bool standsAbove(std::int32_t type)
{
    return type == ENUM_JAZZ_BEND_TYPE_NONE || type == ENUM_JAZZ_BEND_TYPE_DOIT || type == ENUM_JAZZ_BEND_TYPE_SHAKE;
}

}  // namespace

Score_obj_jazzbend* Score_obj_jazzbend::clone() const
{
    return new Score_obj_jazzbend(*this);
}

const char* Score_obj_jazzbend::typeName() const
{
    return "jazzbend";
}

// Each property the packet lacks leaves its member as it was, so a new object falls back to type 1
// and voice 1. The type is read before the glyph is chosen, because jazzBendGlyph depends on it.
void Score_obj_jazzbend::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info&)
{
    setObjectLevel(kKindJazzBend, 0);
    if (const auto type = readPacketEnumCode(packet, PROP_JAZZ_BEND_TYPE))
        m_type = *type;
    if (const auto objnum = readPacketUInt32(packet, PROP_SCORE_OBJNUM))
        m_score_objnum = static_cast<std::int32_t>(*objnum);
    if (const auto pitch = readPacketInt(packet, PROP_ATTACHED_PITCH))
        m_attached_pitch = static_cast<std::uint16_t>(*pitch);
    if (const auto voice = readPacketInt(packet, PROP_ATTACHED_VOICE))
        m_attached_voice = static_cast<std::uint8_t>(*voice);
    m_glyph = jazzBendGlyph(m_type);

    const Score_rhythm_table* table = ctx.m_measure != nullptr ? ctx.m_measure->m_rhythm_table : nullptr;
    const std::uint32_t count = readPacketUInt32(packet, PROP_RHYTHMIC_COUNT).value_or(0);
    // The grace number is fixed at 0, so the bend is looked up at the count itself in the attached
    // voice. A missing measure or table ends in the same null item as a failed search.
    const Score_rhythm_item* item = table != nullptr ? table->findItem(count, 0, m_attached_voice) : nullptr;
    // Returning here leaves m_objnum_start as it was, so placeGlyph later looks up whatever object
    // number it held before, 0 in a new object.
    if (item == nullptr) {
        logMessage(kLogErrors, u"Jazz Bend could not find start note to connect to. obj num = %d",
                   static_cast<int>(readPacketUInt32(packet, PROP_SCORE_OBJNUM).value_or(0)));
        return;
    }
    m_objnum_start = static_cast<std::int32_t>(item->m_objnum);
    Score_pitch attached;
    attached.fromCode(m_attached_pitch);
    // Cleared before the search so that a chord without the pitch gives 0 instead of the initial
    // 1000. The comparison uses the written pitch, not the displayed one, and the first of two
    // equal pitches wins.
    m_objsub_start = 0;
    for (const Score_rhythm_note& note : item->m_notes) {
        if (note.m_written_pitch == attached) {
            m_objsub_start = note.m_note_id;
            break;
        }
    }
}

bool Score_obj_jazzbend::placeGlyph(Score_pasteup_ctx& ctx, TRect& rect) const
{
    if (ctx.m_part == nullptr || ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return false;
    std::int32_t frame_idx = 0;
    std::int32_t staff_idx = 0;
    Score_object* chord = ctx.m_system->findObjectEntry(static_cast<std::int32_t>(ctx.m_part->partId()),
                                                        ctx.m_staff_num, m_objnum_start, frame_idx, staff_idx);
    if (chord == nullptr)
        return false;

    const Canvas_glyph_define& g = ctx.m_layout->glyph(m_glyph, false);
    const float width = g.m_right_extent + g.m_left_extent;
    const float height = g.m_below_extent + g.m_above_extent;
    const bool before = isJazzBendBeforeNote(m_type);
    const bool above = standsAbove(m_type);

    Score_attach_request request;
    request.m_objsub = m_objsub_start;
    request.m_side = above ? Score_attach_side::Above : Score_attach_side::Below;
    request.m_kind = before ? Score_attach_kind::JazzBendBefore : Score_attach_kind::JazzBendAfter;
    request.m_avoid_collisions = true;
    // The rectangle is laid out around an attach point at the origin, with y growing upward. For a
    // glyph 10 wide and 6 high, a bend before and below the note gives x -10 and y -6; one after
    // and above gives 0 and 0.
    request.m_rect = TRect{before ? -width : 0.0f, above ? 0.0f : -height, width, height};

    // The chord answers in its own frame's placement.
    Score_frame& frame = ctx.m_system->m_frames[static_cast<std::size_t>(frame_idx)];
    // A copy, so that switching frame, box and staff index to the chord's leaves the caller's
    // context alone. The original context is needed again below to convert x.
    Score_pasteup_ctx chord_ctx = ctx;
    chord_ctx.m_frame = &frame;
    chord_ctx.m_box = ctx.m_system->getBox(frame_idx, staff_idx);
    chord_ctx.m_staff_idx = static_cast<std::uint32_t>(staff_idx);
    float x = 0.0f;
    float y = 0.0f;
    chord->attachPoint(chord_ctx, request, x, y);

    // The rectangle is written only once every lookup has succeeded. The attach point is added
    // first, then the distance between the frames: a chord frame at 300 drawn from a frame at 200
    // moves x by 100.
    rect = request.m_rect;
    rect.x += x;
    rect.y += y;
    // Into the coordinates of the frame being drawn.
    if (ctx.m_frame != nullptr && ctx.m_frame != &frame)
        rect.x += frame.m_x - ctx.m_frame->m_x;
    return true;
}

// When placeGlyph fails, bounds keeps what the caller put there, so it needs sensible values
// beforehand.
void Score_obj_jazzbend::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool)
{
    TRect rect;
    if (!placeGlyph(ctx, rect))
        return;
    bounds.left = rect.x;
    bounds.right = rect.x + rect.width;
    bounds.above = rect.y + rect.height;
    bounds.below = rect.y;
}

void Score_obj_jazzbend::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    TRect rect;
    if (canvas == nullptr || !placeGlyph(ctx, rect))
        return;
    // Hit testing gets the full rectangle in one flat colour, so a click between the strokes of
    // the glyph still counts. This branch returns before colorInit, which would apply the drawing
    // options to the colour.
    if (canvas->pickMode()) {
        canvas->setColorRGB24(kJazzbendObjsubWhole);
        canvas->fillRect(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    canvas->colorInit(options);
    // The system and layout can be used without a check here because placeGlyph has returned true.
    // A staff index past the system's staves gives a scale of 1.
    const float scaling =
        ctx.m_staff_idx < ctx.m_system->m_staves.size() ? ctx.m_system->m_staves[ctx.m_staff_idx].m_scaling : 1.0f;
    canvas->showGlyph(rect.x, rect.y, ctx.m_layout->glyph(m_glyph, false), scaling);
}
