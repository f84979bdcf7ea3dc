#pragma once
// Score_con_hairpin: a crescendo or diminuendo wedge beside a staff, made
// from one region of the staff's hairpin list. Drawn with its handles,
// outlined and hit-tested by element id, and dragged by its body, its ends,
// its vertex and its openings; a drag writes into the drag's edited packet
// (the start) and region end packet (the end). Caller's thread.

#include "core/core_enum_codes.h"
#include "score/layout/score_connector.h"

#include <cstdint>

class Canvas_output;
struct Score_sys_staff;

// The wedge's parts as pick mode numbers them.
inline constexpr std::int32_t kHairpinBodyId = 1;
inline constexpr std::int32_t kHairpinStartHandleId = 3;
inline constexpr std::int32_t kHairpinEndHandleId = 4;
inline constexpr std::int32_t kHairpinVertexHandleId = 5;
inline constexpr std::int32_t kHairpinOpeningHandleId = 6;
// A second opening id that drags treat like 6.
inline constexpr std::int32_t kHairpinOpeningHandleAltId = 7;

// "Hairpin direction" codes.
inline constexpr std::int32_t kHairpinCresc = ENUM_HAIRPIN_DIRECTION_CRESC;
inline constexpr std::int32_t kHairpinDim = ENUM_HAIRPIN_DIRECTION_DIM;

// Where the wedge stands: page units, y upward.
struct Score_hairpin_shape {
    float start_x = 0.0f;
    float end_x = 0.0f;
    // The centre line.
    float y = 0.0f;
    // Half the opening.
    float opening = 0.0f;
    // Half the gap at a vertex that continues from or into another system.
    float gap = 0.0f;
    float vertex_offset = 0.0f;
    float space = 0.0f;
    bool start_detached = false;
    bool end_detached = false;
};

class Score_con_hairpin : public Score_connector {
public:
    // "Staff side": 1 none, 2 above, 3 below.
    std::int32_t m_staff_side = 1;
    std::int32_t m_hairpin_dir = kHairpinCresc;
    // Staff spaces above the staff centre (negative: below).
    float m_staff_dis = 0.0f;
    // 1 when m_staff_dis holds a value.
    float m_fixed_staff_dis = 0.0f;
    // Page units.
    float m_adjust_y = 0.0f;
    // Staff spaces.
    float m_horizontal_offset_start = 0.0f;
    float m_horizontal_offset_end = 0.0f;
    float m_vertex_vertical_offset = 0.0f;
    // The full opening.
    float m_opening_width = 0.0f;
    float m_fixed_opening_width = 0.0f;
    // Hairpins joined at the start and at the end; kept only where this
    // segment reaches the end of the whole hairpin.
    std::int32_t m_link_back = 0;
    std::int32_t m_link_forw = 0;
    // Page units left free for a dynamic at the start and at the end.
    float m_squeeze_start = 0.0f;
    float m_squeeze_end = 0.0f;
    // Not archived: the state of one drag gesture, and the dynamics line.
    Score_pos m_drag_origin{0, 0, 1, 0};
    bool m_start_dragged = false;
    bool m_end_dragged = false;
    std::int32_t m_dynamics_line = 0;

    Score_con_hairpin() = default;
    ~Score_con_hairpin() override;

    // The copy's drag origin keeps its default.
    Score_connector* clone() const override;
    void adjustStartY(float dy) override;
    void adjustEndY(float dy) override;
    void adjustY(float dy) override;
    void resetAdjustY() override;
    // m_link_forw for a crescendo, else 0.
    std::int32_t linkedValue() const override;
    // m_adjust_y, the dynamics line and the squeezes.
    float verticalAdjust() const override;
    std::int32_t dynamicsLine() const override;
    void setDynamicsLine(std::int32_t line) override;
    void setSqueezeStart(float room) override;
    void setSqueezeEnd(float room) override;
    float squeezeStart() const override;
    float squeezeEnd() const override;
    // False when the packet has no "Hairpin direction" (logged), the
    // system has no frames or a region position has a divisor of 0 (logged).
    bool attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region) override;
    const char* typeName() const override;
    std::int32_t connectorKind() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
    // The wedge's start and end x.
    bool inkSpanX(Score_pasteup_ctx& ctx, float& left, float& right) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    // The last move, then the gesture's state is cleared.
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags) override;

    // The wedge on the given staff of ctx.m_system; the default distance
    // from the staff alone with cursor_preview.
    Score_hairpin_shape shape(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, bool cursor_preview) const;
    bool startDetached() const;
    bool endDetached() const;

private:
    Score_con_hairpin(const Score_con_hairpin&) = default;

    float startX(Score_pasteup_ctx& ctx, float space) const;
    float endX(Score_pasteup_ctx& ctx, float space) const;
    // The x an anchor's object or position gives, without offsets.
    float anchorX(Score_pasteup_ctx& ctx, bool at_start, bool squeezed) const;
    void drawHandles(Canvas_output& canvas, const Score_draw_opts& options, const Score_hairpin_shape& s) const;
    // Moves the dragged end to the pointer; false when no frame shows the
    // target measure.
    bool dragEnd(Score_pasteup_ctx& ctx, Score_drag_info& drag, bool moves_start, float space);
};
