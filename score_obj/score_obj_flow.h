#pragma once
// Score_obj_flow: a segno or coda glyph, or a jump or cut text such as
// "D.C. al Fine", at a barline. Caller's thread.

#include "score_obj/score_obj_basic.h"

class Score_obj_flow : public Score_obj_basic {
public:
    Score_obj_flow() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    float defaultStaffDistance(const Score_sys_staff& staff) override;
    ustring displayText() override;
    // Right for the texts that end a passage ("D.C. al Fine" ...), else left.
    std::int32_t defaultAlignment() override;

    // "Flow direction" code.
    std::int32_t m_flow_dir = 1;
    ustring m_flow_string;
};
