#pragma once
// Glissando and portamento lines: two clicks ('gls1', 'gls2') from a note
// to another point, or one click ('glis') at the pointer. One "Gliss" packet
// at the earlier position names the voice it leaves from. Window thread
// only.

class Score_layout;
class Score_model;
class UI_state;

// First click: remembers the point and the entry voice; enters 'gls2' when a
// note stands there. Never changes the document.
bool beginGlissando(Score_model& document, Score_layout& layout, UI_state& state);
// Second click: the line from the earlier click, "End voice" the entry
// voice; back to 'gls1' when placed.
bool completeGlissando(Score_model& document, Score_layout& layout, UI_state& state);
// One click: the line at the pointer, without "End voice".
bool placeGlissando(Score_model& document, Score_layout& layout, UI_state& state);
// Registers the three for 'gls1', 'gls2' and 'glis'.
void registerGlissandoPlacements();
