/*
 * Walks marker points or hit point packets for one laid-out system, builds an object for each that
 * qualifies, and stores it in a staff box of the frame it belongs to. The three entry points share
 * the same path: find the frame, make a context for its box, process the object in that context,
 * then hand it to the box. Measure numbers and timecodes step through the metapart's marker points
 * from the system's first marker, while hit points come from the document's packets and are
 * matched by time. The frames and their boxes must exist beforehand, since a missing frame or box
 * means the object is skipped.
 */
#include "score/pasteup/score_pasteup_numbers.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_header.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score_obj/score_obj_hitpoint.h"
#include "score_obj/score_obj_small_texts.h"
#include "score_obj/score_obj_timecode.h"
#include "text/format.h"

#include <memory>

namespace {

// A failed read returns the fallback, whatever the call may have left in code.
std::uint16_t numbersEnumOr(const Core_packet& packet, std::int32_t property, std::uint16_t fallback)
{
    std::uint16_t code = fallback;
    if (packet.getEnumCode(property, code) != kPacketOk)
        return fallback;
    return code;
}

// A property that is missing or can't be read counts as false.
bool boolOf(const Core_packet& packet, std::int32_t property)
{
    bool value = false;
    return packet.getBool(property, value) == kPacketOk && value;
}

bool isPickupOrContinuation(const Core_packet& marker_point)
{
    return boolOf(marker_point, PROP_CONTINUATION_MEASURE) ||
           numbersEnumOr(marker_point, PROP_MARKER_TYPE, ENUM_MARKER_TYPE_MEASURE) == ENUM_MARKER_TYPE_PICKUP;
}

// The marker points of the metapart from the system's first marker through
// its last.
Score_part_cursor markerPoints(Score_document& document, const Score_system& system)
{
    // The filter sets no upper end, so callers stop for themselves once a marker passes
    // m_last_marker. They also step the cursor before reading its first packet.
    Score_part_filter filter = Score_part_filter::ofType(PACKET_MARKER_POINT);
    return document.metapart().cursorAtMarkerFiltered(static_cast<std::uint32_t>(system.m_first_marker), filter);
}

std::uint32_t markerOf(const Core_packet& packet)
{
    // Stays 0 when the packet has no marker property.
    std::uint32_t marker = 0;
    packet.getUInt32(PROP_MARKER, marker);
    return marker;
}

// The frame showing the marker, when it carries one.
Score_frame* markedFrame(Score_system& system, std::uint32_t marker)
{
    // The frame's own marker is not compared with the one asked for, so one frame can answer for
    // several markers, as a multi-bar rest does.
    Score_frame* frame = system.getFrame(system.frameIndexForMeasure(static_cast<std::int32_t>(marker)));
    if (frame == nullptr || frame->m_marker == 0)
        return nullptr;
    return frame;
}

Score_pasteup_ctx objectContext(Canvas_output* canvas, Score_layout& layout, Score_system& system, Score_frame& frame,
                                std::size_t staff_idx, Score_document& document)
{
    // Layout values come from the box, but the part, staff number and meta flag are then replaced,
    // so the object is processed against the metapart and not the part on that staff.
    Score_pasteup_ctx ctx = system.boxContext(canvas, layout, frame, staff_idx);
    ctx.m_part = &document.metapart();
    ctx.m_staff_num = 1;
    ctx.m_from_meta = true;
    return ctx;
}

void placeMeasureNumber(Canvas_output* canvas, Score_layout& layout, Score_system& system, Score_frame& frame,
                        std::uint32_t staff_idx, Score_document& document, const Core_packet& marker_point)
{
    if (staff_idx >= frame.m_boxes.size())
        return;
    Score_pasteup_ctx ctx = objectContext(canvas, layout, system, frame, staff_idx, document);
    auto number = std::make_unique<Score_obj_measnum>();
    TPosition_info position;
    // Processing comes before the move, which leaves number null and the box as owner.
    number->process(ctx, marker_point, position);
    frame.m_boxes[staff_idx].m_objects.push_back(std::move(number));
}

// The first "Video control" header packet; defaults without one.
TVideo_control videoControl(const Score_document& document)
{
    TVideo_control control;
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_VIDEO_CONTROL) {
            control.readFromPacket(node->m_packet);
            break;
        }
    return control;
}

// Seconds added to score time to get video time. Hit points take it off again before they look up
// a score position.
double videoOffset(const TVideo_control& control)
{
    return timecodeToSeconds(control.m_video_start_frame, control.m_frame_rate);
}

// The video staff's index, or -1 when the layout or the system has none.
std::int32_t shownVideoStaff(const Score_layout& layout, const Score_system& system)
{
    // Callers must test for a negative result before casting to size_t, where -1 would become a
    // huge index.
    if (!layout.showsVideoStaff())
        return -1;
    const std::int32_t index = system.videoStaffIndex();
    if (index < 0 || system.getStaff(index) == nullptr)
        return -1;
    return index;
}

}  // namespace

void pasteupSystemMeasureNumbers(const Score_pasteup_params&, Score_document& document, Canvas_output* canvas,
                                 Score_layout& layout, Score_system& system)
{
    Score_frame* first_frame = system.firstMeasureFrame();
    if (first_frame == nullptr)
        return;
    Score_part_cursor cursor = markerPoints(document, system);
    // This step takes the system's first marker, which has rules of its own below; the loop then
    // carries on from the second.
    if (!cursor.stepForward())
        return;
    const std::uint32_t staff_idx = system.firstShownStaffIndex();
    const std::uint32_t numbering = layout.m_measure_numbering;

    const Core_packet& first = *cursor.packet();
    const std::uint16_t shown = numbersEnumOr(first, PROP_SHOW_MEASURE_NUM, ENUM_SHOW_MEASURE_NUM_LAYOUT_DEFAULT);
    // Force-off drops the number and force-on keeps it. The layout default drops it when numbering
    // is off, or is per system in a continuous layout. Unlike in the loop below, being a pickup or
    // continuation does not matter here.
    bool place = shown != ENUM_SHOW_MEASURE_NUM_FORCE_OFF;
    if (shown == ENUM_SHOW_MEASURE_NUM_LAYOUT_DEFAULT &&
        (numbering == ENUM_MEASURE_NUMBERING_NO_NUMBERS ||
         (numbering == ENUM_MEASURE_NUMBERING_START_OF_SYSTEMS && layout.isContinuous())))
        place = false;
    // An opening "1" or "0" is left out unless forced on. In section 0 the text "1" gives no
    // number, while "12", or "1" in section 2, is kept. A missing section reads as 0.
    if (place && shown != ENUM_SHOW_MEASURE_NUM_FORCE_ON) {
        std::uint32_t section = 0;
        first.getUInt32(PROP_NUMBERING_SECTION, section);
        ustring text;
        first.getString(PROP_MEASNUM_TEXT, text);
        if (section == 0 && (text == u"1" || text == u"0"))
            place = false;
    }
    if (place)
        placeMeasureNumber(canvas, layout, system, *first_frame, staff_idx, document, first);

    const auto last_marker = static_cast<std::uint32_t>(system.m_last_marker);
    while (cursor.stepForward()) {
        const Core_packet& marker_point = *cursor.packet();
        const std::uint32_t marker = markerOf(marker_point);
        // Leaving the loop here relies on the cursor giving markers in rising order.
        if (marker > last_marker || marker == kEndMarker)
            break;
        Score_frame* frame = markedFrame(system, marker);
        if (frame == nullptr)
            continue;
        // A multi-bar rest gets one number, at its start. For a rest starting at marker 5 and
        // running to 8, 5 goes on and 6 to 8 are skipped, even when forced on.
        if (frame->m_is_mbar_rest && static_cast<std::int32_t>(marker) != frame->m_mbar_rest_marker_start)
            continue;
        const std::uint16_t s =
            numbersEnumOr(marker_point, PROP_SHOW_MEASURE_NUM, ENUM_SHOW_MEASURE_NUM_LAYOUT_DEFAULT);
        if (s == ENUM_SHOW_MEASURE_NUM_FORCE_OFF)
            continue;
        // By default a later measure is numbered only when each measure is, and never if it is a
        // pickup or continuation. Force-on passes both tests.
        if (s == ENUM_SHOW_MEASURE_NUM_LAYOUT_DEFAULT &&
            (numbering != ENUM_MEASURE_NUMBERING_EACH_MEASURE || isPickupOrContinuation(marker_point)))
            continue;
        placeMeasureNumber(canvas, layout, system, *frame, staff_idx, document, marker_point);
    }
}

void pasteupSystemTimecodes(const Score_pasteup_params&, Score_document& document, Canvas_output* canvas,
                            Score_layout& layout, Score_system& system)
{
    const std::int32_t video_idx = shownVideoStaff(layout, system);
    if (video_idx < 0)
        return;
    // Read once for the whole system, so its timecodes share one offset and frame rate.
    const TVideo_control control = videoControl(document);
    const double offset = videoOffset(control);
    const auto last_marker = static_cast<std::uint32_t>(system.m_last_marker);
    Score_part_cursor cursor = markerPoints(document, system);
    while (cursor.stepForward()) {
        const Core_packet& marker_point = *cursor.packet();
        const std::uint32_t marker = markerOf(marker_point);
        if (marker > last_marker || marker == kEndMarker)
            break;
        Score_frame* frame = markedFrame(system, marker);
        // The box count is checked for each frame, because the staff index was only checked
        // against the system.
        if (frame == nullptr || isPickupOrContinuation(marker_point) ||
            static_cast<std::size_t>(video_idx) >= frame->m_boxes.size())
            continue;
        const Score_pos start(marker, 0, 1);
        // A measure starting 12.5 seconds into the score with an offset of 3600 shows 3612.5
        // seconds as timecode.
        const double seconds = realTimeAtPos(document, start) + offset;
        Score_pasteup_ctx ctx =
            objectContext(canvas, layout, system, *frame, static_cast<std::size_t>(video_idx), document);
        auto timecode = std::make_unique<Score_obj_timecode>();
        // Position and seconds are set before process runs on the object.
        timecode->setPosition(start);
        timecode->setSeconds(seconds, control.m_frame_rate);
        TPosition_info position;
        timecode->process(ctx, marker_point, position);
        frame->m_boxes[static_cast<std::size_t>(video_idx)].m_objects.push_back(std::move(timecode));
    }
}

void pasteupSystemHitpoints(const Score_pasteup_params&, Score_document& document, Canvas_output* canvas,
                            Score_layout& layout, Score_system& system)
{
    const std::int32_t video_idx = shownVideoStaff(layout, system);
    if (video_idx < 0 || system.firstMeasureFrame() == nullptr)
        return;
    const auto staff_idx = static_cast<std::size_t>(video_idx);
    const TVideo_control control = videoControl(document);
    const double offset = videoOffset(control);
    // Both limits include the offset, as t does below, so the comparison is made in video time
    // throughout.
    const double start = realTimeAtPos(document, system.startPos()) + offset;
    const double end = realTimeAtPos(document, system.endPos()) + offset;
    Score_part_cursor cursor = document.documentPacketCursorFiltered(Score_part_filter::ofType(PACKET_HITPOINT));
    // Every hit point in the document is tested for each system. One outside the range is skipped
    // without ending the loop, so their order does not matter.
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        Score_timecode timecode;
        if (!packet.hasProperty(PROP_TIMECODE) || !readTimecodeProperty(timecode, packet, PROP_TIMECODE))
            continue;
        // With an offset of 3600 and a system lasting from 10 to 20 seconds, the range is 3610 to
        // 3620. A hit point at 15 becomes 3615 and is kept, and the map is then asked for 15.
        const double t = timecodeToSeconds(timecode, control.m_frame_rate) + offset;
        if (t < start || t > end)
            continue;
        // The map is in real time from the score's start, without the offset.
        // The system's own time range excludes its end; a hit point exactly
        // there stands at the end of the last measure.
        TPosition_tween tween;
        if (!system.tweenAtRtime(scoreTimeAtRealTime(document, t - offset), tween)) {
            // Times past the end are already gone, so a failed lookup that gets beyond this test
            // means t equals end. Any earlier time without a position is dropped.
            if (t < end)
                continue;
            tween.m_pos1 = system.endPos();
            tween.m_pos2 = tween.m_pos1;
            tween.m_tween = 0.0f;
        }
        Score_frame* frame =
            system.getFrame(system.frameIndexForMeasure(static_cast<std::int32_t>(tween.m_pos1.m_marker)));
        if (frame == nullptr || staff_idx >= frame->m_boxes.size())
            continue;
        Score_pasteup_ctx ctx = objectContext(canvas, layout, system, *frame, staff_idx, document);
        auto hitpoint = std::make_unique<Score_obj_hitpoint>();
        // Stays 0 when the packet has no object number.
        std::uint32_t objnum = 0;
        packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
        hitpoint->m_score_objnum = static_cast<std::int32_t>(objnum);
        ustring label;
        packet.getString(PROP_SCORE_TEXT, label);
        // The text shows the hit point's timecode as stored, without the video offset.
        hitpoint->setTexts(label, formatWideString(u"%02u:%02u:%02u,%02u", timecode.m_hours, timecode.m_minutes,
                                                   timecode.m_seconds, timecode.m_frames));
        hitpoint->setTween(tween);
        TPosition_info position;
        hitpoint->process(ctx, packet, position);
        // Bounds are measured after processing and before the move empties the pointer. The box
        // then grows to take in the hit point's height, which measure numbers and timecodes do not
        // ask of it.
        TBounds bounds;
        hitpoint->getBounds(ctx, bounds, false);
        Score_box& box = frame->m_boxes[staff_idx];
        box.m_objects.push_back(std::move(hitpoint));
        box.growVertical(Score_rect_bounds{bounds.left, bounds.right, bounds.above, bounds.below});
    }
}
