// The system paste-up: the passes in order, the staves, the closing of the
// line, the justification and the look-ahead tables.
#include "score/pasteup/score_pasteup_system.h"

#include "score/document/score_document.h"
#include "score/document/score_meta_lists.h"
#include "score/document/score_staff_setup.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_staff.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_barline.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_reuse.h"
#include "score/pasteup/score_pasteup_rhythm.h"
#include "score/pasteup/score_pasteup_system_marks.h"
#include "score/pasteup/score_pasteup_system_state.h"
#include "score/pasteup/score_pasteup_trailer.h"
#include "score/queries/score_marker_queries.h"

#include <algorithm>

namespace {

constexpr std::int32_t kVideoStaffPartId = -3;

// A null sink makes the barlines into connectors of the frame groups.
void pasteupSystemWith(Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                       Score_layout& layout, Score_system& system, const Score_meta_lists& meta_lists,
                       std::uint32_t system_index, Score_barline_sink* barlines, Score_pasteup_reuse* reuse)
{
    if (layout.m_part_list.empty())
        return;
    Score_pasteup_run run{params, document, canvas, layout, system, meta_lists, system_index, barlines,
                          {},     {},       {},     {},     {},     {},         false};
    // Barline connectors join the frame group that their barline frame joins.
    Score_group_barline_sink group_barlines(run.group);
    if (run.barlines == nullptr)
        run.barlines = &group_barlines;
    // One staff record per staff of the shown parts, the video staff first
    // or last.
    pasteupSystemStaves(run);
    run.pending.resize(system.m_staves.size());
    if (system.m_first_marker == 0)
        system.m_first_marker = static_cast<std::int32_t>(params.m_first_marker);
    // The staff window decides only what the passes from here on do.
    if (params.m_staff_window_count == 0)
        reuse = nullptr;
    if (reuse == nullptr || !reuse->restore(run)) {
        // The accepted groups in the line, a group left pending when the
        // next measure did not fit.
        const std::int32_t last_marker = system.m_last_marker;
        const auto hidden_regions = system.m_hidden_regions;
        const std::uint32_t params_last = params.m_last_marker;
        pasteupMeasureLoop(run);
        // A last measure or two would stand alone on the next system: the
        // loop runs again to share the measures out between the two.
        if (const std::uint32_t cap = balancedMeasureCap(run); cap != 0) {
            run.group.clear();
            run.line = Score_pasteup_line{};
            const std::size_t staves = run.pending.size();
            run.pending.clear();
            run.pending.resize(staves);
            run.reached_end = false;
            run.stopped_by_width = false;
            run.measure_cap = cap;
            system.m_last_marker = last_marker;
            system.m_hidden_regions = hidden_regions;
            params.m_last_marker = params_last;
            pasteupMeasureLoop(run);
        }
        // The pending group joined or dropped, the end barline and the
        // trailer joined; the line moved into the system.
        pasteupCloseLine(run);
        // Frame widths and x; the system's ranges.
        pasteupJustify(run);
        // The rhythm tables of the measure after the system.
        pasteupLookahead(run);
        if (reuse != nullptr)
            reuse->keep(run);
    }
    // m_is_hidden on the staves of resting parts.
    pasteupHideRestingStaves(run);
    // Connectors of the shown staves and of the system, measure numbers,
    // timecodes and hit points.
    pasteupSystemConnectors(run);
    if (reuse != nullptr)
        reuse->takeTables(run);
    if (system.m_frames.empty())
        params.m_last_marker = 0;
}

}  // namespace

void pasteupSystem(Score_pasteup_params& params, Score_document& document, Canvas_output& canvas, Score_layout& layout,
                   Score_system& system, const Score_meta_lists& meta_lists, std::uint32_t system_index)
{
    pasteupSystemWith(params, document, canvas, layout, system, meta_lists, system_index, nullptr, nullptr);
}

void pasteupSystem(Score_pasteup_params& params, Score_document& document, Canvas_output& canvas, Score_layout& layout,
                   Score_system& system, const Score_meta_lists& meta_lists, std::uint32_t system_index,
                   Score_barline_sink& barlines)
{
    pasteupSystemWith(params, document, canvas, layout, system, meta_lists, system_index, &barlines, nullptr);
}

void pasteupSystem(Score_pasteup_params& params, Score_document& document, Canvas_output& canvas, Score_layout& layout,
                   Score_system& system, const Score_meta_lists& meta_lists, std::uint32_t system_index,
                   Score_pasteup_reuse& reuse)
{
    pasteupSystemWith(params, document, canvas, layout, system, meta_lists, system_index, nullptr, &reuse);
}

void pasteupSystemStaves(Score_pasteup_run& run)
{
    Score_layout& layout = run.layout;
    for (const std::int32_t part_id : layout.m_part_list) {
        Score_part* part = run.document.findPart(part_id);
        if (part == nullptr || part->isMetapart())
            continue;
        const std::vector<Score_sys_staff>& records = part->staves();
        for (std::uint8_t s = 1; s <= part->staffCount(); ++s) {
            Score_sys_staff staff;
            if (s <= records.size()) {
                staff = records[s - 1];
            } else {
                staff.reset();
                staff.setLineCount(kDefaultStaffLines);
            }
            staff.m_part_id = part_id;
            staff.m_staff_num = s;
            staff.m_data_staff_num = staff.isTablature() ? 1 : s;
            staff.m_part_has_pair = dataStaffCount(*part) >= 2;
            staff.m_is_pair_first = staff.m_part_has_pair && s == 1;
            staff.m_is_pair_second = staff.m_part_has_pair && s == 2;
            staff.m_spc = layout.spaceSize() * staff.m_scaling;
            staff.m_tab_spc = layout.tabSpaceSize() * staff.m_scaling;
            staff.m_line_spc = staff.isTablature() ? staff.m_tab_spc : staff.m_spc;
            staff.m_is_trigger_staff = static_cast<std::uint32_t>(part_id) == layout.m_trigger_part;
            if (!layout.isScreenMode())
                readTopPadding(staff, layout,
                               run.meta_lists.findStaffFormatting(layout.m_layout_index, run.system_index,
                                                                  static_cast<std::uint32_t>(part_id), s));
            run.system.appendStaff(staff);
        }
    }
    if (!layout.showsVideoStaff())
        return;
    Score_sys_staff video;
    video.reset();
    video.m_part_id = kVideoStaffPartId;
    video.m_staff_num = 1;
    video.m_data_staff_num = 1;
    video.setLineCount(1);
    video.m_is_video_staff = true;
    video.m_spc = video.m_line_spc = layout.spaceSize();
    video.m_tab_spc = layout.tabSpaceSize();
    video.m_barline_above = 0.5f;
    video.m_barline_below = -0.5f;
    if (layout.m_video_staff_side == ENUM_VIDEO_STAFF_SIDE_ABOVE)
        run.system.prependStaff(video);
    else
        run.system.appendStaff(video);
}

bool pendingGroupJoins(const Score_pasteup_run& run)
{
    const Score_pasteup_line& line = run.line;
    const float width = run.params.m_width;
    const float total = line.width() + run.group.width();
    // A crunched line keeps every count clear of the counts before it.
    return line.m_groups.empty() || (total > 0.0f && 1.0f - width / total < run.layout.m_max_crunching &&
                                     (total <= width || total - width <= line.crunchRoom() + run.group.crunchRoom()));
}

namespace {

// The courtesy clefs stand between the line's last measure and its closing
// barline: the measure's barline moves to their frame's right edge.
void pasteupCourtesyClefs(Score_pasteup_run& run)
{
    Score_pasteup_line& line = run.line;
    if (run.layout.isContinuous() || line.m_groups.empty() || line.m_groups.back().empty())
        return;
    pasteupSystemTrailer(run.params, run.document, run.canvas, run.layout, run.system, Score_trailer_signs::clefs,
                         run.group.m_frames);
    if (run.group.empty())
        return;
    Score_frame& measure = line.m_groups.back().m_frames.back();
    run.group.m_frames.back().m_draw_right_edge = measure.m_draw_right_edge;
    measure.m_draw_right_edge = false;
    line.append(std::move(run.group));
}

}  // namespace

void pasteupCloseLine(Score_pasteup_run& run)
{
    Score_pasteup_params& params = run.params;
    Score_pasteup_line& line = run.line;
    const float width = params.m_width;
    bool dropped = false;
    if (!run.group.empty()) {
        if (pendingGroupJoins(run)) {
            line.append(std::move(run.group));
        } else {
            run.group.clear();
            dropped = true;
        }
    }
    // The score's last system, when short, keeps its natural width: no frame
    // stretches, so its header stands where the other systems' headers do.
    if (run.reached_end && !dropped && line.width() < width * kLastSystemJustifiedShare)
        line.setLooseness(0.0f);
    const auto last = static_cast<std::uint32_t>(std::max(0, line.lastMarker()));
    params.m_last_marker = std::max(params.m_last_marker, last);
    if (last != 0) {
        pasteupCourtesyClefs(run);
        pasteupBarlineFrame(params, run.document, run.canvas, run.layout, run.system, last, true, line.m_groups.empty(),
                            run.group.m_frames, *run.barlines);
        if (!run.group.empty())
            line.append(std::move(run.group));
        if (!run.layout.isContinuous()) {
            pasteupSystemTrailer(params, run.document, run.canvas, run.layout, run.system,
                                 Score_trailer_signs::keys_and_times, run.group.m_frames);
            if (!run.group.empty())
                line.append(std::move(run.group));
        }
    }
    line.moveIntoSystem(run.system, run.measure_entries, run.second_entries);
    params.m_last_marker = std::max(params.m_last_marker, static_cast<std::uint32_t>(std::max(0, line.lastMarker())));
}

void pasteupJustify(Score_pasteup_run& run)
{
    Score_system& system = run.system;
    float line_width = 0.0f;
    float capacity = 0.0f;
    for (const Score_frame& frame : system.m_frames) {
        line_width += frame.baseWidth();
        capacity += frame.stretchCapacity();
    }
    const float room = run.params.m_width - line_width;
    const bool stretch = capacity > 0.0f && run.params.m_no_justify == 0;
    // A crunched line whose frames would not all keep their counts clear,
    // each narrowed by its share of the stretch capacity, narrows them by
    // their shares of the room they have for it.
    std::vector<float> rooms;
    // The stretches each room was measured from: the frame's crunch below
    // is made from them again (a new width leaves them as they are).
    std::vector<std::vector<std::pair<float, float>>> spans;
    float crunch_room = 0.0f;
    bool overruns = false;
    if (stretch && room < 0.0f) {
        rooms.reserve(system.m_frames.size());
        spans.resize(system.m_frames.size());
        for (std::size_t f = 0; f < system.m_frames.size(); ++f) {
            const Score_frame& frame = system.m_frames[f];
            rooms.push_back(frame.crunchSpans(spans[f]));
            crunch_room += rooms.back();
            const float own = frame.stretchCapacity();
            overruns = overruns || (own > 0.0f && own / capacity * -room > rooms.back());
        }
    }
    const bool by_room = overruns && crunch_room > 0.0f && -room <= crunch_room;
    for (std::size_t f = 0; f < system.m_frames.size(); ++f) {
        Score_frame& frame = system.m_frames[f];
        float extra = 0.0f;
        if (by_room) {
            extra = room * rooms[f] / crunch_room;
        } else if (stretch) {
            const float own = frame.stretchCapacity();
            extra = std::min(own / capacity * room, own);
        }
        frame.setWidth(frame.baseWidth() + extra);
        if (f < spans.size())
            frame.updateCrunch(run.layout.crunchSlack(), spans[f], rooms[f]);
        else
            frame.updateCrunch(run.layout.crunchSlack());
        frame.setX(0.0f);
    }
    system.updateMeasureRange();
    system.updateRtimeRange();
    system.m_hidden_regions.sort();
    // The extents once the frames stand at their x; the full bounds from them.
    system.layoutFrames(0.0f);
    for (Score_frame& frame : system.m_frames)
        frame.computeExtents(&run.canvas, run.document, run.layout, system);
    system.layoutFrames(0.0f);
    clearEdgesBeforeBarlines(run.params, system);
}

void pasteupLookahead(Score_pasteup_run& run)
{
    run.lookahead = Score_rhythm_measure{};
    if (run.params.m_last_marker == 0)
        return;
    const std::uint32_t next = findNextMarker(run.document.metapart(), run.params.m_last_marker);
    if (next != 0)
        buildMeasureRhythmTables(run.document, run.layout, next, run.system, run.lookahead);
}
