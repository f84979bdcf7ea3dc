#pragma once
// Score_box: one staff of one frame, owning the score objects placed in it.
// Lengths relative to the box origin (the frame's m_x, the staff's m_center).
// Copies clone the objects. Caller's thread.

#include "score/layout/score_layout_types.h"
#include "score/layout/score_rect_bounds.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score_object;
struct Score_pasteup_ctx;
struct TRect;

// An object's full bounds where they were found with its bounds.
struct Score_full_bounds {
    TBounds bounds;
    bool known = false;
};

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
    // The count up to which the staff's content fills the measure.
    std::uint32_t m_rhythmic_total = 0;
    std::int32_t m_initial_grace_count = 0;
    bool m_rest_measure = false;
    std::vector<std::unique_ptr<Score_object>> m_objects;

    // Every float 0, nothing rhythmic, no objects.
    Score_box();
    // The objects are cloned in order; the old ones of the target go.
    Score_box(const Score_box& other);
    Score_box& operator=(const Score_box& other);
    Score_box(Score_box&&) noexcept;
    Score_box& operator=(Score_box&&) noexcept;
    ~Score_box();

    // Back to a new box, except that m_initial_grace_count stays.
    void reset();
    // reset, then room of 30 above and below the staff centre (main and
    // hit-test extents).
    void resetWithRoom();

    // ---- queries. A box has no origin of its own: the caller passes its
    // frame's m_x and its staff's m_center as (ox, oy). Ranges include both
    // ends.
    // The first object with that "Score objnum"; null when none.
    Score_object* findObject(std::int32_t objnum) const;
    bool containsPoint(float ox, float oy, float x, float y) const;
    // containsPoint, or the point lies in the hit-test extents.
    bool hitsPoint(float ox, float oy, float x, float y) const;
    // The rectangle grown by the margin on every side meets the main area
    // (meetsRect) or, also, the hit-test area (meetsAnyRect).
    bool meetsRect(float ox, float oy, const TRect& rect, float margin) const;
    bool meetsAnyRect(float ox, float oy, const TRect& rect, float margin) const;
    // The drawn extents, relative to the origin; with_hittest widens each edge
    // to the hit-test extents.
    Score_rect_bounds extentRect(bool with_hittest) const;
    // Lowers m_below to the rectangle's bottom and raises m_above to its top.
    void growVertical(const Score_rect_bounds& rect);

    // The drawn (hit-test) extents: the box's width, one space beyond the
    // barline ends where the frame draws staff lines, widened by every
    // object's bounds (full bounds). The context names the frame and the
    // system whose staff staff_idx is.
    void computeExtents(Score_pasteup_ctx& ctx, std::uint32_t staff_idx);
    void computeHitExtents(Score_pasteup_ctx& ctx, std::uint32_t staff_idx);
    // Both, as the two calls in turn leave them; an object whose full bounds
    // follow from its bounds is measured once. full is scratch room, one
    // entry per object, kept by the caller across boxes.
    void computeBothExtents(Score_pasteup_ctx& ctx, std::uint32_t staff_idx, std::vector<Score_full_bounds>& full);

    // ---- drawing (score_layout_diagnostics.cpp)
    // One grid line per count of the context's frame, on screen only.
    void drawRhythmicLines(Score_pasteup_ctx& ctx, float staff_center_y) const;
    // In box coordinates (the caller moves the origin to the frame's x and
    // the staff's centre): the drawn, the hit-test and the joint extents.
    void drawExtents(Score_pasteup_ctx& ctx, std::int32_t row, std::int32_t staff_idx) const;
};
