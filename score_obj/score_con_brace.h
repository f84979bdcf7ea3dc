#pragma once
// Score_con_brace and Score_con_bracket: the marks at the left edge of a
// system that join a range of its staves: the curly brace of a multi-staff
// instrument and the square bracket, with curved hooks, of an instrument
// group, and the thin sub-bracket inside a bracket group. Each stands in one frame, moved right of the frame's left
// edge by its indent so that nested marks do not overlap. Painted only: nothing in outlines, no handles. Caller's
// thread.

#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"

#include <array>
#include <cstdint>

class Score_layout;

// One cubic segment of a path: two control points and the end point.
struct Score_cubic_segment {
    TPoint c1;
    TPoint c2;
    TPoint end;
};

// The brace's closed outline: from its point (start) out to the upper tip
// and back, then out to the lower tip and back.
struct Score_brace_shape {
    TPoint start;
    // An eighth of the half height between the barline top and bottom.
    float k = 0.0f;
    std::array<Score_cubic_segment, 4> segments;
};

class Score_con_brace : public Score_connector {
public:
    std::uint32_t m_brace_frame = 0;
    std::uint32_t m_first_staff_idx = 0;
    std::uint32_t m_final_staff_idx = 0;
    // x of the point relative to the frame's m_x, page units.
    float m_indent = 0.0f;

    Score_con_brace() = default;
    ~Score_con_brace() override;

    Score_connector* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // False when the system has no staves, lacks the frame or either staff.
    bool shape(const Score_system& system, const Score_layout& layout, Score_brace_shape& out) const;

private:
    Score_con_brace(const Score_con_brace&) = default;
};

class Score_con_bracket : public Score_connector {
public:
    std::uint32_t m_bracket_frame = 0;
    std::uint32_t m_first_staff_idx = 0;
    std::uint32_t m_final_staff_idx = 0;
    // x of the bar's left side relative to the frame's m_x, page units.
    float m_indent = 0.0f;

    Score_con_bracket() = default;
    ~Score_con_bracket() override;

    // The staff range; frame index and indent back to 0.
    void setStaves(std::uint32_t first_staff_idx, std::uint32_t final_staff_idx);

    Score_connector* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

protected:
    Score_con_bracket(const Score_con_bracket&) = default;
};

// A sub-bracket: a thin square bracket left of the bracket of its group,
// its arms running right to the system's start at the top line of its
// first staff and the bottom line of its last. m_indent is its line's x.
class Score_con_sub_bracket : public Score_con_bracket {
public:
    Score_con_sub_bracket() = default;
    ~Score_con_sub_bracket() override;

    Score_connector* clone() const override;
    const char* typeName() const override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

private:
    Score_con_sub_bracket(const Score_con_sub_bracket&) = default;
};
