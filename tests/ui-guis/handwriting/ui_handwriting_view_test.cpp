// The handwriting panel in its host view, with a fake window, owner and
// recogniser: strokes, the pen-idle timer, pans, recognition clearing the
// ink, paints while the strip is rebuilt and the panel's height.
#include "ui-guis/handwriting/qel_handwriting_interface_view.h"

#include "core/core_storage.h"
#include "score/check/score_open.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "tests/ui-interface/ui_view_fakes.h"
#include "text/text_convert.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

namespace {

// Records timer requests and fires nothing: a test ends the pause itself by calling onViewTimer().
struct Timer_window : Fake_view_window {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> set;
    std::vector<std::uint32_t> killed;
    void setTimer(std::uint32_t id, std::uint32_t ms) override { set.emplace_back(id, ms); }
    void killTimer(std::uint32_t id) override { killed.push_back(id); }
};

// Keeps a copy of the strokes of each call, since the panel clears its ink once the call is
// handled. The strip's address is kept to check which layout was passed, and outcome is the answer
// the test wants given.
struct Recorded_recogniser : UI_handwriting_owner {
    std::vector<std::vector<UI_stroke>> calls;
    const Score_layout* strip = nullptr;
    Ink_outcome outcome = Ink_outcome::handled;
    Ink_outcome recognizeInk(const UI_stroke_list& strokes, Score_layout& layout) override
    {
        calls.push_back(strokes.strokes());
        strip = &layout;
        return outcome;
    }
};

struct Hand_rig {
    // The view is handed the addresses of the other members. It is declared last and so destroyed
    // first, while they still exist.
    Hand_rig() : view(std::make_unique<UI_handwriting_view>())
    {
        view.setOwner(&owner);
        view.setWindow(&window);
        view.setRecognitionOwner(&recogniser);
        hand().setDocument(&model);
        hand().setEditingState(&state);
    }
    UI_handwriting_view& hand() { return *view.handwritingPanel(); }
    // Needs at least one point. The first is the press, the rest are moves, and the release
    // repeats the last, which adds no point: three points in give three recorded.
    void stroke(std::vector<std::pair<int, int>> points)
    {
        view.onButtonDown(points[0].first, points[0].second, 1, 1, {});
        for (std::size_t i = 1; i < points.size(); ++i)
            view.onMotion(points[i].first, points[i].second);
        view.onButtonUp(points.back().first, points.back().second, 1);
    }
    Score_model model;
    UI_state state;
    Timer_window window;
    Fake_view_owner owner;
    Recorded_recogniser recogniser;
    QelHandwritingInterfaceView view;
};

}  // namespace

TEST(HandwritingPanel, AOnePointStrokeGoesToRecognitionWithTheOthers)
{
    Hand_rig rig;
    EXPECT_TRUE(rig.view.penOnly());
    rig.stroke({{10, 20}});
    rig.stroke({{30, 5}, {34, 9}, {40, 12}});
    rig.view.onViewTimer(QelHandwritingInterfaceView::kPenIdleTimer);
    ASSERT_EQ(rig.recogniser.calls.size(), 1u);
    const std::vector<UI_stroke>& sent = rig.recogniser.calls[0];
    ASSERT_EQ(sent.size(), 2u);
    // Window y runs down and the panel's units run up, so a press at (10, 20) is recorded as (10,
    // -20).
    EXPECT_EQ(sent[0], (UI_stroke{{10, -20, kHandwritingStrokeWidth}}));
    EXPECT_EQ(sent[1].size(), 3u);
    EXPECT_EQ(sent[1].back(), (UI_stroke_point{40, -12, kHandwritingStrokeWidth}));
    // Compares addresses: the owner gets the model's own handwriting layout.
    EXPECT_EQ(rig.recogniser.strip, &rig.model.handwritingLayout());
    // No ink after recognition, and the window repainted.
    EXPECT_FALSE(rig.hand().strokes().hasStrokes());
    EXPECT_FALSE(rig.hand().strokes().hasCurrentStroke());
    EXPECT_GE(rig.window.invalidated_all, 1);
    EXPECT_FALSE(rig.view.penIdleTimerRunning());
}

// With no engine the ink stays under the notice that says so: a later
// stroke joins it and goes to the owner with it; a double-click on the
// panel clears ink and notice and draws nothing; the next pause, with no
// ink, asks the owner nothing.
TEST(HandwritingPanel, WithNoEngineTheInkStaysUnderANoticeUntilADoubleClick)
{
    Hand_rig rig;
    // This outcome is what keeps the ink; with handled it would be cleared, as in the test above.
    rig.recogniser.outcome = Ink_outcome::no_engine;
    rig.stroke({{10, 20}, {30, 25}});
    rig.view.onViewTimer(QelHandwritingInterfaceView::kPenIdleTimer);
    ASSERT_EQ(rig.recogniser.calls.size(), 1u);
    EXPECT_TRUE(rig.hand().strokes().hasStrokes()) << "the ink was cleared";
    EXPECT_EQ(rig.hand().notice(), kNoRecognitionEngineNotice);
    EXPECT_GE(rig.window.invalidated_all, 1);

    rig.stroke({{50, 20}, {60, 22}});
    rig.view.onViewTimer(QelHandwritingInterfaceView::kPenIdleTimer);
    ASSERT_EQ(rig.recogniser.calls.size(), 2u);
    EXPECT_EQ(rig.recogniser.calls[1].size(), 2u) << "the kept ink goes with the new stroke";

    // The fourth argument is the click count, 1 in stroke() and 2 here. This press has to clear
    // the ink without starting a stroke of its own.
    rig.view.onButtonDown(70, 20, 1, 2, {});
    rig.view.onButtonUp(70, 20, 1);
    EXPECT_FALSE(rig.hand().strokes().hasStrokes());
    EXPECT_FALSE(rig.hand().strokes().hasCurrentStroke()) << "the double-click drew";
    EXPECT_TRUE(rig.hand().notice().empty());
    rig.view.onViewTimer(QelHandwritingInterfaceView::kPenIdleTimer);
    EXPECT_EQ(rig.recogniser.calls.size(), 2u) << "an empty panel went to recognition";

    // Once an engine answers, the ink goes again.
    rig.recogniser.outcome = Ink_outcome::handled;
    rig.stroke({{10, 20}, {30, 25}});
    rig.view.onViewTimer(QelHandwritingInterfaceView::kPenIdleTimer);
    EXPECT_FALSE(rig.hand().strokes().hasStrokes());
}

TEST(HandwritingPanel, AStrokeWithinThePausePostponesRecognition)
{
    Hand_rig rig;
    rig.stroke({{1, 1}, {2, 2}});
    ASSERT_EQ(rig.window.set.size(), 1u);
    // The pause counts from the end of a stroke: the press and the move set no timer.
    EXPECT_EQ(rig.window.set[0],
              std::make_pair(QelHandwritingInterfaceView::kPenIdleTimer, QelHandwritingInterfaceView::kPenIdleMs));
    // The next stroke's start stops the timer; its end starts it anew.
    rig.view.onButtonDown(5, 5, 1, 1, {});
    EXPECT_EQ(rig.window.killed, (std::vector<std::uint32_t>{QelHandwritingInterfaceView::kPenIdleTimer}));
    EXPECT_FALSE(rig.view.penIdleTimerRunning());
    rig.view.onButtonUp(6, 6, 1);
    EXPECT_EQ(rig.window.set.size(), 2u);
    EXPECT_TRUE(rig.recogniser.calls.empty());
    // A pen does the same through its contacts.
    rig.view.onContactDown(rig.view.readPointer(kPointerPen, 3, 8, 8, false, false));
    EXPECT_EQ(rig.window.killed.size(), 2u);
    rig.view.onContactUp(rig.view.readPointer(kPointerPen, 3, 9, 9, false, false));
    EXPECT_EQ(rig.window.set.size(), 3u);
    rig.view.onViewTimer(QelHandwritingInterfaceView::kPenIdleTimer);
    ASSERT_EQ(rig.recogniser.calls.size(), 1u);
    EXPECT_EQ(rig.recogniser.calls[0].size(), 3u) << "every stroke before the pause together";
}

TEST(HandwritingPanel, APanDropsTheInkUnrecognised)
{
    Hand_rig rig;
    rig.stroke({{1, 1}, {20, 1}});
    // The second stroke is left open, without a release, so the pan meets both finished and
    // unfinished ink.
    rig.view.onButtonDown(30, 30, 1, 1, {});
    rig.view.onMotion(31, 31);
    ASSERT_TRUE(rig.hand().strokes().hasStrokes());
    rig.view.onGesture({kGesturePan, kGestureFlagBegin, 100, 100, 0});
    EXPECT_FALSE(rig.hand().strokes().hasStrokes());
    EXPECT_FALSE(rig.hand().strokes().hasCurrentStroke());
    // No release came before this move, yet it must not reopen the stroke.
    rig.view.onMotion(40, 40);
    EXPECT_FALSE(rig.hand().strokes().hasCurrentStroke()) << "the interrupted stroke writes no more";
    EXPECT_TRUE(rig.recogniser.calls.empty());
}

TEST(HandwritingPanel, AMoveRedrawsTheWholeStrokesBox)
{
    Hand_rig rig;
    rig.view.onButtonDown(10, 10, 1, 1, {});
    rig.view.onMotion(20, 30);
    // This move turns back inside the box already covered. The redrawn area still has to span all
    // three points, x from 10 to 20 and y from 10 to 30, and not the last segment alone.
    rig.view.onMotion(15, 25);
    ASSERT_FALSE(rig.window.invalidated.empty());
    const UI_pixel_rect last = rig.window.invalidated.back();
    // Units {8, -32, 14, 24} at scale 1.
    EXPECT_EQ(last.left, 8);
    EXPECT_EQ(last.top, 8);
    EXPECT_EQ(last.right, 22);
    EXPECT_EQ(last.bottom, 32);
}

TEST(HandwritingPanel, APaintDuringARebuildDrawsNothing)
{
    Hand_rig rig;
    Ui_test_canvas canvas;
    rig.stroke({{1, 1}, {5, 5}});
    // The strip is not ready while it is being rebuilt, so a paint in that time must leave it
    // alone. drawnStrips() counts the paints that got through.
    rig.hand().setReady(false);
    rig.hand().draw(&canvas, {0, -100, 200, 100}, false);
    EXPECT_EQ(rig.hand().drawnStrips(), 0);
    rig.hand().setReady(true);
    rig.hand().draw(&canvas, {0, -100, 200, 100}, false);
    EXPECT_EQ(rig.hand().drawnStrips(), 1);
    // Without an editing state nothing is drawn either; strokes still record.
    rig.hand().setEditingState(nullptr);
    rig.hand().draw(&canvas, {0, -100, 200, 100}, false);
    EXPECT_EQ(rig.hand().drawnStrips(), 1);
    rig.stroke({{7, 7}});
    // These are the stroke from the start and the one-point stroke just made: neither the paints
    // nor the missing state cost any ink.
    EXPECT_EQ(rig.hand().strokes().strokes().size(), 2u);
}

TEST(HandwritingPanel, TheShownPanelIs234HighAtScaleOne)
{
    EXPECT_EQ(handwritingPanelHeight(1.0f), 234);
    EXPECT_EQ(handwritingPanelHeight(2.0f), 468);
    EXPECT_EQ(handwritingPanelHeight(1.25f), 293) << "292.5 rounds away from zero";
}

// The demo's strip pasted up: the cursor's first measure scrolls the strip
// to its start, another measure to 40 pixels before its left edge, both
// scaled by the view's scale.
TEST(HandwritingPanel, ScrollToCursorLeadsTheMeasureByFortyPixelsAtTheViewScale)
{
    Hand_rig rig;
    Core_storage context;
    ASSERT_TRUE(openScoreFile(context, utf8StringToWide(SCRIVO_DEMO_FOLDER "/etude-for-two.scrivo"), rig.model));
    ASSERT_TRUE(rig.model.rebuildLayouts());
    ASSERT_GT(rig.model.partCount(), 0u);
    rig.state.selection().setPartId(std::int32_t(rig.model.partAt(0)->partId()));
    Ui_test_canvas canvas;
    // The strip has to be pasted up before its systems and measure bounds are read below.
    rig.hand().rebuildStrip(canvas);
    Score_layout& strip = rig.model.handwritingLayout();
    ASSERT_GT(strip.systemCount(), 0u);
    const std::uint32_t first = std::uint32_t(strip.m_systems.front().m_first_marker);
    const auto& markers = rig.model.metapart().markerCache();
    ASSERT_GE(markers.size(), 3u);
    // Takes the third entry of the cache, hence the check for three: stepping past the end would
    // be undefined.
    const std::uint32_t third = std::next(markers.begin(), 2)->first;
    const float left = getBarBounds(strip, Score_pos(third, 0, 1), false, UI_staff_id{0, 0}, false).x;
    // A smaller left edge would make the expected offset zero or negative, and the third measure
    // could not be told from the first.
    ASSERT_GT(left, 40.0f);

    for (const float zoom : {1.0f, 2.0f}) {
        rig.view.setZoom(zoom);
        rig.view.onSize(300, 234);
        rig.hand().requestResize();
        rig.view.processRequests();
        // The cursor stands a quarter into the measure, but the offset is counted from the
        // measure's left edge. An edge at 300 would give 260 at zoom 1 and 520 at zoom 2; the cast
        // drops any fraction.
        rig.state.modes().setPlayPos(Score_pos(third, 1, 4));
        rig.view.scrollToCursor();
        EXPECT_EQ(rig.view.scrollWindow().offsetX(), std::int32_t((left - 40.0f) * zoom)) << "zoom " << zoom;
        // The strip now stands at the third measure, so this has to scroll back. Three quarters
        // into the first measure still gives offset 0.
        rig.state.modes().setPlayPos(Score_pos(first, 3, 4));
        rig.view.scrollToCursor();
        EXPECT_EQ(rig.view.scrollWindow().offsetX(), 0) << "zoom " << zoom;
    }
}
