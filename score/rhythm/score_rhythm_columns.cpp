#include "score/rhythm/score_rhythm_columns.h"

#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_dur.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

bool notAfter(const Score_pos& a, const Score_pos& b)
{
    return !(b < a);
}

const Score_pos& minPos(const Score_pos& a, const Score_pos& b)
{
    return b < a ? b : a;
}

std::uint32_t smallerNonZero(std::uint32_t a, std::uint32_t b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return std::min(a, b);
}

std::int32_t dotsOf(std::uint32_t count, std::uint32_t divis)
{
    if (count == 0 || divis == 0)
        return 0;
    Score_dur value(count, divis);
    return std::max(0, stripDots(value));
}

bool validVoice(std::uint8_t voice)
{
    return voice >= 1 && voice <= kRhythmVoiceCount;
}

// Grace items of one count share one column.
Score_pos columnKey(const Score_rhythm_item& item)
{
    Score_pos pos = item.m_start;
    if (item.m_grace)
        pos.m_grace_num = 1;
    return pos;
}

// Lowest and highest voice number of a staff's items.
struct Voice_span {
    std::uint8_t m_lowest = 0;
    std::uint8_t m_highest = 0;
    void add(std::uint8_t voice)
    {
        if (m_lowest == 0 || voice < m_lowest)
            m_lowest = voice;
        if (voice > m_highest)
            m_highest = voice;
    }
    bool valid() const { return m_lowest != 0; }
};

// Lowest and highest staff position over the column's voices; 0 and 0
// when no voice has a note there.
void columnSpan(const Score_rhythm_column& column, std::int32_t& bottom, std::int32_t& top)
{
    bool any = false;
    bottom = top = 0;
    for (std::size_t v = 0; v < kRhythmVoiceCount; ++v)
        if (column.m_active[v] && column.m_lowest[v] <= column.m_highest[v]) {
            bottom = any ? std::min(bottom, column.m_lowest[v]) : column.m_lowest[v];
            top = any ? std::max(top, column.m_highest[v]) : column.m_highest[v];
            any = true;
        }
}

// The data staff's "Voice stem mode"; separate per measure without one.
std::int32_t stemModeOf(const Score_part& part, std::uint8_t dataStaff)
{
    std::int32_t stemMode = kVoiceStemSeparatePerMeasure;
    if (dataStaff >= 1 && dataStaff <= part.staves().size())
        stemMode = part.staves()[dataStaff - 1].m_voice_stem_mode;
    return stemMode;
}

// The highest staff an item lies or is displayed on; at least 1.
std::uint8_t staffCountOf(const std::vector<Score_rhythm_item>& items)
{
    std::uint8_t staffCount = 1;
    for (const Score_rhythm_item& item : items)
        staffCount = std::max({staffCount, item.m_staff, item.m_display_staff});
    return staffCount;
}

// Notes cross between the two staves of a part's pair (staves 1 and 2); the
// further staves of a part of three or four take no notes of another.
bool crossesTo(const Score_rhythm_item& item, std::uint8_t staff)
{
    return item.m_has_cross_staff && item.m_staff <= 2 && staff <= 2;
}

// Columns per data staff (index staff - 1) from the items on the staff or
// with a note crossing to it.
std::vector<Score_rhythm_columns> buildColumns(const std::vector<Score_rhythm_item>& items, std::uint8_t staffCount)
{
    std::vector<Score_rhythm_columns> columns(staffCount);
    for (std::uint8_t t = 1; t <= staffCount; ++t)
        for (const Score_rhythm_item& item : items) {
            if ((item.m_staff != t && !crossesTo(item, t)) || !validVoice(item.m_voice))
                continue;
            Score_rhythm_column record;
            record.m_start = columnKey(item);
            record.m_end =
                Score_pos(item.m_start.m_marker, item.m_start.m_count + item.m_dur_count, item.m_start.m_divis, 0);
            record.m_shortest = record.m_longest = item.m_dur_count;
            record.m_most_dots = record.m_fewest_dots = dotsOf(item.m_dur_count, item.m_dur_divis);
            record.m_no_joined_stem = !item.m_allow_joined_stem;
            record.m_split_rest = item.m_split_rest;
            const std::size_t v = item.m_voice - 1u;
            record.m_rest[v] = item.m_rest;
            record.m_visible[v] = item.m_grace || !item.m_hidden_rest;
            record.m_active[v] = true;
            for (const Score_rhythm_note& note : item.m_notes) {
                record.m_second[v] = record.m_second[v] || note.m_second_cluster;
                if (item.m_staff == t || note.m_cross_staff) {
                    record.m_lowest[v] = std::min<std::int32_t>(record.m_lowest[v], note.m_staff_pos);
                    record.m_highest[v] = std::max<std::int32_t>(record.m_highest[v], note.m_staff_pos);
                }
            }
            columns[t - 1u].insert(record);
        }
    return columns;
}

// Lowest and highest voice per staff (index staff - 1): for stems without
// cross-staff items, for shifts over all items.
struct Staff_voices {
    std::vector<Voice_span> m_stems;
    std::vector<Voice_span> m_shifts;
};

Staff_voices staffVoicesOf(const std::vector<Score_rhythm_item>& items, std::uint8_t staffCount)
{
    Staff_voices voices{std::vector<Voice_span>(staffCount), std::vector<Voice_span>(staffCount)};
    for (const Score_rhythm_item& item : items) {
        if (!validVoice(item.m_voice))
            continue;
        if (!item.m_has_cross_staff)
            voices.m_stems[item.m_staff - 1u].add(item.m_voice);
        voices.m_shifts[item.m_display_staff - 1u].add(item.m_voice);
    }
    return voices;
}

// Whether the stems of a staff must be separate: a column with more than two
// voices, a voice count that varies, a column that forbids joined stems, has
// a hidden voice or values of different lengths, or whose outer voices
// differ in being rests or cross.
bool stemsSeparate(const Score_rhythm_columns& columns, const Voice_span& span)
{
    bool separate = false;
    std::int32_t fewest = -1;
    std::int32_t most = 0;
    for (const Score_rhythm_column& column : columns.columns()) {
        const std::int32_t n = column.activeCount();
        if (n == 0)
            continue;
        fewest = fewest < 0 ? n : std::min(fewest, n);
        most = std::max(most, n);
        if (column.m_no_joined_stem || column.visibleCount() != n || column.m_shortest != column.m_longest)
            separate = true;
        if (span.valid()) {
            const std::size_t lv = span.m_lowest - 1u, hv = span.m_highest - 1u;
            if (column.m_active[lv] && column.m_active[hv] &&
                (column.m_rest[lv] != column.m_rest[hv] ||
                 (!column.m_rest[lv] && column.m_lowest[lv] <= column.m_highest[hv])))
                separate = true;
        }
    }
    if (most > 2 || (fewest >= 0 && fewest != most))
        separate = true;
    return separate;
}

struct Stem_rules {
    std::int32_t m_stem_mode = kVoiceStemSeparatePerMeasure;
    // The table's staff needs separate stems.
    bool m_separate = false;
};

// Stem codes and joined-stem marks per voice (index voice - 1).
struct Stem_choice {
    std::array<std::uint8_t, 8> m_code{};
    std::array<bool, 8> m_leading{};
    std::array<bool, 8> m_joining{};
    std::array<bool, 8> m_forced{};
};

// The stems of the column's voices as the item sees them: its forced stem,
// crossing outer voices, a joined stem where the rules allow, else the outer
// voices upper and lower; without cross-staff notes the other voices inner
// unless forced. n is the column's active voice count, bottom and top its span.
Stem_choice chooseStems(const Score_rhythm_item& item, const Score_rhythm_column& column, const Voice_span& span,
                        std::int32_t n, std::int32_t bottom, std::int32_t top, const Stem_rules& rules)
{
    const std::int32_t nv = column.visibleCount();
    const std::size_t lv = span.m_lowest - 1u, hv = span.m_highest - 1u;
    Stem_choice choice;
    std::array<std::uint8_t, 8>& code = choice.m_code;
    std::array<bool, 8>& leading = choice.m_leading;
    std::array<bool, 8>& joining = choice.m_joining;
    std::array<bool, 8>& forced = choice.m_forced;
    const std::size_t own = item.m_voice - 1u;
    const bool lvRest = column.m_rest[lv], hvRest = column.m_rest[hv];
    const bool crossing = column.m_lowest[lv] <= column.m_highest[hv];

    auto fallback = [&] {
        if (nv > 1) {
            code[lv] = kStemUpperVoice;
            code[hv] = kStemLowerVoice;
        }
    };
    auto joinedTest = [&] {
        const bool mayJoin = rules.m_stem_mode != kVoiceStemSeparate &&
                             (!rules.m_separate || rules.m_stem_mode == kVoiceStemJoined) && n > 1 &&
                             !column.m_no_joined_stem && nv == n && column.m_shortest == column.m_longest;
        if (!mayJoin) {
            fallback();
            return;
        }
        if (column.m_active[lv] && column.m_active[hv] && (lvRest != hvRest || (!lvRest && crossing))) {
            fallback();
            return;
        }
        if (lvRest || hvRest) {
            fallback();
            return;
        }
        const bool straddles = bottom < 0 && top > 0;
        const bool up = top < 0 || (straddles && std::abs(top) <= std::abs(bottom));
        if (up) {
            code[lv] = code[hv] = kStemUpperVoice;
            leading[lv] = true;
            joining[hv] = true;
        } else {
            code[lv] = code[hv] = kStemLowerVoice;
            joining[lv] = true;
            leading[hv] = true;
        }
    };

    if (item.m_forced_stem != kForcedStemNone) {
        if (n > 1) {
            code[lv] = kStemUpperVoice;
            code[hv] = kStemLowerVoice;
        }
        code[own] = item.m_forced_stem == kForcedStemUp ? kStemUpperVoice : kStemLowerVoice;
        forced[own] = true;
    } else if (n >= 2 && !lvRest && !hvRest) {
        if (bottom != top && crossing) {
            code[lv] = kStemInnerVoice;
            code[hv] = kStemLowerVoice;
        } else if (bottom != top && column.m_lowest[lv] != column.m_highest[hv] + 1 &&
                   column.m_lowest[hv] != column.m_highest[lv] + 1) {
            joinedTest();
        } else {
            code[lv] = kStemUpperVoice;
            code[hv] = kStemLowerVoice;
        }
    } else {
        joinedTest();
    }
    if (!item.m_has_cross_staff)
        for (std::size_t v = 0; v < kRhythmVoiceCount; ++v)
            if (v != lv && v != hv && !forced[v])
                code[v] = kStemInnerVoice;
    return choice;
}

// Column span, stem code, joining and leading marks and joined-stem offset
// of every item on a staff with stemmed voices.
void assignStems(std::vector<Score_rhythm_item>& items, const std::vector<Score_rhythm_columns>& columns,
                 const std::vector<Voice_span>& stemVoices, const Stem_rules& rules)
{
    for (Score_rhythm_item& item : items) {
        if (!validVoice(item.m_voice) || !stemVoices[item.m_display_staff - 1u].valid())
            continue;
        const Score_rhythm_column column = columns[item.m_display_staff - 1u].find(columnKey(item));
        const std::int32_t n = column.activeCount();
        if (n == 0)
            continue;
        std::int32_t bottom = 0, top = 0;
        columnSpan(column, bottom, top);
        item.m_column_bottom = static_cast<std::int8_t>(std::clamp(bottom, -128, 127));
        item.m_column_top = static_cast<std::int8_t>(std::clamp(top, -128, 127));
        const Voice_span span = stemVoices[item.m_display_staff - 1u];
        const Stem_choice choice = chooseStems(item, column, span, n, bottom, top, rules);
        const std::size_t lv = span.m_lowest - 1u, hv = span.m_highest - 1u;
        const std::size_t own = item.m_voice - 1u;

        item.m_stem_code = choice.m_code[own];
        item.m_leading_mark = choice.m_leading[own];
        item.m_joining_mark = choice.m_joining[own];
        if (choice.m_joining[own]) {
            const std::int32_t offset =
                own == lv ? column.m_highest[lv] - column.m_highest[hv] : column.m_lowest[lv] - column.m_lowest[hv];
            item.m_joined_stem_offset = static_cast<std::int8_t>(std::clamp(offset, -128, 127));
        }
    }
}

// Unison, second and middle shifts, and rests that merge.
void assignShifts(std::vector<Score_rhythm_item>& items, const std::vector<Score_rhythm_columns>& columns,
                  const std::vector<Voice_span>& shiftVoices)
{
    for (Score_rhythm_item& item : items) {
        if (!validVoice(item.m_voice) || !shiftVoices[item.m_display_staff - 1u].valid())
            continue;
        const Score_rhythm_column column = columns[item.m_display_staff - 1u].find(columnKey(item));
        const Voice_span span = shiftVoices[item.m_display_staff - 1u];
        const std::size_t lv = span.m_lowest - 1u, hv = span.m_highest - 1u;
        const bool lvRest = column.m_rest[lv], hvRest = column.m_rest[hv];
        std::int32_t bottom = 0, top = 0;
        columnSpan(column, bottom, top);
        if (column.activeCount() >= 2 && !lvRest && !hvRest) {
            if (bottom == top) {
                const std::uint64_t whole = item.m_start.m_divis;
                if (column.m_most_dots == column.m_fewest_dots) {
                    const bool longEnough = column.m_longest >= whole ||
                                            (column.m_shortest != column.m_longest && 2ull * column.m_longest >= whole);
                    if (item.m_stem_code == kStemLowerVoice && longEnough)
                        item.m_unison_shift = true;
                } else if (dotsOf(item.m_dur_count, item.m_dur_divis) == column.m_most_dots) {
                    item.m_unison_shift = true;
                }
            } else if (column.m_lowest[lv] == column.m_highest[hv] + 1 && item.m_stem_code == kStemLowerVoice) {
                item.m_second_shift = true;
            }
            if (item.m_stem_code == kStemInnerVoice && column.m_second[hv])
                item.m_middle_shift = true;
        }
        if (lvRest && hvRest && column.m_shortest == column.m_longest)
            item.m_rests_merged = true;
    }
}

// Where every voice fills the measure, merged rests that are not split (nor
// in a column of the staff with a split rest) lose their stem code.
void undecideMergedRests(std::vector<Score_rhythm_item>& items, const std::map<std::uint8_t, bool>& voicesFilled,
                         const Score_rhythm_columns& staffColumns)
{
    bool allFilled = !voicesFilled.empty();
    for (const auto& entry : voicesFilled)
        allFilled = allFilled && entry.second;
    if (!allFilled)
        return;
    for (Score_rhythm_item& item : items)
        if (item.m_rest && item.m_rests_merged && !item.m_split_rest &&
            !staffColumns.find(columnKey(item)).m_split_rest)
            item.m_stem_code = kStemUndecided;
}

// Ties of several voices on the staff: the lowest voice curves up, the
// others down.
void setVoiceTieDirections(std::vector<Score_rhythm_item>& items, std::uint8_t staffNum)
{
    Voice_span tieVoices;
    for (const Score_rhythm_item& item : items)
        if (item.m_staff == staffNum && validVoice(item.m_voice))
            tieVoices.add(item.m_voice);
    if (!tieVoices.valid() || tieVoices.m_lowest == tieVoices.m_highest)
        return;
    for (Score_rhythm_item& item : items) {
        if (item.m_rest || (!item.m_has_tie_in && !item.m_has_tie_out))
            continue;
        const bool up = item.m_voice == tieVoices.m_lowest;
        for (Score_rhythm_note& note : item.m_notes) {
            if (note.m_tied_in)
                note.m_tie_in_up = up;
            if (note.m_tied_out)
                note.m_tie_out_up = up;
        }
    }
}

// A side the tie's packet names wins over the stems and voices.
void setNamedTieSides(std::vector<Score_rhythm_item>& items, const std::vector<std::pair<std::uint32_t, bool>>& sides)
{
    if (sides.empty())
        return;
    for (Score_rhythm_item& item : items)
        for (Score_rhythm_note& note : item.m_notes) {
            if (!note.m_tied_out)
                continue;
            for (const auto& [objnum, above] : sides)
                if (objnum == note.m_tie_out_objnum)
                    note.m_tie_out_up = above;
        }
}

// The highest voice the part has seen or the table holds, at most 8.
std::uint8_t highestVoiceOf(const Score_part& part, const std::vector<Score_rhythm_item>& items)
{
    std::uint8_t highestVoice = part.maxVoiceSeen();
    for (const Score_rhythm_item& item : items)
        highestVoice = std::max(highestVoice, item.m_voice);
    return std::min(highestVoice, kRhythmVoiceCount);
}

}  // namespace

std::int32_t Score_rhythm_column::activeCount() const
{
    return static_cast<std::int32_t>(std::count(m_active.begin(), m_active.end(), true));
}

std::int32_t Score_rhythm_column::visibleCount() const
{
    return static_cast<std::int32_t>(std::count(m_visible.begin(), m_visible.end(), true));
}

void Score_rhythm_column::merge(const Score_rhythm_column& other)
{
    m_shortest = smallerNonZero(m_shortest, other.m_shortest);
    m_longest = std::max(m_longest, other.m_longest);
    // Undotted values count here: a quarter against a dotted quarter differs.
    m_fewest_dots = std::min(m_fewest_dots, other.m_fewest_dots);
    m_most_dots = std::max(m_most_dots, other.m_most_dots);
    m_no_joined_stem = m_no_joined_stem || other.m_no_joined_stem;
    m_split_rest = m_split_rest || other.m_split_rest;
    for (std::size_t v = 0; v < kRhythmVoiceCount; ++v) {
        m_lowest[v] = std::min(m_lowest[v], other.m_lowest[v]);
        m_highest[v] = std::max(m_highest[v], other.m_highest[v]);
        m_visible[v] = m_visible[v] || other.m_visible[v];
        m_active[v] = m_active[v] || other.m_active[v];
        m_rest[v] = m_rest[v] || other.m_rest[v];
        m_second[v] = m_second[v] || other.m_second[v];
    }
}

void Score_rhythm_columns::insert(const Score_rhythm_column& record)
{
    if (notAfter(record.m_end, record.m_start))
        return;
    // The columns are sorted and do not overlap, so a record from the end of
    // the last one on (a voice's next item) overlaps none and lies alone.
    if (m_columns.empty() || notAfter(m_columns.back().m_end, record.m_start)) {
        m_columns.push_back(record);
        return;
    }
    // Every item of a measure comes through here: one allocation, not one
    // per growth step (a record adds at most a head, a tail and a gap or so).
    std::vector<Score_rhythm_column> out;
    out.reserve(m_columns.size() + 3);
    Score_pos cur = record.m_start;
    auto gap = [&](const Score_pos& from, const Score_pos& to) {
        if (from < to) {
            Score_rhythm_column piece = record;
            piece.m_start = from;
            piece.m_end = to;
            out.push_back(piece);
        }
    };
    for (Score_rhythm_column column : m_columns) {
        if (notAfter(column.m_end, record.m_start) || notAfter(record.m_end, column.m_start)) {
            out.push_back(column);
            continue;
        }
        if (column.m_start < record.m_start) {
            Score_rhythm_column head = column;
            head.m_end = record.m_start;
            out.push_back(head);
            column.m_start = record.m_start;
        }
        gap(cur, column.m_start);
        Score_rhythm_column piece = column;
        piece.m_end = minPos(column.m_end, record.m_end);
        piece.merge(record);
        out.push_back(piece);
        if (record.m_end < column.m_end) {
            Score_rhythm_column tail = column;
            tail.m_start = record.m_end;
            out.push_back(tail);
        }
        cur = piece.m_end;
    }
    gap(cur, record.m_end);
    std::stable_sort(out.begin(), out.end(),
                     [](const Score_rhythm_column& a, const Score_rhythm_column& b) { return a.m_start < b.m_start; });
    m_columns = std::move(out);
}

Score_rhythm_column Score_rhythm_columns::find(const Score_pos& pos) const
{
    for (const Score_rhythm_column& column : m_columns)
        if (notAfter(column.m_start, pos) && pos < column.m_end)
            return column;
    Score_rhythm_column empty;
    empty.m_lowest.fill(0);
    empty.m_highest.fill(0);
    return empty;
}

bool Score_rhythm_table::hasNoteOnStaff() const
{
    for (const Score_rhythm_item& item : m_items) {
        if (item.m_notes.empty())
            continue;
        if (item.m_staff == m_staff_num)
            return true;
        for (const Score_rhythm_note& note : item.m_notes)
            if (note.m_cross_staff)
                return true;
    }
    return false;
}

void Score_rhythm_table::resolveItems(const Score_part& part, std::uint8_t dataStaff, std::uint32_t)
{
    if (!hasNoteOnStaff())
        return;
    const std::int32_t stemMode = stemModeOf(part, dataStaff);
    const std::uint8_t staffCount = staffCountOf(m_items);
    // Index of the table's own staff in the per-staff lists.
    const std::size_t ownStaff = std::clamp<std::size_t>(m_staff_num, 1, staffCount) - 1u;

    // The columns of every staff.
    const std::vector<Score_rhythm_columns> columns = buildColumns(m_items, staffCount);
    // The lowest and highest voice of every staff, for stems and for shifts.
    const Staff_voices voices = staffVoicesOf(m_items, staffCount);
    // Whether the stems of the table's staff must be separate.
    const Stem_rules rules{stemMode, stemsSeparate(columns[ownStaff], voices.m_stems[ownStaff])};
    // Every item's column span, stem code, joined-stem marks and offset.
    assignStems(m_items, columns, voices.m_stems, rules);
    // Head shifts, and rests marked as merged.
    assignShifts(m_items, columns, voices.m_shifts);
    // Merged rests without a stem code where every voice fills the measure.
    undecideMergedRests(m_items, m_voices_filled, columns[ownStaff]);
    // Tie directions by voice where the staff has several voices.
    setVoiceTieDirections(m_items, m_staff_num);
    setNamedTieSides(m_items, m_tie_sides);
    // Tuplet states, then beam groups and their stems, voice by voice.
    const std::uint8_t highestVoice = highestVoiceOf(part, m_items);
    resolveTuplets(highestVoice);
    resolveBeams(part, dataStaff, highestVoice);
}
