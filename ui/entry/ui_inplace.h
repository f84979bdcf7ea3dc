#pragma once
// The in-place text engine: which packets the score view edits by typing
// over them (twenty kinds), the text the box starts with, the start of an
// edit, the typed text read into the edited packet's copy, and the step of
// lyric entry to the next chord. Operations of the document model, taking
// it first; window thread only.
#include "score/document/score_selection.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>

class Core_packet;
class Score_layout;
class Score_model;
class UI_state;

// One of the twenty editable packet types.
bool inplaceEditsType(std::int32_t packet_type);
// The packet the selection names: a part's object (main or timeline list),
// a header packet (a page text) by its object number, or for a measure
// selection the measure's "Marker point".
bool locateInplacePacket(const Score_model& document, const Score_selection& selection, Core_packet& out);
// The text the box starts with ("Editing text" wins where the type carries
// it); false for a packet not edited in place.
bool getInplaceText(const Score_model& document, const Score_layout& layout, Score_selection selection,
                    const Core_packet& packet, ustring& out);
// Starts editing the selection's object: it becomes the only selected
// object and the state's in-place record is set (for a lyric also the lyric
// being entered and its verse). False, with nothing changed, when it cannot
// be edited (logged, except for page numbers, part names and note
// sub-objects outside the note ranges).
bool initInplaceEditing(const Score_model& document, UI_state& state, const Score_selection& selection);
// Reads the typed text into packet. deleteWhenEmpty comes in true and is
// cleared for the kinds where an empty text means something. False when the
// text cannot be read (the packet may then be part-changed).
bool applyInplaceText(const Score_model& document, const Score_layout& layout, Score_selection selection,
                      Core_packet& packet, ustring text, bool& deleteWhenEmpty);
// Moves lyric entry from the state's entry range to the next chord of the
// entry voice: its lyric of the verse on the range's staff, made (one undo
// step, created set) when there is none, becomes the entry range, the lyric
// range and the only selected object. False, changing nothing, after the
// last chord.
bool advanceLyricEntry(Score_model& document, UI_state& state, bool& created);

// Writes what a drag set in edited over initial, the header packet at
// index, as one undo step; what edited leaves out stays. False, with
// nothing written, when nothing differs.
bool commitHeaderDrag(Score_model& document, UI_state& state, std::size_t index, const Core_packet& initial,
                      const Core_packet& edited);
