#pragma once
// The timeline material of the parts ("Sequence note" and "Sequence MIDI"
// packets of each part's timeline list): a second note list, placed by score
// time alone, and a list of MIDI channel messages sorted by time. Window
// thread of the compile request.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_link_records.h"
#include "playback/dispatcher/ply_play_event.h"

#include <cstdint>
#include <vector>

class Score_document;
class Score_part;
class Core_packet;

// A "Sequence MIDI" message as the link of its instrument is to be sent it.
struct Ply_sequence_message : Ply_timed_message {
    std::uint32_t link_kind = 0;
};

// Both lists emptied first; every part in document order.
void buildSequenceEvents(Ply_compiler& compiler, Score_document& document, std::vector<Ply_play_event>& notes,
                         std::vector<Ply_sequence_message>& midi);
// At most one event: none for a packet without notes, or whose stop is not
// after 0 or equals its start.
void sequenceNoteEvent(Ply_compiler& compiler, Score_document& document, Score_part& part, const Core_packet& packet,
                       std::vector<Ply_play_event>& notes);
// At most one record: none for the opcode "None".
void sequenceMidiMessage(Ply_compiler& compiler, Score_document& document, Score_part& part, const Core_packet& packet,
                         std::vector<Ply_sequence_message>& midi);
