#pragma once
// Score_segment_map<T>: the value in force from a position up to (not
// including) the next key. Keys are compared with the Score_pos order, so a
// grace-1 key lies before the main position at the same offset. A later
// value set at an equal key replaces the earlier one. Used on the thread that
// owns the document.

#include "score/values/score_pos.h"

#include <map>

template <typename T>
class Score_segment_map {
public:
    using Entries = std::map<Score_pos, T>;

    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    Entries& entries() { return m_entries; }
    const Entries& entries() const { return m_entries; }

    // The value at the greatest key not greater than p. False for an empty
    // map and for p before the first key; a p with marker 0 gives the first
    // entry.
    bool valueAt(const Score_pos& p, T& out) const
    {
        auto it = m_entries.lower_bound(p);
        if (it == m_entries.end()) {
            if (m_entries.empty())
                return false;
            out = std::prev(it)->second;
            return true;
        }
        if (p < m_entries.begin()->first)
            return false;
        if (it->first > p)
            --it;
        out = it->second;
        return true;
    }

    // Replaces the value at an equal key, or inserts one; returns it.
    T& setValue(const Score_pos& key, const T& value)
    {
        T& slot = m_entries[key];
        slot = value;
        return slot;
    }

    Entries m_entries;
};
