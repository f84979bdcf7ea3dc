// The paste engine: one copied staff rebuilt into its destination part as one
// delta, the stretch from the paste measure to the paste end's measure.
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_part_maps.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "ui/ui_clipboard_set.h"
#include "ui/ui_edit_deltas.h"
#include "ui/ui_entry_reads.h"
#include "util/log.h"

using entry_reads::numberOr;

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Rebuilds the measures of one destination part that a paste touches. pasteStaff collects the
// packets already there and the copied runs and items as position, voice and packet, sorts them
// into score order, puts marker points back in, and applies deletions and insertions as one delta.
// If the marker check then fails, the delta is taken back, otherwise its inverse goes to the
// clipboard set. Region ids are renewed before the items are placed, so the pasted ones don't
// collide with those in the part.
struct UI_paste_item {
    Score_pos m_pos;
    std::uint8_t m_voice = 0;
    Core_packet m_packet;
};

// Taken off every packet written by the paste, the destination's own ones included, so that no
// packet carries values worked out for its former place.
constexpr std::int32_t kDerivedProperties[] = {
    PROP_RHYTHMIC_COUNT,    PROP_RHYTHMIC_DIVIS,     PROP_RHYTHMIC_LCM,     PROP_RHYTHMIC_TOTAL,
    PROP_RHYTHMIC_BOUND,    PROP_RHYTHMIC_DURATION,  PROP_GRACE_NUMBER,     PROP_GRACE_GROUP_TOTAL,
    PROP_SCORE_OBJNUM,      PROP_BOX_OBJNUM,         PROP_MEASURE_NUMBER,   PROP_NUMBERING_SECTION,
    PROP_VOICES_SEEN,       PROP_CLEF_OFFSET,        PROP_TIE_IN_PITCHES,   PROP_TIE_OUT_PITCHES,
    PROP_TIE_IN_OBJNUMS,    PROP_TIE_OUT_OBJNUMS,    PROP_MEASNUM_TEXT,     PROP_BEAM_SIDE,
    PROP_PICKLE_DATA,
};

// Compares fractions by cross-multiplying, so 1/3 equals 2/6 (6 and 6) and 1/4 is before 1/3 (3
// and 4). The 64-bit products hold large counts, and a divisor of 0 is taken as 1.
int compareOffsets(const Score_pos& a, const Score_pos& b)
{
    const std::uint64_t left = std::uint64_t(a.m_count) * std::max(1u, b.m_divis);
    const std::uint64_t right = std::uint64_t(b.m_count) * std::max(1u, a.m_divis);
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Grace notes before the main note at one offset, smaller numbers first.
bool graceBefore(std::uint32_t a, std::uint32_t b)
{
    if (a == b)
        return false;
    // Number 0 is the main note and goes last: 2, 0, 1 sort as 1, 2, 0. Equal numbers are never
    // before each other, as the sort requires.
    if (a == 0 || b == 0)
        return a != 0;
    return a < b;
}

// Voices 1 to 4 belong to the first staff and 5 to 8 to the second. Voice 6 moved to staff 1
// becomes 2, voice 2 moved to staff 2 becomes 6; staff 0 leaves the voice alone.
std::uint8_t movedIntoStaff(std::uint8_t voice, std::uint8_t dest_staff)
{
    if (dest_staff == 1 && voice > 4)
        return voice - 4;
    if (dest_staff > 1 && voice <= 4)
        return voice + 4;
    return voice;
}

// Exchanges neighbours: 1 with 2, 3 with 4, 5 with 6. Voices must start at 1.
std::uint8_t swapped(std::uint8_t voice)
{
    return voice % 2 == 1 ? voice + 1 : voice - 1;
}

// Brings the packet's own offset in line with its new position, or removes it when the position
// has no marker. Types that can't hold the property are left unchanged.
void setSpecificOffset(Core_packet& packet, const Score_pos& position)
{
    if (!packet.canHaveProperty(PROP_SPECIFIC_COUNT))
        return;
    if (position.m_marker == kNoMarker) {
        packet.removeProperty(PROP_SPECIFIC_COUNT);
        packet.removeProperty(PROP_SPECIFIC_DIVIS);
        return;
    }
    packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis);
}

// Only logs; the caller decides whether to clamp the marker or drop the packet.
void logMarkerProblem(const char16_t* text, std::uint32_t marker, const Score_pos& start, const Score_pos& end)
{
    logMessage(kLogErrors, text);
    logMessage(kLogErrors, u"PROBLEM MARKER: %d", marker);
    logMessage(kLogErrors, u"PASTE RANGE: %d - %d", start.m_marker, end.m_marker);
}

// The region list a pasted region of this type draws its new id from.
Score_region_list* regionListFor(Score_part& part, std::int32_t type, std::uint8_t staff)
{
    Score_part_maps& maps = part.maps();
    switch (type) {
    case PACKET_SLUR:
        return &maps.slurMap(staff);
    case PACKET_HAIRPIN:
        return &maps.hairpinMap(staff);
    case PACKET_PHRASE:
        return &maps.phraseMap(staff);
    case PACKET_GUITAR_TECHNIQUE:
        return &maps.guitartechMap(staff);
    case PACKET_OCTAVE:
        // Octave regions have one list for the whole part; the other types have one for each
        // staff.
        return &maps.octaveMap();
    default:
        return nullptr;
    }
}

// Fresh region ids for the entry's region items, the two ends of one region
// alike. False, logged, when a list has no id left.
bool renumberRegions(Score_part& part, UI_clipboard_staff& entry)
{
    // Keyed by type, staff and old id. Both ends of slur 3 on a staff find the same entry and get
    // the same new id, while hairpin 3 gets one of its own.
    std::map<std::tuple<std::int32_t, std::uint8_t, std::uint16_t>, std::uint16_t> renamed;
    for (UI_clipboard_item& item : entry.m_items) {
        Core_packet& packet = item.m_packet;
        if (item.m_measure_start || !packet.canHaveProperty(PROP_REGION_ID))
            continue;
        const auto old_id = static_cast<std::uint16_t>(numberOr(packet, PROP_REGION_ID, 0));
        if (!packet.canHaveProperty(PROP_STAFF)) {
            logMessage(kLogErrors, u"Paste: packet has region id but no PROP_STAFF");
            continue;
        }
        const auto staff = static_cast<std::uint8_t>(numberOr(packet, PROP_STAFF, 1));
        const auto key = std::make_tuple(packet.type(), staff, old_id);
        auto found = renamed.find(key);
        if (found == renamed.end()) {
            std::uint16_t fresh = 0;
            if (Score_region_list* list = regionListFor(part, packet.type(), staff)) {
                fresh = list->freeRegionId();
                if (fresh == 0) {
                    logMessage(kLogErrors, u"Paste: part %u has no free region id left; nothing pasted", part.partId());
                    return false;
                }
                // Nothing has been inserted in the part yet, so the id is reserved at once;
                // otherwise the next region could be given the same one.
                list->reserveRegionId(fresh);
            }
            found = renamed.emplace(key, fresh).first;
        }
        // Changes the clipboard entry itself; pasteStaff then copies its items with the new ids.
        packet.setUInt16(PROP_REGION_ID, found->second);
    }
    return true;
}

}  // namespace

void stripDerivedProperties(Core_packet& packet)
{
    for (const std::int32_t property : kDerivedProperties)
        if (packet.hasProperty(property))
            packet.removeProperty(property);
}

// Returns true also when there is nothing to paste. On false this staff's change is not in the
// document, but staves pasted before it are; taking those back is up to paste. The end is written
// before the later checks, so it can be set even on failure.
bool pasteStaff(UI_clipboard_set& set, Score_model& document, UI_clipboard_staff& entry, Score_pos& start,
                Score_pos& end, bool /*keep_start*/)
{
    if (!entry.m_paste)
        return true;
    const std::int32_t part_id = entry.m_dest.m_part_id;
    Score_part* part = document.findPart(part_id);
    if (part == nullptr) {
        logMessage(kLogErrors, u"pasteStaff: part %d not found in destination score", part_id);
        return false;
    }
    if (start.m_marker == kNoMarker) {
        logMessage(kLogErrors, u"pasteStaff: part %d paste: paste position starts at NULL MARKER", part_id);
        return false;
    }
    Score_part& metapart = document.metapart();
    const bool is_metapart = part_id == 0;
    const std::uint8_t dest_staff = entry.m_dest.m_staff_num;

    end = start;
    // Steps one marker per copied measure. From marker 7 with two measures and markers 7, 8, 9 in
    // the metapart, the end is 9. If the score runs out first, the last marker is used.
    for (std::uint32_t n = entry.measureCount(); n > 0; --n) {
        const std::uint32_t next = findNextMarker(metapart, end.m_marker);
        if (next == kNoMarker) {
            end.m_marker = metapart.lastMarker();
            break;
        }
        end.m_marker = next;
    }
    // The end's offset is the start's plus the entry's first content. It is only reported to the
    // caller: the stretch to rebuild is bounded by markers alone.
    const Score_dur first_content = entry.firstContent();
    const Score_dur end_offset = addDurations(Score_dur(start.m_count, start.m_divis), first_content);
    end.m_count = end_offset.m_count;
    end.m_divis = end_offset.m_divis;

    // The stretch to rebuild.
    std::vector<UI_paste_item> merge;
    // List indexes of the packets to take out. The whole measures from start to end are deleted
    // and written again, merged with the pasted content.
    std::set<std::uint32_t> delete_set;
    std::uint32_t first_index = 0;
    bool first_found = false;
    std::uint32_t previous_marker = 0;
    const Core_packet_list& list = part->packetList();
    const Core_packet_node* node = list.firstNode();
    std::uint32_t index = 0;
    bool walked = false;
    Score_part_cursor cursor = part->cursor();
    while (cursor.stepForward()) {
        // The list index of the cursor's packet.
        if (walked) {
            // Step past the packet handled last, so that the search below begins at the next one.
            node = node->m_next;
            ++index;
        }
        walked = true;
        // The cursor need not stop at each packet of the list, so the index follows by comparing
        // addresses until both are at the same packet.
        while (node != list.endNode() && &node->m_packet != cursor.packet()) {
            node = node->m_next;
            ++index;
        }
        const std::uint32_t marker = cursor.currentMarker();
        if (marker < start.m_marker) {
            // The highest marker ahead of the paste; the check on the output refuses markers that
            // don't come after it.
            previous_marker = std::max(previous_marker, marker);
            continue;
        }
        if (marker > end.m_marker)
            break;
        if (!first_found) {
            // The first packet of the stretch gives the index at which the new content goes in.
            first_index = index;
            first_found = true;
        }
        delete_set.insert(index);
        const Core_packet& packet = *cursor.packet();
        // Marker points are deleted but not carried over, since a new one is made for each measure
        // after the sort. The metapart keeps its own.
        if (packet.type() == PACKET_MARKER_POINT && !is_metapart)
            continue;
        merge.push_back(UI_paste_item{cursor.position(), cursor.noteVoice(), packet});
    }
    if (!first_found)
        first_index = walked ? index : 0;

    // Runs.
    std::uint32_t current = start.m_marker;
    bool first_measure = true;
    // Shared by the run and item passes. When the measures run out, the position stays at the end
    // marker and the problem is logged, so surplus content lands in the last measure.
    auto advance = [&] {
        first_measure = false;
        current = findNextMarker(metapart, current);
        if (current == kNoMarker || current > end.m_marker) {
            logMarkerProblem(u"MARKERS - wanting to go past end paste marker", current, start, end);
            current = end.m_marker;
        }
    };
    // Only the first measure is shifted by the paste offset. With a start at 1/4, an item at 1/4
    // lands at 1/2 in the first measure but stays at 1/4 in the next.
    auto placeAt = [&](Score_dur offset) {
        if (!first_measure)
            return Score_pos(current, offset.m_count, offset.m_divis, 0);
        const Score_dur at = addDurations(Score_dur(start.m_count, start.m_divis), offset);
        return Score_pos(start.m_marker, at.m_count, at.m_divis, 0);
    };
    for (const UI_clipboard_run& run : entry.m_runs) {
        if (run.m_measure_start) {
            advance();
            continue;
        }
        // With destination staff 0 the voices keep their staves, so a run in voices 5 and up is
        // dropped when the part has just one staff.
        const std::uint8_t run_staff = run.m_voice > 4 ? 2 : 1;
        if (dest_staff == 0 && run_staff > part->staffCount())
            continue;
        Score_dur offset = run.m_offset;
        for (const Core_packet_node* node = run.m_packets.firstNode(); node != run.m_packets.endNode();
             node = node->m_next) {
            Core_packet copy = node->m_packet;
            auto voice = static_cast<std::uint8_t>(numberOr(copy, PROP_VOICE, 1));
            const bool carries_voice = copy.canHaveProperty(PROP_VOICE);
            // Swapping wins over a fixed voice, and the move into the staff comes last so that the
            // result fits it: voice 1 swapped and moved to staff 2 goes 1, 2, 6.
            if (set.m_swap_voices && carries_voice)
                voice = swapped(voice);
            else if (set.m_paste_voice != 0 && carries_voice)
                voice = set.m_paste_voice;
            if (dest_staff != 0) {
                if (copy.canHaveProperty(PROP_STAFF))
                    copy.setUInt8(PROP_STAFF, dest_staff);
                if (carries_voice)
                    voice = movedIntoStaff(voice, dest_staff);
            }
            if (carries_voice)
                copy.setUInt8(PROP_VOICE, voice);
            merge.push_back(UI_paste_item{placeAt(offset), voice, copy});
            // Packets in a run follow each other: two of duration 1/4 from offset 0 stand at 0 and
            // 1/4, and the next at 1/2. Packets without a duration leave the offset where it is.
            if (node->m_packet.canHaveProperty(PROP_DURATION_COUNT))
                offset = addDurations(offset, Score_dur(numberOr(node->m_packet, PROP_DURATION_COUNT, 0),
                                                        std::max(1u, numberOr(node->m_packet, PROP_DURATION_DIVIS, 1))));
        }
    }

    // Items, with fresh region ids unless they are kept.
    if (!set.m_keep_region_ids && !renumberRegions(*part, entry))
        return false;
    // The items are counted from the paste measure again, so the state that the run pass moved on
    // is reset.
    current = start.m_marker;
    first_measure = true;
    for (const UI_clipboard_item& item : entry.m_items) {
        if (item.m_measure_start) {
            advance();
            continue;
        }
        Core_packet copy = item.m_packet;
        if (dest_staff == 0 && packetStaff(copy) > part->staffCount())
            continue;
        // Clefs are pasted only from handwriting; a clef in any other copy is left behind.
        if (copy.type() == PACKET_CLEF && !entry.m_from_handwriting)
            continue;
        if (copy.canHaveProperty(PROP_ATTACHED_VOICE)) {
            auto voice = static_cast<std::uint8_t>(numberOr(copy, PROP_ATTACHED_VOICE, 1));
            if (set.m_swap_voices)
                voice = swapped(voice);
            else if (set.m_paste_voice != 0)
                voice = set.m_paste_voice;
            if (dest_staff != 0)
                voice = movedIntoStaff(voice, dest_staff);
            copy.setUInt8(PROP_ATTACHED_VOICE, voice);
        } else if (!set.m_swap_voices && set.m_paste_voice != 0 && copy.canHaveProperty(PROP_APPLY_TO_VOICE)) {
            // Indexed by the paste voice. Slot 0 repeats voice 1 and takes voices above 4, which
            // keeps the index inside the table.
            static constexpr std::uint16_t kApplyTo[] = {ENUM_APPLY_TO_VOICE_STAFF_VOICE_1, ENUM_APPLY_TO_VOICE_STAFF_VOICE_1,
                                                         ENUM_APPLY_TO_VOICE_STAFF_VOICE_2, ENUM_APPLY_TO_VOICE_STAFF_VOICE_3,
                                                         ENUM_APPLY_TO_VOICE_STAFF_VOICE_4};
            copy.setEnumCode(PROP_APPLY_TO_VOICE, kApplyTo[set.m_paste_voice <= 4 ? set.m_paste_voice : 0]);
        }
        if (dest_staff != 0) {
            if (copy.canHaveProperty(PROP_STAFF))
                copy.setUInt8(PROP_STAFF, dest_staff);
            if (copy.canHaveProperty(PROP_VOICE))
                copy.setUInt8(PROP_VOICE, movedIntoStaff(static_cast<std::uint8_t>(numberOr(copy, PROP_VOICE, 1)),
                                                         dest_staff));
        }
        const Score_pos position = placeAt(item.m_offset);
        // The copy still holds the offset from its source, so it is rewritten to match where the
        // item now stands.
        setSpecificOffset(copy, position);
        // Voice 0 puts the item ahead of the notes of its measure, whose voices start at 1.
        merge.push_back(UI_paste_item{position, 0, copy});
    }
    // With nothing to write, the document is left as it is and the collected deletions are not
    // applied.
    if (merge.empty())
        return true;

    // Order is measure, voice, offset, then grace number, so a measure holds one voice after
    // another. The sort must be stable: at equal keys, packets already in the part stay before
    // pasted ones and both keep their order.
    std::stable_sort(merge.begin(), merge.end(), [](const UI_paste_item& a, const UI_paste_item& b) {
        if (a.m_pos.m_marker != b.m_pos.m_marker)
            return a.m_pos.m_marker < b.m_pos.m_marker;
        if (a.m_voice != b.m_voice)
            return a.m_voice < b.m_voice;
        const int offsets = compareOffsets(a.m_pos, b.m_pos);
        if (offsets != 0)
            return offsets < 0;
        return graceBefore(a.m_pos.m_grace_num, b.m_pos.m_grace_num);
    });
    if (!is_metapart) {
        std::vector<UI_paste_item> marked;
        marked.reserve(merge.size() * 2);
        std::uint32_t last = kNoMarker;
        for (UI_paste_item& record : merge) {
            // A marker point goes before the first record of each measure: records in measures 7,
            // 7, 8 become point 7, two records, point 8, one record.
            if (marked.empty() || record.m_pos.m_marker != last) {
                last = record.m_pos.m_marker;
                std::uint32_t marker = last;
                if (marker > end.m_marker) {
                    logMarkerProblem(u"MARKERS - Trying to set marker past the paste end position!", marker, start,
                                     end);
                    marker = end.m_marker;
                }
                Core_packet point(PACKET_MARKER_POINT);
                point.setUInt32(PROP_MARKER, marker);
                marked.push_back(UI_paste_item{Score_pos(marker, 0, 1, 0), 0, point});
            }
            marked.push_back(std::move(record));
        }
        merge = std::move(marked);
    }

    // The output, with the marker checks.
    std::vector<const Core_packet*> output;
    std::set<std::uint32_t> accepted;
    std::uint32_t previous_accepted = 0;
    for (const UI_paste_item& record : merge) {
        if (record.m_packet.type() == PACKET_MARKER_POINT) {
            const std::uint32_t m = numberOr(record.m_packet, PROP_MARKER, 0);
            const char16_t* problem = nullptr;
            // A marker point without a number reads as 0 and is refused here too, since
            // previous_marker is at least 0.
            if (m <= previous_marker)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to paste a marker <= the marker previous to the "
                          u"paste start.";
            else if (m < start.m_marker)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to paste a marker < the paste start pos marker.";
            else if (m > end.m_marker)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to paste a marker > paste end marker.";
            else if (accepted.count(m) != 0)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to insert duplicate marker.";
            else if (m < previous_accepted)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to paste a marker out of order (problem with in "
                          u"packets being pasted in).";
            if (problem != nullptr) {
                logMarkerProblem(problem, m, start, end);
                // Only the marker point is dropped; the records after it are still written.
                continue;
            }
            accepted.insert(m);
            previous_accepted = m;
        }
        // These point into merge, which must not be changed or resized until the delta is built.
        output.push_back(&record.m_packet);
    }

    // The delta reads in order: select the part, delete the old stretch, select again, move to the
    // insertion index, then the new packets.
    Core_packet select(PACKET_DELTA_CONTROL);
    if (is_metapart)
        select.setBool(PROP_DELTA_EDIT_METAPART, true);
    else
        select.setInt(PROP_DELTA_EDIT_PART, part_id);
    Core_packet_list delta;
    delta.pushBack(select);
    if (!delete_set.empty()) {
        appendPacketDeletions(delete_set, 0u, delta);
        delta.pushBack(select);
    }
    Core_packet move(PACKET_DELTA_CONTROL);
    // The index was counted before the deletions but still holds after them, because no deleted
    // packet lies ahead of it.
    move.setInt(PROP_DELTA_MOVE, static_cast<std::int32_t>(first_index));
    delta.pushBack(move);
    for (const Core_packet* packet : output) {
        Core_packet written = *packet;
        stripDerivedProperties(written);
        delta.pushBack(written);
    }
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    // Markers are checked on the whole document, which is possible only once the delta is in; the
    // inverse just received is the way back.
    if (!validateMarkers(document)) {
        logMessage(kLogErrors, u"MARKERS - Pasting into part %u, marker sequence made invalid.", part_id);
        logMessage(kLogErrors, u"MARKERS - FAILURE -");
        // The document stays valid: the change is taken back and not recorded.
        Core_packet_list unused;
        document.applyDelta(inverse, unused, false);
        return false;
    }
    // Reached only when the check passed, so the journal that paste plays back or turns into an
    // undo step holds no staff that was already taken back.
    set.recordInverse(document, std::move(inverse));
    return true;
}
