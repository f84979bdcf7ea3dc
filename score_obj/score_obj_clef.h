#pragma once
// Score_obj_clef: one clef on one staff, the full-size clef of a system
// header or the small clef of a change inside a system. Built from a "Clef"
// packet, or from the clef map's record through setClefInfo and then
// processed without a packet. Caller's thread.

#include "score/layout/score_object.h"

#include <cstdint>

struct TClef_info;

class Score_obj_clef : public Score_object {
public:
    std::int16_t m_suborder = 0;
    std::int32_t m_clef_type = 1;
    // Half staff spaces of the reference line from the staff centre, upward.
    std::int8_t m_staffpos = 0;
    std::int32_t m_glyph_id = 1;

    Score_obj_clef() = default;
    Score_obj_clef* clone() const override;
    const char* typeName() const override;
    // Without a packet (a packet of another type) the fields stay as
    // setClefInfo left them.
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;

    void setClefInfo(const TClef_info& info);
    std::int32_t clefType() const { return m_clef_type; }
    // The glyph of the system header and of a change inside a system;
    // "Fallback" for an unknown type.
    static std::int32_t clefGlyph(std::int32_t clef_type);
    static std::int32_t clefMiniGlyph(std::int32_t clef_type);

protected:
    Score_obj_clef(const Score_obj_clef&) = default;
};
