// Gesture strokes: the drawn line and grid, and clearing.
#include "ui-interface/ui_gesture.h"

#include "ui_test_canvas.h"

#include <gtest/gtest.h>

namespace {

// Also records line widths, element colours and rectangles.
class Gesture_canvas : public Ui_test_canvas {
public:
    // Each override records its call before passing it on, so the entries stand in drawing order
    // among the moves, lines and strokes that the base canvas records.
    void setLineWidth(float width) override
    {
        m_calls.push_back("W " + num(width));
        Ui_test_canvas::setLineWidth(width);
    }
    void setScreenColor(std::int32_t element) override
    {
        m_calls.push_back("E " + std::to_string(element));
        Ui_test_canvas::setScreenColor(element);
    }
    void rectangle(float x, float y, float w, float h) override
    {
        m_calls.push_back("R " + num(x) + " " + num(y) + " " + num(w) + " " + num(h));
        Ui_test_canvas::rectangle(x, y, w, h);
    }
};

// Fills in the grid, the stroke number and fifty points along a curve, so that clear() has
// something to reset in each.
UI_gesture drawnGesture()
{
    UI_gesture gesture;
    gesture.m_grid = {10, 20, 30, 60};
    gesture.m_stroke = 3;
    for (int i = 0; i < 50; ++i)
        gesture.addPoint(float(i), float(i * i) / 4);
    return gesture;
}

}  // namespace

TEST(UiGesture, StrokeIsOneLineThroughThePointsInOrder)
{
    Gesture_canvas canvas;
    UI_gesture gesture;
    gesture.addPoint(1, 2);
    gesture.addPoint(3, 5);
    gesture.addPoint(-4, 0.5f);
    gesture.drawStroke(&canvas);
    // The first point becomes a move and the others lines, with one stroke at the end, so the
    // whole gesture is a single path.
    EXPECT_EQ(canvas.m_calls, (std::vector<std::string>{"W 1", "E 127", "M 1 2", "L 3 5", "L -4 0.5", "stroke"}));

    canvas.m_calls.clear();
    // Without points the width, colour and final stroke are still issued, but no move or line.
    UI_gesture().drawStroke(&canvas);
    EXPECT_EQ(canvas.m_calls, (std::vector<std::string>{"W 1", "E 127", "stroke"})) << "an empty path";
}

TEST(UiGesture, GridIsTheFrameAndItsThirds)
{
    Gesture_canvas canvas;
    UI_gesture gesture;
    gesture.m_grid = {0, 0, 30, 60};
    gesture.drawGrid(&canvas);
    // The frame is 30 by 60, so its thirds fall at y 20 and 40 and at x 10 and 20. The frame and
    // each inner line are stroked separately.
    EXPECT_EQ(canvas.m_calls, (std::vector<std::string>{"W 1", "E 126", "R 0 0 30 60", "stroke", "M 0 20", "L 30 20",
                                                        "stroke", "M 0 40", "L 30 40", "stroke", "M 10 0", "L 10 60",
                                                        "stroke", "M 20 0", "L 20 60", "stroke"}));
}

TEST(UiGesture, NoGridWithoutAnArea)
{
    // Covers a default rectangle, one without width and one without height. The gesture has a
    // point, so only the grid can be the reason for drawing nothing, not even setting a width or
    // colour.
    for (const UI_rect grid : {UI_rect{}, UI_rect{5, 5, 0, 10}, UI_rect{5, 5, 10, 0}}) {
        Gesture_canvas canvas;
        UI_gesture gesture;
        gesture.m_grid = grid;
        gesture.addPoint(1, 1);
        gesture.drawGrid(&canvas);
        EXPECT_TRUE(canvas.m_calls.empty());
    }
    Gesture_canvas canvas;
    UI_gesture cleared = drawnGesture();
    cleared.clear();
    cleared.drawGrid(&canvas);
    EXPECT_TRUE(canvas.m_calls.empty()) << "a cleared stroke draws no grid";
}

TEST(UiGesture, ClearGivesAFreshStroke)
{
    UI_gesture gesture = drawnGesture();
    EXPECT_FALSE(gesture.isEmpty());
    EXPECT_FALSE(gesture == UI_gesture());
    gesture.clear();
    EXPECT_TRUE(gesture.isEmpty());
    EXPECT_TRUE(gesture == UI_gesture());
}
