#pragma once
// Score_obj_dynamic: a "Dynamic" packet shown as its dynamic glyph or its own
// text; with hidden items revealed, its playback tweak follows as a small
// signed number. Caller's thread.

#include "score/values/score_pos.h"
#include "score_obj/score_obj_basic.h"

#include <cstdint>

class Score_obj_dynamic : public Score_obj_basic {
public:
    Score_obj_dynamic() = default;
    ~Score_obj_dynamic() override;

    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    // At least 25 units wide.
    void getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub) override;
    std::int32_t defaultAlignment() override;
    // The line-up group and m_score_pos.
    std::int32_t dynamicsLine() const override;
    void setDynamicsLine(std::int32_t line) override;
    Score_pos scorePos() const override;

    // "Dynamic f" to "Dynamic fffff": lined up a little lower.
    bool isForteGlyph() const;

    // "%+.3g" of the tweak, or empty.
    ustring m_tweak_text;
    // Extent of m_tweak_text, unscaled.
    TBounds m_tweak_bounds;
    float m_mid_space = 0.0f;
    Score_pos m_score_pos{0, 0, 1, 0};
    // Dynamics and hairpins the system lines up share a group; 0 = none.
    std::uint32_t m_lineup_group = 0;

private:
    bool showsTweak(const Score_pasteup_ctx& ctx) const;
};
