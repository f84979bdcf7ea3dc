#pragma once
// Score_obj_instrument: the label of an instrument change, the names of the
// instruments the staff switches to, the written key of a transposing
// instrument ("in B" and a flat or sharp glyph) and the channel. Caller's
// thread.

#include "score_obj/score_obj_basic.h"

class Score_obj_instrument : public Score_obj_basic {
public:
    Score_obj_instrument() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    ustring displayText() override;

    ustring m_instrument_text;
    // Drawn after the label: a text-symbol flat or sharp, or None. Not archived.
    std::int32_t m_accidental_glyph = kBasicGlyphNone;
};
