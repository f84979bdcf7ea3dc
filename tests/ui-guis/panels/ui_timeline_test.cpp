// The toolbar's measure ruler: tick layout, positions, clicks and drawing.
#include "ui-guis/panels/ui_timeline.h"

#include "tests/ui-interface/ui_test_canvas.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Markers 1..n on a strip w wide.
UI_timeline makeTimeline(std::size_t n, float w, std::vector<ustring> labels = {})
{
    UI_timeline timeline(nullptr);
    std::vector<std::int32_t> markers(n);
    std::iota(markers.begin(), markers.end(), 1);
    timeline.setMarkers(markers, std::move(labels));
    timeline.setBounds(nullptr, {0, 0, w, 20});
    return timeline;
}

TEST(Timeline, LayoutThinsTicksAndLabels)
{
    struct Layout_case {
        std::size_t markers;
        float width;
        float step;
        std::int32_t ticks, labels;
    };
    const Layout_case cases[] = {
        {200, 440, 2, 3, 9},
        {1000, 2040, 2, 3, 33},
        {10, 240, 20, 1, 10},
        {40, 80, 1, 6, 6},
    };
    for (const Layout_case& c : cases) {
        const UI_timeline timeline = makeTimeline(c.markers, c.width);
        EXPECT_FLOAT_EQ(timeline.m_tick_step, c.step) << c.markers;
        EXPECT_EQ(timeline.m_tick_interval_used, c.ticks) << c.markers;
        EXPECT_EQ(timeline.m_label_interval_used, c.labels) << c.markers;
        ASSERT_EQ(timeline.m_tick_positions.size(), c.markers);
        EXPECT_FLOAT_EQ(timeline.m_tick_positions.front(), 20);
        EXPECT_LT(timeline.m_tick_positions.back(), c.width - 20);
    }
}

TEST(Timeline, ClickBeforeOnAndAfterTicks)
{
    // ticks every 40 from 20: 20, 60, 100, 140, 180
    UI_timeline timeline = makeTimeline(5, 240);
    timeline.m_markers = {11, 12, 13, 14, 15};
    ASSERT_EQ(timeline.m_tick_interval_used, 1);
    struct Click_case {
        float x;
        std::int32_t marker;
    };
    const Click_case cases[] = {
        {0, 11},   {10, 11},  {19.9f, 11},  // before the first tick
        {20, 11},  {59, 11},  // on the first tick and after it
        {60, 12},  {100, 13}, {139, 13},  // on a tick: the interval to its right
        {180, 15}, {230, 15},  // on and after the last tick
    };
    for (const Click_case& c : cases)
        EXPECT_EQ(timeline.markerAt(c.x), c.marker) << c.x;
}

TEST(Timeline, ClickWithThinnedTicksNamesTheDrawnTick)
{
    // 200 markers, every third tick drawn: ticks at 20 + 2i
    const UI_timeline timeline = makeTimeline(200, 440);
    EXPECT_EQ(timeline.markerAt(21), 1);
    EXPECT_EQ(timeline.markerAt(25), 3);  // index 2 once (i + 1) = 3
    EXPECT_EQ(timeline.markerAt(26), 3);
    EXPECT_EQ(timeline.markerAt(30), 6);
}

TEST(Timeline, EmptyTimelineAnswersNothing)
{
    UI_timeline timeline = makeTimeline(0, 440);
    EXPECT_EQ(timeline.markerAt(100), 0);
    Ui_test_canvas canvas;
    timeline.draw(&canvas);
    EXPECT_TRUE(canvas.m_calls.empty());
    EXPECT_TRUE(canvas.m_images.empty());
}

TEST(Timeline, PositionsFollowMarkers)
{
    UI_timeline timeline = makeTimeline(5, 240);
    EXPECT_TRUE(timeline.setPositions(3, 2, 4));
    EXPECT_EQ(timeline.m_current_x, 100);
    EXPECT_EQ(timeline.m_first_x, 60);
    EXPECT_EQ(timeline.m_last_x, 140);
    EXPECT_FALSE(timeline.setPositions(3, 2, 4));
    EXPECT_TRUE(timeline.setPositions(0, 4, 5));
    EXPECT_EQ(timeline.m_current_x, 20);
    EXPECT_EQ(timeline.m_last_x, 20);
    EXPECT_TRUE(timeline.setPositions(5, 0, 0));
    EXPECT_EQ(timeline.m_first_x, 180);
    // a current marker after the last visible one keeps its x
    EXPECT_TRUE(timeline.setPositions(5, 1, 2));
    EXPECT_EQ(timeline.m_current_x, 180);
    EXPECT_EQ(timeline.m_last_x, 60);
    // markers not laid out yet: nothing moves
    timeline.m_markers.push_back(6);
    EXPECT_FALSE(timeline.setPositions(1, 1, 1));
    EXPECT_EQ(timeline.m_current_x, 180);
}

TEST(Timeline, DrawsTallShortAndTrailingTicks)
{
    Ui_test_canvas canvas;
    const auto* needle = canvas.addImage(kTimelineNeedle, 6, 20);
    canvas.addImage(kTimelineGaugeLeft, 3, 20);
    canvas.addImage(kTimelineGaugeMiddle, 1, 20);
    canvas.addImage(kTimelineGaugeRight, 3, 20);
    // 40 markers on 80: step 1, every sixth tick, labels every sixth
    UI_timeline timeline = makeTimeline(40, 80, {u"1", u"2", u"3", u"4", u"5", u"6"});
    timeline.setImages(&canvas);
    timeline.setPositions(7, 6, 12);
    timeline.draw(&canvas);
    std::vector<std::string> ticks;
    for (const std::string& call : canvas.m_calls)
        if (call.rfind("M ", 0) == 0)
            ticks.push_back(call);
    // tall at 1 and every sixth from the fourth on: 6 .. 36; the trailing short tick after 36
    const std::vector<std::string> expected{"M 20 6.66667", "M 25 6.66667", "M 31 6.66667", "M 37 6.66667",
                                            "M 43 6.66667", "M 49 6.66667", "M 55 6.66667", "M 56 15"};
    EXPECT_EQ(ticks, expected);
    ASSERT_EQ(canvas.m_images.size(), 4u);
    EXPECT_EQ(canvas.m_images[0].image, needle);
    EXPECT_FLOAT_EQ(canvas.m_images[0].x, 26 - 3);
    EXPECT_FLOAT_EQ(canvas.m_images[2].x, 25 - 4);
    EXPECT_FLOAT_EQ(canvas.m_images[2].w, (31 + 4) - (25 - 4));
}

}  // namespace
