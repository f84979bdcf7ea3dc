/*
 * Keeps the selection part of the editing state consistent with the score: the play, return and
 * range positions, the current part and staff, and the lookup caches for selected objects and
 * barlines. initSelection sets the positions first and then has the staff validated, because
 * validation looks up the system at the play position. The query methods read only the caches,
 * which rebuildSelectionCaches derives from m_sel_objects. It must therefore run after that list
 * changes, or the answers are stale.
 */
#include "ui/ui_state.h"

#include "score/document/score_document.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"

#include <algorithm>

namespace {

// Selection kinds that the caches hold.
constexpr std::int32_t kSelectionObject = 1;
constexpr std::int32_t kSelectionIndexedObject = 2;
constexpr std::int32_t kSelectionBarline = 4;

// The part the layout keeps apart from the choice of a current part.
std::int32_t partKeptApart(const Score_layout& layout)
{
    return static_cast<std::int32_t>(layout.m_trigger_part);
}

}  // namespace

void UI_state::initSelection(const Score_document& document, Score_layout& layout)
{
    // Start and end get the same position, so hasRangeSelection, which needs start strictly before
    // end, reports no range at first.
    const Score_pos first(document.metapart().firstMarker(), 0, 1, 1);
    m_play_pos = first;
    m_return_pos = first;
    m_sel_start = first;
    m_sel_end = first;
    validateSelectedStaff(layout);
}

void UI_state::validateSelectedStaff(Score_layout& layout)
{
    const std::vector<std::int32_t>& parts = layout.m_part_list;
    if (parts.empty())
        return;
    const Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_play_pos.m_marker));
    if (system == nullptr)
        return;
    // The current choice stands if its part is in the layout and its staff is not hidden in this
    // system. A staff the system does not contain at all also counts as acceptable.
    if (std::find(parts.begin(), parts.end(), m_sel_part_id) != parts.end()) {
        const Score_sys_staff* current = system->findStaff(m_sel_part_id, m_sel_staff_num);
        if (current == nullptr || !current->m_is_hidden)
            return;
    }
    const std::int32_t apart = partKeptApart(layout);
    // Fallback in case no visible staff turns up below: the first part, or the second when the
    // first is the one kept apart. With parts {7, 3, 5} and 7 kept apart, this picks 3.
    m_sel_part_id = parts.size() > 1 && parts.front() == apart ? parts[1] : parts.front();
    m_sel_part_changed = true;
    for (const std::int32_t part_id : parts) {
        if (part_id == apart)
            continue;
        // The search still uses the old staff number, so m_sel_staff_num may be reset to 1 only
        // after the loop.
        const Score_sys_staff* staff = system->findStaff(part_id, m_sel_staff_num);
        if (staff != nullptr && !staff->m_is_hidden) {
            m_sel_part_id = part_id;
            m_sel_part_changed = true;
            break;
        }
    }
    m_sel_staff_num = 1;
    m_needs_sel_part_voice_update = true;
}

bool UI_state::hasRangeSelection() const
{
    return m_sel_start.m_marker != kNoMarker && m_sel_end.m_marker != kNoMarker && m_sel_start < m_sel_end;
}

bool UI_state::isObjectNumberSelected(std::uint32_t objnum) const
{
    return m_sel_cache.count(objnum) != 0;
}

bool UI_state::isBarlineSelected(std::uint32_t marker) const
{
    return m_sel_barline_cache.count(marker) != 0;
}

void UI_state::selectedSubobjects(std::uint32_t objnum, std::vector<std::uint16_t>& out) const
{
    // Clearing first means an unselected object gives an empty list, not leftovers from an earlier
    // call.
    out.clear();
    const auto [first, last] = m_sel_cache.equal_range(objnum);
    for (auto it = first; it != last; ++it)
        out.push_back(it->second);
}

void UI_state::rebuildSelectionCaches()
{
    m_sel_cache.clear();
    m_sel_barline_cache.clear();
    for (const Score_selection& item : m_sel_objects) {
        if (item.m_sel_type == kSelectionObject || item.m_sel_type == kSelectionIndexedObject) {
            m_sel_cache.emplace(item.m_screen_objnum, item.m_screen_objsub);
            // An object can be looked up by its screen number or its packet number. When the two
            // are equal, only the screen entry is stored, so selectedSubobjects does not report
            // one selection twice.
            if (item.m_packet_objnum != item.m_screen_objnum)
                m_sel_cache.emplace(item.m_packet_objnum, item.m_packet_objsub);
        } else if (item.m_sel_type == kSelectionBarline) {
            m_sel_barline_cache.insert(item.m_from_pos.m_marker);
        }
    }
}
