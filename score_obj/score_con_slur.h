#pragma once
// Score_con_slur: one piece of a slur, the part of it that lies in one
// system: a filled band between two cubic curves that share their end
// points. Made from an entry of the staff's slur region list; the piece
// chooses its side, places its ends at the anchored notes or at the system's
// edge, shapes its curve from its length, and flattens its outer curve for
// outlines. Six handles reshape a selected piece; the reshaping is kept per
// piece in the begin packet (Slur_points) and freezes the piece's shape.
// Caller's thread.

#include "core/core_enum_codes.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "score/values/score_dur.h"
#include "score_obj/score_slur_points.h"

#include <cstdint>
#include <vector>

class Canvas_output;
struct Score_sys_staff;

// The handles as pick mode and the drag info number them.
inline constexpr std::int32_t kSlurStartHandleId = 9;
inline constexpr std::int32_t kSlurEndHandleId = 10;
inline constexpr std::int32_t kSlurChordHandleId = 11;
inline constexpr std::int32_t kSlurControl1HandleId = 12;
inline constexpr std::int32_t kSlurControl2HandleId = 13;
inline constexpr std::int32_t kSlurControlsHandleId = 14;

// A shape value by the chord's length in staff spaces: `from` up to
// `shortest`, `to` from `longest` on, linear between.
struct Slur_length_ramp {
    float shortest;
    float longest;
    float from;
    float to;

    float at(float spaces) const
    {
        const float clamped = spaces < shortest ? shortest : spaces > longest ? longest : spaces;
        return from + (clamped - shortest) / (longest - shortest) * (to - from);
    }
};

// Control points' x as a fraction of the chord from their end.
inline constexpr Slur_length_ramp kSlurControlFraction{3.0f, 15.0f, 0.3f, 0.125f};
// Where the near end's control point stands between that end and the
// curve's height.
inline constexpr Slur_length_ramp kSlurNearRise{3.0f, 10.0f, 0.75f, 0.3f};
// Staff spaces beyond the far end.
inline constexpr Slur_length_ramp kSlurHeight{3.0f, 25.0f, 0.5f, 2.0f};
inline constexpr Slur_length_ramp kSlurThickness{3.0f, 25.0f, 0.125f, 0.21875f};

// The curve of one drawing: page units, y upward.
struct Score_slur_curve {
    TPoint p0;
    TPoint c1;
    TPoint c2;
    TPoint p1;
    // Of the band at its middle; negative below the staff.
    float thickness = 0.0f;
};

class Score_con_slur : public Score_connector {
public:
    // Archived and copied; nothing here reads it.
    Score_dur m_slur_duration;
    // "Staff side": 1 none (automatic), 2 above, 3 below.
    std::int32_t m_staff_side = 1;
    // Heights of the start and end above the staff centre, page units.
    float m_adjust_y0 = 0.0f;
    float m_adjust_y1 = 0.0f;
    Slur_points m_slur_points;
    // 1 to 8 (5 to 8 on a part's second staff); 0 any voice.
    std::uint8_t m_apply_to_voice = 0;
    // "Line type" of the start packet: solid unless it says dashed or dotted.
    std::uint16_t m_line_type = ENUM_LINE_TYPE_SOLID;

    Score_con_slur() = default;
    ~Score_con_slur() override;

    Score_connector* clone() const override;
    std::int32_t voice() const override;
    // Only on a piece that is neither split nor frozen.
    void adjustStartY(float dy) override;
    void adjustEndY(float dy) override;
    // Moves both ends of a piece that is not frozen, split or not.
    void adjustY(float dy) override;
    void resetAdjustY() override;
    bool isSlur() const override;
    // m_slur_points.m_segment_num must be set first. False only for a
    // region position with a divisor of 0 (logged): the region is skipped.
    bool attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region) override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
    bool inkSpanX(Score_pasteup_ctx& ctx, float& left, float& right) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags) override;

    // The piece begins (ends) inside the slur rather than at its own end.
    bool isStartSplit() const;
    bool isEndSplit() const;
    bool isSplit() const { return isStartSplit() || isEndSplit(); }
    // Sets m_conn_above: from the staff side, else below only when every
    // note of the piece has its stem up.
    void choosePlacement(const Score_system& system);
    // After the automatic choice: the stems' side of a voice whose staff
    // holds another voice over the piece.
    void sharedStaffSide(const Score_system& system);
    // Page coordinates; ctx names the system (and layout for the offsets).
    TPoint startPoint(Score_pasteup_ctx& ctx);
    TPoint endPoint(Score_pasteup_ctx& ctx, const TPoint& start);
    // Keeps the chord no steeper than 0.625 (0.25 on a split piece); not on a
    // frozen piece.
    void limitSlope(TPoint& p0, TPoint& p1) const;
    // Stores the computed control points in m_slur_points (in spaces) unless
    // the piece is frozen.
    void controlPoints(Score_pasteup_ctx& ctx, const TPoint& p0, const TPoint& p1, TPoint& c1, TPoint& c2);
    // The ends, slope limit, control points and thickness as draw uses them;
    // false when the piece has nothing to draw (no staff, a chord too long).
    bool curve(Score_pasteup_ctx& ctx, bool default_placement, Score_slur_curve& out);

    // One handle square, painted and registered in the layout's drag
    // handles; its corners appended to an outline.
    void drawHandle(Score_pasteup_ctx& ctx, const TPoint& point, std::int32_t drag_point);
    void addHandleOutline(const Canvas_output* canvas, Score_draw_opts& options, const TPoint& point) const;

private:
    Score_con_slur(const Score_con_slur&) = default;

    const Score_sys_staff* staff(const Score_pasteup_ctx& ctx) const;
    void drawHandles(Score_pasteup_ctx& ctx, const Score_slur_curve& curve);
};

// The outer edge p0, c1, c2, p1 flattened at approximation scale 0.25, its
// first point included.
void flattenSlurCurve(const Score_slur_curve& curve, std::vector<TPoint>& points);
