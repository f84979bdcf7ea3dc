#include "score/maps/score_map_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Kind = Score_map_kind;

// The rows as the refresh runs them: table order.
std::vector<const Score_map_kind_row*> refreshOrder()
{
    std::vector<const Score_map_kind_row*> rows;
    for (const Score_map_kind_row& row : scoreMapKinds())
        rows.push_back(&row);
    return rows;
}

// The rows as the document check runs them: pass by pass, table order
// within a pass.
std::vector<const Score_map_kind_row*> checkOrder()
{
    std::vector<const Score_map_kind_row*> rows = refreshOrder();
    std::stable_sort(rows.begin(), rows.end(), [](const Score_map_kind_row* a, const Score_map_kind_row* b) {
        return a->m_check_pass < b->m_check_pass;
    });
    return rows;
}

std::ptrdiff_t firstOf(const std::vector<const Score_map_kind_row*>& rows, Kind kind)
{
    const auto at =
        std::find_if(rows.begin(), rows.end(), [&](const Score_map_kind_row* row) { return row->m_kind == kind; });
    return at == rows.end() ? -1 : at - rows.begin();
}

TEST(MapKinds, BothPathsBuildWhatAKindReadsBeforeIt)
{
    struct Need {
        Kind reader;
        Kind source;
    };
    const Need needs[] = {
        // Cursors at markers read the caches.
        {Kind::Timesigs, Kind::Marker_cache},
        {Kind::Keysigs, Kind::Marker_cache},
        {Kind::Marker_times, Kind::Marker_cache},
        {Kind::Resting, Kind::Marker_cache},
        {Kind::Slurs, Kind::Marker_cache},
        // Real time and bends turn score time into positions.
        {Kind::Real_times, Kind::Marker_times},
        {Kind::Bends, Kind::Marker_times},
        {Kind::Mbar_rests, Kind::Resting},
    };
    for (const auto& order : {refreshOrder(), checkOrder()}) {
        for (const Need& need : needs) {
            const std::ptrdiff_t source = firstOf(order, need.source);
            ASSERT_GE(source, 0) << static_cast<int>(need.source);
            EXPECT_LT(source, firstOf(order, need.reader)) << static_cast<int>(need.reader);
        }
    }
}

TEST(MapKinds, CheckPassesMatchWhatTheRecountAndTheQuickCheckNeed)
{
    for (const Score_map_kind_row& row : scoreMapKinds()) {
        // The part loop runs only per-part rows, and every per-part row runs there.
        EXPECT_EQ(row.m_check_pass == Score_check_pass::Parts, row.m_scope == Score_map_scope::Parts)
            << static_cast<int>(row.m_kind);
        EXPECT_NE(row.m_build, nullptr);
    }
    // The recount reads the meter maps and writes the grids the time maps read.
    const auto passOf = [](Kind kind) {
        for (const Score_map_kind_row& row : scoreMapKinds())
            if (row.m_kind == kind)
                return row.m_check_pass;
        return Score_check_pass::Parts;
    };
    EXPECT_EQ(passOf(Kind::Timesigs), Score_check_pass::Meters);
    EXPECT_GT(passOf(Kind::Marker_times), Score_check_pass::Meters);
    EXPECT_GT(passOf(Kind::Real_times), Score_check_pass::Meters);
}

// The refresh skips the metapart's rest-runs row when the parts' row has
// rebuilt the metapart's, which works only with the parts' row first.
TEST(MapKinds, MetapartRowsOfAPartKindComeAfterThePartRow)
{
    const auto rows = refreshOrder();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->m_scope != Score_map_scope::Metapart)
            continue;
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_FALSE(rows[j]->m_kind == rows[i]->m_kind && rows[j]->m_scope == Score_map_scope::Parts)
                << static_cast<int>(rows[i]->m_kind);
    }
}

}  // namespace
