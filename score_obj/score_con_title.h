#pragma once
// Score_con_title: the name or abbreviation of a part at the start of a
// system, in the system's title frame, level with a range of the part's
// staves, optionally followed by a glyph (a transposing instrument's
// accidental). The paste-up sets the text and layout fields and then calls
// measure. No handles. Caller's thread.

#include "core/core_enum_codes.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "score_obj/score_text_lines.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Canvas_output;
class Canvas_style_ref;
class Score_layout;
struct Score_frame;

// "Systitle alignment" codes; Tucked is placed as Left.
inline constexpr std::int32_t kTitleAlignLeft = ENUM_ALIGNMENT_LEFT;
inline constexpr std::int32_t kTitleAlignCenter = ENUM_ALIGNMENT_CENTER;
inline constexpr std::int32_t kTitleAlignRight = ENUM_ALIGNMENT_RIGHT;
inline constexpr std::int32_t kTitleAlignTucked = ENUM_ALIGNMENT_TUCKED;
// Vertical placement codes.
inline constexpr std::int32_t kTitlePlaceTop = ENUM_VERTICAL_ALIGN_TOP;
inline constexpr std::int32_t kTitlePlaceMiddle = ENUM_VERTICAL_ALIGN_MIDDLE;
inline constexpr std::int32_t kTitlePlaceBottom = ENUM_VERTICAL_ALIGN_BOTTOM;
// m_title_glyph when no glyph follows the text.
inline constexpr std::int32_t kTitleNoGlyph = 1;

class Score_con_title : public Score_connector {
public:
    ustring m_title_text;
    std::int32_t m_title_glyph = kTitleNoGlyph;
    std::int32_t m_text_align = kTitleAlignLeft;
    // Top: above the first staff's centre; Middle: the x-height centred
    // between the first and last staff; Bottom: below the first staff's
    // centre.
    std::int32_t m_text_vert_align = kTitlePlaceMiddle;
    std::int32_t m_first_staff_idx = 0;
    std::int32_t m_final_staff_idx = 0;
    // Relative to the origin of the text's first line; above is the box's
    // top. A text of several lines (a newline breaks it) reaches down to its
    // last line.
    TBounds m_text_bounds;
    // Height of the letter "x" in the same font.
    float m_text_xheight = 0.0f;
    // Page units.
    float m_padding_left = 0.0f;
    float m_padding_right = 0.0f;

    Score_con_title() = default;
    ~Score_con_title() override;

    // Measures the text and the "x" in the staff titles' font into
    // m_text_bounds and m_text_xheight; returns the x-height.
    float measure(Canvas_output& canvas, const Score_layout& layout);

    Score_connector* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // The text's origin, page units; false when nothing is drawn: no staves,
    // no title frame (a frame whose kind is not 1) or a staff of the range
    // missing.
    bool origin(const Score_system& system, const Score_layout& layout, float& x, float& y) const;
    // The room the key glyph after the name takes, as its width counts it.
    float glyphAdvance(const Score_layout& layout) const;

private:
    Score_con_title(const Score_con_title&) = default;
};

// The first frame whose kind is not 1, or null.
const Score_frame* titleFrame(const Score_system& system);

// The scale of the key glyph after a title: the glyph set scales its glyphs
// with the staff space, the titles' style keeps its size unless it scales
// too; the glyph is drawn at the size it has beside that text at the
// styles' reference space.
float titleGlyphScale(const Score_layout& layout);
