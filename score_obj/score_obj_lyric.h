#pragma once
// Score_obj_lyric: one syllable of a "Lyric" packet under its note, laid out
// with the "Lyrics" style and tucked so that its tuck point sits on the
// note's column. Melisma and hyphen connectors attach to its start and end;
// connectors and the paste-up know lyrics by their level (the lyric kind's
// level plus the verse number). Caller's thread.

#include "score_obj/score_obj_basic.h"

#include <cstdint>

class Score_obj_lyric : public Score_obj_basic {
public:
    Score_obj_lyric() = default;

    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    // The baseline; x just before the syllable, or just after it for the
    // request's end.
    void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y) override;
    // The bounds, at least 20 units wide so that a short syllable can be hit.
    void getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub) override;

    bool m_word_continues = false;
    std::uint32_t m_verse_num = 0;
    std::uint16_t m_melisma_count = 0;
};
