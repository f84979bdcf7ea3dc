#pragma once
// Score_obj_rehearsal: a rehearsal mark's text, usually boxed, stacked by its
// level (level 1 outermost). Caller's thread.

#include "score_obj/score_obj_basic.h"

class Score_obj_rehearsal : public Score_obj_basic {
public:
    Score_obj_rehearsal() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    float defaultStaffDistance(const Score_sys_staff& staff) override;
};
