// Page operations: where the next system goes, what the page keeps of its
// systems, its overflow and its hit rectangle; the vertical drag of a page
// text.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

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
        page.addSystem(
            systemAt(-100.0f * static_cast<float>(i), -100.0f * static_cast<float>(i) - 50.0f, 90.0f, 590.0f), i);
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

namespace {

Core_packet pageTextPacket(std::optional<std::uint16_t> vert, float padding)
{
    Core_packet packet(PACKET_PAGE_TEXT);
    if (vert) {
        EXPECT_EQ(packet.setEnumCode(PROP_VERT_ANCHOR, *vert), kPacketOk);
    }
    EXPECT_EQ(packet.setFloat(PROP_PADDING_VERTICAL, padding), kPacketOk);
    return packet;
}

}  // namespace

TEST(ScorePageText, VerticalDragStaysBetweenNoPaddingAndThePageHeight)
{
    struct Case {
        const char* what;
        std::uint16_t vert;
        // The drag's movements, in order; the last gives the result.
        std::vector<float> dys;
        float padding;
        float y;
    };
    // Start: padding 30, y 500, a box 20 high on a page 792 high.
    const Case cases[] = {
        {"Top dragged down grows the padding", ENUM_VERT_ANCHOR_TOP, {-10.0f, -40.0f}, 70.0f, 460.0f},
        {"Top dragged up past its padding stops at 0", ENUM_VERT_ANCHOR_TOP, {20.0f, 50.0f}, 0.0f, 530.0f},
        {"Bottom dragged down past its padding stops at 0", ENUM_VERT_ANCHOR_BOTTOM, {-50.0f}, 0.0f, 470.0f},
        {"Bottom dragged up grows the padding", ENUM_VERT_ANCHOR_BOTTOM, {15.0f}, 45.0f, 515.0f},
        {"Bottom dragged past the page height stops at it less the box",
         ENUM_VERT_ANCHOR_BOTTOM,
         {900.0f},
         772.0f,
         500.0f - 30.0f + 772.0f},
        {"Middle moves like Bottom", ENUM_VERT_ANCHOR_MIDDLE, {-45.0f}, 0.0f, 470.0f},
    };
    for (const Case& c : cases) {
        Score_layout layout;
        layout.m_page_height = 792.0f;
        Score_pasteup_ctx ctx;
        ctx.m_layout = &layout;
        Score_page_text text;
        text.m_y = 500.0f;
        text.m_bounds.height = 20.0f;
        Score_drag_info drag;
        drag.m_initial_packet = pageTextPacket(c.vert, 30.0f);
        drag.m_edited_packet = drag.m_initial_packet;
        for (const float dy : c.dys) {
            drag.m_dy = dy;
            EXPECT_EQ(text.dragpointDrag(ctx, drag), kPacketOk) << c.what;
        }
        EXPECT_EQ(text.dragpointDrop(ctx, drag), kPacketOk) << c.what;
        float padding = -1.0f;
        EXPECT_EQ(drag.m_edited_packet.getFloat(PROP_PADDING_VERTICAL, padding), kPacketOk);
        EXPECT_FLOAT_EQ(padding, c.padding) << c.what;
        EXPECT_FLOAT_EQ(text.m_y, c.y) << c.what;
        EXPECT_TRUE(drag.m_started) << c.what;
    }
}

TEST(ScorePageText, DragWithoutVertAnchorChangesNothing)
{
    Score_layout layout;
    Score_pasteup_ctx ctx;
    ctx.m_layout = &layout;
    Score_page_text text;
    text.m_y = 500.0f;
    Score_drag_info drag;
    drag.m_initial_packet = pageTextPacket({}, 30.0f);
    drag.m_edited_packet = drag.m_initial_packet;
    drag.m_dy = 12.0f;
    EXPECT_NE(text.dragpointDrag(ctx, drag), kPacketOk);
    EXPECT_FLOAT_EQ(text.m_y, 500.0f);
    EXPECT_FALSE(drag.m_started);
    EXPECT_TRUE(drag.m_edited_packet == drag.m_initial_packet);
}
