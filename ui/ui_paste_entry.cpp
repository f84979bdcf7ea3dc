// The paste entry: which copied staff goes where, and the paste of a whole
// set staff by staff, as one undo step.
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "ui/ui_clipboard_set.h"
#include "ui/ui_paste_markers.h"

// Assigns copied staves to destinations and pastes the set as a unit. The target methods mark
// staves for pasting, and paste prepares the markers, moves metapart staves to the front and calls
// pasteStaff on the marked ones. The edits are journaled in the set until the end, when they
// become one undo step or are played back to cancel the paste.
void UI_clipboard_set::setTargetsToSource()
{
    for (UI_clipboard_staff& staff : m_staves) {
        staff.m_dest = staff.m_source;
        staff.m_paste = true;
    }
}

// Redirects the entries copied from this source; the others keep their destination and paste flag,
// and an unknown source changes nothing.
void UI_clipboard_set::setTarget(const TStaff_ident& source, const TStaff_ident& dest)
{
    for (UI_clipboard_staff& staff : m_staves) {
        if (staff.m_source == source) {
            staff.m_dest = dest;
            staff.m_paste = true;
        }
    }
}

// Metapart entries are left out, so positions in the result don't match positions in m_staves.
void UI_clipboard_set::destinationStaffIndexes(std::vector<std::uint32_t>& out) const
{
    out.clear();
    for (const UI_clipboard_staff& staff : m_staves)
        if (staff.m_source.m_part_id != 0)
            out.push_back(staff.m_dest_layout_staff);
}

bool UI_clipboard_set::plainItemsOnly() const
{
    // Measure starts alone don't count: the answer is true only if some real item exists and no
    // staff has notes in its runs.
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

bool UI_clipboard_set::paste(Score_model& document, const Score_pos& position, bool share_added,
                             bool no_preparation, bool keep_start, bool replace)
{
    m_journal_open = true;
    m_journal.clear();
    std::uint32_t added = 0;
    for (UI_clipboard_staff& staff : m_staves) {
        // Replace wins over no_preparation: its markers are added even when both are set.
        if (replace)
            added += addReplaceMarkers(*this, document, staff, position);
        else if (!no_preparation)
            added += addPasteMarkers(*this, document, staff, position, added, share_added);
    }
    m_pasted_staves.clear();
    Score_pos end(0, 0, 1, 0);
    // Metapart entries first: their markers and signatures come before the parts.
    for (auto it = std::next(m_staves.begin(), m_staves.empty() ? 0 : 1); it != m_staves.end();) {
        // The successor is taken before the splice, which moves this entry to the front. Staves
        // P1, M, P2 become M, P1, P2.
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
        // A fresh copy for each staff, since pasteStaff takes it by reference. The end is
        // overwritten each time, so the last staff pasted sets m_paste_end.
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
        // While a step is open, a further paste joins it, so one undo takes back both.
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
