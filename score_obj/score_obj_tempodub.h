#pragma once
// Score_obj_tempodub: a "Replay" packet's recorded tempo change shown as a
// small gauge, a base line with a needle whose height tells the first tempo
// factor; dragging the needle up or down speeds up or slows down the replay
// from that point. Caller's thread.

#include "score/layout/score_object.h"

#include <cstdint>
#include <vector>

class Score_obj_tempodub : public Score_object {
public:
    Score_obj_tempodub() = default;

    Score_object* clone() const override;
    const char* typeName() const override;
    bool isRevealed() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;

    // The first factor on the gauge's scale: 1 gives 0, 10 gives 1, 0.1
    // gives -1. With clamp the factor is first held to 0.5..2.
    double gaugeValue(bool clamp) const;

    // A "Replay command" code.
    std::int32_t m_replay_command = 1;
    // Tempo factors; the first is shown and edited.
    std::vector<double> m_tempo_changes;
    // Staff spaces.
    float m_staff_dis = 0.0f;
    float m_y_offset = 0.0f;
    bool m_object_revealed = false;

protected:
    Score_obj_tempodub(const Score_obj_tempodub&) = default;
};
