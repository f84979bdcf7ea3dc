// The paste entry: which copied staff goes where, and the paste of a whole
// set staff by staff, as one undo step.
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_paste_markers.h"
#include "ui/state/ui_state.h"

#include <algorithm>

namespace {

std::uint8_t dataStaffCount(const Score_part& part)
{
    std::set<std::uint8_t> data;
    for (const Score_sys_staff& staff : part.staves())
        data.insert(staff.m_data_staff_num);
    return static_cast<std::uint8_t>(data.size());
}

}  // namespace

void UI_clipboard_set::assignPasteTargets(Score_document& document, Score_layout& layout, const UI_state& state)
{
    Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(state.selection().start().m_marker));
    if (system == nullptr || m_staves.empty())
        return;
    const std::int32_t cursor_part = state.selection().partId();
    const Score_part* part = document.findPart(cursor_part);
    const std::uint8_t cursor_data_staves = part != nullptr ? dataStaffCount(*part) : 0;

    // Two staves of one instrument onto another two-staff instrument: staff
    // for staff, wherever the caret is.
    const std::int32_t first_source = m_staves.front().m_source.m_part_id;
    const bool one_source = std::all_of(m_staves.begin(), m_staves.end(), [&](const UI_clipboard_staff& staff) {
        return staff.m_source.m_part_id == first_source;
    });
    if (one_source && m_staves.front().m_data_staff_count == 2 && cursor_data_staves == 2 && m_staves.size() == 2) {
        for (UI_clipboard_staff& staff : m_staves) {
            staff.m_dest = TStaff_ident(cursor_part, staff.m_source.m_staff_num);
            staff.m_dest_layout_staff =
                static_cast<std::uint32_t>(system->findStaffIndex(cursor_part, staff.m_source.m_staff_num));
            staff.m_paste = true;
        }
        return;
    }

    // Ordinals: one per staff that shows its own data.
    std::vector<std::size_t> ordinal_staff;  // ordinal -> index in the system
    std::uint32_t cursor_ordinal = 0;
    bool cursor_seen = false;
    for (std::size_t i = 0; i < system->m_staves.size(); ++i) {
        const Score_sys_staff& staff = system->m_staves[i];
        if (!cursor_seen && staff.m_part_id == cursor_part && staff.m_staff_num == state.selection().staffNum()) {
            cursor_seen = true;
            cursor_ordinal = static_cast<std::uint32_t>(ordinal_staff.size());
        }
        if (staff.m_staff_num == staff.m_data_staff_num)
            ordinal_staff.push_back(i);
    }
    bool any_part = false;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    for (const UI_clipboard_staff& staff : m_staves) {
        if (staff.m_source.m_part_id == 0)
            continue;
        low = any_part ? std::min(low, staff.m_staff_ordinal) : staff.m_staff_ordinal;
        high = any_part ? std::max(high, staff.m_staff_ordinal) : staff.m_staff_ordinal;
        any_part = true;
    }
    if (low != 0)
        for (UI_clipboard_staff& staff : m_staves)
            staff.m_staff_ordinal -= std::min(low, staff.m_staff_ordinal);
    const std::uint32_t span = high - low + 1;
    const auto ordinals = static_cast<std::uint32_t>(ordinal_staff.size());
    std::uint32_t first = cursor_ordinal;
    if (any_part && ordinals < cursor_ordinal + span)
        first = ordinals < span ? 0 : ordinals - span;
    for (UI_clipboard_staff& staff : m_staves) {
        if (staff.m_source.m_part_id == 0) {
            staff.m_dest = staff.m_source;
            staff.m_paste = true;
            continue;
        }
        const std::uint32_t target = first + staff.m_staff_ordinal;
        if (target >= ordinals) {
            staff.m_paste = false;
            continue;
        }
        const Score_sys_staff& dest = system->m_staves[ordinal_staff[target]];
        staff.m_dest = TStaff_ident(dest.m_part_id, staff.m_source.m_staff_num == 0 ? 0 : dest.m_staff_num);
        staff.m_dest_layout_staff =
            static_cast<std::uint32_t>(system->findStaffIndex(dest.m_part_id, dest.m_staff_num));
        staff.m_paste = true;
    }
}

void UI_clipboard_set::setTargetsToSource()
{
    for (UI_clipboard_staff& staff : m_staves) {
        staff.m_dest = staff.m_source;
        staff.m_paste = true;
    }
}

void UI_clipboard_set::setTarget(const TStaff_ident& source, const TStaff_ident& dest)
{
    for (UI_clipboard_staff& staff : m_staves) {
        if (staff.m_source == source) {
            staff.m_dest = dest;
            staff.m_paste = true;
        }
    }
}

void UI_clipboard_set::destinationStaffIndexes(std::vector<std::uint32_t>& out) const
{
    out.clear();
    for (const UI_clipboard_staff& staff : m_staves)
        if (staff.m_source.m_part_id != 0)
            out.push_back(staff.m_dest_layout_staff);
}

bool UI_clipboard_set::plainItemsOnly() const
{
    bool items = false;
    for (const UI_clipboard_staff& staff : m_staves) {
        if (!staff.m_seq_items.empty())
            return false;
        for (const UI_clipboard_run& run : staff.m_runs)
            if (!run.m_packets.empty())
                return false;
        for (const UI_clipboard_item& item : staff.m_items)
            items = items || !item.m_measure_start;
    }
    return items;
}

bool UI_clipboard_set::paste(Score_model& document, const Score_pos& position, bool share_added, bool no_preparation,
                             bool keep_start, bool replace)
{
    m_journal_open = true;
    m_journal.clear();
    std::uint32_t added = 0;
    for (UI_clipboard_staff& staff : m_staves) {
        if (replace)
            added += addReplaceMarkers(*this, document, staff, position);
        else if (!no_preparation)
            added += addPasteMarkers(*this, document, staff, position, added, share_added);
    }
    m_pasted_staves.clear();
    Score_pos end(0, 0, 1, 0);
    // Metapart entries first: their markers and signatures come before the parts.
    for (auto it = std::next(m_staves.begin(), m_staves.empty() ? 0 : 1); it != m_staves.end();) {
        auto next = std::next(it);
        if (it->m_source.m_part_id == 0)
            m_staves.splice(m_staves.begin(), m_staves, it);
        it = next;
    }
    bool ok = true;
    for (UI_clipboard_staff& staff : m_staves) {
        if (!staff.m_paste)
            continue;
        clearMeasuresForReplace(*this, document, staff, position, replace);
        Score_pos start = position;
        if (!pasteStaff(*this, document, staff, start, end, keep_start)) {
            ok = false;
            break;
        }
        m_pasted_staves.insert(staff.m_dest);
    }
    m_journal_open = false;
    Core_packet_list journal = std::move(m_journal);
    m_journal.clear();
    if (!ok) {
        // Back to the document as it was before the paste; nothing recorded.
        if (!journal.empty()) {
            Core_packet_list unused;
            document.applyDelta(journal, unused, false);
        }
        m_pasted_staves.clear();
        m_paste_end = Score_pos(0, 0, 1, 0);
        m_last_paste_pos = position;
        return false;
    }
    if (!journal.empty()) {
        if (m_undo_step_open) {
            document.mergeUndo(journal);
        } else {
            document.pushUndo(journal);
            m_undo_step_open = true;
        }
    }
    m_paste_end = end;
    m_last_paste_pos = position;
    return true;
}
