#pragma once
// A bench for clefs, key and time signatures: the chord bench's staff and
// measure frame with glyphs of their own added to its glyph set. Page units,
// staff space 5.
//   clefs: header glyphs 3..12 ("G" "G8" ... "T", 12 wide), minis 13..22
//   (lower case, 8 wide); the F clef 8 is drawn offset by (1, 2);
//   time: 79 "c", 80 "C" (10 wide), digits 81..90 "0".."9" (6 wide, 5 high),
//   upper plus 91 (4 wide), middle plus 92 (5 wide);
//   key: natural 59 "n" (3 wide), flat 60 "b" (4), sharp 61 "#" (5), the
//   sharp offset by (0.5, 1).

#include "tests/score_obj/notes_fixture.h"

#include <cstdint>

namespace signs_test {

inline constexpr float kClefXOffset = 1.0f;
inline constexpr float kClefYOffset = 2.0f;
inline constexpr float kSharpXOffset = 0.5f;
inline constexpr float kSharpYOffset = 1.0f;

class Signs_bench : public notes_test::Chord_bench {
public:
    Signs_bench();

    void setHeader(bool header) { frame().m_is_system_header = header; }
    void setTrailer(bool trailer) { frame().m_is_system_trailer = trailer; }
    // New position record for the next process call.
    TPosition_info& freshPosition(float left_space = 0.0f);
};

}  // namespace signs_test
