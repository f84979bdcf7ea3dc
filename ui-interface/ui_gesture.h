#pragma once
// UI_gesture: the pointer path drawn over the score in gesture mode, shown
// as a line, with a frame grid around it. The editing state owns one.
// Interface thread only: the window thread of its editing state.

#include "ui-interface/ui_item.h"

#include <cstdint>
#include <vector>

class Canvas_output;

// One point in the coordinates of the view that collects them.
struct UI_gesture_segment {
    float m_seg_x = 0;
    float m_seg_y = 0;
    bool operator==(const UI_gesture_segment&) const = default;
};

// Output elements of the stroke and its grid.
inline constexpr std::int32_t kElementGestureStroke = 127;
inline constexpr std::int32_t kElementGestureGrid = 126;

class UI_gesture {
public:
    void addPoint(float x, float y) { m_segments.push_back({x, y}); }
    bool isEmpty() const { return m_segments.empty(); }
    // The starting state: zero grid, stroke 0, no points.
    void clear();
    // A line through the points in order (an empty path without points).
    void drawStroke(Canvas_output* canvas) const;
    // The grid rectangle and its thirds; nothing while it has no area.
    void drawGrid(Canvas_output* canvas) const;

    bool operator==(const UI_gesture&) const = default;

    UI_rect m_grid;
    std::int32_t m_stroke = 0;
    std::vector<UI_gesture_segment> m_segments;
};
