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

namespace {

std::uint32_t g_next_draw = 0;
std::uint32_t fixedDraw()
{
    return g_next_draw;
}

// Every id taken but `free_id`, half by pairs and half reserved.
Score_region_list allTakenBut(std::uint16_t free_id)
{
    Score_region_list list;
    for (std::uint32_t id = 1; id <= kMaxRegionId; ++id) {
        if (id == free_id)
            continue;
        if (id % 2 == 0) {
            TRegion_pair pair;
            pair.m_region_id = static_cast<std::uint16_t>(id);
            list.m_pairs.push_back(pair);
        } else {
            list.reserveRegionId(static_cast<std::uint16_t>(id));
        }
    }
    return list;
}

}  // namespace

TEST(FreeRegionId, OneDrawThenTheNextFreeIdWrapping)
{
    struct Case {
        std::uint16_t free_id;
        std::uint32_t draw;  // draw % 32767 + 1 is the first id tried
    };
    const Case cases[] = {
        {1, 0},  // the draw names the free id
        {5, 0},  // taken draws move up to it
        {1, 32766},  // from 32767 the walk wraps to 1
        {32767, 40000},  // a large draw is reduced into the range
        {2, 32765},
    };
    for (const Case& c : cases) {
        Score_region_list list = allTakenBut(c.free_id);
        g_next_draw = c.draw;
        EXPECT_EQ(list.freeRegionId(fixedDraw), c.free_id) << c.free_id;
        list.reserveRegionId(c.free_id);
        // None left: 0 at once, however the draw falls.
        EXPECT_EQ(list.freeRegionId(fixedDraw), 0u) << c.free_id;
    }
}

TEST(FreeRegionId, AnUntakenDrawIsTheAnswerAndReservingTakesIt)
{
    Score_region_list list;
    TRegion_pair pair;
    pair.m_region_id = 8;
    list.m_pairs.push_back(pair);
    g_next_draw = 6;  // id 7
    EXPECT_EQ(list.freeRegionId(fixedDraw), 7u);
    list.reserveRegionId(7);
    EXPECT_EQ(list.freeRegionId(fixedDraw), 9u);  // 7 reserved, 8 a pair's
    // The default generator stays inside the range.
    const std::uint16_t id = list.freeRegionId();
    EXPECT_GE(id, 1u);
    EXPECT_LE(id, kMaxRegionId);
}

TEST(FreeRegionId, IdsOfRegionsEndedInEarlierMeasuresServeAgain)
{
    // Every id held by a region ending in measure 10 (or reserved), but id
    // 300 by one ending in measure 12 and id 400 by one without an end.
    Score_region_list list;
    for (std::uint32_t id = 1; id <= kMaxRegionId; ++id) {
        TRegion_pair pair;
        pair.m_region_id = static_cast<std::uint16_t>(id);
        pair.m_end_pos = Score_pos(id == 300 ? 12 : 10, 1, 4);
        if (id == 400)
            pair.m_end_pos = Score_pos();
        if (id == 500)
            list.reserveRegionId(500);
        else
            list.m_pairs.push_back(pair);
    }
    struct Case {
        std::uint32_t marker;
        std::uint32_t draw;
        std::uint16_t id;
    };
    const Case cases[] = {
        {10, 0, 0},  // every region still runs in measure 10
        {11, 299, 301},  // 300 ends later: the next one
        {11, 399, 401},  // 400 has no end
        {11, 499, 501},  // 500 reserved
        {13, 299, 300},  // after measure 12, 300 too
    };
    for (const Case& c : cases) {
        g_next_draw = c.draw;
        EXPECT_EQ(list.freeRegionIdFrom(c.marker, fixedDraw), c.id) << c.marker << " " << c.draw;
    }
    // Without a measure every pair's id stays taken.
    g_next_draw = 0;
    EXPECT_EQ(list.freeRegionId(fixedDraw), 0u);
}
