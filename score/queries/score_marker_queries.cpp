// Marker-cache steps, measure length and sequence links of a part.
#include "score/queries/score_marker_queries.h"

#include "core/core_property_ids.h"
#include "util/log.h"

#include <iterator>

std::uint32_t findNextMarker(const Score_part& part, std::uint32_t marker)
{
    const auto& cache = part.markerCache();
    auto found = cache.find(marker);
    // An exact hit is required. With markers 10, 20 and 30 cached, 20 gives 30 and 30 gives 0,
    // while 15 is logged; nextMarkerAfter takes such a number without complaint.
    if (found == cache.end()) {
        logMessage(kLogErrors, u"findNextMarker: Marker %d is not in the metapart cache", static_cast<int>(marker));
        return 0;
    }
    ++found;
    return found != cache.end() ? found->first : 0;
}

std::uint32_t findPreviousMarker(const Score_part& part, std::uint32_t marker)
{
    const auto& cache = part.markerCache();
    const auto found = cache.find(marker);
    if (found == cache.end()) {
        logMessage(kLogErrors, u"findPreviousMarker: Marker %d is not in the metapart cache", static_cast<int>(marker));
        return 0;
    }
    // The first marker is tested for because stepping back from begin() is undefined.
    return found != cache.begin() ? std::prev(found)->first : 0;
}

std::uint32_t nextMarkerAfter(const Score_part& part, std::uint32_t number)
{
    const auto& cache = part.markerCache();
    // upper_bound skips a cached number itself: with 10, 20 and 30 cached, both 10 and 15 give 20.
    const auto found = cache.upper_bound(number);
    return found != cache.end() ? found->first : 0;
}

std::uint32_t markerBefore(const Score_part& part, std::uint32_t number)
{
    const auto& cache = part.markerCache();
    // lower_bound stops at the first marker not below number, so the one before it is strictly
    // smaller: with 10, 20 and 30 cached, 20 gives 10 and 99 gives 30. In an empty cache begin()
    // equals end() and the answer is 0.
    const auto found = cache.lower_bound(number);
    return found != cache.begin() ? std::prev(found)->first : 0;
}

std::pair<std::uint32_t, std::uint32_t> measureLength(Score_part& part, std::uint32_t marker)
{
    // The preset is a zero length with a usable denominator; a bound of 3 with an LCM of 4 comes
    // back as {3, 4}.
    std::pair<std::uint32_t, std::uint32_t> length{0, 1};
    if (marker == 0)
        return length;
    Score_part_filter filter = Score_part_filter::ofType(PACKET_MARKER_POINT);
    filter.setMarker(marker);
    Score_part_cursor cursor = part.cursorAtMarkerFiltered(marker, filter);
    if (cursor.stepForward()) {
        cursor.packet()->getUInt32(PROP_RHYTHMIC_BOUND, length.first);
        cursor.packet()->getUInt32(PROP_RHYTHMIC_LCM, length.second);
    }
    return length;
}

void addSeqLink(Score_part& part, const Score_seq_link_key& key, std::uint32_t marker, std::uint32_t seq_objnum)
{
    part.seqLinks().emplace(key, Score_seq_link{marker, seq_objnum});
}

void removeSeqLinks(Score_part& part, std::uint32_t marker)
{
    Score_seq_link_map& links = part.seqLinks();
    for (auto link = links.begin(); link != links.end();) {
        // erase hands back the following link; incrementing the erased iterator would be invalid.
        if (link->second.m_marker == marker)
            link = links.erase(link);
        else
            ++link;
    }
}

void remapSelectionEntry(const Score_part& part, Score_seq_selection_ref& entry)
{
    // Kept apart from the entry because a match by object id and item changes what the later links
    // are compared with. For an entry with object 7, item 1, a link from (7, 1) to 50 sets its
    // objnum to 50, and from then on links to 50 take the first branch. A link that matches both
    // ways also takes the first branch, which leaves the first flag alone.
    std::uint32_t objnum = entry.m_seq_objnum;
    for (const auto& [key, link] : part.seqLinks()) {
        if (link.m_seq_objnum == objnum) {
            entry.m_object_id = key.m_object_id;
            entry.m_item = static_cast<std::uint16_t>(key.m_item);
            entry.m_second_flag = false;
        } else if (key.m_object_id == entry.m_object_id && static_cast<std::uint16_t>(key.m_item) == entry.m_item) {
            entry.m_seq_objnum = link.m_seq_objnum;
            entry.m_first_flag = true;
            entry.m_second_flag = true;
            objnum = link.m_seq_objnum;
        }
    }
}
