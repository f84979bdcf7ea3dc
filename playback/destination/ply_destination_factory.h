#pragma once
// Audio destinations by device type, and the device lists the preferences
// show. Device types 1 to 7 are the stored setting's numbers; 8 is the null
// destination that renders offline and headless runs.

#include "text/ustring.h"

#include <memory>
#include <vector>

class Ply_destination;

inline constexpr int kDestinationNone = 1;
inline constexpr int kDestinationDefault = 2;
inline constexpr int kDestinationReWire = 3;
inline constexpr int kDestinationCoreAudio = 4;
inline constexpr int kDestinationDirectSound = 5;
inline constexpr int kDestinationWasapi = 6;
inline constexpr int kDestinationAsio = 7;
inline constexpr int kDestinationNull = 8;

// The word the dispatcher logs for a type: "none", "default", "ReWire",
// "CoreAudio", "DirectSound", "WASAPI", "ASIO", "null"; "?" for any other.
const char16_t* destinationTypeWord(int type);

// A new, unopened destination of the type, or null when the type has none
// here: PCM destinations for 2, 5 and 6, the JACK one for 7, the null one
// for 8. Any thread.
std::unique_ptr<Ply_destination> createDestination(int type);

// The devices of a type, sorted as sortDeviceNames does: the PCMs for 5
// and 6, the JACK clients with playback ports for 7. False, with names left
// empty, for any other type or when the devices cannot be listed.
bool listAudioDevices(int type, std::vector<ustring>& names);

// Ascending by UTF-16 code unit, a name that is a prefix of another first.
void sortDeviceNames(std::vector<ustring>& names);
