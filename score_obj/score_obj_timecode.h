#pragma once
// Score_obj_timecode: the running timecode of a measure, shown below the
// staff in the "Staff timecode" style. The paste-up builds it and hands it
// its position and its time in seconds. Caller's thread.

#include "score/values/score_pos.h"
#include "score_obj/score_obj_basic.h"

#include <cstdint>

class Score_obj_timecode : public Score_obj_basic {
public:
    Score_obj_timecode() = default;

    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    // 3 units in at the very start of the frame's own measure, else the
    // position's x in the system less the frame's.
    float anchorX(Score_pasteup_ctx& ctx) override;
    ustring displayText() override;

    void setPosition(const Score_pos& position);
    // The shown text: the seconds as a timecode of the frame-rate kind.
    void setSeconds(double seconds, std::int32_t kind);

    Score_pos m_timecode_pos;
    double m_timecode_seconds = 0.0;
};
