#pragma once
// Score_con_stretchmarks: the base of the markings that a part keeps as
// position regions and that stretch over a range of positions (cresc./dim.
// lines, octave and trill lines, tempo changes). Adds the staff side, a
// vertical adjustment and the reading of a region entry. Caller's thread.

#include "score/layout/score_connector.h"

#include <cstdint>

class Score_con_stretchmarks : public Score_connector {
public:
    // "Staff side": 1 none, 2 above, 3 below.
    std::int32_t m_staff_side = 1;
    // Page units, added to the line's y.
    float m_adjust_y = 0.0f;
    // Not archived. A tempo change draws nothing while the draw flag is 0.
    std::uint8_t m_draw_flag = 1;
    bool m_has_staff_distance = false;
    // Staff spaces.
    float m_staff_distance = 0.0f;
    float m_horizontal_offset = 0.0f;

    Score_con_stretchmarks() = default;
    ~Score_con_stretchmarks() override;

    void adjustY(float dy) override;
    void resetAdjustY() override;
    // False for a system without frames and for a region position with a
    // divisor of 0 (logged).
    bool attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region) override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    // Runs dragpointDrag with the same arguments.
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags) override;

    // The base members, the side, the adjustment, the staff distance and the
    // horizontal offset; the draw flag stays.
    void copyFrom(const Score_con_stretchmarks& other);
    // The segment continues from an earlier system.
    bool startDetachedFromPair() const;
    // The marking goes on into a later system.
    bool endDetachedFromPair() const;

protected:
    Score_con_stretchmarks(const Score_con_stretchmarks&) = default;
    Score_con_stretchmarks& operator=(const Score_con_stretchmarks&) = default;
};
