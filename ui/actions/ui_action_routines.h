#pragma once
// The action routines other parts of the program call beside the
// dispatcher (palettes, panels, the window, step entry): the edit-command
// actions, the entry values and on-screen instrument clicks, and the move of
// the play position to a measure. Each takes the window's document, layout
// view and editing state and answers whether the score changed. Window
// thread only.

#include <cstdint>

class Score_layout;
class Score_model;
class UI_panel_set;
class UI_state;

// ---- edit-command actions: one edit command of a kind over the selection
// note_symbol with the state's entry notehead.
bool setNoteSymbolOfSelection(Score_model& document, Score_layout& layout, UI_state& state);
// forced_stem: 1 default, 2 up, 3 down.
bool setStemDirection(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t direction);
// articulation_side: 3 default, 1 above, 2 below.
bool setArticulationSide(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t side);
// duration with the written length count/divis.
bool setDurationOfSelection(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t count,
                            std::uint32_t divis);
// duration with the entry duration and its dots.
bool applyEntryDuration(Score_model& document, Score_layout& layout, UI_state& state);
// add_articulation: the articulation combined with each note's.
bool addArticulation(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t articulation);
// The entry articulation toggled, then toggle_articulation with the articulation.
bool togglePaletteArticulation(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t articulation);
// toggle_ghost_notes.
bool toggleGhostNotes(Score_model& document, Score_layout& layout, UI_state& state);
// respell_enharmonic.
bool respellEnharmonic(Score_model& document, Score_layout& layout, UI_state& state);
// cross_staff_off when every addressed note is cross-staff, else cross_staff_on.
bool toggleCrossStaff(Score_model& document, Score_layout& layout, UI_state& state);
// The arrow keys and their relatives, ENUM_UI_COMMAND_NGRO to ENUM_UI_COMMAND_BMRT.
bool bumpSelection(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action);
// add_interval: a diatonic interval of n (1 unison .. 8 octave) above the chords,
// below with Ctrl; the ties of the notes it was built on copied to it.
bool addIntervalNote(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t n);
// A range of notes and rests in one voice of one measure made a tuplet.
bool autoTupulate(Score_model& document, Score_layout& layout, UI_state& state);
// The selection's voices 1 and 2 (3 and 4, 5 and 6, 7 and 8) traded.
bool switchVoices(Score_model& document, Score_layout& layout, UI_state& state);

// ---- entry values and on-screen instrument clicks
bool chooseNoteValue(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t count,
                     std::uint32_t divis);
bool chooseRestValue(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t count,
                     std::uint32_t divis);
bool chooseAccidental(Score_model& document, Score_layout& layout, UI_state& state, std::int8_t alteration,
                      std::int8_t quarter, bool force_natural);
// Sounds the clicked key, builds the pending chord or toggles the note in
// the selected chords.
bool onScreenInstrumentClick(Score_model& document, Score_layout& layout, UI_state& state);
// Ends every note the on-screen instruments started; false.
bool stopOnScreenInstrumentNotes(UI_state& state);

// ---- leaving a tool
// The escape key: every sound stops, the step-entry chord empties and the
// links reset when idle; then playback or recording stops (its result),
// step entry flushes and returns to 'selc' (whether it inserted), a gesture
// under way is cleared, 'selc' drops the selection and typed keys, and any
// other mode returns to 'selc' (false).
bool escapeTool(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels);
// The palette arrow: as the escape key, but every mode ends in 'selc' with
// its gesture and typed keys cleared; the stop's result or-ed with what step
// entry flushed.
bool leavePaletteTool(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels);

// ---- the window's panels
struct UI_font_record;
// The rehearsal playlist's current row marked cut or not on its measure's
// first "Rehearsal" (one undo step; playback stopped and the trigger engaged
// again around it), and the view's cuts hidden. Nothing while the
// playlist's table is empty.
void toggleRehearsalCut(Score_model& document, UI_state& state, Score_layout* layout, UI_panel_set& panels);
// The font onto the first target's text object (a "Page text", "Rehearsal",
// "Text" or "Lyric" packet) as one undo step; false for any other target.
bool applyCustomFont(Score_model& document, Score_layout& layout, UI_state& state, const UI_font_record& font);
// The actions a panel sends (205 the playlist's jump, 250 its cut, 304 the text-format
// bar's font, 864 a palette's new part, 878, 879, 881, 882 the parts
// control); false without a panel set or for another action.
bool performInterfaceAction(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels,
                            std::uint32_t action);

// ---- play position
// The play position (or, while playing, the dispatcher's) to the start of
// the measure, or of the nearest visible one; false.
bool goToMarker(Score_model& document, Score_layout* layout, UI_state& state, std::uint32_t marker);
