#pragma once
// Score_system: one system of a layout: its staves, frames and the
// connectors that span them. Copies clone the connectors. Caller's thread.

#include "score/document/score_region_list.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_frame.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score_connector;

struct Score_rect_bounds {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

struct Score_system {
    // Left is the first frame's m_x; top the origin the staves hang below.
    Score_rect_bounds m_bounds;
    Score_rect_bounds m_full_bounds;
    bool m_has_user_fixed_system_distance = false;
    float m_user_fixed_system_distance = 0.0f;
    std::vector<Score_sys_staff> m_staves;
    std::int32_t m_first_marker = 0;
    std::int32_t m_last_marker = 0;
    double m_sys_start_rtime = 0.0;
    double m_sys_stop_rtime = 0.0;
    bool m_is_dirty = false;
    std::vector<Score_frame> m_frames;
    std::vector<std::unique_ptr<Score_connector>> m_connectors;
    // Not archived.
    Score_region_list m_hidden_regions;
    std::vector<std::int32_t> m_hidden_resting_parts;

    Score_system();
    Score_system(const Score_system& other);
    Score_system& operator=(const Score_system& other);
    Score_system(Score_system&&) noexcept;
    Score_system& operator=(Score_system&&) noexcept;
    ~Score_system();
};
