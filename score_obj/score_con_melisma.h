#pragma once
// Score_con_melisma: the line after a sung syllable: an extender (a thin
// line under the notes a syllable is held over) or a hyphen between two
// syllables of a word. Starts at the lyric object of its start anchor; ends
// at its end position, the next syllable or the system's end; a hyphen that
// carries a word over from the previous system starts at the system's start. Always below
// the staff. No drag handles. Caller's thread.

#include "score/layout/score_connector.h"

class Score_con_melisma : public Score_connector {
public:
    // True: a hyphen; false: an extender.
    bool m_word_continuation = false;
    // Of the letter "x" in the lyrics' text style, set by process.
    float m_lyric_x_height = 0.0f;

    Score_con_melisma() = default;
    ~Score_con_melisma() override;

    Score_connector* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // The line's ends as draw places them, at the line's height (page
    // units); for a hyphen the points between which it is centred. False
    // when nothing is drawn: no start frame or start object, no staff, or
    // an end in a later system and no frame for the system's last measure.
    bool endPoints(Score_pasteup_ctx& ctx, float& x0, float& x1, float& y) const;
    // A hyphen without a start frame carries a word over from the previous
    // system: it runs from the system's first measure to its end syllable.
    bool carriedHyphenPoints(Score_pasteup_ctx& ctx, float& x0, float& x1, float& y) const;

private:
    // Where the first syllable of the start syllable's line (its level)
    // that begins between x0 and x1 begins (its answer as an end); else x1.
    float nextSyllableStart(Score_pasteup_ctx& ctx, const Score_object& start, float x0, float x1) const;

    Score_con_melisma(const Score_con_melisma&) = default;
};
