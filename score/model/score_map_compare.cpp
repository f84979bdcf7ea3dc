/*
 * Copies a part's maps before a rebuild and afterwards turns every difference between copy and
 * rebuilt maps into measure ranges. A caller gets a kind's row from findMapCompareRow, runs its
 * take function before the maps are cleared, and passes that copy to the same row's compare
 * function once they are rebuilt. Staff kinds are walked entry by entry and add to m_staff_ranges;
 * region kinds are compared as whole sets and add to m_differences. For slurs,
 * keepRenderedSlurSides belongs between the rebuild and the comparison.
 */
#include "score/model/score_map_compare.h"

#include <algorithm>
#include <iterator>

namespace {

// Values that the builders derive from the entry's packet compare as the
// packet and the fields that do not come from it.
bool sameEntry(const Score_timesig& a, const Score_timesig& b)
{
    return a.m_from_metapart == b.m_from_metapart && a.m_packet == b.m_packet;
}

bool sameEntry(const Score_instrument& a, const Score_instrument& b)
{
    return a == b;
}

bool sameEntry(const TClef_info& a, const TClef_info& b)
{
    return a.m_packet == b.m_packet && a.m_objnum == b.m_objnum && a.m_clef_type == b.m_clef_type &&
           a.m_staff_pos == b.m_staff_pos && a.m_clef_offset == b.m_clef_offset;
}

bool sameEntry(const TKeysig_info& a, const TKeysig_info& b)
{
    // The m_..._prev fields take part, so an entry whose own packet is unchanged still differs
    // when only those values changed.
    return a.m_packet == b.m_packet && a.m_objnum == b.m_objnum && a.m_from_metapart == b.m_from_metapart &&
           a.m_show_cancel == b.m_show_cancel && a.m_tonic == b.m_tonic && a.m_tonic_mode == b.m_tonic_mode &&
           a.m_fifths == b.m_fifths && a.m_tonic_prev == b.m_tonic_prev && a.m_tonic_mode_prev == b.m_tonic_mode_prev &&
           a.m_fifths_prev == b.m_fifths_prev && a.m_has_prev == b.m_has_prev;
}

// The entry's measure up to the next entry's measure, or to the last one.
template <typename Entries>
Score_measure_range entryRange(const Entries& entries, typename Entries::const_iterator it, std::uint32_t last_marker)
{
    const auto next = std::next(it);
    const std::uint32_t first = it->first.m_marker;
    // The next entry's measure is part of the range: entries at markers 3 and 7 give (3, 7) for
    // the first and, with last_marker 20, (7, 20) for the second.
    const std::uint32_t last = next != entries.end() ? next->first.m_marker : last_marker;
    // Keeps the range from running backwards when last_marker lies before the entry: an entry at
    // 12 with last_marker 10 gives (12, 12).
    return {first, std::max(first, last)};
}

// Both maps walked together in position order.
template <typename T>
void compareSegments(const Score_segment_map<T>& old_map, const Score_segment_map<T>& new_map,
                     std::uint32_t last_marker, std::vector<Score_measure_range>& out)
{
    const auto& old_entries = old_map.entries();
    const auto& new_entries = new_map.entries();
    auto o = old_entries.begin();
    auto n = new_entries.begin();
    while (o != old_entries.end() || n != new_entries.end()) {
        // The position exists only in the old map, so the removed entry's reach is read from its
        // old neighbours. With old entries at 1 and 5, a new one at 1 and last_marker 9, this
        // reports (5, 9).
        if (n == new_entries.end() || (o != old_entries.end() && o->first < n->first)) {
            out.push_back(entryRange(old_entries, o++, last_marker));
        } else if (o == old_entries.end() || n->first < o->first) {
            out.push_back(entryRange(new_entries, n++, last_marker));
        } else {
            // The new map's reach is enough here: where the old entry ended elsewhere, the entry
            // that begins at that point exists in one map only and reports its own range.
            if (!sameEntry(o->second, n->second))
                out.push_back(entryRange(new_entries, n, last_marker));
            ++o;
            ++n;
        }
    }
}

template <typename T>
void compareStaffMaps(const std::vector<Score_segment_map<T>>& old_maps, const std::vector<Score_segment_map<T>>& now,
                      std::uint32_t last_marker, std::vector<Score_measure_range>& out)
{
    // Stands in for a staff that only one side has, so each entry of an added or removed staff is
    // reported.
    static const Score_segment_map<T> kEmpty;
    const std::size_t count = std::max(old_maps.size(), now.size());
    for (std::size_t i = 0; i < count; ++i)
        compareSegments(i < old_maps.size() ? old_maps[i] : kEmpty, i < now.size() ? now[i] : kEmpty, last_marker, out);
}

template <typename T>
const T& copyAs(const Score_map_copy& copy)
{
    // A copy that holds another type, or nothing, reads as empty, and then everything in the
    // part's current maps counts as changed. The static gives the returned reference something
    // lasting to point to.
    static const T kNone;
    const T* held = std::get_if<T>(&copy);
    return held != nullptr ? *held : kNone;
}

// ---- region kinds: every region in only one of the two sets
template <void (Score_part_maps::*Collect)(TRegion_set&) const>
Score_map_copy takeRegions(const Score_part& part)
{
    TRegion_set regions;
    (part.maps().*Collect)(regions);
    return regions;
}

Score_measure_range regionRange(const TRegion_pair& region, std::uint32_t last_marker)
{
    // A region from 4 without an end gives (4, 30) when last_marker is 30; one whose end marker is
    // 2 gives (4, 4).
    const std::uint32_t first = region.m_start_pos.m_marker;
    const std::uint32_t end = region.m_end_pos.m_marker;
    // A region without an end runs to the last measure.
    return {first, end == kNoMarker ? std::max(first, last_marker) : std::max(first, end)};
}

template <void (Score_part_maps::*Collect)(TRegion_set&) const>
void compareRegions(const Score_map_copy& old, const Score_part& part, std::uint32_t last_marker,
                    Score_changed_ranges& out)
{
    const TRegion_set& before = copyAs<TRegion_set>(old);
    TRegion_set now;
    (part.maps().*Collect)(now);
    std::vector<TRegion_pair> differing;
    // Both sets must be sorted by the operator< of TRegion_pair, which this call uses. A region
    // that changed appears in its old and its new form, so a slur from 3 to 5 that now ends at 8
    // yields (3, 5) and (3, 8).
    std::set_symmetric_difference(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(differing));
    for (const TRegion_pair& region : differing)
        out.m_differences.insert(regionRange(region, last_marker));
}

// ---- staff kinds
using Timesig_maps = std::vector<Score_segment_map<Score_timesig>>;
using Instrument_maps = std::vector<Score_segment_map<Score_instrument>>;
using Clef_maps = std::vector<Score_segment_map<TClef_info>>;
using Keysig_maps = std::vector<Score_segment_map<TKeysig_info>>;

// Instruments: voices 1 to 8; element 0 of the member stays empty.
constexpr std::size_t kComparedVoices = 8;

Score_map_copy takeTimesigs(const Score_part& part)
{
    // Only the first meter map is compared, and front() requires that there is one.
    // compareTimesigs must pick the same map.
    return Timesig_maps{part.maps().timesig_maps.front()};
}

void compareTimesigs(const Score_map_copy& old, const Score_part& part, std::uint32_t last_marker,
                     Score_changed_ranges& out)
{
    const Timesig_maps& before = copyAs<Timesig_maps>(old);
    compareStaffMaps(before, Timesig_maps{part.maps().timesig_maps.front()}, last_marker, out.m_staff_ranges);
}

// Taking and comparing both go through here, so index 0 means voice 1 on either side. With five
// maps in the part, voices 1 to 4 are returned; with none or one, nothing.
Instrument_maps comparedInstruments(const Score_part& part)
{
    const auto& maps = part.maps().instrument_maps;
    Instrument_maps out;
    for (std::size_t voice = 1; voice <= kComparedVoices && voice < maps.size(); ++voice)
        out.push_back(maps[voice]);
    return out;
}

Score_map_copy takeInstruments(const Score_part& part)
{
    return comparedInstruments(part);
}

void compareInstruments(const Score_map_copy& old, const Score_part& part, std::uint32_t last_marker,
                        Score_changed_ranges& out)
{
    compareStaffMaps(copyAs<Instrument_maps>(old), comparedInstruments(part), last_marker, out.m_staff_ranges);
}

Score_map_copy takeClefs(const Score_part& part)
{
    return part.maps().clef_maps;
}

void compareClefs(const Score_map_copy& old, const Score_part& part, std::uint32_t last_marker,
                  Score_changed_ranges& out)
{
    compareStaffMaps(copyAs<Clef_maps>(old), part.maps().clef_maps, last_marker, out.m_staff_ranges);
}

Score_map_copy takeKeysigs(const Score_part& part)
{
    return part.maps().keysig_maps;
}

void compareKeysigs(const Score_map_copy& old, const Score_part& part, std::uint32_t last_marker,
                    Score_changed_ranges& out)
{
    compareStaffMaps(copyAs<Keysig_maps>(old), part.maps().keysig_maps, last_marker, out.m_staff_ranges);
}

using Kind = Score_map_kind;
using Maps = Score_part_maps;

// Both functions of a row must use the same held type and the same source of maps. The region
// kinds all hold a TRegion_set, so a copy passed to another region kind's row would go unnoticed
// and give wrong ranges.
constexpr Score_map_compare_row kRows[] = {
    {Kind::Timesigs, takeTimesigs, compareTimesigs},
    {Kind::Instruments, takeInstruments, compareInstruments},
    {Kind::Clefs, takeClefs, compareClefs},
    {Kind::Keysigs, takeKeysigs, compareKeysigs},
    {Kind::Cuts, takeRegions<&Maps::collectCutRegions>, compareRegions<&Maps::collectCutRegions>},
    {Kind::Repeat_endings, takeRegions<&Maps::collectRepeatEndingRegions>,
     compareRegions<&Maps::collectRepeatEndingRegions>},
    {Kind::Slurs, takeRegions<&Maps::collectSlurRegions>, compareRegions<&Maps::collectSlurRegions>},
    {Kind::Hairpins, takeRegions<&Maps::collectHairpinRegions>, compareRegions<&Maps::collectHairpinRegions>},
    {Kind::Octaves, takeRegions<&Maps::collectOctaveRegions>, compareRegions<&Maps::collectOctaveRegions>},
    {Kind::Trills, takeRegions<&Maps::collectTrillRegions>, compareRegions<&Maps::collectTrillRegions>},
    {Kind::Guitartechs, takeRegions<&Maps::collectGuitartechRegions>, compareRegions<&Maps::collectGuitartechRegions>},
    {Kind::Bends, takeRegions<&Maps::collectBendRegions>, compareRegions<&Maps::collectBendRegions>},
};

}  // namespace

std::vector<Score_measure_range> Score_changed_ranges::sortedStaffRanges() const
{
    std::vector<Score_measure_range> ranges = m_staff_ranges;
    // Sorting comes first because std::unique drops only adjacent equals. Overlapping ranges are
    // not merged: (2, 6), (1, 4), (1, 4) becomes (1, 4), (2, 6).
    std::sort(ranges.begin(), ranges.end());
    ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
    return ranges;
}

const Score_map_compare_row* findMapCompareRow(Score_map_kind kind)
{
    for (const Score_map_compare_row& row : kRows)
        if (row.m_kind == kind)
            return &row;
    return nullptr;
}

void keepRenderedSlurSides(const Score_map_copy& old, Score_part& part)
{
    const TRegion_set* before = std::get_if<TRegion_set>(&old);
    if (before == nullptr || before->empty())
        return;
    for (Score_region_list& list : part.maps().slur_maps) {
        for (TRegion_pair& entry : list.m_pairs) {
            // A side the entry already has is kept.
            if (entry.m_rendered_staff_side != kStaffSideNone)
                continue;
            // The side takes part in the set's lookup, so the old entry is found only by trying
            // each drawn side on a copy. Above wins if both match; without a match the entry keeps
            // no side.
            TRegion_pair probe = entry;
            for (const std::int32_t side : {kStaffSideAbove, kStaffSideBelow}) {
                probe.m_rendered_staff_side = side;
                if (before->count(probe) != 0) {
                    entry.m_rendered_staff_side = side;
                    break;
                }
            }
        }
    }
}
