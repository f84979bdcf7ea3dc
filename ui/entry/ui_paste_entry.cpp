// The paste entry: which copied staff goes where, and the paste of a whole
// set staff by staff, as one undo step.
#include "core/core_property_ids.h"
#include "score/document/score_part_maps.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_paste_markers.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// Counts distinct data staves by collecting their numbers in a set, so staves that show the same
// data count once: data numbers 1, 2, 2 give 2. assignPasteTargets uses it to recognise a
// two-staff instrument.
std::uint8_t dataStaffCount(const Score_part& part)
{
    std::set<std::uint8_t> data;
    for (const Score_sys_staff& staff : part.staves())
        data.insert(staff.m_data_staff_num);
    return static_cast<std::uint8_t>(data.size());
}

// The clef maps of a part's staves, 1-based by staff.
using Part_clefs = std::vector<Score_segment_map<TClef_info>>;

// The map of staff n lands at index n - 1, which is how restoreClefsAfter reads it back.
Part_clefs clefsOf(const Score_part& part)
{
    Part_clefs clefs;
    for (std::size_t staff = 1; staff <= part.staffCount(); ++staff)
        clefs.push_back(part.maps().clefMap(static_cast<std::uint8_t>(staff)));
    return clefs;
}

// After a staff entry is pasted, the music that follows its end keeps the
// clef it had before: where the pasted clefs leave another clef in force
// there, the earlier one is put back at the end.
bool restoreClefsAfter(UI_clipboard_set& set, Score_model& document, const UI_clipboard_staff& entry,
                       const Score_pos& end, const Part_clefs& before)
{
    // Each early return here is true, meaning nothing to restore. False is kept for a failed
    // paste, which makes UI_clipboard_set::paste roll the whole operation back.
    Score_part* part = document.findPart(entry.m_dest.m_part_id);
    if (part == nullptr || part->isMetapart() || part->partType() == kPartTypeSequence || end.m_marker == kNoMarker ||
        end.m_count == kMeasureEndCount)
        return true;
    Score_part& metapart = document.metapart();
    // Only the last measure needs this test: an end at or past its length has no music after it.
    // In a last measure of 4/4 an end at 4/4 returns here, while an end at 3/4 goes on.
    if (end.m_marker == metapart.lastMarker()) {
        const auto length = measureLength(metapart, end.m_marker);
        if (entry_reads::compareOffsets(end, Score_pos(end.m_marker, length.first, std::max(1u, length.second))) >= 0)
            return true;  // nothing follows
    }
    const Score_pos after(end.m_marker, end.m_count, end.m_divis, 0);
    const std::uint8_t dest_staff = entry.m_dest.m_staff_num;
    // The staff count is read again after the paste, so the smaller of the two counts keeps
    // before[staff - 1] within the snapshot.
    const std::size_t staves = std::min<std::size_t>(part->staffCount(), before.size());
    for (std::size_t n = 1; n <= staves; ++n) {
        const auto staff = static_cast<std::uint8_t>(n);
        // Staff 0 as destination stands for the whole part, so all its staves are compared;
        // otherwise only the pasted one is.
        if (dest_staff != 0 && staff != dest_staff)
            continue;
        TClef_info was;
        TClef_info now;
        // A staff without a clef at this position in either map is left alone, as there is no pair
        // to compare.
        if (!before[staff - 1u].valueAt(after, was) || !part->maps().clefMap(staff).valueAt(after, now))
            continue;
        // Only clef type and staff position decide. Packets that differ in other properties but
        // show the same clef cause no restore.
        if (was.m_clef_type == now.m_clef_type && was.m_staff_pos == now.m_staff_pos)
            continue;
        // Works on a copy because stripping changes the packet, and the snapshot has to stay as it
        // was.
        Core_packet clef = was.m_packet;
        stripDerivedProperties(clef);
        // With a whole-part entry the destination names no staff, so the packet has to carry the
        // staff number itself.
        if (dest_staff == 0)
            clef.setUInt8(PROP_STAFF, staff);
        // The clef goes back through pasteStaff as a one-item entry of zero duration, which takes
        // up no musical time at the end position.
        UI_clipboard_staff restore;
        restore.m_source = entry.m_dest;
        restore.m_dest = entry.m_dest;
        restore.m_paste = true;
        restore.appendItem(Score_dur(0, 1), clef);
        // A fresh position for each staff, so a restore on one staff cannot shift where the next
        // one starts.
        Score_pos at = end;
        Score_pos unused(0, 0, 1, 0);
        if (!pasteStaff(set, document, restore, at, unused, true))
            return false;
    }
    return true;
}

// The metapart's key and meter in force before a paste.
struct Metapart_signatures {
    Score_segment_map<TKeysig_info> keys;
    Score_segment_map<Score_timesig> meters;
};

// Compares tonic and mode only; other differences between the two packets do not count as a key
// change.
bool sameKey(const TKeysig_info& a, const TKeysig_info& b)
{
    return a.m_tonic == b.m_tonic && a.m_tonic_mode == b.m_tonic_mode;
}

// Compares counts and divisors as written, so 2/4 and 4/8 are different meters although they last
// equally long.
bool sameMeter(const Score_timesig& a, const Score_timesig& b)
{
    return a.m_meter_counts == b.m_meter_counts && a.m_meter_divisors == b.m_meter_divisors;
}

// After a paste of whole measures with the metapart's copy, the measures
// that follow keep the key and meter they had: where the pasted signatures
// leave others in force there, the earlier ones are put back where the pasted
// music ends.
bool restoreSignaturesAfter(UI_clipboard_set& set, Score_model& document, const TStaff_ident& metapart_staff,
                            const Score_pos& end, const Metapart_signatures& before)
{
    Score_part& metapart = document.metapart();
    // An end without a usable measure, or in a measure the metapart does not hold, leaves nothing
    // to restore and counts as success.
    if (end.m_marker == kNoMarker || end.m_count == kMeasureEndCount || !metapart.hasMarker(end.m_marker))
        return true;
    std::uint32_t marker = end.m_marker;
    // Signatures go back only at a measure start. An end at count 0 already is one; an end at the
    // full length moves on to the next measure. In 4/4, an end at 3/4 returns and an end at 4/4
    // continues.
    if (end.m_count != 0) {
        const auto length = measureLength(metapart, end.m_marker);
        if (entry_reads::compareOffsets(end, Score_pos(end.m_marker, length.first, std::max(1u, length.second))) < 0)
            return true;  // the paste ends inside a measure
        marker = findNextMarker(metapart, end.m_marker);
        if (marker == kNoMarker || marker <= end.m_marker)
            return true;  // nothing follows
    }
    const Score_pos after(marker, 0, 1, 0);
    std::vector<Core_packet> restored;
    Score_timesig meter_was;
    Score_timesig meter_now;
    // Looks up both maps at the same position: the snapshot tells what was in force, the live map
    // what the paste left there. Meter and key are tested separately, so either can be restored
    // alone.
    if (before.meters.valueAt(after, meter_was) && metapart.maps().timesigMap(1).valueAt(after, meter_now) &&
        !sameMeter(meter_was, meter_now))
        restored.push_back(meter_was.m_packet);
    TKeysig_info key_was;
    TKeysig_info key_now;
    if (before.keys.valueAt(after, key_was) && metapart.maps().keysigMap(1).valueAt(after, key_now) &&
        !sameKey(key_was, key_now))
        restored.push_back(key_was.m_packet);
    if (restored.empty())
        return true;
    // Source and destination are both the metapart staff, and the items have zero duration, so
    // meter and key land together at the start of the following measure.
    UI_clipboard_staff restore;
    restore.m_source = metapart_staff;
    restore.m_dest = metapart_staff;
    restore.m_paste = true;
    for (Core_packet& packet : restored) {
        stripDerivedProperties(packet);
        restore.appendItem(Score_dur(0, 1), packet);
    }
    Score_pos at = after;
    Score_pos unused(0, 0, 1, 0);
    return pasteStaff(set, document, restore, at, unused, true);
}

}  // namespace

void UI_clipboard_set::assignPasteTargets(Score_document& document, Score_layout& layout, const UI_state& state)
{
    // When no system holds the caret's measure, the function returns with earlier destinations and
    // paste flags unchanged.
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
    // This case needs exactly two entries from one part, and two data staves at both source and
    // caret. Staff 1 then goes to staff 1 and staff 2 to staff 2, even with the caret on staff 2,
    // where the ordinal rule below would start from that staff.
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
        // The caret's ordinal is the number of own-data staves above it. With two such staves
        // above, it is 2. A caret staff that shows another staff's data gets the ordinal of the
        // next own-data staff, and a caret not found in the system leaves 0.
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
        // Metapart entries, with part id 0, take no staff in the system and stay out of the range.
        if (staff.m_source.m_part_id == 0)
            continue;
        low = any_part ? std::min(low, staff.m_staff_ordinal) : staff.m_staff_ordinal;
        high = any_part ? std::max(high, staff.m_staff_ordinal) : staff.m_staff_ordinal;
        any_part = true;
    }
    // Shifts the ordinals so the topmost copied staff is 0 and gaps survive: 3 and 5 become 0 and
    // 2. The change is stored in the entries, so a later call finds low at 0 and shifts nothing.
    // The inner minimum stops a metapart entry with a smaller ordinal from wrapping below zero.
    if (low != 0)
        for (UI_clipboard_staff& staff : m_staves)
            staff.m_staff_ordinal -= std::min(low, staff.m_staff_ordinal);
    // low and high still hold the values from before the shift; only their difference matters, so
    // 3 and 5 give a span of 3.
    const std::uint32_t span = high - low + 1;
    const auto ordinals = static_cast<std::uint32_t>(ordinal_staff.size());
    std::uint32_t first = cursor_ordinal;
    // Too few staves below the caret slide the block up until it ends at the last one: 4 ordinals,
    // caret at 3 and span 2 give first = 2. If the span exceeds the system, it starts at 0 and the
    // surplus entries drop out below.
    if (any_part && ordinals < cursor_ordinal + span)
        first = ordinals < span ? 0 : ordinals - span;
    for (UI_clipboard_staff& staff : m_staves) {
        if (staff.m_source.m_part_id == 0) {
            staff.m_dest = staff.m_source;
            staff.m_paste = true;
            continue;
        }
        const std::uint32_t target = first + staff.m_staff_ordinal;
        // The entry is switched off but keeps its old destination, so code that reads m_dest has
        // to check m_paste first.
        if (target >= ordinals) {
            staff.m_paste = false;
            continue;
        }
        const Score_sys_staff& dest = system->m_staves[ordinal_staff[target]];
        // A source staff of 0 is carried over as 0, so a whole-part copy stays a whole-part paste
        // instead of being narrowed to the one staff that was hit.
        staff.m_dest = TStaff_ident(dest.m_part_id, staff.m_source.m_staff_num == 0 ? 0 : dest.m_staff_num);
        staff.m_dest_layout_staff =
            static_cast<std::uint32_t>(system->findStaffIndex(dest.m_part_id, dest.m_staff_num));
        staff.m_paste = true;
    }
}

void UI_clipboard_set::setTargetsToSource()
{
    // Also turns entries back on that an earlier caret assignment had switched off.
    for (UI_clipboard_staff& staff : m_staves) {
        staff.m_dest = staff.m_source;
        staff.m_paste = true;
    }
}

void UI_clipboard_set::setTarget(const TStaff_ident& source, const TStaff_ident& dest)
{
    // Changes each entry copied from this source and leaves the others as they are; a source that
    // is not in the set has no effect.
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
    // An entry that does not take part keeps the index of an earlier caret.
    for (const UI_clipboard_staff& staff : m_staves)
        if (staff.m_source.m_part_id != 0 && staff.m_paste)
            out.push_back(staff.m_dest_layout_staff);
}

bool UI_clipboard_set::plainItemsOnly() const
{
    // Measure-start items are tolerated but do not count as content, so an empty set, or one
    // holding nothing but measure starts, gives false. A run is accepted only while it has no
    // packets.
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
    // While the journal is open, the changes made through the set are gathered in it. It then
    // becomes one undo step on success, or is applied to take the document back on failure.
    m_journal_open = true;
    m_journal.clear();
    std::uint32_t added = 0;
    // Preparation runs for all entries before any pasting, since it can add and renumber measures.
    // The running total lets addPasteMarkers, when share_added is set, count measures made for
    // earlier entries as free.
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
        // The successor is taken before the splice, because afterwards the iterator sits at the
        // front of the list and would step to the wrong entry.
        auto next = std::next(it);
        if (it->m_source.m_part_id == 0)
            m_staves.splice(m_staves.begin(), m_staves, it);
        it = next;
    }
    // The clefs in force before any staff is cleared or pasted.
    std::map<std::int32_t, Part_clefs> clefs_before;
    // Taken after the measure preparation: renumbering there would leave an earlier snapshot keyed
    // by old marker numbers. Several entries for one part share the first snapshot.
    if (m_carry_clefs)
        for (const UI_clipboard_staff& staff : m_staves)
            if (const Score_part* part = document.findPart(staff.m_dest.m_part_id); staff.m_paste && part != nullptr)
                clefs_before.try_emplace(staff.m_dest.m_part_id, clefsOf(*part));
    std::optional<Metapart_signatures> signatures_before;
    // Testing the front entry is enough because the loop above has moved metapart entries to the
    // front.
    if (m_carry_clefs && !m_staves.empty() && m_staves.front().m_source.m_part_id == 0 && m_staves.front().m_paste)
        signatures_before =
            Metapart_signatures{document.metapart().maps().keysigMap(1), document.metapart().maps().timesigMap(1)};
    bool ok = true;
    for (UI_clipboard_staff& staff : m_staves) {
        if (!staff.m_paste)
            continue;
        clearMeasuresForReplace(*this, document, staff, position, replace);
        // Each staff starts from the caller's position again, so the staves line up instead of
        // following one another.
        Score_pos start = position;
        Score_pos staff_end(0, 0, 1, 0);
        if (!pasteStaff(*this, document, staff, start, staff_end, keep_start)) {
            ok = false;
            break;
        }
        // A staff that reports no end keeps the end of the staff before it and skips the clef
        // check.
        if (staff_end.m_marker != kNoMarker) {
            end = staff_end;
            const auto before = clefs_before.find(staff.m_dest.m_part_id);
            if (before != clefs_before.end() && !restoreClefsAfter(*this, document, staff, staff_end, before->second)) {
                ok = false;
                break;
            }
        }
        m_pasted_staves.insert(staff.m_dest);
    }
    // Runs after all staves, so it sees the final signatures; end is the last one reported by a
    // pasted staff.
    if (ok && signatures_before.has_value())
        ok = restoreSignaturesAfter(*this, document, m_staves.front().m_dest, end, *signatures_before);
    // The journal is closed and emptied before either outcome, so the next paste starts with none
    // of these changes.
    m_journal_open = false;
    Core_packet_list journal = std::move(m_journal);
    m_journal.clear();
    if (!ok) {
        // Back to the document as it was before the paste; nothing recorded.
        if (!journal.empty()) {
            Core_packet_list unused;
            // The journal holds what reverses the changes, so applying it also removes measures
            // that the preparation added.
            document.applyDelta(journal, unused, false);
        }
        m_pasted_staves.clear();
        m_paste_end = Score_pos(0, 0, 1, 0);
        m_last_paste_pos = position;
        return false;
    }
    if (!journal.empty()) {
        // The first paste opens an undo step and later ones join it for as long as the flag stays
        // set, so a single undo takes them back together.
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
