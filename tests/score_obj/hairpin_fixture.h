#pragma once
// A bench for hairpins: a layout whose glyph set gives hairpins a minimum
// height of 1 space, a maximum of 3 and a thickness of 0.5; a system of
// measures 11, 12 and 13 on one five-line staff (part 1, staff 1, space 5,
// centre 0, barlines at +-10), each frame 100 wide with 4 counts per whole
// note, count c at x 25 c from its left edge (10, 110, 210); and a placement
// context over it.

#include "core/core_packet.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_hairpin.h"
#include "tests/score_obj/staff_space.h"

#include <cstdint>
#include <memory>

namespace hairpin_test {

using score_obj_test::kSpace;
inline constexpr std::uint32_t kFirstMarker = 11;

// A note that answers the base attach point (its count's x in the frame).
class Anchor_note : public Score_object {
public:
    explicit Anchor_note(std::int32_t count) { m_rh_count = count; }
    bool isNoteObject() const override { return true; }
};

// Frame x of measure m (11..13), count c (of 4).
float xAt(std::uint32_t marker, float count);

class Hairpin_bench {
public:
    Hairpin_bench();
    Hairpin_bench(const Hairpin_bench&) = delete;
    Hairpin_bench& operator=(const Hairpin_bench&) = delete;

    // A "Hairpin" region on the staff, above it, object number 40.
    TRegion_pair region(Score_pos start, Score_pos end, std::int32_t direction = kHairpinCresc) const;
    // Attaches a new hairpin to the region; fails the test when refused.
    Score_con_hairpin& attach(const TRegion_pair& region);
    // A note at count (of 4) in the box of measure marker.
    void addNote(std::uint32_t marker, std::int32_t count);

    Score_layout layout;
    Score_system system;
    Score_pasteup_ctx ctx;
};

}  // namespace hairpin_test
