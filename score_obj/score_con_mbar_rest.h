#pragma once
// Score_con_mbar_rest and Score_con_cut_x: marks of one frame drawn across
// every staff of a system. The multi-bar rest puts an H-bar on each staff's
// centre line with the number of measures above it, in the music font's
// digits; the cut mark crosses the narrow frame that stands for measures
// left out. Neither reads the drawing options nor has handles. Caller's
// thread.

#include "score/layout/score_connector.h"

#include <cstdint>
#include <vector>

class Score_layout;

class Score_con_mbar_rest : public Score_connector {
public:
    std::uint32_t m_frame_idx = 0;
    std::int32_t m_measure_count = 0;
    // "Glyph ID"s of the digits of m_measure_count, set by process.
    std::vector<std::int32_t> m_measure_count_glyphs;
    // The digits' advances summed, page units, set by process.
    float m_measure_count_text_width = 0.0f;

    Score_con_mbar_rest() = default;
    ~Score_con_mbar_rest() override;

    Score_connector* clone() const override;
    const char* typeName() const override;
    // Appends the digits and their advances (of the layout's normal glyph
    // set); run once on a fresh rest.
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // The bar's ends, page x; false without staves or the frame.
    bool barEnds(Score_system& system, const Score_layout& layout, float& x1, float& x2) const;

private:
    Score_con_mbar_rest(const Score_con_mbar_rest&) = default;
};

class Score_con_cut_x : public Score_connector {
public:
    std::uint32_t m_cut_frame = 0;

    Score_con_cut_x() = default;
    ~Score_con_cut_x() override;

    Score_connector* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

private:
    Score_con_cut_x(const Score_con_cut_x&) = default;
};
