// Score_part: copying, part-control settings, the marker cache, the cursor
// factories and the tablature strings of a chord.
#include "score/document/score_part.h"

#include "core/core_property_ids.h"
#include "score/records/pitch_list_packets.h"

#include <algorithm>
#include <numeric>

namespace {

// The set-up scan looks no further than this many packets past the first.
constexpr std::uint32_t kSetupScanLimit = 100;
// A stored staff count above this is ignored, not cut down to it.
constexpr std::uint8_t kMaxStaffCount = 4;

}  // namespace

// Copies member by member but leaves out the marker cache, whose nodes belong to the other part's
// packet list. A new member of the class has to be added to this list by hand.
Score_part::Score_part(const Score_part& other)
    : m_part_id(other.m_part_id), m_is_metapart(other.m_is_metapart), m_part_type(other.m_part_type),
      m_staff_count(other.m_staff_count), m_tab_staff(other.m_tab_staff), m_staff_numbers(other.m_staff_numbers),
      m_max_voice_seen(other.m_max_voice_seen), m_measures_in_order(other.m_measures_in_order),
      m_part_name(other.m_part_name), m_part_abbr(other.m_part_abbr), m_packets(other.m_packets),
      m_timeline(other.m_timeline), m_staves(other.m_staves), m_seq_items(other.m_seq_items),
      m_recorded_items(other.m_recorded_items), m_seq_links(other.m_seq_links), m_maps(other.m_maps)
{
    // m_packets is already filled here, so the rebuild finds this part's own nodes. When the other
    // cache is empty, this one stays empty too and the order flag is the copied one.
    if (!other.m_marker_cache.empty())
        rebuildMarkerCache();
}

// The whole copy is made before this part is touched, so a failure while copying leaves it as it
// was. Going through the copy constructor also gives the new list a cache of its own.
Score_part& Score_part::operator=(const Score_part& other)
{
    if (this != &other) {
        Score_part copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Sets the staff count, the staff numbers and the staff records together, since they have to agree
// on one staff. The packets are left alone.
void Score_part::makeScratch()
{
    m_part_id = kScratchPartId;
    m_staff_count = 1;
    m_staff_numbers.assign(1, 1);
    m_staves.assign(1, Score_sys_staff());
    m_staves[0].setLineCount(1);
}

// Resets the staff count and the names, then lets each part control packet in the scanned stretch
// overwrite them, so a later packet wins for the properties it carries. m_part_type is not reset
// and keeps its value when no packet supplies one.
void Score_part::readPartControl()
{
    m_staff_count = 1;
    m_tab_staff = 0;
    m_part_name.clear();
    m_part_abbr.clear();
    std::uint32_t looked_at = 0;
    // Packets of every type count towards the limit, and because of the <= up to 101 are looked
    // at: the first and 100 more.
    for (Core_packet_node* node = m_packets.firstNode(); node != m_packets.endNode() && looked_at <= kSetupScanLimit;
         node = node->m_next, ++looked_at) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_PART_CONTROL)
            continue;
        std::uint16_t type = 0;
        if (packet.getEnumCode(PROP_PART_TYPE, type) == kPacketOk)
            m_part_type = type;
        packet.getString(PROP_PART_NAME, m_part_name);
        packet.getString(PROP_PART_ABBR, m_part_abbr);
        std::int32_t staffs = m_staff_count;
        // The range is tested before the cast, which would turn 257 into 1. A count of 0 or 5
        // leaves the one found so far.
        if (packet.getInt(PROP_NUMBER_OF_STAFFS, staffs) == kPacketOk && staffs >= 1 && staffs <= kMaxStaffCount)
            m_staff_count = static_cast<std::uint8_t>(staffs);
    }
    m_staff_numbers.clear();
    for (std::uint8_t staff = 1; staff <= m_staff_count; ++staff)
        m_staff_numbers.push_back(staff);
    // The tablature staff and the staff records come from the "Staff
    // control" packets, read with the staff layout records.
}

// The first pass compares the list with the cache entry by entry and stops at the first
// difference; the second builds the cache anew. Both judge the order alike: it is broken by a
// marker that is unreadable, is 0 or is not above the one before it.
void Score_part::rebuildMarkerCache()
{
    // While the markers rise and match the cache as it stands, the cache is
    // kept as it is: the check rebuilds it several times over lists whose
    // measures did not change.
    auto kept = m_marker_cache.begin();
    std::uint32_t previous = 0;
    bool current = true;
    bool in_order = true;
    Core_packet_node* node = m_packets.firstNode();
    for (; node != m_packets.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_MARKER_POINT)
            continue;
        std::uint32_t marker = 0;
        if (node->m_packet.getUInt32(PROP_MARKER, marker) != kPacketOk) {
            in_order = false;
            continue;
        }
        // A marker that does not rise cannot match the ascending map, so the comparison ends. A
        // leading 0 only marks the order as broken, since it can still be the first entry of the
        // cache.
        if (marker <= previous) {
            in_order = false;
            if (previous != 0) {
                current = false;
                break;
            }
        }
        previous = marker;
        // The node is compared as well as the number, because the same marker may now stand in
        // another node and the cache has to point to that one.
        if (kept == m_marker_cache.end() || kept->first != marker || kept->second != node) {
            current = false;
            break;
        }
        ++kept;
    }
    // Entries left over belong to markers no longer in the list, so the cache is rebuilt even
    // though all those walked agreed.
    if (current && kept == m_marker_cache.end()) {
        m_measures_in_order = in_order;
        return;
    }
    m_marker_cache.clear();
    m_measures_in_order = true;
    previous = 0;
    for (node = m_packets.firstNode(); node != m_packets.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_MARKER_POINT)
            continue;
        std::uint32_t marker = 0;
        if (node->m_packet.getUInt32(PROP_MARKER, marker) == kPacketOk) {
            // Assignment lets the last node win for a repeated marker: the list 1, 3, 3 gives two
            // entries, with 3 at its second node, and the order flag false.
            m_marker_cache[marker] = node;
            if (marker <= previous)
                m_measures_in_order = false;
            previous = marker;
        } else {
            m_measures_in_order = false;
        }
    }
}

// Knows only the exact markers of the last rebuild; markerStartNode is the search that falls back
// to the list.
Core_packet_node* Score_part::cachedMarkerNode(std::uint32_t marker) const
{
    const auto found = m_marker_cache.find(marker);
    return found != m_marker_cache.end() ? found->second : nullptr;
}

std::uint32_t Score_part::firstMarker() const
{
    // The smallest number by the map's order, which need not be the first marker in the list when
    // the measures are out of order.
    return m_marker_cache.empty() ? 0 : m_marker_cache.begin()->first;
}

std::uint32_t Score_part::lastMarker() const
{
    return m_marker_cache.empty() ? 0 : m_marker_cache.rbegin()->first;
}

namespace {

// Exact non-negative fractions in 64 bits; measure lengths and offsets are
// 32-bit counts over 32-bit divisors, so reduced sums stay in range.
struct Fraction {
    std::uint64_t num = 0;
    // Never 0: a zero divisor is replaced by 0/1 before a fraction is built from it.
    std::uint64_t den = 1;
};

Fraction reduced(Fraction f)
{
    // The greatest common divisor of 0 and den is den, so 0/480 becomes 0/1.
    const std::uint64_t g = std::gcd(f.num, f.den);
    return g > 1 ? Fraction{f.num / g, f.den / g} : f;
}

bool lessOrEqual(Fraction a, Fraction b)
{
    // The cross products of 64-bit terms may need 128 bits.
    return static_cast<unsigned __int128>(a.num) * b.den <= static_cast<unsigned __int128>(b.num) * a.den;
}

// a - b for b <= a.
Fraction minus(Fraction a, Fraction b)
{
    // For 3/4 minus 1/3 the common divisor is 12, and 9 - 4 gives 5/12. The terms are unsigned, so
    // a larger b would wrap; positionBefore compares the two before each call.
    const std::uint64_t den = std::lcm(a.den, b.den);
    return reduced(Fraction{a.num * (den / a.den) - b.num * (den / b.den), den});
}

Fraction measureLengthAt(const Core_packet_node* node)
{
    std::uint32_t bound = 0;
    std::uint32_t lcm = 0;
    node->m_packet.getUInt32(PROP_RHYTHMIC_BOUND, bound);
    node->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm);
    // A measure without a divisor counts as length 0, so a walk backwards passes it without using
    // up any distance.
    return lcm == 0 ? Fraction{0, 1} : reduced(Fraction{bound, lcm});
}

}  // namespace

// Walks back measure by measure over the cached markers. From 1/4 into measure 5, going back 1/2
// uses up that 1/4, moves to the end of measure 4 and takes the other 1/4 there; if that measure
// is 1/1 long, the answer is measure 4 at 3/4.
Score_pos Score_part::positionBefore(const Score_pos& position, Score_dur before_by) const
{
    auto it = m_marker_cache.find(position.m_marker);
    // A marker that is not cached, or a zero divisor without the measure-end count, gives no place
    // to start from, and the position is returned unchanged.
    if (it == m_marker_cache.end() || (position.m_divis == 0 && position.m_count != kMeasureEndCount))
        return position;
    // The measure-end count is no real offset; the measure's length takes its place.
    Fraction offset = position.m_count == kMeasureEndCount ? measureLengthAt(it->second)
                                                           : reduced(Fraction{position.m_count, position.m_divis});
    Fraction left = before_by.m_divis == 0 ? Fraction{0, 1} : reduced(Fraction{before_by.m_count, before_by.m_divis});
    for (;;) {
        if (lessOrEqual(left, offset)) {
            const Fraction at = minus(offset, left);
            // The difference can need larger terms than the 32 bits of a Score_pos although both
            // inputs fit; the start of the measure is answered then.
            if (at.num <= UINT32_MAX && at.den <= UINT32_MAX)
                return Score_pos(it->first, static_cast<std::uint32_t>(at.num), static_cast<std::uint32_t>(at.den), 0);
            return Score_pos(it->first, 0, 1, 0);
        }
        // There is no measure further back, so the answer stops at the start of the first one.
        if (it == m_marker_cache.begin())
            return Score_pos(it->first, 0, 1, 0);
        // The distance is shortened by the offset of the measure being left, so this has to happen
        // before offset takes the length of the one before.
        left = minus(left, offset);
        --it;
        offset = measureLengthAt(it->second);
    }
}

Core_packet_node* Score_part::markerStartNode(std::uint32_t marker)
{
    // Marker 0 stands for the front of the list, including packets ahead of the first marker
    // point.
    if (marker == 0)
        return m_packets.firstNode();
    if (marker != kEndMarker && !m_marker_cache.empty()) {
        // With nothing at or above the marker the answer is the end, without a scan. When only a
        // higher marker is cached, the list is still searched, as its order may differ from the
        // map's.
        const auto found = m_marker_cache.lower_bound(marker);
        if (found == m_marker_cache.end())
            return m_packets.endNode();
        if (found->first == marker)
            return found->second;
    }
    // Not cached exactly: the first "Marker point" at or above the marker,
    // or for kEndMarker the "End marker".
    for (Core_packet_node* node = m_packets.firstNode(); node != m_packets.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (marker == kEndMarker) {
            if (packet.type() == PACKET_END_MARKER)
                return node;
            continue;
        }
        std::uint32_t at = 0;
        if (packet.type() == PACKET_MARKER_POINT && packet.getUInt32(PROP_MARKER, at) == kPacketOk && at >= marker)
            return node;
    }
    return m_packets.endNode();
}

Score_part_cursor Score_part::cursorFiltered(const Score_part_filter& filter)
{
    return Score_part_cursor::forwardWalk(filter, m_packets.firstNode(), m_packets.endNode());
}

Score_part_cursor Score_part::cursorAtMarkerFiltered(std::uint32_t marker, const Score_part_filter& filter)
{
    return Score_part_cursor::forwardWalk(filter, markerStartNode(marker), m_packets.endNode());
}

Score_part_cursor Score_part::reverseCursorFiltered(const Score_part_filter& filter)
{
    return Score_part_cursor::backwardWalk(filter, m_packets.endNode(), m_packets.firstNode());
}

// When markerStartNode finds nothing it gives the end node, and the walk starts from there just as
// in reverseCursorFiltered.
Score_part_cursor Score_part::reverseCursorAtMarkerFiltered(std::uint32_t marker, const Score_part_filter& filter)
{
    return Score_part_cursor::backwardWalk(filter, markerStartNode(marker), m_packets.firstNode());
}

Score_part_cursor Score_part::tmCursorFiltered(const Score_part_filter& filter)
{
    return Score_part_cursor::forwardWalk(filter, m_timeline.firstNode(), m_timeline.endNode());
}

// ---- tablature strings of a chord

namespace {

// Frets a hand shape reaches from the lowest note's fret.
constexpr std::int32_t kHandSpan = 4;
// Chords of this many notes or more keep the lowest note off the first frets.
constexpr std::size_t kWideChordNotes = 6;
constexpr std::int32_t kWideChordFirstFret = 5;

// Where the other notes may lie: up to kHandSpan frets under the lowest note's fret, or up to as
// many over it.
enum class Hand_shape { Below, Above };

// Pitches ascending; per pitch a 1-based string (0 none) and its fret.
struct Score_tab_assignment {
    std::vector<Score_pitch> pitches;
    std::vector<std::uint8_t> strings;
    std::vector<std::int32_t> frets;
};

bool usableString(const Score_tab_tuning& tuning, std::size_t string)
{
    return !tuning.isShortened(static_cast<std::int32_t>(string));
}

std::int32_t fretOn(const Score_tab_tuning& tuning, const Score_pitch& pitch, std::size_t string)
{
    return tuning.fretForPitch(pitch, static_cast<std::int32_t>(string), 0, false);
}

// Places the lowest note first and then each higher one on the nearest lower-numbered string whose
// fret lies in the hand's window. It never goes back on a choice: a note that fits nowhere keeps
// string 0, which isValidTabAssignment rejects.
void fillTabAssignment(Score_tab_assignment& a, const Score_tab_tuning& tuning, Hand_shape shape)
{
    const std::size_t n = a.pitches.size();
    if (n == 0)
        return;
    std::stable_sort(a.pitches.begin(), a.pitches.end());
    a.strings.assign(n, 0);
    a.frets.assign(n, 0);
    const std::size_t s = tuning.stringCount();
    // Six notes on six strings get 6, 5, 4, 3, 2, 1. Neither the hand span nor shortened strings
    // are considered here, so both shapes give the same result; a seventh note is left with string
    // 0.
    if (n >= s) {
        // The lowest note on the highest-numbered string, and so on up;
        // notes beyond the strings get none.
        for (std::size_t i = 0; i < s; ++i) {
            a.strings[i] = static_cast<std::uint8_t>(s - i);
            a.frets[i] = fretOn(tuning, a.pitches[i], s - i);
        }
        return;
    }
    // A chord of six or more notes gets this far only on a tuning with more strings than notes, so
    // at least seven.
    const std::int32_t min_first = n < kWideChordNotes ? 0 : kWideChordFirstFret;
    // Starting at string n leaves n - 1 lower-numbered strings for the remaining notes: a triad
    // tries string 3 first, then 4 and up.
    for (std::size_t string = n; string <= s; ++string) {
        const std::int32_t fret = fretOn(tuning, a.pitches[0], string);
        if (usableString(tuning, string) && fret >= min_first) {
            a.strings[0] = static_cast<std::uint8_t>(string);
            a.frets[0] = fret;
            break;
        }
    }
    // If the lowest note found no string, strings[0] is still 0 and the loop below places none of
    // the others.
    const std::int32_t f0 = a.frets[0];
    // With the lowest note on fret 7, Below allows frets 3 to 7 and Above allows 7 to 11.
    const std::int32_t lo = shape == Hand_shape::Below ? f0 - kHandSpan : f0;
    const std::int32_t hi = shape == Hand_shape::Below ? f0 : f0 + kHandSpan;
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t previous = a.strings[i - 1];
        // The numbers are unsigned, so after string 1 or an unplaced note the start is set to 0,
        // which skips the loop, instead of wrapping around. Always going down also keeps the
        // strings distinct.
        for (std::size_t string = previous >= 2 ? previous - 1 : 0; string >= 1; --string) {
            const std::int32_t fret = fretOn(tuning, a.pitches[i], string);
            if (usableString(tuning, string) && fret >= lo && fret <= hi) {
                a.strings[i] = static_cast<std::uint8_t>(string);
                a.frets[i] = fret;
                break;
            }
        }
    }
}

// Each note needs a string of its own and a fret of 0 or more; a chord without notes passes.
bool isValidTabAssignment(const Score_tab_assignment& a)
{
    for (std::size_t i = 0; i < a.strings.size(); ++i) {
        if (a.strings[i] == 0 || a.frets[i] < 0)
            return false;
        if (std::find(a.strings.begin(), a.strings.begin() + static_cast<std::ptrdiff_t>(i), a.strings[i]) !=
            a.strings.begin() + static_cast<std::ptrdiff_t>(i))
            return false;
    }
    return true;
}

std::int32_t tabAssignmentSpan(const Score_tab_assignment& a)
{
    // minmax_element gives end iterators for an empty list, and those must not be dereferenced.
    if (a.frets.empty())
        return 0;
    const auto [lo, hi] = std::minmax_element(a.frets.begin(), a.frets.end());
    return *hi - *lo;
}

// The other per-note lists follow their pitches into the sorted order, so
// that no note takes another's symbol, accidental, intensity or times; a
// list of another length than the pitches is left as it is.
template <class T>
void permuteList(Core_packet& packet, std::int32_t property_id, const std::vector<std::size_t>& order,
                 std::int32_t (Core_packet::*get)(std::int32_t, std::vector<T>&) const,
                 std::int32_t (Core_packet::*set)(std::int32_t, const std::vector<T>&))
{
    std::vector<T> values;
    if ((packet.*get)(property_id, values) != kPacketOk || values.size() != order.size())
        return;
    std::vector<T> sorted(values.size());
    // order[i] is the former index of the note now at i: with order 1, 0, 2 the values 10, 20, 30
    // become 20, 10, 30.
    for (std::size_t i = 0; i < order.size(); ++i)
        sorted[i] = values[order[i]];
    packet.checkStatus((packet.*set)(property_id, sorted), property_id);
}

// Needs the pitches as they stood before sorting, since the new order is worked out from them.
void followSortedPitches(Core_packet& packet, const std::vector<Score_pitch>& pitches)
{
    std::vector<std::size_t> order(pitches.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Uses the same comparison as fillTabAssignment and is stable like it, so two equal pitches
    // keep their order in both and their other values stay with them.
    std::stable_sort(order.begin(), order.end(),
                     [&pitches](std::size_t a, std::size_t b) { return pitches[a] < pitches[b]; });
    // Indices that are still ascending mean the pitches were already sorted, and nothing has to
    // move.
    if (std::is_sorted(order.begin(), order.end()))
        return;
    for (const std::int32_t property :
         {PROP_NOTE_SYMBOLS, PROP_CAUTIONARY_ACCIDENTALS, PROP_GHOST_NOTES, PROP_CROSS_STAFF_NOTES})
        permuteList(packet, property, order, &Core_packet::getUInt8Vector, &Core_packet::setUInt8Vector);
    permuteList(packet, PROP_INTENSITIES, order, &Core_packet::getFloatVector, &Core_packet::setFloatVector);
    for (const std::int32_t property : {PROP_SEQ_STARTS, PROP_SEQ_STOPS})
        permuteList(packet, property, order, &Core_packet::getDoubleVector, &Core_packet::setDoubleVector);
}

}  // namespace

Score_tab_tuning Score_part::tabTuningAt(const Score_pos& position) const
{
    // Most parts have no tuning of their own, and every note asks.
    static const Score_tab_tuning kStandard = [] {
        Score_tab_tuning standard;
        standard.setStandardGuitarTuning();
        return standard;
    }();
    Score_tab_tuning tuning;
    // A tuning without strings is replaced as well, since fillTabAssignment could not place a
    // single note on it.
    if (m_maps.guitartuning_maps.empty() || !m_maps.guitartuning_maps.valueAt(position, tuning) ||
        tuning.stringCount() == 0)
        tuning = kStandard;
    return tuning;
}

// Fits the chord in both hand shapes and writes the better one. The pitches come from source but
// the other per-note lists are target's own, so target must hold the same notes in the same order.
// source is not read after target is first changed, so both may be one packet.
void Score_part::reassignTabStrings(const Core_packet& source, Core_packet& target, const Score_pos& position) const
{
    if (source.type() != PACKET_NOTES)
        return;
    const Score_tab_tuning tuning = tabTuningAt(position);
    Score_tab_assignment below;
    source.checkStatus(readPitchList(below.pitches, source, PROP_PITCHES), PROP_PITCHES);
    const std::vector<Score_pitch> unsorted = below.pitches;
    Score_tab_assignment above = below;
    fillTabAssignment(below, tuning, Hand_shape::Below);
    fillTabAssignment(above, tuning, Hand_shape::Above);
    const bool below_valid = isValidTabAssignment(below);
    const bool above_valid = isValidTabAssignment(above);
    bool take_above = false;
    // A valid shape beats an invalid one. When both are valid or both are not, the smaller fret
    // span wins, and Below is kept on a tie.
    if (below_valid != above_valid)
        take_above = above_valid;
    else
        take_above = tabAssignmentSpan(above) < tabAssignmentSpan(below);
    const Score_tab_assignment& chosen = take_above ? above : below;
    followSortedPitches(target, unsorted);
    target.checkStatus(writePitchList(chosen.pitches, target, PROP_PITCHES), PROP_PITCHES);
    // Without notes, strings left from an earlier chord must not remain in target.
    if (chosen.strings.empty()) {
        target.removeProperty(PROP_TAB_STRINGS);
        return;
    }
    // The strings are in the order of the sorted pitches just written, and hold a 0 for a note
    // that could not be placed.
    target.checkStatus(target.setUInt8Vector(PROP_TAB_STRINGS, chosen.strings), PROP_TAB_STRINGS);
}
