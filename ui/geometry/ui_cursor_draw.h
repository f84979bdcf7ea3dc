#pragma once
// What the score view draws at the pointer and the caret: the cursor object,
// the staff highlight, voice and tuplet labels, the short mode labels, the
// barline marks, and the insertion bar in the colour of the play state.
// Screen canvas, page units, after the score. Window thread only.

#include "graphics/canvas_fontspec.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Canvas_output;
class Score_document;
class Score_layout;
class UI_state;

// The canvas and layout an area is drawn with.
struct Area_painter {
    Canvas_output* canvas = nullptr;
    Score_layout* layout = nullptr;
};

// The decorations of the mode and the cursor object.
void drawCursor(Area_painter& painter, UI_state& state);
void drawCursorObject(Area_painter& painter, UI_state& state);
// The text at the pointer (less half its height when centred).
void drawCursorLabel(Area_painter& painter, const UI_state& state, const ustring& text, const Canvas_fontspec& font,
                     bool centred);
void drawInsertionCursor(Area_painter& painter, const UI_state& state);

// Fills the indexes of the staves, in the system at the state's selection
// start, on which the shared clipboard set would be pasted there.
using Paste_staff_lister = void (*)(Score_document& document, Score_layout& layout, const UI_state& state,
                                    std::vector<std::uint32_t>& staves);
// Set once at start-up by the note-entry engines, before any window draws;
// without one no staff is marked.
void setPasteStaffLister(Paste_staff_lister lister);
// In the select mode, with a caret and no range: a dot on the top line of
// each staff a paste would fill, at the caret's left edge.
void drawSelectionStaffMarks(Area_painter& painter, const UI_state& state, Score_document* document);
