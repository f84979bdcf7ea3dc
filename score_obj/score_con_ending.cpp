/*
 * Turns one repeat-ending region into a bracket for one system, then draws, picks and drags it.
 * The build step settles what depends on the region: the frames its two ends stand in, whether it
 * runs on past either side of the system, and the numbers to print. Drawing takes those results as
 * they are and works out the coordinates afresh from the frames and the staff. A drag changes the
 * staff distance in the object and in the drag's packet together, and from then on the automatic
 * vertical adjustment no longer counts.
 */
#include "score_obj/score_con_ending.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_tools/score_text_helpers.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The endings' level kind.
constexpr std::int32_t kEndingLevelKind = 11;
// Stands when the packet gives no count; a first ending then reads "1.".
constexpr std::uint32_t kDefaultRepeats = 2;
// Numbers listed before the list is cut short.
constexpr std::int32_t kListedNumbers = 7;
// Staff spaces.
constexpr float kDefaultStaffDistance = 4.0f;
constexpr float kEndingStaffDistanceLimit = 40.0f;
constexpr float kCompactInset = 0.5f;
constexpr float kCompactWidth = 2.0f;
constexpr float kTextInsetAfterOne = 0.375f;
constexpr float kTextInset = 0.5f;
// Page units: a first move shorter than this is ignored.
constexpr float kEndingDragThreshold = 3.0f;
// Device pixels: the least line width in pick mode.
constexpr float kEndingPickLinePixels = 5.0f;
// The "Barline" output element.
constexpr std::int32_t kEndingElementBarline = 2;

bool endingPositionSet(const Score_pos& pos)
{
    return pos.m_marker != kNoMarker;
}

// The grace rule of region reading: an earlier measure, or a grace position
// ahead of count 0 of the first measure.
bool beforeStart(const Score_pos& pos, const Score_pos& system_start)
{
    // An unset position is not before anything, so such a start keeps its left hook and its
    // numbers.
    if (!endingPositionSet(pos))
        return false;
    if (pos.m_marker < system_start.m_marker)
        return true;
    // For a system that starts at marker 5, marker 4 is before it and so is a grace position at
    // count 0 of marker 5, but count 1 of marker 5 is not.
    return pos.m_marker == system_start.m_marker && pos.m_count == 0 && pos.m_grace_num != 0;
}

std::uint16_t endingAnchorFrame(std::int32_t index)
{
    // Frame numbers are stored in 16 bits with kNoFrame reserved, so an index that is negative or
    // reaches it must not be cast, or it would name some other frame.
    return index < 0 || index >= Score_connector::Pos::kNoFrame ? Score_connector::Pos::kNoFrame
                                                                : static_cast<std::uint16_t>(index);
}

}  // namespace

Score_con_ending::~Score_con_ending() = default;

ustring Score_con_ending::endingText(std::int32_t repeats, bool end_ending)
{
    if (end_ending)
        return formatWideString(u"%u.", static_cast<unsigned>(repeats));
    ustring text;
    // Stops short of repeats, because the last pass belongs to the end ending: 3 gives "1, 2."
    // here and "3." there. A count of 0 or 1 skips the loop and leaves a lone stop.
    for (std::int32_t n = 1; n < repeats; ++n) {
        if (n > 1)
            text += u", ";
        // With 9 repeats the list runs to 7, adds ", .." and the closing stop makes that "7, ...".
        // The break also keeps a huge count from a packet from building an endless text.
        if (n > kListedNumbers) {
            text += u"..";
            break;
        }
        text += formatWideString(u"%d", n);
    }
    text += u".";
    return text;
}

std::unique_ptr<Score_con_ending> Score_con_ending::build(const Score_document&, const Score_layout&,
                                                          const Score_system& system, const Score_sys_staff& staff,
                                                          const TRegion_pair& region)
{
    // Done before the positions are compared, as a divisor of 0 gives a position no defined place
    // in its measure.
    if (!regionDivisorsValid(region))
        return nullptr;
    const Core_packet& packet = region.m_start_pkt;
    std::uint32_t objnum = 0;
    packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
    std::uint32_t repeats = kDefaultRepeats;
    packet.getUInt32(PROP_NUMBER_OF_REPEATS, repeats);

    auto ending = std::make_unique<Score_con_ending>();
    ending->setObjectLevel(kEndingLevelKind, 0);
    ending->m_start.cp_pos = region.m_start_pos;
    ending->m_end.cp_pos = region.m_end_pos;
    // Both ends must be set as well as equal, so that two unset ends are not taken for a
    // one-measure ending.
    if (endingPositionSet(region.m_start_pos) && endingPositionSet(region.m_end_pos) &&
        positionsEqual(region.m_start_pos, region.m_end_pos)) {
        ending->m_ending_end = true;
        // Stretches the end to the close of the same measure. In the system's last measure it then
        // equals system_end, so the ending does not count as running on.
        ending->m_end.cp_pos = Score_pos(region.m_start_pos.m_marker, kMeasureEndCount, 1, 0);
    } else if (region.m_region_id == kLastEndingRegion) {
        ending->m_ending_end = true;
    }

    // A start measure that is not in this system falls back to the first marked frame, so an
    // ending carried over from an earlier system begins at the left. With no marked frame there is
    // nothing to anchor to.
    std::int32_t start_frame = system.frameIndexForMeasure(static_cast<std::int32_t>(ending->m_start.cp_pos.m_marker));
    if (start_frame < 0)
        start_frame = system.firstMarkedFrameIndex();
    if (start_frame < 0)
        return nullptr;
    // The same on the right: an end measure outside the system puts the end at the last marked
    // frame.
    std::int32_t end_frame = system.frameIndexForMeasure(static_cast<std::int32_t>(ending->m_end.cp_pos.m_marker));
    if (end_frame < 0)
        end_frame = system.lastMarkedFrameIndex();
    ending->m_start.cp_nframe = endingAnchorFrame(start_frame);
    ending->m_end.cp_nframe = endingAnchorFrame(end_frame);

    const Score_pos system_start(static_cast<std::uint32_t>(system.m_first_marker), 0, 1, 0);
    const Score_pos system_end(static_cast<std::uint32_t>(system.m_last_marker), kMeasureEndCount, 1, 0);
    const Score_pos& start = ending->m_start.cp_pos;
    // Decided once here, as draw uses these flags, not the positions, to leave out hooks and
    // numbers.
    ending->m_extends_before_system = beforeStart(start, system_start);
    ending->m_starts_in_system = !ending->m_extends_before_system && start < system_end;
    ending->m_extends_after_system = system_end < ending->m_end.cp_pos;

    // The index comes from the system but the part and staff number from the argument, so the
    // caller has to pass the first shown staff for the two to agree.
    ending->m_staff_idx = Score_connector::staffIndexOf(static_cast<std::int32_t>(system.firstShownStaffIndex()));
    ending->m_part_id = staff.m_part_id;
    ending->m_staff_num = staff.m_staff_num;
    ending->m_score_objnum = static_cast<std::int32_t>(objnum);
    ending->m_conn_above = true;

    ending->m_staff_dis = kDefaultStaffDistance;
    ending->m_fixed_staff_dis = 0.0f;
    ending->m_adjust_y = 0.0f;
    float distance = 0.0f;
    // A return of 0 means the value was read. The fixed mark then makes draw leave out m_adjust_y,
    // so a distance stored in the packet is kept to exactly.
    if (packet.getFloat(PROP_STAFF_DISTANCE, distance) == 0) {
        ending->m_staff_dis = distance;
        ending->m_fixed_staff_dis = 1.0f;
    }
    // Past the int range the count is as good as endless: the list is cut
    // after 7 anyway.
    const auto count = static_cast<std::int32_t>(std::min<std::uint32_t>(repeats, INT32_MAX));
    ending->m_ending_text = endingText(count, ending->m_ending_end);
    return ending;
}

Score_connector* Score_con_ending::clone() const
{
    return new Score_con_ending(*this);
}

bool Score_con_ending::isSystemWide() const
{
    return true;
}

bool Score_con_ending::marksPlaybackFlow() const
{
    return !m_ending_end;
}

void Score_con_ending::adjustY(float dy)
{
    m_adjust_y += dy;
}

void Score_con_ending::resetAdjustY()
{
    m_adjust_y = 0.0f;
}

const char* Score_con_ending::typeName() const
{
    return "ending";
}

void Score_con_ending::process(Score_pasteup_ctx&, Score_document&) {}

void Score_con_ending::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    Score_system& system = *ctx.m_system;
    // kNoFrame lies past every frame list.
    Score_frame* start_frame = system.getFrame(m_start.cp_nframe);
    // An end frame that cannot be found is replaced by the last marked one; a missing start frame
    // leaves the bracket undrawn.
    Score_frame* end_frame = system.getFrame(m_end.cp_nframe);
    if (end_frame == nullptr)
        end_frame = system.getFrame(system.lastMarkedFrameIndex());
    const Score_sys_staff* staff = system.getStaff(m_staff_idx);
    if (start_frame == nullptr || end_frame == nullptr || staff == nullptr)
        return;
    const Canvas_glyphset& set = ctx.m_layout->glyphSet(false);
    const float space = staff->m_spc;

    const bool last_frame = end_frame == &system.m_frames.back();
    // A closed ending with another frame after it reaches a little past its own frame, over the
    // repeat dots and half the barline. At the system's last frame, or for an end ending, the line
    // stops at the frame's own bound.
    const float extension =
        !m_ending_end && !last_frame ? 2.0f * set.m_repeat_dot_gap + 0.5f * set.m_barline_thickness : 0.0f;
    Canvas_output* canvas = ctx.m_canvas;
    // Without a canvas, as an outline may be asked for, coordinates pass through unsnapped.
    const auto snap = [canvas](float v) { return canvas != nullptr ? canvas->snapToPixelCenter(v) : v; };
    float x0 = snap(start_frame->m_x);
    float x1 = snap(end_frame->m_x +
                    end_frame->xForPosition(static_cast<std::uint32_t>(end_frame->m_rhythmic_bound), 0, m_staff_idx) +
                    extension);
    // Height of the top staff line plus the distance in staff spaces: with a space of 5 and the
    // default 4, the line stands 20 units above the staff.
    float line_y = staff->m_top_staffline * staff->m_line_spc + staff->m_center + m_staff_dis * space;
    if (m_fixed_staff_dis == 0.0f)
        line_y += m_adjust_y;
    const float yl = snap(line_y);
    // y grows upward, so the foot of the hooks is found by subtracting.
    const float yh = snap(line_y - set.m_ending_notch * space);
    float thickness = set.m_ending_thickness;

    if (options.m_outline_only) {
        if (options.m_compact_outline) {
            // The compact outline is a small box near the left end whatever the bracket's length:
            // with x0 at 100 and a space of 5 it runs from 102.5 to 112.5.
            x0 += kCompactInset * space;
            x1 = x0 + kCompactWidth * space;
        }
        // The first corner is repeated at the end to close the outline.
        options.m_outline.push_back(TPoint{x0, yh});
        options.m_outline.push_back(TPoint{x1, yh});
        options.m_outline.push_back(TPoint{x1, yl + thickness});
        options.m_outline.push_back(TPoint{x0, yl + thickness});
        options.m_outline.push_back(TPoint{x0, yh});
        return;
    }
    if (canvas == nullptr)
        return;
    Canvas_draw_flags flags = options;
    flags.revealed_hidden = flags.revealed_hidden || m_object_revealed;
    canvas->colorInit(flags);
    const bool pick = canvas->pickMode();
    // Widens thin lines so they can be hit with the pointer. The element colour is left alone in
    // pick mode, where colour carries the object's identity.
    if (pick)
        thickness = std::max(thickness, kEndingPickLinePixels * canvas->devicePixel());
    else if (canvas->isPlainDraw(flags) && !options.m_cursor_preview)
        canvas->setElementColor(kEndingElementBarline);
    canvas->setLineWidth(thickness);
    canvas->beginPath();
    // The path starts on the line itself when the ending comes from an earlier system, and
    // otherwise at the foot of the left hook.
    if (m_extends_before_system) {
        canvas->moveTo(x0, yl);
    } else {
        canvas->moveTo(x0, yh);
        canvas->lineTo(x0, yl);
    }
    canvas->lineTo(x1, yl);
    if (!m_extends_after_system && !m_ending_end)
        canvas->lineTo(x1, yh);
    canvas->stroke();

    if (!m_ending_text.empty() && !m_extends_before_system) {
        // A text that begins with "1" is set slightly closer to the hook.
        const float inset = m_ending_text.front() == u'1' ? kTextInsetAfterOne : kTextInset;
        canvas->textPos(x0 + inset * space, yh, 1.0f);
        canvas->showTextString(ctx.m_layout->selectStyleFont(*canvas, kStyleEndingNumbers), m_ending_text);
    }
}

void Score_con_ending::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    if (ctx.m_system == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->getStaff(m_staff_idx);
    if (staff == nullptr || staff->m_spc <= 0.0f)
        return;
    const float space = staff->m_spc;
    if (!drag.m_started) {
        // Taken again on each call until the drag has started. It holds the height now in force,
        // adjustment included, so the bracket does not jump when the distance becomes fixed.
        drag.m_start_values[0] = m_staff_dis * space + (m_fixed_staff_dis == 0.0f ? m_adjust_y : 0.0f);
        // The threshold counts for the first move alone; once started, the bracket can be brought
        // back to where it was.
        if (std::fabs(drag.m_dy) < kEndingDragThreshold)
            return;
    }
    // Worked from the start value and not the current distance, so repeated calls do not add up:
    // start 20, move 10 and space 5 give 6 staff spaces. The clamp keeps the bracket from going
    // below the top staff line.
    m_staff_dis = std::clamp((drag.m_start_values[0] + drag.m_dy) / space, 0.0f, kEndingStaffDistanceLimit);
    m_fixed_staff_dis = 1.0f;
    m_adjust_y = 0.0f;
    drag.m_edited_packet.setFloat(PROP_STAFF_DISTANCE, m_staff_dis);
    drag.m_handled = true;
    drag.m_changed = true;
    drag.m_started = true;
}

void Score_con_ending::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t)
{
    // Repeating the last drag step is harmless, since it gives the same distance for the same
    // move.
    dragpointDrag(ctx, drag);
}
