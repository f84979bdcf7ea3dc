#pragma once
// Drawing a laid-out score: the pages that meet an area (their texts,
// system-break marks and page objects), then the systems (staff lines, the
// placed objects of every box, the connectors). Objects and connectors draw
// themselves; this walks them and sets the canvas state and colours. Print
// and PDF walk it without hooks; the screen passes hooks that add page
// backgrounds and selection colours. The caller has pasted the layout up and
// holds it for the whole call; no lock is taken here.

#include "graphics/canvas_skia_makepdf.h"
#include "score/layout/score_layout_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_system;

// What a screen adds to the walk. Any member may be empty.
struct Area_draw_hooks {
    // Fills the codes of the object's selected sub-objects (empty: none).
    std::function<void(std::uint32_t objnum, std::vector<std::uint16_t>& codes)> selected_subobjects;
    // A page text or connector of that number is selected.
    std::function<bool(std::uint32_t objnum)> object_selected;
    // The single barline of the measure is selected.
    std::function<bool(std::uint32_t marker)> barline_selected;
    // Pages get their background in this "Output element" (0: none).
    std::int32_t page_background = 0;
    // The layout-handles switch: objects draw their handles, and every staff
    // after a system's first shows its spacing handle.
    bool show_handles = false;
};

// Page units, y growing upwards. The document, when given, names the parts
// of the staves for the objects and connectors that ask.
void drawAreaPrint(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area,
                   const Area_draw_hooks* hooks = nullptr);
// The layout's pasted-up pages as a PDF job asks for them, in page order.
std::vector<Canvas_page_bounds> pdfPageBounds(const Score_layout& layout);
// One page's texts and objects, then the page's systems that meet the area.
void drawPageArea(Score_document* document, Score_layout& layout, Canvas_output& canvas, std::size_t page,
                  const TRect& area, const Area_draw_hooks* hooks = nullptr);
// Pages that meet the area (grown by 10): background, texts, system-break
// marks (not in the continuous view) and page objects.
void drawPages(Score_layout& layout, Canvas_output& canvas, const TRect& area, const Area_draw_hooks* hooks = nullptr);
void drawSystems(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area,
                 const Area_draw_hooks* hooks = nullptr);
// A system that is not one of the layout's (the continuous header).
void drawSystemRecord(Score_document* document, Score_layout& layout, Canvas_output& canvas, Score_system& system,
                      const Area_draw_hooks* hooks = nullptr);
// One system, when it meets the area.
void drawOneSystem(Score_document* document, Score_layout& layout, Canvas_output& canvas, const TRect& area,
                   std::size_t index, const Area_draw_hooks* hooks = nullptr);
// System index whole, marked as drawOneSystem marks it: for a surface that
// compares drawings rather than shows an area.
void drawSystemWhole(Score_document* document, Score_layout& layout, Canvas_output& canvas, std::size_t index,
                     const Area_draw_hooks* hooks = nullptr);
