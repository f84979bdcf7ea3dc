/*
 * Keeps what is selected in the score: a position range, a list of object records, and a set of
 * staves. Queries by object number or barline marker read two caches, which follow the object list
 * only when rebuildSelectionCaches runs; adding or toggling objects does not update them. Queries
 * that take a whole record, or ask about a single selection, read the list directly. The staff
 * helpers use the layout to widen the staff set within the system that holds the start of the
 * range, and clear() resets everything to a bare start position.
 */
#include "ui/state/ui_selection.h"

#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/queries/score_marker_queries.h"
#include "score_tools/score_chord_diagram.h"

#include <algorithm>

namespace {

// Selection kinds that the caches hold.
constexpr std::int32_t kItemObject = 1;
constexpr std::int32_t kItemIndexedObject = 2;
constexpr std::int32_t kItemBarline = 4;
constexpr std::int32_t kItemChordSymbol = 5;

// The score object kind of a chord symbol's selection record.
constexpr std::int32_t kChordSymbolObjectKind = 5;

// Kinds that stand alone as "the" selected object.
bool standsAlone(std::int32_t kind)
{
    return kind == kItemObject || kind == kItemIndexedObject || kind == kItemBarline || kind == kItemChordSymbol;
}

// Different markers, offsets (by cross-multiplication) or grace numbers, with
// both markers set.
bool spansRange(const Score_pos& start, const Score_pos& end)
{
    // A range whose end lies before its start counts here too, whereas hasRangeSelection wants the
    // start strictly first.
    return start.m_marker != kNoMarker && end.m_marker != kNoMarker && !positionsEqual(start, end);
}

}  // namespace

bool UI_selection::hasRangeSelection() const
{
    return m_sel_start.m_marker != kNoMarker && m_sel_end.m_marker != kNoMarker && m_sel_start < m_sel_end;
}

// Answers from the cache, so after a change to m_sel_objects it is current only once
// rebuildSelectionCaches has run.
bool UI_selection::isObjectNumberSelected(std::uint32_t objnum) const
{
    return m_sel_cache.count(objnum) != 0;
}

bool UI_selection::isBarlineSelected(std::uint32_t marker) const
{
    return m_sel_barline_cache.count(marker) != 0;
}

// One object number can have several cache entries, one for each selected subobject: with
// subobjects 3 and 5 of object 12 selected, 12 yields both. An object not in the cache yields an
// empty vector.
void UI_selection::selectedSubobjects(std::uint32_t objnum, std::vector<std::uint16_t>& out) const
{
    out.clear();
    const auto [first, last] = m_sel_cache.equal_range(objnum);
    for (auto it = first; it != last; ++it)
        out.push_back(it->second);
}

// Builds both caches anew from the object list. Kinds other than objects, indexed objects and
// barlines, chord symbols among them, leave no entry.
void UI_selection::rebuildSelectionCaches()
{
    m_sel_cache.clear();
    m_sel_barline_cache.clear();
    for (const Score_selection& item : m_sel_objects) {
        if (item.m_sel_type == kItemObject || item.m_sel_type == kItemIndexedObject) {
            m_sel_cache.emplace(item.m_screen_objnum, item.m_screen_objsub);
            // A record may name one object on screen and another in its packet, and both must be
            // found: screen 40 with packet 52 makes both numbers count as selected. When the
            // numbers are equal, only the screen subobject is stored.
            if (item.m_packet_objnum != item.m_screen_objnum)
                m_sel_cache.emplace(item.m_packet_objnum, item.m_packet_objsub);
        } else if (item.m_sel_type == kItemBarline) {
            m_sel_barline_cache.insert(item.m_from_pos.m_marker);
        }
    }
}

bool UI_selection::singleSelectionKind() const
{
    return m_sel_objects.size() == 1 && standsAlone(m_sel_objects.front().m_sel_type);
}

// Narrower than singleSelectionKind: a lone indexed object or barline gives false here.
bool UI_selection::isSingleObjectSelection() const
{
    if (m_sel_objects.size() != 1)
        return false;
    const std::int32_t kind = m_sel_objects.front().m_sel_type;
    return kind == kItemObject || kind == kItemChordSymbol;
}

bool UI_selection::allSelectedOfKind2() const
{
    // std::all_of is true for an empty range, so the emptiness test keeps "nothing selected" from
    // counting as a match.
    return !m_sel_objects.empty() &&
           std::all_of(m_sel_objects.begin(), m_sel_objects.end(),
                       [](const Score_selection& item) { return item.m_sel_type == kItemIndexedObject; });
}

// Returns a copy, so the result stays usable after the selection changes; without a single
// standalone object it is a default record.
Score_selection UI_selection::singleSelectedObject() const
{
    return singleSelectionKind() ? m_sel_objects.front() : Score_selection();
}

// Compares complete records with ==, so it needs no cache rebuild, but a record that differs in
// any compared field is not found.
bool UI_selection::isObjectSelected(const Score_selection& record) const
{
    return std::find(m_sel_objects.begin(), m_sel_objects.end(), record) != m_sel_objects.end();
}

// Adding a record that is already there changes nothing and returns the existing one. A barline
// empties the list first and so ends up as its only record. The reference points into
// m_sel_objects, so use it before the list changes again.
const Score_selection& UI_selection::addSelectedObject(const Score_selection& record)
{
    if (record.m_sel_type == kItemBarline)
        m_sel_objects.clear();
    const auto found = std::find(m_sel_objects.begin(), m_sel_objects.end(), record);
    if (found != m_sel_objects.end())
        return *found;
    m_sel_objects.push_back(record);
    return m_sel_objects.back();
}

void UI_selection::toggleSelectedObject(const Score_selection& record)
{
    if (record.m_sel_type == kItemBarline)
        m_sel_objects.clear();
    const auto found = std::find(m_sel_objects.begin(), m_sel_objects.end(), record);
    if (found != m_sel_objects.end())
        m_sel_objects.erase(found);
    else
        m_sel_objects.push_back(record);
}

bool UI_selection::isStaffSelected(std::int32_t part_id, std::uint8_t staff_num) const
{
    return m_sel_staffs.count(TStaff_ident(part_id, staff_num)) != 0;
}

const TStaff_ident& UI_selection::addSelectedStaff(std::int32_t part_id, std::uint8_t staff_num)
{
    // Inserting a key that is already present leaves the set as it is, and first then refers to
    // the existing key.
    return *m_sel_staffs.insert(TStaff_ident(part_id, staff_num)).first;
}

// Adding is unrestricted, but removal happens only while more than minimum staves are selected.
// With a minimum of 1, toggling the only selected staff does nothing, while with two selected it
// removes the staff.
void UI_selection::toggleSelectedStaff(std::int32_t part_id, std::uint8_t staff_num, std::size_t minimum)
{
    const TStaff_ident staff(part_id, staff_num);
    const auto found = m_sel_staffs.find(staff);
    if (found == m_sel_staffs.end())
        m_sel_staffs.insert(staff);
    else if (minimum < m_sel_staffs.size())
        m_sel_staffs.erase(found);
}

// Only adds to the staff set; staves already selected stay, and without a system for the start
// measure nothing changes.
void UI_selection::selectAllShownStaves(Score_layout& layout)
{
    const Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_sel_start.m_marker));
    if (system == nullptr)
        return;
    for (const Score_sys_staff& staff : system->m_staves) {
        if (!staff.m_is_hidden)
            addSelectedStaff(staff.m_part_id, staff.m_staff_num);
    }
}

// Closes the gaps between the topmost and the lowest selected visible staff. With staves 1 and 4
// of a system selected, 2 and 3 are added unless they are hidden in the system or reported hidden
// for the measures of the range.
void UI_selection::fillStaffRange(Score_layout& layout)
{
    const Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(m_sel_start.m_marker));
    if (system == nullptr)
        return;
    const std::vector<Score_sys_staff>& staves = system->m_staves;
    // Starting at the staff count acts as "none found": if no visible staff is selected, first
    // stays there and the filling loop does not run.
    std::size_t first = staves.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < staves.size(); ++i) {
        if (staves[i].m_is_hidden || !isStaffSelected(staves[i].m_part_id, staves[i].m_staff_num))
            continue;
        first = std::min(first, i);
        last = i;
    }
    const auto from = static_cast<std::int32_t>(m_sel_start.m_marker);
    const auto to = static_cast<std::int32_t>(m_sel_end.m_marker);
    for (std::size_t i = first; i <= last && i < staves.size(); ++i) {
        const Score_sys_staff& staff = staves[i];
        if (!staff.m_is_hidden && !layout.isStaffHiddenAt(staff.m_part_id, staff.m_staff_num, from, to))
            addSelectedStaff(staff.m_part_id, staff.m_staff_num);
    }
}

bool UI_selection::clear()
{
    // Has to be worked out before the resets below, which would make it false. Selected areas
    // alone do not count towards the result.
    const bool had_selection = spansRange(m_sel_start, m_sel_end) || !m_sel_objects.empty() || !m_sel_staffs.empty();
    // The start position survives, so the range collapses to a point instead of vanishing.
    m_sel_end = m_sel_start;
    m_sel_objects.clear();
    m_sel_staffs.clear();
    m_sel_areas.clear();
    m_sel_cache.clear();
    m_sel_barline_cache.clear();
    m_sel_info_valid = false;
    return had_selection;
}
