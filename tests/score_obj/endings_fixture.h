#pragma once
// A bench for repeat endings, tempo changes and guitar technique lines: the
// hairpin bench's layout, system (measures 11, 12 and 13, frames at x 10,
// 110 and 210, each 100 wide; one staff of space 5 with its top line at y
// 10) and context, with regions of any packet type, and the drawing of a
// connector on the text-dump surface. Text styles are the layout's
// defaults: a text of n characters measures 8 n wide and 8 high there.

#include "score/layout/score_draw_opts.h"
#include "tests/score_obj/hairpin_fixture.h"

#include <cstdint>
#include <string>

namespace endings_test {

using hairpin_test::kSpace;
using hairpin_test::xAt;

inline constexpr float kTextSize = 8.0f;

class Endings_bench : public hairpin_test::Hairpin_bench {
public:
    // A region of objnum 40 whose start and end packets are of the type.
    TRegion_pair region(std::int32_t packet_type, Score_pos start, Score_pos end,
                        std::int32_t side = kStaffSideAbove) const;
    // The connector drawn on the text-dump surface.
    std::string drawn(Score_connector& connector, Score_draw_opts options = {});
};

}  // namespace endings_test
