#pragma once
// One-line texts about packets: the line of the packet editor and of the
// packet dump, and the words the score shows for a playback change. They
// read the packet and never change it. Any thread.

#include "text/ustring.h"

class Core_packet;

// The packet type's schema name ("Notes", "Text style"), or for some types
// a summary of their key properties ("Marker 12(2)", "Notes v2 3/8 C4 E4
// G4"). Empty for a packet type without a schema row. Absent properties are
// left out; a stored value that the schema refuses (an enum code outside its
// table) raises Core_packet_error, as every accessor does.
ustring describePacket(const Core_packet& packet);

// "Adjust pitch", "Adjust volume" and "Adjust tempo" packets as the score
// shows them ("transpose up (2 half steps)", "softer (-6 dB)", "[25%
// faster]"); "?" for null and for any other packet type.
ustring describePlaybackChange(const Core_packet* packet);
