#pragma once
// Score_obj_swing: a "Swing" packet shown as its swing word and, while parts
// of it are selected, a slider whose knob sets the swing percentage.
// Caller's thread.

#include "score_obj/score_obj_basic.h"

#include <cstdint>

// The slider knob's objsub; also its colour on a hit-map surface.
inline constexpr std::int32_t kObjsubSwingKnob = 65;

class Score_obj_swing : public Score_obj_basic {
public:
    Score_obj_swing() = default;
    ~Score_obj_swing() override;

    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    // Up to the slider's end.
    void getFullBounds(Score_pasteup_ctx& ctx, TBounds& bounds) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    ustring displayText() override;

    // The editing cursor's label of a division, for all staves or one.
    static ustring swingLabel(std::int32_t division, bool all_staves);

    // "Swing division" code: 1 straight, 2 eighths, 3 sixteenths.
    std::int32_t m_swing_div = 1;
    float m_swing_percent = 0.0f;

private:
    // The frame's x of the column, 0 without a frame.
    float columnX(Score_pasteup_ctx& ctx) const;
};
