#pragma once
// Dashed, dotted and wavy strokes along a path of points: the lines of slurs
// and glissandos that are not solid.
#include "score/layout/score_layout_types.h"

#include <cstdint>
#include <vector>

class Canvas_output;

// Strokes `points` as the "Line type" enum code asks: dashes or dots fitted
// to the path's length (a dash or a dot at each end), a wave fitted to it,
// or one solid stroke for any other code. `space` is the staff space;
// `line_width` the width of the dashes and the wave (dots are wider). Leaves
// the canvas's line width changed.
void strokeLinePattern(Canvas_output& canvas, const std::vector<TPoint>& points, std::uint16_t line_type, float space,
                       float line_width);
