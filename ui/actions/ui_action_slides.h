#pragma once
// Slides and jazz techniques (doits, falls, rips, shakes, scoops) on the
// note at the pointer: one packet per pitch of the note, all in one undo
// step; the same kind again on the note takes them off. Window thread only.

class Score_layout;
class Score_model;
class UI_state;

// Mode 'slid': the last note of the entry voice before the pointer's next
// column, in the measure under the pointer or the one before it.
bool placeSlide(Score_model& document, Score_layout& layout, UI_state& state);
// Mode 'jzbd': the note under the pointer; between columns the note after
// it for the kinds drawn before a note (rip, scoop), else the one before.
bool placeJazzBend(Score_model& document, Score_layout& layout, UI_state& state);
// Registers both.
void registerSlidePlacements();
