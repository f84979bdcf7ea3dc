#pragma once
// Score_edit_log: what the edits of a document changed, for the caches that
// outlive an edit (the rhythm tables a layout keeps). Each record names a part
// and the first measure from which that part's packets, or what they derive,
// may read otherwise; measures compare by marker, as the marker caches order
// them. A reader keeps the stamp it last saw and forgets what the records
// after it name. A model's refresh records every edit; the log is off until
// an owner that lays views out again after edits (the score window's
// document) turns it on, and while off the caches keep nothing.
// Copying or assigning a document starts a new log that every reader sees as
// new. Owner's thread.

#include <cstdint>
#include <deque>

struct Score_edit_range {
    std::uint64_t m_stamp = 0;
    // kEditEveryPart: every part and the metapart.
    std::uint32_t m_part_id = 0;
    std::uint32_t m_from_marker = 0;
};

inline constexpr std::uint32_t kEditEveryPart = UINT32_MAX;

class Score_edit_log {
public:
    Score_edit_log();
    Score_edit_log(const Score_edit_log& other) noexcept;
    Score_edit_log& operator=(const Score_edit_log& other) noexcept;
    ~Score_edit_log() = default;

    void setKept(bool kept) { m_kept = kept; }
    // A new log: what any reader kept is stale.
    void restart() noexcept;
    bool kept() const { return m_kept; }
    // Tells new logs apart: a reader of another log (or of this one before a
    // copy) forgets all.
    std::uint64_t identity() const { return m_identity; }
    std::uint64_t stamp() const { return m_stamp; }

    void record(std::uint32_t part_id, std::uint32_t from_marker);
    void recordAll() { record(kEditEveryPart, 0); }

    // Calls forget(range) for each record after stamp seen, oldest first;
    // false, calling nothing, when some of them are no longer kept.
    template <typename Forget>
    bool forEachSince(std::uint64_t seen, Forget forget) const
    {
        if (seen >= m_stamp)
            return true;
        if (seen + 1 < m_first_kept)
            return false;
        for (const Score_edit_range& range : m_records)
            if (range.m_stamp > seen)
                forget(range);
        return true;
    }

private:
    std::uint64_t m_identity;
    std::uint64_t m_stamp = 0;
    // The stamp of m_records.front(); one past m_stamp while none is kept.
    std::uint64_t m_first_kept = 1;
    bool m_kept = false;
    std::deque<Score_edit_range> m_records;
};
