// Paste measure preparation: new measures for an insert or a replace paste,
// room in the marker numbers, and the destination cleared before the paste.
#include "ui/entry/ui_paste_markers.h"

#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_entry_walk.h"
#include "util/log.h"

#include <algorithm>
#include <vector>

using namespace entry_reads;

namespace {

// The divisor is raised to at least 1 so that duration arithmetic never gets a zero denominator.
Score_dur measureDur(Score_part& metapart, std::uint32_t marker)
{
    const auto length = measureLength(metapart, marker);
    return Score_dur(length.first, std::max(1u, length.second));
}

// Runs that only mark a measure start do not count. Without real runs, addPasteMarkers does not
// look for occupied measures and treats all following ones as free.
bool hasRuns(const UI_clipboard_staff& entry)
{
    return std::any_of(entry.m_runs.begin(), entry.m_runs.end(),
                       [](const UI_clipboard_run& run) { return !run.m_measure_start; });
}

// needed 0: the copy lies in one measure; only a whole measure copied into
// the middle of a measure asks for room.
bool oneMeasureNeedsNothing(Score_part& metapart, const UI_clipboard_staff& entry, const Score_pos& start)
{
    // Content at least as long as its first measure counts as whole. A full 4/4 copy pasted at 1/4
    // of a 4/4 measure asks for room, while a 2/4 copy there does not. An offset of 0 counts as
    // inside the measure too.
    const Score_dur content = entry.firstContent();
    const bool whole = !durLess(content, entry.m_first_measure_length);
    const bool inside =
        durLess(Score_dur(start.m_count, std::max(1u, start.m_divis)), measureDur(metapart, start.m_marker));
    return !(whole && inside);
}

// Packet index at which new measures are appended after the last one.
std::uint32_t endIndex(const Score_part& part)
{
    std::size_t index = 0;
    endMarkerIndex(part, index);
    return static_cast<std::uint32_t>(index);
}

}  // namespace

Score_pos findNextOccupiedPosition(UI_clipboard_set& /*set*/, Score_part& part, std::uint8_t dest_staff,
                                   const Score_pos& start, const std::set<std::uint8_t>& voices)
{
    // Starts at the paste measure rather than the top of the part; packets of that measure lying
    // before start are skipped below.
    Score_part_cursor cursor = part.cursorAtMarker(start.m_marker);
    while (cursor.stepForward()) {
        if (cursor.noteVoice() == 0)
            continue;
        const Score_pos position = cursor.position();
        if (position.m_marker == kNoMarker || positionBefore(position, start))
            continue;
        const Core_packet& packet = *cursor.packet();
        // The staff, rest and voice tests apply only to a single-staff destination. For a whole
        // part, staff 0, the first packet with a voice is the answer, rests included.
        if (dest_staff != 0 && packet.canHaveProperty(PROP_STAFF)) {
            // A packet without a staff or voice number counts as staff 1 or voice 1.
            if (numberOr(packet, PROP_STAFF, 1) != dest_staff || packet.type() == PACKET_REST ||
                voices.count(static_cast<std::uint8_t>(numberOr(packet, PROP_VOICE, 1))) == 0)
                continue;
        }
        return position;
    }
    return Score_pos(0, 0, 1, 0);
}

void renumberMarkersInPart(UI_clipboard_set& /*set*/, Score_part& part,
                           const std::map<std::uint32_t, std::uint32_t>& renumbered, Core_packet_list& delta)
{
    // A delta names the part it edits first; the moves after it count packets within that part.
    delta.pushBack(part.isMetapart() ? control(PROP_DELTA_EDIT_METAPART, 1)
                                     : control(PROP_DELTA_EDIT_PART, part.partId()));
    std::uint32_t index = 0;
    std::uint32_t previous = 0;
    // The index counts all packets, not just marker points, because delta moves are measured in
    // packets.
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next, ++index) {
        if (node->m_packet.type() != PACKET_MARKER_POINT)
            continue;
        const std::uint32_t marker = numberOr(node->m_packet, PROP_MARKER, 0);
        const auto found = renumbered.find(marker);
        if (found == renumbered.end() || found->second == marker)
            continue;
        // Moves are relative to the last edited packet. Changed markers at indexes 5 and 9 give a
        // move of 5 and then one of 4; a change at index 0 needs none.
        if (index != previous)
            delta.pushBack(control(PROP_DELTA_MOVE, index - previous));
        delta.pushBack(control(PROP_DELTA_PROPSET, 1));
        delta.pushBack(markerPoint(found->second));
        previous = index;
    }
}

void makeRoomForMarkers(UI_clipboard_set& set, Score_model& document, std::uint32_t a, std::uint32_t b)
{
    // The numbers are gathered first, so the whole mapping is complete before any marker changes.
    std::vector<std::uint32_t> markers;
    for (const auto& [marker, node] : document.metapart().markerCache())
        markers.push_back(marker);
    std::map<std::uint32_t, std::uint32_t> renumbered;
    // With a = 100, b = 3 and markers 100, 101, 102, marker 101 becomes 103 and 102 becomes 123,
    // which frees 101 and 102. Order is kept because the new numbers only rise.
    std::uint32_t next = a + b;
    for (const std::uint32_t marker : markers) {
        if (marker <= a) {
            renumbered[marker] = marker;
        } else {
            renumbered[marker] = next;
            next += 20;
        }
    }
    Core_packet_list delta;
    // Metapart and parts are renumbered in one delta with the same mapping. A part left out would
    // hold its music under measure numbers that no longer match the metapart.
    renumberMarkersInPart(set, document.metapart(), renumbered, delta);
    for (Score_part& part : document.partsVector())
        renumberMarkersInPart(set, part, renumbered, delta);
    set.applyDelta(document, delta);
}

std::uint32_t addPasteMarkers(UI_clipboard_set& set, Score_model& document, const UI_clipboard_staff& entry,
                              const Score_pos& start, std::uint32_t already_added, bool share_added)
{
    Score_part& metapart = document.metapart();
    const std::uint32_t n = start.m_marker;
    const bool has = metapart.hasMarker(n);
    std::uint32_t needed = entry.measureCount();
    // A measure count of 0 means the copy stays within one measure, which normally needs no new
    // ones.
    if (needed == 0 && oneMeasureNeedsNothing(metapart, entry, start))
        return 0;
    Score_part* part = document.findPart(entry.m_dest.m_part_id);
    if (part == nullptr)
        return 0;
    const std::uint8_t dest_staff = entry.m_dest.m_staff_num;

    // Looks for music of the destination at or after start in the paste measure. Such a remainder
    // has to move behind the pasted music, which costs one extra measure however many packets it
    // has.
    bool occupied = false;
    if (has && !part->isMetapart()) {
        Score_part_filter filter;
        filter.setMarker(n);
        Score_part_cursor cursor = part->cursorFiltered(filter);
        while (cursor.stepForward()) {
            const Core_packet& packet = *cursor.packet();
            if (positionBefore(cursor.position(), start) || packet.type() == PACKET_MARKER_POINT ||
                packet.type() == PACKET_TIE)
                continue;
            // For a single-staff destination, other staves and rests do not make the measure
            // occupied. With staff 0 they do.
            if (dest_staff != 0 && packet.canHaveProperty(PROP_STAFF) &&
                (numberOr(packet, PROP_STAFF, 1) != dest_staff || packet.type() == PACKET_REST))
                continue;
            occupied = true;
            ++needed;
            break;
        }
    }

    std::uint32_t free = 0;
    const bool last = n == metapart.lastMarker();
    if (share_added) {
        // Measures added for earlier entries serve this one too: needing 3 with 2 already added
        // leaves 1 to add.
        free = already_added;
    } else if (has && !last) {
        Score_pos next(0, 0, 1, 0);
        if (hasRuns(entry))
            next = findNextOccupiedPosition(set, *part, dest_staff, start, entry.voicesUsed());
        // Counts the measures between the paste measure and the next occupied one. Pasting in 100,
        // with 101 to 103 following and a note in 103, gives 2 free measures.
        for (std::uint32_t m = findNextMarker(metapart, n); m != kNoMarker; m = findNextMarker(metapart, m)) {
            if (next.m_marker != kNoMarker && m >= next.m_marker)
                break;
            ++free;
        }
    }
    if (needed <= free)
        return 0;
    const std::uint32_t add = needed - free;

    std::uint32_t insertion = 0;
    if (has) {
        // New measures go in after the free ones. With 2 free after 100, insertion steps from 101
        // over 102 to 103; running out of measures means appending at the end.
        insertion = findNextMarker(metapart, n);
        for (std::uint32_t i = 0; i < free && insertion != kNoMarker; ++i)
            insertion = findNextMarker(metapart, insertion);
    }
    std::uint32_t previous = 0;
    if (insertion == kNoMarker) {
        previous = metapart.lastMarker();
    } else {
        previous = findPreviousMarker(metapart, insertion);
        if (previous < n) {
            logMessage(kLogErrors, u"addPasteMarkers: prev_marker should not before the paste_pos");
            return 0;
        }
        // Between two markers lie insertion - previous - 1 unused numbers. Between 100 and 103 two
        // new measures fit, while three need renumbering, where add + 1 frees exactly 101 to 103.
        // The insertion marker then has a new number and must be looked up again; previous keeps
        // its own.
        if (add >= insertion - previous) {
            makeRoomForMarkers(set, document, previous, add + 1);
            insertion = findNextMarker(metapart, previous);
        }
    }
    // The index is taken after any renumbering, since the insertion marker is looked up by its
    // current number.
    std::size_t index = 0;
    if (insertion == kNoMarker)
        index = endIndex(metapart);
    else
        indexOfMarker(metapart, insertion, index);
    // New numbers follow the previous marker one by one; a score without measures starts at 100.
    const std::uint32_t first = previous != 0 ? previous + 1 : 100;
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_METAPART, 1));
    delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    for (std::uint32_t i = 0; i < add; ++i)
        delta.pushBack(markerPoint(first + i));
    set.applyDelta(document, delta);

    if (has && occupied) {
        // The remainder moves in all parts, not just the destination, so music that sounded
        // together stays in the same measure.
        for (Score_part& each : document.partsVector()) {
            std::set<std::uint32_t> indexes;
            std::vector<Core_packet> copies;
            Indexed_walk walk(each.packetList(), each.cursorAtMarker(n));
            while (walk.step()) {
                if (walk.cursor().currentMarker() != n)
                    break;
                Core_packet& packet = walk.packet();
                // The marker point and the music before start stay in the paste measure; only the
                // rest is copied out.
                if (packet.type() == PACKET_MARKER_POINT || positionBefore(walk.cursor().position(), start))
                    continue;
                Core_packet copy = packet;
                // Offsets become relative to the new measure: with start at 2/4, a packet at 3/4
                // moves to 1/4. At a start count of 0 they are already right.
                if (start.m_count != 0 && copy.canHaveProperty(PROP_SPECIFIC_COUNT)) {
                    Score_dur at(numberOr(copy, PROP_SPECIFIC_COUNT, 0),
                                 std::max(1u, numberOr(copy, PROP_SPECIFIC_DIVIS, 1)));
                    const Score_dur from(start.m_count, std::max(1u, start.m_divis));
                    if (!durLess(at, from)) {
                        at = subtractDurations(at, from);
                        reduceDuration(at);
                        copy.setUInt32(PROP_SPECIFIC_COUNT, at.m_count);
                        copy.setUInt32(PROP_SPECIFIC_DIVIS, at.m_divis);
                    }
                }
                indexes.insert(walk.index());
                copies.push_back(copy);
            }
            if (indexes.empty())
                continue;
            Core_packet_list move;
            move.pushBack(control(PROP_DELTA_EDIT_PART, each.partId()));
            appendPacketDeletions(indexes, 0u, move);
            // The remainder is deleted and written again under the last added marker. With first =
            // 101 and add = 3 it goes to 103, behind the measures made for the copy.
            move.pushBack(markerPoint(first + add - 1));
            for (const Core_packet& copy : copies)
                move.pushBack(copy);
            set.applyDelta(document, move);
        }
    }
    // UI_clipboard_set::paste adds this count to its total, which later entries receive as
    // already_added.
    return add;
}

std::uint32_t addReplaceMarkers(UI_clipboard_set& set, Score_model& document, const UI_clipboard_staff& entry,
                                const Score_pos& start)
{
    Score_part& metapart = document.metapart();
    const std::uint32_t n = start.m_marker;
    const bool has = metapart.hasMarker(n);
    // Unlike an insert, a replace does not ask whether following measures are occupied, as their
    // content in the entry's range is cleared before pasting.
    const std::uint32_t needed = entry.measureCount();
    if (needed == 0 && oneMeasureNeedsNothing(metapart, entry, start))
        return 0;
    std::uint32_t available = 0;
    if (has && n != metapart.lastMarker()) {
        // Counting stops once there are enough. Needing 3 with only 1 measure following leaves 2
        // to append.
        for (std::uint32_t m = findNextMarker(metapart, n); m != kNoMarker && available < needed;
             m = findNextMarker(metapart, m))
            ++available;
    }
    if (available >= needed && has)
        return 0;
    const std::uint32_t add = needed - available;
    const std::uint32_t last = metapart.lastMarker();
    // Appending after the highest place in the score needs no gap between markers, so nothing is
    // renumbered here.
    const std::uint32_t first = last != 0 ? last + 1 : 100;
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_METAPART, 1));
    delta.pushBack(control(PROP_DELTA_MOVE, endIndex(metapart)));
    for (std::uint32_t i = 0; i < add; ++i)
        delta.pushBack(markerPoint(first + i));
    set.applyDelta(document, delta);
    return add;
}

void clearMeasuresForReplace(UI_clipboard_set& set, Score_model& document, const UI_clipboard_staff& original,
                             const Score_pos& start, bool replace)
{
    const UI_clipboard_staff entry = original;
    if (!entry.m_paste)
        return;
    const std::int32_t part_id = entry.m_dest.m_part_id;
    Score_part* part = document.findPart(part_id);
    if (part == nullptr) {
        logMessage(kLogErrors, u"clearMeasuresForReplace: part %d not found in destination score", part_id);
        return;
    }
    // The metapart is left untouched in both modes: its measures and signatures are shared by all
    // parts.
    if (part->isMetapart())
        return;
    if (start.m_marker == kNoMarker) {
        logMessage(kLogErrors, u"clearMeasuresForReplace: part %d paste: paste position starts at NULL MARKER",
                   part_id);
        return;
    }
    Score_pos end = start;
    const std::uint32_t needed = entry.measureCount();
    // The end is found by stepping over the entry's measures and then adding its first content.
    // From 1/4, a copy of 2/4 inside one measure ends at 3/4; with a measure count of 2 from
    // marker 100, counting starts again at offset 0 two measures later. Running out of measures
    // leaves an end without a marker.
    if (needed != 0) {
        std::uint32_t marker = start.m_marker;
        for (std::uint32_t i = 0; i < needed && marker != kNoMarker; ++i)
            marker = findNextMarker(document.metapart(), marker);
        end = Score_pos(marker, 0, 1, 0);
    }
    const Score_dur end_offset = addDurations(Score_dur(end.m_count, std::max(1u, end.m_divis)), entry.firstContent());
    end.m_count = end_offset.m_count;
    end.m_divis = end_offset.m_divis;
    const std::uint8_t dest_staff = entry.m_dest.m_staff_num;

    if (replace) {
        Score_selection target;
        target.m_from_pos = start;
        target.m_to_pos = end;
        target.m_part_id = part_id;
        target.m_staff_num = dest_staff;
        // Caps the data staff at the part's staff count; staff 0, the whole part, stays 0.
        target.m_data_staff_num = std::min<std::uint8_t>(dest_staff, part->staffCount());
        const bool same =
            start.m_marker == end.m_marker && compareOffsets(start, end) == 0 && start.m_grace_num == end.m_grace_num;
        // An empty range is not passed on, so an entry that covers no time clears nothing.
        if (!same)
            set.clearStaffRange(document, target, false);
        return;
    }

    const std::set<std::uint8_t> voices = entry.voicesUsed();
    std::set<std::uint32_t> rests;
    // Walks from the start of the part, so that the collected indexes can be used directly as
    // packet positions in the deletion delta.
    Indexed_walk walk(part->packetList(), part->cursor());
    while (walk.step()) {
        const Score_pos position = walk.cursor().position();
        if (position.m_marker == kNoMarker || positionBefore(position, start))
            continue;
        // An end without a marker sets no limit; the walk then runs to the first packet that is
        // neither a rest nor a marker point.
        if (end.m_marker != kNoMarker && positionBefore(end, position))
            break;
        const Core_packet& packet = walk.packet();
        if (packet.type() == PACKET_MARKER_POINT)
            continue;
        // This test comes before the staff and voice filters, so a note on any staff ends the
        // search. Rests behind it stay.
        if (packet.type() != PACKET_REST)
            break;
        // The end itself is excluded: with an end at 3/4, a rest at 2/4 can go and one at 3/4
        // stays.
        if (end.m_marker != kNoMarker && !positionBefore(position, end))
            break;
        if (dest_staff != 0 && packet.canHaveProperty(PROP_STAFF) && numberOr(packet, PROP_STAFF, 1) != dest_staff)
            continue;
        // Rests in voices the copy does not use are kept, so those voices stay filled.
        if (packet.canHaveProperty(PROP_VOICE) &&
            voices.count(static_cast<std::uint8_t>(numberOr(packet, PROP_VOICE, 1))) == 0)
            continue;
        rests.insert(walk.index());
    }
    // Without rests to delete no delta is applied, and the journal gains no entry.
    if (rests.empty())
        return;
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(part_id)));
    appendPacketDeletions(rests, 0u, delta);
    set.applyDelta(document, delta);
}
