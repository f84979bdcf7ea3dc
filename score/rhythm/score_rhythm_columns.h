#pragma once
// The columns of a rhythm table on one staff: disjoint time slices that
// record which voices sound at once, where their notes lie, and the
// shortest and longest values sounding. The stem, shift and rest-merge
// rules of Score_rhythm_table::resolveItems read them.

#include "score/values/score_pos.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

struct Score_rhythm_column {
    Score_pos m_start;
    Score_pos m_end;
    // Durations in LCM units; the shortest ignores 0.
    std::uint32_t m_shortest = 0;
    std::uint32_t m_longest = 0;
    std::int32_t m_most_dots = 0;
    std::int32_t m_fewest_dots = 0;
    bool m_no_joined_stem = false;
    bool m_split_rest = false;
    // Index voice - 1; staff positions, larger is higher.
    std::array<std::int32_t, 8> m_lowest;
    std::array<std::int32_t, 8> m_highest;
    std::array<bool, 8> m_visible{};
    std::array<bool, 8> m_active{};
    std::array<bool, 8> m_rest{};
    std::array<bool, 8> m_second{};

    Score_rhythm_column()
    {
        m_lowest.fill(std::numeric_limits<std::int32_t>::max());
        m_highest.fill(std::numeric_limits<std::int32_t>::min());
    }

    std::int32_t activeCount() const;
    std::int32_t visibleCount() const;
    // Folds another record's values into this one.
    void merge(const Score_rhythm_column& other);
};

class Score_rhythm_columns {
public:
    // Splits the columns the record overlaps at its bounds and merges it into
    // every overlapped piece; where it overlaps nothing it lies alone. An
    // empty interval is ignored.
    void insert(const Score_rhythm_column& record);
    // The column whose interval holds the position; an empty column (all
    // zero) when none does.
    Score_rhythm_column find(const Score_pos& pos) const;
    const std::vector<Score_rhythm_column>& columns() const { return m_columns; }

private:
    std::vector<Score_rhythm_column> m_columns;
};
