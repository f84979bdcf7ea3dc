#pragma once
// UI_stroke_list: ink for handwriting recognition: the committed strokes in
// writing order and the stroke being written. Each point is x and y in
// interface units and a line width in pixels (0 or less draws 2 pixels).
// Interface thread only.

#include <cstddef>
#include <vector>

struct UI_stroke_point {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;

    bool operator==(const UI_stroke_point&) const = default;
};

using UI_stroke = std::vector<UI_stroke_point>;

class UI_stroke_list {
public:
    void addPoint(float x, float y, float width = 0.0f) { m_current.push_back({x, y, width}); }
    void addStroke(const UI_stroke& points) { m_strokes.push_back(points); }
    // A copy of the stroke being written joins the list (it keeps its
    // points); the new count.
    std::size_t commitCurrentStroke()
    {
        m_strokes.push_back(m_current);
        return m_strokes.size();
    }
    void clearCurrentStroke() { m_current.clear(); }
    void clearStrokes() { m_strokes.clear(); }
    void removeLastStroke()
    {
        if (!m_strokes.empty())
            m_strokes.pop_back();
    }
    bool hasStrokes() const { return !m_strokes.empty(); }
    bool hasCurrentStroke() const { return !m_current.empty(); }
    const std::vector<UI_stroke>& strokes() const { return m_strokes; }
    const UI_stroke& currentStroke() const { return m_current; }

private:
    std::vector<UI_stroke> m_strokes;
    UI_stroke m_current;
};
