#pragma once
// Score_obj_jazzbend: a doit, fall, rip, shake or scoop glyph at one note of
// a chord. process finds the chord's rhythm item and the note; placing asks
// the chord's own object for its attach point each time, so the glyph
// follows the chord wherever it stands. Caller's thread.

#include "score/layout/score_object.h"

#include <cstdint>

struct TRect;

class Score_obj_jazzbend : public Score_object {
public:
    // "Jazz bend type" code.
    std::int32_t m_type = 1;
    // Score_pitch code of the note.
    std::uint16_t m_attached_pitch = 0;
    std::uint8_t m_attached_voice = 1;
    std::int32_t m_objnum_start = 0;
    // The note's objsub within the chord; 0 when no note matched.
    std::int16_t m_objsub_start = 1000;
    std::int32_t m_glyph = 1;

    Score_obj_jazzbend() = default;
    Score_obj_jazzbend* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    // Bounds in the object's own frame; the flag is not used.
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;

    // The glyph's rectangle at the chord's attach point, in the coordinates
    // of the context's frame; false (rect unchanged) without a part, a
    // system or the chord placed on the staff.
    bool placeGlyph(Score_pasteup_ctx& ctx, TRect& rect) const;

protected:
    Score_obj_jazzbend(const Score_obj_jazzbend&) = default;
};
