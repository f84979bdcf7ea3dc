#pragma once
// The timeline material of the parts ("Sequence note" and "Sequence MIDI"
// packets of each part's timeline list): a second note list, placed by score
// time alone, and a list of MIDI channel messages sorted by time. Window
// thread of the compile request.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_play_event.h"

#include <cstdint>
#include <vector>

class Score_document;
class Score_part;
class Core_packet;

struct Ply_midi_message {
    // Score time, whole notes.
    double time = 0.0;
    std::uint32_t document_id = 0;
    std::uint32_t track_ref = 0;
    std::uint32_t link_kind = 0;
    // 0xB0, 0xC0, 0xE0, 0xD0 or 0xA0, without the channel.
    std::uint32_t status = 0;
    // 0-based.
    std::uint8_t channel = 0;
    std::uint8_t data1 = 0;
    // 0 for the one-byte messages.
    std::uint8_t data2 = 0;
};

// Both lists emptied first; every part in document order.
void buildSequenceEvents(Ply_compiler& compiler, Score_document& document, std::vector<Ply_play_event>& notes,
                         std::vector<Ply_midi_message>& midi);
// At most one event: none for a packet without notes, or whose stop is not
// after 0 or equals its start.
void sequenceNoteEvent(Ply_compiler& compiler, Score_document& document, Score_part& part, const Core_packet& packet,
                       std::vector<Ply_play_event>& notes);
// At most one record: none for the opcode "None".
void sequenceMidiMessage(Ply_compiler& compiler, Score_document& document, Score_part& part, const Core_packet& packet,
                         std::vector<Ply_midi_message>& midi);
