#pragma once
// Score_obj_harptuning: a harp's pedal setting as a row of pitch letters,
// each followed by its accidental glyph, with a bar after the B. Below the
// staff by default; lengths in page units. Caller's thread.

#include "score/values/score_pitch.h"
#include "score_obj/score_obj_basic.h"

#include <cstdint>
#include <vector>

class Score_obj_harptuning : public Score_obj_basic {
public:
    struct THarptuning_display {
        char16_t m_pitch_letter = u'C';
        // The letter as measured at scale 1, y upward.
        TBounds m_text_bounds;
        std::int32_t m_accid_glyph = kBasicGlyphNone;
    };

    Score_obj_harptuning() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;

    std::vector<Score_pitch> m_pitches;
    std::vector<THarptuning_display> m_pitch_display;
    // Left 0, right the whole advance (one bar counted however many B's),
    // above and below the tallest parts, both as heights from the baseline.
    TBounds m_pitch_bounds;
    float m_padding = 0.0f;

private:
    float originX(Score_pasteup_ctx& ctx, bool at_zero) const;
};
