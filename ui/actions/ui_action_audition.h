#pragma once
// Sounding a selected chord, or one note of it, right after it was chosen,
// and stopping what sounds. The notes start on the playback dispatcher and
// their ids wait in the state's m_audition_notes. The score is not touched.
// Window thread only.

#include "playback/dispatcher/ply_play_event.h"

#include <cstdint>

class Core_packet;
class Score_layout;
class Score_model;
class Score_part;
class UI_state;
struct Score_pos;
struct Score_selection;

// A note event at a position of a part's voice, with the instrument, rules
// and techniques in force there; pitch and string are the caller's.
Ply_play_event auditionEventAt(const Score_model& document, Score_part& part, std::uint8_t voice, const Score_pos& at);

// A notes object of a part: every note when the target is the whole chord
// (sub-code 1), else the one note the sub-code names; with notes, those
// pitches in place of the chord's. Voice 1's instrument, techniques and
// rules at the target's position, the octave line and capo applied.
void auditionSelectedObject(Score_model& document, Score_layout& layout, UI_state& state, const Score_selection& target,
                            const Core_packet* notes = nullptr);
// Every audition note stopped and forgotten.
void auditionStop(UI_state& state);

// The audition keys (234, 282): the notes held on the on-screen piano or
// fretboard; else in the note-entry modes the note at the pointer; else
// with nothing selected the notes at the selection start; else the
// selected objects when they all stand at one position.
void auditionStart(Score_model& document, Score_layout& layout, UI_state& state);
// The note a click at the pointer would enter, unless audition notes sound
// already; voice 1's sound of the part at the pointer's position.
void auditionAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
// The notes of the current voice at exactly the selection start, one
// after another (40 apart).
void auditionAtSelectionStart(Score_model& document, UI_state& state);
// The palette chord on the selected object's part and position, or on the
// current part at the play position, one note after another (40 apart).
void auditionPaletteChord(Score_model& document, UI_state& state);

// The note a click at the pointer would enter sounds, unless it already
// does; the notes sounding before stop first. Nothing without point
// information, on a sequence part or where no pitch can be said.
void auditionNoteAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
// auditionNoteAtPointer in the modes 'grac', 'note' and 'tabn' while entered
// notes are sounded; the score view calls it as the pointer moves.
void auditionWhileInserting(Score_model& document, Score_layout& layout, UI_state& state);
// The notes of the pointer audition stopped and the last pitch forgotten.
void stopAudition(UI_state& state);
// The pointer audition forgotten without stop requests (after every note
// was silenced at once).
void forgetAudition(UI_state& state);
