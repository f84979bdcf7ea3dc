// Score_layout: which measures a layout leaves out, as hidden cuts or folded
// into multi-measure rests.
//
// Region ends: (m, 1, 1, 0) is the end of measure m. A cut region holds a
// position p when from <= p < to, covers measure m when from <= start(m) and
// to >= end(m), and is passed over for m when it ends before start(m).
#include "score/layout/score_layout.h"

#include "score/document/score_part.h"
#include "score/queries/score_marker_queries.h"
#include "util/log.h"

namespace {

// Count 0 of 1 with no grace number is the start that covering tests compare against, so a cut
// must begin at or before this point to take in the whole measure.
Score_pos measureStart(std::uint32_t marker)
{
    return Score_pos(marker, 0, 1, 0);
}

Score_pos measureEnd(std::uint32_t marker)
{
    return Score_pos(marker, 1, 1, 0);
}

// The region ends where a measure ends.
bool endsAtMeasureEnd(const Score_pos& to)
{
    // Either the count has reached its divisor or there is no divisor. So (m, 1, 1, 0) and (m, 4,
    // 4, 0) pass, while (m, 3, 4, 0) fails, and a grace number fails in each case.
    return (to.m_count == to.m_divis || to.m_divis == 0) && to.m_grace_num == 0;
}

// The cut regions that may touch measure marker, in list order, until test
// accepts one (copied to found when given).
template <typename Test>
bool findCutNear(const Score_region_list& cuts, std::uint32_t marker, Test test, TRegion_pair* found)
{
    const Score_pos start = measureStart(marker);
    const Score_pos end = measureEnd(marker);
    for (const TRegion_pair& region : cuts.m_pairs) {
        // Stopping here needs the list sorted by start position; in an unsorted list later regions
        // that do touch the measure would be lost.
        if (region.m_start_pos > end)
            break;
        // A region that ends exactly at the start is still offered to test, so test must decide
        // about regions that merely touch the measure.
        if (region.m_end_pos < start)
            continue;
        if (test(region)) {
            if (found != nullptr)
                *found = region;
            return true;
        }
    }
    return false;
}

// The multi-bar rest region at the marker when it spans at least minimum
// cached measures.
bool multirestAt(const Score_region_list& rests, std::uint32_t minimum, const Score_part& part, std::uint32_t marker,
                 TRegion_pair* found)
{
    // A minimum of 0 turns folding off, so no region is looked up.
    if (minimum == 0)
        return false;
    TRegion_pair region;
    if (!findEntryFromPos(rests, measureStart(marker), region))
        return false;
    std::uint32_t measures = 0;
    // Counts cached measures from the region's start and stops once the minimum is reached, not at
    // the region's end. With minimum 3, a region over markers 5 to 6 counts 5 and 6, then meets 7
    // and fails; one over 5 to 8 succeeds at 7. Marker 0 means the part has no further measure.
    for (std::uint32_t at = region.m_start_pos.m_marker;; at = findNextMarker(part, at)) {
        if (at == 0 || region.m_end_pos.m_marker < at)
            return false;
        if (++measures >= minimum)
            break;
    }
    if (found != nullptr)
        *found = std::move(region);
    return true;
}

}  // namespace

// ---- cuts

bool Score_layout::isMeasureInHiddenCut(std::uint32_t marker) const
{
    if (!m_hide_cuts)
        return false;
    const Score_pos start = measureStart(marker);
    const Score_pos end = measureEnd(marker);
    return findCutNear(
        m_cuts_map, marker,
        [&](const TRegion_pair& region) {
            // One region has to cover the measure by itself. A cut from the middle of measure 5 to
            // the end of measure 7 hides 6 and 7 but leaves 5 visible.
            return positionAtOrBefore(region.m_start_pos, start) && positionAtOrBefore(end, region.m_end_pos);
        },
        nullptr);
}

// Works on single positions, so it can answer true inside a measure that isMeasureInHiddenCut
// calls visible because the cut takes only part of it.
bool Score_layout::isPositionInHiddenCut(const Score_pos& position) const
{
    if (!m_hide_cuts)
        return false;
    for (const TRegion_pair& region : m_cuts_map.m_pairs) {
        if (region.m_start_pos > position)
            break;
        if (region.m_end_pos < position)
            continue;
        // The end is exclusive: a position equal to the cut's end passes the two checks above but
        // is rejected here.
        if (positionAtOrBefore(region.m_start_pos, position) && position < region.m_end_pos)
            return true;
    }
    return false;
}

bool Score_layout::isAfterHiddenCut(const Score_part& part, std::uint32_t marker) const
{
    if (!m_hide_cuts)
        return false;
    // A hidden measure answers true only when it is the last one, as no later measure is there to
    // follow the cut.
    if (isMeasureInHiddenCut(marker))
        return marker == part.lastMarker();
    const std::uint32_t previous = findPreviousMarker(part, marker);
    return previous != 0 && isMeasureInHiddenCut(previous);
}

// Looks at the measure before marker, or at marker itself when nothing precedes it. The first
// touching cut whose start has count 0 is copied to region; on false, region keeps its old value.
bool Score_layout::cutStartBefore(const Score_part& part, std::uint32_t marker, TRegion_pair& region) const
{
    if (!m_hide_cuts)
        return false;
    const std::uint32_t previous = findPreviousMarker(part, marker);
    return findCutNear(
        m_cuts_map, previous != 0 ? previous : marker,
        [](const TRegion_pair& cut) { return cut.m_start_pos.m_count == 0; }, &region);
}

// Same search as cutStartBefore, but it selects by the cut's end, so the two can return different
// regions for one marker.
bool Score_layout::cutEndBefore(const Score_part& part, std::uint32_t marker, TRegion_pair& region) const
{
    if (!m_hide_cuts)
        return false;
    const std::uint32_t previous = findPreviousMarker(part, marker);
    return findCutNear(
        m_cuts_map, previous != 0 ? previous : marker,
        [](const TRegion_pair& cut) { return endsAtMeasureEnd(cut.m_end_pos); }, &region);
}

// ---- multi-measure rests

bool Score_layout::multirestRegionAt(const Score_part& part, std::uint32_t marker, TRegion_pair& region) const
{
    return multirestAt(m_mbar_rest_map, multirestMinimum(), part, marker, &region);
}

// Shares multirestAt and the layout's minimum with multirestRegionAt, so both give the same
// verdict; this one skips copying the region.
bool Score_layout::isFoldedIntoMultirest(const Score_part& part, std::uint32_t marker) const
{
    return multirestAt(m_mbar_rest_map, multirestMinimum(), part, marker, nullptr);
}

// ---- combined

bool Score_layout::isMeasureVisible(const Score_part& part, std::uint32_t marker) const
{
    return !isMeasureInHiddenCut(marker) && !isFoldedIntoMultirest(part, marker);
}

// Folding is decided for the whole measure, cuts for the exact position.
bool Score_layout::isPositionShown(const Score_part& part, const Score_pos& position) const
{
    return !isFoldedIntoMultirest(part, position.m_marker) && !isPositionInHiddenCut(position);
}

// Only the two ends are tested, so a range that crosses a hidden cut is shown as long as one end
// lies outside it. Without hidden cuts the answer is true before rests are considered.
bool Score_layout::isRangeShown(const Score_part& part, const Score_pos& from, const Score_pos& to) const
{
    return !m_hide_cuts || isPositionShown(part, from) || isPositionShown(part, to);
}

std::uint32_t Score_layout::findPreviousVisibleMarker(const Score_part& part, std::uint32_t marker) const
{
    if (marker == kLeadInMarker)
        return 0;
    if (!part.hasMarker(marker)) {
        logMessage(kLogErrors, u"findPreviousVisibleMarker: Marker %d is not in the metapart cache",
                   static_cast<int>(marker));
        return 0;
    }
    const std::uint32_t first = part.firstMarker();
    std::uint32_t previous = findPreviousMarker(part, marker);
    if (previous == 0)
        return 0;
    // The first marker stops the walk even if it is hidden. With markers 1 to 5 and 1 to 3 hidden,
    // a call for 4 steps over 3 and 2, stops at 1 and returns 0.
    while (previous != first && !isMeasureVisible(part, previous))
        previous = findPreviousMarker(part, previous);
    // A hidden first measure is no visible measure either.
    return isMeasureVisible(part, previous) ? previous : 0;
}

std::uint32_t Score_layout::findNextVisibleMarker(const Score_part& part, std::uint32_t marker) const
{
    if (marker == kLeadInMarker)
        return part.firstMarker();
    const auto& cache = part.markerCache();
    auto it = cache.find(marker);
    if (it == cache.end()) {
        logMessage(kLogErrors, u"findNextVisibleMarker: Marker %d is not in the metapart cache",
                   static_cast<int>(marker));
        return 0;
    }
    // Starts past marker itself and follows the cache's own order; 0 tells the caller that no
    // visible measure is left.
    for (++it; it != cache.end(); ++it) {
        if (isMeasureVisible(part, it->first))
            return it->first;
    }
    return 0;
}
