// Score_box: deep copies of its objects, resets, and the point, rectangle and
// extent queries.
#include "score/layout/score_box.h"

#include "tests/score/layout/layout_test_classes.h"

#include <gtest/gtest.h>

namespace {

using layout_test::Counted_object;

Score_box boxWithObjects(std::initializer_list<std::int32_t> objnums)
{
    Score_box box;
    for (const std::int32_t objnum : objnums)
        box.m_objects.emplace_back(new Counted_object(objnum));
    return box;
}

TEST(ScoreBox, NewBoxIsRhythmicallyEmpty)
{
    const Score_box box;
    EXPECT_EQ(box.m_width, 0.0f);
    EXPECT_EQ(box.m_above_hittest, 0.0f);
    EXPECT_FALSE(box.m_partially_completed);
    EXPECT_TRUE(box.m_rhythmic_empty);
    EXPECT_EQ(box.m_initial_grace_count, 0);
    EXPECT_FALSE(box.m_rest_measure);
    EXPECT_TRUE(box.m_objects.empty());
}

TEST(ScoreBox, CopyOwnsDistinctObjects)
{
    Counted_object::s_live = 0;
    {
        Score_box box = boxWithObjects({11, 12});
        box.m_width = 40.0f;
        box.m_initial_grace_count = 2;
        {
            const Score_box copy(box);
            EXPECT_EQ(Counted_object::s_live, 4);
            ASSERT_EQ(copy.m_objects.size(), 2u);
            EXPECT_NE(copy.m_objects[0].get(), box.m_objects[0].get());
            EXPECT_EQ(copy.m_objects[0]->m_score_objnum, 11);
            EXPECT_EQ(copy.m_objects[1]->m_score_objnum, 12);
            EXPECT_EQ(copy.m_width, 40.0f);
            EXPECT_EQ(copy.m_initial_grace_count, 2);
        }
        // Deleting the copy leaves the source's objects alive.
        EXPECT_EQ(Counted_object::s_live, 2);
        EXPECT_EQ(box.m_objects[1]->m_score_objnum, 12);

        // Assignment replaces the target's objects: the old ones go.
        Score_box target = boxWithObjects({1, 2, 3});
        EXPECT_EQ(Counted_object::s_live, 5);
        target = box;
        EXPECT_EQ(Counted_object::s_live, 4);
        ASSERT_EQ(target.m_objects.size(), 2u);
        EXPECT_EQ(target.m_objects[0]->m_score_objnum, 11);
        target = target;
        EXPECT_EQ(Counted_object::s_live, 4);
    }
    EXPECT_EQ(Counted_object::s_live, 0);
}

TEST(ScoreBox, ObjectThatCannotCloneKeepsItsSlot)
{
    // Connectors address objects by index in the box, so a copy keeps the
    // order even where a class has no clone.
    Score_box box = boxWithObjects({5});
    box.m_objects.emplace_back(new layout_test::Bounded_object);
    box.m_objects.emplace_back(new Counted_object(7));
    const Score_box copy(box);
    ASSERT_EQ(copy.m_objects.size(), 3u);
    EXPECT_EQ(copy.m_objects[1], nullptr);
    EXPECT_EQ(copy.m_objects[2]->m_score_objnum, 7);
    EXPECT_EQ(copy.findObject(7), copy.m_objects[2].get());
}

TEST(ScoreBox, ResetsKeepTheGraceCount)
{
    Counted_object::s_live = 0;
    Score_box box = boxWithObjects({1, 2});
    box.m_width = 12.0f;
    box.m_above = 5.0f;
    box.m_left_hittest = -3.0f;
    box.m_partially_completed = true;
    box.m_rhythmic_empty = false;
    box.m_rest_measure = true;
    box.m_initial_grace_count = 3;

    Score_box second = box;
    box.reset();
    EXPECT_EQ(Counted_object::s_live, 2);
    EXPECT_TRUE(box.m_objects.empty());
    EXPECT_EQ(box.m_width, 0.0f);
    EXPECT_EQ(box.m_above, 0.0f);
    EXPECT_EQ(box.m_left_hittest, 0.0f);
    EXPECT_FALSE(box.m_partially_completed);
    EXPECT_TRUE(box.m_rhythmic_empty);
    EXPECT_FALSE(box.m_rest_measure);
    EXPECT_EQ(box.m_initial_grace_count, 3);

    second.resetWithRoom();
    EXPECT_EQ(Counted_object::s_live, 0);
    EXPECT_EQ(second.m_above, 30.0f);
    EXPECT_EQ(second.m_above_hittest, 30.0f);
    EXPECT_EQ(second.m_below, -30.0f);
    EXPECT_EQ(second.m_below_hittest, -30.0f);
    EXPECT_EQ(second.m_width, 0.0f);
    EXPECT_EQ(second.m_left, 0.0f);
    EXPECT_EQ(second.m_initial_grace_count, 3);
}

TEST(ScoreBox, FindsTheFirstObjectOfANumber)
{
    Score_box box = boxWithObjects({4, 9, 9});
    EXPECT_EQ(box.findObject(9), box.m_objects[1].get());
    EXPECT_EQ(box.findObject(4), box.m_objects[0].get());
    EXPECT_EQ(box.findObject(5), nullptr);
    EXPECT_EQ(Score_box().findObject(0), nullptr);
}

// A box 20 wide, drawn from 4 below to 6 above its staff centre, hit-tested
// from x -5 to 25 and from 8 below to 10 above. Origin (100, 50).
class BoxAreas : public testing::Test {
protected:
    void SetUp() override
    {
        m_box.m_width = 20.0f;
        m_box.m_above = 6.0f;
        m_box.m_below = -4.0f;
        m_box.m_left_hittest = -5.0f;
        m_box.m_right_hittest = 25.0f;
        m_box.m_above_hittest = 10.0f;
        m_box.m_below_hittest = -8.0f;
    }

    Score_box m_box;
    static constexpr float kOx = 100.0f;
    static constexpr float kOy = 50.0f;
};

TEST_F(BoxAreas, PointTests)
{
    struct Case {
        float x, y;
        bool contains, hits;
    };
    const Case cases[] = {
        {100.0f, 46.0f, true, true},  // bottom-left corner, ends included
        {120.0f, 56.0f, true, true},  // top-right corner
        {110.0f, 56.5f, false, true},  // above the main area, inside the hit-test one
        {96.0f, 50.0f, false, true},  // left of the box, inside the hit-test x range
        {125.0f, 42.0f, false, true},  // the hit-test corner
        {125.5f, 50.0f, false, false}, {110.0f, 60.5f, false, false}, {99.0f, 60.0f, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_box.containsPoint(kOx, kOy, c.x, c.y), c.contains) << c.x << ", " << c.y;
        EXPECT_EQ(m_box.hitsPoint(kOx, kOy, c.x, c.y), c.hits) << c.x << ", " << c.y;
    }
}

TEST_F(BoxAreas, RectangleTests)
{
    struct Case {
        TRect rect;
        float margin;
        bool main, any;
    };
    const Case cases[] = {
        {{105.0f, 48.0f, 2.0f, 2.0f}, 0.0f, true, true},  // inside
        {{121.0f, 48.0f, 2.0f, 2.0f}, 0.0f, false, true},  // right of the box, inside the hit-test range
        {{121.0f, 48.0f, 2.0f, 2.0f}, 1.0f, true, true},  // the margin reaches the box
        {{90.0f, 30.0f, 4.0f, 4.0f}, 0.0f, false, false},  // below and left of everything
        {{94.0f, 38.0f, 1.0f, 4.0f}, 0.0f, false, true},  // touches the hit-test corner
        {{140.0f, 40.0f, 5.0f, 30.0f}, 14.0f, false, false}, {{140.0f, 40.0f, 5.0f, 30.0f}, 15.0f, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_box.meetsRect(kOx, kOy, c.rect, c.margin), c.main) << c.rect.x << ", " << c.rect.y;
        EXPECT_EQ(m_box.meetsAnyRect(kOx, kOy, c.rect, c.margin), c.any) << c.rect.x << ", " << c.rect.y;
    }
}

TEST_F(BoxAreas, ExtentsAndGrowth)
{
    m_box.m_left = -2.0f;
    m_box.m_right = 30.0f;
    EXPECT_EQ(m_box.extentRect(false), (Score_rect_bounds{-2.0f, 30.0f, 6.0f, -4.0f}));
    // Each edge widens only where the hit-test extent lies further out.
    EXPECT_EQ(m_box.extentRect(true), (Score_rect_bounds{-5.0f, 30.0f, 10.0f, -8.0f}));

    m_box.growVertical({0.0f, 0.0f, 3.0f, -7.0f});
    EXPECT_EQ(m_box.m_above, 6.0f);
    EXPECT_EQ(m_box.m_below, -7.0f);
    m_box.growVertical({0.0f, 0.0f, 9.0f, 1.0f});
    EXPECT_EQ(m_box.m_above, 9.0f);
    EXPECT_EQ(m_box.m_below, -7.0f);
}

}  // namespace
