/*
 * Gives a system its barlines by two routes. Barline frames still held in a frame group get theirs
 * through the sink, which turns each request into a connector owned by that group. Later, every
 * frame of the finished system that still draws a right edge gets a single barline, appended
 * straight to the system. The edge clearing runs between the two, so a frame just before a barline
 * frame does not get a second barline.
 */
#include "score/pasteup/score_pasteup_group.h"
#include "score/pasteup/score_pasteup_system_marks.h"

#include "score/layout/score_frame.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_barline.h"

#include <memory>

namespace {

// Relies on m_is_hidden, so resting staves must be hidden before the count: three staves with one
// hidden give 2.
std::size_t shownStaffCount(const Score_system& system)
{
    std::size_t shown = 0;
    for (const Score_sys_staff& staff : system.m_staves)
        shown += staff.m_is_hidden ? 0 : 1;
    return shown;
}

}  // namespace

void pasteupSystemBarlines(const Score_pasteup_params&, Score_document&, Canvas_output&, Score_layout&,
                           Score_system& system)
{
    // A system of more than one shown staff begins with a barline down all
    // of them: the header frame's left edge, where the staff lines start.
    const bool joined = shownStaffCount(system) > 1;
    // Only the first header frame is touched, and with a single shown staff its left edge is
    // switched off, not left as it was.
    for (Score_frame& frame : system.m_frames) {
        if (frame.m_is_system_header) {
            frame.m_draw_left_edge = joined;
            break;
        }
    }
    for (std::uint32_t i = 0; i < system.m_frames.size(); ++i) {
        const Score_frame& frame = system.m_frames[i];
        if (!frame.m_draw_right_edge)
            continue;
        // The courtesy clefs' frame closes the measure before it.
        std::int32_t marker = frame.m_marker;
        // The barline keeps the trailer's frame index but takes the marker of the frame before: a
        // trailer at index 5 after a frame of marker 12 gives frame 5, marker 12.
        if (frame.m_is_system_trailer && i > 0)
            marker = system.m_frames[i - 1].m_marker;
        auto barline = std::make_unique<Score_con_barline>();
        barline->m_frame_idx = i;
        barline->m_marker = marker;
        barline->m_single_bar = true;
        barline->m_score_objnum = 0;
        const Score_pos at{static_cast<std::uint32_t>(marker), kBarlineCount, 1, 0};
        barline->m_start.cp_pos = at;
        barline->m_end.cp_pos = at;
        system.m_connectors.push_back(std::move(barline));
    }
}

void clearEdgesBeforeBarlines(const Score_pasteup_params&, Score_system& system)
{
    for (const std::unique_ptr<Score_connector>& connector : system.m_connectors) {
        const auto* barline = dynamic_cast<const Score_con_barline*>(connector.get());
        // Other kinds of connector fail the cast and are skipped; frame 0 has no frame before it.
        if (barline == nullptr || barline->m_frame_idx == 0)
            continue;
        if (Score_frame* before = system.getFrame(static_cast<std::int32_t>(barline->m_frame_idx) - 1))
            before->m_draw_right_edge = false;
    }
}

float Score_group_barline_sink::barlineWidth(const Score_layout& layout, const Score_barline_kinds& kinds)
{
    // A nonzero style alone decides the width; the repeat, double and final flags count only when
    // the style is 0.
    if (kinds.m_style != 0)
        return Score_con_barline::styleWidth(layout, kinds.m_style);
    return Score_con_barline::barlineWidth(layout, kinds.m_repeat_end, kinds.m_repeat_start, kinds.m_doublebar,
                                           kinds.m_finalbar, kinds.m_after_header, nullptr, nullptr);
}

void Score_group_barline_sink::addBarline(const Score_barline_request& request)
{
    auto barline = std::make_unique<Score_con_barline>();
    barline->m_frame_idx = static_cast<std::uint32_t>(request.m_frame_idx);
    barline->m_score_objnum = request.m_score_objnum;
    barline->m_start.cp_pos = request.m_start;
    barline->m_end.cp_pos = request.m_end;
    barline->m_marker = static_cast<std::int32_t>(request.m_marker);
    barline->m_repeat_end = request.m_repeat_end;
    barline->m_repeat_start = request.m_repeat_start;
    barline->m_repeat_shared = request.m_repeat_shared;
    barline->m_doublebar = request.m_doublebar;
    barline->m_finalbar = request.m_finalbar;
    barline->m_dashedbar = request.m_dashedbar;
    barline->m_after_header = request.m_after_header;
    barline->m_style = request.m_style;
    barline->m_repeat_text = request.m_repeat_text;
    // The address is taken before the move because the order of argument evaluation is not fixed.
    // It stays valid afterwards, since moving the unique_ptr hands over the connector without
    // relocating it.
    std::uint32_t* frame_idx = &barline->m_frame_idx;
    m_group.addConnector(std::move(barline), frame_idx);
}
