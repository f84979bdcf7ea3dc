#pragma once
// Score_obj_pause: a fermata, caesura, tenuto or breath-mark glyph. Caesuras
// and breath marks stand after the longest note starting at their count; a
// fermata over a measure rest stands in the middle of the measure. Caller's
// thread.

#include "score_obj/score_obj_basic.h"

class Score_obj_pause : public Score_obj_basic {
public:
    Score_obj_pause() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    float defaultStaffDistance(const Score_sys_staff& staff) override;
    std::int32_t defaultAlignment() override;

    // The rhythmic count at which the glyph is drawn.
    std::int32_t m_draw_count = 0;

private:
    float placementX(Score_pasteup_ctx& ctx, const Canvas_glyph_define& g, bool relative_or_detached);
};
