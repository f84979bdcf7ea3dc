#pragma once
// Small value records of the layout: points, rectangles, bounds, the spacing
// entries of a frame and the level maps of the continuous view. Lengths are
// page units, y growing upward. Plain values; any thread.

#include "score/values/score_pos.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

struct TPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// (x, y) is the lower-left corner.
struct TRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // The left edge, also for a negative width.
    float left() const { return width < 0.0f ? x + width : x; }

    // They overlap, or the gap between them is below margin both across and
    // up (rectangles that only touch overlap with any margin above 0).
    bool overlaps(const TRect& other, float margin) const
    {
        return x < other.x + other.width + margin && other.x < x + width + margin &&
               y < other.y + other.height + margin && other.y < y + height + margin;
    }
};

// An object's or sub-part's extent: x from the frame's left edge, y from the
// staff's middle line; above is not less than below.
struct TBounds {
    float left = 0.0f;
    float right = 0.0f;
    float above = 0.0f;
    float below = 0.0f;
};

// Key of a frame's grace offsets: ordered by count, then suborder.
struct TSuborder_place {
    std::uint32_t count = 0;
    std::int16_t suborder = 0;

    friend bool operator<(const TSuborder_place& a, const TSuborder_place& b)
    {
        return a.count != b.count ? a.count < b.count : a.suborder < b.suborder;
    }
    bool operator==(const TSuborder_place&) const = default;
};

// One placed item as the spacing of a frame sees it.
struct TPosition_info {
    // Count -2 (as int32) is the end of the measure.
    std::int32_t m_count = 0;
    std::int32_t m_divis = 1;
    std::int32_t m_len_count = 0;
    std::int32_t m_len_divis = 1;
    // 0 the main item, negative before it (graces), <= -1000 special items.
    std::int16_t m_suborder = 0;
    std::int32_t m_staff_idx = 0;
    std::uint8_t m_voice = 0;
    bool m_any_voice = false;
    float m_right_space = 0.0f;
    float m_left_space = 0.0f;
    float left_frame_min = 0.0f;
    float left_reaching = 0.0f;
    std::int32_t m_kind = 0;
    std::int32_t objnum = 0;
    // A dynamic's or a pedal mark's room: kept clear of the marks of its
    // lane beside it on its staff only, not of the notes; kMarkLaneNone for
    // any other item.
    std::uint8_t m_mark_lane = 0;
};

inline constexpr std::uint8_t kMarkLaneNone = 0;
inline constexpr std::uint8_t kMarkLaneDynamics = 1;
inline constexpr std::uint8_t kMarkLanePedal = 2;
inline constexpr std::size_t kMarkLanes = 3;

struct Pair_u32_float {
    std::uint32_t key = 0;
    float value = 0.0f;
};

// Object level -> y; archived as its element count and then each pair.
struct Hashed_map_u32_f {
    std::unordered_map<std::uint32_t, float> values;

    bool operator==(const Hashed_map_u32_f&) const = default;
};

// One staff row of the continuous view: per object level, the highest y that
// items above the staff reach and the lowest y that items below reach, so
// that one level lines up across the chunks of the strip.
struct Score_continuous_ymap {
    // The row must be rebuilt.
    bool m_invalid = false;
    std::int32_t m_part_id = 0;
    // Stored and restored in place; nothing reads it.
    bool m_flag2 = false;
    Hashed_map_u32_f m_above;
    Hashed_map_u32_f m_below;
};
