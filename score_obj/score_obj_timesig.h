#pragma once
// Score_obj_timesig: the time signature of one "Time signature" packet on
// one staff: the common or cut time symbol, or groups of stacked digits
// (3+2 over 8 as one group; 3/4 + 6/8 as two groups with a plus between).
// Only the space before it can be dragged. Caller's thread.

#include "score/layout/score_object.h"

#include <cstdint>
#include <vector>

// One stacked pair of rows; widths are sums of the glyphs' right extents,
// unscaled.
struct TTimesig_group {
    std::vector<std::uint32_t> m_uppers;
    std::vector<std::uint32_t> m_downers;
    float m_upper_width = 0.0f;
    float m_downer_width = 0.0f;

    bool operator==(const TTimesig_group&) const = default;
};

class Score_obj_timesig : public Score_object {
public:
    std::int16_t m_suborder = 0;
    bool m_from_meta = false;
    // Page units, scaled.
    float m_width = 0.0f;
    // In layout staff spaces.
    float m_left_extent_spaces = 0.0f;
    // "Timesig common", "Timesig cuttime", or None when digits are shown.
    std::int32_t m_common_glyph = 1;
    std::vector<TTimesig_group> m_timesigs;
    // Only the counts are drawn, centred on the staff ("Meter single number").
    bool m_single_number = false;
    bool m_object_revealed = false;

    Score_obj_timesig() = default;
    Score_obj_timesig* clone() const override;
    const char* typeName() const override;
    bool isRevealed() const override;
    bool isFromMeta() const override;
    // A meter divisor of 0 skips the packet with a logged warning: no
    // groups, no width.
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;

protected:
    Score_obj_timesig(const Score_obj_timesig&) = default;
};
