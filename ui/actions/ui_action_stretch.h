#pragma once
// Lines placed with two clicks: the first click remembers where it was, the
// second writes the begin and end packets of the pair into the first
// click's part as one undo step (lines they replace are a step before it).
// Window thread only.

#include <cstdint>

class Core_packet;
class Score_layout;
class Score_model;
class UI_state;

// First click of every line mode: keeps the point and enters the
// second-click mode (a slur only from a note). Never changes the document.
bool beginLineStretch(Score_model& document, Score_layout& layout, UI_state& state);
// Both ends on notes of the first click's data staff; the side and voice
// from the voice nearest the first click.
bool completeSlur(Score_model& document, Score_layout& layout, UI_state& state);
// The slur of the selection stretch in the first entry voice.
bool slurSelection(Score_model& document, Score_layout& layout, UI_state& state);
bool completeTrill(Score_model& document, Score_layout& layout, UI_state& state);
bool completeHairpin(Score_model& document, Score_layout& layout, UI_state& state);
bool completeOctaveLine(Score_model& document, Score_layout& layout, UI_state& state);
bool completeGuitarTechnique(Score_model& document, Score_layout& layout, UI_state& state);
// Writes the pair over the stretch between the first click and the pointer;
// the templates carry "Score objnum", "Region ID" and the kind's own values.
bool placeRegionPair(Score_model& document, Score_layout& layout, UI_state& state, const Core_packet& begin_template,
                     const Core_packet& end_template);
// Registers the routines above for the first and second clicks of slurs,
// hairpins, octave lines, trills and guitar techniques.
void registerStretchPlacements();
