// Hiding the staves of resting parts after the frames are laid out.
#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_box.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_system_state.h"

#include <algorithm>
#include <set>

namespace {

// The staff below a hidden staff of another tempo group stands in for it:
// the metapart's objects (tempo, rehearsal marks) are built on it again.
void handDownMetapartObjects(Score_pasteup_run& run, std::uint32_t staff_idx)
{
    Score_system& system = run.system;
    for (std::size_t f = 0; f < system.m_frames.size(); ++f) {
        Score_frame& frame = system.m_frames[f];
        if (frame.m_marker == 0)
            continue;
        std::vector<TPosition_info> positions = frame.m_positions;
        const Score_rhythm_table* table = nullptr;
        pasteupBox(run.params, run.document, &run.canvas, run.layout, system, frame, run.document.metapart(), 1,
                   static_cast<std::uint32_t>(frame.m_marker), staff_idx, table, positions, frame.m_is_after_header);
        frame.computeBoxExtents(&run.canvas, run.document, run.layout, system, staff_idx);
    }
}

}  // namespace

void pasteupHideRestingStaves(Score_pasteup_run& run)
{
    Score_layout& layout = run.layout;
    Score_system& system = run.system;
    std::vector<Score_sys_staff>& staves = system.m_staves;
    const Score_pasteup_params& params = run.params;
    const bool resting = !(layout.isContinuous() || params.m_strip != 0 || layout.isStaffHidingOff());
    const bool windowed = params.m_staff_window_count != 0;
    run.params.m_window_shows_resting = 0;
    if ((!resting && !windowed) || staves.empty())
        return;
    if (resting)
        for (Score_sys_staff& staff : staves)
            if (!staff.m_cannot_be_hidden)
                staff.m_cannot_be_hidden = run.document.staffHasTimelineItems(system, staff);
    // Parts with a staff that cannot be hidden.
    std::set<std::int32_t> pinned;
    for (const Score_sys_staff& staff : staves)
        if (staff.m_cannot_be_hidden)
            pinned.insert(staff.m_part_id);
    bool any_shown = false;
    for (std::size_t i = 0; i < staves.size(); ++i) {
        Score_sys_staff& staff = staves[i];
        const std::int32_t part_id = staff.m_part_id;
        const bool rests = resting && system.isPartHiddenResting(part_id) && pinned.count(part_id) == 0;
        staff.m_is_hidden = !params.inStaffWindow(i) || rests;
        any_shown = any_shown || !staff.m_is_hidden;
    }
    if (!any_shown) {
        run.params.m_window_shows_resting = 1;
        for (std::size_t i = 0; i < staves.size(); ++i)
            staves[i].m_is_hidden = !params.inStaffWindow(i);
        return;
    }
    // Staves before the window count as hidden ones: the window's first
    // staff takes the tempo and rehearsal marks of the page it starts.
    bool hand_down = staves.front().m_is_hidden;
    for (std::uint32_t i = 1; i < staves.size(); ++i) {
        Score_sys_staff& staff = staves[i];
        if (staff.m_is_hidden) {
            if (staff.m_tempo_group != 0 && staff.m_tempo_group != staves[i - 1].m_tempo_group)
                hand_down = true;
            continue;
        }
        if (hand_down) {
            handDownMetapartObjects(run, i);
            hand_down = false;
        }
    }
}
