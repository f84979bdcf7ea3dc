/*
 * Sizes a part's cached maps and answers questions across them, without building any of their
 * contents. The collectors and the id search run over the lists of all staffs in index order, so
 * the lower staff comes first. The guitar technique query filters by measure and code, then sorts
 * what it gathered. Pairs are handed out as copies, so a result does not follow a later rebuild of
 * the maps.
 */
#include "score/document/score_part_maps.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"

namespace {

// The region reaches into measure marker: it starts at or before the
// measure's end and ends inside it or later (an end at the very start of the
// measure, grace 0, does not count).
bool reachesInto(const TRegion_pair& pair, std::uint32_t marker)
{
    // For a region ending at the very start of measure 6 this is true for measure 5 and false for
    // 6. A region without an end marker reaches into no measure.
    const Score_pos measure_end(marker, kMeasureEndCount, 1, 0);
    const bool starts_before_end = pair.m_start_pos < measure_end || positionsEqual(pair.m_start_pos, measure_end);
    const Score_pos& end = pair.m_end_pos;
    const bool ends_inside =
        end.m_marker != kNoMarker &&
        (end.m_marker > marker || (end.m_marker == marker && (end.m_count != 0 || end.m_grace_num >= 1)));
    return starts_before_end && ends_inside;
}

}  // namespace

// Each vector is tested by itself because a plain resize to a smaller count would drop the maps of
// the upper staffs. Growing may move the elements, so references taken earlier from the per-staff
// getters must not be kept across this call.
void Score_part_maps::sizeForStaffs(std::uint8_t staff_count)
{
    if (clef_maps.size() < staff_count)
        clef_maps.resize(staff_count);
    if (keysig_maps.size() < staff_count)
        keysig_maps.resize(staff_count);
    if (timesig_maps.size() < staff_count)
        timesig_maps.resize(staff_count);
}

std::set<std::uint32_t> Score_part_maps::usedTrackRefs() const
{
    std::set<std::uint32_t> refs;
    for (const auto& map : instrument_maps) {
        for (const auto& entry : map.entries())
            refs.insert(entry.second.m_track_ref);
    }
    return refs;
}

void Score_part_maps::collect(const std::vector<Score_region_list>& lists, TRegion_set& out)
{
    out.clear();
    for (const Score_region_list& list : lists)
        out.insert(list.m_pairs.begin(), list.m_pairs.end());
}

void Score_part_maps::collect(const Score_region_list& list, TRegion_set& out)
{
    out.clear();
    out.insert(list.m_pairs.begin(), list.m_pairs.end());
}

bool Score_part_maps::find(const std::vector<Score_region_list>& lists, std::uint16_t region_id, std::uint32_t objnum,
                           TRegion_pair& out)
{
    // Remembers the first pair with the right id in case no objnum matches. With id 7 under
    // objnums 40 and 90, asking for 90 gives the second pair, and asking for 55 gives the first.
    // When the id is absent, out is left untouched.
    const TRegion_pair* first = nullptr;
    for (const Score_region_list& list : lists) {
        for (const TRegion_pair& pair : list.m_pairs) {
            if (pair.m_region_id != region_id)
                continue;
            if (objnum == 0 || pair.m_objnum == objnum) {
                out = pair;
                return true;
            }
            first = first != nullptr ? first : &pair;
        }
    }
    if (first == nullptr)
        return false;
    out = *first;
    return true;
}

void Score_part_maps::guitarTechniqueRegions(Score_region_list& out, std::uint32_t marker, std::int32_t technique,
                                             std::uint8_t staff_count)
{
    out.clear();
    // The test against 0 ends the loop when the 8-bit counter wraps; with a count of 255 the first
    // condition alone would hold forever.
    for (std::uint8_t staff = 1; staff <= staff_count && staff != 0; ++staff) {
        for (const TRegion_pair& pair : guitartechMap(staff).m_pairs) {
            if (marker != kNoMarker && !reachesInto(pair, marker))
                continue;
            // A start packet without the property keeps the code for none, so a query for that
            // code finds it.
            std::uint16_t code = ENUM_GUITAR_TECHNIQUE_NONE;
            if (pair.m_start_pkt.canHaveProperty(PROP_GUITAR_TECHNIQUE))
                pair.m_start_pkt.getEnumCode(PROP_GUITAR_TECHNIQUE, code);
            if (code == technique)
                out.m_pairs.push_back(pair);
        }
    }
    // The pairs were gathered staff by staff, so they need sorting to stand in one common order.
    out.sort();
}
