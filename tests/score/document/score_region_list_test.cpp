// Finding the region that holds a position.
#include "score/document/score_region_list.h"

#include <gtest/gtest.h>

namespace {

TRegion_pair region(const Score_pos& from, const Score_pos& to, std::uint32_t objnum)
{
    TRegion_pair pair;
    pair.m_start_pos = from;
    pair.m_end_pos = to;
    pair.m_objnum = objnum;
    return pair;
}

TEST(FindEntryFromPos, FirstRegionWhoseEndsEncloseThePosition)
{
    Score_region_list list;
    list.m_pairs.push_back(region({3, 1, 4, 0}, {5, 1, 2, 0}, 1));
    list.m_pairs.push_back(region({4, 0, 1, 0}, {9, 0, 1, 0}, 2));
    list.m_pairs.push_back(region({0, 0, 1, 0}, {20, 0, 1, 0}, 3));  // a bound without a marker
    struct Case {
        const char* what;
        Score_pos position;
        std::uint32_t objnum;  // 0: none
    };
    const Case cases[] = {
        {"at the start", {3, 2, 8, 0}, 1},
        {"at the end, included", {5, 2, 4, 0}, 1},
        {"past the first, inside the second", {5, 3, 4, 0}, 2},
        {"a grace note before the start lies outside", {3, 1, 4, 1}, 0},
        {"before every region", {2, 0, 1, 0}, 0},
        {"a position without a marker", {0, 0, 1, 0}, 0},
        {"only the unmarked region would reach", {15, 0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRegion_pair found;
        found.m_objnum = 77;
        EXPECT_EQ(findEntryFromPos(list, c.position, found), c.objnum != 0);
        EXPECT_EQ(found.m_objnum, c.objnum != 0 ? c.objnum : 77u) << "nothing is written without a match";
    }
}

}  // namespace
