// Page operations: where the next system goes, what the page keeps of its
// systems, its overflow and its hit rectangle.
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"

#include <gtest/gtest.h>

namespace {

// A page of 600 x 800 whose top is at -25 and left at 30.
Score_page page600()
{
    Score_page page;
    page.m_top = -25.0f;
    page.m_bottom = -825.0f;
    page.m_left = 30.0f;
    page.m_right = 630.0f;
    page.m_top_margin = 40.0f;
    page.m_top_pgtext_extent = 12.0f;
    page.m_left_margin = 60.0f;
    page.m_bottom_margin = 40.0f;
    return page;
}

Score_system systemAt(float top, float bottom, float left, float right)
{
    Score_system system;
    system.m_bounds = Score_rect_bounds{left, right, top, bottom};
    return system;
}

}  // namespace

TEST(ScorePage, NextSystemTopOnEmptyAndFilledPages)
{
    struct Case {
        const char* what;
        bool strip;
        bool with_system;
        bool gap_before_first;
        float expected;
    };
    const Case cases[] = {
        {"empty page: at the top margin and the page texts", false, false, false, -25.0f - 40.0f - 12.0f},
        {"empty page with gapBeforeFirst: one gap lower", false, false, true, -25.0f - 40.0f - 12.0f - 10.0f},
        {"a page with a system: one gap below its bottom", false, true, false, -300.0f - 10.0f},
        {"the strip: its top margin, negated", true, true, true, -40.0f},
    };
    for (const Case& c : cases) {
        Score_page page = page600();
        page.m_strip = c.strip;
        if (c.with_system)
            page.addSystem(systemAt(-100.0f, -300.0f, 90.0f, 590.0f), 0);
        EXPECT_FLOAT_EQ(page.nextSystemTop(10.0f, c.gap_before_first), c.expected) << c.what;
    }
}

TEST(ScorePage, StripPlacesSystemsOneAfterAnother)
{
    Score_page page = page600();
    page.m_strip = true;
    EXPECT_FLOAT_EQ(page.nextSystemX(), 90.0f);
    page.addSystem(systemAt(0.0f, -50.0f, 90.0f, 390.0f), 0);
    page.addSystem(systemAt(0.0f, -50.0f, 390.0f, 790.0f), 1);
    EXPECT_FLOAT_EQ(page.nextSystemX(), page.m_left + 760.0f) << "60 + 300 + 400";
    page.m_strip = false;
    EXPECT_FLOAT_EQ(page.nextSystemX(), page.m_left + 60.0f) << "a page starts each system at its margin";
}

TEST(ScorePage, OverflowCountsHalfTheBottomMarginAndIsKeptWithoutReach)
{
    struct Case {
        const char* what;
        float lowest_bottom;
        float overflow_before;
        float expected;
    };
    const Case cases[] = {
        {"20 below the bottom with margin 40", -845.0f, 0.0f, 40.0f},
        {"above the bottom: kept as it was", -700.0f, 7.0f, 7.0f},
    };
    for (const Case& c : cases) {
        Score_page page = page600();
        page.m_overflow = c.overflow_before;
        page.addSystem(systemAt(-100.0f, -300.0f, 90.0f, 590.0f), 0);
        page.addSystem(systemAt(-320.0f, c.lowest_bottom, 90.0f, 590.0f), 1);
        page.updateOverflow();
        EXPECT_FLOAT_EQ(page.m_overflow, c.expected) << c.what;
    }
    Score_page empty = page600();
    empty.m_overflow = 3.0f;
    empty.updateOverflow();
    EXPECT_FLOAT_EQ(empty.m_overflow, 3.0f) << "a page without systems keeps its overflow";
}

TEST(ScorePage, SystemEntriesAreFoundTruncatedAndReset)
{
    Score_page page = page600();
    EXPECT_EQ(page.firstSystemIndex(), -1);
    EXPECT_EQ(page.lastSystemIndex(), -1);
    EXPECT_FALSE(page.hasSystems());
    for (std::int32_t i = 4; i < 8; ++i)
        page.addSystem(systemAt(-100.0f * static_cast<float>(i), -100.0f * static_cast<float>(i) - 50.0f, 90.0f,
                                590.0f),
                       i);
    EXPECT_EQ(page.indexOfSystem(6), 2);
    EXPECT_EQ(page.indexOfSystem(3), -1);
    EXPECT_TRUE(page.containsSystem(7));
    EXPECT_EQ(page.firstSystemIndex(), 4);
    EXPECT_EQ(page.lastSystemIndex(), 7);
    EXPECT_FLOAT_EQ(page.m_systems[1].m_width, 500.0f);
    EXPECT_FLOAT_EQ(page.m_systems[1].m_left, 90.0f);
    page.truncateSystems(9);
    EXPECT_EQ(page.systemEntryCount(), 4u) << "from past the entries changes nothing";
    page.truncateSystems(2);
    EXPECT_EQ(page.lastSystemIndex(), 5);
    page.m_texts.emplace_back();
    page.reset();
    EXPECT_FALSE(page.hasSystems());
    EXPECT_TRUE(page.m_texts.empty());
    EXPECT_FLOAT_EQ(page.m_top, 0.0f);
}

TEST(ScorePage, ContentBottomTakesTheLargestRoomBelow)
{
    Score_page page = page600();
    EXPECT_FLOAT_EQ(page.contentBottom(), -825.0f + 40.0f);
    page.m_diagram_extent = 60.0f;
    EXPECT_FLOAT_EQ(page.contentBottom(), -825.0f + 60.0f);
    page.m_bottom_pgtext_extent = 70.0f;
    EXPECT_FLOAT_EQ(page.contentBottom(), -825.0f + 70.0f);
    page.clearPageTexts();
    EXPECT_FLOAT_EQ(page.contentBottom(), -825.0f + 40.0f);
}

TEST(ScorePage, IntersectsRectWithMarginAndOverflow)
{
    struct Case {
        const char* what;
        TRect rect;
        bool expected;
    };
    const Case cases[] = {
        {"inside", {100.0f, -400.0f, 10.0f, 10.0f}, true},
        {"right of the page beyond the margin", {641.0f, -400.0f, 10.0f, 10.0f}, false},
        {"right of the page within the margin", {639.0f, -400.0f, 10.0f, 10.0f}, true},
        {"left of the page beyond the margin", {0.0f, -400.0f, 19.0f, 10.0f}, false},
        {"above the page beyond the margin", {100.0f, -14.0f, 10.0f, 10.0f}, false},
        {"below the page, within its overflow", {100.0f, -860.0f, 10.0f, 10.0f}, true},
        {"below the overflow beyond the margin", {100.0f, -890.0f, 10.0f, 10.0f}, false},
    };
    Score_page page = page600();
    page.m_overflow = 40.0f;
    for (const Case& c : cases)
        EXPECT_EQ(page.intersectsRect(c.rect, 10.0f), c.expected) << c.what;
}
