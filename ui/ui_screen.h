#pragma once
// Drawing a laid-out score for print and PDF: the pages that meet an area
// (their texts and page objects), then the systems (staff lines, the placed
// objects of every box, the connectors). Objects and connectors draw
// themselves; this walks them and sets the canvas state and colours. The
// caller has pasted the layout up and holds it for the whole call; no lock
// is taken here.

#include "score/layout/score_layout_types.h"

#include <cstddef>

class Canvas_output;
class Score_document;
class Score_layout;

// Page units, y growing upwards. The document, when given, names the parts
// of the staves for the objects and connectors that ask.
void drawAreaPrint(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area);
// One page's texts and objects, then the page's systems that meet the area.
void drawPageArea(Score_document* document, Score_layout& layout, Canvas_output& canvas, std::size_t page,
                  const TRect& area);
void drawSystems(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area);
