#pragma once
// A bench for the marks drawn across a system's staves (braces, brackets,
// multi-bar rests, cut marks, staff titles): five-line staves of space 5 at
// the given centres (part k + 1, staff 1 for staff k), and four frames:
//   0  the title frame, kind 2, x 0, 40 wide;
//   1  the bracket frame, x 40, 10 wide;
//   2  a multi-bar rest frame, x 50, 100 wide, LCM 4, count 0 at 15;
//   3  a cut frame, x 150, 15 wide.
// Glyphs 81..90 (the digits) are a character each, advance 4 + digit / 2,
// x offset 0.25 and y offset -0.5; glyph 192 (a flat) advances 3.

#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "tests/score_obj/staff_space.h"

#include <cstdint>
#include <initializer_list>

namespace marks_test {

using score_obj_test::kSpace;
inline constexpr std::int32_t kTitleFrame = 0;
inline constexpr std::int32_t kBracketFrame = 1;
inline constexpr std::int32_t kRestFrame = 2;
inline constexpr std::int32_t kCutFrame = 3;
inline constexpr std::int32_t kFlatGlyph = 192;

// The advance of the digit glyph of d.
float digitAdvance(std::int32_t digit);

class Marks_bench {
public:
    explicit Marks_bench(std::initializer_list<float> centres);
    Marks_bench(const Marks_bench&) = delete;
    Marks_bench& operator=(const Marks_bench&) = delete;

    Score_layout layout;
    Score_system system;
    Score_pasteup_ctx ctx;
};

}  // namespace marks_test
