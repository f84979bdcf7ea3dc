#pragma once
// Score_obj_measrep: the one- or two-measure repeat sign, centred in its
// measure or on the barline after the first of the two. Caller's thread.

#include "score/layout/score_object.h"

#include <cstdint>

struct Canvas_glyph_define;

class Score_obj_measrep : public Score_object {
public:
    Score_obj_measrep() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;

    std::int32_t m_glyph_id = 1;

private:
    float placementX(Score_pasteup_ctx& ctx, const Canvas_glyph_define& g, bool relative_or_detached) const;
};
