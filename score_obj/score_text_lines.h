#pragma once
// Texts set as lines one under the other, broken at their newlines: titles,
// and the texts of the text-like objects.

#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <vector>

class Canvas_output;
class Canvas_style_ref;

// A newline in a text breaks it; a carriage return before it is dropped.
std::vector<ustring> titleLines(const ustring& text);
// Baseline to baseline of a text's lines in a font of that size.
float titleLineStep(float font_size);
// The box of the text's lines set one under the other, relative to the
// first line's origin.
TBounds measureTitleLines(Canvas_output& canvas, Canvas_style_ref* font, const ustring& text);
