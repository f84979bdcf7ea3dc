/*
 * Turns a slide packet into a connector between two notes and draws it as a straight line. build
 * does the searching once: it finds the start note at the packet's position and the end note where
 * the start note's duration runs out, and keeps their object numbers, head numbers and lowest
 * pitches. endPoints turns those into page points on every call, and draw uses these points for
 * the outline, the pick area or the stroke. A slide whose end note was not found is still built
 * and gets a substitute end point.
 */
#include "score_obj/score_con_slide.h"

#include "core/core_packet.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_gliss.h"
#include "util/log.h"

#include <cstdlib>

namespace {

constexpr std::int32_t kSlideLevelKind = 38;
// Page units: the line's length without an end note.
constexpr float kSlideShortestLine = 15.0f;
// Line spaces above and below the head that a tablature slash spans.
constexpr float kTabSlashHalf = 0.35f;
constexpr std::uint32_t kSlideBodyId = 1;

}  // namespace

Score_con_slide::~Score_con_slide() = default;

std::unique_ptr<Score_con_slide> Score_con_slide::build(const Score_system& system, std::uint64_t staff_key,
                                                        std::uint32_t marker, const Core_packet& packet,
                                                        const Score_rhythm_index* index,
                                                        const Score_rhythm_measure* next_tables)
{
    const std::uint32_t objnum = readPacketUInt32(packet, PROP_SCORE_OBJNUM).value_or(0);
    const std::uint32_t count = readPacketUInt32(packet, PROP_RHYTHMIC_COUNT).value_or(0);
    const std::uint32_t divis = readPacketUInt32(packet, PROP_RHYTHMIC_DIVIS).value_or(1);
    // The divisor divides the count below, so 0 has to be turned away before the position is
    // converted.
    if (divis == 0) {
        logMessage(kLogErrors, u"Slide packet with a rhythmic divisor of 0 skipped. Slide obj num = %d",
                   static_cast<std::int32_t>(objnum));
        return nullptr;
    }

    auto slide = std::make_unique<Score_con_slide>();
    // The low 32 bits of the key are the part id and the bits above them the staff number:
    // 0x0000000200000005 is staff 2 of part 5.
    const auto part_id = static_cast<std::int32_t>(static_cast<std::uint32_t>(staff_key & 0xFFFFFFFFu));
    const auto staff_num = static_cast<std::uint8_t>(staff_key >> 32);
    slide->setObjectLevel(kSlideLevelKind, 0);
    slide->m_part_id = part_id;
    slide->m_staff_num = staff_num;
    const std::int32_t staff_idx = system.findStaffIndex(part_id, staff_num);
    slide->m_staff_idx = Score_connector::staffIndexOf(staff_idx);
    slide->m_score_objnum = static_cast<std::int32_t>(objnum);
    if (const auto pitch = readPacketInt(packet, PROP_ATTACHED_PITCH))
        slide->m_attached_pitch = static_cast<std::uint16_t>(*pitch);
    if (const auto voice = readPacketInt(packet, PROP_ATTACHED_VOICE))
        slide->m_attached_voice = static_cast<std::uint8_t>(*voice);
    if (const auto direction = readPacketEnumCode(packet, PROP_SLIDE_DIRECTION))
        slide->m_direction = *direction;
    if (const auto into = readPacketEnumCode(packet, PROP_INTO_OUTOF))
        slide->m_intooutof = *into;

    // Rhythm items count in the measure's LCM.
    const Score_frame* frame = system.findFrameByMeasure(static_cast<std::int32_t>(marker));
    // Without a frame or a positive LCM the packet's own divisor serves, and the count passes
    // through unchanged.
    const std::uint32_t lcm =
        frame != nullptr && frame->m_rhythmic_lcm > 0 ? static_cast<std::uint32_t>(frame->m_rhythmic_lcm) : divis;
    // A count of 3 with a divisor of 8 becomes 3 * 48 / 8 = 18 in a measure with an LCM of 48. The
    // product is taken in 64 bits because it can exceed 32 before the division.
    const auto start_count = static_cast<std::uint32_t>(static_cast<std::uint64_t>(count) * lcm / divis);
    const std::uint8_t voice = slide->m_attached_voice;
    const Score_rhythm_item* start = index != nullptr ? index->findItem(static_cast<std::uint32_t>(part_id), staff_num,
                                                                        Score_pos(marker, start_count, lcm, 0), voice)
                                                      : nullptr;
    if (start == nullptr) {
        logMessage(kLogErrors, u"Slide could not find start note to connect to. Slide obj num = %d",
                   static_cast<std::int32_t>(objnum));
        return nullptr;
    }

    slide->m_objnum_start = static_cast<std::int32_t>(start->m_objnum);
    Score_pitch sliding;
    sliding.fromCode(slide->m_attached_pitch);
    // Stays 0 when no head has the attached pitch; otherwise the first matching head wins.
    slide->m_objsub_start = 0;
    for (const Score_rhythm_note& note : start->m_notes)
        if (note.m_written_pitch == sliding) {
            slide->m_objsub_start = note.m_note_id;
            break;
        }

    // The end note is looked for at the very count where the start note stops: a start at 18 that
    // lasts 6 needs an item of the same voice at 24.
    const std::uint32_t end_count = start_count + start->m_dur_count;
    const Score_rhythm_item* end =
        index->findItem(static_cast<std::uint32_t>(part_id), staff_num, Score_pos(marker, end_count, lcm, 0), voice);
    const std::int32_t length = frame != nullptr ? frame->m_rhythmic_bound : 0;
    // Only a start note that reaches the measure's end may look further: with a bound of 48, one
    // at 36 lasting 12 does, one ending at 40 does not. Without a frame the bound is 0, so the
    // search goes on in any case.
    if (end == nullptr && static_cast<std::int64_t>(end_count) >= length) {
        // A later marked measure of this system takes precedence; next_tables is asked only when
        // there is none. Both are searched at the measure's first position.
        const std::int32_t next = nextMarkedFrameIndex(system, marker);
        if (next >= 0) {
            const auto next_marker =
                static_cast<std::uint32_t>(system.m_frames[static_cast<std::size_t>(next)].m_marker);
            end =
                index->findItem(static_cast<std::uint32_t>(part_id), staff_num, Score_pos(next_marker, 0, 1, 0), voice);
        } else if (next_tables != nullptr && next_tables->m_marker != kNoMarker) {
            end = next_tables->findItem(static_cast<std::uint32_t>(part_id), staff_num,
                                        Score_pos(next_tables->m_marker, 0, 1, 0), voice);
        }
    }
    // m_objnum_end stays 0, the degree distance 0 and the pitches at their defaults.
    if (end == nullptr)
        return slide;

    slide->m_objnum_end = static_cast<std::int32_t>(end->m_objnum);
    // The end takes the start's head number, so in chords the slide joins heads of the same
    // number.
    slide->m_objsub_end = slide->m_objsub_start;
    // The distance carries no sign; endPoints takes up or down from m_direction.
    slide->m_degree_distance = std::abs(itemStaffDegree(*end) - itemStaffDegree(*start));
    slide->m_start_pitch = lowestItemPitch(*start);
    slide->m_end_pitch = lowestItemPitch(*end);
    return slide;
}

Score_connector* Score_con_slide::clone() const
{
    return new Score_con_slide(*this);
}

const char* Score_con_slide::typeName() const
{
    return "slide";
}

void Score_con_slide::process(Score_pasteup_ctx&, Score_document&) {}

bool Score_con_slide::endPoints(Score_pasteup_ctx& ctx, TPoint& start, TPoint& end) const
{
    if (ctx.m_system == nullptr)
        return false;
    const Score_sys_staff* staff = ctx.m_system->findStaff(m_part_id, m_staff_num);
    if (staff == nullptr)
        return false;
    const bool upward = m_direction == kSlideUp;
    const bool into = m_intooutof == kSlideInto;
    // start is written before a slide "Into" is turned away, so its value means nothing to a
    // caller that gets false.
    if (!lineEndAtNote(ctx, m_part_id, m_staff_num, m_objnum_start,
                       into ? Score_attach_kind::SlideInto : Score_attach_kind::SlideOutOf, Score_attach_end::Start,
                       lineSideUp(upward, m_start_pitch, m_end_pitch, true), m_objsub_start, start))
        return false;
    if (into)
        return false;
    const float line_spc = staff->m_line_spc;
    if (!lineEndAtNote(ctx, m_part_id, m_staff_num, m_objnum_end, Score_attach_kind::SlideInto, Score_attach_end::End,
                       lineSideUp(upward, m_start_pitch, m_end_pitch, false), m_objsub_end, end)) {
        // A degree is half a line space: 3 degrees at 8 units a space rise 8 * 0.5 * 3 = 12. The x
        // of 0 is a stand-by that the next test replaces when the start lies at 0 or to its right.
        const float rise = line_spc * 0.5f * static_cast<float>(m_degree_distance);
        end = TPoint{0.0f, upward ? start.y + rise : start.y - rise};
    }
    if (start.x >= end.x)
        end.x = start.x + kSlideShortestLine;
    if (staff->isTablature()) {
        // Both heights come from the start head alone and the end's own y is dropped. With a line
        // space of 10 and the head at y 100, an upward slash runs from 96.5 to 103.5.
        const float s = (upward ? -kTabSlashHalf : kTabSlashHalf) * line_spc;
        const float y = start.y;
        start.y = y + s;
        end.y = y - s;
    }
    return true;
}

void Score_con_slide::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    TPoint p0;
    TPoint p1;
    if (!endPoints(ctx, p0, p1))
        return;
    if (options.m_outline_only) {
        // The line is traced there and back, which gives the outline four points but no area.
        options.m_outline.push_back(p0);
        options.m_outline.push_back(p1);
        options.m_outline.push_back(p1);
        options.m_outline.push_back(p0);
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    if (canvas.pickMode()) {
        canvas.setColorRGB24(kSlideBodyId);
        canvas.beginPath();
        // For picking, the whole box around the line is filled, not just the thin stroke; its
        // height is negative when the line falls.
        canvas.rectangle(p0.x, p0.y, p1.x - p0.x, p1.y - p0.y);
        canvas.fill();
        return;
    }
    const Canvas_glyphset fallback;
    canvas.setLineWidth((ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(false) : fallback).m_slide_thickness);
    canvas.beginPath();
    canvas.moveTo(p0.x, p0.y);
    canvas.lineTo(p1.x, p1.y);
    canvas.closePath();
    canvas.stroke();
}
