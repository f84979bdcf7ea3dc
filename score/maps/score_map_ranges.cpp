#include "score/maps/score_map_ranges.h"

#include "core/core_property_ids.h"
#include "score/maps/score_range_maps.h"
#include "score/maps/score_region_builders.h"
#include "score/queries/score_measure_queries.h"

#include <iterator>
#include <list>
#include <map>
#include <vector>

namespace {

bool samePosition(const Score_pos& a, const Score_pos& b)
{
    return a.m_marker == b.m_marker && a.m_count == b.m_count && a.m_divis == b.m_divis &&
           a.m_grace_num == b.m_grace_num;
}

// A run covers the measures from its start marker through its end marker;
// with the metapart's measures in order, exactly the measures that rest.
bool inRun(const std::list<TRegion_pair>& runs, std::uint32_t marker)
{
    for (const TRegion_pair& run : runs) {
        if (run.m_start_pos.m_marker > marker)
            return false;
        if (marker <= run.m_end_pos.m_marker)
            return true;
    }
    return false;
}

struct Remark {
    TRegion_pair* m_hairpin;
    std::uint8_t m_staff;
    bool m_ends_on_note;
};

// The new flags of the hairpins whose m_next_pos lies in marker, from the
// part's "Notes" of their staff in that measure. False when the measure's
// positions cannot be read as a walk from the list's head reads them.
bool remarkMeasure(Score_part& part, std::uint32_t marker, std::vector<Remark>& remarks)
{
    const Core_packet_node* point = part.cachedMarkerNode(marker);
    if (point == nullptr)
        return true;  // no notes in the measure: no hairpin ends on one
    // The cursor keeps the LCM of an earlier "Marker point" where this one
    // has none; a walk that starts here would not.
    std::uint32_t lcm = 0;
    if (point->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm) != kPacketOk || lcm == 0)
        return false;
    for (std::uint8_t staff = 1; staff <= kHairpinMarkedStaffs; ++staff) {
        Score_part_filter filter = Score_part_filter::ofType(PACKET_NOTES);
        filter.setStaff(staff);
        filter.setMarker(marker);
        for (Score_part_cursor cursor = part.cursorAtMarkerFiltered(marker, filter); cursor.stepForward();) {
            const Score_pos start = cursor.position();
            const Score_pos end = noteEnd(*cursor.packet(), start);
            for (Remark& remark : remarks)
                if (remark.m_staff == staff && positionAtOrBefore(remark.m_hairpin->m_start_pos, start) &&
                    liesInNote(remark.m_hairpin->m_next_pos, start, end))
                    remark.m_ends_on_note = true;
        }
    }
    return true;
}

}  // namespace

bool restingRunsHold(Score_document& document, Score_part& part, const Score_marker_set& measures)
{
    Score_part& metapart = document.metapart();
    if (!metapart.measuresInOrder())
        return false;
    const std::list<TRegion_pair>& runs = part.maps().resting_map.m_pairs;
    // Only a run that is open at the last measure ends at the score's end.
    if (!runs.empty() && runs.back().m_end_pos.m_marker == metapart.lastMarker() &&
        !samePosition(runs.back().m_end_pos, endPos(metapart)))
        return false;
    for (const std::uint32_t marker : measures) {
        if (!metapart.hasMarker(marker))
            continue;  // the runs follow the metapart's measures alone
        const Core_packet_node* own = part.cachedMarkerNode(marker);
        const bool rests = own == nullptr || !countsItems(own->m_packet);
        if (rests != inRun(runs, marker))
            return false;
    }
    return true;
}

bool rebuildMbarRestsAround(Score_document& document, Score_part& part, const Score_marker_set& metapart_measures)
{
    Score_part& metapart = document.metapart();
    if (!metapart.measuresInOrder())
        return false;
    if (part.isMetapart())
        return true;
    std::list<TRegion_pair>& rests = part.maps().mbar_rest_map.m_pairs;
    // Runs are disjoint and in order, and each one's pieces start inside it.
    auto piece = rests.begin();
    for (const TRegion_pair& run : part.maps().resting_map.m_pairs) {
        const std::uint32_t first = run.m_start_pos.m_marker;
        const std::uint32_t last = run.m_end_pos.m_marker;
        const auto touched = metapart_measures.lower_bound(first);
        if (touched == metapart_measures.end())
            break;
        if (*touched > last)
            continue;
        while (piece != rests.end() && piece->m_start_pos.m_marker < first)
            ++piece;
        while (piece != rests.end() && piece->m_start_pos.m_marker <= last)
            piece = rests.erase(piece);
        std::list<TRegion_pair> pieces;
        appendMbarRestsOfRun(metapart, run, pieces);
        rests.splice(piece, pieces);
    }
    return true;
}

bool remarkHairpinsAround(Score_part& part, const Score_marker_set& measures)
{
    Score_part_maps& maps = part.maps();
    if (!maps.m_hairpins_settled || !part.measuresInOrder() || maps.hairpin_maps.size() <= kHairpinMarkedStaffs)
        return false;
    // The full marking scans each list up to the first hairpin that starts
    // after the note; that is every hairpin starting at or before it only
    // while the starts are ordered positions with a measure and a divisor.
    std::map<std::uint32_t, std::vector<Remark>> by_measure;
    for (std::uint8_t staff = 1; staff <= kHairpinMarkedStaffs; ++staff) {
        if (staff > 1 && part.maxVoiceSeen() < kFirstSecondStaffVoice)
            continue;  // never marked
        const TRegion_pair* previous = nullptr;
        for (TRegion_pair& hairpin : maps.hairpin_maps[staff].m_pairs) {
            const Score_pos& start = hairpin.m_start_pos;
            if (start.m_marker == kNoMarker || start.m_divis == 0)
                return false;
            if (previous != nullptr && previous->m_start_pos > start)
                return false;
            previous = &hairpin;
            if (measures.count(hairpin.m_next_pos.m_marker) != 0)
                by_measure[hairpin.m_next_pos.m_marker].push_back({&hairpin, staff, false});
        }
    }
    for (auto& [marker, remarks] : by_measure)
        if (!remarkMeasure(part, marker, remarks))
            return false;
    for (auto& [marker, remarks] : by_measure)
        for (const Remark& remark : remarks)
            remark.m_hairpin->m_ends_on_note = remark.m_ends_on_note;
    return true;
}

void settleHairpins(Score_part& part)
{
    Score_part_maps& maps = part.maps();
    maps.m_hairpins_settled = false;
    for (const Score_region_list& list : maps.hairpin_maps)
        for (const TRegion_pair& hairpin : list.m_pairs) {
            std::uint32_t objnum = 0;
            if (hairpin.m_end_pkt.getUInt32(PROP_SCORE_OBJNUM, objnum) != kPacketOk || objnum != hairpin.m_objnum)
                return;
        }
    maps.m_hairpins_settled = true;
}
