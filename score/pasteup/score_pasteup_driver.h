#pragma once
// The paste-up driver: brings the pages and systems of one layout up to date
// with the document. It rebuilds the systems marked dirty (and those missing),
// reuses clean ones, places them on pages or on the continuous strip, trims
// what the score no longer fills and stores the layout's totals.
//
// Caller's thread. The layout's lock is taken for one step at a time. It
// reads and writes only the document and layout it is given: a print or
// export job hands it copies of both, so the window's document and layout
// stay untouched while it runs.

#include "text/ustring.h"

#include <cstddef>

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_pos;
struct Score_system;
struct TRect;

// True when the rebuild ran; false when nothing was dirty (the totals are
// refreshed) or the metapart has no measure. firstSystemOnly rebuilds only
// the first system, from scratch, and sets the page mode to Across;
// noJustify keeps the frames at their base widths in the page modes.
// With shown, a run over a layout without systems, or one left unfinished,
// in a page mode stops before the first page that starts past the shown
// rectangle (right of it, or below it paging down) and leaves the layout
// unfinished (m_pasteup_unfinished). The system it built for that page is
// kept (m_pasteup_next) and placed by the next run, which lays out the rest,
// or the next part of it, from there: the pages before stay as they are, and
// no system is built twice. A rebuild asked for in between drops the kept
// system, and that run starts again from the last system placed. A run over
// an unfinished layout that stops after its dirty region (an edit) leaves it
// unfinished, shown or not.
bool runPasteup(Score_document& document, Score_layout& layout, Canvas_output& canvas, bool firstSystemOnly,
                bool noJustify, const TRect* shown = nullptr);

// Staff spaces are never set below this, page units (about 0.7 mm).
inline constexpr float kLeastStaffSpace = 2.0f;

// Both staff spaces of the layout scaled by factor, and what is built for
// them (glyph sets, title gap, measured texts) made again; the "Layout
// control" packet keeps its values. Systems and pages are emptied for a new
// paste-up.
void scaleStaffSpaces(const Score_document& document, Score_layout& layout, float factor);

// In the page modes, when a system is taller than the room its page gives
// it, sets the layout's staff spaces smaller (not below 2 page units) and
// pastes up again until every system fits. True when it changed them.
bool fitStavesToPages(Score_document& document, Score_layout& layout, Canvas_output& canvas, bool noJustify);

// After the paste-up in a page mode: the shown staves that reach past the
// foot of their page's content, each alone on its page at the least staff
// space or in a layout that does not carry systems on over pages. 0 when
// every staff fits.
std::size_t countStavesPastPageFoot(const Score_layout& layout);
// The warning for countStavesPastPageFoot, naming the layout; empty when
// every staff fits.
ustring stavesPastPageFootWarning(const Score_layout& layout);

// Rebuilds the continuous view's header for the position: the clefs,
// signatures, braces and brackets in force there, on the staves of the
// reference system. xOffset is added to one staff space to give its left edge.
void runContinuousHeaderPasteup(Score_document& document, Score_layout& layout, Canvas_output& canvas,
                                const Score_system& referenceSystem, Score_system& header, const Score_pos& position,
                                float xOffset);
