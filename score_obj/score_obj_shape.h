#pragma once
// Score_obj_shape: up to three free paths (lines, polygons, Bezier chains or
// a power curve) read from a copy of its "Shape" packet, every path point a
// drag handle. Path lists are (x, y) pairs in path units; a trailing half
// point is ignored and kept as it was. Caller's thread.
//
// getBounds: relative_to_column leaves the column x out, as for every other
// object; without it a shape with "Specific count" stands at its column.

#include "core/core_packet.h"
#include "score/layout/score_object.h"

#include <cstdint>

class Score_obj_shape : public Score_object {
public:
    // Objsub values: the body, and the point of path n (1..3) whose x is
    // element i of its list: kObjsubPath1 + (n - 1) * 256 + i.
    static constexpr std::int32_t kObjsubBody = 256;
    static constexpr std::int32_t kObjsubPath1 = 512;

    std::int16_t m_suborder = 0;
    Core_packet m_packet;
    // Page units per path unit.
    float m_unit_scale = 1.0f;
    // The packet has "Specific count": anchored at its rhythmic column.
    bool m_positioned = false;
    // "Shape limits" code.
    std::int32_t m_limits = 1;

    Score_obj_shape() = default;
    Score_obj_shape* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    // The same as a move.
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;

    // Widens rect by the path's points with 2 units above and below; the
    // first path starts from an empty box, the others from rect.
    void pathBounds(Score_pasteup_ctx& ctx, TBounds& rect, bool add_column, std::int32_t type_property,
                    std::int32_t data_property);
    void drawPath(Canvas_output& canvas, Score_pasteup_ctx& ctx, const Score_draw_opts& options,
                  std::int32_t type_property, std::int32_t data_property);
    void drawHandles(Canvas_output& canvas, Score_pasteup_ctx& ctx, const Score_draw_opts& options,
                     std::int32_t type_property, std::int32_t data_property);

    bool isEnvelope() const;

protected:
    Score_obj_shape(const Score_obj_shape&) = default;
};
