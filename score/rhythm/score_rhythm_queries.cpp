// Look-ups into a rhythm table, the tables of a measure and an index of
// measures, and the table's dump.

#include "score/rhythm/score_rhythm_table.h"
#include "util/log.h"

#include <algorithm>
#include <limits>

namespace {

// Tests a single note, where onStaff tests a whole item: of a chord on the other staff with three
// notes, one of them crossing, one note counts here.
bool onTableStaff(const Score_rhythm_item& item, const Score_rhythm_note& note, std::uint8_t staff)
{
    return item.m_staff == staff || note.m_cross_staff;
}

// Whether the item stands on the table's staff: a table also holds the
// items of its voices written on the part's other staff.
bool onStaff(const Score_rhythm_item& item, std::uint8_t staff)
{
    // An item of the other staff that has no notes is not on this staff, as any_of over an empty
    // list is false.
    return item.m_staff == staff || std::any_of(item.m_notes.begin(), item.m_notes.end(),
                                                [](const Score_rhythm_note& note) { return note.m_cross_staff; });
}

}  // namespace

// The grace number must match exactly, and the first match in stored order wins. The item's staff
// is not tested, so the result may be written on the other staff. The pointer leads into m_items
// and does not outlast a change to that list.
const Score_rhythm_item* Score_rhythm_table::findItem(std::uint32_t count, std::uint32_t graceNum,
                                                      std::uint8_t voice) const
{
    for (const Score_rhythm_item& item : m_items)
        if (item.m_start.m_count == count && item.m_start.m_grace_num == graceNum && item.m_voice == voice)
            return &item;
    return nullptr;
}

const Score_rhythm_item* Score_rhythm_table::findItemByKey(std::uint32_t objnum) const
{
    for (const Score_rhythm_item& item : m_items)
        if (item.m_objnum == objnum)
            return &item;
    return nullptr;
}

// Takes the first item of the voice with a nonzero grace number at the count, for callers that do
// not know which grace number it has.
const Score_rhythm_item* Score_rhythm_table::findGraceItem(std::uint32_t count, std::uint8_t voice) const
{
    for (const Score_rhythm_item& item : m_items)
        if (item.m_start.m_count == count && item.m_start.m_grace_num != 0 && item.m_voice == voice)
            return &item;
    return nullptr;
}

// The grace number is not compared, so a grace item of another voice at the count qualifies too.
// Items that merely belong to the table but do not stand on its staff are passed over.
const Score_rhythm_item* Score_rhythm_table::findOtherVoiceItem(std::uint32_t count, std::uint8_t voice) const
{
    for (const Score_rhythm_item& item : m_items)
        if (item.m_start.m_count == count && item.m_voice != voice && onStaff(item, m_staff_num))
            return &item;
    return nullptr;
}

// Counts rests, grace items and items written on the other staff as well.
std::uint32_t Score_rhythm_table::voiceItemCount(std::uint8_t voice) const
{
    return static_cast<std::uint32_t>(std::count_if(
        m_items.begin(), m_items.end(), [voice](const Score_rhythm_item& i) { return i.m_voice == voice; }));
}

// Counts notes, not items: a chord of three and a single note of another voice at the same
// position give 4. Rests without notes add nothing.
std::uint32_t Score_rhythm_table::noteCountAt(std::uint32_t count, std::uint32_t graceNum) const
{
    std::uint32_t notes = 0;
    for (const Score_rhythm_item& item : m_items)
        if (item.m_start.m_count == count && item.m_start.m_grace_num == graceNum)
            for (const Score_rhythm_note& note : item.m_notes)
                if (onTableStaff(item, note, m_staff_num))
                    ++notes;
    return notes;
}

// The widest accidental offset among the notes on the staff. The maximum starts at 0, so 0 also
// comes back when no note matches.
std::int32_t Score_rhythm_table::accidentalWidthAt(std::uint32_t count, std::uint32_t graceNum) const
{
    std::int32_t width = 0;
    for (const Score_rhythm_item& item : m_items)
        if (item.m_start.m_count == count && item.m_start.m_grace_num == graceNum)
            for (const Score_rhythm_note& note : item.m_notes)
                if (onTableStaff(item, note, m_staff_num))
                    width = std::max(width, note.m_accidental_offset);
    return width;
}

// Compares the column tops that resolveItems stores in the items, so it has to run after that
// step.
std::int32_t Score_rhythm_table::highestTop() const
{
    // Starting at 0 would hide staves whose tops are all negative: tops of -5 and -3 must give -3.
    // Column tops are clamped to -128 to 127 when stored, so none can equal this start value.
    std::int32_t best = std::numeric_limits<std::int32_t>::min();
    for (const Score_rhythm_item& item : m_items)
        if (!item.m_rest && onStaff(item, m_staff_num))
            best = std::max<std::int32_t>(best, item.m_column_top);
    return best == std::numeric_limits<std::int32_t>::min() ? 0 : best;
}

// The lowest of the column tops, not of the bottoms: columns spanning -6 to 4 and -8 to -2 give
// -2. Without a note item on the staff the result is 0.
std::int32_t Score_rhythm_table::lowestTop() const
{
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (const Score_rhythm_item& item : m_items)
        if (!item.m_rest && onStaff(item, m_staff_num))
            best = std::min<std::int32_t>(best, item.m_column_top);
    return best == std::numeric_limits<std::int32_t>::max() ? 0 : best;
}

namespace {

bool soundsDuring(const Score_rhythm_item& item, std::uint32_t start, std::uint32_t end)
{
    // The sum is taken in 64 bits so that a late start plus a long value cannot wrap round.
    const std::uint64_t from = item.m_start.m_count;
    // Both intervals are half-open: an item from 0 to 4 does not sound in 4 to 8. A length of 0
    // counts as 1, so an item of no length at 4 is still found in 4 to 5.
    return from < end && from + std::max<std::uint64_t>(item.measureLength(), 1) > start;
}

}  // namespace

// As highestTop, limited to items that overlap the range; an item that began before start counts
// while it still sounds.
std::int32_t Score_rhythm_table::highestTopDuring(std::uint32_t start, std::uint32_t end) const
{
    std::int32_t best = std::numeric_limits<std::int32_t>::min();
    for (const Score_rhythm_item& item : m_items)
        if (!item.m_rest && onStaff(item, m_staff_num) && soundsDuring(item, start, end))
            best = std::max<std::int32_t>(best, item.m_column_top);
    return best == std::numeric_limits<std::int32_t>::min() ? 0 : best;
}

// A result of 0 can mean a top at 0 or that no note item sounds in the range.
std::int32_t Score_rhythm_table::lowestTopDuring(std::uint32_t start, std::uint32_t end) const
{
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (const Score_rhythm_item& item : m_items)
        if (!item.m_rest && onStaff(item, m_staff_num) && soundsDuring(item, start, end))
            best = std::min<std::int32_t>(best, item.m_column_top);
    return best == std::numeric_limits<std::int32_t>::max() ? 0 : best;
}

namespace {

// The span of the note items on `staff` sounding in [start, end) whose voice
// `takes` accepts.
template <typename Takes>
bool spanDuring(const std::vector<Score_rhythm_item>& items, std::uint8_t staff, std::uint32_t start, std::uint32_t end,
                Takes takes, std::int32_t& bottom, std::int32_t& top)
{
    // Tells the first accepted item from later ones. The first overwrites bottom and top, so
    // callers need not preset them, and with no match both keep their old values.
    bool found = false;
    for (const Score_rhythm_item& item : items) {
        if (item.m_rest || item.m_notes.empty() || !takes(item.m_voice) || !onStaff(item, staff) ||
            !soundsDuring(item, start, end))
            continue;
        // Uses the stored span of the item's column, not the positions of its own notes as
        // voicesHeadsDuring does.
        bottom = found ? std::min<std::int32_t>(bottom, item.m_column_bottom) : item.m_column_bottom;
        top = found ? std::max<std::int32_t>(top, item.m_column_top) : item.m_column_top;
        found = true;
    }
    return found;
}

}  // namespace

// Accepts voices on both sides of the given one; voicesHeadsDuring takes one side only.
bool Score_rhythm_table::otherVoicesSpanDuring(std::uint32_t start, std::uint32_t end, std::uint8_t voice,
                                               std::int32_t& bottom, std::int32_t& top) const
{
    return spanDuring(
        m_items, m_staff_num, start, end, [voice](std::uint8_t v) { return v != voice; }, bottom, top);
}

bool Score_rhythm_table::voicesHeadsDuring(std::uint32_t start, std::uint32_t end, std::uint8_t voice, bool later,
                                           std::int32_t& bottom, std::int32_t& top) const
{
    bool found = false;
    for (const Score_rhythm_item& item : m_items) {
        // The voice itself is left out either way: for voice 2, later takes 3 and up, otherwise
        // only 1 is left among the valid voices.
        const bool takes = later ? item.m_voice > voice : item.m_voice < voice;
        if (item.m_rest || !takes || !onStaff(item, m_staff_num) || !soundsDuring(item, start, end))
            continue;
        // Once an item stands on the staff, all its notes count, including those that do not cross
        // to it.
        for (const auto& note : item.m_notes) {
            bottom = found ? std::min<std::int32_t>(bottom, note.m_staff_pos) : note.m_staff_pos;
            top = found ? std::max<std::int32_t>(top, note.m_staff_pos) : note.m_staff_pos;
            // Set per note rather than per item, so an item without notes cannot turn the result
            // true while bottom and top are unset.
            found = true;
        }
    }
    return found;
}

namespace {

// The first notes of the other voices' items one count before or after.
template <typename Better>
std::int32_t neighbourNote(const std::vector<Score_rhythm_item>& items, std::uint8_t staff, std::uint32_t count,
                           std::uint8_t voice, Better better)
{
    bool found = false;
    std::int32_t result = 0;
    for (const Score_rhythm_item& item : items) {
        if (item.m_rest || item.m_notes.empty() || item.m_voice == voice || !onStaff(item, staff))
            continue;
        const std::uint64_t start = item.m_start.m_count;
        // For count 8 this keeps starts 7 and 9, not 8 itself. In 64 bits neither sum wraps, so
        // count 0 has no neighbour before it and the largest count none after it.
        if (start + 1 != count && start != static_cast<std::uint64_t>(count) + 1)
            continue;
        // The first note in the item's list stands for the whole chord.
        const std::int32_t pos = item.m_notes.front().m_staff_pos;
        // The first candidate is taken without comparing, or the initial 0 would beat a highest
        // note at -3.
        if (!found || better(pos, result))
            result = pos;
        found = true;
    }
    // Still 0 when no neighbour was found, the same as for a note at position 0.
    return result;
}

}  // namespace

std::int32_t Score_rhythm_table::highestNeighbourNote(std::uint32_t count, std::uint8_t voice) const
{
    return neighbourNote(m_items, m_staff_num, count, voice, [](std::int32_t a, std::int32_t b) { return a > b; });
}

std::int32_t Score_rhythm_table::lowestNeighbourNote(std::uint32_t count, std::uint8_t voice) const
{
    return neighbourNote(m_items, m_staff_num, count, voice, [](std::int32_t a, std::int32_t b) { return a < b; });
}

// Writes one line per item in stored order, with start, duration, grace number, voice and beam
// mode; the notes are not listed.
void Score_rhythm_table::dump() const
{
    for (const Score_rhythm_item& item : m_items)
        logMessage(kLogUI, u"start=%d/%d dur=%d/%d ndur=%d/%d gc=%d v=%d bm=%d", item.m_start.m_count,
                   item.m_start.m_divis, item.m_dur_count, item.m_dur_divis, item.m_ndur_count, item.m_ndur_divis,
                   item.m_start.m_grace_num, static_cast<std::uint32_t>(item.m_voice), item.m_beam_mode);
}

namespace {

// Shared by both measure look-ups, which differ only in the query they pass as find. A position of
// another measure gives null before any table is read.
template <typename Find>
const Score_rhythm_item* findInMeasure(const Score_rhythm_measure& measure, std::uint32_t partId, std::uint8_t staffNum,
                                       const Score_pos& pos, Find find)
{
    if (pos.m_marker != measure.m_marker)
        return nullptr;
    // A table of the right part and staff that lacks the item does not end the search; the loop
    // goes on to the next such table.
    for (const Score_rhythm_table& table : measure.m_tables)
        if (table.m_part_id == partId && table.m_staff_num == staffNum)
            if (const Score_rhythm_item* item = find(table))
                return item;
    return nullptr;
}

}  // namespace

const Score_rhythm_item* Score_rhythm_measure::findItem(std::uint32_t partId, std::uint8_t staffNum,
                                                        const Score_pos& pos, std::uint8_t voice) const
{
    return findInMeasure(*this, partId, staffNum, pos, [&](const Score_rhythm_table& table) {
        // Only count and grace number are passed on, so the position's divis must already be that
        // of the table's items.
        return table.findItem(pos.m_count, pos.m_grace_num, voice);
    });
}

// The position's grace number is ignored here: any grace item of the voice at the count will do.
const Score_rhythm_item* Score_rhythm_measure::findGraceItem(std::uint32_t partId, std::uint8_t staffNum,
                                                             const Score_pos& pos, std::uint8_t voice) const
{
    return findInMeasure(*this, partId, staffNum, pos,
                         [&](const Score_rhythm_table& table) { return table.findGraceItem(pos.m_count, voice); });
}

// Needs no measure lookup of its own, as each measure rejects a position with a different marker
// at once. The pointer leads into a table of the index and holds only while that table stays
// unchanged.
const Score_rhythm_item* Score_rhythm_index::findItem(std::uint32_t partId, std::uint8_t staffNum, const Score_pos& pos,
                                                      std::uint8_t voice) const
{
    for (const Score_rhythm_measure& measure : m_measures)
        if (const Score_rhythm_item* item = measure.findItem(partId, staffNum, pos, voice))
            return item;
    return nullptr;
}

const Score_rhythm_item* Score_rhythm_index::findGraceItem(std::uint32_t partId, std::uint8_t staffNum,
                                                           const Score_pos& pos, std::uint8_t voice) const
{
    for (const Score_rhythm_measure& measure : m_measures)
        if (const Score_rhythm_item* item = measure.findGraceItem(partId, staffNum, pos, voice))
            return item;
    return nullptr;
}
