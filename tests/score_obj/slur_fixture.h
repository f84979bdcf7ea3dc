#pragma once
// A bench for slurs: a layout (space 5) of two systems, measures 11 to 13
// and 14 to 16, on one five-line staff (part 1, staff 1, space 5, centre 0,
// barlines at +-10). Every frame is 100 wide with 20 counts per whole note,
// count c at x 5 c (one staff space per count) from its left edge (10, 110,
// 210 in both systems). Notes answer their column x for every request and
// keep the slopes they are asked with.

#include "core/core_packet.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_slur.h"
#include "tests/score_obj/staff_space.h"

#include <cstdint>
#include <vector>

namespace slur_test {

using score_obj_test::kSpace;
inline constexpr std::int32_t kLcm = 20;

// Page x of count c of measure m (11..16).
float xAt(std::uint32_t marker, float count);

class Slur_note : public Score_object {
public:
    Slur_note(std::int32_t count, std::int32_t voice, bool stem_up) : m_voice(voice), m_stem_up(stem_up)
    {
        m_rh_count = count;
    }
    bool isNoteObject() const override { return true; }
    bool isStemUp() const override { return m_stem_up; }
    std::int32_t voice() const override { return m_voice; }
    void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y) override;
    // A head (and a stem) at its column, for pictures.
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;

    std::int32_t m_voice;
    bool m_stem_up;
    // Staff degree of the head, for pictures.
    std::int32_t m_degree = 0;
    // The slopes of the curve requests it answered.
    std::vector<float> m_slopes;
};

class Slur_bench {
public:
    Slur_bench();
    Slur_bench(const Slur_bench&) = delete;
    Slur_bench& operator=(const Slur_bench&) = delete;

    Score_system& system(std::size_t index) { return layout.m_systems[index]; }
    // A "Slur" region on the staff, side none, object number 60.
    TRegion_pair region(Score_pos start, Score_pos end) const;
    // A new slur piece attached in the system; fails the test when refused.
    Score_con_slur& attach(const TRegion_pair& region, std::size_t system_index = 0, std::int32_t segment = 0);
    Slur_note& addNote(std::uint32_t marker, std::int32_t count, bool stem_up = true, std::int32_t voice = 1);
    // The context over the system.
    Score_pasteup_ctx& at(std::size_t system_index);

    Score_layout layout;
    Score_pasteup_ctx ctx;
};

}  // namespace slur_test
