#pragma once
// The in-place text engine as the score view uses it: which packets it
// edits, their text, the start of an edit, the typed text written into the
// edited packet's copy and the step to the next lyric. Edits "Text", "Rehearsal", "Use instrument" and "Lyric"
// objects and page texts that no metadata item fills; other kinds are
// refused. Window thread only.
#include "score/document/score_selection.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>

class Core_packet;
class Score_layout;
class Score_model;
class UI_state;

bool inplaceEditsType(std::int32_t packet_type);
// The packet the reference names: a part's object (main or timeline list)
// or a header packet (a page text) by its object number.
bool locateInplacePacket(const Score_model& document, const Score_selection& reference, Core_packet& out);
// The text the box starts with; false for a packet the engine does not edit.
bool getInplaceText(const Core_packet& packet, ustring& text);
// Starts editing the reference's text: the reference becomes the only
// selected object and the state's in-place record is set (for a lyric also
// the lyric being entered and its verse). False, with a log line and
// nothing changed, when it cannot be edited.
bool initInplaceEditing(const Score_model& document, UI_state& state, const Score_selection& reference);
// Writes the typed text into packet; empty is set when the text is empty.
// False when the packet's kind takes no text.
bool applyInplaceText(Core_packet& packet, const ustring& text, bool& empty);
// Moves lyric entry from the state's entry range to the next chord of the
// entry voice: its lyric of the verse on the range's staff, made (one undo
// step) when there is none, becomes the entry range, the lyric range and
// the only selected object. start is 1 for a lyric made here (cancelling
// its edit removes it), else 0. False, changing nothing, after the last
// chord.
bool nextLyricSyllable(Score_model& document, UI_state& state, std::int32_t& start);

// Writes what a drag set in edited over initial, the header packet at
// index, as one undo step; what edited leaves out stays. False, with
// nothing written, when nothing differs.
bool commitHeaderDrag(Score_model& document, UI_state& state, std::size_t index, const Core_packet& initial,
                      const Core_packet& edited);
