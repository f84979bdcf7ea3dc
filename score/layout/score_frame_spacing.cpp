// Score_frame spacing: the frame's own spacing entries, then the natural x
// of every count, the grace offsets, the frame-start items and the natural
// width. Lengths in page units unless said.
#include "score/layout/score_frame.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/queries/score_part_queries.h"
#include "score/values/score_dur.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Staff spaces.
constexpr float kUnfinishedEndRoom = 6.0f;
constexpr float kFirstCountMinimum = 1.5f;
constexpr float kStripStartRoom = 3.0f;
constexpr float kMeasureWideGap = 0.5f;
constexpr float kMeasureWideEndRoom = 2.0f;
// The most a frame's columns are stretched for its texts; what they still
// need beyond that is taken from the gaps where they need it.
constexpr float kTextStretchMost = 3.0f;

constexpr std::int32_t kEndCountValue = -2;
// Suborders -999..-1 stand in front of a main item; -1000 and below are
// items at the frame start.
constexpr std::int16_t kGraceSuborderLimit = -999;
constexpr std::int16_t kSpecialSuborderMax = -1000;
// More beats than any real meter has: a meter read from a damaged file gets
// no more entries than this per staff.
constexpr int kMaxBeatEntries = 256;

// Equal keys keep their order, so that the frame's own entries stay behind
// the items they were added after.
void sortPositions(std::vector<TPosition_info>& positions)
{
    std::stable_sort(positions.begin(), positions.end(), [](const TPosition_info& a, const TPosition_info& b) {
        const auto ca = static_cast<std::uint32_t>(a.m_count);
        const auto cb = static_cast<std::uint32_t>(b.m_count);
        if (ca != cb)
            return ca < cb;
        if (a.m_staff_idx != b.m_staff_idx)
            return a.m_staff_idx < b.m_staff_idx;
        return a.m_suborder < b.m_suborder;
    });
}

TPosition_info frameEntry(std::int32_t count, std::int32_t divis, std::int32_t staff, bool any_voice, std::int32_t kind)
{
    TPosition_info entry;
    entry.m_count = count;
    entry.m_divis = divis;
    entry.m_len_count = 0;
    entry.m_len_divis = 1;
    entry.m_suborder = 0;
    entry.m_staff_idx = staff;
    entry.m_any_voice = any_voice;
    entry.m_kind = kind;
    return entry;
}

bool isMain(const TPosition_info& entry)
{
    return entry.m_suborder == 0;
}

bool isSpacedColumn(const TPosition_info& entry)
{
    return entry.m_kind == kPositionKindRhythmic || entry.m_kind == kPositionKindRhythmicAlt ||
           entry.m_kind == kPositionKindLyric;
}

bool isColumnText(const TPosition_info& entry)
{
    return entry.m_kind == kPositionKindRhythmicAlt || entry.m_kind == kPositionKindLyric;
}

// A text's room at one column of the frame; texts of one kind on one staff
// must clear each other.
struct Text_room {
    std::size_t column = 0;
    std::int64_t key = 0;
    float left = 0.0f;
    float right = 0.0f;
};

std::int64_t textKey(const TPosition_info& entry)
{
    return static_cast<std::int64_t>(entry.m_staff_idx) * 256 + entry.m_kind;
}

// Gives the texts their room: first the least stretch of the columns (x
// from the first column on) that clears each text from the previous one of
// its kind and the last ones from the frame's end column, then, past
// kTextStretchMost, each column is pushed right as far as it still needs.
void spreadTextRoom(const std::vector<float*>& columns, const std::vector<Text_room>& texts, std::size_t end_column)
{
    if (columns.empty() || texts.empty())
        return;
    float stretch = 1.0f;
    const auto widen = [&](std::size_t from, std::size_t to, float need) {
        const float gap = *columns[to] - *columns[from];
        if (gap > 0.0f && need > gap)
            stretch = std::max(stretch, need / gap);
    };
    // Per kind and staff, the last column that holds texts and the one
    // before it, with the most their texts reach right (verses stand at one
    // column).
    struct Reach {
        bool set = false;
        std::size_t column = 0;
        float right = 0.0f;
    };
    struct Last {
        Reach current;
        Reach before;
    };
    std::map<std::int64_t, Last> last;
    for (const Text_room& text : texts) {
        Last& seen = last[text.key];
        if (seen.current.set && seen.current.column != text.column) {
            seen.before = seen.current;
            seen.current = Reach{};
        }
        if (seen.before.set)
            widen(seen.before.column, text.column, seen.before.right + text.left);
        seen.current.right = seen.current.set ? std::max(seen.current.right, text.right) : text.right;
        seen.current.set = true;
        seen.current.column = text.column;
    }
    if (end_column < columns.size())
        for (const auto& [key, seen] : last)
            if (seen.current.column < end_column)
                widen(seen.current.column, end_column, seen.current.right);
    stretch = std::min(stretch, kTextStretchMost);

    const float first = *columns.front();
    std::map<std::int64_t, float> reach;
    float shift = 0.0f;
    std::size_t next_text = 0;
    for (std::size_t n = 0; n < columns.size(); ++n) {
        const float x = first + stretch * (*columns[n] - first) + shift;
        float need = x;
        for (std::size_t t = next_text; t < texts.size() && texts[t].column == n; ++t)
            need = std::max(need, reach[texts[t].key] + texts[t].left);
        if (n == end_column)
            for (const auto& [key, right] : reach)
                need = std::max(need, right);
        shift += need - x;
        *columns[n] = need;
        for (; next_text < texts.size() && texts[next_text].column == n; ++next_text) {
            float& right = reach[texts[next_text].key];
            right = std::max(right, need + texts[next_text].right);
        }
    }
}

// a >= b and a > b as exact rationals.
bool atLeast(const Score_dur& a, const Score_dur& b)
{
    return static_cast<std::uint64_t>(a.m_count) * b.m_divis >= static_cast<std::uint64_t>(b.m_count) * a.m_divis;
}

bool greater(const Score_dur& a, const Score_dur& b)
{
    return static_cast<std::uint64_t>(a.m_count) * b.m_divis > static_cast<std::uint64_t>(b.m_count) * a.m_divis;
}

float asFraction(const Score_dur& d)
{
    return static_cast<float>(static_cast<double>(d.m_count) / d.m_divis);
}

// The duration space of a count step of `fraction` whole notes, staff
// spaces. The table holds the whole note down to the 32nd; a step between
// two of them gets the space between theirs on a log scale, so that a
// dotted quarter stands wider than a quarter, and a step past the whole
// note grows at the whole note's rate.
float durationRoom(float fraction, const std::vector<float>& table)
{
    constexpr int kShortestIndex = 5;
    if (!(fraction > 0.0f))
        return 0.0f;
    const auto entry = [&](int index) { return durationSpacing(std::ldexp(1.0f, -index), table); };
    const float halvings = -std::log2(fraction);
    if (halvings >= static_cast<float>(kShortestIndex))
        return entry(kShortestIndex);
    const int index = halvings <= 0.0f ? 0 : static_cast<int>(std::floor(halvings));
    const float lower = entry(index);
    const float upper = entry(index + 1);
    if (!(lower > 0.0f) || !(upper > 0.0f))
        return durationSpacing(fraction, table);
    return lower * std::pow(upper / lower, halvings - static_cast<float>(index));
}

// The meter in force at the measure on the staff's data staff; false when
// none is, or it cannot divide.
bool meterAt(const Score_part& part, std::uint8_t data_staff, std::int32_t marker, Score_dur& meter)
{
    const auto& maps = part.maps().timesig_maps;
    if (data_staff == 0 || data_staff > maps.size())
        return false;
    Score_timesig timesig;
    if (!maps[data_staff - 1u].valueAt(Score_pos(static_cast<std::uint32_t>(marker), 0, 1), timesig))
        return false;
    meter = timesig.m_measure_length;
    if (meter.m_divis == 0) {
        logMessage(kLogErrors, u"Meter of measure %d with a divisor of 0 passed over in the spacing", marker);
        return false;
    }
    return true;
}

}  // namespace

void Score_frame::collectPositions(Score_document& document, const Score_layout& layout, const Score_system& system,
                                   std::vector<TPosition_info>& positions)
{
    const bool complete = std::any_of(m_boxes.begin(), m_boxes.end(), [](const Score_box& box) {
        return !box.m_rhythmic_empty && !box.m_partially_completed;
    });

    // A count that holds only items in front of a main item gets a main
    // entry, so that those items stack left of it.
    std::map<std::uint32_t, std::int16_t> greatest_suborder;
    for (const TPosition_info& entry : positions) {
        const auto count = static_cast<std::uint32_t>(entry.m_count);
        const auto [it, added] = greatest_suborder.try_emplace(count, entry.m_suborder);
        if (!added)
            it->second = std::max(it->second, entry.m_suborder);
    }
    // Per staff at most an end, a measure end and a filler entry.
    positions.reserve(positions.size() + greatest_suborder.size() + 3 * m_boxes.size());
    for (const auto& [count, suborder] : greatest_suborder) {
        if (suborder < 0)
            positions.push_back(
                frameEntry(static_cast<std::int32_t>(count), m_rhythmic_lcm, 0, true, kPositionKindRhythmic));
    }

    const bool edge_frame = m_is_system_header || m_is_system_trailer;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const auto staff = static_cast<std::int32_t>(i);
        TPosition_info end = frameEntry(m_rhythmic_bound, m_rhythmic_lcm, staff, true, kPositionKindRhythmic);
        if (m_boxes[i].m_partially_completed && !m_trim_width)
            end.m_left_space = layout.spacesToUnits(kUnfinishedEndRoom);
        positions.push_back(end);
        positions.push_back(frameEntry(kEndCountValue, m_rhythmic_lcm, staff, false, kPositionKindRhythmic));
        if (!edge_frame && !complete) {
            TPosition_info filler = frameEntry(0, m_rhythmic_lcm, staff, false, kPositionKindFiller);
            filler.m_len_divis = m_rhythmic_lcm;
            filler.m_right_space = layout.spacesToUnits(layout.glyphSet(false).m_empty_measure_width);
            filler.left_frame_min = layout.spacesToUnits(kFirstCountMinimum);
            positions.push_back(filler);
        }
    }
    if (!edge_frame && !m_trim_width)
        addBeatEntries(document, layout, system, positions);
    sortPositions(positions);
}

void Score_frame::addBeatEntries(Score_document& document, const Score_layout& layout, const Score_system& system,
                                 std::vector<TPosition_info>& positions)
{
    const auto filled = [](const Score_box& box) { return !box.m_rhythmic_empty && !box.m_partially_completed; };
    if (std::any_of(m_boxes.begin(), m_boxes.end(), filled))
        return;
    const std::vector<float>& table = layout.glyphSet(false).m_spacing_table;
    for (std::size_t j = 0; j < m_boxes.size(); ++j) {
        const Score_sys_staff* staff = system.getStaff(static_cast<std::int32_t>(j));
        if (staff == nullptr)
            continue;
        Score_part* part = document.findPart(staff->m_part_id);
        Score_dur meter;
        if (part == nullptr || !meterAt(*part, staff->m_data_staff_num, m_marker, meter))
            continue;
        const Score_dur total = measureRhythmicTotal(*part, static_cast<std::uint32_t>(m_marker));

        Score_dur left = greater(meter, total) ? subtractDurations(meter, total) : Score_dur(0, 1);
        const std::uint32_t beat_divis = meter.m_count == 1 || meter.m_count == 2 ? 2 * meter.m_divis : meter.m_divis;
        Score_dur step(1, beat_divis);
        Score_dur beat = subtractDurations(meter, step);
        // In staff spaces: the entries keep the table value as it stands.
        const float beat_room = durationSpacing(asFraction(step), table);
        int added = 0;
        while (left.m_count != 0 && atLeast(left, step)) {
            if (added++ == kMaxBeatEntries) {
                logMessage(kLogErrors, u"Meter of measure %d has too many beats; the rest get no spacing entries",
                           m_marker);
                break;
            }
            TPosition_info entry =
                frameEntry(static_cast<std::int32_t>(beat.m_count), static_cast<std::int32_t>(beat.m_divis),
                           static_cast<std::int32_t>(j), true, kPositionKindRhythmic);
            entry.m_len_divis = m_rhythmic_lcm;
            entry.m_right_space = beat_room;
            entry.left_frame_min = layout.spacesToUnits(kFirstCountMinimum);
            positions.push_back(entry);
            left = subtractDurations(left, step);
            if (atLeast(beat, step))
                beat = subtractDurations(beat, step);
            if (left.m_count != 0 && !atLeast(left, step))
                step = left;
        }
    }
}

void Score_frame::addStripStartEntry(const Score_layout& layout, std::vector<TPosition_info>& positions)
{
    if (!layout.isContinuous())
        return;
    float reach = 0.0f;
    for (const TPosition_info& entry : positions) {
        if (entry.m_count != 0)
            break;
        if (isMain(entry))
            reach = std::max(reach, entry.m_left_space);
    }
    TPosition_info entry = frameEntry(0, m_rhythmic_lcm, 0, true, kPositionKindRhythmic);
    entry.left_frame_min = layout.spacesToUnits(kStripStartRoom) + reach;
    positions.insert(positions.begin(), entry);
    sortPositions(positions);
}

void Score_frame::computeSpacing(const Score_layout& layout, std::vector<TPosition_info>& positions)
{
    std::int32_t staff_count = static_cast<std::int32_t>(m_boxes.size());
    m_xmap.clear();
    m_suborder_x.clear();
    for (auto& offsets : m_grace_offsets)
        offsets.clear();
    for (TPosition_info& entry : positions) {
        // Sorted entries come in key order: most repeat the last key, the
        // others go at the end.
        const auto count = static_cast<std::uint32_t>(entry.m_count);
        if (m_xmap.empty() || std::prev(m_xmap.end())->first != count)
            m_xmap.emplace_hint(m_xmap.end(), count, 0.0f);
        entry.left_reaching = 0.0f;
        staff_count = std::max(staff_count, entry.m_staff_idx + 1);
    }
    if (m_grace_offsets.size() < static_cast<std::size_t>(staff_count))
        m_grace_offsets.resize(static_cast<std::size_t>(staff_count));

    // Items at the frame start, left to right by suborder (-1001 first).
    struct Room {
        float left = 0.0f;
        float right = 0.0f;
    };
    std::map<std::int16_t, Room> special;
    for (const TPosition_info& entry : positions) {
        if (entry.m_suborder > kSpecialSuborderMax)
            continue;
        Room& room = special[entry.m_suborder];
        room.left = std::max(room.left, entry.m_left_space);
        room.right = std::max(room.right, entry.m_right_space);
    }
    float start_items = 0.0f;
    for (const auto& [suborder, room] : special) {
        m_suborder_x[suborder] = start_items + room.left;
        start_items += room.left + room.right;
    }

    // Grace stacking, from the last entry back: each run of one suborder in
    // front of a main entry stands left of the runs nearer to it. Graces on a
    // staff with no main entry at their count (a voice that ends with them)
    // stand before the count's main entry of another staff.
    std::map<std::uint32_t, TPosition_info*> column_main;
    for (TPosition_info& entry : positions)
        if (isMain(entry) && entry.m_staff_idx >= 0 && entry.m_mark_lane == kMarkLaneNone)
            column_main.try_emplace(static_cast<std::uint32_t>(entry.m_count), &entry);
    const auto mainOnStaff = [&](const TPosition_info& grace) {
        return std::any_of(positions.begin(), positions.end(), [&](const TPosition_info& e) {
            return isMain(e) && e.m_count == grace.m_count && e.m_staff_idx == grace.m_staff_idx;
        });
    };
    TPosition_info* main = nullptr;
    bool in_run = false;
    float run_right = 0.0f;
    float run_left = 0.0f;
    for (std::size_t n = positions.size(); n-- > 0;) {
        TPosition_info& entry = positions[n];
        // A dynamic's or pedal mark's room is kept from the marks of its lane only.
        if (isMain(entry) && entry.m_mark_lane != kMarkLaneNone)
            continue;
        if (isMain(entry)) {
            if (main != nullptr && main->m_count == entry.m_count && main->m_staff_idx == entry.m_staff_idx &&
                &entry + 1 == main) {
                if (entry.m_left_space > main->m_left_space)
                    main = &entry;
            } else {
                main = &entry;
            }
            continue;
        }
        if (entry.m_suborder < kGraceSuborderLimit || entry.m_staff_idx < 0)
            continue;
        TPosition_info* owner = main;
        if (owner == nullptr || entry.m_staff_idx != owner->m_staff_idx || owner->m_count != entry.m_count) {
            const auto column = column_main.find(static_cast<std::uint32_t>(entry.m_count));
            if (column == column_main.end() || mainOnStaff(entry))
                continue;
            owner = column->second;
        }
        if (!in_run) {
            in_run = true;
            run_right = 0.0f;
            run_left = 0.0f;
        }
        run_right = std::max(run_right, entry.m_right_space);
        run_left = std::max(run_left, entry.m_left_space);
        if (owner->left_reaching == 0.0f)
            owner->left_reaching = owner->m_left_space;
        const bool run_ends = n == 0 || positions[n - 1].m_suborder != entry.m_suborder ||
                              positions[n - 1].m_staff_idx != entry.m_staff_idx;
        if (run_ends) {
            const TSuborder_place place{static_cast<std::uint32_t>(owner->m_count), entry.m_suborder};
            m_grace_offsets[static_cast<std::size_t>(entry.m_staff_idx)][place] = run_right + owner->left_reaching;
            owner->left_reaching += run_right + run_left;
            in_run = false;
        }
    }

    // The first notes clear the frame-start items.
    for (TPosition_info& entry : positions) {
        if (isMain(entry) && entry.m_count == 0)
            entry.left_reaching += start_items;
    }

    // Counts left to right: at least the duration space after the previous
    // count, and clear of what each staff's items there reach.
    const std::size_t staves = static_cast<std::size_t>(staff_count);
    std::vector<float> reach(staves, 0.0f);
    std::vector<float> pending(staves, 0.0f);
    // By staff and lane; lane kMarkLaneNone is not used.
    std::vector<std::array<float, kMarkLanes>> lane_reach(staves);
    std::vector<std::array<float, kMarkLanes>> lane_pending(staves);
    const std::vector<float>& table = layout.glyphSet(false).m_spacing_table;
    bool warned = false;
    // A trimmed measure ends where its content does: the step to a count
    // past the content is measured to the content's end.
    std::uint32_t filled = 0;
    if (m_trim_width)
        for (const Score_box& box : m_boxes)
            filled = std::max(filled, box.m_rhythmic_total);
    float x = 0.0f;
    bool has_previous = false;
    std::uint32_t previous = 0;
    // The map entry of the count being placed; every count of the entries
    // got one above.
    auto slot = m_xmap.end();
    // The counts placed here, in order, and the texts at them: the notes are
    // spaced first, then the texts spread what they need over the frame.
    std::vector<float*> columns;
    std::vector<Text_room> texts;
    std::size_t end_column = std::numeric_limits<std::size_t>::max();
    for (const TPosition_info& entry : positions) {
        if (!isMain(entry) || entry.m_staff_idx < 0 || !isSpacedColumn(entry))
            continue;
        const auto count = static_cast<std::uint32_t>(entry.m_count);
        const auto staff = static_cast<std::size_t>(entry.m_staff_idx);
        if (has_previous && count != previous) {
            const float previous_x = slot->second;
            for (std::size_t k = 0; k < staves; ++k) {
                if (pending[k] != 0.0f) {
                    reach[k] = std::max(reach[k], pending[k] + previous_x);
                    pending[k] = 0.0f;
                }
                for (std::size_t lane = 0; lane < kMarkLanes; ++lane)
                    if (lane_pending[k][lane] != 0.0f) {
                        lane_reach[k][lane] = std::max(lane_reach[k][lane], lane_pending[k][lane] + previous_x);
                        lane_pending[k][lane] = 0.0f;
                    }
            }
            const std::uint32_t to = filled > previous && filled < count ? filled : count;
            if (entry.m_count != kEndCountValue && to > previous) {
                if (m_rhythmic_lcm == 0) {
                    if (!warned)
                        logMessage(kLogErrors, u"Measure %d with a divisor of 0 spaced without duration room",
                                   m_marker);
                    warned = true;
                } else {
                    const float fraction = static_cast<float>(to - previous) / static_cast<float>(m_rhythmic_lcm);
                    x += layout.spacesToUnits(durationRoom(fraction, table));
                }
            }
        }
        const bool text = isColumnText(entry);
        // A dynamic (a pedal mark) keeps its room from the dynamic (pedal
        // mark) before it in the frame only; the frame's start is kept clear
        // as for any such mark.
        const std::uint8_t lane = entry.m_mark_lane < kMarkLanes ? entry.m_mark_lane : kMarkLaneNone;
        float need = text ? 0.0f : std::max(entry.m_left_space, entry.left_reaching) + reach[staff];
        if (!text && lane != kMarkLaneNone) {
            const float before = lane_reach[staff][lane];
            need = before > 0.0f ? std::max(entry.m_left_space + before, reach[staff])
                                 : std::max(0.0f, entry.left_reaching) + reach[staff];
        }
        if (entry.left_frame_min > need)
            need = entry.left_frame_min;
        x = std::max(x, need);
        if (!has_previous || count != previous) {
            slot = m_xmap.find(count);
            columns.push_back(&slot->second);
            if (count == static_cast<std::uint32_t>(m_rhythmic_bound))
                end_column = columns.size() - 1;
        }
        slot->second = x;
        if (text)
            texts.push_back(Text_room{columns.size() - 1, textKey(entry), entry.m_left_space, entry.m_right_space});
        else if (lane != kMarkLaneNone)
            lane_pending[staff][lane] = std::max(lane_pending[staff][lane], entry.m_right_space);
        else
            pending[staff] = std::max(pending[staff], entry.m_right_space);
        has_previous = true;
        previous = count;
    }
    spreadTextRoom(columns, texts, end_column);
    for (const float* column : columns)
        x = std::max(x, *column);

    // Measure-wide items widen the frame and push the counts after the
    // previous such item right when they would overlap it.
    float needed = 0.0f;
    float previous_end = 0.0f;
    bool has_wide = false;
    std::int32_t wide_staff = 0;
    std::uint32_t wide_count = 0;
    for (const TPosition_info& entry : positions) {
        if (!isMain(entry) || (entry.m_kind != kPositionKindMeasureWide && entry.m_kind != kPositionKindFiller))
            continue;
        const auto count = static_cast<std::uint32_t>(entry.m_count);
        const float item_x = m_xmap[count];
        needed = std::max(needed, item_x + entry.m_right_space);
        if (!has_wide || entry.m_staff_idx == wide_staff) {
            const float gap = item_x - entry.m_left_space - previous_end;
            if (gap < 0.0f) {
                const float push = layout.spacesToUnits(kMeasureWideGap) - gap;
                for (auto it = m_xmap.lower_bound(wide_count); it != m_xmap.end(); ++it) {
                    const std::uint32_t key = it->first;
                    it->second += key < count ? static_cast<float>(key - wide_count) /
                                                    static_cast<float>(count - wide_count) * push
                                              : push;
                }
                x += push;
            }
        }
        previous_end = m_xmap[count] + entry.m_right_space;
        has_wide = true;
        wide_staff = entry.m_staff_idx;
        wide_count = count;
    }

    m_natural_width = std::max({x, needed, previous_end + layout.spacesToUnits(kMeasureWideEndRoom)});
    if (m_natural_width > 0.0f && !m_is_system_header && !m_is_system_trailer)
        m_natural_width += layout.spacesToUnits(layout.glyphSet(false).m_meas_end_space);
    m_positions = positions;
    m_crunch.clear();
}

void Score_frame::setSuborderLeftSpace(float x, std::int16_t suborder)
{
    for (TPosition_info& entry : m_positions) {
        if (entry.m_suborder == suborder)
            entry.m_left_space = x;
    }
}

std::vector<std::pair<std::uint32_t, float>> Score_frame::leastCountXs() const
{
    std::vector<std::pair<std::uint32_t, float>> least;
    least.reserve(m_xmap.size());
    std::vector<float> reach;
    std::vector<float> pending;
    bool has_previous = false;
    std::uint32_t previous = 0;
    float previous_x = 0.0f;
    for (const TPosition_info& entry : m_positions) {
        if (!isMain(entry) || entry.m_staff_idx < 0 || !isSpacedColumn(entry))
            continue;
        const auto count = static_cast<std::uint32_t>(entry.m_count);
        const auto staff = static_cast<std::size_t>(entry.m_staff_idx);
        if (staff >= reach.size()) {
            reach.resize(staff + 1, 0.0f);
            pending.resize(staff + 1, 0.0f);
        }
        if (has_previous && count != previous) {
            for (std::size_t k = 0; k < reach.size(); ++k) {
                if (pending[k] != 0.0f) {
                    reach[k] = std::max(reach[k], pending[k] + previous_x);
                    pending[k] = 0.0f;
                }
            }
        }
        const auto natural = m_xmap.find(count);
        if (natural == m_xmap.end())
            continue;
        const float need =
            std::max(std::max(entry.m_left_space, entry.left_reaching) + reach[staff], entry.left_frame_min);
        // Entries come sorted by count.
        if (!least.empty() && least.back().first == count)
            least.back().second = std::max(least.back().second, need);
        else
            least.emplace_back(count, need);
        pending[staff] = std::max(pending[staff], entry.m_right_space);
        has_previous = true;
        previous = count;
        previous_x = natural->second;
    }
    return least;
}

void Score_frame::setWidth(float width)
{
    m_width = width;
    refreshBoxWidths();
    m_crunch.clear();
}

void Score_frame::refreshBoxWidths()
{
    for (Score_box& box : m_boxes)
        box.m_width = actualWidth();
}
