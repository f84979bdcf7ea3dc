#pragma once
// Score_obj_hitpoint: a video hit point of the metapart, its timecode with
// its label above, at the exact x of its time inside the system. The
// paste-up builds it and hands it its texts and its time as a tween between
// two positions. Caller's thread.

#include "score/layout/score_layout_types.h"
#include "score_obj/score_obj_basic.h"

class Score_obj_hitpoint : public Score_obj_basic {
public:
    Score_obj_hitpoint() = default;

    Score_object* clone() const override;
    const char* typeName() const override;
    bool isHitpoint() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;

    void setTexts(const ustring& label, const ustring& time_text);
    void setTween(const TPosition_tween& tween);

    // The formatted timecode.
    ustring m_hitpoint_timestr;
    ustring m_hitpoint_label;
    TPosition_tween m_hitpoint_tween;
    float m_timestr_height = 0.0f;

private:
    // The x of the tween, from the frame's left edge; 0 without a frame.
    float tweenX(const Score_pasteup_ctx& ctx) const;
};
