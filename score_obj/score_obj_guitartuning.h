#pragma once
// Score_obj_guitartuning: a guitar tuning as one line of text, the string
// pitches from the lowest string and the capo fret as a Roman numeral
// ("Tuning: E A D G B E, Capo III"), laid out by the text-like base.
// Caller's thread.

#include "score_obj/score_obj_basic.h"

class Score_obj_guitartuning : public Score_obj_basic {
public:
    Score_obj_guitartuning() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    ustring displayText() override;

    ustring m_tuning_text;
    bool m_show_tuning = true;
    bool m_show_capo = true;
};
