/*
 * Works out which barline signs meet at one measure boundary and, if any remain, adds a narrow
 * frame for them to the group of frames being built. The signs are gathered from the metapart's
 * packets into one record, then thinned out by where the boundary falls in the system and by which
 * sign outranks which. What is left decides the frame's width, asked of the sink, and the
 * connector requests handed to that same sink. The requests carry the new frame's index, so the
 * frame takes its place in the group before the first request is made.
 */
#include "score/pasteup/score_pasteup_barline.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/queries/score_marker_queries.h"
#include "text/format.h"

#include <iterator>

namespace {

// What the packets at one boundary ask for.
struct Boundary_signs {
    bool dashed = false;
    bool repeat_end = false;
    bool repeat_start = false;
    bool doublebar = false;
    bool finalbar = false;
    std::uint8_t style = 0;  // a "Print style" barline code
    std::uint32_t repeats = 0;
    std::int32_t end_objnum = 0;
    std::int32_t start_objnum = 0;
    std::int32_t double_objnum = 0;
    std::int32_t final_objnum = 0;
    std::int32_t style_objnum = 0;
    // Set for each sign read from packets after the "End marker".
    bool end_after_close = false;
    bool start_after_close = false;
    bool double_after_close = false;
    bool final_after_close = false;

    // Only the signs themselves count. An objnum or repeat count that stays behind after its sign
    // was cleared does not bring about a frame.
    bool any() const { return dashed || repeat_end || repeat_start || doublebar || finalbar || style != 0; }
};

bool flagSet(const Core_packet& packet, std::int32_t property)
{
    bool value = false;
    // A property that cannot be read counts as not set.
    return packet.getBool(property, value) == kPacketOk && value;
}

Boundary_signs readBoundary(Score_document& document, std::uint32_t boundary)
{
    Boundary_signs signs;
    Score_part& metapart = document.metapart();
    Score_part_filter filter;
    // The packets after the "End marker" run to the list's end.
    if (boundary != kEndMarker)
        filter.setMarker(boundary);
    Score_part_cursor cursor = metapart.cursorAtMarkerFiltered(boundary, filter);
    // Flips once at the "End marker" and stays set, so the flags copied from it depend on the
    // packets' order in the list: an end repeat before the marker gets false, a start repeat
    // behind it true.
    bool after_close = false;
    while (cursor.stepForward()) {
        Core_packet& packet = *cursor.packet();
        switch (packet.type()) {
        case PACKET_END_MARKER:
            after_close = true;
            break;
        case PACKET_MARKER_POINT:
            signs.dashed = flagSet(packet, PROP_CONTINUATION_MEASURE);
            break;
        case PACKET_SECTION_REPEAT: {
            const auto objnum = static_cast<std::int32_t>(document.objnumOf(packet));
            std::uint16_t type = 0;
            packet.getEnumCode(PROP_REPEAT_TYPE, type);
            if (type == ENUM_REPEAT_TYPE_REPEAT_END) {
                signs.repeat_end = true;
                signs.end_objnum = objnum;
                signs.end_after_close = after_close;
                // Cleared before the read, so a second end repeat without a readable count does
                // not inherit the count of the first.
                signs.repeats = 0;
                packet.getUInt32(PROP_NUMBER_OF_REPEATS, signs.repeats);
            } else if (type == ENUM_REPEAT_TYPE_REPEAT_START) {
                signs.repeat_start = true;
                signs.start_objnum = objnum;
                signs.start_after_close = after_close;
            }
            break;
        }
        case PACKET_SECTION_BREAK: {
            const auto objnum = static_cast<std::int32_t>(document.objnumOf(packet));
            if (flagSet(packet, PROP_DOUBLE_BAR)) {
                signs.doublebar = true;
                signs.double_objnum = objnum;
                signs.double_after_close = after_close;
            }
            if (flagSet(packet, PROP_FINAL_BAR)) {
                signs.finalbar = true;
                signs.final_objnum = objnum;
                signs.final_after_close = after_close;
            }
            // A style outside 1 to kBarStyleNone is ignored before it is narrowed to a byte, and a
            // style read earlier at this boundary then stays.
            if (std::int32_t style = 0; packet.canHaveProperty(PROP_PRINT_STYLE) &&
                                        packet.getInt(PROP_PRINT_STYLE, style) == kPacketOk && style > 0 &&
                                        style <= kBarStyleNone) {
                signs.style = static_cast<std::uint8_t>(style);
                signs.style_objnum = objnum;
            }
            break;
        }
        default:
            break;
        }
    }
    return signs;
}

}  // namespace

void pasteupBarlineFrame(const Score_pasteup_params& params, Score_document& document, Canvas_output&,
                         Score_layout& layout, Score_system& system, std::uint32_t marker, bool end, bool line_empty,
                         std::vector<Score_frame>& group, Score_barline_sink& sink)
{
    Score_part& metapart = document.metapart();
    std::uint32_t boundary = marker;
    if (end) {
        // With the end flag the signs sit at the next measure's marker: for measure 5 followed by
        // 6, the packets of 6 are read. After the last measure there is no next marker, and the
        // packets at kEndMarker are read.
        boundary = findNextMarker(metapart, marker);
        if (boundary == 0)
            boundary = kEndMarker;
    } else if (marker == 0) {
        return;
    }

    Boundary_signs signs = readBoundary(document, boundary);
    const bool after_header = !group.empty() && group.back().m_is_after_header;
    if (end) {
        // The frame after a system's last measure shows only what closes that measure. A start
        // repeat at the same boundary is kept by a call for the next measure with the end flag
        // clear.
        signs.repeat_start = false;
    } else if (after_header || (params.m_strip != 0 && line_empty)) {
        // That boundary ended the previous system; only its start repeat stays.
        signs.dashed = signs.repeat_end = signs.doublebar = signs.finalbar = false;
        signs.style = 0;
    }
    // A dashed style is the dashed line of a split bar; a style of its own
    // takes that line's place.
    if (signs.style == kBarStyleDashed) {
        signs.dashed = true;
        signs.style = 0;
    } else if (signs.style != 0) {
        signs.dashed = false;
    }
    // Repeats, double and final bars outrank a style. This comes after the dashed flag is settled:
    // a continuation measure with a double bar and some undashed style ends up with the double bar
    // alone, while kBarStyleDashed leaves the dashed line beside the double bar.
    if (signs.repeat_end || signs.repeat_start || signs.doublebar || signs.finalbar)
        signs.style = 0;
    if (!signs.any())
        return;

    Score_frame frame;
    frame.m_is_measure = false;
    frame.m_looseness = 0.0f;
    frame.resizeBoxes(system.m_staves.size());
    Score_barline_kinds kinds;
    kinds.m_repeat_end = signs.repeat_end;
    kinds.m_repeat_start = signs.repeat_start;
    kinds.m_doublebar = signs.doublebar;
    kinds.m_finalbar = signs.finalbar;
    kinds.m_after_header = after_header;
    kinds.m_style = signs.style;
    // The kinds have no member for a dashed bar, so a boundary with nothing else asks for its
    // width with no sign set and style 0.
    frame.m_width = sink.barlineWidth(layout, kinds);
    frame.m_natural_width = frame.m_width;
    frame.m_attached_marker = static_cast<std::int32_t>(group.empty() ? findNextMarker(metapart, marker) : marker);

    std::int32_t frame_idx = 0;
    if (group.empty()) {
        group.push_back(std::move(frame));
    } else {
        // Taken before the insert, while the size still counts the old frames: in a group of three
        // the barline frame gets index 2 and the last frame moves to 3.
        frame_idx = static_cast<std::int32_t>(group.size() - 1);
        group.insert(std::prev(group.end()), std::move(frame));
    }

    // The barline closes the measure before the boundary: with the end flag
    // that is the given marker itself.
    const std::uint32_t closed = end ? marker : findPreviousMarker(metapart, marker);
    const Score_pos at{marker, static_cast<std::uint32_t>(-2), 1, 0};
    auto request = [&](std::int32_t objnum, bool after_close) {
        Score_barline_request made;
        made.m_frame_idx = frame_idx;
        made.m_score_objnum = objnum;
        made.m_start = at;
        made.m_end = at;
        // For marker 6 with the end flag clear and 5 before it, a sign read ahead of the "End
        // marker" is booked on 5 and one read behind it on 6. With the end flag both choices are
        // the given marker.
        made.m_marker = after_close ? marker : closed;
        return made;
    };

    if (signs.repeat_end) {
        Score_barline_request made = request(signs.end_objnum, signs.end_after_close);
        made.m_repeat_end = true;
        made.m_repeat_shared = signs.repeat_start;
        if (signs.repeats != 0)
            made.m_repeat_text = formatWideString(u"%u", static_cast<unsigned>(signs.repeats));
        sink.addBarline(made);
    }
    if (signs.repeat_start) {
        Score_barline_request made = request(signs.start_objnum, signs.start_after_close);
        made.m_repeat_start = true;
        made.m_after_header = after_header;
        made.m_repeat_shared = signs.repeat_end;
        sink.addBarline(made);
    }
    if (!signs.repeat_end && !signs.repeat_start) {
        // A double bar wins over a final bar: one connector is made, though the width was asked
        // for with both flags.
        if (signs.doublebar) {
            Score_barline_request made = request(signs.double_objnum, signs.double_after_close);
            made.m_doublebar = true;
            sink.addBarline(made);
        } else if (signs.finalbar) {
            Score_barline_request made = request(signs.final_objnum, signs.final_after_close);
            made.m_finalbar = true;
            sink.addBarline(made);
        }
        if (signs.style != 0) {
            Score_barline_request made = request(signs.style_objnum, false);
            made.m_style = signs.style;
            sink.addBarline(made);
        }
        if (signs.dashed) {
            // Unlike a style, which was cleared if a final bar is present, the dashed line can
            // come on top of one and then shares its objnum. Otherwise it has no packet of its own
            // to name and passes 0.
            Score_barline_request made = request(signs.finalbar ? signs.final_objnum : 0, false);
            made.m_dashedbar = true;
            sink.addBarline(made);
        }
    }
}
