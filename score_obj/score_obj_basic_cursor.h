#pragma once
// Score_obj_basic_cursor: a plain text object with no fields of its own, with
// which the editing cursor previews text-like items. Caller's thread.

#include "score_obj/score_obj_basic.h"

class Score_obj_basic_cursor : public Score_obj_basic {
public:
    Score_obj_basic_cursor() = default;
    ~Score_obj_basic_cursor() override;

    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
};
