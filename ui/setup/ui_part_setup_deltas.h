#pragma once
// A part setup record written back into the document as delta steps: the
// instrument added, updated or deleted in the document packet list, the
// part added, edited or deleted, and its header rewritten in the order part
// control, "Use instrument", staff controls, clefs, the other packets. The
// caller applies the steps and pushes their inverse, so that one change of
// a part is one undo step. Window thread only.

#include <cstdint>

class Core_packet;
class Core_packet_list;
class Score_document;
class UI_part_setup;

// Appends to delta the steps that make the part look like the record, by
// the record's m_action: 0 adds the part with a new instrument (a fresh
// reference and uuid kept in the record), 1 edits the part and updates its
// instrument (or adds the instrument when the document has none with the
// record's reference), 2 deletes the part and its instrument. A part id of
// 0 takes the record's; when both are 0 nothing is appended.
void applyToPart(UI_part_setup& record, Score_document& document, Core_packet_list& delta, std::uint32_t part_id);

// Makes the record use the first instrument of the document that plays the
// same (playback link, instrument id and sounding transposition), true then;
// otherwise pending becomes the steps that add the record's instrument.
bool reuseMatchingInstrument(UI_part_setup& record, Score_document& document, Core_packet_list& pending);

// The "Plugin setting" of slot 0..8 of the reference for the record's
// instrument: slot 0 carries the plug-in state of a VST-based instrument,
// slot 1 the distortion of instrument 2800.
Core_packet pluginSettingPacket(const UI_part_setup& record, std::uint32_t ref, std::uint32_t slot);
