#pragma once
// Score_obj_tempo: a "Tempo" packet shown as its text (a tempo word) and a
// metronome mark in the tempo font, or in abbreviated form as the bare
// number of beats per minute. Caller's thread.

#include "score/values/score_dur.h"
#include "score_obj/score_obj_basic.h"

class Score_obj_tempo : public Score_obj_basic {
public:
    Score_obj_tempo() = default;
    ~Score_obj_tempo() override;

    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    void getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub) override;
    float defaultStaffDistance(const Score_sys_staff& staff) override;

    // The metronome mark as characters of the tempo font: an optional "(",
    // the note of the undotted beat ("B" whole to "F" sixteenth), the dot
    // character when the beat had one dot, "=", the digits and point of the
    // bpm, an optional ")". Empty unless the undotted beat is 1 over its
    // divisor; a divisor without a note character ends the text there.
    static ustring tempoMarkText(Score_dur beat, double bpm, bool parentheses);

    ustring m_bpm_text;
    // Extent of m_bpm_text in the tempo font, at scale 1.
    TBounds m_bpm_bounds;
    // Beats per minute as a whole number.
    ustring m_abbr_text;
    TBounds m_abbr_bounds;
    // Between the text and the metronome mark; 0 without a text.
    float m_mid_space = 0.0f;
    bool m_show_parens = false;
    bool m_show_mm = false;
    bool m_show_abbr = false;

private:
    // The column x (0 without a frame or drawn detached) plus the offset.
    float markX(Score_pasteup_ctx& ctx, bool detached);
};
