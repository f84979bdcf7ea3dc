#pragma once
// Score_con_tuplet: the number (or ratio) of a tuplet group of one staff and
// voice, with an optional bracket whose hooks point at the notes and which
// leaves a gap for the number. process builds and measures the text and
// places both ends: along the beam that carries the whole group, else clear
// of the notes and the staff. Heights are staff spaces above the staff's
// centre line.
//
// Caller's thread.

#include "score/layout/score_connector.h"
#include "text/ustring.h"

#include <cstdint>
#include <optional>

// Kinds of the records that region collection lists: the text, and the
// bracket's halves left and right of it.
inline constexpr std::int32_t kTupletTextRecord = 800;
inline constexpr std::int32_t kTupletLeftBracketRecord = 801;
inline constexpr std::int32_t kTupletRightBracketRecord = 802;

// The object kind whose default level the tuplet stands on.
inline constexpr std::int32_t kTupletKind = 41;

// "Bracketing type" and "Tuplet side" codes.
inline constexpr std::int32_t kTupletBracketOff = 1;
inline constexpr std::int32_t kTupletBracketOn = 2;
inline constexpr std::int32_t kTupletBracketAuto = 3;
inline constexpr std::int32_t kTupletSideDefault = 1;

class Score_con_tuplet : public Score_connector {
public:
    std::uint8_t m_voice = 0;
    bool m_show_bracket = false;
    std::int32_t m_bracketing_type = kTupletBracketAuto;
    // The text shows "fits:into" rather than fits alone.
    bool m_show_ratio = false;
    std::int32_t m_tuplet_side = kTupletSideDefault;
    std::int32_t m_tuplet_fits = 0;
    std::int32_t m_tuplet_into = 0;
    ustring m_tuplet_text;
    // The group's "Tuplet text": shown in place of the numbers ("" shows
    // none). Taken from the notes at each paste-up, so not archived.
    std::optional<ustring> m_given_text;
    // Page units.
    float m_text_width = 0.0f;
    float m_text_height = 0.0f;
    // Staff spaces above the centre line.
    float m_start_pos = 0.0f;
    float m_end_pos = 0.0f;
    // Page units.
    float m_adjust_y0 = 0.0f;
    float m_adjust_y1 = 0.0f;
    // No proper end in this system: runs 4 spaces past its last note, in
    // the "Rhythmic error" colour, always bracketed.
    bool m_incomplete_tuplet = false;
    bool m_is_cues = false;
    bool m_is_tacet = false;

    Score_con_tuplet() = default;
    ~Score_con_tuplet() override;

    Score_connector* clone() const override;
    bool isCues() const override;
    bool isTacet() const override;
    void adjustY(float dy) override;
    void resetAdjustY() override;
    bool isTuplet() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // Sets m_start_pos and m_end_pos; leaves them when an end note, the
    // staff or a usable staff space is missing.
    void placeEnds(Score_pasteup_ctx& ctx);
    // m_show_bracket, or an incomplete group.
    bool hasBracket() const { return m_show_bracket || m_incomplete_tuplet; }

private:
    Score_con_tuplet(const Score_con_tuplet&) = default;

    // The tuplet's attach x of a note, relative to its frame (ctx.m_frame
    // must be the note's frame).
    float attachX(Score_pasteup_ctx& ctx, Score_object& note, bool at_start) const;
};
