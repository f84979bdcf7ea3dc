/*
 * Keeps a sorted list of spans by cutting stored spans at the edges of a new one and merging
 * values where they meet. Insertion runs in phases: overlapped spans are removed and cut into
 * pieces, the pieces are subtracted from the new range to find its free stretches, then both are
 * appended and the list is sorted again. Lookup scans the list and prefers a span that contains
 * the position over one that ends there. Null positions compare false either way, so they are
 * tested for separately.
 */
#include "score_tools/score_voice_span.h"

#include <algorithm>

namespace {

bool isNull(const Score_pos& position)
{
    return position.m_marker == kNoMarker;
}

// "Before" and "after" are false whenever a marker is 0.
bool before(const Score_pos& a, const Score_pos& b)
{
    return a < b;
}

bool after(const Score_pos& a, const Score_pos& b)
{
    return b < a;
}

// Without a comparable pair the bound of the inserted span is kept.
const Score_pos& laterStart(const Score_pos& existing, const Score_pos& inserted)
{
    return before(inserted, existing) ? existing : inserted;
}

const Score_pos& earlierEnd(const Score_pos& existing, const Score_pos& inserted)
{
    return before(existing, inserted) ? existing : inserted;
}

Score_voice_span withRange(const Score_voice_span& values, const Score_pos& start, const Score_pos& end)
{
    Score_voice_span span = values;
    span.m_start = start;
    span.m_end = end;
    return span;
}

// A stretch of the inserted span that no piece has claimed yet.
struct Range {
    Score_pos m_start;
    Score_pos m_end;
};

bool rangesOverlap(const Range& q, const Score_voice_span& p)
{
    if (isNull(q.m_start) || isNull(q.m_end))
        return false;
    // Both comparisons are strict, so ranges that merely touch do not overlap.
    return before(q.m_start, p.m_end) && after(q.m_end, p.m_start);
}

// A strict weak order by start; spans with a null start go last.
bool startsBefore(const Score_voice_span& a, const Score_voice_span& b)
{
    // A null start is never before anything, not even another null start. Two such spans thus
    // count as equal, which the sort needs for a consistent order.
    if (isNull(a.m_start))
        return false;
    if (isNull(b.m_start))
        return true;
    return a.m_start < b.m_start;
}

bool rangeStartsBefore(const Range& a, const Range& b)
{
    if (isNull(a.m_start))
        return false;
    if (isNull(b.m_start))
        return true;
    return a.m_start < b.m_start;
}

}  // namespace

void mergeVoiceSpan(Score_voice_span& into, const Score_voice_span& from)
{
    // A low count of 0 in into is replaced, not compared, as the minimum would otherwise stay at
    // 0: 0 with 3 gives 3, and 2 with 3 gives 2.
    into.m_count_low = into.m_count_low == 0 ? from.m_count_low : std::min(into.m_count_low, from.m_count_low);
    into.m_count_high = std::max(into.m_count_high, from.m_count_high);
    into.m_tuplet_high = std::max(into.m_tuplet_high, from.m_tuplet_high);
    into.m_tuplet_low = into.m_tuplet_low == 0 ? from.m_tuplet_low : std::min(into.m_tuplet_low, from.m_tuplet_low);
    into.m_flag_a = into.m_flag_a || from.m_flag_a;
    into.m_flag_b = into.m_flag_b || from.m_flag_b;
    for (std::size_t v = 0; v < kVoiceSpanVoices; ++v) {
        // An empty voice holds the largest possible low and the smallest possible high, so min and
        // max take the other side's values without a special case.
        into.m_voice_low[v] = std::min(into.m_voice_low[v], from.m_voice_low[v]);
        into.m_voice_high[v] = std::max(into.m_voice_high[v], from.m_voice_high[v]);
        into.m_voice_flag_a[v] = into.m_voice_flag_a[v] || from.m_voice_flag_a[v];
        into.m_voice_flag_b[v] = into.m_voice_flag_b[v] || from.m_voice_flag_b[v];
        into.m_voice_flag_c[v] = into.m_voice_flag_c[v] || from.m_voice_flag_c[v];
        into.m_voice_flag_d[v] = into.m_voice_flag_d[v] || from.m_voice_flag_d[v];
    }
}

// For a stored [0, 8) and an inserted [4, 12), the list ends with [0, 4) holding the old values,
// [4, 8) the merged ones and [8, 12) the inserted ones, and span returns as [4, 8).
void insertVoiceSpan(Voice_span_list& list, Score_voice_span& span)
{
    if (isNull(span.m_start) || isNull(span.m_end))
        return;
    // The loop overwrites span with each overlap, so the range and values asked for are kept here
    // for the later spans and phases.
    const Score_voice_span inserted = span;

    // Cut every overlapped span into the parts before, inside and after the
    // inserted range.
    Voice_span_list pieces;
    for (auto it = list.begin(); it != list.end();) {
        const Score_voice_span& existing = *it;
        // Negating before alone would not do: it is false for a null position, and its negation
        // would then read as "at or after".
        const bool startsAtOrAfterEnd = !isNull(existing.m_start) && !before(existing.m_start, inserted.m_end);
        const bool endsAtOrBeforeStart = isNull(existing.m_end) || !after(existing.m_end, inserted.m_start);
        if (startsAtOrAfterEnd || endsAtOrBeforeStart) {
            ++it;
            continue;
        }
        if (before(existing.m_start, inserted.m_start))
            pieces.push_back(withRange(existing, existing.m_start, inserted.m_start));
        // The range is fixed before merging, since mergeVoiceSpan leaves it alone.
        Score_voice_span overlap = withRange(existing, laterStart(existing.m_start, inserted.m_start),
                                             earlierEnd(existing.m_end, inserted.m_end));
        mergeVoiceSpan(overlap, inserted);
        pieces.push_back(overlap);
        span = overlap;
        if (after(existing.m_end, inserted.m_end))
            pieces.push_back(withRange(existing, inserted.m_end, existing.m_end));
        // existing refers into the list and is invalid after the erase, so all pieces must have
        // been copied by now.
        it = list.erase(it);
    }

    // What the overlapped pieces leave of the inserted range. Every free
    // stretch is kept, also those between and after later pieces.
    std::vector<Range> uncovered{{inserted.m_start, inserted.m_end}};
    for (const Score_voice_span& piece : pieces) {
        // Pieces cut off outside the inserted range cannot cover any of it; only the overlaps are
        // subtracted.
        if (before(piece.m_start, inserted.m_start) || after(piece.m_end, inserted.m_end))
            continue;
        std::vector<Range> remaining;
        for (const Range& range : uncovered) {
            if (!rangesOverlap(range, piece)) {
                remaining.push_back(range);
                continue;
            }
            // What sticks out on either side of the piece stays free: [0, 16) less [4, 8) leaves
            // [0, 4) and [8, 16), and a later piece [12, 16) reduces the second to [8, 12).
            if (before(range.m_start, piece.m_start))
                remaining.push_back({range.m_start, piece.m_start});
            if (after(range.m_end, piece.m_end))
                remaining.push_back({piece.m_end, range.m_end});
        }
        std::stable_sort(remaining.begin(), remaining.end(), rangeStartsBefore);
        uncovered = std::move(remaining);
    }

    // The spans these pieces came from were erased above, so nothing is stored twice. Appending
    // breaks the order, which the final sort restores.
    list.insert(list.end(), pieces.begin(), pieces.end());
    for (const Range& range : uncovered)
        list.push_back(withRange(inserted, range.m_start, range.m_end));
    std::stable_sort(list.begin(), list.end(), startsBefore);
}

const Score_voice_span* findVoiceSpan(const Voice_span_list& list, const Score_pos& position)
{
    if (isNull(position))
        return nullptr;
    const Score_voice_span* endingHere = nullptr;
    // With spans [0, 4) and [4, 8), position 4 finds the second span although the first ends
    // there, so an end match is only remembered while the scan goes on. Position 8 falls back to
    // the second span.
    for (const Score_voice_span& span : list) {
        if (isNull(span.m_start) || isNull(span.m_end) || after(span.m_start, position))
            continue;
        if (before(position, span.m_end))
            return &span;
        if (positionsEqual(position, span.m_end))
            endingHere = &span;
    }
    return endingHere;
}
