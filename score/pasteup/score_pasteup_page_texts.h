#pragma once
// The texts of a page (titles, credits, page numbers from the layout's
// "Page text" packets) and the row of summary chords on the first page.
// Caller's thread, while the caller holds the layout's lock.

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_page;
struct Score_pasteup_params;

// The page's texts replaced by the layout's page texts that show on it,
// placed by their anchors relative to the page's left and bottom edges.
void pasteupPageTexts(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                      Score_layout& layout, Score_page& page);

// The page's objects and points replaced: on the first page, with "Show
// summary chords" "First page below", one chord symbol per distinct chord of
// the layout's chord diagrams, as many as fit the line, centred at y 20.
void pasteupSummaryChords(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                          Score_layout& layout, Score_page& page);

// The font of a text's format button for a text size: 8 points for 6 and
// below, 35 for 50 and above.
float formatButtonFontSize(float text_size);
