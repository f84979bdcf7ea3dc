// Score_rhythm_cache: kept tables, found by part, staff and measure, and
// forgotten as the edit log says.
#include "score/rhythm/score_rhythm_cache.h"

#include <iterator>
#include <utility>

// Tables are held in an ordered map and handed out only on an exact match of key and build inputs.
// A caller runs follow() first, since lookups miss and keep() does nothing until it has seen a log
// that is on. It drops the entries that edits touched and notes the log's identity and stamp as
// the starting point for the next call.
void Score_rhythm_cache::follow(const Score_edit_log& log)
{
    if (!log.kept()) {
        m_active = false;
        m_entries.clear();
        return;
    }
    // The identity is tested first, so another log's ranges never reach forget(). If forEachSince
    // fails midway, the clear below covers what was not forgotten.
    const bool same = m_active && m_identity == log.identity() &&
                      log.forEachSince(m_seen, [this](const Score_edit_range& range) { forget(range); });
    if (!same)
        m_entries.clear();
    m_active = true;
    m_identity = log.identity();
    m_seen = log.stamp();
}

const Score_rhythm_cache::Entry* Score_rhythm_cache::findEntry(std::uint32_t part_id, std::uint8_t staff_num,
                                                               std::uint32_t marker,
                                                               const Score_rhythm_inputs& inputs) const
{
    if (!m_active)
        return nullptr;
    const auto it = m_entries.find(Key{part_id, staff_num, marker});
    // Differing inputs count as a miss; the stale entry stays until keep() overwrites it.
    if (it == m_entries.end() || !(it->second.m_inputs == inputs))
        return nullptr;
    return &it->second;
}

const Score_rhythm_table* Score_rhythm_cache::find(std::uint32_t part_id, std::uint8_t staff_num, std::uint32_t marker,
                                                   const Score_rhythm_inputs& inputs) const
{
    const Entry* entry = findEntry(part_id, staff_num, marker, inputs);
    // The bare pointer lasts only while the entry, or another holder, keeps that table.
    return entry != nullptr ? entry->m_table.get() : nullptr;
}

std::shared_ptr<const Score_rhythm_table> Score_rhythm_cache::findShared(std::uint32_t part_id, std::uint8_t staff_num,
                                                                         std::uint32_t marker,
                                                                         const Score_rhythm_inputs& inputs) const
{
    const Entry* entry = findEntry(part_id, staff_num, marker, inputs);
    return entry != nullptr ? entry->m_table : nullptr;
}

void Score_rhythm_cache::keep(std::uint32_t part_id, std::uint8_t staff_num, std::uint32_t marker,
                              const Score_rhythm_inputs& inputs, const Score_rhythm_table& table)
{
    // Tested here too, to spare the copy when inactive.
    if (m_active)
        keep(part_id, staff_num, marker, inputs, std::make_shared<const Score_rhythm_table>(table));
}

void Score_rhythm_cache::keep(std::uint32_t part_id, std::uint8_t staff_num, std::uint32_t marker,
                              const Score_rhythm_inputs& inputs, std::shared_ptr<const Score_rhythm_table> table)
{
    if (!m_active || table == nullptr)
        return;
    Entry& entry = m_entries[Key{part_id, staff_num, marker}];
    entry.m_inputs = inputs;
    entry.m_table = std::move(table);
}

void Score_rhythm_cache::forget(const Score_edit_range& range)
{
    if (range.m_part_id == kEditEveryPart && range.m_from_marker == 0) {
        m_entries.clear();
        return;
    }
    // Keys sort by part first, so staff 0, marker 0 is the part's lowest possible key.
    auto it = range.m_part_id == kEditEveryPart ? m_entries.begin() : m_entries.lower_bound(Key{range.m_part_id, 0, 0});
    while (it != m_entries.end()) {
        const auto& [part, staff, marker] = it->first;
        if (range.m_part_id != kEditEveryPart && part != range.m_part_id)
            break;
        // Markers restart with each staff, so the walk cannot stop early: from marker 5, (2,0,4)
        // stays, (2,0,7) goes, (2,1,3) stays. erase() returns the next valid iterator.
        it = marker >= range.m_from_marker ? m_entries.erase(it) : std::next(it);
    }
}
