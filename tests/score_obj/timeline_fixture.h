#pragma once
// A bench for the sequence staff's notes and events: a score of four
// whole-note measures (LCM 4) and a part 1 with one sequence staff; a layout
// (staff space 5) of two systems, measures 1-2 (score time 0..2) at y 0 and
// measures 3-4 (2..4) at y -100, each frame 100 wide from x 10 with count c
// at x 25 c; a placement context over the first system.

#include "score/document/score_document.h"
#include "score/document/score_seq_items.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "tests/score_obj/staff_space.h"

#include <cstdint>

namespace timeline_test {

using score_obj_test::kSpace;
inline constexpr std::int32_t kPart = 1;
inline constexpr float kSecondCenter = -100.0f;

// Page x of score time t in its system (each whole note 100 wide).
float xAtTime(double time);

// A note item of part 1 from start to stop (whole notes) at the pitch.
Score_seq_item noteItem(double start, double stop, Score_pitch pitch, float intensity = 0.5f);
// A MIDI item at the time.
Score_seq_item midiItem(double time, std::int32_t opcode, std::uint8_t controller, std::uint16_t value);

class Timeline_bench {
public:
    Timeline_bench();
    Timeline_bench(const Timeline_bench&) = delete;
    Timeline_bench& operator=(const Timeline_bench&) = delete;

    Score_system& system(std::size_t index) { return layout.m_systems[index]; }
    const Score_sys_staff& staff(std::size_t index) { return layout.m_systems[index].m_staves[0]; }
    // The key of part 1 from the start of the measure.
    void setKey(std::uint32_t marker, std::int32_t tonic);

    Score_document document;
    Score_part* part = nullptr;
    Score_layout layout;
    Score_pasteup_ctx ctx;
};

}  // namespace timeline_test
