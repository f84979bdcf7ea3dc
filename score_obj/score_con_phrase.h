#pragma once
// Score_con_phrase: the shaping curve of a phrase: a polyline over a thin
// base line whose height at places of the phrase (fractions of its
// duration) follows one amount per place; an amount of 1 rises 2.25 staff
// spaces. One connector per system the phrase crosses; the paste-up fills
// the phrase's members and anchors, process finds the places that lie in
// this piece and the curve's height where the piece begins and ends at a
// system break. A selected phrase shows a square at every place (drag
// points 256 + k). Caller's thread.

#include "score/layout/score_connector.h"
#include "score/values/score_dur.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <vector>

// Pick id of the first place's square.
inline constexpr std::int32_t kPhrasePlaceIdBase = 256;

class Score_con_phrase : public Score_connector {
public:
    Score_pos m_phrase_start{0, 0, 1, 0};
    Score_pos m_phrase_end{0, 0, 1, 0};
    // Whole notes.
    Score_dur m_phrase_duration{0, 1};
    // Staff spaces above the staff centre.
    float m_staff_distance = 0.0f;
    // Fractions of m_phrase_duration, and one amount for each.
    std::vector<float> m_phrase_places;
    std::vector<float> m_phrase_amounts;
    // Filled by process: the positions of the places in this piece and, in
    // parallel, the index of each one's place.
    std::vector<Score_pos> m_phrase_pos;
    std::vector<std::int32_t> m_place_index;
    // The curve's amount where the piece begins and ends.
    float m_start_amount = 0.0f;
    float m_end_amount = 0.0f;

    Score_con_phrase() = default;
    ~Score_con_phrase() override;

    Score_connector* clone() const override;
    const char* typeName() const override;
    // A duration or start with a divisor of 0 (from a file) is logged and
    // the phrase keeps no places; draw then shows nothing.
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // False for a duration or phrase start with a divisor of 0.
    bool hasValidDivisors() const;

    // The amount of place index, 0 past the amounts given.
    float amount(std::size_t index) const;

private:
    Score_con_phrase(const Score_con_phrase&) = default;
};
