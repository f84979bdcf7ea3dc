#pragma once
// A bench for ties, tie techniques and phrases: a layout with a staff space
// of 5; a system of measures 1, 2 and 3 on one staff (part 1, staff 1, space
// and line spacing 5, centre at y 40), each frame 100 wide with 4 counts per
// whole note, count c at x 25 c from its left edge (10, 110, 210); a score
// of four whole-note measures behind it; and a placement context over both.

#include "score/document/score_document.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "tests/score_obj/staff_space.h"

#include <cstdint>
#include <vector>

namespace tie_test {

using score_obj_test::kSpace;
inline constexpr float kCenter = 40.0f;
inline constexpr std::uint32_t kMeasures = 4;

// Measures of one whole note (4 counts) in the metapart (tie_fixture_score.cpp).
void fillWholeNoteMeasures(Score_document& document, std::uint32_t measures);

// Frame x of measure m (1..3).
float frameX(std::uint32_t marker);

// A note that answers every attach request with its own point (relative to
// its frame and the staff centre) and keeps the requests it was asked.
class Attach_note : public Score_object {
public:
    Attach_note(float x, float y) : m_x(x), m_y(y) {}
    bool isNoteObject() const override { return true; }
    bool isStemUp() const override { return m_stem_up; }
    std::int32_t noteRank() const override { return m_rank; }
    void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y) override;

    float m_x;
    float m_y;
    bool m_stem_up = false;
    std::int32_t m_rank = 0;
    std::vector<Score_attach_request> m_requests;
};

class Tie_bench {
public:
    Tie_bench();
    Tie_bench(const Tie_bench&) = delete;
    Tie_bench& operator=(const Tie_bench&) = delete;

    // A note of object number objnum at count (of 4) in measure marker,
    // attaching at (x, y) from its frame and the staff centre.
    Attach_note& addNote(std::uint32_t marker, std::int32_t count, std::int32_t objnum, float x, float y);

    Score_layout layout;
    Score_system system;
    Score_document document;
    Score_pasteup_ctx ctx;
};

}  // namespace tie_test
