#pragma once

namespace score_obj_test {

// The staff space, in points, of the glyph set the object and connector
// tests lay out with; every fixture names this one constant.
inline constexpr float kSpace = 5.0f;

}  // namespace score_obj_test
