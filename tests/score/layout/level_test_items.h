#pragma once
// Small items for the level stacking and dynamics alignment suites: a fixed
// obstacle, a text-like object that answers the stacking's slots from plain
// fields, and a connector whose outline is a polyline that its adjustments
// move. Bounds are relative to the frame's x and the staff centre, outlines
// in page coordinates.

#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_stacked_text.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace level_test {

// Something of a lower level that others must clear; with parts set, it
// reports them (a head and a stem) instead of its bounds.
class Obstacle : public Score_object {
public:
    Obstacle(std::int32_t level, TBounds bounds) : m_bounds(bounds) { m_object_level = level; }

    Score_object* clone() const override { return new Obstacle(*this); }
    void getBounds(Score_pasteup_ctx&, TBounds& bounds, bool) override { bounds = m_bounds; }
    bool connectorBounds(Score_pasteup_ctx&, TBounds& outline, TBounds& stem, std::int32_t) override
    {
        if (!m_has_parts)
            return false;
        outline = m_head;
        stem = m_stem;
        return true;
    }

    TBounds m_bounds;
    bool m_has_parts = false;
    TBounds m_head;
    TBounds m_stem;
};

// A text or dynamic beside the staff: its bounds are m_bounds moved by its
// shift and offset.
class Text_item : public Score_object, public Score_stacked_text {
public:
    Text_item(std::int32_t level, std::int32_t side, TBounds bounds, float default_distance)
        : m_side(side), m_bounds(bounds), m_default_distance(default_distance)
    {
        m_object_level = level;
    }

    Score_object* clone() const override { return new Text_item(*this); }
    std::int32_t staffSide() const override { return m_side; }
    void getBounds(Score_pasteup_ctx&, TBounds& bounds, bool) override
    {
        bounds = m_bounds;
        bounds.left += m_x_shift;
        bounds.right += m_x_shift;
        bounds.above += m_y_offset;
        bounds.below += m_y_offset;
    }
    Score_stacked_text* stackedText() override { return this; }

    float paddingTop() const override { return m_padding_top; }
    float paddingBottom() const override { return m_padding_bottom; }
    float yOffset() const override { return m_y_offset; }
    void setYOffset(float offset) override { m_y_offset = offset; }
    float xShift() const override { return m_follows_x_shift ? m_x_shift : 0.0f; }
    void setXShift(float shift) override
    {
        if (m_follows_x_shift)
            m_x_shift = shift;
    }
    float minYOffset() const override { return m_min_y_offset; }
    void setMinYOffset(float offset) override { m_min_y_offset = offset; }
    bool hasFixedStaffDistance() const override { return m_fixed_staff_dis; }
    float defaultStaffDistance(const Score_sys_staff&) override { return m_default_distance; }
    std::int32_t glyphId() const override { return m_glyph_id; }
    std::int32_t dynamicsLine() const override { return m_line; }
    void setDynamicsLine(std::int32_t line) override { m_line = line; }
    Score_pos scorePos() const override { return m_pos; }

    std::int32_t m_side;
    TBounds m_bounds;
    float m_default_distance;
    float m_padding_top = 0.0f;
    float m_padding_bottom = 0.0f;
    float m_y_offset = 0.0f;
    float m_min_y_offset = 0.0f;
    float m_x_shift = 0.0f;
    // False: an object whose place ignores the shift it is given.
    bool m_follows_x_shift = true;
    bool m_fixed_staff_dis = false;
    std::int32_t m_glyph_id = 1;
    std::int32_t m_line = 0;
    Score_pos m_pos{0, 0, 1, 0};
};

// A connector drawn as its polyline: every point moves by m_adjust_y, and,
// with m_moves_ends, by the start and end adjustments shared out along x (a
// slur). Without it the end adjustments are ignored, as a hairpin does.
class Line_item : public Score_connector {
public:
    Line_item(std::int32_t objnum, std::int32_t level, std::uint16_t staff_idx, bool above, std::vector<TPoint> points)
        : m_points(std::move(points))
    {
        m_score_objnum = objnum;
        m_object_level = level;
        m_staff_idx = staff_idx;
        m_conn_above = above;
    }

    Score_connector* clone() const override { return new Line_item(*this); }
    void adjustStartY(float dy) override
    {
        if (m_moves_ends)
            m_start_adjust += dy;
    }
    void adjustEndY(float dy) override
    {
        if (m_moves_ends)
            m_end_adjust += dy;
    }
    void adjustY(float dy) override { m_adjust_y += dy; }
    void resetAdjustY() override
    {
        m_adjust_y = 0.0f;
        m_start_adjust = 0.0f;
        m_end_adjust = 0.0f;
    }
    std::int32_t linkedValue() const override { return m_link; }
    float verticalAdjust() const override { return m_adjust_y; }
    std::int32_t dynamicsLine() const override { return m_line; }
    void setDynamicsLine(std::int32_t line) override { m_line = line; }
    void setSqueezeStart(float room) override { m_squeeze_start = room; }
    void setSqueezeEnd(float room) override { m_squeeze_end = room; }
    void draw(Score_pasteup_ctx&, Score_draw_opts& options) override
    {
        if (!options.m_outline_only || m_points.empty())
            return;
        const float x0 = m_points.front().x;
        const float x1 = m_points.back().x;
        for (const TPoint& p : m_points) {
            const float t = x1 == x0 ? 0.0f : (p.x - x0) / (x1 - x0);
            options.m_outline.push_back(TPoint{p.x, p.y + m_adjust_y + m_start_adjust * (1.0f - t) + m_end_adjust * t});
        }
    }

    std::vector<TPoint> m_points;
    bool m_moves_ends = false;
    std::int32_t m_link = 0;
    float m_adjust_y = 0.0f;
    float m_start_adjust = 0.0f;
    float m_end_adjust = 0.0f;
    std::int32_t m_line = 0;
    float m_squeeze_start = 0.0f;
    float m_squeeze_end = 0.0f;
};

}  // namespace level_test
