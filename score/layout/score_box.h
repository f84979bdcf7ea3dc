#pragma once
// Score_box: one staff of one frame, owning the score objects placed in it.
// Lengths relative to the box origin (the frame's m_x, the staff's m_center).
// Copies clone the objects. Caller's thread.

#include <cstdint>
#include <memory>
#include <vector>

class Score_object;

struct Score_box {
    // Always the owning frame's m_scale x m_width.
    float m_width = 0.0f;
    float m_left = 0.0f;
    float m_right = 0.0f;
    float m_above = 0.0f;
    float m_below = 0.0f;
    float m_above_hittest = 0.0f;
    float m_below_hittest = 0.0f;
    float m_left_hittest = 0.0f;
    float m_right_hittest = 0.0f;
    // Filled, but not up to the measure's length.
    bool m_partially_completed = false;
    bool m_rhythmic_empty = true;
    std::int32_t m_initial_grace_count = 0;
    bool m_rest_measure = false;
    std::vector<std::unique_ptr<Score_object>> m_objects;

    Score_box();
    Score_box(const Score_box& other);
    Score_box& operator=(const Score_box& other);
    Score_box(Score_box&&) noexcept;
    Score_box& operator=(Score_box&&) noexcept;
    ~Score_box();
};
