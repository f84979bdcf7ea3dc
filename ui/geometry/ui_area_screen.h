#pragma once
// A score area drawn on screen: the pages with their backgrounds, the
// interface areas laid over the score, the insertion bar, the systems, the
// continuous view's margin and measure numbers, the in-place frame and the
// cursor; print and PDF canvases take the print walk of ui_screen. Also the
// text dump of every layout's drawing. Window thread only, except
// dumpLayoutsToFile (any thread that owns the document).

#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <functional>
#include <vector>

class Canvas_output;
class Score_document;
class Score_layout;
class Score_model;
class UI_state;
class UI_stroke_list;

inline constexpr const char* kLockDrawAreaScreen = "drawAreaScreen";
inline constexpr const char* kLockDrawAreaScreeniOS = "drawAreaScreeniOS";
inline constexpr const char* kLockDrawContinuousMargin = "drawContinuousMargin";

// What the drawing asks of the view it draws for.
struct Area_view {
    // The part of the score in sight (page units) and the zoom.
    TRect visible;
    float zoom = 1.0f;
    // The view's own overlays for the area; may be empty.
    std::function<void(Canvas_output& canvas, const TRect& area)> draw_overlays;
    // Told the continuous margin's width after each drawing; may be empty.
    std::function<void(float width)> margin_width;
    // False leaves the pointer's cursor out, for drawAreaScreenCursor to
    // draw over a kept picture of the rest.
    bool draw_cursor = true;
    // False leaves the systems out: what the screen draws over and under them.
    bool draw_systems = true;
};

// Screen canvas: drawAreaScreen; any other: drawAreaPrint.
void drawArea(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state, const TRect& area,
              const Area_view& view, bool overlays_only);
// Under the layout's lock "drawAreaScreen", in the order the screen stacks
// them; with overlays_only just the view's overlays.
void drawAreaScreen(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                    const TRect& area, const Area_view& view, bool overlays_only);
// System index whole, with the selection colours, handles and cue fading
// drawAreaScreen gives its systems.
void drawSystemScreen(Score_document* document, Score_layout& layout, Canvas_output& canvas, const UI_state& state,
                      std::size_t index);
// The pointer's cursor alone, as drawAreaScreen ends with it.
void drawAreaScreenCursor(Score_layout& layout, Canvas_output& canvas, UI_state& state);
// The handwriting view's reduced screen path.
void drawAreaScreeniOS(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                       const TRect& area);
// The area filled with the page background's colour, then the reduced
// screen path over it (the handwriting strip).
void fillAndDrawAreaScreen(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                           const TRect& area);
// The ink: committed strokes, then the one being written, each segment as
// wide as its point asks.
void drawStrokeList(Canvas_output& canvas, const UI_stroke_list& ink);
// The continuous view's margin: its background and the instrument names and
// tempo unless told not to, the header system. Returns the margin's right
// edge.
float drawContinuousMargin(Score_document* document, Score_layout& layout, Canvas_output& canvas, const UI_state& state,
                           const TRect& area, float strip_height, bool fill_background, bool draw_names = true);
// The two-click connector being placed ('gls2', 'gtc2', 'hpn2', 'oct2',
// 'slr2', 'trl2'), from the stretch start to the pointer, on every system
// the range reaches; in the selection colour when asked.
void drawConnectorPreview(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                          bool select_colour);
// The measure numbers of the continuous strip along the top of the area.
void drawContinuousMeasureNumbers(Score_layout& layout, Canvas_output& canvas, const TRect& area, float zoom);
// Appends the bounds of every selected interface area.
void collectAreaBounds(const UI_state& state, std::vector<TRect>& bounds);
// Every layout of the document pasted up and drawn whole onto a text-dump
// canvas written to the file; false when it cannot be opened.
bool dumpLayoutsToFile(Score_model& document, const UI_state& state, const ustring& path);
