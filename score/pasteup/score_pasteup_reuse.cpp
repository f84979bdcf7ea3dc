// The measures kept for the pages of a system carried over several pages.
#include "score/pasteup/score_pasteup_reuse.h"

#include "score/layout/score_object.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_system_state.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

namespace {

bool sameStaves(const std::vector<Score_sys_staff>& a, const std::vector<Score_sys_staff>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].isStaff(b[i].m_part_id, b[i].m_staff_num) || a[i].m_is_video_staff != b[i].m_is_video_staff)
            return false;
    return true;
}

bool sameInputs(const Score_pasteup_params& a, const Score_pasteup_params& b)
{
    return a.m_first_marker == b.m_first_marker && a.m_width == b.m_width && a.m_no_justify == b.m_no_justify &&
           a.m_strip == b.m_strip && a.m_first_system == b.m_first_system;
}

using Object_list = std::vector<std::unique_ptr<Score_object>>;

// The objects of the boxes a page leaves out, taken from a system while it
// is copied and given back afterwards: a page's copy clones only the objects
// of the parts its window reaches.
class Objects_aside {
public:
    Objects_aside(Score_system& system, const std::vector<bool>& kept) : m_system(system)
    {
        for (std::size_t f = 0; f < system.m_frames.size(); ++f) {
            std::vector<Score_box>& boxes = system.m_frames[f].m_boxes;
            for (std::size_t i = 0; i < boxes.size(); ++i)
                if (!kept[i] && !boxes[i].m_objects.empty())
                    m_lists.push_back({f, i, std::move(boxes[i].m_objects)});
        }
    }
    Objects_aside(const Objects_aside&) = delete;
    Objects_aside& operator=(const Objects_aside&) = delete;
    ~Objects_aside() { giveTo(m_system); }

    // Into the same boxes of a system with the same frames and staves.
    void giveTo(Score_system& target)
    {
        for (Aside& aside : m_lists)
            target.m_frames[aside.frame].m_boxes[aside.box].m_objects = std::move(aside.objects);
        m_lists.clear();
    }

private:
    struct Aside {
        std::size_t frame;
        std::size_t box;
        Object_list objects;
    };
    Score_system& m_system;
    std::vector<Aside> m_lists;
};

}  // namespace

std::vector<bool> Score_pasteup_reuse::pageStaves(const Score_system& system, const Score_pasteup_params& params)
{
    const std::vector<Score_sys_staff>& staves = system.m_staves;
    std::unordered_set<std::int32_t> parts;
    for (std::size_t i = 0; i < staves.size(); ++i)
        if (params.inStaffWindow(i))
            parts.insert(staves[i].m_part_id);
    std::vector<bool> kept(staves.size());
    for (std::size_t i = 0; i < staves.size(); ++i)
        kept[i] = parts.count(staves[i].m_part_id) != 0;
    // Boxes past the staff records (none is expected) keep their objects.
    std::size_t boxes = 0;
    for (const Score_frame& frame : system.m_frames)
        boxes = std::max(boxes, frame.m_boxes.size());
    kept.resize(std::max(boxes, kept.size()), true);
    return kept;
}

bool Score_pasteup_reuse::restore(Score_pasteup_run& run)
{
    Score_system& system = run.system;
    if (!m_valid || !sameInputs(m_params, run.params) || !sameStaves(m_system.m_staves, system.m_staves))
        return false;
    const std::vector<bool> kept = pageStaves(m_system, run.params);
    std::optional<Score_system> copy;
    {
        const Objects_aside aside(m_system, kept);
        copy.emplace(m_system);
    }
    // What the driver read into the system before the paste-up, and the
    // padding of this system's own staff formatting, stay.
    copy->m_has_user_fixed_system_distance = system.m_has_user_fixed_system_distance;
    copy->m_user_fixed_system_distance = system.m_user_fixed_system_distance;
    copy->m_hidden_resting_parts = std::move(system.m_hidden_resting_parts);
    copy->m_is_dirty = system.m_is_dirty;
    for (std::size_t i = 0; i < copy->m_staves.size(); ++i) {
        copy->m_staves[i].m_has_user_fixed_top_padding = system.m_staves[i].m_has_user_fixed_top_padding;
        copy->m_staves[i].m_user_fixed_top_padding = system.m_staves[i].m_user_fixed_top_padding;
    }
    system = std::move(*copy);
    run.measure_entries = std::move(m_measure_entries);
    run.second_entries = std::move(m_second_entries);
    run.lookahead = std::move(m_lookahead);
    run.params.m_last_marker = m_params.m_last_marker;
    m_valid = false;
    return true;
}

void Score_pasteup_reuse::keep(Score_pasteup_run& run)
{
    m_params = run.params;
    // The kept system holds every object; the run's own keeps those of its
    // page, as a restored one does.
    Objects_aside aside(run.system, pageStaves(run.system, run.params));
    m_system = run.system;
    aside.giveTo(m_system);
    m_has_system = true;
    m_valid = false;
}

void Score_pasteup_reuse::takeTables(Score_pasteup_run& run)
{
    if (!m_has_system)
        return;
    m_measure_entries = std::move(run.measure_entries);
    m_second_entries = std::move(run.second_entries);
    m_lookahead = std::move(run.lookahead);
    m_valid = true;
}
