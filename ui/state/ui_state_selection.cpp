/*
 * Keeps the selection and the current part and staff consistent with the document and its layout.
 * Positions are measure markers with an offset, and staves are looked up in the system that holds
 * the relevant measure. Changes are announced through markChanged, so that dependent displays can
 * follow.
 */
#include "ui/state/ui_state.h"

#include "score/document/score_document.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/queries/score_marker_queries.h"

#include <algorithm>

namespace {

// The selection kind of a drawn note or rest.
constexpr std::int32_t kSelectionObject = 1;

// Score object kinds of a selection record.
constexpr std::int32_t kObjectKindNotes = 2;
constexpr std::int32_t kObjectKindRest = 3;

// The start of a measure, where repaired and chosen positions go.
Score_pos measureStart(std::uint32_t marker)
{
    return Score_pos(marker, 0, 1, 1);
}

// The part the layout keeps apart from the choice of a current part.
std::int32_t partKeptApart(const Score_layout& layout)
{
    return static_cast<std::int32_t>(layout.m_trigger_part);
}

}  // namespace

void UI_state::initSelection(const Score_document& document, Score_layout& layout)
{
    // Play, return, start and end positions all get the first measure's start, which leaves an
    // empty range. The play position has to be set before validateSelectedStaff, which finds its
    // system through that marker.
    const Score_pos first(document.metapart().firstMarker(), 0, 1, 1);
    m_modes.setPlayPos(first);
    m_selection.setReturnPos(first);
    m_selection.setStart(first);
    m_selection.setEnd(first);
    validateSelectedStaff(layout);
}

void UI_state::validateSelectedStaff(Score_layout& layout)
{
    const std::vector<std::int32_t>& parts = layout.m_part_list;
    if (parts.empty())
        return;
    const Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_modes.playPos().m_marker));
    if (system == nullptr)
        return;
    // The current staff is kept when it is visible, and also when its part is listed but the
    // system has no such staff. Only a hidden staff or an unlisted part leads to a new choice.
    if (std::find(parts.begin(), parts.end(), m_selection.partId()) != parts.end()) {
        const Score_sys_staff* current = system->findStaff(m_selection.partId(), m_selection.staffNum());
        if (current == nullptr || !current->m_is_hidden)
            return;
    }
    const std::int32_t apart = partKeptApart(layout);
    // Provisional choice, used if the loop below finds no visible staff. With parts 7 and 3, where
    // 7 is the part kept apart, it picks 3; with 7 alone it has to take 7.
    m_selection.setPartId(parts.size() > 1 && parts.front() == apart ? parts[1] : parts.front());
    markChanged(UI_change::selected_part);
    for (const std::int32_t part_id : parts) {
        if (part_id == apart)
            continue;
        const Score_sys_staff* staff = system->findStaff(part_id, m_selection.staffNum());
        if (staff != nullptr && !staff->m_is_hidden) {
            m_selection.setPartId(part_id);
            markChanged(UI_change::selected_part);
            break;
        }
    }
    m_selection.setStaffNum(1);
    markChanged(UI_change::part_voice);
}

bool UI_state::isInStaffRange(const Score_document* document, const Score_layout* layout) const
{
    if (document == nullptr || layout == nullptr)
        return false;
    const TBox_locator& under = m_pointer.pointerInfo().m_lox;
    // The index is checked for a negative value before the cast, which would otherwise turn it
    // into a huge unsigned number.
    if (!under.m_is_valid || under.m_system_idx < 0 ||
        static_cast<std::size_t>(under.m_system_idx) >= layout->m_systems.size())
        return false;
    const Score_system& system = layout->m_systems[static_cast<std::size_t>(under.m_system_idx)];
    // Hidden staves pass without being selected, so one visible unselected staff is enough to make
    // the result false.
    return std::all_of(system.m_staves.begin(), system.m_staves.end(), [this](const Score_sys_staff& staff) {
        return staff.m_is_hidden || m_selection.isStaffSelected(staff.m_part_id, staff.m_staff_num);
    });
}

const Score_selection& UI_state::addSelectedObject(const Score_selection& record)
{
    markChanged(UI_change::instrument_panels);
    return m_selection.addSelectedObject(record);
}

void UI_state::toggleSelectedObject(const Score_selection& record)
{
    markChanged(UI_change::instrument_panels);
    m_selection.toggleSelectedObject(record);
}

void UI_state::setSelectionChanged(bool changed)
{
    if (changed) {
        markChanged(UI_change::selection);
        // The summary is marked stale here and is rebuilt by the next refreshSelectionInfo.
        // Clearing the change flag leaves its validity alone.
        m_selection.setInfoValid(false);
    } else {
        clearChange(UI_change::selection);
    }
}

// Makes the first visible selected staff, in the system's own order, the current one. The system
// is the one holding the selection's start, and with no match the current part and staff stay as
// they are.
void UI_state::syncCurrentStaff(Score_layout& layout)
{
    const Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_selection.start().m_marker));
    if (system == nullptr)
        return;
    for (const Score_sys_staff& staff : system->m_staves) {
        if (!staff.m_is_hidden && m_selection.isStaffSelected(staff.m_part_id, staff.m_staff_num)) {
            m_selection.setPartId(staff.m_part_id);
            m_selection.setStaffNum(staff.m_staff_num);
            markChanged(UI_change::part_voice);
            return;
        }
    }
}

void UI_state::repairPositions(const Score_document& document)
{
    if (m_selection.singleSelectionKind())
        return;
    const Score_part& metapart = document.metapart();
    // Positions without a marker, or whose measure still exists, come back unchanged. Otherwise
    // the position moves to the start of the measure before: if marker 12 is gone and markerBefore
    // gives 11, the result is the start of 11. With no measure before, the first one is used.
    const auto repaired = [&metapart](const Score_pos& position) {
        const std::uint32_t marker = position.m_marker;
        if (marker == kNoMarker || metapart.hasMarker(marker))
            return position;
        const std::uint32_t before = markerBefore(metapart, marker);
        return measureStart(before != kNoMarker ? before : metapart.firstMarker());
    };
    m_modes.setPlayPos(repaired(m_modes.playPos()));
    m_selection.setStart(repaired(m_selection.start()));
    m_selection.setEnd(repaired(m_selection.end()));
}
