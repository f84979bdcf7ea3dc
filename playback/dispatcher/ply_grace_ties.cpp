/*
 * Moves grace notes and merges ties in a list of play events that must already be sorted, since
 * each pass finds neighbours by scanning forward. The grace passes write positions through retime,
 * which derives the score times from them, and append each moved start to positions. Lead-in
 * graces are placed first, because timeGraceNotesAt knows them by their marker and skips them.
 * joinTiedEvents erases events, so indexes collected before it no longer fit the list.
 */
#include "playback/dispatcher/ply_grace_ties.h"

#include "playback/dispatcher/ply_position_order.h"
#include "playback/dispatcher/ply_rational.h"
#include "score/document/score_document.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

namespace {

using Voice_key = std::pair<std::uint32_t, std::uint8_t>;

// Leaves m_grace_num out, so graces that differ only in that number count as standing at one
// place. A position with kNoMarker or a zero divisor matches nothing, not even itself.
bool sameOffset(const Score_pos& a, const Score_pos& b)
{
    return a.m_marker != kNoMarker && a.m_marker == b.m_marker && a.m_divis != 0 && b.m_divis != 0 &&
           Ply_rational{a.m_count, a.m_divis} == Ply_rational{b.m_count, b.m_divis};
}

// 0/1 for a sum past 32 bits (only reachable with lengths from a damaged file).
Score_dur graceTiesToDuration(const Ply_rational& r)
{
    return r.num <= UINT32_MAX && r.den <= UINT32_MAX
               ? Score_dur(static_cast<std::uint32_t>(r.num), static_cast<std::uint32_t>(r.den))
               : Score_dur(0, 1);
}

void retime(const Ply_compiler& compiler, Ply_play_event& e, const Score_pos& start, const Score_pos& end)
{
    e.start = start;
    e.end = end;
    e.start_time_a = e.start_time_b = scoreTimeAt(compiler, start);
    e.end_time_a = e.end_time_b = scoreTimeAt(compiler, end);
}

}  // namespace

void placeLeadInGraces(Ply_compiler& compiler, std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions)
{
    // Measure 99 of the score is a real measure: there is no lead-in.
    if (compiler.measure_99)
        return;
    std::size_t leading = 0;
    std::map<Voice_key, Ply_rational> total;
    for (; leading < events.size(); ++leading) {
        const Ply_play_event& e = events[leading];
        // The first event that fails a test ends the run; graces further back are not looked at
        // here.
        if (e.grace_number == 0 || e.start.m_count != 0 || e.start.m_marker == kNoMarker ||
            e.start.m_marker > compiler.first_marker)
            break;
        Ply_rational& sum = total[{e.part_id, e.voice}];
        sum = sum + Ply_rational::of(e.grace_length);
    }
    if (leading == 0)
        return;
    Ply_rational longest{0, 1};
    for (const auto& [key, sum] : total)
        longest = longest < sum ? sum : longest;
    compiler.marker_table[kLeadInMarker] = graceTiesToDuration(longest);
    // Voices are aligned at their ends: with groups of 1/8 and 1/16 the longest is 1/8, so they
    // start at 0 and 1/16 and both finish at 1/8.
    std::map<Voice_key, Ply_rational> offset;
    for (const auto& [key, sum] : total)
        offset[key] = longest.minus(sum);
    const Score_dur lead_in = compiler.marker_table[kLeadInMarker];
    for (std::size_t i = 0; i < leading; ++i) {
        Ply_play_event& e = events[i];
        Ply_rational& at = offset[{e.part_id, e.voice}];
        const Ply_rational end = at + Ply_rational::of(e.grace_length);
        retime(compiler, e, at.toPosition(kLeadInMarker, 0, lead_in), end.toPosition(kLeadInMarker, 0, lead_in));
        at = end;
        positions.push_back(e.start);
    }
}

void timeGraceNotesAt(Ply_compiler& compiler, Score_document& document, const std::vector<std::size_t>& indexes,
                      std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions)
{
    const Score_part& meta = document.metapart();
    const bool lead_in_is_measure = compiler.measure_99;
    bool have_prev = false;
    std::size_t prev = 0;
    for (std::size_t n = 0; n < indexes.size(); ++n) {
        Ply_play_event& p = events[indexes[n]];
        // A run behind prev was moved when prev was visited, so this compares adjusted positions.
        // It has to stay ahead of the continue below, or later graces would get no joined bits.
        if (have_prev && positionsEqual(events[prev].end, p.start)) {
            p.setCondition(kFlagJoinedToPrevious);
            events[prev].setCondition(kFlagJoinedToNext);
        }
        // A run is moved once, from the event in front of it or from its first grace when that
        // opens the voice; prev stays on that event meanwhile.
        if (p.grace_number != 0 && have_prev)
            continue;
        have_prev = true;
        prev = indexes[n];
        // The run of graces after p (from p itself when p is a grace).
        std::size_t first = p.grace_number != 0 ? n : n + 1;
        if (first >= indexes.size() || events[indexes[first]].grace_number == 0)
            continue;
        // A copy, not a reference: the loop below moves this event, and the check of p.end after
        // it needs the old start.
        const Score_pos h = events[indexes[first]].start;
        if (h.m_marker == kLeadInMarker && !lead_in_is_measure)
            continue;
        Ply_rational sum{0, 1};
        std::size_t last = first;
        for (; last < indexes.size(); ++last) {
            const Ply_play_event& g = events[indexes[last]];
            if (g.grace_number == 0 || !sameOffset(g.start, h))
                break;
            sum = sum + Ply_rational::of(g.grace_length);
        }
        // Two graces of 1/16 before a note at 1/4 sum to 1/8: they start at 1/8 and 3/16, the
        // second ends at 1/4, and a note before them that ended at 1/4 now ends at 1/8. Counting
        // goes on from g's measure, which need not be the main note's.
        const Score_pos g = meta.positionBefore(h, graceTiesToDuration(sum));
        const Score_dur length = measureLengthOf(compiler, g.m_marker);
        Ply_rational r = g.m_divis == 0 ? Ply_rational{0, 1} : Ply_rational{g.m_count, g.m_divis}.reduced();
        for (std::size_t k = first; k < last; ++k) {
            Ply_play_event& grace = events[indexes[k]];
            const Ply_rational end = r + Ply_rational::of(grace.grace_length);
            retime(compiler, grace, r.toPosition(g.m_marker, 0, length), end.toPosition(g.m_marker, 0, length));
            r = end;
            positions.push_back(grace.start);
        }
        // Only a note that ran right up to the group is shortened; one that ends earlier keeps its
        // end.
        if (p.grace_number == 0 && sameOffset(p.end, h)) {
            p.end = Score_pos(g.m_marker, g.m_count, g.m_divis, p.end.m_grace_num);
            p.end_time_a = p.end_time_b = scoreTimeAt(compiler, g);
        }
    }
}

void timeGraceNotes(Ply_compiler& compiler, Score_document& document, std::uint32_t part_id, std::uint8_t voice,
                    std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions)
{
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].part_id == part_id && events[i].voice == voice)
            indexes.push_back(i);
    }
    timeGraceNotesAt(compiler, document, indexes, events, positions);
}

void joinTie(Ply_compiler& compiler, std::vector<Ply_play_event>::iterator first,
             std::vector<Ply_play_event>::iterator end, std::uint32_t& joined, std::uint32_t key)
{
    (void)compiler;
    Ply_play_event& e = *first;
    auto from = std::next(first);
    while (key != 0) {
        auto match = end;
        auto c = from;
        for (; c != end; ++c) {
            if (c->tied_in == key && c->pitch == e.pitch) {
                match = c;
                break;
            }
            if (positionBefore(e.end, c->start))
                break;
        }
        // A tie into another voice or a later note ends past the notes that
        // start when this one ends.
        for (; match == end && c != end; ++c) {
            if (c->tied_in == key && c->pitch == e.pitch)
                match = c;
        }
        if (match == end)
            return;
        e.end = match->end;
        e.end_time_a = match->end_time_a;
        e.end_time_b = match->end_time_b;
        e.dynamic_level = std::max(e.dynamic_level, match->dynamic_level);
        ++joined;
        key = match->tie_out_key;
        // The search only moves forward, so the chain ends even if a key occurs twice.
        from = std::next(match);
    }
}

void joinTiedEvents(Ply_compiler& compiler, std::vector<Ply_play_event>& events)
{
    std::unordered_set<std::uint32_t> continued;
    for (const Ply_play_event& e : events) {
        if (e.tied_in != 0)
            continued.insert(e.tied_in);
    }
    for (auto it = events.begin(); it != events.end(); ++it) {
        // Work starts at the head of a chain. With A out 5, B in 5 and out 6, C in 6, all of one
        // pitch, A takes B's end, then C's, and joined is 2.
        if (it->tie_out_key == 0 || it->tied_in != 0)
            continue;
        std::uint32_t joined = 0;
        // The set merely saves a scan for keys that nothing continues; a continuation of another
        // pitch passes this test yet leaves joined at 0.
        if (continued.count(it->tie_out_key) != 0)
            joinTie(compiler, it, events.end(), joined, it->tie_out_key);
        if (joined == 0)
            it->setCondition(kFlagLetVibrate);
    }
    // Erasing waits until the loop is done because it invalidates iterators. Every event with a
    // tied_in goes, whether or not a head took it over.
    events.erase(std::remove_if(events.begin(), events.end(), [](const Ply_play_event& e) { return e.tied_in != 0; }),
                 events.end());
}
