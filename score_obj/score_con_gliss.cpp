/*
 * Builds a glissando from its packet and draws it as a line with text between two notes. The build
 * that takes a document supplies rhythm tables, cached for the call, to the one that does the
 * work: it finds the start item, then the item where the start's duration ends, in the same
 * measure, the next one or the tables passed in for what follows. The result holds object numbers,
 * pitches and fallback positions, not pointers to notes. Each draw looks the notes up again
 * through endPoints, so the line follows the current layout, and it uses the fallback positions
 * where a note is not found.
 */
#include "score_obj/score_con_gliss.h"

#include "core/core_packet.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_document.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_line_patterns.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_text_helpers.h"
#include "util/log.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

constexpr std::int32_t kGlissLevelKind = 40;
// Page units: the shortest line, where the end would lie left of the start.
constexpr float kGlissShortestLine = 15.0f;
// Page units at scaling 1: the text's baseline above the line.
constexpr float kTextRise = 3.5f;
// The pick colour of the line's body.
constexpr std::uint32_t kGlissBodyId = 1;
// Voices from 5 up belong to the second staff of a part, lower ones to the first.
constexpr std::uint8_t kFirstVoiceOfStaff2 = 5;

// A staff key holds the part in its low 32 bits and the staff number just above them: 0x200000003
// is part 3, staff 2.
std::int32_t staffKeyPart(std::uint64_t key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key & 0xFFFFFFFFu));
}

std::uint8_t staffKeyNumber(std::uint64_t key)
{
    return static_cast<std::uint8_t>(key >> 32);
}

// The item at count: the first grace item there, else the main one.
const Score_rhythm_item* itemAtCount(const Score_rhythm_table* table, std::uint32_t count, std::uint8_t voice)
{
    if (table == nullptr)
        return nullptr;
    // A grace item comes ahead of the main one at the same count, so a line arriving there must
    // stop at the grace note.
    if (const Score_rhythm_item* grace = table->findGraceItem(count, voice))
        return grace;
    return table->findItem(count, 0, voice);
}

}  // namespace

// Tells whether the line meets a note above or below. For a wide rising interval it leaves above
// the start and arrives below the end. Within one diatonic step the sides swap: a rise from
// diatone 30 to 31 starts below and ends above. The close case goes by the pitches themselves and
// ignores upward; equal pitches count as not rising.
bool lineSideUp(bool upward, const Score_pitch& start_pitch, const Score_pitch& end_pitch, bool at_start)
{
    if (std::abs(start_pitch.m_diatone - end_pitch.m_diatone) <= 1) {
        const bool rising = start_pitch < end_pitch;
        return at_start ? !rising : rising;
    }
    return at_start ? upward : !upward;
}

Score_pitch lowestItemPitch(const Score_rhythm_item& item)
{
    Score_pitch lowest;
    // The flag is needed because a default pitch may be lower than the real notes and would then
    // win the comparison. An item without notes returns that default.
    bool first = true;
    for (const Score_rhythm_note& note : item.m_notes) {
        if (first || note.m_written_pitch < lowest)
            lowest = note.m_written_pitch;
        first = false;
    }
    return lowest;
}

std::int32_t itemStaffDegree(const Score_rhythm_item& item)
{
    // Picks the note by written pitch, not by staff position, so it agrees with lowestItemPitch.
    // Of equal pitches the first is kept, and an item without notes gives 0.
    const Score_rhythm_note* lowest = nullptr;
    for (const Score_rhythm_note& note : item.m_notes)
        if (lowest == nullptr || note.m_written_pitch < lowest->m_written_pitch)
            lowest = &note;
    return lowest != nullptr ? lowest->m_staff_pos : 0;
}

std::int32_t nextMarkedFrameIndex(const Score_system& system, std::uint32_t marker)
{
    const std::int32_t here = system.frameIndexForMeasure(static_cast<std::int32_t>(marker));
    if (here < 0)
        return -1;
    // Skips frames with marker 0 and further frames of the same measure, so the result is the
    // first frame of a different measure. Returns -1 if there is none, or if the given measure is
    // not in the system.
    for (std::size_t i = static_cast<std::size_t>(here) + 1; i < system.m_frames.size(); ++i) {
        const std::int32_t other = system.m_frames[i].m_marker;
        if (other != 0 && other != static_cast<std::int32_t>(marker))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Asks the note object itself where a line should touch it. When it returns false, point and the
// context are left as they were, so the caller can put in a position of its own. On success the
// context stays set to the note's frame, box and staff.
bool lineEndAtNote(Score_pasteup_ctx& ctx, std::int32_t part_id, std::uint8_t staff_num, std::int32_t objnum,
                   Score_attach_kind kind, Score_attach_end end, bool up, std::int16_t objsub, TPoint& point)
{
    if (ctx.m_system == nullptr)
        return false;
    Score_system& system = *ctx.m_system;
    std::int32_t frame_idx = -1;
    std::int32_t staff_idx = -1;
    Score_object* note = system.findObjectEntry(part_id, staff_num, objnum, frame_idx, staff_idx);
    Score_frame* frame = system.getFrame(frame_idx);
    const Score_sys_staff* staff = system.getStaff(staff_idx);
    if (note == nullptr || frame == nullptr || staff == nullptr)
        return false;
    // These have to be set before attachPoint, which is handed the context and works for the
    // note's own box.
    ctx.m_frame = frame;
    ctx.m_box = system.getBox(frame_idx, staff_idx);
    ctx.m_staff_idx = static_cast<std::uint32_t>(staff_idx);
    Score_attach_request request;
    request.m_kind = kind;
    request.m_end = end;
    request.m_side = up ? Score_attach_side::Above : Score_attach_side::Below;
    request.m_objsub = objsub;
    request.m_avoid_collisions = true;
    float x = 0.0f;
    float y = 0.0f;
    note->attachPoint(ctx, request, x, y);
    // The note answers relative to its frame and its staff's centre; adding both offsets gives
    // coordinates of the system, in which the two ends can be joined even across staves.
    point = TPoint{x + frame->m_x, y + staff->m_center};
    return true;
}

Score_con_gliss::~Score_con_gliss() = default;

std::unique_ptr<Score_con_gliss> Score_con_gliss::build(Score_document& document, const Score_layout& layout,
                                                        const Score_system& system, std::uint64_t staff_key,
                                                        std::uint32_t marker, const Core_packet& packet,
                                                        const Score_rhythm_measure* next_tables)
{
    Score_part* part = document.findPart(staffKeyPart(staff_key));
    // Built once per measure and staff; the map keeps their addresses.
    std::map<std::pair<std::uint32_t, std::uint8_t>, Score_rhythm_table> built;
    // Looks a table up by measure and staff and builds it at the first request. An unknown part
    // gives null, which the other build treats like a missing start note.
    const auto lookup = [&](std::uint32_t table_marker, std::uint8_t staff_num) -> const Score_rhythm_table* {
        if (part == nullptr)
            return nullptr;
        const auto key = std::make_pair(table_marker, staff_num);
        if (auto found = built.find(key); found != built.end())
            return &found->second;
        // The entry is made before it is filled, so the staff and the contents are set in the
        // place the returned pointer refers to. The tables last until this call returns, which is
        // enough because the glissando copies what it needs.
        Score_rhythm_table& table = built[key];
        if (const Score_sys_staff* staff = system.findStaff(staffKeyPart(staff_key), staff_num))
            table.setStaff(*staff);
        table.build(*part, 0, staff_num, table_marker, static_cast<std::int32_t>(layout.scoreTransposition()), false,
                    false);
        return &table;
    };
    return build(system, staff_key, marker, packet, lookup, next_tables);
}

std::unique_ptr<Score_con_gliss> Score_con_gliss::build(const Score_system& system, std::uint64_t staff_key,
                                                        std::uint32_t marker, const Core_packet& packet,
                                                        const Score_rhythm_table_lookup& tables,
                                                        const Score_rhythm_measure* next_tables)
{
    const std::uint32_t objnum = readPacketUInt32(packet, PROP_SCORE_OBJNUM).value_or(0);
    const std::uint32_t count = readPacketUInt32(packet, PROP_RHYTHMIC_COUNT).value_or(0);
    const std::uint32_t divis = readPacketUInt32(packet, PROP_RHYTHMIC_DIVIS).value_or(1);
    // Has to stand before the conversion to the measure's LCM below, which divides by it.
    if (divis == 0) {
        logMessage(kLogErrors, u"Gliss packet with a rhythmic divisor of 0 skipped. gliss obj num = %d",
                   static_cast<std::int32_t>(objnum));
        return nullptr;
    }

    auto gliss = std::make_unique<Score_con_gliss>();
    const std::int32_t part_id = staffKeyPart(staff_key);
    const std::uint8_t staff_num = staffKeyNumber(staff_key);
    gliss->setObjectLevel(kGlissLevelKind, 0);
    gliss->m_part_id = part_id;
    gliss->m_staff_num = staff_num;
    const std::int32_t staff_idx = system.findStaffIndex(part_id, staff_num);
    gliss->m_staff_idx = Score_connector::staffIndexOf(staff_idx);

    gliss->m_score_objnum = static_cast<std::int32_t>(objnum);
    if (const auto voice = readPacketInt(packet, PROP_ATTACHED_VOICE))
        gliss->m_attached_voice = static_cast<std::uint8_t>(*voice);
    // The line ends in the voice it starts in unless the packet names another. The voice also
    // gives a first guess at the end staff, which the end item, once found, replaces.
    gliss->m_end_voice = gliss->m_attached_voice;
    if (const auto voice = readPacketInt(packet, PROP_END_VOICE))
        gliss->m_end_voice = static_cast<std::uint8_t>(*voice);
    gliss->m_staff_num_start = staff_num;
    gliss->m_staff_num_end = gliss->m_end_voice >= kFirstVoiceOfStaff2 ? 2 : 1;
    if (const auto type = readPacketEnumCode(packet, PROP_GLISS_TYPE))
        gliss->m_gliss_type = *type;
    gliss->m_line_type = readPacketEnumCode(packet, PROP_LINE_TYPE).value_or(ENUM_LINE_TYPE_SOLID);

    // The type must be read first, as it supplies the default text; a text in the packet then
    // takes its place.
    gliss->m_text = glissandoText(gliss->m_gliss_type);
    if (packet.hasProperty(PROP_SCORE_TEXT))
        packet.getString(PROP_SCORE_TEXT, gliss->m_text);
    gliss->m_style_id = defaultStyleIdForPacket(packet);

    // Positions to fall back on: the start where the packet puts it and the end at the close of
    // the measure. They are set before any note is looked for, so the early returns below still
    // give a line that can be placed.
    const Score_pos here(marker, count, divis, 0);
    gliss->m_start_tween = TPosition_tween{here, here, 0.0f};
    const Score_pos measure_end(marker, divis, divis, 0);
    gliss->m_end_tween = TPosition_tween{measure_end, measure_end, 0.0f};

    // Rhythm items count in the measure's LCM.
    const Score_frame* frame = system.findFrameByMeasure(static_cast<std::int32_t>(marker));
    // With no usable frame the packet's own divisor stands in, and the count then stays as it is.
    const std::uint32_t lcm =
        frame != nullptr && frame->m_rhythmic_lcm > 0 ? static_cast<std::uint32_t>(frame->m_rhythmic_lcm) : divis;
    // Count 1 of divisor 4 in a measure with an LCM of 48 becomes 1 * 48 / 4 = 12. The product is
    // formed in 64 bits so that it cannot overflow before the division.
    const auto start_count = static_cast<std::uint32_t>(static_cast<std::uint64_t>(count) * lcm / divis);
    const Score_rhythm_item* start = nullptr;
    if (tables)
        if (const Score_rhythm_table* table = tables(marker, gliss->m_staff_num_start))
            start = table->findItem(start_count, 0, gliss->m_attached_voice);
    // A missing start note is logged but does not drop the glissando; it is returned with the
    // positions set above.
    if (start == nullptr) {
        logMessage(kLogErrors, u"gliss could not find start note to connect to. gliss obj num = %d",
                   static_cast<std::int32_t>(objnum));
        return gliss;
    }

    gliss->m_objnum_start = static_cast<std::int32_t>(start->m_objnum);
    gliss->m_staff_num_start = start->m_staff;
    gliss->m_objsub_start = 0;
    // The line ends where the start item's duration runs out: a start at 12 lasting 12 counts
    // looks for its end at 24. The end position is narrowed to this count, in case no item is
    // there.
    const std::uint32_t end_count = start_count + start->m_dur_count;
    gliss->m_end_tween =
        TPosition_tween{Score_pos(marker, end_count, lcm, 0), Score_pos(marker, end_count + 1, lcm, 0), 0.0f};

    const std::uint8_t end_voice = gliss->m_end_voice;
    const std::uint8_t end_staff = gliss->m_staff_num_end;
    const Score_rhythm_item* end = itemAtCount(tables ? tables(marker, end_staff) : nullptr, end_count, end_voice);
    // Without a frame the length is 0, so a missing end item is then looked for beyond the
    // measure.
    const std::int32_t length = frame != nullptr ? frame->m_rhythmic_bound : 0;
    // The search leaves the measure only if the duration reaches its end; a gap in the middle of a
    // measure leaves the end without a note. The comparison is made in 64 bits, as one side is
    // unsigned and the other signed.
    if (end == nullptr && static_cast<std::int64_t>(end_count) >= length) {
        const std::int32_t next = nextMarkedFrameIndex(system, marker);
        if (next >= 0) {
            const auto next_marker =
                static_cast<std::uint32_t>(system.m_frames[static_cast<std::size_t>(next)].m_marker);
            // In the next measure the end is looked for at count 0, its very beginning, whatever
            // was left of the duration.
            end = itemAtCount(tables ? tables(next_marker, end_staff) : nullptr, 0, end_voice);
        } else if (next_tables != nullptr && next_tables->m_marker != kNoMarker) {
            const Score_pos first(next_tables->m_marker, 0, 1, 0);
            end = next_tables->findGraceItem(static_cast<std::uint32_t>(part_id), staff_num, first, end_voice);
            if (end == nullptr)
                end = next_tables->findItem(static_cast<std::uint32_t>(part_id), staff_num, first, end_voice);
        }
    }
    // The start note is already recorded, so the line can still leave from it and run to the end
    // position.
    if (end == nullptr)
        return gliss;

    gliss->m_objnum_end = static_cast<std::int32_t>(end->m_objnum);
    gliss->m_objsub_end = 0;
    gliss->m_staff_num_end = end->m_staff;
    gliss->m_start_pitch = lowestItemPitch(*start);
    gliss->m_end_pitch = lowestItemPitch(*end);
    // Direction comes from the lowest notes of the two items; equal pitches count as not falling.
    // The degrees are stored without a sign, so this flag is what tells endPoints which way to go:
    // degrees 2 and -3 give 5, falling.
    gliss->m_gliss_down = gliss->m_end_pitch < gliss->m_start_pitch;
    gliss->m_gliss_staff_degrees = std::abs(itemStaffDegree(*end) - itemStaffDegree(*start));
    return gliss;
}

Score_connector* Score_con_gliss::clone() const
{
    return new Score_con_gliss(*this);
}

const char* Score_con_gliss::typeName() const
{
    return "gliss";
}

void Score_con_gliss::process(Score_pasteup_ctx&, Score_document&) {}

// Finds both ends of the line, each from its note where possible. It returns false only without a
// system or one of the two staves. Finding a note changes the context's frame, box and staff, so a
// caller must not count on them afterwards.
bool Score_con_gliss::endPoints(Score_pasteup_ctx& ctx, TPoint& start, TPoint& end) const
{
    if (ctx.m_system == nullptr)
        return false;
    const Score_system& system = *ctx.m_system;
    const Score_sys_staff* start_staff = system.findStaff(m_part_id, m_staff_num_start);
    const Score_sys_staff* end_staff = system.findStaff(m_part_id, m_staff_num_end);
    if (start_staff == nullptr || end_staff == nullptr)
        return false;
    const float half_line = start_staff->m_line_spc * 0.5f;

    // The start has to be settled before the end, because the fallback for the end measures its
    // height from start.y.
    if (!lineEndAtNote(ctx, m_part_id, m_staff_num_start, m_objnum_start, Score_attach_kind::SlideOutOf,
                       Score_attach_end::Start, lineSideUp(!m_gliss_down, m_start_pitch, m_end_pitch, true),
                       m_objsub_start, start))
        start = TPoint{system.xAtTween(m_start_tween), start_staff->m_center - half_line};
    if (!lineEndAtNote(ctx, m_part_id, m_staff_num_end, m_objnum_end, Score_attach_kind::SlideInto,
                       Score_attach_end::End, lineSideUp(!m_gliss_down, m_start_pitch, m_end_pitch, false),
                       m_objsub_end, end)) {
        // One staff degree is half a line space: with a line space of 5 and 4 degrees, the end
        // lies 10 units above or below the start.
        const float rise = half_line * static_cast<float>(m_gliss_staff_degrees);
        end = TPoint{system.xAtTween(m_end_tween), m_gliss_down ? start.y - rise : start.y + rise};
    }
    // Notes in one column, or an end left of the start, give a short line
    // rather than none (and no text angle from a zero run).
    if (end.x <= start.x)
        end.x = start.x + kGlissShortestLine;
    return true;
}

void Score_con_gliss::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(m_part_id, m_staff_num_start);
    if (staff == nullptr)
        return;
    const float scaling = staff->m_scaling;
    Canvas_style_ref* style = nullptr;
    if (ctx.m_canvas != nullptr && ctx.m_layout != nullptr) {
        style = ctx.m_layout->selectStyleFont(*ctx.m_canvas, static_cast<std::uint32_t>(m_style_id));
        // Measured at the first draw that has a canvas and a layout, and kept. An empty text is
        // left out, since its width would stay 0 and it would be measured again on each draw.
        if (m_text_bounds.right - m_text_bounds.left == 0.0f && !m_text.empty()) {
            const Canvas_text_bounds measured = ctx.m_canvas->measureTextImage(style, m_text);
            m_text_bounds = TBounds{measured.left, measured.right, measured.top, measured.bottom};
        }
    }
    TPoint p0;
    TPoint p1;
    if (!endPoints(ctx, p0, p1))
        return;
    // Stays 0 until the text has been measured, so an outline asked for before then has no text
    // height in it.
    const float h = m_text_bounds.above - m_text_bounds.below;

    if (options.m_outline_only) {
        options.m_outline.push_back(p0);
        options.m_outline.push_back(TPoint{p1.x, p1.y + h});
        options.m_outline.push_back(TPoint{p1.x, p1.y + h});
        options.m_outline.push_back(p0);
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    // Picking fills one box in the body's id, covering the run of the line and the text's height,
    // and returns before the thin line and the text.
    if (canvas.pickMode()) {
        canvas.setColorRGB24(kGlissBodyId);
        canvas.beginPath();
        canvas.rectangle(p0.x, p0.y, p1.x - p0.x, h + (p1.y - p0.y));
        canvas.fill();
        return;
    }
    // Supplies a thickness when there is no layout to give a glyph set.
    const Canvas_glyphset fallback;
    const float thickness = (ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(false) : fallback).m_slide_thickness;
    canvas.setLineWidth(thickness);
    if (m_line_type == ENUM_LINE_TYPE_SOLID) {
        canvas.beginPath();
        canvas.moveTo(p0.x, p0.y);
        canvas.lineTo(p1.x, p1.y);
        canvas.closePath();
        canvas.stroke();
    } else {
        // Caps and line width are set again after the pattern, so that what is drawn next does not
        // depend on what the pattern left on the canvas.
        strokeLinePattern(canvas, {p0, p1}, m_line_type, staff->m_line_spc, thickness);
        canvas.setOption(kOptionButtCaps);
        canvas.setLineWidth(thickness);
    }
    if (m_text.empty())
        return;
    const float dx = p1.x - p0.x;
    const float dy = p1.y - p0.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float width = m_text_bounds.right - m_text_bounds.left;
    // A text that does not fit on the line is left out. The test also rules out a length of 0
    // before the division below.
    if (length <= width)
        return;
    // The share of the line left free on each side of the text: length 100 and width 40 give 0.3,
    // so the text starts 30 units along and ends 30 before the end.
    const float g = (1.0f - width / length) * 0.5f;
    const float saved_angle = canvas.textAngle();
    // endPoints keeps the end to the right of the start, so dx is above 0 here and the angle stays
    // between straight down and straight up; the text cannot turn upside down.
    canvas.setTextAngle(std::atan(dy / dx));
    canvas.textPos(p0.x + dx * g, p0.y + dy * g + kTextRise * scaling, scaling);
    canvas.showTextString(style, m_text);
    // The angle is canvas state and would tilt text drawn later if it were not put back.
    canvas.setTextAngle(saved_angle);
}
