#pragma once
// The editing state's pointer and context information, updated from the
// hit test of the laid-out score. Window thread only.

class Score_document;
class Score_layout;
class UI_state;

// Hit-tests (x, y) (page units) with the first entry voice in the
// note-entry modes, stores the result as the pointer information, and sets
// m_cursor_changed when the cursor moved to another place: another
// measure, system, frame or staff, and in the note-entry modes another staff
// degree, entry or tablature line. Nothing without a document or layout.
void setCursorInfo(UI_state& state, const Score_document* document, const Score_layout* layout, float x, float y);
// Hit-tests the point of a context click into m_context_info (every voice);
// stores and returns whether something was found.
bool updatePointInfo(UI_state& state, const Score_layout& layout, float x, float y);
// Asked before an object is placed at the pointer: false on a video staff,
// and on a sequence staff outside 'uins' and 'urul', unless the mode places
// a system-wide object.
bool isPlacementAllowed(const UI_state& state, Score_layout& layout);
