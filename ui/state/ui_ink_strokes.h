#pragma once
// UI_ink_strokes: the pen input of a window for handwriting recognition: the
// finished strokes and the stroke being drawn. Points carry x, y and a third
// value (pressure or time, as the pen gives it). Interface thread only.

#include <cstddef>
#include <vector>

struct UI_ink_point {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const UI_ink_point&) const = default;
};

using UI_ink_stroke = std::vector<UI_ink_point>;

class UI_ink_strokes {
public:
    void addPoint(float x, float y, float z) { m_current.push_back({x, y, z}); }
    void addStroke(const UI_ink_stroke& points) { m_strokes.push_back(points); }
    // A copy of the stroke being drawn joins the list; the new count.
    std::size_t finishStroke()
    {
        m_strokes.push_back(m_current);
        return m_strokes.size();
    }
    void clearCurrentStroke() { m_current.clear(); }
    void clear() { m_strokes.clear(); }
    void removeLastStroke()
    {
        if (!m_strokes.empty())
            m_strokes.pop_back();
    }
    bool hasStrokes() const { return !m_strokes.empty(); }
    bool hasCurrentStroke() const { return !m_current.empty(); }
    const std::vector<UI_ink_stroke>& strokes() const { return m_strokes; }
    const UI_ink_stroke& currentStroke() const { return m_current; }

private:
    std::vector<UI_ink_stroke> m_strokes;
    UI_ink_stroke m_current;
};
